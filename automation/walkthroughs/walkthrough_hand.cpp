// Patient 2's hand wound storyline, played as a child would: take each tool as it slides in,
// work with its tip where the scene wants it, and wait for the scene to bring the next one.
#include <cstdlib>
#include <string>
#include <vector>

#include "automation/walkthroughs/walkthrough.h"
#include "engine/core/sprite.h"

namespace tdm::headless::walkthrough::hand {
namespace {

// Wiping, drawing and rubbing take one step per move, so a walk may need a few hundred moves.
constexpr int kMaxRubs = 600;

// Until the node has come to rest: no move, fade or turn left on it. Tools that pulse while
// they wait never rest; for those, wait until they stand at their place.
void waitStill(Driver& d, Node* node, std::string_view what) {
    // Stillness alone is not enough: a tool parked outside the design area also has no actions
    // running, so its centre must lie on the screen as well.
    const Rect screen(0, 0, Director::kDesignSize.width, Director::kDesignSize.height);
    waitUntil(
        d,
        [&] {
            return shown(node) && node->numberOfRunningActions() == 0 &&
                   screen.containsPoint(centre(node));
        },
        what);
}
// `place` is in the coordinates of the node's parent. Running actions are ignored, so a pulse does
// not hold the wait up; anything less than half a point off counts as there.
void waitAt(Driver& d, Node* node, Vec2 place, std::string_view what) {
    waitUntil(
        d, [&] { return shown(node) && node->position().distance(place) < 0.5f; }, what);
}

// How far a tool's working tip (a child of it) sits from where the finger holds the tool.
Vec2 reach(const Node* tool, const Node* tip) {
    // Callers subtract this from the target to learn where the finger must go. With the tip 30
    // right of and 40 above the tool's position, a target at (200, 300) puts the finger at (170,
    // 260). The offset includes the tool's present scale and rotation, so measure again after
    // either changes.
    return tool->convertToWorldSpace(tip->position()) - tool->position();
}

// Small moves to and fro around `around` until `done`, the finger still down.
Vec2 rubUntil(Driver& d, Vec2 around, const std::function<bool()>& done, std::string_view what) {
    // `done` is asked before each move, so work already finished costs no move. Even turns go 2
    // points right of `around` and odd ones 2 left, which makes consecutive touches 4 points
    // apart. The result is `around` itself, not the last point touched.
    for (int i = 0; i < kMaxRubs; ++i) {
        if (done()) return around;
        d.touch(TouchPhase::Moved, around + Vec2(i % 2 == 0 ? 2.0f : -2.0f, 0));
        d.step();
    }
    // Without this last look, work finished by the 600th move would be reported as stuck.
    if (done()) return around;
    throw Stuck(d.sceneName() + ": " + std::string(what) + " after " + std::to_string(kMaxRubs) +
                " moves");
}

// The nodes showing `image` whose parent is `parent`.
std::vector<Node*> childrenShowing(Driver& d, std::string_view image, const Node* parent) {
    // Keeps the order of the search and may come back empty, so callers check before taking the
    // first.
    std::vector<Node*> out;
    for (Node* n : d.find(image))
        if (n->parent() == parent) out.push_back(n);
    return out;
}

}  // namespace

// --- DirtScene -----------------------------------------------------------------------------------

void wipeDirt(Driver& d) {
    // `at` carries the finger's position through the whole step: each slide starts where the last
    // one ended, and the release happens there. The later tool steps work the same way.
    Node* cotton = need(d, "surgery/cotton-ball-clean.png");
    Node* dirt = need(d, "surgery/hand 1/dirt.png");
    waitStill(d, cotton, "the cotton ball to come in");
    Vec2 at = hold(d, centre(cotton));
    at = slideTo(d, at, centre(dirt));
    at = rubUntil(
        d, at, [&] { return dirt->opacity() == 0; }, "dirt left");
    release(d, at);
}

// One trip per thorn: the tip of the open picker goes onto a thorn, the closed picture showing
// means it was taken, and that picture hiding again over the dish means it was dropped.
void pluckThorns(Driver& d) {
    Node* open = need(d, "checkup/kanty-pikar-open.png");
    Node* closed = need(d, "checkup/kanty-pikar-close.png");
    Node* dish = need(d, "checkup/plate.png");
    const Node* tip = open->children().front().get();
    // Searched afresh on each call, because a thorn drops out of the list once it is hidden; the
    // first one left is the next target.
    auto thornsLeft = [&] {
        std::vector<Node*> left;
        for (Node* thorn : d.find("checkup/kanty.png", 100))
            if (shown(thorn)) left.push_back(thorn);
        return left;
    };

    for (int tries = 0; !thornsLeft().empty(); ++tries) {
        // Checked after the loop condition, so ten full trips are allowed and it throws when an
        // eleventh would be needed.
        if (tries == 10) throw Stuck("DirtScene: thorns left after ten trips to the dish");
        waitStill(d, open, "the open thorn picker");
        waitUntil(
            d, [&] { return dish->numberOfRunningActions() == 0; }, "the dish to go away");
        Vec2 at = hold(d, centre(open));
        // The tip is measured with the picker already in hand, so any change made by picking it up
        // is counted.
        at = slideTo(d, at, thornsLeft().front()->position() - reach(open, tip));
        if (!closed->isVisible()) throw Stuck("DirtScene: the picker's tip took no thorn");
        // The dish's position is the next target, so it has to be at rest before it is read.
        waitUntil(
            d, [&] { return dish->numberOfRunningActions() == 0; }, "the dish to come in");
        at = slideTo(d, at, dish->position() - reach(open, tip));
        release(d, at);
        if (closed->isVisible()) throw Stuck("DirtScene: the thorn did not drop into the dish");
    }
    waitUntil(
        d, [&] { return dish->numberOfRunningActions() == 0; }, "the dish to take the last thorn");
}

// A cut that misses is not an error here: the piece stays in the list and the next round tries
// again, up to twelve rounds for the six pictures. The loop ends when no resting piece is left,
// without waiting for the last one to finish falling.
void cutPieces(Driver& d) {
    Node* blade = need(d, "surgery/hand 1/cutter/blade.png");
    const Node* tip = blade->children().front().get();
    auto piecesLeft = [&] {
        std::vector<Node*> left;
        // A piece is still to be cut while it rests above the bottom edge. One that is moving has
        // been cut, and one at or below y = 0 has already fallen.
        for (int i = 1; i <= 6; ++i)
            for (Node* piece : d.find("surgery/hand 1/cutter/" + std::to_string(i) + ".png", 100))
                if (piece->numberOfRunningActions() == 0 && piece->positionY() > 0)
                    left.push_back(piece);
        return left;
    };
    auto flying = [&] {
        for (int i = 1; i <= 6; ++i)
            for (Node* piece : d.find("surgery/hand 1/cutter/" + std::to_string(i) + ".png", 100))
                if (piece->numberOfRunningActions() > 0) return true;
        return false;
    };

    for (int tries = 0; !piecesLeft().empty(); ++tries) {
        if (tries == 12) throw Stuck("DirtScene: pieces left after twelve cuts");
        waitStill(d, blade, "the blade");
        // Pieces in the air are missing from `piecesLeft`, so this wait lets the last cut settle
        // before the next target is chosen.
        waitUntil(
            d, [&] { return !flying(); }, "the cut piece to fall away");
        Vec2 at = hold(d, centre(blade));
        at = slideTo(d, at, piecesLeft().front()->position() - reach(blade, tip), 10);
        release(d, at);
    }
}

// Uses the same cotton ball node as wipeDirt, so it first waits for the ball to stand at its
// waiting place again.
void wipeBlood(Driver& d) {
    Node* cotton = need(d, "surgery/cotton-ball-clean.png");
    // The same picture is the blade's and the picker's hidden tip; the wound lies on the layer.
    auto onLayer = childrenShowing(d, "checkup/wound-1.png", cotton->parent());
    if (onLayer.empty()) throw Stuck("DirtScene: no bloody wound");
    Node* wound = onLayer.front();
    waitUntil(
        d,
        [&] {
            return cotton->position().distance({200, 300}) < 0.5f;
        },
        "the cotton ball to come back");
    Vec2 at = hold(d, centre(cotton));
    at = slideTo(d, at, wound->position());
    // Wiping lowers the wound's opacity, and the work is done at exactly 0.
    at = rubUntil(
        d, at, [&] { return wound->opacity() == 0; }, "blood left on the wound");
    release(d, at);
}

// The order matters: the cotton ball serves both the first and the last step, and each step begins
// by finding its own nodes and waiting for its tool.
void cleanWound(Driver& d) {
    expectScene(d, "DirtScene");
    steps(d, {{"wipeDirt", wipeDirt},
              {"pluckThorns", pluckThorns},
              {"cutPieces", cutPieces},
              {"wipeBlood", wipeBlood}});
}

// --- HandOpenScene -------------------------------------------------------------------------------

void drawLine(Driver& d) {
    Node* marker = need(d, "surgery/hand 1/marker.png");
    Node* line = need(d, "surgery/hand 1/marker-line.png");
    waitStill(d, marker, "the marker to come in");
    Vec2 at = hold(d, centre(marker));
    // The tip, not the marker's middle, has to lie on the line, so the finger stops short by the
    // tip's offset.
    at = slideTo(d, at, line->position() - reach(marker, marker->children().front().get()));
    // Unlike the wipes, drawing fades its picture in, so the goal is full opacity, 255, rather
    // than 0.
    at = rubUntil(
        d, at, [&] { return line->opacity() == 255; }, "the marker line not drawn");
    release(d, at);
}

// Works like drawLine, with the scalpel's first child as the tip and the cut's picture fading in
// to 255.
void cutLine(Driver& d) {
    Node* scalpel = need(d, "surgery/hand 1/cuter.png");
    Node* cut = need(d, "surgery/hand 1/cut.png");
    waitStill(d, scalpel, "the scalpel to come in");
    Vec2 at = hold(d, centre(scalpel));
    at = slideTo(d, at, cut->position() - reach(scalpel, scalpel->children().front().get()));
    at = rubUntil(
        d, at, [&] { return cut->opacity() == 255; }, "the cut not made");
    release(d, at);
}

void wipeCut(Driver& d) {
    Node* cotton = need(d, "surgery/cotton-ball-clean.png");
    Node* drop = need(d, "surgery/1-4.png");
    waitStill(d, cotton, "the cotton ball to come in");
    // The drop must have stopped before its centre is read, since that point is fixed as the
    // target for the whole rub.
    waitStill(d, drop, "the blood to run");
    Vec2 at = hold(d, centre(cotton));
    at = slideTo(d, at, centre(drop));
    at = rubUntil(
        d, at, [&] { return drop->opacity() == 0; }, "blood left on the cut");
    release(d, at);
}

// A tap is enough here, with no dragging. It returns straight after the tap, so whatever comes
// next has to do its own waiting.
void openWithSnatcher(Driver& d) {
    Node* snatcher = need(d, "surgery/hand 1/3.png");
    waitStill(d, snatcher, "the snatcher to come in");
    d.tap(centre(snatcher));
}

void openHand(Driver& d) {
    expectScene(d, "HandOpenScene");
    steps(d, {{"drawLine", drawLine},
              {"cutLine", cutLine},
              {"wipeCut", wipeCut},
              {"openWithSnatcher", openWithSnatcher}});
}

// --- SurgeryScene2 -------------------------------------------------------------------------------

void openFlaps(Driver& d) {
    Node* picker = need(d, "surgery/hand 1/picker.png");
    // Being shown is enough for a button that is tapped where it stands, so running actions are
    // not waited out.
    waitUntil(
        d, [&] { return shown(picker); }, "the picker button");
    d.tap(centre(picker));
}

void sprayWound(Driver& d) {
    Node* spray = need(d, "checkup/spray.png");
    Node* blood = need(d, "surgery/hand 2/blood.png");
    waitAt(d, spray, {66, 139}, "the spray to come in");
    // Grabbing it stops its pulse and makes it bigger; measure the mist's reach after that.
    Vec2 at = hold(d, centre(spray));
    const Node* mist = spray->children().front().get();
    Vec2 to = blood->position() - reach(spray, mist);
    // Held, it follows only a finger that stays on it: small steps.
    at = slideTo(d, at, to, 10);
    release(d, at);
    // Success is read from the spray's tag, not from the blood's picture, which stays for
    // wipeWound to find.
    if (spray->tag() != 2) throw Stuck("SurgeryScene2: the spray's mist did not reach the blood");
}

void wipeWound(Driver& d) {
    Node* cotton = need(d, "surgery/cotton-ball-clean.png");
    Node* blood = need(d, "surgery/hand 2/blood.png");
    Node* tray = need(d, "surgery/hand 2/tray.png");
    waitAt(d, cotton, {66, 120}, "the cotton ball to come in");
    Vec2 at = hold(d, centre(cotton));
    at = slideTo(d, at, blood->position(), 10);
    // The ball's own tag turning 2 ends the rub, not the opacity of the blood as in the DirtScene
    // wipes.
    at = rubUntil(
        d, at, [&] { return cotton->tag() == 2; }, "blood left in the wound");
    release(d, at);
    waitStill(d, tray, "the tray of bones");
}

// Each bone picture is there twice: the loose bone is a child of the tray, and its place in the
// wound is a sibling of the tray. Telling them apart by parent gives the piece to drag and the
// spot to drop it on.
void setBones(Driver& d) {
    Node* tray = need(d, "surgery/hand 2/tray.png");
    Node* next = need(d, "selection/next.png");
    waitStill(d, tray, "the tray of bones");
    for (const char* image :
         {"surgery/hand 2/bone/2.png", "surgery/hand 2/bone/1.png", "surgery/hand 2/bone/3.png"}) {
        auto inTray = childrenShowing(d, image, tray);
        auto inWound = childrenShowing(d, image, tray->parent());
        if (inTray.empty() || inWound.empty())
            throw Stuck("SurgeryScene2: no " + std::string(image));
        Node* bone = inTray.front();
        waitStill(d, bone, "a bone to lie in the tray");
        Vec2 at = hold(d, centre(bone));
        at = slideTo(d, at, inWound.front()->position());
        release(d, at);
        // A bone that has been set is hidden in the tray, so one still showing after the release
        // missed its place.
        if (shown(bone)) throw Stuck("SurgeryScene2: " + std::string(image) + " was not set");
    }
    waitUntil(
        d, [&] { return next->opacity() == 255; }, "the next button after the third bone");
}

// The next button serves twice in this scene: this tap closes the flaps, and the one in tapNext
// comes after it has returned to full opacity.
void closeFlaps(Driver& d) {
    Node* next = need(d, "selection/next.png");
    waitUntil(
        d, [&] { return next->opacity() == 255; }, "the next button");
    d.tap(centre(next));
    waitUntil(
        d, [&] { return next->opacity() == 255; }, "the next button after the flaps closed");
}

void tapNext(Driver& d) {
    Node* next = need(d, "selection/next.png");
    waitUntil(
        d, [&] { return next->opacity() == 255; }, "the next button");
    d.tap(centre(next));
}

void treatWound(Driver& d) {
    expectScene(d, "SurgeryScene2");
    steps(d, {{"openFlaps", openFlaps},
              {"sprayWound", sprayWound},
              {"wipeWound", wipeWound},
              {"setBones", setBones},
              {"closeFlaps", closeFlaps},
              {"tapNext", tapNext}});
}

// --- closeWoundScene -----------------------------------------------------------------------------

void pinchWound(Driver& d) {
    Node* pointer = need(d, "chracter.png");
    Node* forceps = need(d, "surgery/hand 1/snascher-2.png");
    Node* machine = need(d, "stiches/stiching-machine.png");
    const Node* tip = forceps->children().front().get();
    for (int tap = 1; tap <= 3; ++tap) {
        waitUntil(
            d, [&] { return shown(pointer); }, "the hand pointer at the forceps");
        // The tip's position is relative to the forceps, so it is converted to world space for the
        // tap, and again on each round in case the forceps have moved.
        d.tap(forceps->convertToWorldSpace(tip->position()));
    }
    waitStill(d, machine, "the stitching machine after the third pinch");
}

void stitchWound(Driver& d) {
    Node* machine = need(d, "stiches/stiching-machine.png");
    Node* needle = need(d, "stiches/nidel.png");
    Node* strip = need(d, "f1.png");
    Node* cotton = need(d, "surgery/cotton-ball-clean.png");
    waitStill(d, machine, "the stitching machine");

    // The needle rides on the machine; find where it sits from the finger.
    Vec2 at = hold(d, centre(machine));
    // A one-point move makes the held machine follow the finger before the needle is measured
    // against it.
    at = slideTo(d, at, at + Vec2(0, 1));
    Vec2 needleFromFinger = centre(needle) - at;
    // Along the strip from its right end to its left, a little at a time: the stitches go in
    // from right to left.
    Rect line = strip->worldBoundingBox();
    // Starts 10 points beyond the right end at mid height, and the sweep runs to 10 beyond the
    // left. A strip from x = 100 to 300 is swept from 310 down to 90, at most 111 points 2 apart.
    Vec2 right{line.maxX() + 10, line.midY()};
    at = slideTo(d, at, right - needleFromFinger, 10);
    // The cotton ball coming into view means the stitching is complete, so the sweep stops early.
    for (float x = right.x; x >= line.minX() - 10 && !shown(cotton); x -= 2) {
        const std::string before(Driver::imageOf(strip));
        at = slideTo(d, at, Vec2(x, right.y) - needleFromFinger, 2);
        // A spinning needle's box turns with it; let it finish before the next point.
        waitUntil(
            d, [&] { return needle->numberOfRunningActions() == 0; }, "the needle to turn");
        // A changed picture means a stitch went in. The one that brings the cotton ball is not
        // reported as a mid-step, because it ends the work.
        if (Driver::imageOf(strip) != before && !shown(cotton)) midStep("stitch", at);
    }
    release(d, at);
    if (!shown(cotton)) {
        const std::string frame(Driver::imageOf(strip));
        throw Stuck("closeWoundScene: the strip shows " + frame + " after the sweep, not f10.png");
    }
}

// Here the tag of the clean ball ends the rub, and the used ball must then be fully opaque right
// after the release, with no further wait.
void rubClean(Driver& d) {
    Node* cotton = need(d, "surgery/cotton-ball-clean.png");
    Node* used = need(d, "surgery/cotton-ball-clean 2.png");
    Node* mark = need(d, "checkup/wound-1.png");
    waitUntil(
        d, [&] { return shown(cotton); }, "the cotton ball after the tenth stitch");
    Vec2 at = hold(d, centre(cotton));
    at = slideTo(d, at, mark->position());
    at = rubUntil(
        d, at, [&] { return cotton->tag() == 2; }, "the wound not clean");
    release(d, at);
    if (used->opacity() != 255) throw Stuck("closeWoundScene: the cotton ball is not used up");
}

void tapLastNext(Driver& d) {
    Node* next = need(d, "selection/next.png");
    waitUntil(
        d, [&] { return next->opacity() == 255; }, "the next button after the cleaning");
    d.tap(centre(next));
}

// stitchWound ends with the cotton ball in view and rubClean starts by waiting for it, so these
// two must stay in this order.
void closeWound(Driver& d) {
    expectScene(d, "closeWoundScene");
    steps(d, {{"pinchWound", pinchWound},
              {"stitchWound", stitchWound},
              {"rubClean", rubClean},
              {"tapLastNext", tapLastNext}});
}

}  // namespace tdm::headless::walkthrough::hand
