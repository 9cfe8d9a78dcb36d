// Patient 1's bone storyline, played as a child would: fetch each tool from its button, take it
// where it works, and wait for the scene to bring the next one.
#include <cmath>
#include <cstdlib>
#include <string>

#include "automation/walkthroughs/walkthrough.h"

namespace tdm::headless::walkthrough::bone {
namespace {

// The index counts from zero in the order Driver::find lists the nodes, and callers rely on that
// order to tell apart nodes that share one image.
Node* nth(Driver& d, std::string_view image, size_t i) {
    auto all = d.find(image);
    // Asking for index 2 when two nodes exist ends in Stuck, "fewer than 3 of", instead of a read
    // past the end of the list.
    if (all.size() <= i)
        throw Stuck(d.sceneName() + ": fewer than " + std::to_string(i + 1) + " of " +
                    std::string(image));
    return all[i];
}

// A tap that lands where the node stands now.
void tapOn(Driver& d, Node* node) {
    d.tap(centre(node));
}

// Where a finger must be for a screwdriver's working tip, 0.4 of its width left of the finger
// and half its height above it, to be on `screw`.
Vec2 fingerForScrew(const Node* screwdriver, const Node* screw) {
    // For a screwdriver 100 wide and 200 high the offset is (40, -100), so a screw at (300, 500)
    // puts the finger at (340, 400).
    Size size = screwdriver->contentSize();
    return centre(screw) + Vec2(0.4f * size.width, -0.5f * size.height);
}

// Several nodes share each of these images, so the steps below pick them with nth: screwdrivers 0,
// 1 and 2, screws 0, 2 and 4.
constexpr const char* kScrew = "operationscene/plates/screwdriver/2.png";
constexpr const char* kScrewdriver = "operationscene/plates/screwdriver/4.png";

}  // namespace

// --- OperationScene ------------------------------------------------------------------------------

void cutSkin(Driver& d) {
    Node* button = need(d, "operationscene/button/button1.png");
    tapWhenShown(d, button, "button 1");
    // need does not wait, so the blade has to be in the scene already, hidden or not; waitShown
    // does the waiting.
    Node* blade = need(d, "operationscene/button/blade.png");
    waitShown(d, blade, "the blade after button 1");

    // The blade's middle follows the finger; only its tip cuts.
    const Node* tip = blade->children().front().get();
    // The tip is taken to be the blade's first child. With the tip 30 left of and 40 below the
    // blade's middle, reach is (-30, -40), and a mark at (200, 500) needs the finger at (230,
    // 540).
    Vec2 reach = blade->convertToWorldSpace(tip->position()) - centre(blade);
    std::vector<Vec2> marks;
    for (int i = 1; i <= 3; ++i)
        marks.push_back(
            centre(need(d, "operationscene/cutter/cutter-scrap" + std::to_string(i) + ".png")));
    Vec2 at = hold(d, centre(blade));
    for (Vec2 mark : marks) at = slideTo(d, at, mark - reach);
    release(d, at);

    Node* cutLine = need(d, "operationscene/cutter/cutter-line.png");
    waitUntil(
        d, [&] { return cutLine->opacity() > 0; },
        "the cut line after the blade crossed the three marks");
    // The cut opens on the first move of the blade once the line has stood for a while.
    Node* openCut = need(d, "operationscene/cutter/cutt.png");
    // Each nudge is a touch of its own: down on the blade where it stands now, 10 points down, up,
    // then a quarter of a second. After 40 of them, at least 10 seconds of game time, the walk
    // gives up; if the cut is open already, none is made.
    for (int nudge = 0; openCut->opacity() == 0; ++nudge) {
        if (nudge == 40) throw Stuck("OperationScene: the cut did not open under the blade");
        Vec2 p = hold(d, centre(blade));
        p = slideTo(d, p, p + Vec2(0, -10));
        release(d, p);
        d.wait(0.25);
    }
    waitShown(d, need(d, "operationscene/button/button2.png"), "button 2 after the cut opened");
}

void openWound(Driver& d) {
    Node* button = need(d, "operationscene/button/button2.png");
    tapWhenShown(d, button, "button 2");
    Node* snatcher = need(d, "snacher1.png");
    tapWhenShown(d, snatcher, "the snatcher after button 2");
    waitShown(d, need(d, "operationscene/button/button3.png"), "button 3 after the wound opened");
}

void scrapeBone(Driver& d) {
    Node* button = need(d, "operationscene/button/button3.png");
    tapWhenShown(d, button, "button 3");
    Node* scraper = need(d, "operationscene/button/bone-scraper.png");
    waitShown(d, scraper, "the bone scraper after button 3");
    // The scraper needs no tip offset as the blade did: the finger itself goes to the middle of
    // each piece, in one unbroken touch.
    std::vector<Vec2> pieces;
    for (int i = 1; i <= 4; ++i)
        pieces.push_back(
            centre(need(d, "operationscene/bone/bone-partical" + std::to_string(i) + ".png")));
    Vec2 at = hold(d, centre(scraper));
    for (Vec2 piece : pieces) at = slideTo(d, at, piece);
    release(d, at);
    waitShown(d, need(d, "operationscene/button/4.png"), "button 4 after the four bone pieces");
}

void pressNext(Driver& d) {
    Node* button = need(d, "operationscene/button/4.png");
    tapWhenShown(d, button, "button 4");
}

void openLeg(Driver& d) {
    // The scene is checked at once, not waited for. The steps must keep this order, because each
    // of the first three ends by waiting for the button that the next one presses.
    expectScene(d, "OperationScene");
    steps(d, {{"cutSkin", cutSkin},
              {"openWound", openWound},
              {"scrapeBone", scrapeBone},
              {"pressNext", pressNext}});
}

// --- SurgeryScene --------------------------------------------------------------------------------

void shootBloodCells(Driver& d) {
    Node* laser = need(d, "operationscene/blood checking/lazer.png");
    waitShown(d, laser, "the laser");
    // The list is built afresh on each call and holds only cells that are shown, so a hit cell
    // drops out once the scene hides it. Damaged cells are listed before white ones and are
    // therefore shot first.
    auto cellsLeft = [&] {
        std::vector<Node*> left;
        for (const char* image : {"operationscene/blood checking/demage-blood-parical.png",
                                  "operationscene/blood checking/white-blood-partical.png"})
            for (Node* cell : d.find(image))
                if (shown(cell)) left.push_back(cell);
        return left;
    };
    // The cells keep falling; each shot aims where the cell is in that very frame.
    for (int shot = 0; shot < 32; ++shot) {
        auto left = cellsLeft();
        if (left.empty()) break;
        tapOn(d, left.front());
    }
    if (!cellsLeft().empty()) throw Stuck("SurgeryScene: blood cells left after 32 shots");
    waitShown(d, need(d, "operationscene/button/5.png"),
              "the bone placer button after the last cell");
}

void straightenBones(Driver& d) {
    Node* button = need(d, "operationscene/button/5.png");
    tapWhenShown(d, button, "the bone placer button");
    Node* placer = need(d, "operationscene/rotatedbone/bone-placer.png");
    waitShown(d, placer, "the bone placer");

    std::vector<Node*> pieces;
    for (const char* image :
         {"operationscene/rotatedbone/left-down.png", "operationscene/rotatedbone/r-down.png",
          "operationscene/rotatedbone/r-top.png", "operationscene/rotatedbone/left-top.png"})
        pieces.push_back(need(d, image));
    // Both conditions count: a piece that is still turning may pass through 0 without having come
    // to rest there.
    auto allStraight = [&] {
        for (Node* piece : pieces)
            if (piece->rotation() != 0 || piece->numberOfRunningActions() > 0) return false;
        return true;
    };

    // The placer hides while a piece turns and comes back to its place; the finger stays down
    // and picks it up again with its next move.
    Vec2 at = hold(d, centre(placer));
    for (int round = 0; round < 3 && !allStraight(); ++round) {
        for (Node* piece : pieces) {
            // A piece at 12 is visited, while one at 5 is passed over in this round. Only the wait
            // after the loop insists on exactly 0 for all four.
            if (piece->rotation() < 7) continue;
            waitShown(d, placer, "the bone placer to come back");
            at = slideTo(d, at, centre(piece));
            waitUntil(
                d, [&] { return piece->numberOfRunningActions() == 0; }, "a bone piece to turn");
        }
    }
    waitUntil(d, allStraight, "the four bone pieces to stand straight");
    release(d, at);
    waitShown(d, need(d, "operationscene/button/6.png"),
              "the bone plate button after the pieces stood straight");
}

void fixPlates(Driver& d) {
    Node* button = need(d, "operationscene/button/6.png");
    tapWhenShown(d, button, "the bone plate button");
    // Both plates and both targets are fixed before anything moves, so placing the first plate
    // cannot change where the second one goes.
    Node* first = nth(d, "operationscene/plates/3.png", 0);
    Node* second = nth(d, "operationscene/plates/3.png", 1);
    waitShown(d, first, "the plates in the tray");

    // The point half way between two pieces: middles at (200, 600) and (220, 500) give (210, 550).
    auto middle = [&](const char* upper, const char* lower) {
        Vec2 a = centre(need(d, upper)), b = centre(need(d, lower));
        return Vec2((a.x + b.x) / 2, (a.y + b.y) / 2);
    };
    Vec2 left = middle("operationscene/rotatedbone/left-top.png",
                       "operationscene/rotatedbone/left-down.png");
    Vec2 right =
        middle("operationscene/rotatedbone/r-top.png", "operationscene/rotatedbone/r-down.png");
    // Along the bottom, then straight up: clear of the screwdriver the first plate brings.
    for (auto [plate, pair] : {std::pair{first, left}, std::pair{second, right}}) {
        Vec2 from = centre(plate);
        Vec2 at = hold(d, from);
        // A plate at (100, 80) meant for (250, 550) passes through (250, 80) on its way.
        at = slideTo(d, at, {pair.x, from.y});
        at = slideTo(d, at, pair);
        release(d, at);
        // A fixed plate is known by its height, within half a point of 0.65 of the design height.
        // There is no wait, so the scene must have put it there by the end of the release.
        if (std::abs(plate->positionY() - 0.65f * Director::kDesignSize.height) > 0.5f)
            throw Stuck("SurgeryScene: a plate dropped on a pair of pieces was not fixed there");
    }
}

void driveScrews(Driver& d) {
    Node* big = nth(d, kScrewdriver, 0);
    Node* small = nth(d, kScrewdriver, 1);
    Node* r1 = nth(d, kScrew, 0);
    Node* l1 = nth(d, kScrew, 2);
    waitUntil(
        d, [&] { return shown(big) && shown(small); }, "both screwdrivers");

    // Both start in one place and follow the finger together until each has its first screw.
    Vec2 at = hold(d, centre(small));
    // The small screwdriver's offset is used for the first stop and the big one's for the second.
    // The two sizes may differ, so swapping the stops would put the wrong tip on each screw.
    at = slideTo(d, at, fingerForScrew(small, l1));
    at = slideTo(d, at, fingerForScrew(big, r1));
    release(d, at);
    // An opacity of exactly 250 is the sign that a screw has been taken; it is read straight after
    // the release. The remaining screws are left to the scene, and the wait below covers them.
    if (l1->opacity() != 250 || r1->opacity() != 250)
        throw Stuck("SurgeryScene: the screwdrivers did not drive their first screws");
    waitUntil(
        d, [&] { return !shown(big) && !shown(small); }, "the screwdrivers to finish and leave");
    // The stitching button comes with the next touch that ends.
    d.tap({0.95f * Director::kDesignSize.width, 0.05f * Director::kDesignSize.height});
    waitShown(d, need(d, "operationscene/button/7.png"), "the stitching button");
}

void stitchWound(Driver& d) {
    Node* button = need(d, "operationscene/button/7.png");
    waitShown(d, button, "the stitching button");
    // Taken while the picture still shows f1.png. Its image changes as stitches are laid, so a
    // later search by this name could miss it.
    Node* picture = need(d, "f1.png");
    tapOn(d, button);
    Node* machine = need(d, "operationscene/stiches/stiching-machine.png");
    Node* needle = need(d, "operationscene/stiches/nidel.png");
    waitShown(d, machine, "the stitching machine");

    // The count is read from the image name: "f7.png" gives 7. A hidden picture counts as 0,
    // although its name already says 1.
    auto stitches = [&] {
        if (!shown(picture)) return 0;
        const std::string frame(Driver::imageOf(picture));  // "f<n>.png"
        return std::atoi(frame.c_str() + 1);
    };
    // The needle rides on the machine; find where it sits from the finger.
    Vec2 at = hold(d, centre(machine));
    // The one-point slide gives the machine a move to follow, so the offset is measured with the
    // machine in hand.
    at = slideTo(d, at, at + Vec2(0, 1));
    Vec2 needleFromFinger = centre(needle) - at;

    // Down the cut from above its top, a little at a time, letting the needle finish each turn.
    Size frame = picture->contentSize();
    // The path starts and ends one needle height beyond the picture. With its middle at y 500, a
    // height of 200 and a needle 40 high, y runs from 640 down to 360, which is at most 57 stops
    // of 5 points.
    Vec2 top = centre(picture) + Vec2(0, frame.height / 2 + needle->contentSize().height);
    Vec2 bottom = centre(picture) - Vec2(0, frame.height / 2 + needle->contentSize().height);
    at = slideTo(d, at, top - needleFromFinger);
    for (float y = top.y; y >= bottom.y && stitches() < 10; y -= 5) {
        int before = stitches();
        at = slideTo(d, at, Vec2(top.x, y) - needleFromFinger);
        if (stitches() > before) {
            waitUntil(
                d, [&] { return needle->numberOfRunningActions() == 0; }, "the needle to turn");
            // The tenth stitch has no mid-step; the listener hears the end of the whole step
            // instead.
            if (stitches() < 10) midStep("stitch", at);
        }
    }
    release(d, at);
    if (stitches() < 10)
        throw Stuck("SurgeryScene: " + std::to_string(stitches()) + " stitches laid, not 10");
    waitShown(d, need(d, "operationscene/button/8.png"),
              "the bone rod button after the tenth stitch");
}

void fitBoneRod(Driver& d) {
    Node* button = need(d, "operationscene/button/8.png");
    tapWhenShown(d, button, "the bone rod button");
    // The third screwdriver and the fifth screw belong to the rod. The walk drives only this one
    // screw and then waits for the next button, leaving the rest to the scene.
    Node* screwdriver = nth(d, kScrewdriver, 2);
    Node* screw = nth(d, kScrew, 4);
    waitShown(d, screwdriver, "the rod screwdriver");
    Vec2 at = hold(d, centre(screwdriver));
    at = slideTo(d, at, fingerForScrew(screwdriver, screw));
    release(d, at);
    if (screw->opacity() != 250)
        throw Stuck("SurgeryScene: the rod screwdriver did not drive the first rod screw");
    waitShown(d, need(d, "operationscene/next.png"), "the next button after the rod screws");
}

void tapNext(Driver& d) {
    Node* next = need(d, "operationscene/next.png");
    tapWhenShown(d, next, "the next button");
}

void operateBone(Driver& d) {
    // The order is fixed, as each step needs what the one before brought. Most end by waiting for
    // the next button; fixPlates does not, so driveScrews begins by waiting for both screwdrivers.
    expectScene(d, "SurgeryScene");
    steps(d, {{"shootBloodCells", shootBloodCells},
              {"straightenBones", straightenBones},
              {"fixPlates", fixPlates},
              {"driveScrews", driveScrews},
              {"stitchWound", stitchWound},
              {"fitBoneRod", fitBoneRod},
              {"tapNext", tapNext}});
}

}  // namespace tdm::headless::walkthrough::bone
