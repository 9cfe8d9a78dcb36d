/*
 * Paints a placeholder picture for an asset from its size, key, label and role, and arranges many
 * pictures in one atlas. Colours that depend on the key come from a hash of it, so a key keeps its
 * colour from run to run. The role, or the size when the role leaves it open, picks a painter,
 * which works from 0,0 on a private canvas that is then put in place on the target. Painters layer
 * from back to front, so the order of their fills matters. Atlas packing computes rectangles and
 * draws nothing.
 */
#include "tools/placeholder_art.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/pixel_font.h"
#include "tools/placeholder_figures.h"

namespace tdm::tools {
namespace {

constexpr int kDesignWidth = 640, kDesignHeight = 960;
constexpr int kBlobBelow = 12;
constexpr int kMaxAtlasSide = 4096;

// h is in degrees and not negative; s and v run from 0 to 1. Hue 120 with s and v at 1 gives hp 2
// and x 0, so case 2 yields pure green.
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

// Uses fixed constants and no per-run seed, which std::hash does not promise. Changing any step
// recolours the placeholders that take their colour from a key.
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

// "checkup scene/wound.png" gives "wound". Only the last extension goes, and a name whose only dot
// comes first, such as ".png", is kept whole.
std::string shortName(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

Look lookFor(PixelSize size) {
    // Comes first, so a long thin strip such as 640x10 is a blob however wide it is.
    if (size.width < kBlobBelow || size.height < kBlobBelow) return Look::Blob;
    // Anything covering half the screen or more is a background: others draw on top of it.
    if (2 * size.width * size.height >= kDesignWidth * kDesignHeight) return Look::Backdrop;
    // 640x480 is just large enough for a backdrop, as 2 * 640 * 480 equals 640 * 960; 640x479 ends
    // up here.
    return Look::Shape;
}

// The hue is the same for both kinds, so a pale fill and its vivid edge match. Vivid colours have
// saturation 0.55 to 0.75 and value 0.80 to 0.95; pale ones have saturation 0.14 to 0.21 at a
// fixed value.
Rgba placeholderColour(std::string_view key, bool pale) {
    uint64_t h = stableHash(key);
    float hue = static_cast<float>(h % 360);
    if (pale) return fromHsv(hue, 0.14f + (h >> 12) % 8 / 100.0f, 0.97f);
    float saturation = 0.55f + (h >> 12) % 21 / 100.0f;
    float value = 0.80f + (h >> 24) % 16 / 100.0f;
    return fromHsv(hue, saturation, value);
}

namespace {

void drawLabel(Canvas& canvas, std::string_view label, int x, int y, int w, int h, int maxScale,
               Rgba ink) {
    pixelfont::TextLayout layout = pixelfont::fitText(label, w, h, maxScale);
    pixelfont::drawCentred(canvas, layout, x, y, w, h, ink);
}

// The old look, still used for props and for lines without a role.
void drawShape(Canvas& canvas, int w, int h, std::string_view key, std::string_view label,
               bool backdrop) {
    Rgba fill = placeholderColour(key, backdrop);
    Rgba edge = backdrop ? scaled(placeholderColour(key, false), 0.9f) : scaled(fill, 0.6f);
    int side = std::min(w, h);
    // For a 120x80 shape, border is 3, radius 16 and pad 3 + 5 = 8, which leaves the label a box
    // of 104x64.
    int border = std::clamp(side / 24, 1, 4);
    int radius = backdrop ? 0 : std::min(side / 5, 16);
    canvas.fillRoundedRect(0, 0, w, h, radius, border, fill, edge);

    // Keep the label clear of the border and the rounded corners.
    int pad = border + std::max(2, radius / 3);
    int boxW = w - 2 * pad, boxH = h - 2 * pad;
    int maxScale = std::clamp(h / 2 / pixelfont::kGlyphHeight, 1, 6);
    Rgba ink = labelColour(fill);
    if (backdrop) {
        // A small title in the top band leaves the middle of the screen to the scene.
        boxH = std::min(boxH, h / 6);
        maxScale = 4;
        ink = scaled(placeholderColour(key, false), 0.45f);
    }
    drawLabel(canvas, label, pad, pad, boxW, boxH, maxScale, ink);
}

// The see-through part of a picture in canvas pixels (node space has its origin at the bottom).
struct Hole {
    float x, y, w, h;
};
// Flips the vertical axis: in a picture 100 high, a rectangle at y 10 and 30 high has its top at
// 100 - 10 - 30 = 60.
Hole holeIn(int h, const ArtRole::Rect& r) {
    return {static_cast<float>(r.x), static_cast<float>(h - r.y - r.height),
            static_cast<float>(r.width), static_cast<float>(r.height)};
}
// Has to follow the fills it cuts through. It relies on fillRect storing the colour as given;
// blending a see-through colour would leave the hole filled.
void clear(Canvas& canvas, const Hole& hole) {
    canvas.fillRect(static_cast<int>(std::lround(hole.x)), static_cast<int>(std::lround(hole.y)),
                    static_cast<int>(std::lround(hole.w)), static_cast<int>(std::lround(hole.h)),
                    {});
}

// A frame around a see-through window, and nothing outside the frame, so whatever the game
// shows through it (and whatever lies beyond the machine) stays in sight.
void drawWindow(Canvas& canvas, int w, int h, std::string_view key, std::string_view label,
                const std::optional<ArtRole::Rect>& window) {
    // Without a given window, 15% is left at either side and 20% above and below: 400x300 gives a
    // window of 280x180 at 60,60.
    ArtRole::Rect r = window.value_or(
        ArtRole::Rect{w * 3 / 20, h * 1 / 5, w - 2 * (w * 3 / 20), h - 2 * (h / 5)});
    Hole hole = holeIn(h, r);
    float wx = hole.x, wy = hole.y, ww = hole.w, wh = hole.h;
    float margin = std::clamp(std::min(ww, wh) * 0.12f, 6.0f, 28.0f);
    Rgba body = placeholderColour(key, false);
    Rgba edge = scaled(body, 0.55f);
    // Height of the box on top, limited by the room above the frame. In the 400x300 case margin is
    // 21.6, so it is min(63, 38.4) = 38.4. A window near the top can make it negative, and the box
    // is then left out.
    float housing = std::min(wh * 0.35f, wy - margin);
    if (housing >= 8) {
        float hw = ww * 0.6f;
        canvas.fillBox(wx + (ww - hw) / 2, wy - margin - housing, hw, housing + margin, 8, edge);
        canvas.fillBox(wx + (ww - hw) / 2 + 2, wy - margin - housing + 2, hw - 4,
                       housing + margin - 2, 6, body);
    }
    // Outer rim, body, inner rim, then the hole: each step covers the middle of the one before,
    // leaving rims 2 pixels wide.
    canvas.fillBox(wx - margin, wy - margin, ww + 2 * margin, wh + 2 * margin, margin, edge);
    canvas.fillBox(wx - margin + 2, wy - margin + 2, ww + 2 * margin - 4, wh + 2 * margin - 4,
                   margin - 2, body);
    canvas.fillBox(wx - 2, wy - 2, ww + 4, wh + 4, 2, edge);
    clear(canvas, hole);
    if (housing >= 8)
        drawLabel(canvas, label, static_cast<int>(wx + ww * 0.2f),
                  static_cast<int>(wy - margin - housing + 4), static_cast<int>(ww * 0.6f),
                  static_cast<int>(housing + margin - 8), 4, labelColour(body));
    else
        drawLabel(canvas, label, static_cast<int>(wx), static_cast<int>(wy - margin + 1),
                  static_cast<int>(ww), static_cast<int>(margin - 2), 3, labelColour(body));
}

// An outline with nothing inside it: what lies under the picture shows through.
void drawOverlay(Canvas& canvas, int w, int h, std::string_view key, std::string_view label) {
    Rgba edge = scaled(placeholderColour(key, false), 0.7f);
    int side = std::min(w, h);
    int border = std::clamp(side / 30, 2, 4);
    // Rgba{} as the fill keeps the inside empty; the label then uses the edge colour, as there is
    // no fill to contrast with.
    canvas.fillRoundedRect(0, 0, w, h, std::min(side / 5, 16), border, Rgba{}, edge);
    int pad = border + 4;
    drawLabel(canvas, label, pad, pad, w - 2 * pad, std::min(h / 8, 24), 2, edge);
}

void drawBody(Canvas& canvas, int w, int h, std::string_view label,
              const std::optional<ArtRole::Rect>& opening) {
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    Rgba skin = figures::kZombieSkin, edge = scaled(skin, 0.6f);
    // Works along the longer side, so one set of sums serves upright and lying pictures. At
    // 200x600, r is 80 and the capsule's axis runs from 82 to 518, which leaves 2 pixels free at
    // the ends.
    bool tall = h >= w;
    float across = tall ? fw : fh, along = tall ? fh : fw;
    float r = across * 0.4f, a0 = std::min(r, along / 2) + 2, a1 = along - a0;
    auto capsule = [&](float grow, Rgba c) {
        if (tall)
            canvas.fillCapsule(fw / 2, a0, fw / 2, a1, r + grow, c);
        else
            canvas.fillCapsule(a0, fh / 2, a1, fh / 2, r + grow, c);
    };
    capsule(0, edge);
    capsule(-std::clamp(across / 60, 1.0f, 4.0f), skin);
    if (opening) {
        Hole hole = holeIn(h, *opening);
        canvas.fillBox(hole.x - 4, hole.y - 4, hole.w + 8, hole.h + 8, 10, edge);
        clear(canvas, hole);
    }
    // Low down, where the scenes' work seldom is.
    int labelH = std::max(h / 14, 8);
    // At 200x600 labelH is 42, so top is 518 + 16 - 42 = 492. The inner max below keeps the
    // clamp's upper bound from falling under 2, which std::clamp does not allow.
    int top = static_cast<int>(tall ? a1 + r * 0.2f - labelH : fh / 2 + r * 0.4f);
    drawLabel(canvas, label, w / 4, std::clamp(top, 2, std::max(h - labelH - 2, 2)), w / 2, labelH,
              4, scaled(skin, 0.4f));
}

void drawMachine(Canvas& canvas, int w, int h, std::string_view key, std::string_view label) {
    Rgba c = placeholderColour(key, false);
    Rgba body = scaled(
        Rgba{static_cast<uint8_t>((c.r + 2 * 150) / 3), static_cast<uint8_t>((c.g + 2 * 160) / 3),
             static_cast<uint8_t>((c.b + 2 * 175) / 3), 255},
        1.0f);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    float side = std::min(fw, fh), radius = std::min(side / 6, 18.0f);
    canvas.fillBox(0, 0, fw, fh, radius, scaled(body, 0.55f));
    float b = std::clamp(side / 30, 1.5f, 4.0f);
    canvas.fillBox(b, b, fw - 2 * b, fh - 2 * b, radius - b, body);
    // Panel, label and lamps take separate bands of the height, 12 to 42%, 45 to 73% and around
    // 82%, so none covers another.
    canvas.fillBox(fw * 0.15f, fh * 0.12f, fw * 0.7f, fh * 0.3f, radius / 2, Rgba{40, 70, 64, 255});
    canvas.fillCircle(fw * 0.3f, fh * 0.82f, side * 0.07f, c);
    canvas.fillCircle(fw * 0.7f, fh * 0.82f, side * 0.07f, c);
    drawLabel(canvas, label, w / 8, static_cast<int>(fh * 0.45f), w * 3 / 4,
              static_cast<int>(fh * 0.28f), 4, labelColour(body));
}

void drawWound(Canvas& canvas, int w, int h) {
    canvas.fillEllipse(0, 0, w, h, Rgba{140, 28, 40, 255});
    int iw = w * 7 / 10, ih = h * 7 / 10;
    canvas.fillEllipse((w - iw) / 2, (h - ih) / 2, iw, ih, Rgba{196, 58, 62, 255});
}

void drawCut(Canvas& canvas, int w, int h) {
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    bool tall = h >= w;
    float across = tall ? fw : fh, along = tall ? fh : fw;
    float r = std::max(1.5f, across * 0.16f);
    // Leaves 4% free beyond each rounded tip: at 20x200, r is 3.2 and the axis runs from 11.2 to
    // 188.8. The limit of half the length keeps the ends from crossing in tiny pictures.
    float a0 = std::min(along * 0.04f + r, along / 2), a1 = along - a0;
    Rgba c{128, 22, 44, 255};
    if (tall)
        canvas.fillCapsule(fw / 2, a0, fw / 2, a1, r, c);
    else
        canvas.fillCapsule(a0, fh / 2, a1, fh / 2, r, c);
}

void drawText(Canvas& canvas, int w, int h, std::string_view key, std::string_view label) {
    Rgba c = placeholderColour(key, false);
    canvas.fillBox(0, 0, static_cast<float>(w), static_cast<float>(h), std::min(w, h) / 4.0f,
                   Rgba{255, 250, 235, 235});
    // Pictures up to 8 pixels wide or high give an empty box here, so they get the card without
    // text.
    drawLabel(canvas, label, 4, 4, w - 8, h - 8, 8, scaled(c, 0.5f));
}

void drawRole(Canvas& canvas, int w, int h, std::string_view key, std::string_view label,
              const ArtRole& art) {
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    Rgba colour = placeholderColour(key, false);
    Role role = art.role;
    // Settles an open role before the main switch, so BySize does not reach it; its case there
    // only completes the list.
    if (role == Role::BySize) {
        switch (lookFor({w, h})) {
            case Look::Blob:
                role = Role::Dot;
                break;
            case Look::Backdrop:
                role = Role::Backdrop;
                break;
            case Look::Shape:
                role = Role::Prop;
                break;
        }
    }
    switch (role) {
        case Role::BySize:
        case Role::Prop:
            return drawShape(canvas, w, h, key, label, false);
        case Role::Backdrop:
            return drawShape(canvas, w, h, key, label, true);
        case Role::Dot:
            return canvas.fillEllipse(0, 0, w, h, colour);
        case Role::Body:
            return drawBody(canvas, w, h, label, art.window);
        case Role::Patient:
            return figures::patient(canvas, 0, 0, fw, fh, art.subject, colour);
        case Role::Face:
            return figures::face(canvas, 0, 0, fw, fh, art.subject);
        case Role::Window:
            return drawWindow(canvas, w, h, key, label, art.window);
        case Role::Machine:
            return drawMachine(canvas, w, h, key, label);
        case Role::Overlay:
            return drawOverlay(canvas, w, h, key, label);
        case Role::Tool:
            return figures::tool(canvas, 0, 0, fw, fh, art.subject, colour);
        case Role::Button:
            return figures::button(canvas, 0, 0, fw, fh, art.subject, colour);
        case Role::Germ:
        case Role::Virus:
            return figures::germ(canvas, 0, 0, fw, fh, colour, role == Role::Virus);
        case Role::Wound:
            return drawWound(canvas, w, h);
        case Role::Cut:
            return drawCut(canvas, w, h);
        case Role::Bone:
            return figures::bone(canvas, 0, 0, fw, fh);
        case Role::Bubble:
            return figures::bubble(canvas, 0, 0, fw, fh);
        case Role::Text:
            return drawText(canvas, w, h, key, label);
        case Role::Star:
            return figures::star(canvas, 0, 0, fw, fh, Rgba{250, 204, 40, 255});
        case Role::Drop:
            return figures::drop(canvas, 0, 0, fw, fh, colour);
        case Role::Xray:
            return figures::xray(canvas, 0, 0, fw, fh);
    }
}

}  // namespace

void drawPlaceholder(Canvas& canvas, int x, int y, int w, int h, std::string_view key,
                     std::string_view label, const ArtRole& role) {
    if (w <= 0 || h <= 0) return;
    // Drawn on a canvas of its own so that no outline reaches a neighbour in an atlas.
    Canvas picture(w, h);
    drawRole(picture, w, h, key, label, role);
    // A picture that fills the target exactly replaces it whole, including pixels drawn earlier;
    // otherwise it is drawn over what is there.
    if (x == 0 && y == 0 && canvas.width() == w && canvas.height() == h)
        canvas = std::move(picture);
    else
        canvas.draw(picture, x, y);
}

Canvas softDot(int size) {
    Canvas dot(size, size);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance from the middle, taken at pixel centres: 0 in the centre, 1 at the rim. In
            // a dot of size 4 the inner pixels have d about 0.35 and alpha 182, the corners d
            // about 1.06 and alpha 0.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            float a = d >= 1 ? 0 : (1 - d) * (1 - d) * (3 - 2 * (1 - d));  // smooth falloff
            dot.set(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))});
        }
    }
    return dot;
}

// Places pictures in rows, tallest first. The rectangles come back in input order, since only a
// list of indices is sorted; the stable sort keeps equal sizes in order, so the same input gives
// the same atlas everywhere.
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
    // The widest picture must fit with padding on both sides, so the width may end up no power of
    // two, or beyond the limit.
    width = std::max(width, widest);

    auto place = [&](int atlasWidth) {
        int x = padding, y = padding, shelf = 0;
        for (std::size_t i : order) {
            const PixelSize& s = sizes[i];
            // With padding 2 and width 64, a 30x20 picture goes to 2,2; a 30x10 one next would
            // need 34 + 30 + 2 = 66, so it opens a shelf at y = 2 + 20 + 2 = 24. The second test
            // keeps an empty shelf from being passed over.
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
    // Every retry overwrites all rectangles. At the width limit the loop stops even if the height
    // is still too great, so a caller that cares must check the returned height.
    while (height > kMaxAtlasSide && width < kMaxAtlasSide) {
        width = std::min(width * 2, kMaxAtlasSide);
        height = place(width);
    }
    layout.width = width;
    layout.height = height;
    return layout;
}

}  // namespace tdm::tools
