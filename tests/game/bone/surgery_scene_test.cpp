// The bone surgery scene: the touch dispatch and each of its six tools.
#include "game/storylines/bone/surgery_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "automation/walkthroughs/walkthrough.h"
#include "platform/headless/driver.h"
#include "tests/game/booted_scene.h"

namespace tandrimo {
namespace {

using namespace tdm;
using tdm::headless::Driver;
using tdm::headless::Event;
namespace walk = tdm::headless::walkthrough;

// Scene size that the expected positions are built from. Coordinates below are mostly written as
// fractions of it, so 0.25f * w is 160 and 0.5f * h is 480; the laser's sideways offset uses h
// too, and 0.025f * h is 24.
constexpr float w = 640, h = 960;

constexpr const char* kView = "operationscene/blood checking/bg.png";
constexpr const char* kLaser = "operationscene/blood checking/lazer.png";
constexpr const char* kDamaged = "operationscene/blood checking/demage-blood-parical.png";
constexpr const char* kWhite = "operationscene/blood checking/white-blood-partical.png";
constexpr const char* kPlacer = "operationscene/rotatedbone/bone-placer.png";
constexpr const char* kSmallPlacer = "operationscene/rotatedbone/bone-placer-small.png";
constexpr const char* kBigPlacer = "operationscene/rotatedbone/bone-placer-big.png";
constexpr const char* kHand = "operationscene/xrayscene_hand.png";
constexpr const char* kPlate = "operationscene/plates/3.png";
constexpr const char* kScrew = "operationscene/plates/screwdriver/2.png";
constexpr const char* kScrewdriver = "operationscene/plates/screwdriver/4.png";
constexpr const char* kMachine = "operationscene/stiches/stiching-machine.png";
constexpr const char* kNeedle = "operationscene/stiches/nidel.png";
constexpr const char* kNext = "operationscene/next.png";
// The index is what the tests go by: 0 brings the bone placer, 1 the plates, 2 the stitching
// machine and 3 the bone rod. Driving the plate screws has no button of its own, so the list is
// shorter than the list of steps.
constexpr const char* kToolButtons[] = {
    "operationscene/button/5.png", "operationscene/button/6.png", "operationscene/button/7.png",
    "operationscene/button/8.png"};
// Kept in tag order, since a piece is looked up at index tag - 1.
constexpr const char* kPieces[] = {
    "operationscene/rotatedbone/r-top.png",     // tag 1, upper right
    "operationscene/rotatedbone/r-down.png",    // tag 2, lower right
    "operationscene/rotatedbone/left-top.png",  // tag 3, upper left
    "operationscene/rotatedbone/left-down.png"  // tag 4, lower left
};

// Fixture for tests that run on one booted scene. Nodes are found by image, and where several
// share an image the index in the result of d.find tells them apart. Hands A to D are 0 to 3.
// Screws 0 and 1 belong to the right plate, 2 and 3 to the left, 4 to 6 to the rod. Screwdriver 0
// is the right one, 1 the left, 2 the rod's. A change in that order breaks the tests even when the
// scene looks the same.
class BoneSurgeryScene : public scene_test::BootedSceneTest<SurgeryScene> {
protected:
    // An index past the last match gives null instead of reading outside the vector.
    Node* nth(const std::string& image, size_t i) {
        auto all = d.find(image);
        return i < all.size() ? all[i] : nullptr;
    }
    // The tag must be 1 to 4; there is no range check before the array is indexed.
    Node* piece(int tag) { return one(kPieces[tag - 1]); }
    // 'A' gives index 0 and 'D' index 3. A letter before 'A' would wrap to a huge index and come
    // back as null.
    Node* hand(char which) { return nth(kHand, static_cast<size_t>(which - 'A')); }
    size_t pushAds() { return hostCalls("startAirPushAds"); }
    // The result follows the order of kToolButtons, not the order in which the buttons appeared.
    // Tests use its size to check that no more than one tool is on offer.
    std::vector<Node*> shownToolButtons() {
        std::vector<Node*> out;
        for (const char* image : kToolButtons)
            if (walk::shown(one(image))) out.push_back(one(image));
        return out;
    }
    // Looks one level deep only, among the direct children of the scene's first child, and takes
    // the first particle system there. A particle system nested deeper is not found, and the
    // result is then null.
    ParticleSystem* smoke() {
        for (const auto& child : d.scene()->children().front()->children())
            if (auto* p = dynamic_cast<ParticleSystem*>(child.get())) return p;
        return nullptr;
    }
    // The cells are spread over two images, so both lookups are joined and then sorted by tag.
    // Index i therefore holds tag i + 1 whichever image that cell has. Hidden cells are included,
    // so callers filter by visibility themselves.
    std::vector<Node*> cells() {
        auto all = d.find(kDamaged);
        auto white = d.find(kWhite);
        all.insert(all.end(), white.begin(), white.end());
        std::sort(all.begin(), all.end(), [](Node* a, Node* b) { return a->tag() < b->tag(); });
        return all;
    }

    // Steps of the scene done by the walk, up to the one a test looks at.
    void untilPlacer() {
        // The blood check has to be finished first, because button 0 shows only once the view has
        // closed.
        walk::bone::shootBloodCells(d);
        d.tap(walk::centre(one(kToolButtons[0])));
    }
    void untilPlates() {
        walk::bone::shootBloodCells(d);
        walk::bone::straightenBones(d);
        // Stops with the plates in the tray and none of them dropped yet.
        d.tap(walk::centre(one(kToolButtons[1])));
    }
    void untilScrews() {
        // No button is tapped here, unlike in untilPlates: the fixPlates walk starts from the
        // state straightenBones leaves.
        walk::bone::shootBloodCells(d);
        walk::bone::straightenBones(d);
        walk::bone::fixPlates(d);
    }
    void untilStitching() {
        untilScrews();
        walk::bone::driveScrews(d);
        d.tap(walk::centre(one(kToolButtons[2])));
    }
    // Drops a plate from the tray at `to`, going round the screwdrivers' place.
    void dropPlate(Node* plate, Vec2 to) {
        // Read before the touch, because the plate moves with the finger from then on. The path
        // has two legs: sideways at the tray's height to to.x, then straight to the target.
        Vec2 from = plate->position();
        down(from);
        move({to.x, from.y});
        move(to);
        up();
    }
};

// --- set-up and the blood check ------------------------------------------------------------------

TEST_F(BoneSurgeryScene, OpensOnTheBloodCheckWithNoToolButton) {
    ASSERT_EQ(d.sceneName(), "SurgeryScene");
    EXPECT_EQ(d.audio().musicPath(), "sounds/knee surgery background.wav");
    EXPECT_TRUE(shownToolButtons().empty());
    EXPECT_TRUE(one(kView)->isVisible());
    EXPECT_FALSE(one(kLaser)->isVisible());
    auto tv = d.events().effects("sounds/tv distorted.wav");
    ASSERT_EQ(tv.size(), 1u);
    EXPECT_TRUE(tv[0]->loop);
    EXPECT_TRUE(d.audio().isEffectPlaying(tv[0]->id));
    // Preloads and plays are both Effect events, so the op is compared as well. Each match is a
    // bool that adds 1 to the sum.
    size_t preloads = 0;
    for (const auto& e : d.events().all())
        preloads += e.kind == Event::Kind::Effect && e.op == "preload";
    EXPECT_EQ(preloads, 8u);

    auto all = cells();
    ASSERT_EQ(all.size(), 8u);
    for (int tag = 1; tag <= 8; ++tag) {
        Node* cell = all[static_cast<size_t>(tag - 1)];
        EXPECT_EQ(cell->tag(), tag);
        EXPECT_FALSE(cell->isVisible());
        // The lanes run from right to left, 0.13 of the width apart: tag 1 is at 0.95 * 640 = 608
        // and tag 8 at 0.04 * 640 = 25.6. The scale is checked only as a range, with 0.4 allowed
        // and 1.0 not.
        EXPECT_NEAR(cell->positionX(), (0.95f - 0.13f * static_cast<float>(tag - 1)) * w, 0.01f);
        EXPECT_GE(cell->scale(), 0.4f);
        EXPECT_LT(cell->scale(), 1.0f);
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(d.events().warnings().empty()) << d.events().warnings().front();

    // The screen blinks, then the TV noise stops and the cells, the cap and the laser come.
    d.wait(2.1);
    EXPECT_FALSE(d.audio().isEffectPlaying(tv[0]->id));
    EXPECT_FALSE(one("operationscene/blood checking/machine-insude.png")->isVisible());
    EXPECT_FALSE(one("operationscene/blood checking/3.png")->isVisible());
    EXPECT_TRUE(one("operationscene/blood checking/CAP.png")->isVisible());
    EXPECT_TRUE(one(kLaser)->isVisible());
    for (Node* cell : cells()) EXPECT_TRUE(cell->isVisible());
}

// Each cell has its own lane: a fixed x, a top at top[i] * h and a lowest point fall[i] view
// heights below that. For the first cell the top is 0.75 * 960 = 720 and the floor 720 minus half
// the view's height. Frames are stepped one by one so that a single stray frame is caught.
TEST_F(BoneSurgeryScene, CellsKeepFallingDownTheirOwnLanes) {
    const float viewHeight = one(kView)->contentSize().height;
    const float top[] = {0.75f, 0.775f, 0.8f, 0.825f, 0.85f, 0.825f, 0.8f, 0.775f};
    const float fall[] = {0.5f, 0.525f, 0.55f, 0.575f, 0.55f, 0.525f, 0.5f, 0.475f};
    // Starts far above the scene so that the first frame's position replaces it.
    std::vector<float> lowest(8, 1e9f);
    auto all = cells();
    std::vector<float> x;
    for (Node* cell : all) x.push_back(cell->positionX());
    for (int frame = 0; frame < 600; ++frame) {
        d.step();
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(all[i]->positionX(), x[i]);
            lowest[i] = std::min(lowest[i], all[i]->positionY());
            // The bounds count only from frame 201, a bit over 3.3 s in at 60 frames a second.
            // Before that the heights are just recorded, and a cell may still be outside its lane.
            if (frame > 200) {
                ASSERT_LE(all[i]->positionY(), top[i] * h + 0.01f) << "cell " << i + 1;
                ASSERT_GE(all[i]->positionY(), top[i] * h - fall[i] * viewHeight - 0.01f);
            }
        }
    }
    // Without this a cell standing still at its top would pass every bound above. Each one must
    // have come down by more than a fifth of the view's height.
    for (size_t i = 0; i < 8; ++i) EXPECT_LT(lowest[i], top[i] * h - 0.2f * viewHeight);
}

// The laser is placed when the touch begins and stays there until the next one. For a finger at
// (320, 100) it stands at (320 + 24, 100 - 120) = (344, -20). The wait before it is needed because
// the laser stays hidden while the screen blinks.
TEST_F(BoneSurgeryScene, ALaserTapOnAnEmptySpotShootsNothingAndMovesNeverMoveTheLaser) {
    d.wait(2.1);
    Node* laser = one(kLaser);
    down({320, 100});
    EXPECT_EQ(laser->position(), Vec2(320 + 0.025f * h, 100 - 0.125f * h));
    move({500, 300});
    EXPECT_EQ(laser->position(), Vec2(320 + 0.025f * h, 100 - 0.125f * h));
    up();
    EXPECT_EQ(played("sounds/killing white blood cells.wav"), 0u);
    for (Node* cell : cells()) EXPECT_TRUE(cell->isVisible());
}

TEST_F(BoneSurgeryScene, OneTapShootsEveryCellUnderIt) {
    d.wait(2.1);
    auto all = cells();
    // Two cells brought together under the finger for one frame.
    all[1]->setPosition(all[0]->position());
    // Copied as a value, so the smoke can be compared with the touched point even though cells
    // keep moving.
    Vec2 p = all[0]->position();
    down(p);
    EXPECT_FALSE(all[0]->isVisible());
    EXPECT_FALSE(all[1]->isVisible());
    EXPECT_TRUE(all[2]->isVisible());
    // One sound for each cell shot, not one for each tap.
    EXPECT_EQ(played("sounds/killing white blood cells.wav"), 2u);
    ASSERT_NE(smoke(), nullptr);
    EXPECT_TRUE(smoke()->isVisible());
    EXPECT_TRUE(smoke()->isActive());
    EXPECT_EQ(smoke()->position(), p);
    // The tip is the laser's first child. It flashes with the shot and fades out: the first check
    // only asks for it to be bright, the one a second later for it to be fully gone.
    Node* tip = one(kLaser)->children().front().get();
    EXPECT_GT(tip->opacity(), 200);
    up();
    d.wait(1);
    EXPECT_EQ(tip->opacity(), 0);
    EXPECT_TRUE(one(kView)->isVisible());
}

TEST_F(BoneSurgeryScene, TheViewClosesWhenTheTouchAfterTheLastCellEnds) {
    d.wait(2.1);
    // The visible cells are listed afresh before each shot, and the tap goes to the one with the
    // lowest tag. Seven shots leave one cell only if no tap hit two at once; the size check after
    // the loop makes sure of that before front() is used.
    for (int shot = 0; shot < 7; ++shot) {
        auto left = cells();
        std::erase_if(left, [](Node* c) { return !c->isVisible(); });
        d.tap(walk::centre(left.front()));
    }
    auto left = cells();
    std::erase_if(left, [](Node* c) { return !c->isVisible(); });
    ASSERT_EQ(left.size(), 1u);
    // Press and release are kept apart here. The press hides the last cell, yet a full second
    // later the view is still open, so neither the shot nor passing time closes it; only the
    // release does.
    down(walk::centre(left.front()));
    EXPECT_FALSE(left.front()->isVisible());
    d.wait(1);
    EXPECT_TRUE(one(kView)->isVisible());
    EXPECT_TRUE(shownToolButtons().empty());

    up();
    EXPECT_FALSE(one(kView)->isVisible());
    EXPECT_FALSE(one(kLaser)->isVisible());
    EXPECT_FALSE(one("operationscene/blood checking/CAP.png")->isVisible());
    ASSERT_EQ(shownToolButtons().size(), 1u);
    EXPECT_EQ(shownToolButtons().front(), one(kToolButtons[0]));
    for (int tag = 1; tag <= 4; ++tag) {
        EXPECT_TRUE(piece(tag)->isVisible());
        // The pieces start tilted by 7 degrees, and straightening means turning them to 0. Later
        // tests use 7 as the sign of an untouched piece.
        EXPECT_FLOAT_EQ(piece(tag)->rotation(), 7);
    }
    for (char which : {'A', 'B', 'C', 'D'}) EXPECT_TRUE(hand(which)->isVisible()) << which;
}

// --- touch dispatch ------------------------------------------------------------------------------

TEST_F(BoneSurgeryScene, EveryTouchThatBeginsOnTheSceneAsksForPushAds) {
    // The tap, the drag and the bare Began make one request each, three in all. The moves inside
    // the drag and the later Moved and Ended add none.
    d.tap({600, 60});
    d.drag({600, 60}, {500, 100});
    d.touch(TouchPhase::Began, {100, 100});
    d.touch(TouchPhase::Moved, {120, 100});
    d.step();
    EXPECT_EQ(pushAds(), 3u);
    d.touch(TouchPhase::Ended, {120, 100});
    d.step();
    EXPECT_EQ(pushAds(), 3u);
    for (const Event* call : d.events().hostCalls("startAirPushAds"))
        EXPECT_EQ(call->path, "com/quinfell/tandrimo/Tandrimo");

    // A host without the method is skipped and the touch goes on to the tools.
    d.host().removeMethod("startAirPushAds");
    d.wait(2.1);
    down({320, 100});
    EXPECT_EQ(one(kLaser)->position(), Vec2(320 + 0.025f * h, 100 - 0.125f * h));
    up();
}

TEST_F(BoneSurgeryScene, TheNextButtonIsTestedBeforeThePushAdsAndLeadsToTheEnding) {
    Node* next = one(kNext);
    d.tap(next->position());  // hidden: nothing but the push-ads request
    EXPECT_EQ(d.sceneName(), "SurgeryScene");
    EXPECT_EQ(played("sounds/click.mp3"), 0u);

    next->setVisible(true);
    // The tap on the hidden button has already logged a push-ads request. Left in the log, it
    // would be found first and come before the click, and the order check would fail.
    d.events().clear();
    // Sent without a step, so the log is examined before the scene changes; that happens in the
    // step further down.
    d.touch(TouchPhase::Began, next->position());
    const auto& events = d.events().all();
    // Gives the index of the first matching event, or the size of the log if there is none. That
    // is why ads is first checked against the size: click being smaller than ads then also proves
    // that the click was logged.
    auto at = [&](Event::Kind kind, const std::string& what) {
        auto it = std::find_if(events.begin(), events.end(), [&](const Event& e) {
            return e.kind == kind && (e.path == what || e.name == what);
        });
        return it - events.begin();
    };
    auto click = at(Event::Kind::Effect, "sounds/click.mp3");
    auto ads = at(Event::Kind::Host, "startAirPushAds");
    ASSERT_LT(ads, static_cast<ptrdiff_t>(events.size()));
    EXPECT_LT(click, ads);
    d.step();
    EXPECT_EQ(d.sceneName(), "LastScene");
    EXPECT_FALSE(d.inTransition());
    auto started = std::find_if(d.events().all().begin(), d.events().all().end(),
                                [](const Event& e) { return e.kind == Event::Kind::Scene; });
    ASSERT_NE(started, d.events().all().end());
    // A fade of 0 means the ending replaces this scene at once, with no transition to wait for.
    EXPECT_EQ(started->fade, 0);
}

TEST_F(BoneSurgeryScene, TheBackKeyAsksForTheExitDialog) {
    d.back();
    EXPECT_EQ(d.events().hostCalls("showExitDialog").size(), 1u);
}

// --- bone straightening --------------------------------------------------------------------------

TEST_F(BoneSurgeryScene, TheFingerItselfMustBeOnATiltedPiece) {
    untilPlacer();
    Node* placer = one(kPlacer);
    ASSERT_TRUE(placer->isVisible());
    Node* lowerLeft = piece(4);
    down(placer->position());
    // The placer's box covers the piece; the finger is just left of it.
    move({lowerLeft->boundingBox().minX() - 2, lowerLeft->positionY()});
    // Confirms that the boxes really overlap. Without it the test would pass just as well with the
    // placer nowhere near the piece, and would say nothing about the finger being what counts.
    ASSERT_TRUE(placer->boundingBox().intersectsRect(lowerLeft->boundingBox()));
    // Twice the half second a turn takes, so a turn started by mistake would be over and show in
    // the rotation.
    d.wait(1);
    EXPECT_FLOAT_EQ(lowerLeft->rotation(), 7);
    EXPECT_TRUE(placer->isVisible());
    up();
    EXPECT_EQ(played("sounds/bone placement.wav"), 0u);
}

// Pieces 1 and 2 on the right use the big placer, 3 and 4 on the left the small one. The hands
// don't follow the tags on the right side: piece 1 goes with hand B and piece 2 with hand A. Each
// case boots its own scene, so that the other three pieces are still tilted when they are checked.
TEST(BoneSurgeryPlacer, EachPieceTurnsStraightWithItsOwnPlacerAndHand) {
    struct Case {
        int tag;
        const char* placer;
        char hand;
    };
    const Case cases[] = {
        {1, kBigPlacer, 'B'}, {2, kBigPlacer, 'A'}, {3, kSmallPlacer, 'C'}, {4, kSmallPlacer, 'D'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
        d.bootScene(SurgeryScene::scene());
        walk::bone::shootBloodCells(d);
        d.tap(walk::centre(walk::need(d, kToolButtons[0])));
        Node* placer = walk::need(d, kPlacer);
        Node* piece = walk::need(d, kPieces[c.tag - 1]);
        Node* shownPlacer = walk::need(d, c.placer);
        auto hands = d.find(kHand);

        d.touch(TouchPhase::Began, placer->position());
        d.step();
        d.touch(TouchPhase::Moved, piece->position());
        // No step is taken after the move, so these checks show that the swap of placers is done
        // in the touch handler itself and not on a later frame.
        EXPECT_FALSE(placer->isVisible());
        EXPECT_TRUE(shownPlacer->isVisible());
        EXPECT_EQ(
            shownPlacer->position(),
            Vec2(piece->positionX(), piece->positionY() - shownPlacer->contentSize().height / 2));
        EXPECT_FLOAT_EQ(shownPlacer->rotation(), 7);
        // Only the hand named in the case is hidden. For piece 1 that is 'B', so index 1 must be
        // hidden and 0, 2 and 3 visible.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(hands[i]->isVisible(), static_cast<char>('A' + i) != c.hand) << "hand " << i;
        EXPECT_EQ(d.events().effects("sounds/bone placement.wav").size(), 1u);
        for (int other = 1; other <= 4; ++other) {
            if (other != c.tag) {
                EXPECT_FLOAT_EQ(walk::need(d, kPieces[other - 1])->rotation(), 7);
            }
        }

        // The turn lasts half a second. After it the piece and its own placer are at exactly 0,
        // and the movable placer is back at its starting place, (160, 480), although the finger
        // was never lifted.
        d.wait(0.5);
        EXPECT_EQ(piece->rotation(), 0);
        EXPECT_EQ(shownPlacer->rotation(), 0);
        EXPECT_FALSE(shownPlacer->isVisible());
        EXPECT_TRUE(placer->isVisible());
        EXPECT_EQ(placer->position(), Vec2(0.25f * w, 0.5f * h));
        // Still held, the placer follows the finger again.
        d.touch(TouchPhase::Moved, {200, 300});
        d.step();
        EXPECT_EQ(placer->position(), Vec2(200, 300));
        EXPECT_EQ(d.events().effects("sounds/bone placement.wav").size(), 1u);
        d.touch(TouchPhase::Ended, {200, 300});
        d.step();
    }
}

TEST_F(BoneSurgeryScene, ThePlateButtonWaitsForAPlacerReleaseAfterTheLastTurnEnds) {
    untilPlacer();
    Node* placer = one(kPlacer);
    down(placer->position());
    // Three pieces are turned in one hold. The 0.6 s wait outlasts the 0.5 s turn, so the placer
    // is back and follows the finger again before the next move.
    for (int tag : {1, 2, 3}) {
        move(piece(tag)->position());
        d.wait(0.6);
    }
    move(piece(4)->position());
    up();  // before the fourth piece has finished turning
    d.wait(1);
    EXPECT_EQ(piece(4)->rotation(), 0);
    // All four pieces are straight by now, but nothing shows the button on its own. The check is
    // made when a held placer is released, and the last release came while the fourth piece was
    // still turning.
    EXPECT_FALSE(walk::shown(one(kToolButtons[1])));

    d.tap({300, 100});  // not on the placer: it is not held, so nothing
    EXPECT_FALSE(walk::shown(one(kToolButtons[1])));
    d.tap(placer->position());
    EXPECT_TRUE(walk::shown(one(kToolButtons[1])));
    EXPECT_FALSE(placer->isVisible());
    EXPECT_EQ(shownToolButtons().size(), 1u);
}

// --- bone plates ---------------------------------------------------------------------------------

TEST(BoneSurgeryPlates, ADroppedPlateIsFixedOnThePairItTouches) {
    // Points to aim the drops at, (368, 720) and (364.8, 504). Their midpoint, (366.4, 612),
    // touches both left pieces.
    const Vec2 upperLeft{0.575f * w, 0.75f * h}, lowerLeft{0.57f * w, 0.525f * h};
    struct Case {
        const char* name;
        Vec2 drop;
        float fixedX;  // 0: not fixed
        bool left;
    };
    // A plate dropped on either left piece is fixed to the left pair. When it touches both, the
    // lower piece decides: x becomes 0.57 * 640 = 364.8 and not 368. The right pair gives 0.675 *
    // 640 = 432. The height is the same for both pairs, 0.65 * 960 = 624.
    const Case cases[] = {
        {"lower left only", lowerLeft - Vec2(0, 80), 0.57f * w, true},
        {"upper left only", upperLeft + Vec2(0, 80), 0.575f * w, true},
        {"between the left pair", (upperLeft + lowerLeft) * 0.5f, 0.57f * w, true},
        {"right pair", {0.67f * w, 0.64f * h}, 0.675f * w, false},
        {"no piece", {0.3f * w, 0.7f * h}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
        d.bootScene(SurgeryScene::scene());
        walk::bone::shootBloodCells(d);
        walk::bone::straightenBones(d);
        d.tap(walk::centre(walk::need(d, kToolButtons[1])));
        Node* plate = d.find(kPlate)[0];
        Node* big = d.find(kScrewdriver)[0];
        Node* small = d.find(kScrewdriver)[1];
        ASSERT_TRUE(plate->isVisible());

        Vec2 from = plate->position();
        d.touch(TouchPhase::Began, from);
        d.step();
        // The plate is moved sideways first and then up or down, and must be under the finger
        // after each leg.
        for (Vec2 p : {Vec2(c.drop.x, from.y), c.drop}) {
            d.touch(TouchPhase::Moved, p);
            d.step();
            EXPECT_NEAR(plate->positionX(), p.x, 0.01f);
            EXPECT_NEAR(plate->positionY(), p.y, 0.01f);
        }
        d.touch(TouchPhase::Ended, c.drop);
        d.step();

        if (c.fixedX == 0) {
            EXPECT_NEAR(plate->positionX(), c.drop.x, 0.01f);
            EXPECT_NEAR(plate->positionY(), c.drop.y, 0.01f);
            EXPECT_FALSE(big->isVisible());
            EXPECT_FALSE(small->isVisible());
            // Still in the tray: it can be picked up and dropped again.
            d.drag(c.drop, (upperLeft + lowerLeft) * 0.5f);
            // The second drop, at the midpoint, is fixed at the lower left x. This proves that a
            // miss leaves the plate usable. The checks after this branch are for a first drop that
            // was fixed, so the case ends here.
            EXPECT_FLOAT_EQ(plate->positionX(), 0.57f * w);
            continue;
        }
        EXPECT_FLOAT_EQ(plate->positionX(), c.fixedX);
        EXPECT_FLOAT_EQ(plate->positionY(), 0.65f * h);
        EXPECT_EQ(small->isVisible(), c.left);
        EXPECT_EQ(big->isVisible(), !c.left);
        auto screws = d.find(kScrew);
        // The comparison picks the pair that belongs to the side. On the left, screws 2 and 3 must
        // show and 0 and 1 stay hidden; on the right it is the other way round.
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(screws[i]->isVisible(), c.left == (i >= 2)) << i;
        // Fixed, it has left the tray: a touch on it picks nothing up.
        Vec2 fixed = plate->position();
        d.drag(fixed, {100, 100});
        EXPECT_EQ(plate->position(), fixed);
    }
}

TEST_F(BoneSurgeryScene, TwoPlatesOnOnePairBothStayThereAndTheStitchingButtonStillFollows) {
    untilPlates();
    auto plates = d.find(kPlate);
    // The midpoint of the left pair again, (366.4, 612). Both plates are snapped from it to the
    // same place.
    Vec2 leftPair{0.5725f * w, 0.6375f * h};
    dropPlate(plates[0], leftPair);
    dropPlate(plates[1], leftPair);
    for (Node* plate : plates) {
        EXPECT_FLOAT_EQ(plate->positionX(), 0.57f * w);
        EXPECT_FLOAT_EQ(plate->positionY(), 0.65f * h);
    }
    Node* small = d.find(kScrewdriver)[1];
    EXPECT_TRUE(small->isVisible());
    EXPECT_FALSE(d.find(kScrewdriver)[0]->isVisible());

    Node* l1 = d.find(kScrew)[2];
    down(small->position());
    // The screwdriver follows the finger, and it is its upper left part that has to reach the
    // screw. So the finger goes to the right of the screw by 0.4 of the screwdriver's width and
    // below it by half its height.
    Vec2 finger = l1->position() +
                  Vec2(0.4f * small->contentSize().width, -0.5f * small->contentSize().height);
    walk::slide(d, at, finger);
    at = finger;
    up();
    // An opacity of 250 instead of 255 is how the tests recognise a screw that the screwdriver was
    // brought to by hand.
    EXPECT_EQ(l1->opacity(), 250);
    // Long enough for both screws of the pair, the second of which is driven without a touch. The
    // other screwdriver was never shown, so this one leaving is all that the next touch end waits
    // for.
    d.wait(6.1);
    EXPECT_FALSE(small->isVisible());
    EXPECT_FALSE(walk::shown(one(kToolButtons[2])));
    d.tap({600, 60});
    EXPECT_TRUE(walk::shown(one(kToolButtons[2])));
}

// Dropped on a pair whose screws are already in, a plate brings back no screwdriver: one would
// stand there for good with nothing to drive, and the stitching button would never come.
TEST_F(BoneSurgeryScene, APlateOnAPairAlreadyScrewedBringsNoScrewdriverBack) {
    untilPlates();
    auto plates = d.find(kPlate);
    Node* small = d.find(kScrewdriver)[1];
    Node* l1 = d.find(kScrew)[2];
    Vec2 leftPair{0.5725f * w, 0.6375f * h};
    dropPlate(plates[0], leftPair);
    down(small->position());
    Vec2 finger = l1->position() +
                  Vec2(0.4f * small->contentSize().width, -0.5f * small->contentSize().height);
    walk::slide(d, at, finger);
    at = finger;
    up();
    ASSERT_EQ(l1->opacity(), 250);
    d.wait(6.1);
    // Must hold before the second drop. Otherwise the same check after it couldn't tell a
    // screwdriver brought back from one that never left.
    ASSERT_FALSE(small->isVisible());

    // The drop that empties the tray, with both screwdrivers gone, is the touch end that
    // brings the stitching button: the drop is handled before that check.
    dropPlate(plates[1], leftPair);
    EXPECT_FLOAT_EQ(plates[1]->positionX(), 0.57f * w);
    EXPECT_FALSE(small->isVisible());
    EXPECT_TRUE(walk::shown(one(kToolButtons[2])));
}

// --- plate screws --------------------------------------------------------------------------------

TEST_F(BoneSurgeryScene, AScrewdriverDrivesItsFirstScrewByHandAndTheSecondByItself) {
    untilScrews();
    Node* big = d.find(kScrewdriver)[0];
    auto screws = d.find(kScrew);
    Node* r1 = screws[0];
    Node* r2 = screws[1];
    Vec2 finger =
        r1->position() + Vec2(0.4f * big->contentSize().width, -0.5f * big->contentSize().height);

    // Both screwdrivers follow the finger; going right, then up, keeps either tip off L1.
    size_t before = played("sounds/screw tight.wav");
    down(big->position());
    walk::slide(d, at, {finger.x, at.y});
    walk::slide(d, {finger.x, at.y}, finger);
    at = finger;
    EXPECT_EQ(r1->opacity(), 250);
    EXPECT_EQ(r2->opacity(), 255);
    EXPECT_FALSE(hand('A')->isVisible());
    EXPECT_EQ(big->anchorPoint(), Vec2(0.2f, 0.9f));
    EXPECT_EQ(big->position(), r1->position());
    // It no longer follows the finger.
    move(finger + Vec2(10, 10));
    EXPECT_EQ(big->position(), r1->position());
    up();

    // Five turns of the first screw, each with its sound after all others are stopped.
    d.wait(2.5);
    // Five turns in 2.5 s, so one sound every half second.
    EXPECT_EQ(played("sounds/screw tight.wav") - before, 5u);
    const auto& all = d.events().all();
    // Starts at 1 because each play is compared with the event just before it, which must be the
    // stop of all effects.
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i].op == "play" && all[i].path == "sounds/screw tight.wav") {
            EXPECT_EQ(all[i - 1].op, "stop_all");
        }
    }
    EXPECT_EQ(r1->rotation(), 0);

    d.wait(1);  // 3.5 s: moved to the second screw, which turns without a touch
    EXPECT_EQ(big->position(), r2->position());
    EXPECT_NE(r2->rotation(), 0);
    EXPECT_TRUE(big->isVisible());
    // Brings the time since the first screw was caught to 2.5 + 1 + 2.6 = 6.1 s, by when the
    // second screw is done too.
    d.wait(2.6);
    EXPECT_FALSE(big->isVisible());
    EXPECT_EQ(r2->rotation(), 0);
}

TEST_F(BoneSurgeryScene, TheStitchingButtonComesOnTheFirstTouchEndAfterBothScrewdriversLeft) {
    untilScrews();
    Node* big = d.find(kScrewdriver)[0];
    Node* small = d.find(kScrewdriver)[1];
    auto screws = d.find(kScrew);
    auto finger = [&](Node* driver, Node* screw) {
        return screw->position() +
               Vec2(0.4f * driver->contentSize().width, -0.5f * driver->contentSize().height);
    };
    down(small->position());
    // One hold drives both sides. The small screwdriver is caught by its screw and stays there,
    // while the big one goes on following the finger to the first right screw.
    walk::slide(d, at, finger(small, screws[2]));
    walk::slide(d, finger(small, screws[2]), finger(big, screws[0]));
    at = finger(big, screws[0]);
    up();
    ASSERT_EQ(screws[0]->opacity(), 250);
    ASSERT_EQ(screws[2]->opacity(), 250);
    d.wait(6.5);
    ASSERT_FALSE(big->isVisible());
    ASSERT_FALSE(small->isVisible());
    EXPECT_TRUE(shownToolButtons().empty());
    // The touch is split into its two halves to show that its start does not bring the button and
    // its end does.
    d.touch(TouchPhase::Began, {600, 60});
    d.step();
    EXPECT_TRUE(shownToolButtons().empty());
    d.touch(TouchPhase::Ended, {600, 60});
    d.step();
    ASSERT_EQ(shownToolButtons().size(), 1u);
    EXPECT_EQ(shownToolButtons().front(), one(kToolButtons[2]));
}

// --- stitching -----------------------------------------------------------------------------------

TEST_F(BoneSurgeryScene, TenStitchesDownTheCutWithTheSixthOnTheMoveAfterTheFifth) {
    // Looked up while it still displays f1.png. Each stitch changes the frame, so the pointer is
    // kept for the rest of the test instead of searching by image again.
    Node* picture = one("f1.png");
    untilStitching();
    Node* machine = one(kMachine);
    Node* needle = one(kNeedle);
    ASSERT_TRUE(machine->isVisible());
    ASSERT_TRUE(needle->isVisible());

    const float H = picture->contentSize().height;
    // Height of each stitch as a share of H from the picture's position, from 0.4 at the top to
    // -0.4 at the bottom. The fifth and the sixth are both 0, so ten stitches lie on nine points.
    const float k[] = {0.4f, 0.3f, 0.2f, 0.1f, 0, 0, -0.1f, -0.2f, -0.3f, -0.4f};
    down(machine->position());
    move(at + Vec2(0, 1));
    EXPECT_EQ(needle->position(), Vec2(at.x, at.y + 0.415f * machine->contentSize().height));
    // The needle keeps this distance from the finger, so the finger position for a stitch is the
    // wanted point minus it. The nudge by one point before it is needed for the machine and the
    // needle to take their places relative to the finger.
    const Vec2 fromFinger = walk::centre(needle) - at;
    auto shows = [&](int n) {
        return static_cast<Sprite*>(picture)->isFrameDisplayed("f" + std::to_string(n) + ".png");
    };

    // One move a stitch: the points lie 0.1 of the frame's height apart.
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        Vec2 point = picture->position() + Vec2(0, k[n - 1] * H);
        Vec2 finger = point - fromFinger;
        if (n == 1) {
            // Stops 0.1 H above the first point. The picture must still be hidden there, which
            // shows that coming near is not enough to lay a stitch.
            walk::slide(d, at, finger + Vec2(0, 0.1f * H), 10);
            EXPECT_FALSE(picture->isVisible());
        }
        if (n == 6) {
            // The same place as the fifth: the first move lays it, at once.
            EXPECT_EQ(finger, at);
        }
        move(finger);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_TRUE(shows(n));
        // Exactly n, so a move that laid two stitches or none fails at once.
        EXPECT_EQ(played("sounds/stitch.wav"), static_cast<size_t>(n));
        if (n == 1) {
            for (const char* gone : {"operationscene/wound.png", "wound3.png", "top2.png"})
                EXPECT_FALSE(one(gone)->isVisible()) << gone;
            for (int tag = 1; tag <= 4; ++tag) EXPECT_FALSE(piece(tag)->isVisible());
            for (Node* plate : d.find(kPlate)) EXPECT_FALSE(plate->isVisible());
            for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(d.find(kScrew)[i]->isVisible());
            EXPECT_EQ(one("operationscene/cutter/cutt.png")->opacity(), 0);
        }
        if (n < 10) d.wait(0.55);  // the needle's turn
    }
    // There is no wait after the tenth stitch, so the machine and needle must go with the stitch
    // itself and not after one more turn of the needle.
    EXPECT_FALSE(machine->isVisible());
    EXPECT_FALSE(needle->isVisible());
    auto stitches = d.events().effects("sounds/stitch.wav");
    EXPECT_FALSE(d.audio().isEffectPlaying(stitches.back()->id));
    // A sound that merely ran out would also count as not playing. Finding a stop with the id of
    // the last stitch shows that it was cut off.
    bool stopped = false;
    for (const auto& e : d.events().all()) stopped |= e.op == "stop" && e.id == stitches.back()->id;
    EXPECT_TRUE(stopped);
    ASSERT_EQ(shownToolButtons().size(), 1u);
    EXPECT_EQ(shownToolButtons().front(), one(kToolButtons[3]));

    // No more stitches after the tenth.
    walk::slide(d, at, picture->position() - fromFinger, 10);
    up();
    EXPECT_EQ(played("sounds/stitch.wav"), 10u);
    EXPECT_TRUE(shows(10));
}

// --- bone rod ------------------------------------------------------------------------------------

TEST_F(BoneSurgeryScene, TheRodScrewsTakeEightAndAHalfSecondsBeforeTheNextButton) {
    untilScrews();
    walk::bone::driveScrews(d);
    walk::bone::stitchWound(d);
    Node* handA = hand('A');  // before the rod button brings it forward
    d.tap(walk::centre(one(kToolButtons[3])));
    EXPECT_TRUE(shownToolButtons().empty());
    for (const char* image :
         {"operationscene/bonerode/bg.png", "operationscene/bonerode/machine.png"})
        EXPECT_TRUE(one(image)->isVisible()) << image;
    auto screws = d.find(kScrew);
    Node* rod1 = screws[4];
    Node* rod2 = screws[5];
    Node* rod3 = screws[6];
    Node* driver = d.find(kScrewdriver)[2];
    for (Node* n : {rod1, rod2, rod3, driver}) EXPECT_TRUE(n->isVisible());
    // The hand is placed 0.05 * 640 = 32 to the right of the first rod screw.
    EXPECT_EQ(handA->position(), Vec2(rod1->positionX() + 0.05f * w, rod1->positionY()));
    EXPECT_EQ(handA->localZOrder(), 2);
    EXPECT_TRUE(handA->isVisible());

    // The screwdriver follows the finger until its tip is on the first rod screw.
    Vec2 finger = rod1->position() +
                  Vec2(0.4f * driver->contentSize().width, -0.5f * driver->contentSize().height);
    Vec2 p = driver->position();
    d.touch(TouchPhase::Began, p);
    d.step();
    // Moves towards the screw until its opacity drops below 255. The limit of 100 moves ends the
    // test if the screw is never caught, instead of looping for good.
    for (int moves = 0; rod1->opacity() == 255; ++moves) {
        ASSERT_LT(moves, 100);
        Vec2 toward = finger - p;
        // Shortens the move to at most 10 while keeping its direction. A distance of 25 is covered
        // in moves of 10, 10 and 5.
        if (toward.length() > 10) toward = toward * (10 / toward.length());
        p = p + toward;
        d.touch(TouchPhase::Moved, p);
        // Tested again because the move may just have caught the screw. In that case no frame is
        // stepped, so the timed checks below start from exactly 0.
        if (rod1->opacity() == 255) {
            EXPECT_NEAR(driver->positionX(), p.x, 0.01f);
            EXPECT_NEAR(driver->positionY(), p.y, 0.01f);
            d.step();
        }
    }
    // Time 0: the first rod screw was driven in the handler of that move.
    EXPECT_FALSE(handA->isVisible());
    EXPECT_EQ(driver->anchorPoint(), Vec2(0.2f, 0.9f));
    EXPECT_EQ(driver->position(), rod1->position());
    d.touch(TouchPhase::Ended, p);
    Node* next = one(kNext);

    // One moment on the timeline: seconds since the first rod screw was caught, where the
    // screwdriver must be, which screw must be turning and whether the next button shows.
    struct Check {
        double t;
        Vec2 at;
        bool rod2Turning, rod3Turning, nextShown;
    };
    // Frames are 1/60 s; each check sits a frame clear of the moment it looks at.
    const double f = Driver::kFrameSeconds;
    const Check checks[] = {
        {2.5 - f, rod1->position(), false, false, false},
        {3.0 + f, rod2->position(), true, false, false},
        {5.5 - f, rod2->position(), true, false, false},
        {6.0 + 2 * f, rod3->position(), false, true, false},
        {8.5 - 2 * f, rod3->position(), false, true, false},
        {8.5 + 2 * f, rod3->position(), false, false, true},
    };
    double now = 0;
    for (const Check& c : checks) {
        SCOPED_TRACE(c.t);
        // The times are absolute, so only the difference is waited for. From the first check to
        // the second that is (3.0 + f) - (2.5 - f) = 0.5 + 2f, about 0.533 s.
        d.wait(c.t - now);
        now = c.t;
        // In the last row the screwdriver has gone, so its position is not compared.
        if (c.t < 8.5) {
            EXPECT_TRUE(driver->isVisible());
            EXPECT_EQ(driver->position(), c.at);
        } else {
            EXPECT_FALSE(driver->isVisible());
        }
        EXPECT_EQ(rod2->rotation() != 0, c.rod2Turning);
        EXPECT_EQ(rod3->rotation() != 0, c.rod3Turning);
        EXPECT_EQ(next->isVisible(), c.nextShown);
    }
    // The screwdriver came to the second rod screw by itself, so that screw doesn't get the 250
    // the first one has.
    EXPECT_EQ(rod2->opacity(), 255);

    // Touches still ask for push ads once the next button shows.
    size_t ads = pushAds();
    d.tap({100, 100});
    EXPECT_EQ(pushAds(), ads + 1);
    EXPECT_EQ(d.sceneName(), "SurgeryScene");
}

// --- all six steps
// ---------------------------------------------------------------------------------

TEST_F(BoneSurgeryScene, OneToolButtonAtATimeThroughTheWholeScene) {
    EXPECT_TRUE(shownToolButtons().empty());
    using Step = void (*)(Driver&);
    // The order is fixed, since each step starts from the state the one before it leaves.
    const Step steps[] = {walk::bone::shootBloodCells, walk::bone::straightenBones,
                          walk::bone::fixPlates,       walk::bone::driveScrews,
                          walk::bone::stitchWound,     walk::bone::fitBoneRod};
    for (Step step : steps) {
        step(d);
        // At most one, not exactly one: after the plates are fixed, for example, no button shows
        // until their screws are driven.
        EXPECT_LE(shownToolButtons().size(), 1u);
    }
    EXPECT_TRUE(shownToolButtons().empty());
    EXPECT_TRUE(one(kNext)->isVisible());
    walk::bone::tapNext(d);
    EXPECT_EQ(d.sceneName(), "LastScene");
}

}  // namespace
}  // namespace tandrimo
