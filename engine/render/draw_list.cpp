/*
 * Turns draw-list quads and clips from design points into surface pixels, interns texture names
 * and paints the particle dot. Ids come from a table that only grows, so an id keeps its path for
 * the whole run. Both clips and quad corners are scaled by surface size over design size and
 * flipped vertically, since design y runs up and pixel y down.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/director.h"

namespace tdm {
namespace {

struct TextureTable {
    std::vector<std::string> paths{std::string()};
    std::unordered_map<std::string, TextureId> ids;
};

TextureTable& table() {
    // Never destroyed, like the director (see Director::instance).
    static auto& t = *new TextureTable();
    return t;
}

}  // namespace

// The next id is the current length of the path list, and slot 0 holds the empty path: the first
// name interned gets 1, the second 2, and a repeat gets its old id.
TextureId internTexture(std::string_view path) {
    if (path.empty()) return 0;
    auto& t = table();
    auto it = t.ids.find(std::string(path));
    if (it != t.ids.end()) return it->second;
    auto id = static_cast<TextureId>(t.paths.size());
    t.paths.emplace_back(path);
    t.ids.emplace(std::string(path), id);
    return id;
}

// An id that was never handed out gives the empty path, like id 0.
const std::string& texturePath(TextureId id) {
    auto& t = table();
    return id < t.paths.size() ? t.paths[id] : t.paths[0];
}

size_t textureCount() {
    return table().paths.size();
}

PixelRect clipToPixels(const Rect& design, int width, int height) {
    constexpr float kDesignHeight = Director::kDesignSize.height;
    const float scaleX = static_cast<float>(width) / Director::kDesignSize.width;
    const float scaleY = static_cast<float>(height) / kDesignHeight;
    auto px = [&](float x) {
        return std::clamp(static_cast<int>(std::lround(x * scaleX)), 0, width);
    };
    auto py = [&](float y) {
        return std::clamp(static_cast<int>(std::lround((kDesignHeight - y) * scaleY)), 0, height);
    };
    int x0 = px(design.minX()), x1 = px(design.maxX());
    // The flip makes the design rectangle's maxY the upper pixel edge, so it must give y0 for the
    // height to come out positive.
    int y0 = py(design.maxY()), y1 = py(design.minY());
    return {x0, y0, x1 - x0, y1 - y0};
}

bool quadShows(const DrawList& list, const DrawQuad& q, int width, int height) {
    if (q.color.a == 0) return false;
    if (q.clip == 0) return true;
    // A clip index past the end of the list hides the quad.
    return q.clip < list.clips.size() && !clipToPixels(list.clips[q.clip], width, height).empty();
}

void cornersOnSurface(const DrawQuad& q, int width, int height, float x[4], float y[4]) {
    const float scaleX = static_cast<float>(width) / Director::kDesignSize.width;
    const float scaleY = static_cast<float>(height) / Director::kDesignSize.height;
    for (int i = 0; i < 4; ++i) {
        x[i] = std::round(q.v[i].x * scaleX);
        y[i] = std::round((Director::kDesignSize.height - q.v[i].y) * scaleY);
    }
}

bool landsUpright(const DrawQuad& q, int width, int height) {
    float x[4], y[4];
    cornersOnSurface(q, width, height, x, y);
    // Exact float comparison works here because the corners are already rounded to whole pixels.
    bool rectangle = y[0] == y[1] && y[2] == y[3] && x[0] == x[2] && x[1] == x[3];
    // On a quarter turn, walking the bottom edge changes v while u stands still.
    bool textureTurned = q.v[0].u == q.v[1].u && q.v[0].v != q.v[1].v;
    return rectangle && !textureTurned;
}

std::vector<uint8_t> particleDotPixels() {
    const int size = static_cast<int>(kParticleDotSize);
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 255);
    const float r = kParticleDotSize / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre to the dot's centre, as a fraction of the radius.
            float d =
                std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r) / r;
            float a = std::clamp(1 - d, 0.0f, 1.0f);
            // Smooths the linear falloff at both ends: a = 0.25 gives 0.15625, stored as alpha 40.
            rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] =
                static_cast<uint8_t>(std::lround(255 * a * a * (3 - 2 * a)));
        }
    return rgba;
}

}  // namespace tdm
