// The wound cleaning and bone setting: the picker folds the flaps away and the blood fades in,
// the spray works when its mist meets the blood, the cotton wipes it in 165 moves, the tray's
// bones are set in the tray's own space, and the next button closes, then leaves.
#include "game/storylines/hand/surgery_scene2.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/hand/hand_scene_fixture.h"

namespace hand_test {
namespace {

constexpr const char* kPickerButton = "surgery/hand 1/picker.png";
constexpr const char* kPicker = "surgery/hand 2/picker.png";
constexpr const char* kFlapRight = "surgery/hand 2/inside-1.png";
constexpr const char* kFlapLeft = "surgery/hand 2/inside-2.png";
constexpr const char* kSnatcher1 = "surgery/hand 1/snascher-1.png";
constexpr const char* kBlood = "surgery/hand 2/blood.png";
constexpr const char* kSpray = "checkup/spray.png";
constexpr const char* kCotton = "surgery/cotton-ball-clean.png";
constexpr const char* kUsedCotton = "surgery/cotton-ball-clean 2.png";
constexpr const char* kPointer = "chracter.png";
constexpr const char* kNext = "selection/next.png";
constexpr const char* kTray = "surgery/hand 2/tray.png";
constexpr const char* kBones[] = {"surgery/hand 2/bone/2.png", "surgery/hand 2/bone/1.png",
                                  "surgery/hand 2/bone/3.png"};
constexpr const char* kClick = "sounds/btn_click.mp3";
constexpr const char* kShower = "sounds/shower_sound.wav";
constexpr const char* kBonePlaced = "sounds/bone placement.wav";

bool near(Vec2 a, Vec2 b) {
    return a.distance(b) < 0.01f;
}

class HandSurgeryScene2 : public HandScene<tandrimo::SurgeryScene2> {
protected:
    // The two halves of the picker: the lower one is the mirrored one.
    Node* picker(bool lower) {
        for (Node* n : d.find(kPicker))
            if (static_cast<tdm::Sprite*>(n)->isFlippedY() == lower) return n;
        return nullptr;
    }
    Node* trayBone(int i) {
        for (Node* n : d.find(kBones[i]))
            if (n->parent() == one(kTray)) return n;
        return nullptr;
    }
    Node* woundPiece(int i) { return onLayer(kBones[i]).at(0); }
    // The finger that puts the spray's mist on the blood, once the spray is held.
    Vec2 mistOnBlood() {
        Node* spray = one(kSpray);
        return fingerForTip(spray, one(kBlood)->position());
    }

    void toSprayStep() {
        walk::hand::openFlaps(d);
        d.wait(4.5);
        ASSERT_EQ(one(kSpray)->position(), Vec2(66, 139));
    }
    void toWipeStep() {
        walk::hand::openFlaps(d);
        walk::hand::sprayWound(d);
        d.wait(8.7);
        ASSERT_EQ(one(kCotton)->position(), Vec2(66, 120));
    }
    void toBoneStep() {
        walk::hand::openFlaps(d);
        walk::hand::sprayWound(d);
        walk::hand::wipeWound(d);
    }
    void toNextButton() {
        toBoneStep();
        walk::hand::setBones(d);
    }
};

TEST_F(HandSurgeryScene2, SetUpAsksForTheMidInterstitialAndWaitsForThePicker) {
    auto calls = d.events().hostCalls("showChartBoostInterstital");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->arg, "mid");
    EXPECT_EQ(one(kNext)->opacity(), 0);
    EXPECT_EQ(one(kBlood)->opacity(), 0);
    EXPECT_FALSE(one(kSpray)->isVisible());
    EXPECT_FALSE(one(kTray)->isVisible());
    // The burst is there but never goes off in this scene.
    auto* burst = dynamic_cast<tdm::ParticleSystem*>(one("rainbow magicals.plist"));
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->localZOrder(), 100);
    d.wait(0.7);
    EXPECT_NEAR(one(kPickerButton)->scale(), 0.4f, 0.01f);  // pulsing
    EXPECT_EQ(burst->particleCount(), 0u);

    d.back();
    EXPECT_EQ(hostCalls("showExitDialog"), 1u);
}

TEST_F(HandSurgeryScene2, ThePickerFoldsTheFlapsAwayAndTheBloodFadesIn) {
    d.tap(one(kPickerButton)->position());
    EXPECT_EQ(played(kClick), 1u);
    EXPECT_FALSE(one(kPickerButton)->isVisible());
    EXPECT_TRUE(picker(false)->isVisible());
    EXPECT_TRUE(picker(true)->isVisible());

    d.wait(1.0);
    EXPECT_TRUE(near(picker(false)->position(), {306.69592f, 704.148f}));
    EXPECT_TRUE(near(picker(true)->position(), {306.69592f, 144.149f}));
    d.wait(1.0);
    EXPECT_TRUE(near(picker(false)->position(), {306.69592f, 860}));
    EXPECT_TRUE(near(picker(true)->position(), {306.69592f, -72}));
    // The button is gone: tapping its place opens nothing again.
    d.tap({66, 120});
    EXPECT_EQ(played(kClick), 1u);
    d.wait(0.5);
    EXPECT_FLOAT_EQ(one(kFlapRight)->scaleY(), 0);
    EXPECT_FLOAT_EQ(one(kFlapLeft)->scaleY(), 0);
    EXPECT_NEAR(one(kBlood)->opacity(), 64, 5);  // a quarter of its 4 s fade

    d.wait(1.5);  // 4 s: the spray comes, the snatchers and flaps go
    EXPECT_TRUE(one(kSpray)->isVisible());
    EXPECT_FALSE(one(kSnatcher1)->isVisible());
    EXPECT_FALSE(one(kFlapRight)->isVisible());
    d.wait(1.5);
    EXPECT_EQ(one(kSpray)->position(), Vec2(66, 139));
    EXPECT_EQ(one(kBlood)->opacity(), 255);
}

TEST_F(HandSurgeryScene2, TheSprayFollowsOnlyAFingerOnItAndWorksWhenItsMistMeetsTheBlood) {
    toSprayStep();
    Node* spray = one(kSpray);
    Node* pointer = one(kPointer);
    Node* blood = one(kBlood);

    down(spray->position());
    EXPECT_FLOAT_EQ(spray->scale(), 1.3f);
    EXPECT_TRUE(pointer->isVisible());
    move({500, 700});  // off the spray: it stays behind
    EXPECT_EQ(spray->position(), Vec2(66, 139));
    move({80, 150});
    EXPECT_EQ(spray->position(), Vec2(80, 150));
    Vec2 target = mistOnBlood();
    for (int i = 1; i <= 10; ++i) move(Vec2(80, 150) + (target - Vec2(80, 150)) * (i / 10.0f));
    EXPECT_EQ(spray->tag(), tandrimo::SurgeryScene2::kDone);
    EXPECT_FALSE(pointer->isVisible());
    up();

    // Three passes take 30 each; the cotton comes when the 8.1 s script ends.
    d.wait(3.3);
    EXPECT_EQ(blood->opacity(), 225);
    d.wait(2.2);
    EXPECT_EQ(blood->opacity(), 195);
    d.wait(2.2);
    EXPECT_EQ(blood->opacity(), 165);
    EXPECT_EQ(played(kShower), 4u);
    EXPECT_FALSE(one(kCotton)->isVisible());
    d.wait(0.4);
    EXPECT_TRUE(one(kCotton)->isVisible());
    EXPECT_FALSE(spray->isVisible());
    d.wait(0.5);
    EXPECT_EQ(one(kCotton)->position(), Vec2(66, 120));
    EXPECT_EQ(one(kUsedCotton)->position(), Vec2(66, 120));

    // Done, the spray takes no more touches.
    size_t clicks = played(kClick);
    d.tap(spray->position());
    EXPECT_EQ(played(kClick), clicks);
}

TEST_F(HandSurgeryScene2, TheWipeTakes165MovesAndOneMoreToEnd) {
    toWipeStep();
    Node* clean = one(kCotton);
    Node* used = one(kUsedCotton);
    Node* blood = one(kBlood);
    Node* pointer = one(kPointer);
    ASSERT_EQ(blood->opacity(), 165);

    down(clean->position());
    EXPECT_TRUE(pointer->isVisible());
    for (int i = 1; i <= 10; ++i)
        move(Vec2(66, 120) + (blood->position() - Vec2(66, 120)) * (i / 10.0f));
    EXPECT_FALSE(pointer->isVisible());
    // Each move over the blood takes 1 of it and turns the cotton by 3.
    int wiped = 165 - blood->opacity();
    ASSERT_GT(wiped, 0);
    rub(blood->position(), 85 - wiped);
    EXPECT_EQ(blood->opacity(), 80);
    EXPECT_EQ(clean->opacity(), 0);
    EXPECT_EQ(used->opacity(), 255);
    rub(blood->position(), 79);
    EXPECT_EQ(blood->opacity(), 1);
    move(blood->position());
    EXPECT_EQ(blood->opacity(), 0);
    EXPECT_EQ(clean->tag(), tandrimo::SurgeryScene2::kHeld);
    d.wait(1.0);
    EXPECT_FALSE(one(kTray)->isVisible());

    move(blood->position() + Vec2(1, 0));
    EXPECT_EQ(clean->tag(), tandrimo::SurgeryScene2::kDone);
    up();
    d.wait(1.0);
    EXPECT_EQ(used->position(), Vec2(800, 300));
    EXPECT_TRUE(one(kTray)->isVisible());
    EXPECT_TRUE(near(one(kTray)->position(), {312, 3.851288f}));
}

TEST_F(HandSurgeryScene2, ABoneLetGoReturnsToTheTrayAndOneDroppedOnItsPlaceIsSet) {
    toBoneStep();
    Node* tray = one(kTray);
    Node* bone = trayBone(0);
    Node* piece = woundPiece(0);
    Vec2 inTray = bone->position();

    down(walk::centre(bone));
    EXPECT_FLOAT_EQ(bone->scale(), 0.7f);
    move({450, 300});
    // It hangs under the finger in the tray's own space.
    EXPECT_TRUE(near(tray->convertToWorldSpace(bone->position()), {450, 300}));
    up();
    EXPECT_FLOAT_EQ(bone->scale(), 0.4f);
    EXPECT_EQ(bone->anchorPoint(), Vec2(0.5f, 0.5f));
    d.wait(0.5);
    EXPECT_EQ(bone->position(), inTray);

    // Caught again while it is on its way back, it stays with the finger.
    down(walk::centre(bone));
    move({450, 300});
    up();
    d.wait(0.2);
    down(walk::centre(bone));
    move({400, 320});
    d.wait(0.5);
    EXPECT_TRUE(near(tray->convertToWorldSpace(bone->position()), {400, 320}));

    move(piece->position());
    EXPECT_FALSE(bone->isVisible());
    EXPECT_EQ(bone->tag(), tandrimo::SurgeryScene2::kPlaced);
    EXPECT_EQ(played(kBonePlaced), 1u);
    EXPECT_TRUE(piece->isVisible());
    EXPECT_FLOAT_EQ(piece->scale(), 1.0f);
    EXPECT_LT(piece->position().distance({176.695f, 410.148f}), 1);  // moving from its start
    up();
    d.wait(0.7);
    EXPECT_TRUE(near(piece->position(), {196.695f, 430.148f}));
    EXPECT_EQ(one(kNext)->opacity(), 0);  // two bones to go
}

TEST_F(HandSurgeryScene2, TheThirdBoneBringsTheNextButtonAndSendsTheTrayAway) {
    toNextButton();
    EXPECT_EQ(played(kBonePlaced), 3u);
    EXPECT_EQ(one(kNext)->opacity(), 255);
    EXPECT_TRUE(near(one(kTray)->position(), {-390, -3.851288f}));
    const Vec2 ends[] = {{196.695f, 430.148f}, {382.695f, 428.148f}, {296.695f, 388.148f}};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(near(woundPiece(i)->position(), ends[i])) << i;
}

TEST_F(HandSurgeryScene2, TheNextButtonClosesTheFlapsFirstAndLeavesOnTheSecondTap) {
    toNextButton();
    Node* next = one(kNext);
    size_t clicks = played(kClick);

    d.tap(next->position());
    EXPECT_EQ(played(kClick), clicks + 1);
    EXPECT_EQ(next->opacity(), 0);
    EXPECT_TRUE(one(kSnatcher1)->isVisible());
    EXPECT_TRUE(one(kFlapRight)->isVisible());
    EXPECT_EQ(picker(false)->localZOrder(), 10);
    EXPECT_EQ(picker(true)->localZOrder(), 10);
    d.wait(2.0);
    EXPECT_FLOAT_EQ(one(kFlapRight)->scaleY(), 1);
    EXPECT_TRUE(near(one(kSnatcher1)->position(), {10, 400}));
    EXPECT_TRUE(near(picker(true)->position(), {306.69592f, 144.149f}));

    // Not opaque again until 5 s and its 0.7 s fade are over: taps do nothing before then.
    d.wait(3.3);
    EXPECT_GT(next->opacity(), 0);
    EXPECT_LT(next->opacity(), 255);
    d.tap(next->position());
    EXPECT_EQ(played(kClick), clicks + 1);
    EXPECT_EQ(d.sceneName(), "SurgeryScene2");
    d.wait(0.5);
    ASSERT_EQ(next->opacity(), 255);
    EXPECT_TRUE(near(picker(false)->position(), {306.69592f, 1300}));

    d.tap(next->position());
    EXPECT_EQ(played(kClick), clicks + 2);
    EXPECT_EQ(d.sceneName(), "closeWoundScene");
    EXPECT_FALSE(d.inTransition());
    const auto& events = d.events().all();
    auto last = std::find_if(events.rbegin(), events.rend(), [](const auto& e) {
        return e.kind == tdm::headless::Event::Kind::Scene;
    });
    EXPECT_EQ(last->fade, 0);
}

}  // namespace
}  // namespace hand_test
