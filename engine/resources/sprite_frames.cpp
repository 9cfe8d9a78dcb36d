/*
 * Reads sprite sheets into frames and keeps them in a cache looked up by frame name.
 * parseSpriteSheet finds the frames dictionary, the format and the texture, then has a FrameReader
 * decode each entry by that format; the first bad frame rejects the sheet. The cache holds two
 * maps: sheets_ remembers what each file gave, and frames_ holds the frame that currently answers
 * to a name. Adding a sheet copies its frames from the first map into the second, replacing those
 * of the same name.
 */
#include "engine/resources/sprite_frames.h"

#include <cmath>

#include "engine/resources/assets.h"
#include "engine/resources/plist.h"

namespace tdm {
namespace {

// Far above any real sheet (a few hundred frames); a file claiming more only wants our memory.
constexpr std::size_t kMaxFrames = 16384;

// Reads one frame dictionary; on failure *error says which key was wrong.
class FrameReader {
public:
    FrameReader(plist::Node dict, std::string* error) : dict_(dict), error_(error) {}

    std::optional<SpriteFrame> read(int format) {
        SpriteFrame f;
        if (format == 0) {
            auto x = num("x"), y = num("y"), w = size("width"), h = size("height");
            if (!x || !y || !w || !h) return std::nullopt;
            f.rect = Rect(*x, *y, *w, *h);
            if (!optionalNum("offsetX", f.offset.x) || !optionalNum("offsetY", f.offset.y))
                return std::nullopt;
            // Set before the optional keys are read, because those leave the value alone when
            // absent: an untrimmed 32 by 16 frame keeps 32 by 16 as its original size.
            f.originalSize = f.rect.size;
            if (!optionalSize("originalWidth", f.originalSize.width) ||
                !optionalSize("originalHeight", f.originalSize.height))
                return std::nullopt;
            return f;
        }
        // Formats 1 and 2 share their keys (1 has no rotation); 3 renamed them.
        bool v3 = format == 3;
        auto r = rectOf(v3 ? "textureRect" : "frame");
        if (!r) return std::nullopt;
        f.rect = *r;
        if (!optionalPair(v3 ? "spriteOffset" : "offset", f.offset)) return std::nullopt;
        Vec2 original(f.rect.size.width, f.rect.size.height);
        if (!optionalPair(v3 ? "spriteSourceSize" : "sourceSize", original)) return std::nullopt;
        // The pair reader accepts negative numbers, since offsets need them, so the sign of a size
        // has to be checked here.
        if (original.x < 0 || original.y < 0) return fail("negative source size");
        f.originalSize = Size(original.x, original.y);
        // A "rotated" key in a format 1 sheet is not looked at, and the frame stays unrotated.
        if (format >= 2) {
            const char* key = v3 ? "textureRotated" : "rotated";
            if (plist::Node v = plist::find(dict_, key)) {
                auto rotated = plist::boolean(v);
                if (!rotated) return fail(std::string("bad ") + key);
                f.rotated = *rotated;
            }
        }
        return f;
    }

private:
    // The first complaint is the one reported.
    std::nullopt_t fail(std::string why) {
        // size relies on this: it calls num first, and a later complaint must not hide the earlier
        // one. The string has to be empty when the reader starts, or its reason is lost.
        if (error_ && error_->empty()) *error_ = std::move(why);
        return std::nullopt;
    }

    std::optional<float> num(const char* key) {
        auto v = plist::number(plist::find(dict_, key));
        if (!v) fail(std::string("bad or missing ") + key);
        return v;
    }
    std::optional<float> size(const char* key) {
        auto v = num(key);
        if (v && *v < 0) return fail(std::string("negative ") + key);
        return v;
    }
    // Keys a frame may leave out keep the value already in `out`.
    bool optionalNum(const char* key, float& out) {
        if (!plist::find(dict_, key)) return true;
        auto v = num(key);
        if (v) out = *v;
        return v.has_value();
    }
    // Returns false only for a key that is present but bad; an absent one counts as success and
    // leaves `out` as the caller set it.
    bool optionalSize(const char* key, float& out) {
        if (!plist::find(dict_, key)) return true;
        auto v = size(key);
        if (v) out = *v;
        return v.has_value();
    }
    bool optionalPair(const char* key, Vec2& out) {
        plist::Node node = plist::find(dict_, key);
        if (!node) return true;
        auto text = plist::string(node);
        auto p = text ? plist::pair(*text) : std::nullopt;
        if (!p) {
            fail(std::string("bad ") + key);
            return false;
        }
        out = *p;
        return true;
    }
    std::optional<Rect> rectOf(const char* key) {
        auto text = plist::string(plist::find(dict_, key));
        auto r = text ? plist::rect(*text) : std::nullopt;
        if (!r) return fail(std::string("bad or missing ") + key);
        if (r->size.width < 0 || r->size.height < 0)
            return fail(std::string("negative size in ") + key);
        return r;
    }

    plist::Node dict_;
    std::string* error_;
};

// Swaps the extension for ".png", or adds it when there is none. A dot counts only after the last
// slash: "a/hero.plist" gives "a/hero.png", but "v1.2/hero" gives "v1.2/hero.png".
std::string defaultTexture(std::string_view plistPath) {
    std::size_t slash = plistPath.rfind('/');
    std::size_t dot = plistPath.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(plistPath) + ".png";
    return std::string(plistPath.substr(0, dot)) + ".png";
}

}  // namespace

std::optional<SpriteSheet> parseSpriteSheet(std::string_view xml, std::string_view plistPath,
                                            std::string* error) {
    auto fail = [&](std::string why) -> std::optional<SpriteSheet> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    plist::Document doc;
    plist::Node top = plist::parseRootDict(doc, xml, error);
    // The reason is already in *error, written by parseRootDict.
    if (!top) return std::nullopt;

    plist::Node frames = plist::find(top, "frames");
    if (!plist::isDict(frames)) return fail("no frames dictionary");
    // May be empty: the lookups below then find nothing, which leaves format 0 and the default
    // texture.
    plist::Node meta = plist::find(top, "metadata");

    int format = 0;
    if (plist::Node f = plist::find(meta, "format")) {
        auto n = plist::number(f);
        // The range and wholeness are checked before the cast, so 2.5 is refused instead of being
        // read as format 2.
        if (!n || *n < 0 || *n > 3 || *n != std::floor(*n))
            return fail("unsupported format " + std::string(f.text()));
        format = static_cast<int>(*n);
    }

    SpriteSheet sheet;
    sheet.texture = defaultTexture(plistPath);
    // Order matters: the first name that is a non-empty string wins, and an empty one falls
    // through to the next.
    for (const char* key : {"textureFileName", "realTextureFileName"}) {
        auto name = plist::string(plist::find(meta, key));
        if (name && !name->empty()) {
            sheet.texture = assets::siblingPath(plistPath, *name);
            break;
        }
    }

    std::string why;
    bool ok = true;
    plist::forEach(frames, [&](std::string_view name, plist::Node value) {
        // forEach cannot be stopped early, so after a failure the remaining entries are passed
        // over and the first reason is kept.
        if (!ok) return;
        if (sheet.frames.size() >= kMaxFrames) {
            why = "more than " + std::to_string(kMaxFrames) + " frames";
            ok = false;
            return;
        }
        std::optional<SpriteFrame> frame;
        if (!plist::isDict(value))
            why = "not a dictionary";
        else
            frame = FrameReader(value, &why).read(format);
        if (!frame) {
            // Puts the frame's name in front of the reader's reason, as in: frame "f1.png": bad or
            // missing frame.
            why = "frame \"" + std::string(name) + "\": " + why;
            ok = false;
            return;
        }
        frame->name = std::string(name);
        frame->texture = sheet.texture;
        sheet.frames.push_back(std::move(*frame));
    });
    if (!ok) return fail(why);
    return sheet;
}

SpriteFrameCache& SpriteFrameCache::instance() {
    // Never destroyed, like the director (see Director::instance).
    static auto& cache = *new SpriteFrameCache();
    return cache;
}

void SpriteFrameCache::addSpriteFramesWithFile(std::string_view plistPath) {
    // The entry is made before the file is read and stays, empty, if reading or parsing fails. A
    // later request for the same path then finds it and neither reads nor warns again; the loop at
    // the end simply has nothing to add.
    auto [it, first] = sheets_.try_emplace(std::string(plistPath));
    if (first) {
        std::string why;
        auto text = detail::readResource("sprite sheet", plistPath, assets::kMaxTextBytes);
        if (!text) return;
        auto sheet = parseSpriteSheet(*text, plistPath, &why);
        if (!sheet) {
            detail::warnOnce("bad sprite sheet " + std::string(plistPath) + ": " + why);
            return;
        }
        // Refused when drawn; reported now.
        assets::checkInside(sheet->texture);
        it->second = std::move(sheet->frames);
    }
    // Runs on repeat requests too, from the copy kept in sheets_. If sheets A and B both have
    // "f1.png", loading A, B and then A again makes A's frame the one found.
    for (const SpriteFrame& frame : it->second) addSpriteFrame(frame);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame frame) {
    // Copied out first, because the frame, name included, is moved into the map.
    std::string key = frame.name;
    frames_.insert_or_assign(std::move(key), std::move(frame));
}

const SpriteFrame* SpriteFrameCache::spriteFrameByName(std::string_view name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

// Both maps go together: with sheets_ kept, the next request would bring back the old frames
// without reading the file. Sheets that failed before are tried again after this.
void SpriteFrameCache::clear() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace tdm
