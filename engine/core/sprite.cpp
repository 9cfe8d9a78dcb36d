/*
 * Turns an image file or a sheet frame into a texture, a source rectangle in that texture and a
 * quad in node space, then draws them as one textured quad. Both setters replace these together
 * with the content size, so a sprite can switch between images and frames at any time. appendQuad
 * does the corner and texture mapping and is shared with the particle system.
 */
#include "engine/core/sprite.h"

#include <string>

#include "engine/core/log.h"
#include "engine/resources/image.h"
#include "engine/resources/sprite_frames.h"

namespace tdm {

RefPtr<Sprite> Sprite::create(std::string_view imagePath) {
    auto s = make<Sprite>();
    s->setImage(imagePath);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(std::string_view frameName) {
    auto s = make<Sprite>();
    // Stored before the lookup so that a sprite whose frame is missing still reports the name it
    // was asked for; on success setSpriteFrame overwrites it with the frame's own name.
    s->image_ = std::string(frameName);
    if (const SpriteFrame* f = SpriteFrameCache::instance().spriteFrameByName(frameName))
        s->setSpriteFrame(*f);
    else
        log::warnOnce("frame:" + std::string(frameName),
                      "missing sprite frame: " + std::string(frameName));
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
    auto s = make<Sprite>();
    s->setSpriteFrame(frame);
    return s;
}

void Sprite::setImage(std::string_view imagePath) {
    image_ = std::string(imagePath);
    // An image file is stored upright; without this, a sprite that last showed a turned frame
    // would draw the image turned.
    rotated_ = false;
    if (auto size = imageSize(imagePath)) {
        texture_ = internTexture(imagePath);
        textureRect_ = Rect(0, 0, size->width, size->height);
        quadRect_ = textureRect_;
        setContentSize(*size);
    } else {
        // Texture 0 is what draw() tests to skip the sprite, so the old picture disappears when
        // the new image has no readable size.
        texture_ = 0;
        textureRect_ = quadRect_ = Rect();
        setContentSize(Size());
    }
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    image_ = frame.name;
    texture_ = internTexture(frame.texture);
    textureRect_ = frame.rect;
    rotated_ = frame.rotated;
    // A trimmed frame sits inside its original size, shifted by its offset (y up).
    Size orig = frame.originalSize.empty() ? frame.rect.size : frame.originalSize;
    // Centres the trimmed picture, then shifts it. An original of 100x80 trimmed to 60x40 with
    // offset (5, -10) gives x = 20 + 5 = 25 and y = 20 - 10 = 10.
    float x = (orig.width - frame.rect.size.width) / 2 + frame.offset.x;
    float y = (orig.height - frame.rect.size.height) / 2 + frame.offset.y;
    quadRect_ = Rect(x, y, frame.rect.size.width, frame.rect.size.height);
    // The untrimmed size, so frames trimmed by different amounts keep the same content size when
    // their originals match.
    setContentSize(orig);
}

void Sprite::setDisplayFrameWithName(std::string_view frameName) {
    if (const SpriteFrame* f = SpriteFrameCache::instance().spriteFrameByName(frameName))
        setSpriteFrame(*f);
    else
        log::warnOnce("frame:" + std::string(frameName),
                      "missing sprite frame: " + std::string(frameName));
}

void Sprite::draw(DrawList& list, const Affine& world, uint16_t clip) const {
    if (texture_ == 0 || quadRect_.size.empty()) return;
    appendQuad(list, world, quadRect_, texture_, textureRect_, rotated_, flipX_, flipY_,
               drawColor(), clip, blend_);
}

void appendQuad(DrawList& list, const Affine& world, const Rect& quad, TextureId texture,
                const Rect& source, bool rotated, bool flipX, bool flipY, Color4B color,
                uint16_t clip, BlendMode blend) {
    DrawQuad q;
    q.texture = texture;
    q.color = color;
    q.clip = clip;
    q.blend = blend;
    const Vec2 corners[4] = {{quad.minX(), quad.minY()},
                             {quad.maxX(), quad.minY()},
                             {quad.minX(), quad.maxY()},
                             {quad.maxX(), quad.maxY()}};
    // Texture corners for bottom-left, bottom-right, top-left, top-right (texture y down).
    float u0 = source.minX(), v0 = source.minY();
    float w = source.size.width, h = source.size.height;
    Vec2 uv[4];
    if (!rotated) {
        // Node y runs up and texture y down, so the bottom corners take the larger v.
        uv[0] = {u0, v0 + h};
        uv[1] = {u0 + w, v0 + h};
        uv[2] = {u0, v0};
        uv[3] = {u0 + w, v0};
    } else {
        // Stored turned clockwise: the frame's top edge runs down the region's right side.
        uv[0] = {u0, v0};
        // The source size is the upright one, so in the texture the region is h wide and w tall.
        // For a 60x40 frame at (10, 20), this corner is (10, 80) and the top-right one is (50,
        // 80).
        uv[1] = {u0, v0 + w};
        uv[2] = {u0 + h, v0};
        uv[3] = {u0 + h, v0 + w};
    }
    // Flips swap texture corners after the turn is resolved, so they act on the picture as
    // displayed, and the quad itself does not move.
    if (flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flipY) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    for (int i = 0; i < 4; ++i) {
        Vec2 p = world.apply(corners[i]);
        q.v[i] = {p.x, p.y, uv[i].x, uv[i].y};
    }
    list.quads.push_back(q);
}

}  // namespace tdm
