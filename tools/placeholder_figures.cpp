/*
 * Builds small cartoon pictures (tools, buttons, germs, patients, bones, an X-ray) out of circles,
 * rings, capsules, boxes and polygons. A drawing function sets up a Figure for its box, adds parts
 * in unit coordinates, and then calls draw, which is when those parts reach the canvas. Parts are
 * painted in the order they were added, so a later part covers an earlier one and the order of the
 * calls is part of the picture. Tools come from a table keyed by name, which the button code also
 * falls back on for symbols it has no drawing for. Backgrounds and numbers go straight to the
 * canvas, so they must come before or after the figure's draw call.
 */
#include "tools/placeholder_figures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tools/pixel_font.h"

namespace tdm::tools::figures {
namespace {

using Point = Canvas::Point;

constexpr Rgba kSteel{192, 200, 212, 255};
constexpr Rgba kDarkSteel{120, 128, 142, 255};
// Doubles as the outline colour of figures that have no single ink set.
constexpr Rgba kInk{44, 46, 60, 255};
constexpr Rgba kWhite{250, 250, 252, 255};
constexpr Rgba kRed{214, 52, 52, 255};
constexpr Rgba kGlass{178, 222, 240, 255};

// Scales the three colour channels and keeps alpha. `f` has to stay within 0 to 1, since a larger
// product would not fit the 8-bit cast; 214 at 0.55 gives 117.7, rounded to 118.
Rgba darker(Rgba c, float f) {
    auto ch = [&](uint8_t v) { return static_cast<uint8_t>(std::lround(v * f)); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// A figure in its own coordinates: `u` runs across it (0 to 1), `v` along it from the working
// end (0) to the held end (1); lengths are in units of its width across. The whole figure is
// drawn twice, first grown in the outline colour, so it stands out on any background.
class Figure {
public:
    // `aspect` is the figure's width across over its length; 0 fills the box as it is. A box
    // wider than tall lays the figure on its side with the working end to the left.
    Figure(float x, float y, float w, float h, float aspect) {
        // A square box counts as upright, because the test is strict.
        horizontal_ = w > h;
        float along = horizontal_ ? w : h, across = horizontal_ ? h : w;
        // Fits the largest figure of this aspect into the box and centres it. For an upright box
        // of 100 by 200 and aspect 0.26, the length is min(200, 100 / 0.26) = 200, the width 52,
        // and 24 pixels stay free on either side.
        if (aspect > 0) {
            float fitAlong = std::min(along, across / aspect);
            float fitAcross = fitAlong * aspect;
            offsetAcross_ = (across - fitAcross) / 2;
            offsetAlong_ = (along - fitAlong) / 2;
            along = fitAlong, across = fitAcross;
        }
        // The corner stays that of the full box while the lengths are the fitted ones; `at` adds
        // the centring offsets.
        x_ = x, y_ = y, along_ = along, across_ = across;
    }

    // One colour for every part: a symbol on a button.
    void monochrome(Rgba ink) { ink_ = ink; }

    // The centre is mapped to pixels here, but the radius stays in widths until painting. Circles
    // therefore remain round however far the figure is stretched along its length.
    void circle(float u, float v, float r, Rgba c) { add({Op::Circle, {at(u, v)}, r, 0, c}); }
    void ring(float u, float v, float r, float t, Rgba c) { add({Op::Ring, {at(u, v)}, r, t, c}); }
    void capsule(float u0, float v0, float u1, float v1, float r, Rgba c) {
        add({Op::Capsule, {at(u0, v0), at(u1, v1)}, r, 0, c});
    }
    // A path of capsules through the points.
    void line(std::initializer_list<Point> uv, float r, Rgba c) {
        // Consecutive capsules share an end point, so their round ends make a round joint. A
        // single point draws nothing. The pointer is into the list itself, which outlives the
        // loop.
        const Point* prev = nullptr;
        for (const Point& p : uv) {
            if (prev) capsule(prev->x, prev->y, p.x, p.y, r, c);
            prev = &p;
        }
    }
    // The corners may be given in either order: they are sorted after mapping, because `paint`
    // takes the width and height as second minus first. `radius` is in widths, like the radii of
    // the other parts.
    void box(float u0, float v0, float u1, float v1, float radius, Rgba c) {
        Point a = at(u0, v0), b = at(u1, v1);
        add({Op::Box,
             {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}},
             radius,
             0,
             c});
    }
    // The points follow the contour of the shape; there is no radius, so the size comes from the
    // mapped points alone.
    void polygon(std::initializer_list<Point> uv, Rgba c) {
        Op op{Op::Polygon, {}, 0, 0, c};
        for (const Point& p : uv) op.points.push_back(at(p.x, p.y));
        add(op);
    }

    // How long a step of 1 in `v` is against a step of 1 in `u`: round parts of a long figure
    // scale their offsets along it by the inverse of this.
    float alongOverAcross() const { return across_ > 0 ? along_ / across_ : 1; }

    // Outlines for all parts are laid down before any fill. Outlining part by part would draw dark
    // seams where a later part overlaps an earlier one; this way the rim shows just around the
    // joined silhouette.
    void draw(Canvas& canvas, float outline) const {
        // With an ink set, the rim is a darker shade of that ink instead of the common outline
        // colour. An outline of 0 skips this pass altogether.
        if (outline > 0)
            for (const Op& op : ops_)
                paint(canvas, op, outline, ink_ ? darker(*ink_, 0.55f) : kInk);
        for (const Op& op : ops_) paint(canvas, op, 0, ink_ ? *ink_ : op.colour);
    }

private:
    // One recorded part. Points are already canvas pixels, whereas `r` (radius) and `t` (ring
    // thickness) are still in figure widths and get scaled in `paint`. A box keeps its top-left
    // and bottom-right corners as its two points.
    struct Op {
        enum Kind { Circle, Ring, Capsule, Box, Polygon } kind;
        std::vector<Point> points;
        float r, t;
        Rgba colour;
    };

    // Turns figure coordinates into canvas pixels, swapping the axes for a figure on its side. In
    // a 200 by 100 box at the origin with aspect 0.26, the width is 52 and the offset across is
    // 24, so (0.5, 0) lands at (0, 50), the middle of the left edge. Values outside 0 to 1 are not
    // clamped.
    Point at(float u, float v) const {
        float a = offsetAlong_ + v * along_, c = offsetAcross_ + u * across_;
        return horizontal_ ? Point{x_ + a, y_ + c} : Point{x_ + c, y_ + a};
    }
    void add(Op op) { ops_.push_back(std::move(op)); }

    // `grow` is in pixels and is added after scaling, so the outline has the same thickness on
    // thin and thick parts alike.
    void paint(Canvas& canvas, const Op& op, float grow, Rgba c) const {
        float s = across_;
        switch (op.kind) {
            case Op::Circle:
                return canvas.fillCircle(op.points[0].x, op.points[0].y, op.r * s + grow, c);
            case Op::Ring:
                // The band has two edges to outline, so its thickness grows by two outline widths
                // while the radius grows by one.
                return canvas.fillRing(op.points[0].x, op.points[0].y, op.r * s + grow,
                                       op.t * s + 2 * grow, c);
            case Op::Capsule:
                return canvas.fillCapsule(op.points[0].x, op.points[0].y, op.points[1].x,
                                          op.points[1].y, op.r * s + grow, c);
            case Op::Box:
                return canvas.fillBox(op.points[0].x, op.points[0].y,
                                      op.points[1].x - op.points[0].x,
                                      op.points[1].y - op.points[0].y, op.r * s, c, grow);
            case Op::Polygon:
                return canvas.fillPolygon(op.points, c, grow);
        }
    }

    float x_ = 0, y_ = 0, along_ = 0, across_ = 0, offsetAlong_ = 0, offsetAcross_ = 0;
    bool horizontal_ = false;
    // When set, this replaces the colour of every part at draw time; the parts keep their own
    // colours in the list.
    std::optional<Rgba> ink_;
    std::vector<Op> ops_;
};

// Outline width in pixels, a fortieth of the box's shorter side held between 1 and 3. A short side
// of 80 gives 2; anything below 40 gives 1 and anything above 120 gives 3.
float outlineFor(float w, float h) {
    return std::clamp(std::min(w, h) / 40.0f, 1.0f, 3.0f);
}

// A table entry: `aspect` is passed to the Figure constructor, where 0 means fill the box, and
// `parts` adds the shapes from back to front, given the picture's colour.
struct ToolShape {
    float aspect;
    std::function<void(Figure&, Rgba)> parts;
};

// Every tool, drawn with its working end up (or left) and its handle in the picture's colour.
const std::map<std::string_view, ToolShape>& toolShapes() {
    // Built on the first call and shared from then on. The keys are views of string literals,
    // which last as long as the program; a key made from a temporary string would dangle. Keys
    // must differ, as the map keeps one entry for each.
    static const std::map<std::string_view, ToolShape> shapes = {
        {"scalpel",
         {0.26f,
          [](Figure& f, Rgba c) {
              // The slanted edge comes from uneven corners: the right side starts at 0.2 of the
              // length, while the left runs straight from the tip down to 0.36.
              f.polygon({{0.42f, 0}, {0.85f, 0.2f}, {0.8f, 0.36f}, {0.25f, 0.36f}}, kSteel);
              f.capsule(0.5f, 0.4f, 0.5f, 0.96f, 0.2f, c);
          }}},
        {"blade",
         {0.34f,
          [](Figure& f, Rgba c) {
              f.polygon({{0.5f, 0}, {0.92f, 0.12f}, {0.92f, 0.62f}, {0.08f, 0.62f}, {0.08f, 0.12f}},
                        kSteel);
              f.capsule(0.5f, 0.04f, 0.5f, 0.55f, 0.05f, kDarkSteel);
              f.capsule(0.5f, 0.7f, 0.5f, 0.94f, 0.22f, c);
          }}},
        {"syringe",
         {0.3f,
          [](Figure& f, Rgba c) {
              f.capsule(0.5f, 0, 0.5f, 0.24f, 0.04f, kSteel);
              f.box(0.16f, 0.22f, 0.84f, 0.74f, 0.08f, kGlass);
              // The filling goes over the glass and is smaller than it, so a rim of glass remains
              // visible around the coloured part.
              f.box(0.22f, 0.42f, 0.78f, 0.72f, 0.04f, c);
              f.box(0.04f, 0.74f, 0.96f, 0.79f, 0.02f, kSteel);
              f.capsule(0.5f, 0.79f, 0.5f, 0.95f, 0.08f, kSteel);
              f.box(0.2f, 0.94f, 0.8f, 1, 0.02f, kSteel);
          }}},
        {"thermometer",
         {0.24f,
          [](Figure& f, Rgba) {
              f.capsule(0.5f, 0.06f, 0.5f, 0.8f, 0.28f, kWhite);
              f.circle(0.5f, 0.85f, 0.46f, kRed);
              // Joins the bulb to the column: it ends at the bulb's centre, in the same red, so no
              // seam shows.
              f.capsule(0.5f, 0.3f, 0.5f, 0.85f, 0.1f, kRed);
              // Scale marks on the right of the white tube, which spans 0.22 to 0.78 across. They
              // start at 0.66, clear of the red column that ends at 0.6.
              for (float v : {0.2f, 0.3f, 0.4f, 0.5f, 0.6f})
                  f.capsule(0.66f, v, 0.74f, v, 0.025f, kInk);
          }}},
        {"stethoscope",
         {0.7f,
          [](Figure& f, Rgba c) {
              f.line({{0.5f, 0.82f}, {0.5f, 0.5f}}, 0.05f, c);
              f.line({{0.5f, 0.5f}, {0.22f, 0.34f}, {0.2f, 0.08f}}, 0.045f, c);
              f.line({{0.5f, 0.5f}, {0.78f, 0.34f}, {0.8f, 0.08f}}, 0.045f, c);
              f.circle(0.2f, 0.06f, 0.07f, kDarkSteel);
              f.circle(0.8f, 0.06f, 0.07f, kDarkSteel);
              f.circle(0.5f, 0.84f, 0.22f, kSteel);
              f.circle(0.5f, 0.84f, 0.12f, kDarkSteel);
          }}},
        {"tweezers",
         {0.36f,
          [](Figure& f, Rgba) {
              // Both arms start from one point at the held end and spread to 0.28 and 0.72; the
              // dark circle added afterwards covers the joint.
              f.capsule(0.5f, 0.96f, 0.28f, 0.03f, 0.08f, kSteel);
              f.capsule(0.5f, 0.96f, 0.72f, 0.03f, 0.08f, kSteel);
              f.circle(0.5f, 0.95f, 0.12f, kDarkSteel);
          }}},
        {"hammer",
         {0.62f,
          [](Figure& f, Rgba c) {
              // The wooden shaft goes first so that the head covers its upper end.
              f.capsule(0.5f, 0.2f, 0.5f, 0.96f, 0.1f, Rgba{160, 110, 64, 255});
              f.box(0.02f, 0.02f, 0.98f, 0.28f, 0.06f, c);
          }}},
        {"screwdriver",
         {0.24f,
          [](Figure& f, Rgba c) {
              f.capsule(0.5f, 0.04f, 0.5f, 0.55f, 0.08f, kSteel);
              f.box(0.3f, 0, 0.7f, 0.06f, 0.02f, kSteel);
              f.capsule(0.5f, 0.55f, 0.5f, 0.94f, 0.36f, c);
              f.capsule(0.5f, 0.62f, 0.5f, 0.88f, 0.06f, darker(c, 0.7f));
          }}},
        {"cotton",
         {0,
          [](Figure& f, Rgba) {
              // The loop takes its element type from the first entry, which is why that one alone
              // spells out the tuple. The five puffs overlap into one fluffy outline.
              for (auto [u, v, r] : {std::tuple{0.3f, 0.4f, 0.25f},
                                     {0.55f, 0.3f, 0.27f},
                                     {0.7f, 0.55f, 0.25f},
                                     {0.42f, 0.65f, 0.27f},
                                     {0.5f, 0.48f, 0.3f}})
                  f.circle(u, v, r, kWhite);
          }}},
        {"spray",
         {0.6f,
          [](Figure& f, Rgba c) {
              f.box(0.12f, 0.36f, 0.88f, 1, 0.14f, c);
              f.box(0.12f, 0.55f, 0.88f, 0.75f, 0, kWhite);
              f.box(0.34f, 0.2f, 0.66f, 0.37f, 0.03f, kSteel);
              f.box(0.26f, 0.06f, 0.74f, 0.22f, 0.05f, kDarkSteel);
              // The nozzle points to the left, out of the dark cap, and stays inside the box at
              // 0.06 less its radius.
              f.capsule(0.26f, 0.12f, 0.06f, 0.12f, 0.035f, kDarkSteel);
          }}},
        {"marker",
         {0.22f,
          [](Figure& f, Rgba c) {
              f.polygon({{0.5f, 0}, {0.72f, 0.14f}, {0.28f, 0.14f}}, darker(c, 0.5f));
              f.box(0.14f, 0.13f, 0.86f, 0.97f, 0.2f, c);
              f.box(0.14f, 0.55f, 0.86f, 0.6f, 0, kWhite);
          }}},
        {"dropper",
         {0.34f,
          [](Figure& f, Rgba c) {
              f.capsule(0.5f, 0.04f, 0.5f, 0.66f, 0.18f, kGlass);
              f.capsule(0.5f, 0.3f, 0.5f, 0.66f, 0.1f, Rgba{90, 160, 230, 255});
              f.capsule(0.5f, 0.7f, 0.5f, 0.9f, 0.4f, c);
          }}},
        {"mask",
         {0.55f,
          [](Figure& f, Rgba c) {
              // The tube is added before the mask so that its upper end, at 0.38, disappears
              // behind the mask's lower edge at 0.42.
              f.line({{0.5f, 0.38f}, {0.3f, 0.6f}, {0.7f, 0.8f}, {0.5f, 0.98f}}, 0.06f,
                     Rgba{150, 200, 220, 255});
              f.polygon(
                  {{0.5f, 0.02f}, {0.95f, 0.28f}, {0.7f, 0.42f}, {0.3f, 0.42f}, {0.05f, 0.28f}}, c);
              f.circle(0.5f, 0.3f, 0.12f, kWhite);
          }}},
        {"mirror",
         {0.32f,
          [](Figure& f, Rgba c) {
              // The handle starts at 0.2, inside the disc, and is covered by it.
              f.capsule(0.5f, 0.2f, 0.5f, 0.96f, 0.12f, c);
              f.circle(0.5f, 0.16f, 0.46f, kSteel);
              f.circle(0.5f, 0.16f, 0.32f, kGlass);
          }}},
        {"cream",
         {0.46f,
          [](Figure& f, Rgba c) {
              f.box(0.36f, 0, 0.64f, 0.12f, 0.04f, kWhite);
              f.polygon({{0.3f, 0.12f}, {0.7f, 0.12f}, {0.95f, 0.88f}, {0.05f, 0.88f}}, c);
              f.box(0.02f, 0.88f, 0.98f, 0.98f, 0.02f, kSteel);
              f.box(0.28f, 0.4f, 0.72f, 0.62f, 0.05f, kWhite);
          }}},
        {"plaster",
         {0,
          [](Figure& f, Rgba c) {
              f.box(0.18f, 0.02f, 0.82f, 0.98f, 0.3f, c);
              f.box(0.26f, 0.32f, 0.74f, 0.68f, 0.08f, kWhite);
          }}},
        {"tissue",
         {0,
          [](Figure& f, Rgba c) {
              f.box(0.06f, 0.4f, 0.94f, 0.98f, 0.06f, c);
              f.polygon(
                  {{0.3f, 0.45f}, {0.25f, 0.05f}, {0.5f, 0.15f}, {0.75f, 0.04f}, {0.7f, 0.45f}},
                  kWhite);
          }}},
        {"laser",
         {0.3f,
          [](Figure& f, Rgba c) {
              // The glow comes first so the body hides its lower part. With aspect 0.3, a radius
              // of 0.3 widths is 0.09 of the length, so it reaches down to 0.17, just into the
              // body.
              f.circle(0.5f, 0.08f, 0.3f, Rgba{255, 90, 90, 200});
              f.capsule(0.5f, 0.16f, 0.5f, 0.96f, 0.3f, c);
              f.circle(0.5f, 0.16f, 0.16f, kRed);
              f.box(0.3f, 0.5f, 0.7f, 0.6f, 0.03f, kDarkSteel);
          }}},
        // Holds a wound open: two hooks and their arms, open in the middle.
        {"retractor",
         {0,
          [](Figure& f, Rgba) {
              f.line({{0.36f, 0.06f}, {0.18f, 0.06f}, {0.18f, 0.6f}, {0.42f, 0.96f}}, 0.035f,
                     kSteel);
              f.line({{0.64f, 0.06f}, {0.82f, 0.06f}, {0.82f, 0.6f}, {0.58f, 0.96f}}, 0.035f,
                     kSteel);
              f.circle(0.5f, 0.78f, 0.05f, kDarkSteel);
          }}},
        {"placer",
         {0.5f,
          [](Figure& f, Rgba c) {
              f.capsule(0.5f, 0.36f, 0.22f, 0.04f, 0.07f, kSteel);
              f.capsule(0.5f, 0.36f, 0.78f, 0.04f, 0.07f, kSteel);
              f.capsule(0.5f, 0.36f, 0.5f, 0.96f, 0.17f, c);
          }}},
        {"stitcher",
         {0,
          [](Figure& f, Rgba c) {
              f.box(0.08f, 0.3f, 0.92f, 0.9f, 0.12f, c);
              f.box(0.08f, 0.9f, 0.92f, 0.98f, 0.03f, kDarkSteel);
              f.capsule(0.5f, 0.02f, 0.5f, 0.3f, 0.03f, kSteel);
              f.circle(0.65f, 0.55f, 0.14f, kWhite);
              f.circle(0.65f, 0.55f, 0.05f, kDarkSteel);
          }}},
        {"needle",
         {0.2f,
          [](Figure& f, Rgba) {
              f.polygon({{0.5f, 0}, {0.66f, 0.2f}, {0.34f, 0.2f}}, kSteel);
              f.capsule(0.5f, 0.18f, 0.5f, 0.95f, 0.14f, kSteel);
              f.capsule(0.5f, 0.8f, 0.5f, 0.9f, 0.05f, kInk);
          }}},
        {"vacuum",
         {0,
          [](Figure& f, Rgba c) {
              f.capsule(0.5f, 0.08f, 0.5f, 0.4f, 0.08f, kDarkSteel);
              f.box(0.3f, 0, 0.7f, 0.08f, 0.03f, kDarkSteel);
              f.box(0.1f, 0.38f, 0.9f, 0.98f, 0.16f, c);
              f.circle(0.5f, 0.68f, 0.16f, kWhite);
          }}},
        {"hose",
         {0,
          [](Figure& f, Rgba c) {
              f.line({{0.25f, 0.98f}, {0.25f, 0.45f}, {0.5f, 0.2f}, {0.8f, 0.2f}}, 0.09f, c);
              f.box(0.75f, 0.1f, 0.98f, 0.3f, 0.04f, kSteel);
          }}},
        {"bovie",
         {0.26f,
          [](Figure& f, Rgba c) {
              f.capsule(0.5f, 0, 0.5f, 0.14f, 0.06f, kSteel);
              f.capsule(0.5f, 0.14f, 0.5f, 0.8f, 0.3f, c);
              f.capsule(0.5f, 0.8f, 0.5f, 1, 0.08f, kInk);
              f.box(0.35f, 0.35f, 0.65f, 0.45f, 0.03f, kRed);
          }}},
        {"camera",
         {0,
          [](Figure& f, Rgba c) {
              f.box(0.06f, 0.25f, 0.94f, 0.9f, 0.1f, c);
              f.box(0.25f, 0.14f, 0.6f, 0.26f, 0.03f, kDarkSteel);
              f.circle(0.5f, 0.57f, 0.3f, kDarkSteel);
              f.circle(0.5f, 0.57f, 0.18f, kGlass);
          }}},
        {"scissors",
         {0.6f,
          [](Figure& f, Rgba c) {
              // Each blade crosses from the ring on one side to a tip on the other, which is what
              // makes the pair read as open scissors.
              f.capsule(0.3f, 0.7f, 0.62f, 0.02f, 0.06f, kSteel);
              f.capsule(0.7f, 0.7f, 0.38f, 0.02f, 0.06f, kSteel);
              f.ring(0.3f, 0.84f, 0.16f, 0.07f, c);
              f.ring(0.7f, 0.84f, 0.16f, 0.07f, c);
              f.circle(0.5f, 0.4f, 0.05f, kDarkSteel);
          }}},
        {"cutter",
         {0.6f,
          [](Figure& f, Rgba c) {
              f.capsule(0.5f, 0.4f, 0.5f, 0.96f, 0.2f, c);
              f.circle(0.5f, 0.24f, 0.42f, kSteel);
              f.ring(0.5f, 0.24f, 0.42f, 0.06f, kDarkSteel);
              f.circle(0.5f, 0.24f, 0.08f, kDarkSteel);
          }}},
        {"plate",
         {0.26f,
          [](Figure& f, Rgba) {
              f.capsule(0.5f, 0.06f, 0.5f, 0.94f, 0.4f, kSteel);
              for (float v : {0.12f, 0.37f, 0.63f, 0.88f}) f.circle(0.5f, v, 0.16f, kDarkSteel);
          }}},
        {"screw",
         {0,
          [](Figure& f, Rgba) {
              f.circle(0.5f, 0.5f, 0.44f, kSteel);
              f.capsule(0.3f, 0.5f, 0.7f, 0.5f, 0.06f, kDarkSteel);
              f.capsule(0.5f, 0.3f, 0.5f, 0.7f, 0.06f, kDarkSteel);
          }}},
        // A short grip near the right end of its box, the rest left clear: pulled aside, a long
        // handle would lie across whatever the machine shows.
        {"handle",
         {0,
          [](Figure& f, Rgba c) {
              f.capsule(0.22f, 0.79f, 0.5f, 0.79f, 0.035f, kDarkSteel);
              f.capsule(0.22f, 0.78f, 0.22f, 0.86f, 0.07f, c);
          }}},
        // The pointer that shows where to touch, finger up.
        {"hand",
         {0.7f,
          [](Figure& f, Rgba c) {
              Rgba skin{250, 214, 180, 255};
              f.box(0.22f, 0.86f, 0.78f, 1, 0.04f, c);
              // The palm overlaps the cuff, from 0.86 to 0.88, so no gap opens between hand and
              // sleeve.
              f.box(0.2f, 0.45f, 0.8f, 0.88f, 0.2f, skin);
              f.capsule(0.36f, 0.5f, 0.36f, 0.06f, 0.1f, skin);
          }}},
    };
    return shapes;
}

// The ECG icon is a trace rather than an object.
void ecgTrace(Figure& f, Rgba c) {
    f.box(0.02f, 0.1f, 0.98f, 0.9f, 0.1f, Rgba{30, 60, 50, 255});
    f.line(
        {{0.08f, 0.55f}, {0.3f, 0.55f}, {0.4f, 0.25f}, {0.5f, 0.8f}, {0.6f, 0.55f}, {0.92f, 0.55f}},
        0.04f, c);
}

// Shared by `tool` and `toolSymbol`. A name that is not in the table gets the ECG trace, in a
// box-filling figure and a fixed green rather than the caller's colour.
void drawTool(Canvas& canvas, float x, float y, float w, float h, std::string_view which,
              Rgba colour, std::optional<Rgba> ink) {
    const auto& shapes = toolShapes();
    auto found = shapes.find(which);
    Figure f(x, y, w, h, found == shapes.end() ? 0 : found->second.aspect);
    if (ink) f.monochrome(*ink);
    if (found != shapes.end())
        found->second.parts(f, colour);
    else
        ecgTrace(f, Rgba{90, 240, 120, 255});
    // The outline width depends on the whole box, not on the fitted figure, so tools drawn in
    // equal boxes get equal outlines.
    f.draw(canvas, outlineFor(w, h));
}

}  // namespace

void tool(Canvas& canvas, float x, float y, float w, float h, std::string_view which, Rgba colour) {
    drawTool(canvas, x, y, w, h, which, colour, std::nullopt);
}

// Passing the ink as the single colour paints all parts alike, so details inside the tool merge
// and its silhouette remains, edged in a darker shade.
void toolSymbol(Canvas& canvas, float x, float y, float w, float h, std::string_view which,
                Rgba ink) {
    drawTool(canvas, x, y, w, h, which, ink, ink);
}

void button(Canvas& canvas, float x, float y, float w, float h, std::string_view symbol,
            Rgba colour) {
    float side = std::min(w, h);
    // A 96-pixel button gets a rim of 4 pixels; below 36 pixels the rim stays at 1.5 so that it
    // does not vanish.
    float rim = std::max(1.5f, side / 24);
    // Square buttons are round; wide ones are pills.
    canvas.fillBox(x, y, w, h, side / 2, darker(colour, 0.6f));
    // The corner radius shrinks by the rim as well, which keeps the dark band equally wide around
    // the curves.
    canvas.fillBox(x + rim, y + rim, w - 2 * rim, h - 2 * rim, side / 2 - rim, colour);
    if (symbol == "plain") return;
    // The symbol in a square in the middle.
    float s = side * 0.56f, sx = x + (w - s) / 2, sy = y + (h - s) / 2;
    Figure f(sx, sy, s, s, 0);
    // One arrow serves both directions: `U` mirrors positions about the middle, so the tip at 0.92
    // moves to 0.08 for the left one. The shaft runs to 0.6, past the base of the head at 0.5, so
    // the two join without a gap.
    auto arrow = [&](bool right) {
        float a = right ? 1 : -1;
        auto U = [&](float u) { return 0.5f + a * (u - 0.5f); };
        f.capsule(U(0.12f), 0.5f, U(0.6f), 0.5f, 0.09f, kWhite);
        f.polygon({{U(0.92f), 0.5f}, {U(0.5f), 0.16f}, {U(0.5f), 0.84f}}, kWhite);
    };
    // Figure coordinates on a square: u is x, v is y, both 0 to 1 from the top-left.
    if (symbol == "play") {
        f.polygon({{0.22f, 0.08f}, {0.92f, 0.5f}, {0.22f, 0.92f}}, kWhite);
    } else if (symbol == "skip") {
        f.polygon({{0.06f, 0.15f}, {0.5f, 0.5f}, {0.06f, 0.85f}}, kWhite);
        f.polygon({{0.5f, 0.15f}, {0.94f, 0.5f}, {0.5f, 0.85f}}, kWhite);
    } else if (symbol == "home") {
        f.polygon({{0.5f, 0.04f}, {0.98f, 0.48f}, {0.02f, 0.48f}}, kWhite);
        f.box(0.16f, 0.45f, 0.84f, 0.96f, 0.02f, kWhite);
        // The door is a patch of the button's own colour, so it looks cut out. It must come after
        // the walls.
        f.box(0.4f, 0.64f, 0.6f, 0.96f, 0, colour);
    } else if (symbol == "next" || symbol == "right") {
        arrow(true);
    } else if (symbol == "left") {
        arrow(false);
    } else if (symbol == "retry") {
        f.ring(0.5f, 0.52f, 0.42f, 0.14f, kWhite);
        // Erases the upper right quarter of the ring with the button's colour; the arrowhead then
        // goes where the gap begins. This works because the symbol lies on a flat area of that
        // same colour.
        f.box(0.5f, 0, 1, 0.5f, 0, colour);
        f.polygon({{0.5f, -0.06f}, {0.86f, 0.12f}, {0.5f, 0.34f}}, kWhite);
    } else if (symbol == "rate") {
        f.polygon({{0.5f, 0.02f},
                   {0.62f, 0.36f},
                   {0.98f, 0.38f},
                   {0.7f, 0.6f},
                   {0.8f, 0.96f},
                   {0.5f, 0.76f},
                   {0.2f, 0.96f},
                   {0.3f, 0.6f},
                   {0.02f, 0.38f},
                   {0.38f, 0.36f}},
                  kWhite);
    } else if (symbol == "more") {
        f.capsule(0.5f, 0.12f, 0.5f, 0.88f, 0.1f, kWhite);
        f.capsule(0.12f, 0.5f, 0.88f, 0.5f, 0.1f, kWhite);
    } else if (symbol == "ok") {
        f.line({{0.1f, 0.55f}, {0.38f, 0.82f}, {0.9f, 0.2f}}, 0.1f, kWhite);
    } else {
        // Other names are looked up among the tools and drawn in white in the same square; the
        // still empty local figure is left undrawn.
        return toolSymbol(canvas, sx, sy, s, s, symbol, kWhite);
    }
    // No outline here: it would put a dark edge around the colour patch that opens the ring of the
    // retry symbol.
    f.draw(canvas, 0);
}

void germ(Canvas& canvas, float x, float y, float w, float h, Rgba colour, bool virus) {
    Figure f(x, y, w, h, 1);
    Rgba dark = darker(colour, 0.6f);
    const int spikes = virus ? 10 : 7;
    for (int i = 0; i < spikes; ++i) {
        // Spreads the spikes evenly over a full turn (in radians), starting a quarter step round.
        // With 10 spikes the first sits at 9 degrees and the rest follow every 36.
        float a = 6.2831853f * (i + 0.25f) / spikes;
        float c = std::cos(a), s = std::sin(a);
        if (virus) {
            // Spikes start at 0.3 from the centre, inside the body's radius of 0.34, so the body
            // added after the loop hides their roots.
            f.capsule(0.5f + 0.3f * c, 0.5f + 0.3f * s, 0.5f + 0.42f * c, 0.5f + 0.42f * s, 0.03f,
                      dark);
            f.circle(0.5f + 0.43f * c, 0.5f + 0.43f * s, 0.06f, dark);
        } else {
            // Wiggly feelers.
            f.line({{0.5f + 0.3f * c, 0.5f + 0.3f * s},
                    {0.5f + 0.4f * c - 0.05f * s, 0.5f + 0.4f * s + 0.05f * c},
                    {0.5f + 0.46f * c, 0.5f + 0.46f * s}},
                   0.03f, dark);
        }
    }
    // Has to follow the spikes and precede the spots, eyes and mouth, which lie on top of it.
    f.circle(0.5f, 0.5f, 0.34f, colour);
    f.circle(0.36f, 0.6f, 0.05f, darker(colour, 0.8f));
    f.circle(0.64f, 0.36f, 0.04f, darker(colour, 0.8f));
    f.circle(0.38f, 0.42f, 0.09f, kWhite);
    f.circle(0.62f, 0.42f, 0.09f, kWhite);
    f.circle(0.4f, 0.44f, 0.045f, kInk);
    f.circle(0.6f, 0.44f, 0.045f, kInk);
    f.line({{0.36f, 0.62f}, {0.5f, 0.7f}, {0.64f, 0.62f}}, 0.03f, kInk);
    f.draw(canvas, outlineFor(w, h));
}

namespace {

// A zombie's head in the figure's square: one big eye, one small, a stitched mouth.
void zombieHead(Figure& f, float cu, float cv, float r, std::string_view expression) {
    // Offsets along the figure are given in widths, like the radii.
    const float k = 1 / f.alongOverAcross();
    // Turns a vertical offset in widths into a step in `v`. In the standing patient the figure is
    // twice as long as wide, so an offset of 0.1 widths becomes 0.05 in `v`; without this the
    // features would slide apart along the body.
    auto V = [&](float dv) { return cv + dv * k; };
    f.circle(cu, cv, r, kZombieSkin);
    f.capsule(cu - 0.5f * r, V(-0.62f * r), cu - 0.1f * r, V(-0.8f * r), 0.05f * r,
              darker(kZombieSkin, 0.6f));  // a scar
    if (expression == "blink") return;
    f.circle(cu - 0.38f * r, V(-0.15f * r), 0.26f * r, kWhite);
    f.circle(cu + 0.4f * r, V(-0.12f * r), 0.18f * r, kWhite);
    f.circle(cu - 0.34f * r, V(-0.12f * r), 0.11f * r, kInk);
    f.circle(cu + 0.42f * r, V(-0.1f * r), 0.08f * r, kInk);
    // `v` grows downwards, so a positive bend lowers the middle of the mouth into a smile and a
    // negative one raises it. Other expressions give a straight line.
    float bend = expression == "smile" ? 0.16f * r : expression == "sad" ? -0.16f * r : 0;
    auto M = [&](float dv) { return V(0.45f * r + dv); };
    Rgba mouth{80, 40, 50, 255};
    f.line({{cu - 0.42f * r, M(0)}, {cu, M(bend)}, {cu + 0.42f * r, M(0)}}, 0.06f * r, mouth);
    for (float t : {-0.22f, 0.0f, 0.22f}) {
        // Puts each stitch on the mouth line, which falls off evenly from the full bend in the
        // middle to 0 at the corners, 0.42 of the radius out. At 0.22 that leaves about 0.48 of
        // the bend.
        float on = bend * (1 - std::abs(t) / 0.42f);
        f.capsule(cu + t * r, M(on - 0.1f * r), cu + t * r, M(on + 0.1f * r), 0.025f * r, mouth);
    }
}

// The eyes shut: two lashes, on nothing else.
void closedEyes(Figure& f, Rgba skin) {
    for (float cu : {0.3f, 0.7f}) {
        // The two skin patches span 0.12 to 0.48 and 0.52 to 0.88, so a narrow gap between them is
        // left undrawn. Each must come before its lash line.
        f.box(cu - 0.18f, 0.2f, cu + 0.18f, 0.8f, 0.3f, skin);
        f.line({{cu - 0.14f, 0.45f}, {cu, 0.62f}, {cu + 0.14f, 0.45f}}, 0.03f, kInk);
    }
}

// Fits the text to the given area and centres it there. Position and size are cut to whole pixels.
// It paints straight onto the canvas, so call it after the figure has been drawn or the figure
// will cover it.
void drawNumber(Canvas& canvas, std::string_view number, float x, float y, float w, float h,
                Rgba ink) {
    pixelfont::TextLayout layout =
        pixelfont::fitText(number, static_cast<int>(w), static_cast<int>(h), 12);
    pixelfont::drawCentred(canvas, layout, static_cast<int>(x), static_cast<int>(y),
                           static_cast<int>(w), static_cast<int>(h), ink);
}

}  // namespace

void patient(Canvas& canvas, float x, float y, float w, float h, std::string_view number,
             Rgba shirt) {
    float outline = outlineFor(w, h);
    // A box less than 1.3 times as tall as wide has no room for a body, so it gets the head alone,
    // with the number on the forehead. A box of 100 by 120 takes this path, one of 100 by 200 does
    // not.
    if (h < 1.3f * w) {
        Figure f(x, y, w, h, 1);
        zombieHead(f, 0.5f, 0.5f, 0.46f, "simple");
        f.draw(canvas, outline);
        drawNumber(canvas, number, x + w * 0.35f, y + h * 0.02f, w * 0.3f, h * 0.22f, kInk);
        return;
    }
    // Head, shirt with the number, arms and legs, in a box about half as wide as tall. The head
    // sits where the check-up lays the patient's face over the body.
    Figure f(x, y, w, h, 0.5f);
    Rgba trousers{70, 80, 120, 255};
    // Legs and arms go first so that the shirt covers where they begin, and the head comes last,
    // overlapping the shirt's top edge.
    f.capsule(0.36f, 0.76f, 0.34f, 0.97f, 0.1f, trousers);
    f.capsule(0.64f, 0.76f, 0.66f, 0.97f, 0.1f, trousers);
    f.capsule(0.2f, 0.48f, 0.06f, 0.72f, 0.08f, kZombieSkin);
    f.capsule(0.8f, 0.48f, 0.94f, 0.72f, 0.08f, kZombieSkin);
    f.box(0.18f, 0.42f, 0.82f, 0.8f, 0.08f, shirt);
    // A radius of 0.26 widths is 0.13 of the length here, so the head spans 0.18 to 0.44, with the
    // shirt starting at 0.42.
    zombieHead(f, 0.5f, 0.31f, 0.26f, "simple");
    f.draw(canvas, outline);
    // The number on the shirt, in the figure's own box.
    float fw = std::min(w, h * 0.5f), fx = x + (w - fw) / 2, fy = y + (h - fw * 2) / 2;
    // The box worked out above repeats the Figure's fit for aspect 0.5, and the two must change
    // together. For 100 by 260 it is 100 wide, 200 tall and 30 down, the same as the constructor's
    // offset. The number then starts at 0.56 of that height.
    drawNumber(canvas, number, fx + 0.26f * fw, fy + 0.56f * 2 * fw, 0.48f * fw, 0.22f * 2 * fw,
               kWhite);
}

void face(Canvas& canvas, float x, float y, float w, float h, std::string_view expression) {
    // Handled apart from the other expressions: just the eyelids, stretched over the whole box,
    // without a head or an outline, whose dark rim would show around the skin patches.
    if (expression == "blink") {
        Figure f(x, y, w, h, 0);
        closedEyes(f, kZombieSkin);
        return f.draw(canvas, 0);
    }
    Figure f(x, y, w, h, 1);
    zombieHead(f, 0.5f, 0.5f, 0.46f, expression);
    f.draw(canvas, outlineFor(w, h));
}

// A box more than 2.5 times as long as wide is filled from end to end; a stubbier one gets a
// centred bone of fixed proportions, 0.42 as wide as long.
void bone(Canvas& canvas, float x, float y, float w, float h) {
    // As long as its box: the game sizes bone pieces to the place they must fill.
    Figure f(x, y, w, h, std::max(w, h) > 2.5f * std::min(w, h) ? 0 : 0.42f);
    // Places the knobs 0.22 widths from either end. Their radius is 0.2 widths, so they stop just
    // short of the box's edge at any length: in a 40 by 200 box this is 0.22 / 5 = 0.044.
    float knob = 0.22f / f.alongOverAcross();
    f.capsule(0.5f, knob, 0.5f, 1 - knob, 0.2f, kBoneColour);
    for (float v : {knob, 1 - knob}) {
        f.circle(0.3f, v, 0.2f, kBoneColour);
        f.circle(0.7f, v, 0.2f, kBoneColour);
    }
    f.draw(canvas, outlineFor(w, h));
}

void xray(Canvas& canvas, float x, float y, float w, float h) {
    // Covers the whole box, while the skeleton is fitted to a narrower shape within it. It goes
    // directly to the canvas and so must come before the figure is drawn.
    canvas.fillBox(x, y, w, h, 0, kXrayDark);
    // A skeleton standing in the picture, head at the top.
    Figure f(x, y, w, h, 0.55f);
    Rgba b = kXrayBone;
    f.circle(0.5f, 0.08f, 0.12f, b);
    f.capsule(0.5f, 0.16f, 0.5f, 0.52f, 0.025f, b);
    // Four pairs of ribs, each drooping by 0.03 from the spine to its outer ends.
    for (float v : {0.22f, 0.27f, 0.32f, 0.37f})
        f.line({{0.28f, v + 0.03f}, {0.5f, v}, {0.72f, v + 0.03f}}, 0.018f, b);
    f.line({{0.2f, 0.2f}, {0.8f, 0.2f}}, 0.025f, b);
    f.line({{0.2f, 0.2f}, {0.12f, 0.38f}, {0.08f, 0.55f}}, 0.025f, b);
    f.line({{0.8f, 0.2f}, {0.88f, 0.38f}, {0.92f, 0.55f}}, 0.025f, b);
    f.box(0.34f, 0.5f, 0.66f, 0.56f, 0.03f, b);
    f.line({{0.38f, 0.56f}, {0.34f, 0.76f}, {0.32f, 0.98f}}, 0.03f, b);
    f.line({{0.62f, 0.56f}, {0.66f, 0.76f}, {0.68f, 0.98f}}, 0.03f, b);
    f.circle(0.34f, 0.76f, 0.04f, b);
    f.circle(0.66f, 0.76f, 0.04f, b);
    // Drawn without an outline; the bones lie on the dark background painted above.
    f.draw(canvas, 0);
}

void star(Canvas& canvas, float x, float y, float w, float h, Rgba colour) {
    Figure f(x, y, w, h, 1);
    // Five tips alternating with five inner corners, the same points as the "rate" symbol on
    // buttons. Change both to keep the two stars alike.
    f.polygon({{0.5f, 0.02f},
               {0.62f, 0.36f},
               {0.98f, 0.38f},
               {0.7f, 0.6f},
               {0.8f, 0.96f},
               {0.5f, 0.76f},
               {0.2f, 0.96f},
               {0.3f, 0.6f},
               {0.02f, 0.38f},
               {0.38f, 0.36f}},
              colour);
    f.draw(canvas, outlineFor(w, h));
}

void drop(Canvas& canvas, float x, float y, float w, float h, Rgba colour) {
    Figure f(x, y, w, h, 0.7f);
    f.polygon({{0.5f, 0.02f}, {0.9f, 0.62f}, {0.1f, 0.62f}}, colour);
    // The circle's diameter equals the triangle's base, 0.1 to 0.9, and its centre is just below
    // that base, so the two join into one drop.
    f.circle(0.5f, 0.66f, 0.4f, colour);
    f.circle(0.36f, 0.66f, 0.1f, kWhite);
    f.draw(canvas, outlineFor(w, h));
}

void bubble(Canvas& canvas, float x, float y, float w, float h) {
    Figure f(x, y, w, h, 0);
    Rgba cloud{252, 252, 255, 255};
    f.circle(0.12f, 0.92f, 0.05f, cloud);
    f.circle(0.22f, 0.82f, 0.08f, cloud);
    // A ring of seven overlapping puffs. Radii are in widths, so the puffs stay round while their
    // positions stretch with the box.
    for (auto [u, v] : {std::pair{0.3f, 0.32f},
                        {0.5f, 0.24f},
                        {0.7f, 0.32f},
                        {0.76f, 0.52f},
                        {0.62f, 0.66f},
                        {0.4f, 0.66f},
                        {0.26f, 0.52f}})
        f.circle(u, v, 0.2f, cloud);
    // Fills the middle that the ring of puffs leaves open.
    f.circle(0.5f, 0.45f, 0.28f, cloud);
    // Since all outlines are painted before the fills, the puffs merge into one cloud with no
    // lines inside it.
    f.draw(canvas, outlineFor(w, h));
}

}  // namespace tdm::tools::figures
