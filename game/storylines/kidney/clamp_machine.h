// The opened chest with the clamp machine standing in it, as both clamp scenes lay it out: the
// clamp scene (arms together, the cut showing) and the clamp closing scene (arms spread, the cut
// hidden). The scenes differ only in where the arms stand and what a turn of the crank does.
#pragma once

#include <array>

#include "engine/engine.h"

namespace tandrimo {

struct ClampMachine {
    tdm::Sprite* background = nullptr;
    tdm::Sprite* opening = nullptr;
    tdm::Sprite* beatingHeart = nullptr;
    tdm::Sprite* inside = nullptr;
    std::array<tdm::Sprite*, 6> germs{};
    tdm::Sprite* ribcage = nullptr;
    tdm::Sprite* box = nullptr;
    tdm::Sprite* cut = nullptr;
    tdm::Sprite* toolBox = nullptr;
    tdm::Sprite* clampBase = nullptr;
    tdm::Sprite* leftArm = nullptr;
    tdm::Sprite* rightArm = nullptr;
    tdm::Sprite* crankHandle = nullptr;  // a child of the right arm: it rides with it
    tdm::Sprite* glass = nullptr;

    struct Places {
        tdm::Vec2 leftArm, rightArm;
        bool cutShown;
    };
    // Adds every sprite to `layer` (w x h is the screen) and sets the germs wandering.
    static ClampMachine layOut(tdm::Node* layer, float w, float h, Places places);

    // Whether the touch point is on the crank handle, wherever the right arm has got to.
    bool crankHit(tdm::Vec2 p) const;
};

}  // namespace tandrimo
