#include "tools/placeholder_art.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/pixel_font.h"

namespace tdm::tools {
namespace {

constexpr int kDesignWidth = 640, kDesignHeight = 960;
constexpr int kBlobBelow = 12;
constexpr int kMaxAtlasSide = 4096;

Rgba fromHsv(float h, float s, float v) {
    float c = v * s;
    float hp = std::fmod(h, 360.0f) / 60.0f;
    float x = c * (1 - std::abs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    float m = v - c;
    auto byte = [&](float f) { return static_cast<uint8_t>(std::lround((f + m) * 255)); };
    return {byte(r), byte(g), byte(b), 255};
}

Rgba scaled(Rgba c, float f) {
    auto byte = [&](uint8_t v) {
        return static_cast<uint8_t>(std::lround(std::min(v * f, 255.0f)));
    };
    return {byte(c.r), byte(c.g), byte(c.b), c.a};
}

int luminance(Rgba c) {
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

// Dark letters on light colours, white on dark ones.
Rgba labelColour(Rgba fill) {
    return luminance(fill) > 150 ? scaled(fill, 0.22f) : Rgba{255, 255, 255, 255};
}

}  // namespace

uint64_t stableHash(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // FNV's low bits mix poorly for short keys that differ in their last letter.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

std::string shortName(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

Look lookFor(PixelSize size) {
    if (size.width < kBlobBelow || size.height < kBlobBelow) return Look::Blob;
    // Anything covering half the screen or more is a background: others draw on top of it.
    if (2 * size.width * size.height >= kDesignWidth * kDesignHeight) return Look::Backdrop;
    return Look::Shape;
}

Rgba placeholderColour(std::string_view key, bool pale) {
    uint64_t h = stableHash(key);
    float hue = static_cast<float>(h % 360);
    if (pale) return fromHsv(hue, 0.14f + (h >> 12) % 8 / 100.0f, 0.97f);
    float saturation = 0.55f + (h >> 12) % 21 / 100.0f;
    float value = 0.80f + (h >> 24) % 16 / 100.0f;
    return fromHsv(hue, saturation, value);
}

void drawPlaceholder(Canvas& canvas, int x, int y, int w, int h, std::string_view key,
                     std::string_view label) {
    Look look = lookFor({w, h});
    if (look == Look::Blob) {
        canvas.fillEllipse(x, y, w, h, placeholderColour(key, false));
        return;
    }
    bool backdrop = look == Look::Backdrop;
    Rgba fill = placeholderColour(key, backdrop);
    Rgba edge = backdrop ? scaled(placeholderColour(key, false), 0.9f) : scaled(fill, 0.6f);
    int side = std::min(w, h);
    int border = std::clamp(side / 24, 1, 4);
    int radius = backdrop ? 0 : std::min(side / 5, 16);
    canvas.fillRoundedRect(x, y, w, h, radius, border, fill, edge);

    // Keep the label clear of the border and the rounded corners.
    int pad = border + std::max(2, radius / 3);
    int boxW = w - 2 * pad, boxY = y + pad, boxH = h - 2 * pad;
    int maxScale = std::clamp(h / 2 / pixelfont::kGlyphHeight, 1, 6);
    Rgba ink = labelColour(fill);
    if (backdrop) {
        // A small title in the top band leaves the middle of the screen to the scene.
        boxH = std::min(boxH, h / 6);
        maxScale = 4;
        ink = scaled(placeholderColour(key, false), 0.45f);
    }
    pixelfont::TextLayout layout = pixelfont::fitText(label, boxW, boxH, maxScale);
    pixelfont::drawCentred(canvas, layout, x + pad, boxY, boxW, boxH, ink);
}

Canvas softDot(int size) {
    Canvas dot(size, size);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            float a = d >= 1 ? 0 : (1 - d) * (1 - d) * (3 - 2 * (1 - d));  // smooth falloff
            dot.set(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))});
        }
    }
    return dot;
}

AtlasLayout packShelves(const std::vector<PixelSize>& sizes, int padding) {
    AtlasLayout layout;
    layout.rects.resize(sizes.size());
    if (sizes.empty()) {
        layout.width = layout.height = std::max(1, 2 * padding);
        return layout;
    }
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });

    long long area = 0;
    int widest = 0;
    for (const PixelSize& s : sizes) {
        area += static_cast<long long>(s.width + padding) * (s.height + padding);
        widest = std::max(widest, s.width + 2 * padding);
    }
    // Start near a square, then widen while the atlas comes out taller than the limit.
    int width = 64;
    while (width < kMaxAtlasSide && static_cast<long long>(width) * width < area) width *= 2;
    width = std::max(width, widest);

    auto place = [&](int atlasWidth) {
        int x = padding, y = padding, shelf = 0;
        for (std::size_t i : order) {
            const PixelSize& s = sizes[i];
            if (x + s.width + padding > atlasWidth && x > padding) {
                y += shelf + padding;
                x = padding;
                shelf = 0;
            }
            layout.rects[i] = {x, y, s.width, s.height};
            x += s.width + padding;
            shelf = std::max(shelf, s.height);
        }
        return y + shelf + padding;
    };
    int height = place(width);
    while (height > kMaxAtlasSide && width < kMaxAtlasSide) {
        width = std::min(width * 2, kMaxAtlasSide);
        height = place(width);
    }
    layout.width = width;
    layout.height = height;
    return layout;
}

}  // namespace tdm::tools
