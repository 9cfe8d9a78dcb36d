// Small helpers shared by the resource parsers; not part of the engine's interface.
#pragma once

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/resources/assets.h"

namespace tdm::detail {

// A map keyed by string that can be searched with a string_view without copying it.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename T>
using StringMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;

inline std::string_view trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n";
    std::size_t first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// A whole, finite number: "12", "-3.5", "1e3". Not "nan", "inf", "12px" or "".
inline std::optional<float> parseFloat(std::string_view s) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

inline std::optional<int> parseInt(std::string_view s) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Every resource warning is keyed by its own text, so each distinct problem shows once.
inline void warnOnce(const std::string& message) {
    log::warnOnce(message, message);
}

// A resource file's bytes, or nothing after one warning in the loaders' words: "missing KIND:
// PATH" when it is not there (or is refused), "bad KIND PATH: why" when it is there but cannot
// be used (a folder, a FIFO, above the cap, damaged in its archive).
inline std::optional<std::string> readResource(std::string_view kind, std::string_view path,
                                               std::size_t maxBytes, bool whole = true) {
    assets::ReadResult r = assets::read(path, maxBytes, whole);
    if (r.ok()) return std::move(r.bytes);
    if (r.status == assets::Status::Missing || r.status == assets::Status::Outside)
        warnOnce("missing " + std::string(kind) + ": " + std::string(path));
    else
        warnOnce("bad " + std::string(kind) + " " + std::string(path) + ": " + r.why);
    return std::nullopt;
}

}  // namespace tdm::detail
