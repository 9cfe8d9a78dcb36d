// Patient 4's tummy storyline, played as a child would: press the button that shows, take each
// tool where it works, pick the hub's first open target, play each mini-game to its end and
// skip on.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "automation/walkthroughs/walkthrough.h"
#include "engine/core/sprite.h"

namespace tdm::headless::walkthrough::tummy {
namespace {

// One move of a finger that is down, a point aside of `at`: a held tool takes it as a move.
Vec2 nudge(Driver& d, Vec2 at) {
    d.touch(TouchPhase::Moved, at + Vec2(1, 0));
    d.step();
    return at;
}

// The layer's own children showing `image`, in drawing order (tools' tips are left out).
std::vector<Node*> onLayer(Driver& d, std::string_view image) {
    std::vector<Node*> found;
    for (Node* node : d.find(image))
        if (node->parent() && node->parent()->parent() == d.scene()) found.push_back(node);
    return found;
}

Node* firstOnLayer(Driver& d, std::string_view image) {
    std::vector<Node*> found = onLayer(d, image);
    if (found.empty()) throw Stuck(d.sceneName() + ": no " + std::string(image));
    return found.front();
}

Node* childShowing(const Node* parent, std::string_view image) {
    for (const auto& child : parent->children())
        if (Driver::imageOf(child.get()) == image) return child.get();
    throw Stuck("no " + std::string(image) + " on " + std::string(Driver::imageOf(parent)));
}

// Where the finger must be for `tip` (a child of the held `tool`, whose middle follows the
// finger) to be on `spot`.
Vec2 fingerForTip(const Node* tool, const Node* tip, Vec2 spot) {
    return spot - (tool->convertToWorldSpace(tip->position()) - tool->position());
}

void pressButton(Driver& d, std::string_view image, std::string_view what) {
    Node* button = need(d, image);
    waitShown(d, button, what);
    d.tap(centre(button));
}

// The four strokes of a cut, each armed a moment after the one before: the tip goes to each
// stroke's aim and waits there until the stroke's mark shows. `strokes` pairs each mark with the
// mark whose place the stroke aims at.
Vec2 cutStrokes(Driver& d, const Node* cutter, const Node* tip, Vec2 at,
                const std::vector<std::pair<const Node*, const Node*>>& strokes) {
    for (auto [mark, aim] : strokes) {
        at = slideTo(d, at, fingerForTip(cutter, tip, aim->position()));
        for (int tries = 0; !mark->isVisible(); ++tries) {
            if (tries == 20) throw Stuck(d.sceneName() + ": the cutter left a stroke unmade");
            d.wait(0.05);
            at = nudge(d, at);
        }
    }
    return at;
}

}  // namespace

// --- TummyOperationScene -------------------------------------------------------------------------

void pourAndRub(Driver& d) {
    pressButton(d, "tummyoperationscene/button/a.png", "button A");
    Node* drop = need(d, "tummyoperationscene/tool/drop.png");
    Node* hand = need(d, "tummyoperationscene/xrayscene_hand.png");
    waitUntil(
        d, [&] { return drop->opacity() == 255 && hand->opacity() == 255; },
        "the antiseptic to be poured");
    Node* patch = need(d, "tummyoperationscene/tool/4.png");
    Vec2 at = hold(d, centre(patch));
    // Rubbing counts moves: 85 bring the patch up, the next one calls the pen's button.
    for (int move = 0; move < 86; ++move) at = nudge(d, at);
    release(d, at);
    if (patch->opacity() != 255) throw Stuck("TummyOperationScene: the rubbing did not take");
}

void drawLine(Driver& d) {
    pressButton(d, "tummyoperationscene/button/1.png", "button 1 after the rubbing");
    Node* pen = firstOnLayer(d, "tummyoperationscene/tool/5.png");
    Node* line = need(d, "tummyoperationscene/tool/marker-line.png");
    Vec2 at = hold(d, centre(pen));
    at = slideTo(d, at, fingerForTip(pen, pen->children().front().get(), line->position()));
    waitUntil(
        d, [&] { return line->opacity() == 255; }, "the marker line to be drawn");
    release(d, at);
}

void cutTummy(Driver& d) {
    pressButton(d, "tummyoperationscene/button/5.png", "button 5 after the marker line");
    Node* cutter = firstOnLayer(d, "tummyoperationscene/tool/3.png");
    Node* tip = cutter->children().front().get();
    std::vector<Node*> marks;
    for (int i = 1; i <= 4; ++i)
        marks.push_back(need(d, "tummyoperationscene/tool/cut/" + std::to_string(i) + ".png"));
    Vec2 at = hold(d, centre(cutter));
    // The first two strokes both aim at the second mark.
    at = cutStrokes(
        d, cutter, tip, at,
        {{marks[0], marks[1]}, {marks[1], marks[1]}, {marks[2], marks[2]}, {marks[3], marks[3]}});
    release(d, at);
}

void clearBlood(Driver& d) {
    pressButton(d, "tummyoperationscene/button/2a.png", "button 2a after the cut");
    Node* tool = firstOnLayer(d, "tummyoperationscene/tool/1.png");
    Node* tip = childShowing(tool, "tummyoperationscene/tool/1.png");
    std::vector<Node*> drops = onLayer(d, "tummyoperationscene/blood/2.png");
    waitUntil(
        d,
        [&] {
            for (const Node* drop : drops)
                if (drop->opacity() != 255) return false;
            return true;
        },
        "the blood to well up");
    Vec2 at = hold(d, centre(tool));
    for (Node* drop : drops) {
        if (drop->opacity() != 255) continue;  // cleared on the way to another
        at = slideTo(d, at, fingerForTip(tool, tip, drop->position()));
        if (drop->opacity() == 255) throw Stuck("TummyOperationScene: a blood drop stayed");
    }
    release(d, at);
}

void openSkin(Driver& d) {
    pressButton(d, "tummyoperationscene/button/6.png", "button 6 after the blood");
    Node* skin = need(d, "w1.png");
    d.wait(0.5);  // the skin answers a moment after it shows
    d.tap(centre(skin));
}

void openTummy(Driver& d) {
    steps(d, {{"pourAndRub", pourAndRub},
              {"drawLine", drawLine},
              {"cutTummy", cutTummy},
              {"clearBlood", clearBlood},
              {"openSkin", openSkin}});
}

// --- TargetShowScene -----------------------------------------------------------------------------

void chooseTarget(Driver& d) {
    std::vector<Node*> targets = onLayer(d, "tummyoperationscene/taget2.png");
    if (targets.size() != 3) throw Stuck("TargetShowScene: not three targets");
    size_t open = 0;
    while (open < targets.size() && !targets[open]->isVisible()) ++open;
    if (open == targets.size()) throw Stuck("TargetShowScene: no target is open");
    d.tap(targets[open]->position());
    if (open != 1) return;

    // The second target has the tissue cut first; the camera then comes by itself.
    Node* cutter = firstOnLayer(d, "tummyoperationscene/tool/3.png");
    waitShown(d, cutter, "the cutter for target 2");
    Node* tip = cutter->children().front().get();
    std::vector<Node*> marks;
    for (int i = 1; i <= 4; ++i)
        marks.push_back(need(d, "tummyoperationscene/second/cut/" + std::to_string(i) + ".png"));
    Vec2 at = hold(d, centre(cutter));
    at = cutStrokes(
        d, cutter, tip, at,
        {{marks[0], marks[1]}, {marks[1], marks[1]}, {marks[2], marks[2]}, {marks[3], marks[3]}});
    release(d, at);
    waitShown(d, need(d, "tummyoperationscene/tool/camera.png"), "the camera after the cut");
}

// --- HammerGame ----------------------------------------------------------------------------------

void smashGerms(Driver& d) {
    pressButton(d, "main/play.png", "the play button");
    Node* hammer = need(d, "hammerminigame/mini/hamer.png");
    waitShown(d, hammer, "the hammer after the get-ready message");
    midStep("play");
    Node* skip = need(d, "flappy_scene/common/btn_skip.png");
    std::vector<Node*> germs;
    for (int n = 1; n <= 8; ++n)
        germs.push_back(need(d, "hammerminigame/mini/" + std::to_string(n) + ".png", n));
    // Strike every germ once it has popped half way up; leave the bombs alone.
    waitUntil(
        d,
        [&] {
            for (Node* germ : germs) {
                if (germ->isVisible() && germ->scale() >= 0.5f) {
                    d.touch(TouchPhase::Began, germ->position());
                    d.touch(TouchPhase::Ended, germ->position());
                    midStep("strike");
                }
            }
            return shown(skip);
        },
        "the rating after 20 s of play", 30);
    d.tap(centre(skip));
}

// --- GermsLayer ----------------------------------------------------------------------------------

void washStains(Driver& d) {
    Node* pipe = need(d, "germ/water-pipe.png");
    std::vector<Node*> stains = {need(d, "germ/dirt/detolwater/web.png")};
    for (int n = 11; n <= 15; ++n)
        stains.push_back(need(d, "germ/dirt/detolwater/" + std::to_string(n) + ".png"));
    // The spray lands 0.2 of the width right of and 0.025 of the height above the finger.
    const Vec2 spray{128, 24};
    Vec2 at = hold(d, centre(pipe));
    for (Node* stain : stains) at = slideTo(d, at, stain->position() - spray);
    release(d, at);
}

void vacuumDirt(Driver& d) {
    Node* vacuum = need(d, "germ/vacume.png");
    waitUntil(
        d, [&] { return vacuum->opacity() == 255; }, "the vacuum to fade in");
    std::vector<Node*> pieces;
    for (int n = 1; n <= 9; ++n)
        pieces.push_back(need(d, "germ/dirt/vacum/" + std::to_string(n) + ".png"));
    // It sucks 0.15 of the width right of and 0.025 of the height above the finger.
    const Vec2 suction{96, 24};
    Vec2 at = hold(d, centre(vacuum));
    for (Node* piece : pieces)
        if (piece->opacity() == 255) at = slideTo(d, at, piece->position() - suction);
    release(d, at);
}

void zapGerms(Driver& d) {
    Node* laser = need(d, "germ/lazer.png");
    waitUntil(
        d, [&] { return laser->opacity() == 255; }, "the laser to fade in");
    std::vector<Node*> germs;
    for (int n : {10, 1, 2, 3, 4, 5})
        for (Node* germ : d.find("germ/dirt/jerm/" + std::to_string(n) + ".png"))
            germs.push_back(germ);
    // One tap a germ, wherever its wandering has taken it.
    for (Node* germ : germs) {
        if (germ->opacity() != 255) continue;
        d.touch(TouchPhase::Began, germ->position());
        d.step();
        d.touch(TouchPhase::Ended, germ->position());
        d.step();
        if (germ->opacity() == 255) throw Stuck("GermsLayer: the laser missed a germ");
    }
}

void cleanTummy(Driver& d) {
    steps(d, {{"washStains", washStains}, {"vacuumDirt", vacuumDirt}, {"zapGerms", zapGerms}});
}

// --- FlappyGame ----------------------------------------------------------------------------------

void flyCapsule(Driver& d) {
    Node* skip = need(d, "flappy_scene/common/btn_skip.png");
    d.tap({320, 480});  // one lift, then the fall to the bottom ends the game
    midStep("lift");
    tapWhenShown(d, skip, "the rating after the capsule fell");
}

// --- StichingScene -------------------------------------------------------------------------------

void stitchTummy(Driver& d) {
    Node* machine = need(d, "tummyoperationscene/stiches/stiching-machine.png");
    auto* stitches = dynamic_cast<Sprite*>(need(d, "f1.png"));
    if (!stitches) throw Stuck("StichingScene: the stitches are not a sprite");
    waitShown(d, machine, "the stitching machine");
    // The needle hangs over the finger: its box spans 4 left to 16 right, 23 to 83 above.
    const Vec2 toNeedle{6, 0.415f * machine->contentSize().height - 30};
    const float H = stitches->contentSize().height;
    const float rows[10] = {0.3f, 0.2f, 0.1f, 0, 0, 0, 0, -0.1f, -0.2f, -0.3f};
    // The strip shows one frame more than the stitches made (f2 after the first); the machine
    // goes with the tenth.
    auto made = [&] {
        if (!stitches->isVisible()) return 0;
        return std::max(0, std::atoi(stitches->imagePath().c_str() + 1) - 1);
    };
    Vec2 at = hold(d, centre(machine));
    for (int moves = 0; shown(machine); ++moves) {
        if (moves == 200)
            throw Stuck("StichingScene: " + std::to_string(made()) + " stitches only");
        Vec2 finger = Vec2{350, 450 + rows[std::min(made(), 9)] * H} - toNeedle;
        const int before = made();
        // A passing needle may lay the next stitches on the way; each move lays at most one.
        at = finger != at ? slideTo(d, at, finger, 10) : nudge(d, at);
        if (made() > before && shown(machine)) midStep("stitch", at);
    }
    release(d, at);
}

}  // namespace tdm::headless::walkthrough::tummy
