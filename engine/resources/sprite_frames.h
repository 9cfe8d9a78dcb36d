// Sprite sheets (plist files) and the process-wide frame cache.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/resources/detail.h"

namespace tdm {

// One frame of a sprite sheet. `rect` is the frame's rectangle in the texture in pixels, with
// its origin at the texture's top-left (as sheet files write it); when `rotated` is set the
// frame is stored turned 90 degrees clockwise in the texture and `rect` holds the unrotated
// width and height. `offset` is the centre of the trimmed frame relative to the centre of
// `originalSize`, y up.
struct SpriteFrame {
    std::string name;
    std::string texture;  // asset path of the texture image
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

struct SpriteSheet {
    std::string texture;  // asset path of the texture image
    std::vector<SpriteFrame> frames;
};

// Parses a sheet plist (formats 0 to 3 of the common sprite-sheet tools). `plistPath` is the
// sheet's own asset path: the texture is taken from the metadata (`textureFileName` or
// `realTextureFileName`) beside the plist, or else the plist's name with ".png". One frame with
// nonsense numbers (unparseable, negative sizes) makes the whole sheet malformed.
std::optional<SpriteSheet> parseSpriteSheet(std::string_view xml, std::string_view plistPath,
                                            std::string* error = nullptr);

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Loads every frame of a sheet into the cache; a missing or malformed sheet warns once
    // and adds nothing. Frame names are not unique across sheets (several storylines have an
    // "f1.png"), so asking for a sheet again puts its frames back in front of any other
    // sheet's of the same name; the file is read only the first time (until clear()).
    // Pointers to cached frames stay valid until clear().
    void addSpriteFramesWithFile(std::string_view plistPath);
    void addSpriteFrame(SpriteFrame frame);

    // The frame of that name, or null (no warning here: the caller knows what it wanted).
    const SpriteFrame* spriteFrameByName(std::string_view name) const;

    void clear();

private:
    detail::StringMap<SpriteFrame> frames_;
    // Every sheet asked for, with its frames; empty when it could not be read.
    std::unordered_map<std::string, std::vector<SpriteFrame>> sheets_;
};

}  // namespace tdm
