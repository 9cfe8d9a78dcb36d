// Figures that say what a placeholder is without reading its label: tool silhouettes, button
// symbols, germs, zombie patients and faces, bones, X-ray pictures.
#pragma once

#include <string_view>

#include "tools/canvas.h"

namespace tdm::tools::figures {

// Each draws into the box (x, y, w, h) of the canvas, compositing over it; `colour` is the
// picture's own colour where the figure has a part that may vary (a handle, a shirt, a plate).
void tool(Canvas& canvas, float x, float y, float w, float h, std::string_view which, Rgba colour);
// The tool in one flat colour, for the symbol on a button.
void toolSymbol(Canvas& canvas, float x, float y, float w, float h, std::string_view which,
                Rgba ink);
void button(Canvas& canvas, float x, float y, float w, float h, std::string_view symbol,
            Rgba colour);
void germ(Canvas& canvas, float x, float y, float w, float h, Rgba colour, bool virus);
void patient(Canvas& canvas, float x, float y, float w, float h, std::string_view number,
             Rgba shirt);
void face(Canvas& canvas, float x, float y, float w, float h, std::string_view expression);
void bone(Canvas& canvas, float x, float y, float w, float h);
void xray(Canvas& canvas, float x, float y, float w, float h);
void star(Canvas& canvas, float x, float y, float w, float h, Rgba colour);
void drop(Canvas& canvas, float x, float y, float w, float h, Rgba colour);
void bubble(Canvas& canvas, float x, float y, float w, float h);

// The colours the figures share, so tests and scenes can tell the parts apart.
constexpr Rgba kBoneColour{240, 232, 204, 255};
constexpr Rgba kZombieSkin{150, 196, 138, 255};
constexpr Rgba kXrayDark{22, 38, 74, 255};
constexpr Rgba kXrayBone{196, 222, 255, 255};

}  // namespace tdm::tools::figures
