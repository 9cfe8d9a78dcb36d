// The autoplay routes as the measurements play them, with a look at every frame.
#pragma once

#include <functional>
#include <string>

#include "engine/render/draw_list.h"
#include "platform/headless/driver.h"

namespace tdm::bench {

inline constexpr int kPatients = 4;

// The walkthroughs tap through the title at once, and it would never draw a frame; the
// measured routes stay a little on the title and in the ending scene so both are seen at work.
struct Lingering {
    double titleSeconds = 2;
    double endingSeconds = 5;
};
// A walkthrough exactly as `tandrimo autoplay` plays it.
inline constexpr Lingering kNoLingering{0, 0};

// Sees each frame the director finishes, as a renderer would (the director builds the draw
// list only when someone is there to draw it).
class FrameWatch : public Renderer {
public:
    explicit FrameWatch(std::function<void(const DrawList&)> onFrame)
        : onFrame_(std::move(onFrame)) {}
    void render(const DrawList& list) override {
        if (onFrame_) onFrame_(list);
    }

private:
    std::function<void(const DrawList&)> onFrame_;
};

// Boots the game in `d` and plays `patient`'s route from the title to the ending scene, with
// `watch` (if any) looking at every frame. Empty when the route ended, otherwise why not.
// Whatever `watch` throws comes out of here; the director forgets `watch` on the way out.
std::string playRoute(headless::Driver& d, int patient, FrameWatch* watch, Lingering linger = {});

}  // namespace tdm::bench
