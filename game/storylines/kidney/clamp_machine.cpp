/*
 * Builds one arrangement of sprites on a caller's layer and returns pointers to them, then answers
 * whether a touch hits the crank. The fixed positions are fractions of w and h, so the layout
 * follows the size of the screen.
 */
#include "game/storylines/kidney/clamp_machine.h"

#include "game/shell/helpers.h"

namespace tandrimo {

using namespace tdm;

// The arm places are used as they come, so the caller must pass them already multiplied out for
// its screen, unlike the fractions below.
ClampMachine ClampMachine::layOut(Node* layer, float w, float h, Places places) {
    ClampMachine m;
    m.background = layer->add(sprite("bodycutscene/bg.png").at(0.5f * w, 0.5f * h));
    m.opening =
        layer->add(sprite("heartshowscene/inside-opening.png").at(0.402714f * w, 0.607733f * h));
    m.beatingHeart =
        layer->add(sprite("heartshowscene/beating-heart.png").at(0.487116f * w, 0.676353f * h));
    m.beatingHeart->runAction(pulse(1.0f, 0.8f, 0.5f));
    m.inside = layer->add(sprite("heartoperation/inside.png").at(0.405881f * w, 0.618079f * h));

    // The images are numbered from 1, so germs[0] shows 1.png and germs[5] shows 6.png.
    for (size_t i = 0; i < m.germs.size(); ++i) {
        std::string path = numbered("heartoperation/grms/%d.png", static_cast<int>(i) + 1);
        m.germs[i] = layer->add(sprite(path).at(GetrandomGermPosition(kKidneyGerms)));
        MoveGerms(m.germs[i], kKidneyGerms);
    }

    m.ribcage = layer->add(sprite("heartshowscene/ribcage.png").at(0.399547f * w, 0.605411f * h));
    m.box = layer->add(sprite("heartshowscene/box.png").at(0.399547f * w, 0.605411f * h));
    m.cut = layer->add(
        sprite("heartshowscene/cut.png").at(0.39638f * w, 0.611745f * h).visible(places.cutShown));
    m.toolBox = layer->add(
        sprite("heartshowscene/clampmachine/tool-box.png").at(0.499464f * w, 0.177024f * h));
    m.clampBase = layer->add(
        sprite("heartshowscene/clampmachine/main-base-clamp.png").at(0.483793f * w, 0.31632f * h));
    m.leftArm =
        layer->add(sprite("heartshowscene/clampmachine/clamp-left-side.png").at(places.leftArm));
    m.rightArm =
        layer->add(sprite("heartshowscene/clampmachine/right-clamp.png").at(places.rightArm));
    // Placed in the right arm's space, although the fractions are still of the whole screen.
    m.crankHandle = m.rightArm->add(sprite("heartshowscene/clampmachine/handle-of-clamp.png")
                                        .at(0.152917f * w, 0.031281f * h)
                                        .anchor(0.13f, 0.18f));
    m.glass = layer->add(
        sprite("heartshowscene/clampmachine/glass.png").at(0.499464f * w, 0.177024f * h));
    return m;
}

bool ClampMachine::crankHit(Vec2 p) const {
    // The handle's box is in the arm's space, so the touch is converted before the test.
    return crankHandle->boundingBox().containsPoint(rightArm->convertToNodeSpace(p));
}

}  // namespace tandrimo
