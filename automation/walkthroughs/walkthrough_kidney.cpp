// Patient 3's kidney storyline, played as a child would: take each tool where it works, wait for
// the scene to bring the next one, tap what the pointer shows.
#include <string>
#include <vector>

#include "automation/walkthroughs/walkthrough.h"

namespace tdm::headless::walkthrough::kidney {
namespace {

void waitStill(Driver& d, const Node* node, std::string_view what) {
    waitUntil(
        d, [&] { return node->numberOfRunningActions() == 0; }, what);
}

// One move of a finger that is down, to where it already is: a held tool takes it as a move.
void nudge(Driver& d, Vec2 at) {
    d.touch(TouchPhase::Moved, at);
    d.step();
}

// The layer's own children showing `image`, in the order the scene added them (children of
// tools, such as their tips, are left out).
std::vector<Node*> onLayer(Driver& d, std::string_view image) {
    std::vector<Node*> found;
    for (Node* node : d.find(image))
        if (node->parent() && node->parent()->parent() == d.scene()) found.push_back(node);
    return found;
}

Node* childShowing(const Node* parent, std::string_view image) {
    for (const auto& child : parent->children())
        if (Driver::imageOf(child.get()) == image) return child.get();
    throw Stuck("no " + std::string(image) + " on " + std::string(Driver::imageOf(parent)));
}

// Where the finger must be for `tool`'s working tip (its first child) to be on `spot`. A held
// tool's middle follows the finger.
Vec2 fingerForTip(const Node* tool, Vec2 spot) {
    const Node* tip = tool->children().front().get();
    return spot - (tool->convertToWorldSpace(tip->position()) - tool->position());
}

constexpr const char* kLine = "bodycutscene/single line marker.png";

}  // namespace

// --- KidneyScene ---------------------------------------------------------------------------------

void markSkin(Driver& d) {
    Node* marker = need(d, "bodycutscene/marker-base.png");
    std::vector<Node*> lines = onLayer(d, kLine);
    if (lines.size() != 5) throw Stuck("KidneyScene: not five marker lines");
    Vec2 at = hold(d, centre(marker));
    for (Node* line : lines)
        if (!line->isVisible()) at = slideTo(d, at, line->position());
    for (Node* line : lines)
        if (!line->isVisible()) throw Stuck("KidneyScene: the marker left a line undrawn");
    // The step ends with the move after the fifth line.
    nudge(d, at + Vec2(0, -1));
    release(d, at);
    waitShown(d, need(d, "bodycutscene/tongs.png"), "the tongs after the five lines");
}

void disinfectSkin(Driver& d) {
    Node* tongs = need(d, "bodycutscene/tongs.png");
    waitShown(d, tongs, "the tongs");
    Node* cleanCotton = childShowing(tongs, "bodycutscene/cotton-ball-clean.png");
    Node* dippedCotton = childShowing(tongs, "bodycutscene/cotton-ball-dipped.png");
    Node* trayCotton = onLayer(d, "bodycutscene/cotton-ball-clean.png").at(0);
    Node* disinfectant = need(d, "bodycutscene/dissinfectent-liquid.png");
    Node* spread = need(d, "bodycutscene/liquidspread.png");

    Vec2 at = hold(d, centre(tongs));
    at = slideTo(d, at, centre(trayCotton));
    if (!shown(cleanCotton)) throw Stuck("KidneyScene: the tongs did not pick the cotton ball");
    at = slideTo(d, at, centre(disinfectant));
    if (!shown(dippedCotton)) throw Stuck("KidneyScene: the cotton was not dipped");
    at = slideTo(d, at, onLayer(d, kLine).at(2)->position());
    release(d, at);
    waitUntil(
        d, [&] { return spread->opacity() > 0; }, "the disinfectant to spread");
    waitShown(d, need(d, "bodycutscene/scalpel.png"), "the scalpel after the disinfecting");
}

void cutSkin(Driver& d) {
    Node* scalpel = need(d, "bodycutscene/scalpel.png");
    waitShown(d, scalpel, "the scalpel");
    std::vector<Node*> lines = onLayer(d, kLine);
    std::vector<Node*> stages;
    for (int i = 1; i <= 4; ++i)
        stages.push_back(need(d, "bodycutscene/cut/" + std::to_string(i) + ".png"));

    Vec2 at = hold(d, centre(scalpel));  // it turns to cut as it is picked up
    // The second dash goes with the third.
    for (int line : {0, 2, 3, 4})
        at = slideTo(d, at, fingerForTip(scalpel, lines[line]->position()));
    for (Node* stage : stages)
        if (!stage->isVisible()) throw Stuck("KidneyScene: the scalpel left a cut unmade");
    nudge(d, at + Vec2(0, -1));
    release(d, at);
    waitShown(d, need(d, "bodycutscene/bovie.png"), "the bovie after the four cuts");
}

void sealBleeding(Driver& d) {
    Node* bovie = need(d, "bodycutscene/bovie.png");
    waitShown(d, bovie, "the bovie");
    std::vector<Node*> spots;
    for (const char* image : {"bodycutscene/1.png", "bodycutscene/2.png", "bodycutscene/3.png"})
        for (Node* spot : onLayer(d, image)) spots.push_back(spot);

    Vec2 at = hold(d, centre(bovie));
    for (Node* spot : spots) {
        // A spot still welling up cannot be sealed yet.
        waitStill(d, spot, "a blood spot to well up");
        if (spot->opacity() == 0) continue;  // sealed on the way to another
        at = slideTo(d, at, fingerForTip(bovie, spot->position()));
        if (spot->opacity() == 255) throw Stuck("KidneyScene: the bovie did not seal a spot");
    }
    for (Node* spot : spots) waitStill(d, spot, "a blood spot to fade");
    // The move that finds every spot sealed hands over.
    nudge(d, at + Vec2(0, -1));
    release(d, at);
}

void openBody(Driver& d) {
    expectScene(d, "KidneyScene");
    steps(d, {{"markSkin", markSkin},
              {"disinfectSkin", disinfectSkin},
              {"cutSkin", cutSkin},
              {"sealBleeding", sealBleeding}});
}

// --- Operation and Operation3 --------------------------------------------------------------------

void turnCrank(Driver& d) {
    d.tap(centre(need(d, "heartshowscene/clampmachine/handle-of-clamp.png")));
}

// --- Operation1 ----------------------------------------------------------------------------------

void cutBone(Driver& d) {
    expectScene(d, "Operation1");
    Node* cutter = need(d, "heartoperation/cutter/hand-cutter-base.png");
    d.tap(centre(cutter));
    waitStill(d, cutter, "the cutter's ride");
    Node* pointer = need(d, "bodycutscene/hand.png");
    // Right, left, middle: each where it stands once the pointer shows it.
    for (const char* piece : {"heartoperation/2.png", "heartoperation/1.png"}) {
        waitShown(d, pointer, "the pointer to show the next bone piece");
        d.tap(centre(need(d, piece)));
    }
    waitShown(d, pointer, "the pointer to show the middle bone piece");
    Node* middle = need(d, "heartoperation/3.png");
    d.tap(centre(middle));
    waitStill(d, middle, "the middle bone piece to leave");
    d.tap(centre(need(d, "heartshowscene/circle.png")));
}

// --- HammerMiniGame ------------------------------------------------------------------------------

void washWeb(Driver& d) {
    Node* pipe = need(d, "hammerminigame/water-pipe.png");
    Node* web = need(d, "hammerminigame/web.png");
    waitShown(d, pipe, "the water pipe");
    // The shower lands up and to the right of the finger.
    const Size screen = Director::kDesignSize;
    Vec2 aim = centre(web) - Vec2(0.2f * screen.width, 0.025f * screen.height);
    Vec2 at = hold(d, centre(pipe));
    at = slideTo(d, at, aim);
    waitUntil(
        d, [&] { return web->opacity() == 0; }, "the web to wash away");
    release(d, at);
    waitUntil(
        d, [&] { return shown(need(d, "hammerminigame/xrayscene_woundrecovery_cream_big.png")); },
        "the cream tube after the web");
}

void spreadCream(Driver& d) {
    std::vector<Node*> drops = d.find("hammerminigame/xrayscene_woundcream-drop.png");
    std::vector<Node*> spots = d.find("hammerminigame/1.png");
    if (drops.size() != 4 || spots.size() != 4) throw Stuck("HammerMiniGame: not four spots");
    for (Node* drop : drops) {
        waitUntil(
            d, [&] { return drop->opacity() == 255 && drop->numberOfRunningActions() == 0; },
            "a cream drop");
        d.tap(centre(drop));
    }
    for (Node* spot : spots)
        waitUntil(
            d, [&] { return spot->opacity() == 0; }, "a spot to clear");
    // The next touch to end hands over.
    d.tap({0.95f * Director::kDesignSize.width, 0.05f * Director::kDesignSize.height});
}

void washAndCream(Driver& d) {
    expectScene(d, "HammerMiniGame");
    steps(d, {{"washWeb", washWeb}, {"spreadCream", spreadCream}});
}

// --- Operation2 ----------------------------------------------------------------------------------

void placeChip(Driver& d) {
    Node* chip = need(d, "heartoperation/peacemaker/chip.png");
    Node* label = childShowing(chip, "heartoperation/peacemaker/text-normal.png");
    Node* warning = childShowing(chip, "heartoperation/peacemaker/warning-text.png");
    Node* circle = need(d, "heartshowscene/circle.png");
    Vec2 at = hold(d, centre(chip));
    Vec2 to = centre(circle);
    slide(d, at, to, 10);
    release(d, to);
    if (!label->isVisible() && !warning->isVisible())
        throw Stuck("Operation2: the chip was not placed on the circle");
    waitShown(d, warning, "the chip's warning");
}

void cutLungFree(Driver& d) {
    Node* scissors = need(d, "scissorf1.png");
    Node* circle = need(d, "heartshowscene/circle.png");
    waitUntil(
        d, [&] { return circle->isVisible() && scissors->numberOfRunningActions() == 0; },
        "the scissors to come");
    Node* lung = need(d, "heartoperation/grms/bad-lung.png");
    Vec2 place = centre(circle);
    Vec2 at = hold(d, centre(scissors));
    // Towards the circle's place until they snip; going on, the finger would drag the freed lung.
    while (scissors->tag() == 1 && (place - at).length() > 1) {
        Vec2 step = place - at;
        if (step.length() > 10) step = step * (10 / step.length());
        at = slideTo(d, at, at + step, 10);
    }
    release(d, at);
    if (lung->numberOfRunningActions() == 0) throw Stuck("Operation2: the scissors did not cut");
    waitStill(d, scissors, "the scissors to cut and leave");
}

void removeBadLung(Driver& d) {
    Node* lung = need(d, "heartoperation/grms/bad-lung.png");
    Node* circle = need(d, "heartshowscene/circle.png");
    Vec2 at = hold(d, centre(lung));
    if (!circle->isVisible())
        throw Stuck("Operation2: touching the bad lung did not mark the tray");
    // The lung follows only a finger that stays on it: small steps.
    Vec2 tray = circle->position();
    while (circle->isVisible() && (tray - at).length() > 1) {
        Vec2 step = tray - at;
        if (step.length() > 10) step = step * (10 / step.length());
        at = slideTo(d, at, at + step, 10);
    }
    release(d, at);
    if (circle->isVisible()) throw Stuck("Operation2: the bad lung did not reach the tray");
    Node* newLung = need(d, "heartoperation/grms/new-lung.png");
    waitUntil(
        d,
        [&] {
            return newLung->numberOfRunningActions() == 0 &&
                   newLung->positionX() < Director::kDesignSize.width;
        },
        "the new lung on the tray");
}

void setNewLung(Driver& d) {
    d.tap(centre(need(d, "heartoperation/grms/new-lung.png")));
}

void replaceLung(Driver& d) {
    expectScene(d, "Operation2");
    steps(d, {{"placeChip", placeChip},
              {"cutLungFree", cutLungFree},
              {"removeBadLung", removeBadLung},
              {"setNewLung", setNewLung}});
}

// --- StichScene ----------------------------------------------------------------------------------

void openCover(Driver& d) {
    Node* layer = d.scene()->children().front().get();
    waitStill(d, layer, "the view to zoom out");
    Node* cover = need(d, "heartshowscene/stiches/stichingmachine/cover.png");
    d.tap(centre(cover));
    waitUntil(
        d, [&] { return cover->opacity() == 0; }, "the cover to spin away");
}

void stitchCut(Driver& d) {
    Node* machine = need(d, "heartshowscene/stiches/stichingmachine/base-peice.png");
    Node* needle = need(d, "heartshowscene/stiches/stichingmachine/needle.png");
    Node* strip = need(d, "f1.png");
    // The strip shows f1 both before and after the first stitch: count the stitch sounds.
    const size_t before = d.events().effects("sounds/stitch.wav").size();
    auto stitches = [&] {
        return static_cast<int>(d.events().effects("sounds/stitch.wav").size() - before);
    };
    // The ten points run down the strip; the middle one takes two stitches.
    const float height = strip->contentSize().height;
    std::vector<Vec2> points;
    for (float k : {0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f, -0.1f, -0.2f, -0.3f, -0.4f})
        points.push_back(strip->position() + Vec2(0, k * height));

    Vec2 at = hold(d, centre(machine));
    if (machine->rotation() != 0) throw Stuck("StichScene: the machine was not picked up");
    at = slideTo(d, at, at + Vec2(0, 1), 10);
    Vec2 needleFromFinger = centre(needle) - at;
    for (size_t k = 0; k < points.size(); ++k) {
        at = slideTo(d, at, points[k] - needleFromFinger, 10);
        // A needle still turning from the last stitch may miss; once straight it meets the point.
        for (int tries = 0; stitches() <= static_cast<int>(k); ++tries) {
            if (tries == 3)
                throw Stuck("StichScene: no stitch " + std::to_string(k + 1) + " at its point");
            waitStill(d, needle, "the needle to turn");
            nudge(d, at);
        }
        if (k + 1 < points.size()) midStep("stitch", at);
    }
    release(d, at);
}

void stitchKidney(Driver& d) {
    expectScene(d, "StichScene");
    steps(d, {{"openCover", openCover}, {"stitchCut", stitchCut}});
}

}  // namespace tdm::headless::walkthrough::kidney
