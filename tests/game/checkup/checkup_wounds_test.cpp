// The tools that work on the wounds: thorns into the dish, the bandage grid, the cream and the
// injection.
#include <gtest/gtest.h>

#include "tests/game/checkup/checkup_room.h"

using namespace checkup_test;
using checkup_walk::onLayer;
using checkup_walk::worldPosition;
using E = CheckUpScene::Examination;

namespace {

// A hand holding the tweezers or the mirror picker, finger down from the button press on.
struct ThornHand {
    // Held by reference, so the Room must be declared before the hand and outlive it.
    Room& room;
    Node* tool;
    // A second picture, shown only between a pick and the drop over the dish, so its visibility
    // tells whether a thorn is held.
    Node* holding;
    // First child of the tool, so its position is in the tool's own space. It is initialized from
    // tool, which must therefore stay declared above it.
    Node* tip;
    Node* tray;
    std::string thornImage;
    // Where the finger was last put; lift() ends the touch there.
    Vec2 at;

    // Presses the tool's button and steps one frame, leaving the touch open. Moves, picks and
    // drops then belong to one long touch until lift() ends it.
    ThornHand(Room& r, bool tweezers)
        : room(r),
          tool(r.find(tweezers ? "checkup scene/tools/tweezer.png"
                               : "checkup scene/tools/mirror-picker.png")),
          holding(r.find(tweezers ? "checkup scene/tools/tweezer-2.png"
                                  : "checkup scene/tools/mirror-picker-2.png")),
          tip(tool->children().at(0).get()),
          tray(r.find("checkup scene/thorn_collecting_tray.png")),
          thornImage(tweezers ? "checkup scene/wounds/2.png" : "checkup scene/wounds/1.png") {
        Node* icon =
            checkup_walk::buttonIcon(r.d, tweezers ? "checkup scene/buttons/tweezer.png"
                                                   : "checkup scene/buttons/mirror-picker.png");
        at = centre(icon);
        r.d.touch(TouchPhase::Began, at);
        r.d.step();
    }
    // The thorns still in the patient, in the order they were laid out.
    std::vector<Node*> left() const {
        std::vector<Node*> out;
        // The room also keeps a spare thorn with this image for the fall into the dish, and a
        // picked thorn turns invisible. Both checks are needed to count just the thorns still to
        // be pulled.
        for (Node* n : onLayer(room.d, thornImage))
            if (n->isVisible() && n->opacity() == 255) out.push_back(n);
        return out;
    }
    void moveTo(Vec2 p) {
        at = p;
        room.d.touch(TouchPhase::Moved, p);
        room.d.step();
    }
    // Puts the tip, not the finger, on the thorn by subtracting the tip's offset from the tool.
    // With a thorn at (300, 400) and a tip 20 left of and 50 above the tool's position, the finger
    // goes to (320, 350). This relies on the tool's position following the finger.
    void pick(Node* thorn) {
        moveTo(worldPosition(thorn) -
               (tool->convertToWorldSpace(tip->position()) - worldPosition(tool)));
        ASSERT_TRUE(holding->isVisible());
        EXPECT_FALSE(thorn->isVisible());
    }
    void drop() {
        room.d.wait(0.3);  // the dish comes in
        moveTo(worldPosition(tray));
        ASSERT_FALSE(holding->isVisible());
        // The falling thorn is still at opacity 255 when it leaves the tool. Waiting until it has
        // faded keeps left() from counting it as one more thorn to pull.
        room.d.wait(0.6);
    }
    // Ends the touch begun in the constructor. Marks are set at a touch end, so a test must call
    // this before it expects one.
    void lift() {
        room.d.touch(TouchPhase::Ended, at);
        room.d.step();
    }
};

// The effect played right after each "sounds/pluck.wav".
std::vector<std::string> painAfterPlucks(Room& room) {
    std::vector<std::string> out;
    auto all = room.d.events().effects();
    // Writing i + 1 < size() keeps an empty list from wrapping below zero and skips a pluck with
    // nothing after it. The effects pluck, ouch, metal give just ouch.
    for (size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i]->path == "sounds/pluck.wav") out.push_back(all[i + 1]->path);
    return out;
}

}  // namespace

// Pulling from the last keeps each thorn's place equal to its original one, while pulling from the
// first makes every thorn place 1. So patient 2's mirror row covers places 4, 3, 2, 1 and has ouch
// at 3 and 1, like patient 4's tweezers row. Patients 1 and 3 give the same cry at any place.
TEST(CheckUpWounds, EachPulledThornHurtsTheWayItsPatientSaysSo) {
    const std::string ouch = "sounds/ouch.wav", hurts = "sounds/It Hurts.wav",
                      boy = "sounds/Ouch Small Boy.wav";
    const struct {
        int patient;
        bool tweezers;
        bool lastFirst;
        std::vector<std::string> sounds;
    } cases[] = {
        // The first remaining thorn each time: always the "first in the list" cry.
        {2, true, false, {ouch, ouch, ouch, ouch, ouch, ouch}},
        // From the last: list places 6, 5, 4, 3, 2, 1.
        {4, true, true, {hurts, hurts, hurts, ouch, hurts, ouch}},
        {2, false, true, {hurts, ouch, hurts, ouch}},
        {3, false, false, {boy, boy, boy, boy}},
        {1, true, true, {boy, boy, boy, boy, boy, boy}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "patient " << c.patient << (c.tweezers ? " tweezers" : " mirror"));
        Room room(c.patient);
        ThornHand hand(room, c.tweezers);
        // The list is rebuilt after each drop because the pulled thorn has left it. The number of
        // expected sounds thus also checks how many thorns there were: six for the tweezers, four
        // for the mirror.
        for (std::vector<Node*> left = hand.left(); !left.empty(); left = hand.left()) {
            hand.pick(c.lastFirst ? left.back() : left.front());
            hand.drop();
        }
        hand.lift();
        EXPECT_EQ(painAfterPlucks(room), c.sounds);
    }
}

TEST(CheckUpWounds, ThornsFallIntoTheDishAndTheListMarksOnceAtTheNextTouchEnd) {
    Room room;
    ThornHand hand(room, true);
    // The last node with the thorn image is the one that plays the fall. It is not among the six
    // that left() returns.
    Node* falling = onLayer(room.d, "checkup scene/wounds/2.png").back();
    std::vector<Node*> left = hand.left();
    ASSERT_EQ(left.size(), 6u);
    hand.pick(left[0]);
    EXPECT_TRUE(room.find("checkup scene/characters/1/sad.png")->isVisible());
    room.d.wait(0.3);
    // Positions are fractions of the 640 x 960 screen: here about (75, 42.5), in the lower left
    // corner. The dish later returns to about (-191, -131.5), off the screen.
    EXPECT_EQ(hand.tray->position(), Vec2(0.11722f * 640, 0.044295f * 960));
    hand.moveTo(worldPosition(hand.tray));
    EXPECT_EQ(room.plays("sounds/020480566-metal-object-falling.mp3"), 1u);
    EXPECT_TRUE(room.find("checkup scene/characters/1/smile.png")->isVisible());
    EXPECT_TRUE(hand.tool->isVisible());
    EXPECT_EQ(hand.tool->tag(), 1);  // still in hand
    EXPECT_EQ(falling->opacity(), 255);
    room.d.wait(0.6);
    EXPECT_EQ(falling->opacity(), 0);
    // Once faded, the falling thorn is back at its starting place, ready for the next drop.
    EXPECT_EQ(falling->position(), Vec2(0.3125f * 640, 0.160416f * 960));
    EXPECT_EQ(hand.tray->position(), Vec2(-0.298405f * 640, -0.136955f * 960));

    for (left = hand.left(); !left.empty(); left = hand.left()) {
        hand.pick(left.back());
        hand.drop();
    }
    EXPECT_EQ(room.mark(E::kTweezersThornsMark), 0);  // the finger is still down
    // Counted before the lift, so that sparkles from earlier steps don't matter and only the
    // increase is checked.
    size_t sparkles = room.plays("sounds/sparkle.wav");
    hand.lift();
    EXPECT_EQ(room.mark(E::kTweezersThornsMark), 1);
    EXPECT_EQ(room.plays("sounds/sparkle.wav"), sparkles + 1);
    room.d.wait(0.4);
    EXPECT_FALSE(hand.tool->isVisible());
    // Another touch end with the mark already set must not celebrate a second time.
    checkup_walk::touchNothing(room.d);
    EXPECT_EQ(room.plays("sounds/sparkle.wav"), sparkles + 1);

    // The tweezers can be taken out again; there is nothing left to pick.
    ThornHand again(room, true);
    again.moveTo({300, 300});
    again.lift();
    room.d.wait(0.4);
    EXPECT_EQ(room.plays("sounds/sparkle.wav"), sparkles + 1);
    EXPECT_EQ(room.mark(E::kTweezersThornsMark), 1);
}

TEST(CheckUpWounds, TheBandageGridOpensOnAWoundAndTheChosenDesignCoversIt) {
    Room room;
    Node* icon = checkup_walk::buttonIcon(room.d, "checkup scene/buttons/plaster.png");
    Node* grid = room.find("checkup scene/grid.png");
    Node* home = room.find("main/home.png");
    Node* wound = onLayer(room.d, "checkup scene/wounds/4.png")[1];  // the one tagged 2
    ASSERT_EQ(wound->tag(), 2);
    room.d.drag(centre(icon), worldPosition(wound), 1);
    // The grid's tag is 1 while it is open for a choice and 0 again once a design is picked.
    EXPECT_EQ(grid->tag(), 1);
    EXPECT_FALSE(home->isVisible());
    EXPECT_FALSE(room.find("checkup scene/bandages/1.png")->isVisible());
    room.d.wait(0.5);
    EXPECT_EQ(grid->position(), Vec2(0.5f * 640, 0.072917f * 960));
    EXPECT_EQ(room.mark(E::kBandageDesignMark), 0);

    // The open grid lies over the injection button: a touch there picks the first design and
    // does not start the injection.
    Node* injection = room.find("checkup scene/buttons/injection.png");
    ASSERT_TRUE(room.find("checkup scene/bandages/grid/1.png")
                    ->worldBoundingBox()
                    .containsPoint(centre(injection)));
    room.d.tap(centre(injection));
    EXPECT_FALSE(room.find("checkup scene/injection/1.png")->isVisible());
    EXPECT_EQ(room.mark(E::kBandageDesignMark), 1);
    EXPECT_EQ(grid->tag(), 0);
    EXPECT_TRUE(icon->isVisible());
    // Taken only after the pick; the last node with this image is the bandage that travels to the
    // wound.
    Node* bandage = onLayer(room.d, "checkup scene/bandages/1.png").back();
    EXPECT_EQ(bandage->localZOrder(), 3);
    room.d.wait(0.4);
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(room.plays("sounds/stitch.wav"), 1u);
    room.d.wait(0.2);
    EXPECT_EQ(bandage->position(), wound->position());
    EXPECT_FLOAT_EQ(bandage->scale(), 0.7f);
    // Brings a negative angle into 0 to 360 before comparing: -135 becomes 225, and 225 becomes
    // 585 and then 225 again.
    EXPECT_FLOAT_EQ(std::fmod(bandage->rotation() + 360, 360), 225);
    room.d.wait(2.6);
    EXPECT_EQ(wound->opacity(), 0);  // healed under the bandage, which then leaves
    room.d.wait(0.6);
    // Below the screen's lower edge, about 3.8 s after the design was picked.
    EXPECT_FLOAT_EQ(bandage->positionY(), -100);

    // A covered wound is passed over: the next bandage takes another.
    checkup_walk::applyBandage(room.d, 5);
    EXPECT_EQ(onLayer(room.d, "checkup scene/bandages/5.png").size(), 1u);
    EXPECT_TRUE(room.scene().isToolFree());
}

TEST(CheckUpWounds, TheCreamTreatsEachWoundOnceAndMarksOnlyTheDropSound) {
    Room room;
    std::vector<Node*> wounds = onLayer(room.d, "checkup scene/wounds/5.png");
    ASSERT_EQ(wounds.size(), 2u);
    checkup_walk::applyCream(room.d);
    EXPECT_EQ(room.plays("sounds/Water Drop Sound Medium.mp3"), 2u);
    // Two wounds are treated, yet a single mark is set, so the cream counts once towards the
    // examinations however many wounds it covers.
    EXPECT_EQ(room.marksSet(), 1);
    EXPECT_EQ(room.mark(E::kDropSoundMark), 1);
    room.d.wait(2);
    for (Node* wound : wounds) EXPECT_EQ(wound->opacity(), 0);
    // With both wounds faded to 0 the second round finds nothing to treat, so the drop sound stays
    // at two.
    checkup_walk::applyCream(room.d);
    EXPECT_EQ(room.plays("sounds/Water Drop Sound Medium.mp3"), 2u);
}

TEST(CheckUpWounds, TheInjectionIsGivenOncePerVisit) {
    Room room(2);
    Node* syringe = room.find("checkup scene/injection/1.png");
    Node* pointer = room.find("checkup scene/chracter.png");
    Node* icon = checkup_walk::buttonIcon(room.d, "checkup scene/buttons/injection.png");
    room.d.tap(centre(icon));
    EXPECT_TRUE(syringe->isVisible());
    EXPECT_TRUE(room.find("thinking/1.png")->isVisible());
    // The pointer must still be hidden at 1.6 s and fully shown by 1.8 s, which pins its
    // appearance to that short span.
    room.d.wait(1.6);
    EXPECT_FALSE(pointer->isVisible());
    room.d.wait(0.2);
    // The pointer shows where to fill the syringe.
    EXPECT_TRUE(pointer->isVisible());
    EXPECT_EQ(pointer->opacity(), 255);

    checkup_walk::giveInjection(room.d);  // already pressed: the walk's tap does nothing more
    EXPECT_EQ(room.plays("sounds/It Hurts.wav"), 1u);
    EXPECT_FLOAT_EQ(room.find("checkup scene/wounds/3.png")->scale(), 0);
    EXPECT_FALSE(syringe->isVisible());
    EXPECT_TRUE(room.scene().isToolFree());
    EXPECT_TRUE(room.find("checkup scene/characters/2/smile.png")->isVisible());
    // The injection sets no examination mark, so it brings the X-ray button no closer.
    EXPECT_EQ(room.marksSet(), 0);

    // The second tap is checked for silence as well as for no syringe. The tools must also stay
    // free, or a spent button would lock the room.
    size_t clicks = room.plays("sounds/click.mp3");
    room.d.tap(centre(icon));
    EXPECT_FALSE(syringe->isVisible());
    EXPECT_EQ(room.plays("sounds/click.mp3"), clicks);
    EXPECT_TRUE(room.scene().isToolFree());
}
