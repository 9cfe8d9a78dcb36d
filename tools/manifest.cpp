/*
 * Turns the tab-separated manifest text into lists of typed entries. parseManifest first goes
 * through the lines, checking fields and paths and recording each declared file, and sets frames
 * aside; a second pass attaches them to their sheets once every sheet is known. Mistakes do not
 * stop the parse: they collect with their line numbers, so one run reports them together. A
 * manifest comes back only when there were none.
 */
#include "tools/manifest.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace tdm::tools {
namespace {

// Anything larger is a typo, and would make the generator allocate gigabytes.
constexpr int kMaxSide = 8192;

// The fields are views into the line and own nothing. Since "a<TAB><TAB>b" gives two fields, a
// column cannot be left blank: the next value would move into its place. Leading and trailing tabs
// add no fields.
std::vector<std::string_view> splitFields(std::string_view line) {
    // Runs of tabs count as one separator so columns can be lined up.
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == '\t') ++i;
        if (i == line.size()) break;
        std::size_t end = line.find('\t', i);
        if (end == std::string_view::npos) end = line.size();
        fields.push_back(line.substr(i, end - i));
        i = end;
    }
    return fields;
}

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits at the first 'x', so "640x960" gives 640 and 960, while "640x960x2" fails because "960x2"
// is not a number. Spaces around the whole text are dropped, but "640 x 960" is refused.
std::optional<PixelSize> parseSize(std::string_view text) {
    text = trimSpaces(text);
    std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The digits must be used up to the last character, and a value too large for int sets ec,
        // so neither trailing text nor overflow gets through.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
            return std::nullopt;
        return value;
    };
    auto w = number(text.substr(0, x));
    auto h = number(text.substr(x + 1));
    // from_chars accepts a minus sign, so negative sides are turned away here along with zero.
    if (!w || !h || *w <= 0 || *h <= 0 || *w > kMaxSide || *h > kMaxSide) return std::nullopt;
    return PixelSize{*w, *h};
}

// Keeps the trailing slash: "ui/hero.plist" gives "ui/", and a path without a folder gives an
// empty view.
std::string_view folderOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string withExtension(std::string_view path, std::string_view ext) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    // A dot in a folder name is not an extension: "v1.2/hero" becomes "v1.2/hero.png", not
    // "v1.png".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(path) + std::string(ext);
    return std::string(path.substr(0, dot)) + std::string(ext);
}

// A frame waiting for its sheet, which is held by path because the sheet's line may not have been
// read yet.
struct PendingFrame {
    std::string sheet;
    FrameEntry frame;
};

}  // namespace

bool isSafeAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    for (char c : path) {
        // Without the cast, bytes of UTF-8 names above 0x7f would be negative where char is
        // signed, and be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return false;
    }
    std::size_t start = 0;
    // Looks at each step between slashes. Just a step that is exactly ".." is refused, so "a..b"
    // passes; "a//b" fails on its empty middle step.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view step = path.substr(start, end - start);
        if (step.empty() || step == "..") return false;
        start = end + 1;
    }
    return true;
}

ParticleStyle particleStyleFromWord(std::string_view word) {
    if (word == "shower") return ParticleStyle::Shower;
    if (word == "smoke") return ParticleStyle::Smoke;
    if (word == "mist") return ParticleStyle::Mist;
    if (word == "sparks") return ParticleStyle::Sparks;
    // An unknown word is no error: it gives the same style as leaving the word out.
    return ParticleStyle::Burst;
}

std::size_t Manifest::assetCount() const {
    // A sheet counts as one asset although it names two files, and its frames are counted apart in
    // frameCount.
    return images.size() + sheets.size() + particles.size() + fonts.size() + sounds.size() +
           music.size();
}

std::size_t Manifest::frameCount() const {
    std::size_t n = 0;
    for (const SheetEntry& sheet : sheets) n += sheet.frames.size();
    return n;
}

// Returns nothing if there is even one problem, so callers never get a partial manifest. Messages
// are appended to `errors`, which may be null; what it already holds is kept.
std::optional<Manifest> parseManifest(std::string_view text, std::vector<std::string>* errors) {
    Manifest manifest;
    std::vector<std::pair<int, std::string>> problems;
    std::vector<PendingFrame> frames;
    // Every file the manifest declares, with the line declaring it: two entries writing the same
    // file would leave whichever came last, so a duplicate is an error, not a silent overwrite.
    std::map<std::string, int, std::less<>> files;

    int lineNo = 0;
    // Reads lineNo when called, so lineNo must be the line being complained about, in the second
    // pass as well.
    auto fail = [&](std::string message) {
        problems.emplace_back(lineNo, "line " + std::to_string(lineNo) + ": " + std::move(message));
    };
    auto checkPath = [&](std::string_view path) {
        if (isSafeAssetPath(path)) return true;
        fail("'" + std::string(path) +
             "' is not a relative path inside the pack (no leading '/', no '..', no empty "
             "folder names)");
        return false;
    };
    // A missing column gives a default role. An empty result means the role was bad and has
    // already been reported, so callers just skip the line.
    auto roleOf = [&](const std::vector<std::string_view>& f,
                      std::size_t column) -> std::optional<ArtRole> {
        if (f.size() <= column) return ArtRole{};
        std::string why;
        auto role = parseArtRole(f[column], &why);
        if (!role) fail(why);
        return role;
    };
    auto declare = [&](std::string_view path) {
        // emplace leaves an existing entry alone, so a third declaration of a path still points to
        // the first line.
        auto [it, fresh] = files.emplace(std::string(path), lineNo);
        if (!fresh)
            fail("'" + std::string(path) + "' is already declared on line " +
                 std::to_string(it->second));
        return fresh;
    };

    std::size_t pos = 0;
    // With <=, text ending in a newline yields one last empty line, which is skipped as blank.
    // Moving pos to end + 1 then takes it past the size and ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Goes before the split, or files with Windows line ends would carry the '\r' into the
        // last path or role.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::size_t first = line.find_first_not_of(" \t");
        // Past this point the line holds something besides spaces and tabs, so splitFields returns
        // at least one field and f[0] exists. A '#' starts a comment only as the first visible
        // character.
        if (first == std::string_view::npos || line[first] == '#') continue;

        std::vector<std::string_view> f = splitFields(line);
        std::string_view kind = trimSpaces(f[0]);
        // The limits count the kind word too: an image with a path and a size has 3 fields.
        auto expect = [&](std::size_t lo, std::size_t hi, const char* form) {
            if (f.size() >= lo && f.size() <= hi) return true;
            fail("'" + std::string(kind) + "' needs " + form + " (fields are separated by tabs)");
            return false;
        };

        if (kind == "image") {
            if (!expect(3, 4,
                        "a path, a size and optionally a role, like "
                        "'image<TAB>main/bg.png<TAB>640x960<TAB>backdrop'"))
                continue;
            auto size = parseSize(f[2]);
            if (!size) {
                fail("bad size '" + std::string(f[2]) + "' (want WIDTHxHEIGHT, 1 to 8192)");
                continue;
            }
            auto role = roleOf(f, 3);
            // declare comes last because it records the path: a line refused for its role or path
            // does not claim the name. The chain stops at the first failure, so the line is
            // reported once.
            if (!role || !checkPath(f[1]) || !declare(f[1])) continue;
            manifest.images.push_back({std::string(f[1]), *size, lineNo, std::move(*role)});
        } else if (kind == "sheet") {
            if (!expect(2, 3, "a plist path and its texture path")) continue;
            // Without a third field, "ui/hero.plist" takes "ui/hero.png" as its texture.
            std::string atlas = f.size() == 3 ? std::string(f[2]) : withExtension(f[1], ".png");
            if (!checkPath(f[1]) || !checkPath(atlas)) continue;
            // Sheets name their texture by file name, so it can only live beside the plist.
            if (folderOf(atlas) != folderOf(f[1])) {
                fail("the texture '" + atlas + "' must be in the same folder as '" +
                     std::string(f[1]) + "'");
                continue;
            }
            // Both files go into the same table as the other assets, so an image entry cannot
            // reuse a sheet's texture path.
            if (!declare(f[1]) || !declare(atlas)) continue;
            manifest.sheets.push_back({std::string(f[1]), std::move(atlas), {}, lineNo});
        } else if (kind == "frame") {
            if (!expect(4, 5, "a sheet path, a frame name, a size and optionally a role")) continue;
            auto size = parseSize(f[3]);
            if (!size) {
                fail("bad size '" + std::string(f[3]) + "' (want WIDTHxHEIGHT, 1 to 8192)");
                continue;
            }
            auto role = roleOf(f, 4);
            if (!role) continue;
            // The sheet path goes unchecked here because the second pass accepts it only if it
            // equals the plist path of an accepted sheet.
            frames.push_back(
                {std::string(f[1]), {std::string(f[2]), *size, lineNo, std::move(*role)}});
        } else if (kind == "particle") {
            if (!expect(2, 3, "a path and optionally a style word")) continue;
            if (!checkPath(f[1]) || !declare(f[1])) continue;
            ParticleStyle style =
                f.size() == 3 ? particleStyleFromWord(trimSpaces(f[2])) : ParticleStyle::Burst;
            manifest.particles.push_back({std::string(f[1]), style, lineNo});
        } else if (kind == "font" || kind == "sound" || kind == "music") {
            if (!expect(2, 2, "a path and nothing else")) continue;
            if (!checkPath(f[1]) || !declare(f[1])) continue;
            // Binds to the chosen list itself, which needs all three lists to have the same type.
            auto& list = kind == "font"    ? manifest.fonts
                         : kind == "sound" ? manifest.sounds
                                           : manifest.music;
            list.push_back({std::string(f[1]), lineNo});
        } else {
            // A line typed with spaces arrives as one field, so "image main/bg.png 640x960" is all
            // kind; a space in it brings up the hint about tabs.
            bool spaced = kind.find(' ') != std::string_view::npos;
            fail("unknown kind '" + std::string(kind) +
                 "' (want image, sheet, frame, particle, font, sound or music" +
                 (spaced ? "; fields are separated by tabs, not spaces)" : ")"));
        }
    }

    // Frames may come before or after their sheet's line.
    std::map<std::string, std::size_t, std::less<>> sheetIndex;
    // Positions in manifest.sheets, which no longer grows. declare has already refused repeated
    // plist paths, so no emplace here is dropped.
    for (std::size_t i = 0; i < manifest.sheets.size(); ++i)
        sheetIndex.emplace(manifest.sheets[i].plist, i);
    // Keyed by sheet and name together: two sheets may each have a frame called "idle", one sheet
    // may not have two.
    std::map<std::pair<std::size_t, std::string>, int> frameLines;
    for (PendingFrame& pending : frames) {
        // Puts lineNo back to the frame's own line, so fail does not report the end of the file.
        lineNo = pending.frame.line;
        auto it = sheetIndex.find(pending.sheet);
        // A sheet whose own line was refused is not in the index either, so its frames are
        // reported here as well.
        if (it == sheetIndex.end()) {
            fail("frame '" + pending.frame.name + "' belongs to '" + pending.sheet +
                 "', which has no 'sheet' line");
            continue;
        }
        auto [seen, fresh] = frameLines.emplace(std::pair(it->second, pending.frame.name), lineNo);
        if (!fresh) {
            fail("frame '" + pending.frame.name + "' is already in '" + pending.sheet + "' (line " +
                 std::to_string(seen->second) + ")");
            continue;
        }
        // Frames keep the order of their lines within each sheet. The lookup and the messages
        // above need pending.frame, so it is moved from last.
        manifest.sheets[it->second].frames.push_back(std::move(pending.frame));
    }

    if (!problems.empty()) {
        // Frames are resolved after the whole file is read; report in file order all the same.
        std::stable_sort(problems.begin(), problems.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (errors) {
            for (auto& [line, message] : problems) errors->push_back(std::move(message));
        }
        return std::nullopt;
    }
    return manifest;
}

}  // namespace tdm::tools
