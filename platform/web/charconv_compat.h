// Floating-point <charconv> for the browser build. The C++ library of Debian's Emscripten
// (libc++ 14) declares only the integer overloads; the engine reads and writes numbers with the
// floating-point ones. This header is force-included into every file of the web build and adds
// them on top of the C library, with the same results for everything our files contain:
// decimal numbers in the "C" locale, no leading space or '+', and printf's forms for a given
// precision. Nothing else includes it, and it adds nothing where the library has them.
#pragma once

#ifdef __cplusplus
#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {
namespace tandrimo_compat {

// The longest prefix of [first, last) that from_chars reads as a number in general format:
// sign, digits, point, digits, exponent; also "inf", "infinity" and "nan".
inline size_t numberPrefix(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    auto word = [&](const char* w) {
        size_t n = strlen(w);
        if (static_cast<size_t>(last - p) < n) return false;
        for (size_t i = 0; i < n; ++i)
            if ((p[i] | 0x20) != w[i]) return false;
        return true;
    };
    if (word("infinity")) return static_cast<size_t>(p + 8 - first);
    if (word("inf") || word("nan")) return static_cast<size_t>(p + 3 - first);
    const char* digits = p;
    while (p < last && *p >= '0' && *p <= '9') ++p;
    bool any = p > digits;
    if (p < last && *p == '.') {
        const char* frac = ++p;
        while (p < last && *p >= '0' && *p <= '9') ++p;
        any = any || p > frac;
        if (!any) return 0;
    }
    if (!any) return 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e < last && (*e == '+' || *e == '-')) ++e;
        const char* expDigits = e;
        while (e < last && *e >= '0' && *e <= '9') ++e;
        if (e > expDigits) p = e;
    }
    return static_cast<size_t>(p - first);
}

template <typename T>
from_chars_result parse(const char* first, const char* last, T& value) {
    size_t n = numberPrefix(first, last);
    if (n == 0) return {first, errc::invalid_argument};
    string text(first, n);
    errno = 0;
    char* end = nullptr;
    T v;
    if constexpr (is_same_v<T, float>)
        v = strtof(text.c_str(), &end);
    else
        v = strtod(text.c_str(), &end);
    // Out of range leaves the value alone, as from_chars does.
    if (errno == ERANGE && isinf(v)) return {first + n, errc::result_out_of_range};
    value = v;
    return {first + n, errc()};
}

inline to_chars_result print(char* first, char* last, const char* format, int precision,
                             double value) {
    char buffer[400];
    int n = snprintf(buffer, sizeof buffer, format, precision, value);
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    memcpy(first, buffer, static_cast<size_t>(n));
    return {first + n, errc()};
}

// The shortest general form that reads back as the same value.
template <typename T>
to_chars_result shortest(char* first, char* last, T value) {
    char buffer[64];
    constexpr int kMost = is_same_v<T, float> ? 9 : 17;
    for (int precision = 1; precision <= kMost; ++precision) {
        snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        T back = is_same_v<T, float> ? static_cast<T>(strtof(buffer, nullptr))
                                     : static_cast<T>(strtod(buffer, nullptr));
        if (back == value || precision == kMost) break;
    }
    size_t n = strlen(buffer);
    if (n > static_cast<size_t>(last - first)) return {last, errc::value_too_large};
    memcpy(first, buffer, n);
    return {first + n, errc()};
}

}  // namespace tandrimo_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return tandrimo_compat::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return tandrimo_compat::parse(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    const char* pattern = format == chars_format::fixed        ? "%.*f"
                          : format == chars_format::scientific ? "%.*e"
                                                               : "%.*g";
    return tandrimo_compat::print(first, last, pattern, precision, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return tandrimo_compat::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return tandrimo_compat::shortest(first, last, value);
}

}  // namespace std

#endif
#endif
