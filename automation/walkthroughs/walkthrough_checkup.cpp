/*
 * Plays the check-up scene from the arrival of the tool column to the tap on its next button.
 * completeCheckUp confirms the scene, runs the examinations in a fixed order, then takes the
 * X-ray. A tool from the column is found through buttonIcon, which turns to the right page first;
 * one touch then takes it to its target, and the step usually ends once the icon is back on its
 * button. The walk keeps no state between steps: what one leaves for the next, such as the tears
 * to be wiped, lives in the scene's nodes. A finger put down by press stays down until lift.
 */
#include "automation/walkthroughs/walkthrough_checkup.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace tdm::headless::walkthrough::checkup {

// The room's steps name their limit before what they wait for.
static void waitUntil(Driver& d, const std::function<bool()>& done, double seconds,
                      std::string_view what) {
    // The qualified name is needed, because inside this namespace the function above hides the
    // outer one.
    walkthrough::waitUntil(d, done, what, seconds);
}

using tdm::Node;
using tdm::TouchPhase;
using tdm::Vec2;

namespace {

// Node::tag() of a tool that is being carried.
constexpr int kCarried = 1;

// The lookup that may come back null; node() turns that into Stuck.
Node* maybe(const Driver& d, std::string_view image) {
    return d.findOne(image);
}

// The first child of the running scene is taken as the room. onLayer compares parents with it to
// tell the room's own nodes from deeper ones.
Node* layer(const Driver& d) {
    tdm::Scene* s = d.scene();
    if (!s || s->children().empty()) throw Stuck("no scene is running");
    return s->children().front().get();
}

// Checks at once and steps no frame, so it suits what the scene must have done by now; whatever
// takes time goes through waitUntil.
void require(bool ok, const std::string& what) {
    if (!ok) throw Stuck("check-up walk: " + what);
}

// Began at `from`, moves in `steps` to `to` (a frame each), and no end: the finger stays down.
void press(Driver& d, Vec2 from) {
    d.touch(TouchPhase::Began, from);
    d.step();
}
// The last step has k = 1 and lands on `to`. A way of 120 points in 12 steps moves 10 points a
// frame; with 0 steps nothing moves at all.
void moveTo(Driver& d, Vec2 from, Vec2 to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(steps);
        d.touch(TouchPhase::Moved, from + (to - from) * k);
        d.step();
    }
}
void lift(Driver& d, Vec2 at) {
    d.touch(TouchPhase::Ended, at);
    d.step();
}

// Until the node stands on screen and has not moved for a frame.
void waitUntilStill(Driver& d, Node* n, double seconds, std::string_view what) {
    // Starting one point off makes the first check fail, so at least one frame passes before the
    // node can count as still.
    Vec2 last = worldPosition(n) + Vec2(1, 1);
    waitUntil(
        d,
        [&] {
            Vec2 now = worldPosition(n);
            // The x range matters as much as the standstill: a button parked beyond the side of
            // the 640-wide view does not move either.
            bool still = now == last && now.x < 640 && now.x > 0;
            last = now;
            return still;
        },
        seconds, what);
}

void waitForIcon(Driver& d, Node* icon, std::string_view tool, double seconds) {
    waitUntil(
        d, [icon] { return icon->isVisible(); }, seconds,
        std::string(tool) + " back on its button");
}

// Presses a tool's button (the same touch picks the tool up), carries it to wherever `target`
// says once it is in hand, and lets go.
void carry(Driver& d, Node* icon, const std::function<Vec2()>& target) {
    Vec2 from = centre(icon);
    press(d, from);
    // The target is asked for only after the press has run its frame, so it is read with the tool
    // already in hand.
    Vec2 to = target();
    moveTo(d, from, to, 12);
    lift(d, to);
}

// The mark a thorn tool's tip makes, relative to where the finger holds the tool.
Vec2 tipOffset(const Node* tool, const Node* tip) {
    // The finger belongs at the mark minus this offset. With the tool at (130, 300) and its tip at
    // (100, 340) the offset is (-30, 40), so a mark at (200, 500) needs the finger at (230, 460).
    // A turned tool gives another offset.
    return tool->convertToWorldSpace(tip->position()) - worldPosition(tool);
}

}  // namespace

// --- looking
// ---------------------------------------------------------------------------------------

Node* node(const Driver& d, std::string_view image) {
    // A hidden node is found too, which is why callers still test isVisible on the result.
    Node* n = maybe(d, image);
    require(n != nullptr, "nothing shows \"" + std::string(image) + "\"");
    return n;
}

// Keeps only direct children of the room, in the order find lists them, so the same image inside a
// button or a tray is left out. The list may be empty.
std::vector<Node*> onLayer(const Driver& d, std::string_view image) {
    Node* room = layer(d);
    std::vector<Node*> out;
    for (Node* n : d.find(image))
        if (n->parent() == room) out.push_back(n);
    return out;
}

// A position is given in the parent's space, so the parent converts it; a node without a parent is
// already in world space. This is the node's own position, not the middle of its box as with
// centre.
Vec2 worldPosition(const Node* n) {
    return n->parent() ? n->parent()->convertToWorldSpace(n->position()) : n->position();
}

// --- the column --------------------------------------------------------------------------------

namespace {

// The two page arrows: [0] the lower one (shown while page 1 is up), [1] the upper one.
std::vector<Node*> arrows(const Driver& d) {
    std::vector<Node*> all = onLayer(d, "selection/btn.png");
    // Exactly two are demanded, so callers may index [0] and [1] without a check of their own.
    require(all.size() == 2, "the two page arrows");
    std::sort(all.begin(), all.end(),
              [](Node* a, Node* b) { return a->positionY() < b->positionY(); });
    return all;
}

}  // namespace

// Either arrow becoming visible is the sign that the column is in. Once it is, a further call
// costs only the short wait at the end, so showPage can call this each time.
void waitForIntro(Driver& d) {
    Node* lower = arrows(d)[0];
    Node* upper = arrows(d)[1];
    waitUntil(
        d, [&] { return lower->isVisible() || upper->isVisible(); }, 3,
        "the tool column to slide in");
    d.wait(0.3);  // the last button's landing squash
}

void showPage(Driver& d, int page) {
    waitForIntro(d);
    std::vector<Node*> a = arrows(d);
    // Asked for page 2 while page 1 is up, `showing` is the upper arrow, which is hidden, so the
    // lower one is pressed. Asked for page 1 instead, the lower arrow is visible and nothing is
    // pressed.
    Node* showing = page == 1 ? a[0] : a[1];  // the arrow that leads away from `page`
    if (showing->isVisible()) return;
    Node* arrow = page == 1 ? a[1] : a[0];
    require(arrow->isVisible(), "a page arrow to press");
    d.tap(centre(arrow));
    // Ten times 0.1 s and one move of 0.3 s make 1.3 s, which leaves 0.2 s for the squash.
    d.wait(1.5);  // ten buttons, 0.1 s apart, 0.3 s moves and a squash
}

tdm::Node* buttonIcon(Driver& d, std::string_view icon) {
    // An icon missing from this list is looked for on page 1, so a new tool on page 2 has to be
    // added here.
    static constexpr std::string_view kPageTwo[] = {
        "checkup scene/buttons/injection.png", "checkup scene/buttons/mirror-picker.png",
        "checkup scene/buttons/wound-recovery-careem.png", "checkup scene/buttons/plaster.png",
        "checkup scene/buttons/ecg 2.png"};
    bool pageTwo = std::find(std::begin(kPageTwo), std::end(kPageTwo), icon) != std::end(kPageTwo);
    showPage(d, pageTwo ? 2 : 1);
    Node* n = node(d, icon);
    require(n->isVisible(), std::string(icon) + " is shown");
    tdm::Rect box = n->worldBoundingBox();
    // A visible icon may still lie above or below the 960-high view, where a tap would not reach
    // it.
    require(box.minY() >= 0 && box.maxY() <= 960, std::string(icon) + " is on screen");
    return n;
}

// --- the examinations ----------------------------------------------------------------------

void listenToHeart(Driver& d) {
    Node* icon = buttonIcon(d, "checkup scene/buttons/stethoscope.png");
    Node* target = node(d, "checkup scene/point.png");
    carry(d, icon, [&] { return worldPosition(target); });
    require(node(d, "thinking/0.png")->isVisible(), "the heart bubble after the stethoscope");
    waitForIcon(d, icon, "the stethoscope", 5);
}

void takeTemperature(Driver& d) {
    Node* icon = buttonIcon(d, "checkup scene/buttons/thermometer.png");
    Node* mouth = onLayer(d, "checkup scene/wounds/6.png").at(0);
    Node* thermometer = node(d, "checkup scene/tools/thermometer.png");
    carry(d, icon, [&] { return worldPosition(mouth); });
    d.wait(0.2);
    // A rotation above 0 is the sign that the mouth took the thermometer.
    require(thermometer->rotation() > 0, "the thermometer in the mouth");
    waitForIcon(d, icon, "the thermometer", 5);
}

void giveOxygen(Driver& d) {
    Node* icon = buttonIcon(d, "checkup scene/buttons/oxygen.png");
    Node* mouth = onLayer(d, "checkup scene/wounds/6.png").at(0);
    carry(d, icon, [&] { return worldPosition(mouth); });
    Node* machine = node(d, "checkup scene/tools/2.png");
    Node* on = node(d, "checkup scene/tools/onbtn.png");
    // Movement right after the release shows that the mask was accepted. Without this check, the
    // wait below would pass at once on a machine that never started.
    require(machine->numberOfRunningActions() > 0, "the mask on the mouth");
    // The machine rolls in and settles (0.5 s wait, 0.3 s move, a 0.2 s nudge).
    waitUntil(
        d, [&] { return machine->numberOfRunningActions() == 0; }, 3,
        "the oxygen machine to roll in");
    // The button's place is read only now, after the machine has come to rest.
    d.tap(centre(on));
    waitForIcon(d, icon, "the oxygen mask", 5);
}

void putInEyeDrops(Driver& d) {
    Node* icon = buttonIcon(d, "checkup scene/buttons/eye-drop.png");
    Node* dropper = node(d, "checkup scene/tools/eye-drop.png");
    std::vector<Node*> tears = onLayer(d, "checkup scene/tools/eye-drop-3.png");
    require(tears.size() == 2, "two tears");
    // Sorted from left to right, so [0] is the left eye's tear and [1] the right eye's.
    std::sort(tears.begin(), tears.end(),
              [](Node* a, Node* b) { return a->positionX() < b->positionX(); });
    carry(d, icon, [&] { return worldPosition(tears[0]); });
    // After the left eye the dropper is carried on to the right one.
    waitUntil(
        d, [&] { return dropper->tag() == kCarried; }, 4, "the left eye's drop");
    // The first touch has ended, so a new finger goes down on the dropper where the scene left it.
    Vec2 from = worldPosition(dropper), to = worldPosition(tears[1]);
    press(d, from);
    moveTo(d, from, to, 8);
    lift(d, to);
    waitForIcon(d, icon, "the eye dropper", 4);
}

void wipeTears(Driver& d) {
    Node* icon = node(d, "checkup scene/buttons/tissue-box.png");
    // The icon's parent is what slides in, so that is the node watched for standstill. It comes
    // only after the eye drops, so this step has to follow putInEyeDrops.
    Node* button = icon->parent();
    // It comes in from the right after the eye drops.
    waitUntilStill(d, button, 3, "the tissue button to come in");
    d.tap(centre(icon));
    Node* tray = node(d, "thinking/tray.png");
    waitUntil(
        d, [&] { return tray->numberOfRunningActions() == 0; }, 2, "the tissue tray");
    d.tap(centre(node(d, "thinking/tissu-box.png")));
    Node* tissue = node(d, "checkup scene/tools/tissue.png");
    require(tissue->isVisible(), "a tissue out of the box");

    std::vector<Node*> tears = onLayer(d, "checkup scene/tools/eye-drop-3.png");
    std::sort(tears.begin(), tears.end(),
              [](Node* a, Node* b) { return a->positionX() < b->positionX(); });
    Vec2 from = worldPosition(tissue), on = worldPosition(tears[0]);
    press(d, from);
    moveTo(d, from, on, 4);
    // Small strokes over the tear until it is gone.
    for (int i = 0; i < 200 && tears[0]->opacity() != 0; ++i) {
        // The finger swings between 2 points left and 2 points right of the tear, one move a
        // frame, for at most 200 frames.
        d.touch(TouchPhase::Moved, on + Vec2(i % 2 ? 2.0f : -2.0f, 0));
        d.step();
    }
    lift(d, on);
    // Only the left tear is rubbed, yet both must be gone: the scene is expected to clear the
    // right one along with it.
    require(tears[0]->opacity() == 0 && tears[1]->opacity() == 0, "the tears wiped away");
    waitUntil(
        d, [&] { return !tissue->isVisible(); }, 3, "the tissue to be put away");
}

void recordEcg(Driver& d) {
    Node* icon = buttonIcon(d, "checkup scene/buttons/ecg 2.png");
    Node* machine = node(d, "checkup scene/buttons/ecg.png");
    d.tap(centre(icon));
    // The machine must be seen moving first; otherwise the wait for it to stand still would
    // succeed before it had come in.
    require(machine->numberOfRunningActions() > 0, "the ECG machine to come in");
    waitUntil(
        d, [&] { return machine->numberOfRunningActions() == 0; }, 7, "the ECG machine to leave");
}

void pluckThorns(Driver& d, bool tweezers) {
    const char* iconPath =
        tweezers ? "checkup scene/buttons/tweezer.png" : "checkup scene/buttons/mirror-picker.png";
    const char* toolPath =
        tweezers ? "checkup scene/tools/tweezer.png" : "checkup scene/tools/mirror-picker.png";
    const char* holdingPath =
        tweezers ? "checkup scene/tools/tweezer-2.png" : "checkup scene/tools/mirror-picker-2.png";
    const char* thornPath = tweezers ? "checkup scene/wounds/2.png" : "checkup scene/wounds/1.png";

    Node* icon = buttonIcon(d, iconPath);
    Node* tool = node(d, toolPath);
    Node* holding = node(d, holdingPath);
    require(!tool->children().empty(), std::string(toolPath) + " has its tip");
    Node* tip = tool->children().front().get();
    Node* tray = node(d, "checkup scene/thorn_collecting_tray.png");
    // A thorn counts while it is visible and fully opaque, so one that has been plucked leaves the
    // list without any bookkeeping here.
    auto thornsLeft = [&] {
        std::vector<Node*> left;
        for (Node* n : onLayer(d, thornPath))
            if (n->isVisible() && n->opacity() == 255) left.push_back(n);
        return left;
    };

    Vec2 at = centre(icon);
    press(d, at);
    require(tool->isVisible() && tool->tag() == kCarried, std::string(toolPath) + " in hand");
    // One finger stays down for all the rounds, and each round takes one thorn to the dish. Twelve
    // rounds are the limit, so the loop may end with thorns left; the check after it catches that.
    for (int round = 0; round < 12; ++round) {
        std::vector<Node*> left = thornsLeft();
        if (left.empty()) break;
        // The tool must be upright again for its tip to be where it was made.
        waitUntil(
            d, [&] { return tool->rotation() == 0; }, 1, "the tool to stop wiggling");
        // The finger jumps to its place in a single move, with the tip on the thorn. The offset is
        // measured anew each round, once the tool is upright.
        at = worldPosition(left.back()) - tipOffset(tool, tip);
        d.touch(TouchPhase::Moved, at);
        d.step();
        require(holding->isVisible(), "a thorn on the tip");
        waitUntil(
            d, [&] { return tray->numberOfRunningActions() == 0; }, 1, "the thorn dish");
        // The dish has stopped moving by now, so this is where it really stands when the thorn is
        // let go over it.
        at = worldPosition(tray);
        d.touch(TouchPhase::Moved, at);
        d.step();
        require(!holding->isVisible(), "the thorn dropped into the dish");
        d.wait(0.6);  // the thorn falls into the dish and the dish goes
    }
    require(thornsLeft().empty(), "every thorn plucked");
    lift(d, at);
    waitForIcon(d, icon, toolPath, 2);
}

void applyBandage(Driver& d, int design) {
    Node* icon = buttonIcon(d, "checkup scene/buttons/plaster.png");
    Node* wound = nullptr;
    // When several wounds are still fully opaque, the last one listed is chosen.
    for (Node* n : onLayer(d, "checkup scene/wounds/4.png"))
        if (n->opacity() == 255) wound = n;
    require(wound != nullptr, "a wound that still needs a bandage");
    carry(d, icon, [&] { return worldPosition(wound); });
    Node* grid = node(d, "checkup scene/grid.png");
    require(grid->tag() == 1, "the bandage grid to open");
    waitUntil(
        d, [&] { return grid->numberOfRunningActions() == 0; }, 2, "the bandage grid");
    d.tap(centre(node(d, "checkup scene/bandages/grid/" + std::to_string(design) + ".png")));
    waitUntil(
        d, [&] { return node(d, "main/home.png")->isVisible(); }, 2,
        "the home button after the bandage");
    waitForIcon(d, icon, "the bandage", 1);
}

void applyCream(Driver& d) {
    Node* icon = buttonIcon(d, "checkup scene/buttons/wound-recovery-careem.png");
    Node* cream = node(d, "checkup scene/tools/wound-recovery-careem.png");
    Node* tip = cream->children().at(0).get();
    std::vector<Node*> drops = onLayer(d, "checkup scene/drop.png");
    require(drops.size() == 2, "the two cream drops");
    Vec2 at = centre(icon);
    press(d, at);
    for (Node* drop : drops) {
        // The tip, not the finger, has to pass over the drop. One touch serves both drops, each
        // way starting where the last one ended.
        Vec2 to = worldPosition(drop) - tipOffset(cream, tip);
        moveTo(d, at, to, 6);
        at = to;
    }
    lift(d, at);
    waitForIcon(d, icon, "the wound cream", 2);
}

void giveInjection(Driver& d) {
    Node* icon = buttonIcon(d, "checkup scene/buttons/injection.png");
    Node* syringe = node(d, "checkup scene/injection/1.png");
    d.tap(centre(icon));
    require(syringe->isVisible(), "the syringe");
    // One pointer node serves both prompts, first at the vial and then at the arm.
    Node* pointer = node(d, "checkup scene/chracter.png");
    waitUntil(
        d, [&] { return pointer->isVisible(); }, 3, "the pointer at the vial");
    d.tap(centre(syringe));  // filling
    waitUntil(
        d, [&] { return pointer->isVisible(); }, 3, "the pointer at the arm");
    Node* target = nullptr;
    for (Node* n : onLayer(d, "checkup scene/injection/2.png")) target = n;
    require(target != nullptr, "the injection's target");
    // The syringe follows only a finger that stays on it: short steps.
    Vec2 from = centre(syringe), to = worldPosition(target);
    press(d, from);
    // Over 400 points, 40 steps are 10 points a frame, where the 12 steps used by carry would be
    // about 33.
    moveTo(d, from, to, 40);
    lift(d, to);
    waitUntil(
        d, [&] { return !syringe->isVisible(); }, 4, "the syringe to go");
}

// --- the X-ray -------------------------------------------------------------------------------

void touchNothing(Driver& d) {
    d.tap({320, 900});
}

void takeXray(Driver& d) {
    Node* icon = node(d, "checkup scene/buttons/x-ray 3.png");
    Node* button = icon->parent();
    waitUntilStill(d, button, 3, "the X-ray button to come in");
    d.tap(centre(button));
    Node* pointer = node(d, "checkup scene/chracter.png");
    waitUntil(
        d, [&] { return pointer->isVisible(); }, 3, "the X-ray machine's handle pointer");
    midStep("xrayMachine");
    d.tap(centre(node(d, "x-ray/m-2.png")));
    midStep("pullHandle");
    Node* next = node(d, "selection/next.png");
    int frames = 0;
    waitUntil(
        d,
        [&] {
            // waitUntil calls this once before each frame, so the count follows the frames, and ==
            // tells the listener a single time. If the next button shows before the 300th check,
            // this mid-step is not told.
            if (++frames == 300) midStep("xrayScanning");
            return next->isVisible();
        },
        16, "the X-ray to end with the next button");
}

void allExaminations(Driver& d) {
    waitForIntro(d);
    // wipeTears must follow putInEyeDrops, whose tears it wipes. Step holds a plain function
    // pointer, so walks with a further parameter are wrapped in lambdas without captures. The
    // listener hears "pluckThorns" twice, first for the tweezers and then for the mirror picker.
    steps(d, {{"listenToHeart", listenToHeart},
              {"takeTemperature", takeTemperature},
              {"giveOxygen", giveOxygen},
              {"putInEyeDrops", putInEyeDrops},
              {"wipeTears", wipeTears},
              {"pluckThorns", [](Driver& game) { pluckThorns(game, true); }},
              {"recordEcg", recordEcg},
              {"pluckThorns", [](Driver& game) { pluckThorns(game, false); }},
              {"applyBandage", [](Driver& game) { applyBandage(game); }},
              {"touchNothing", touchNothing}});
}

void tapNext(Driver& d) {
    // The button is not waited for here, since takeXray ends only once it is visible. The
    // hand-over to the next scene is left to the caller.
    d.tap(centre(node(d, "selection/next.png")));
    d.step();
}

}  // namespace tdm::headless::walkthrough::checkup

namespace tdm::headless::walkthrough {

void completeCheckUp(Driver& d) {
    using namespace checkup;
    // The scene has to be running already; this check does not wait for it.
    if (d.sceneName() != "CheckUpScene")
        throw Stuck("completeCheckUp: the running scene is " + d.sceneName());
    allExaminations(d);
    steps(d, {{"takeXray", takeXray}, {"tapNext", tapNext}});
}

}  // namespace tdm::headless::walkthrough
