// A finger on the screen, as the scenes see it.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/geometry.h"

namespace tdm {

struct Touch {
    int id = 0;
    Vec2 location;          // design points, origin bottom-left
    Vec2 previousLocation;  // at the previous event of this touch
    Vec2 startLocation;     // where it began
    Vec2 viewLocation;      // view pixels, origin top-left
    Vec2 previousViewLocation;
    // The scene start the touch began under: a finger that went down in one scene and
    // lifts in the next means nothing to the new scene, which never saw it begin.
    uint64_t sceneSerial = 0;

    Vec2 delta() const { return location - previousLocation; }
};

// The touches of one event; scenes use the first.
using TouchSet = std::span<Touch* const>;

}  // namespace tdm
