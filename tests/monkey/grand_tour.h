// A round trip through every scene of the game by its own routes, without playing: each hop calls
// the route function a scene would call when it is done. From Selection through the check-up and
// the four storylines back to Selection, so the tour can be repeated.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/frontend/selection.h"
#include "game/shell/routes.h"
#include "game/storylines/tummy/target_show_scene.h"
#include "platform/headless/driver.h"

namespace tdm::testing {

struct Hop {
    std::string to;
    std::function<void()> go;
};

inline std::vector<Hop> grandTour() {
    namespace r = tandrimo::routes;
    using tandrimo::Selection;
    using tandrimo::TargetShowScene;
    auto choose = [](int patient) {
        return [patient] {
            Selection::charSelected = patient;  // as the tap on the front patient does
            r::selectionToCheckUp();
        };
    };
    // The hub clears a target's flag when it is picked; the mini-games' routes read them.
    auto play = [](bool* flag, void (*route)()) {
        return [flag, route] {
            *flag = false;
            route();
        };
    };
    return {
        {"CheckUpScene", choose(1)},
        {"OperationScene", [] { r::checkUpToStoryline(1); }},
        {"SurgeryScene", r::operationToSurgery},
        {"LastScene", r::surgeryToLast},
        {"Selection", r::lastToSelection},
        {"CheckUpScene", choose(2)},
        {"DirtScene", [] { r::checkUpToStoryline(2); }},
        {"HandOpenScene", r::dirtToHandOpen},
        {"SurgeryScene2", r::handOpenToSurgery2},
        {"closeWoundScene", r::surgery2ToCloseWound},
        {"LastScene", r::closeWoundToLast},
        {"Selection", r::lastToSelection},
        {"CheckUpScene", choose(3)},
        {"KidneyScene", [] { r::checkUpToStoryline(3); }},
        {"Operation", r::kidneyToOperation},
        {"Operation1", r::operationToOperation1},
        {"HammerMiniGame", r::operation1ToHammerMiniGame},
        {"Operation2", r::hammerMiniGameToOperation2},
        {"Operation3", r::operation2ToOperation3},
        {"StichScene", r::operation3ToStich},
        {"LastScene", r::stichToLast},
        {"Selection", r::lastToSelection},
        {"CheckUpScene", choose(4)},
        {"TummyOperationScene", [] { r::checkUpToStoryline(4); }},
        {"TargetShowScene", r::tummyToTargetShow},
        {"HammerGame", play(&TargetShowScene::flagtarget1, r::targetShowToHammerGame)},
        {"HammerGame", r::hammerGameAgain},
        {"TargetShowScene", r::hammerGameSkip},
        {"GermsLayer", play(&TargetShowScene::flagtarget2, r::targetShowToGermsLayer)},
        {"TargetShowScene", r::germsLayerDone},
        {"FlappyGame", play(&TargetShowScene::flagtarget3, r::targetShowToFlappy)},
        {"FlappyGame", r::flappyAgain},
        {"StichingScene", r::flappySkip},
        {"LastScene", r::stichingToLast},
        {"Selection", r::lastToSelection},
    };
}

// Takes one hop: asks for the route and runs frames until its scene runs with no fade under way.
// False when another scene came (or none within a few seconds).
inline bool hop(headless::Driver& d, const Hop& h) {
    h.go();
    for (int frame = 0; frame < 600; ++frame) {
        d.step();
        if (!Director::instance().hasPendingScene() && !d.inTransition())
            return d.sceneName() == h.to;
    }
    return false;
}

}  // namespace tdm::testing
