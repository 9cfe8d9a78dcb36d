/*
 * Hands the player four tools in turn: marker, tongs, scalpel and bovie. A touch sets a tool's tag
 * to 1, moves then go to the tools so tagged, and slideOut sets the tag back to 0. What has been
 * done is read from the sprites, by visibility for dashes, cotton and cut stages and by opacity
 * for the blood. Except for the tongs, which leave on a timer, a step finds itself finished at the
 * start of a later move and then brings in the next tool or leaves the scene.
 */
#include "game/storylines/kidney/kidney_scene.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

namespace {

bool allVisible(const auto& sprites) {
    for (const Sprite* s : sprites)
        if (!s->isVisible()) return false;
    return true;
}

// A tool that has done its work slides off to the left.
void slideOut(Node* tool) {
    // Clearing the tag takes the tool out of onTouchesMoved, so later moves do not drag it back. A
    // tool at x 430 ends at -270.
    tool->setTag(0);
    tool->runAction(moveTo(1, {tool->positionX() - 700, tool->positionY()}));
}

}  // namespace

bool KidneyScene::setUp() {
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    audio().playBackgroundMusic("sounds/knee surgery background.wav", true);

    background = add(sprite("bodycutscene/bg.png").at(0.5f * w, 0.5f * h));
    tray = add(sprite("bodycutscene/tray.png").at(0.496337f * w, 0.091883f * h));
    bowl = add(sprite("bodycutscene/bowl.png").at(0.396456f * w, 0.093994f * h));
    disinfectantBowl =
        add(sprite("bodycutscene/dissinfectent-liquid.png").at(0.312087f * w, 0.116788f * h));
    disinfectantSpread =
        add(sprite("bodycutscene/liquidspread.png").at(0.402941f * w, 0.649684f * h).opacity(0));
    trayCotton = add(sprite("bodycutscene/cotton-ball-clean.png").at(0.701956f * w, 0.095894f * h));
    trayCotton->runAction(pulse(1.0f, 0.8f, 1));

    // From the top dash down. The indexes matter elsewhere: moveTongs uses markerLines[2] as its
    // mark on the skin, and kCuts names the dashes by them.
    const float lineY[5] = {0.79317f, 0.738828f, 0.682877f, 0.628826f, 0.574775f};
    for (size_t i = 0; i < markerLines.size(); ++i)
        markerLines[i] = add(
            sprite("bodycutscene/single line marker.png").at(0.405337f * w, lineY[i] * h).hidden());
    skinMarker = add(sprite("bodycutscene/marker-base.png").at(0.671054f * w, 0.464429f * h));

    tongs = add(sprite("bodycutscene/tongs.png").at(0.807696f * w, 0.243939f * h).hidden());
    tongs->runAction(pulse(1.0f, 0.8f, 1));
    Size tongsSize = tongs->contentSize();
    // Both cotton balls hang at the same point and at most one is shown, so swapping them turns
    // the clean ball into the dipped one.
    Vec2 cottonAt{0.477696f * tongsSize.width, 0.943939f * tongsSize.height};
    tongsDippedCotton =
        tongs->add(sprite("bodycutscene/cotton-ball-dipped.png").at(cottonAt).z(-1).hidden());
    tongsCleanCotton =
        tongs->add(sprite("bodycutscene/cotton-ball-clean.png").at(cottonAt).z(-1).hidden());

    handPointer = add(sprite("bodycutscene/hand.png").at(0.42703f * w, 0.445575f * h));
    handPointer->runAction(forever(
        seq(moveTo(1, {0.42703f * w, 0.445575f * h}), moveTo(1, {0.42703f * w, 0.741038f * h}))));

    cutOutline = add(sprite("bodycutscene/cut.png").at(0.409197f * w, 0.649699f * h).hidden());
    cutStages[0] = add(sprite("bodycutscene/cut/1.png").at(0.405892f * w, 0.800996f * h).hidden());
    cutStages[1] = add(sprite("bodycutscene/cut/2.png").at(0.405654f * w, 0.709771f * h).hidden());
    cutStages[2] = add(sprite("bodycutscene/cut/3.png").at(0.402645f * w, 0.612014f * h).hidden());
    cutStages[3] = add(sprite("bodycutscene/cut/4.png").at(0.405812f * w, 0.510035f * h).hidden());

    bloodSpots[0] = add(sprite("bodycutscene/1.png").at(0.436849f * w, 0.77818f * h).opacity(0));
    bloodSpots[1] = add(sprite("bodycutscene/2.png").at(0.396152f * w, 0.757488f * h).opacity(0));
    bloodSpots[2] = add(sprite("bodycutscene/3.png").at(0.42418f * w, 0.686757f * h).opacity(0));
    bloodSpots[3] = add(sprite("bodycutscene/1.png").at(0.427347f * w, 0.616026f * h).opacity(0));
    bloodSpots[4] = add(sprite("bodycutscene/2.png").at(0.389976f * w, 0.578655f * h).opacity(0));
    bloodSpots[5] = add(sprite("bodycutscene/3.png").at(0.418163f * w, 0.522492f * h).opacity(0));
    bloodSpots[6] = add(sprite("bodycutscene/3.png").at(0.390135f * w, 0.464218f * h).opacity(0));

    // Only the tips work: a small marker, never shown, tested in the tool's own space.
    scalpel = add(sprite("bodycutscene/scalpel.png").at(0.671054f * w, 0.464429f * h).hidden());
    Size scalpelSize = scalpel->contentSize();
    // Its box is what onTip tests; being hidden changes nothing there.
    scalpelTip = scalpel->add(sprite("bodycutscene/2.png")
                                  .at(0.5f * scalpelSize.width, 0.99f * scalpelSize.height)
                                  .hidden());
    bovie = add(sprite("bodycutscene/bovie.png").at(0.571054f * w, 0.364429f * h).hidden());
    Size bovieSize = bovie->contentSize();
    bovieTip = bovie->add(
        sprite("bodycutscene/2.png").at(0.01f * bovieSize.width, 0.5f * bovieSize.height).hidden());
    return true;
}

// --- touches -------------------------------------------------------------------------------------

void KidneyScene::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);

    // The marker lies ready from the start, so it needs no visibility test.
    if (skinMarker->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/btnclick.wav", false);
        handPointer->setVisible(false);
        skinMarker->setTag(1);
    }
    if (tongs->isVisible() && tongs->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/btnclick.wav", false);
        tongs->stopAllActions();
        tongs->setTag(1);
        tongs->setRotation(-125);
    }
    if (scalpel->isVisible() && scalpel->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/btnclick.wav", false);
        scalpel->setRotation(-125);
        scalpel->runAction(flipX(true));
        handPointer->setVisible(false);
        scalpel->setTag(1);
        host::startAirPushAds();
    }
    if (bovie->isVisible() && bovie->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/btnclick.wav", false);
        bovie->setTag(1);
    }
}

void KidneyScene::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    // A held tool jumps to the finger wherever it is, so a fast move cannot lose it.
    if (skinMarker->tag() == 1) moveMarker(p);
    if (tongs->tag() == 1) moveTongs(p);
    if (scalpel->tag() == 1) moveScalpel(p);
    if (bovie->tag() == 1) moveBovie(p);
}

// --- the four steps ------------------------------------------------------------------------------

void KidneyScene::moveMarker(Vec2 p) {
    // The step ends on the move after the fifth dash shows, not on the one that showed it.
    if (allVisible(markerLines)) {
        slideOut(skinMarker);
        tongs->setVisible(true);
        // The pointer is also a switch: moveTongs disinfects the skin only while it is visible.
        handPointer->setVisible(true);
    }
    skinMarker->setPosition(p);
    // At most one dash appears per move, so the five need at least five moves, and a further one
    // ends the step.
    for (Sprite* line : markerLines) {
        if (!line->isVisible() && line->boundingBox().intersectsRect(skinMarker->boundingBox())) {
            line->setVisible(true);
            break;
        }
    }
}

void KidneyScene::moveTongs(Vec2 p) {
    tongs->setPosition(p);
    Rect box = tongs->boundingBox();
    if (trayCotton->isVisible() && box.intersectsRect(trayCotton->boundingBox())) {
        audio().playEffect("sounds/btnclick.wav", false);
        trayCotton->setVisible(false);
        tongsCleanCotton->setVisible(true);
    } else if (tongsCleanCotton->isVisible() &&
               box.intersectsRect(disinfectantBowl->boundingBox())) {
        audio().playEffect("sounds/dipsound.mp3", false);
        tongsDippedCotton->setVisible(true);
        tongsCleanCotton->setVisible(false);
    } else if (handPointer->isVisible() && box.intersectsRect(markerLines[2]->boundingBox())) {
        // The pointer shows only until the skin is disinfected, so this runs once.
        handPointer->setVisible(false);
        audio().playEffect("sounds/piperemovesound.mp3", false);
        // Both actions run side by side: the liquid is fully spread after 2 seconds and the tongs
        // leave at 4.
        disinfectantSpread->runAction(fadeIn(2));
        disinfectantSpread->runAction(seq(delay(4), call([this] { pikerout(); })));
    }
}

// The pointer can come back here because slideOut has cleared the tongs' tag, so moves no longer
// reach moveTongs, which would take it as its switch.
void KidneyScene::pikerout() {
    slideOut(tongs);
    scalpel->setVisible(true);
    handPointer->setVisible(true);
}

// Brings the target's position point into the tool's space, where the tip's box is, so the test
// holds however the tool is turned. Tool and target must have their positions in the same space.
bool KidneyScene::onTip(const Node* tool, const Node* tip, const Node* target) {
    return tip->boundingBox().containsPoint(tool->convertToNodeSpace(target->position()));
}

void KidneyScene::moveScalpel(Vec2 p) {
    if (allVisible(cutStages)) {
        cutOutline->setVisible(true);
        slideOut(scalpel);
        bovie->setVisible(true);
    }
    scalpel->setPosition(p);

    // Dash 2 is never cut on its own: it goes with dash 3.
    struct Cut {
        int line;
        std::array<int, 2> spots;  // -1: none
        std::array<int, 2> lines;  // hidden by the cut; -1: none
        int stage;
    };
    // Counting from 0, the second row says that touching dash 2 hides dashes 1 and 2, starts spot
    // 2 bleeding and shows stage 1. Over the table each dash is hidden, each spot bled and each
    // stage shown by one row; a stage left out would keep the bovie from appearing.
    static constexpr Cut kCuts[] = {
        {0, {0, 1}, {0, -1}, 0},
        {2, {2, -1}, {1, 2}, 1},
        {3, {3, 4}, {3, -1}, 2},
        {4, {5, 6}, {4, -1}, 3},
    };
    for (const Cut& cut : kCuts) {
        Sprite* line = markerLines[cut.line];
        // A visible dash is one not yet cut; hiding it below keeps a cut from running twice.
        if (!line->isVisible() || !onTip(scalpel, scalpelTip, line)) continue;
        audio().playEffect("sounds/cutsound.mp3", false);
        for (int s : cut.spots)
            if (s >= 0) bloodSpots[s]->runAction(fadeIn(2));
        for (int l : cut.lines)
            if (l >= 0) markerLines[l]->setVisible(false);
        cutStages[cut.stage]->setVisible(true);
        break;
    }
}

void KidneyScene::moveBovie(Vec2 p) {
    // Opacity 0 also describes a spot that has not bled, but the bovie shows only after the last
    // cut, when all seven have begun to fade in.
    bool allSealed = true;
    for (const Sprite* spot : bloodSpots)
        if (spot->opacity() != 0) allSealed = false;
    // The return keeps this move from pulling the bovie back as it slides out, and the cleared tag
    // keeps the next moves from leaving the scene again.
    if (allSealed) {
        slideOut(bovie);
        routes::kidneyToOperation();
        return;
    }

    bovie->setPosition(p);
    // A spot still welling up (or already fading) cannot be sealed.
    for (Sprite* spot : bloodSpots) {
        // At most one spot is sealed per move, and its fade takes half a second, so the scene is
        // left on a move at least that long after the last spot is touched.
        if (spot->opacity() != 255 || !onTip(bovie, bovieTip, spot)) continue;
        audio().playEffect("sounds/rubsound.mp3", false);
        spot->runAction(fadeOut(0.5f));
        break;
    }
}

}  // namespace tandrimo
