// A textured node: an image file or a frame of a sprite sheet.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/node.h"

namespace tdm {

struct SpriteFrame;

class Sprite : public Node {
public:
    // From an image file (the image's size in pixels is the content size in points). A missing
    // file gives a zero-size sprite and one warning.
    static RefPtr<Sprite> create(std::string_view imagePath);
    // From a frame in the sprite-frame cache (the frame's original size is the content size).
    static RefPtr<Sprite> createWithSpriteFrameName(std::string_view frameName);
    static RefPtr<Sprite> createWithSpriteFrame(const SpriteFrame& frame);
    Sprite() = default;

    std::string_view typeName() const override { return "Sprite"; }

    // The image path it was made from, or the name of the frame it shows.
    const std::string& imagePath() const { return image_; }

    void setImage(std::string_view imagePath);
    void setSpriteFrame(const SpriteFrame& frame);
    // Shows the cached frame of that name; a name the cache lacks warns and changes nothing.
    void setDisplayFrameWithName(std::string_view frameName);
    bool isFrameDisplayed(std::string_view frameName) const { return image_ == frameName; }

    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }

    TextureId texture() const { return texture_; }
    BlendMode blendMode() const { return blend_; }
    void setBlendMode(BlendMode b) { blend_ = b; }

protected:
    void draw(DrawList& list, const Affine& world, uint16_t clip) const override;

private:
    std::string image_;
    TextureId texture_ = 0;
    Rect textureRect_;      // pixels in the texture, origin top-left
    bool rotated_ = false;  // stored turned 90 degrees clockwise in the texture
    Rect quadRect_;         // where the texture goes in node space (trimmed frames)
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

// Appends one textured quad: `quad` in node space mapped through `world`, showing `source`
// (texture pixels) of `texture`.
void appendQuad(DrawList& list, const Affine& world, const Rect& quad, TextureId texture,
                const Rect& source, bool rotated, bool flipX, bool flipY, Color4B color,
                uint16_t clip, BlendMode blend);

}  // namespace tdm
