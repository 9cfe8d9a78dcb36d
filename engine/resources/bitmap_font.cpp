/*
 * Parses text bitmap fonts, caches them by path and lays out strings with them. The parser reads
 * line by line: the common line fixes the line height and page count, page lines name the images,
 * and char and kerning lines fill the lookup tables. The first problem stops parsing and refuses
 * the whole font. Layout decodes UTF-8, looks up glyphs and kerning by code point and places one
 * quad per visible glyph, with y running up from the bottom of the last line. Loaded fonts and
 * failed loads both stay in the cache until it is cleared.
 */
#include "engine/resources/bitmap_font.h"

#include "engine/resources/assets.h"
#include "engine/resources/detail.h"

namespace tdm {
namespace {

// Hostile files must not make us allocate without bound: a page table sized by a number in
// the file, or millions of glyphs. Real fonts stay far below these.
constexpr int kMaxPages = 256;
constexpr std::size_t kMaxGlyphs = 65536;
constexpr std::size_t kMaxKernings = 262144;
constexpr int kMaxCodePoint = 0x10FFFF;

// One line of the file: a tag followed by key=value pairs; values may be quoted.
class FntLine {
public:
    // Keeps views into the caller's text, which must outlive this object. A line without blanks is
    // all tag and has no pairs.
    explicit FntLine(std::string_view line) {
        line = detail::trim(line);
        std::size_t space = line.find_first_of(" \t");
        tag_ = line.substr(0, space);
        rest_ = space == std::string_view::npos ? std::string_view{} : line.substr(space);
    }

    std::string_view tag() const { return tag_; }

    // The value of `key`, unquoted; nothing when the key is absent.
    std::optional<std::string_view> value(std::string_view key) const {
        // Each call scans the pairs from the start, so the order of keys in the file does not
        // matter and the first of two equal keys wins.
        std::string_view s = rest_;
        while (true) {
            std::size_t start = s.find_first_not_of(" \t");
            if (start == std::string_view::npos) return std::nullopt;
            s.remove_prefix(start);
            std::size_t eq = s.find_first_of("= \t");
            std::string_view name = s.substr(0, eq);
            // A blank reached before '=' means the word has no value, so in `a =1` the `a` is
            // skipped and does not match.
            if (eq == std::string_view::npos || s[eq] != '=') {  // a bare word: skip it
                if (eq == std::string_view::npos) return std::nullopt;
                s.remove_prefix(eq);
                continue;
            }
            s.remove_prefix(eq + 1);
            std::string_view val;
            if (!s.empty() && s.front() == '"') {
                std::size_t close = s.find('"', 1);
                // Quotes let a value hold blanks, such as a file name. Without a closing quote the
                // value runs to the end of the line.
                val = s.substr(
                    1, close == std::string_view::npos ? std::string_view::npos : close - 1);
                s.remove_prefix(close == std::string_view::npos ? s.size() : close + 1);
            } else {
                std::size_t end = s.find_first_of(" \t");
                val = s.substr(0, end);
                s.remove_prefix(end == std::string_view::npos ? s.size() : end);
            }
            // Compared only after the value has been taken off, so text inside a quoted value is
            // not mistaken for a key.
            if (name == key) return val;
        }
    }

private:
    std::string_view tag_, rest_;
};

// Decodes one UTF-8 sequence from the front of `s`; malformed bytes come back as -1, one at a
// time, so a bad byte costs one character and not the rest of the line.
int32_t nextCodePoint(std::string_view& s) {
    auto byte = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t lead = byte(0);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || s.size() < static_cast<std::size_t>(length)) {
        s.remove_prefix(1);
        return -1;
    }
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. The bytes C3 A9 give 3, then 3 << 6 | 0x29 = 0xE9.
    int32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            s.remove_prefix(1);
            return -1;
        }
        cp = cp << 6 | (byte(i) & 0x3F);
    }
    // The smallest code point that needs each length. It refuses overlong forms: C0 80 decodes to
    // 0, below 0x80. The sequence is removed before this check, so a refused value costs all its
    // bytes and gives a single -1.
    static constexpr int32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    s.remove_prefix(static_cast<std::size_t>(length));
    if (cp < kMinForLength[length] || cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    return cp;
}

// Packs the ordered pair into one key with `first` in the high half, so the pairs (A, V) and (V,
// A) stay distinct.
uint64_t kerningKey(uint32_t first, uint32_t second) {
    return static_cast<uint64_t>(first) << 32 | second;
}

}  // namespace

// Returns a font only when every line and the final whole-file checks pass. `why` doubles as the
// stop flag: once it is set, the loop ends with lineNo still on the offending line.
std::optional<BitmapFont> parseBitmapFont(std::string_view text, std::string_view fntPath,
                                          std::string* error) {
    BitmapFont font;
    int pageCount = -1;
    std::string why;
    int lineNo = 0;

    // Reads the numbers of a line; the first bad one sets `why`.
    auto number = [&](const FntLine& line, std::string_view key) -> std::optional<float> {
        auto v = line.value(key);
        auto n = v ? detail::parseFloat(*v) : std::nullopt;
        // Only the first failure is kept, so the message names the first bad key even though the
        // callers go on to read the rest of the line.
        if (!n && why.empty()) why = "bad or missing " + std::string(key);
        return n;
    };
    auto integer = [&](const FntLine& line, std::string_view key) -> std::optional<int> {
        auto v = line.value(key);
        auto n = v ? detail::parseInt(*v) : std::nullopt;
        if (!n && why.empty()) why = "bad or missing " + std::string(key);
        return n;
    };

    while (!text.empty() && why.empty()) {
        ++lineNo;
        std::size_t end = text.find('\n');
        FntLine line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.tag() == "common") {
            auto lineHeight = number(line, "lineHeight");
            // base and pages may be absent and default to 0 and 1, but a value that is present and
            // malformed is an error. lineHeight is required.
            auto base = line.value("base") ? number(line, "base") : 0.0f;
            auto pages = line.value("pages") ? integer(line, "pages") : 1;
            // Breaking here is enough to report the error, because a number that came back empty
            // has already set `why`. The other branches rely on the same thing.
            if (!lineHeight || !base || !pages) break;
            if (*lineHeight <= 0) {
                why = "lineHeight must be above 0";
            } else if (*pages < 1 || *pages > kMaxPages) {
                why = "page count out of range";
            } else {
                font.lineHeight = *lineHeight;
                font.base = *base;
                pageCount = *pages;
                // Sizes the page list and blanks every name in it, so page lines count only after
                // the last common line.
                font.pages.assign(static_cast<std::size_t>(pageCount), std::string());
            }
        } else if (line.tag() == "page") {
            auto id = integer(line, "id");
            auto file = line.value("file");
            if (!id) break;
            if (pageCount < 0)
                why = "page before the common line";
            else if (*id < 0 || *id >= pageCount)
                why = "page id out of range";
            else if (!file || file->empty())
                why = "page without a file";
            else
                font.pages[static_cast<std::size_t>(*id)] = assets::siblingPath(fntPath, *file);
        } else if (line.tag() == "char") {
            auto id = integer(line, "id");
            auto x = number(line, "x"), y = number(line, "y");
            auto w = number(line, "width"), h = number(line, "height");
            auto xo = number(line, "xoffset"), yo = number(line, "yoffset");
            auto adv = number(line, "xadvance");
            auto page = line.value("page") ? integer(line, "page") : 0;
            if (!id || !x || !y || !w || !h || !xo || !yo || !adv || !page) break;
            if (*x < 0 || *y < 0 || *w < 0 || *h < 0) {
                // Before a common line is seen pageCount is -1; the max still lets a char line
                // name page 0 then.
                why = "negative glyph rectangle";
            } else if (*page < 0 || *page >= std::max(pageCount, 1)) {
                why = "glyph on a page that does not exist";
            } else if (*id < 0 || *id > kMaxCodePoint) {
                // Some tools write the "missing character" glyph with id -1: nothing to show.
            } else if (font.glyphs.size() >= kMaxGlyphs) {
                why = "too many glyphs";
            } else {
                // A repeated id replaces the earlier glyph.
                font.glyphs[static_cast<uint32_t>(*id)] =
                    Glyph{Rect(*x, *y, *w, *h), *xo, *yo, *adv, *page};
            }
        } else if (line.tag() == "kerning") {
            auto first = integer(line, "first"), second = integer(line, "second");
            auto amount = number(line, "amount");
            if (!first || !second || !amount) break;
            // Skipped like a char line with a negative id; the cast to unsigned below would
            // otherwise turn -1 into a huge code point.
            if (*first < 0 || *second < 0) continue;
            if (font.kerning.size() >= kMaxKernings)
                why = "too many kerning pairs";
            else
                font.kerning[kerningKey(static_cast<uint32_t>(*first),
                                        static_cast<uint32_t>(*second))] = *amount;
        }
        // info, chars, kernings and anything unknown carry nothing we need.
    }

    if (why.empty()) {  // whole-file problems name no line
        lineNo = 0;
        if (pageCount < 0) why = "no common line";
        // Catches ids that no page line filled in: with pages=2 and only id 0 given, the error is
        // "page 1 has no file".
        for (std::size_t i = 0; i < font.pages.size() && why.empty(); ++i)
            if (font.pages[i].empty()) why = "page " + std::to_string(i) + " has no file";
        // A glyph is checked against the page count known when it is read; a later common line
        // can still lower that count.
        for (const auto& [id, glyph] : font.glyphs) {
            if (why.empty() && static_cast<std::size_t>(glyph.page) >= font.pages.size())
                why = "glyph " + std::to_string(id) + " on a page that does not exist";
        }
    }
    if (!why.empty()) {
        if (error) *error = lineNo > 0 ? "line " + std::to_string(lineNo) + ": " + why : why;
        return std::nullopt;
    }
    return font;
}

// Fills `out` with glyph quads and returns the size of the text block. `out` is cleared first, so
// it comes back empty for empty text as well. The height counts lines and not glyphs: "A\n" is two
// lines high.
Size layoutText(const BitmapFont& font, std::string_view text, std::vector<PlacedGlyph>& out) {
    out.clear();
    if (text.empty()) return {};
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    float height = static_cast<float>(lines) * font.lineHeight;

    // lineTop is the upper edge of the current line and falls from the full height. With
    // lineHeight 20, "A\nB" has tops at 40 and 20; a glyph 10 high with yOffset 3 on the first
    // line gets its bottom at 40 - 3 - 10 = 27.
    float width = 0, penX = 0, lineTop = height;
    int32_t previous = -1;
    while (!text.empty()) {
        int32_t cp = nextCodePoint(text);
        if (cp == '\n') {
            width = std::max(width, penX);
            penX = 0;
            lineTop -= font.lineHeight;
            // Keeps the last glyph of one line from being kerned against the first of the next.
            previous = -1;
            continue;
        }
        auto it = cp < 0 ? font.glyphs.end() : font.glyphs.find(static_cast<uint32_t>(cp));
        // Malformed bytes and characters the font lacks take no room. `previous` stays as it was,
        // so the glyphs on either side are kerned as neighbours.
        if (it == font.glyphs.end()) continue;
        const Glyph& g = it->second;
        if (previous >= 0) {
            auto k = font.kerning.find(
                kerningKey(static_cast<uint32_t>(previous), static_cast<uint32_t>(cp)));
            if (k != font.kerning.end()) penX += k->second;
        }
        // A glyph with an empty rectangle, as a space may have, draws nothing but still advances
        // the pen below.
        if (!g.rect.size.empty()) {
            Rect quad(penX + g.xOffset, lineTop - g.yOffset - g.rect.size.height, g.rect.size.width,
                      g.rect.size.height);
            out.push_back(PlacedGlyph{quad, g.rect, g.page});
        }
        penX += g.xAdvance;
        previous = cp;
    }
    // The last line usually has no newline to record its width, so it is measured here.
    width = std::max(width, penX);
    return Size(width, height);
}

namespace {
// An entry holding nothing records a failed load, which is different from having no entry.
detail::StringMap<std::optional<BitmapFont>>& fontCache() {
    // Never destroyed, like the director (see Director::instance).
    static auto& cache = *new detail::StringMap<std::optional<BitmapFont>>();
    return cache;
}
}  // namespace

// Returns null when the font cannot be read or parsed. The result is cached either way, so a bad
// file is read and reported once and not on every call. The pointer refers to the cache's own
// entry and must not be used after clearFontCache().
const BitmapFont* loadBitmapFont(std::string_view fntPath) {
    auto hit = fontCache().find(fntPath);
    if (hit == fontCache().end()) {
        std::optional<BitmapFont> font;
        std::string why;
        if (auto text = detail::readResource("font", fntPath, assets::kMaxTextBytes)) {
            font = parseBitmapFont(*text, fntPath, &why);
            if (!font) detail::warnOnce("bad font " + std::string(fntPath) + ": " + why);
            // Refused when drawn; reported now.
            if (font)
                for (const std::string& page : font->pages) assets::checkInside(page);
        }
        hit = fontCache().emplace(std::string(fntPath), std::move(font)).first;
    }
    return hit->second ? &*hit->second : nullptr;
}

// Ends the life of every font handed out by loadBitmapFont, and forgets failed loads so that those
// files are tried again.
void clearFontCache() {
    fontCache().clear();
}

}  // namespace tdm
