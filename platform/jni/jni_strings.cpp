/*
 * Converts text between UTF-8, UTF-16 and the VM's modified UTF-8, with UTF-16 as the middle form
 * whenever the input is UTF-8. Decoding gives up on the whole input at the first bad sequence, and
 * the empty result passes up through the callers, so partly converted text never gets out. Both
 * encoders share one byte writer: plain UTF-8 feeds it whole code points, the modified form single
 * units. No state is kept between calls.
 */
#include "platform/jni/jni_strings.h"

#include <limits>

namespace tdm::jni {
namespace {

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Does no checking: a surrogate comes out as three bytes, which toModifiedUtf8 relies on and
// utf16ToUtf8 rules out beforehand. U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        char32_t cp = 0;
        std::size_t extra = 0;
        char32_t smallest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            cp = lead & 0x1F;
            extra = 1;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            cp = lead & 0x0F;
            extra = 2;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            cp = lead & 0x07;
            extra = 3;
            smallest = 0x10000;
        } else {
            return std::nullopt;  // a continuation byte, C0/C1 (always overlong) or F5..FF
        }
        // Keeps the reads below in bounds: the sequence takes extra + 1 bytes, counting the lead
        // at i.
        if (utf8.size() - i <= extra) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The lead byte alone cannot settle these cases: E0 80 80 decodes to 0, below its smallest
        // 0x800, and F4 90 80 80 to 0x110000.
        if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        i += extra + 1;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here: the top ten bits give D83D, the low ten DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::optional<std::string> utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        // A low unit seen here has no partner, because a valid pair is consumed whole further
        // down.
        if (isLowSurrogate(u)) return std::nullopt;
        if (isHighSurrogate(u)) {
            if (i + 1 >= utf16.size() || !isLowSurrogate(utf16[i + 1])) return std::nullopt;
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
            appendUtf8(out, cp);
            ++i;
            continue;
        }
        appendUtf8(out, u);
    }
    return out;
}

std::string toModifiedUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (const char16_t u : utf16) {
        // A plain zero byte would end the name early where the VM reads it through c_str().
        if (u == 0) {
            out.push_back(static_cast<char>(0xC0));
            out.push_back(static_cast<char>(0x80));
        } else {
            // U+1F600, stored as D83D DE00, thus takes six bytes: ED A0 BD ED B8 80.
            appendUtf8(out, u);  // a surrogate unit is encoded on its own, in three bytes
        }
    }
    return out;
}

std::optional<std::string> utf8ToModifiedUtf8(std::string_view utf8) {
    auto utf16 = utf8ToUtf16(utf8);
    if (!utf16) return std::nullopt;
    return toModifiedUtf8(*utf16);
}

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    auto utf16 = utf8ToUtf16(utf8);
    // NewString takes a signed jsize, so a longer text could not pass its length through the cast
    // below.
    if (!utf16 || utf16->size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max()))
        return nullptr;
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring s = env->NewString(reinterpret_cast<const jchar*>(utf16->data()),
                               static_cast<jsize>(utf16->size()));
    if (!s && env->ExceptionCheck()) env->ExceptionClear();  // out of memory
    return s;
}

std::optional<std::string> fromJavaString(JNIEnv* env, jstring text) {
    if (!text) return std::nullopt;
    const jsize length = env->GetStringLength(text);
    std::u16string utf16(static_cast<std::size_t>(length), u'\0');
    // Copies into our own buffer, so there is nothing to release, and the explicit length keeps
    // embedded zeros.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    return utf16ToUtf8(utf16);
}

}  // namespace tdm::jni
