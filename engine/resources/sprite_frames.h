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
    // and adds nothing. Asking for the same sheet again is a no-op (until clear()), whether
    // or not the first attempt worked. A frame name already cached is replaced.
    void addSpriteFramesWithFile(std::string_view plistPath);
    void addSpriteFrame(SpriteFrame frame);

    // The frame of that name, or null (no warning here: the caller knows what it wanted).
    const SpriteFrame* spriteFrameByName(std::string_view name) const;

    void clear();

private:
    detail::StringMap<SpriteFrame> frames_;
    std::unordered_set<std::string> loadedSheets_;
};

}  // namespace tdm
