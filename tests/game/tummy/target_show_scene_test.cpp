// The mini-game hub: which targets it offers by the flags, a choice clearing its flag at once and
// closing the hub to further choices, target 1 straight to the germ smasher, target 2's four
// silent strokes, camera and splash, target 3's injection and splash.
#include <gtest/gtest.h>

#include "game/storylines/tummy/target_show_scene.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using tandrimo::TargetShowScene;

namespace {

// Sets the static flags directly, true for a target still to be played. It has to run before the
// scene is created to have an effect on what the hub shows.
void setFlags(bool one, bool two, bool three) {
    TargetShowScene::flagtarget1 = one;
    TargetShowScene::flagtarget2 = two;
    TargetShowScene::flagtarget3 = three;
}

// The base class boots the hub before these members are filled, so the lookups find a running
// scene. The pointers belong to that scene, and the tests stop using them once the next scene has
// taken over.
struct Hub : Booted<TargetShowScene> {
    std::vector<Node*> targets = onLayer("tummyoperationscene/taget2.png");
    std::vector<Node*> ticks = onLayer("tummyoperationscene/tick.png");
    Node* pointer = one("checkup scene/point.png");
    // The cutter's tip uses the same picture, so the lookup asks for the layer's own node and
    // takes the first. at() throws if there is none, where [] would read past the end.
    Node* cutter = onLayer("tummyoperationscene/tool/3.png").at(0);
    Node* camera = one("tummyoperationscene/tool/camera.png");
    Node* cameraPicture = one("tummyoperationscene/second/7.png");
    Node* splash = one("splashf1.png");
    Node* injection = one("1.png");
    std::vector<Node*> cuts = {
        one("tummyoperationscene/second/cut/1.png"), one("tummyoperationscene/second/cut/2.png"),
        one("tummyoperationscene/second/cut/3.png"), one("tummyoperationscene/second/cut/4.png")};
    // Gives the finger position that brings the cutter's tip, its first child, onto a cut picture.
    // Marks count from 0, so onMark(1) aims at cut 2.
    Vec2 onMark(int mark) {
        return fingerForTip(cutter, cutter->children().front().get(), cuts[mark]->position());
    }
    // The log's first entry is the boot of the hub itself, which is not a change, so it is taken
    // off.
    size_t changes() { return sceneChanges().size() - 1; }
};

}  // namespace

TEST(TummyHub, OffersTheOpenTargetsAndTicksThePlayedOnes) {
    struct Case {
        bool one, two, three;
    };
    // Four of the eight combinations are enough to see each target both open and played.
    for (const Case& c : {Case{true, true, true}, Case{false, true, true}, Case{true, false, false},
                          Case{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.one << c.two << c.three);
        Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
        setFlags(c.one, c.two, c.three);
        d.bootScene(TargetShowScene::scene());
        d.step();
        std::vector<Node*> targets = d.find("tummyoperationscene/taget2.png");
        std::vector<Node*> ticks = d.find("tummyoperationscene/tick.png");
        ASSERT_EQ(targets.size(), 3u);
        ASSERT_EQ(ticks.size(), 3u);
        const bool open[3] = {c.one, c.two, c.three};
        for (size_t n = 0; n < 3; ++n) {
            EXPECT_EQ(targets[n]->isVisible(), open[n]) << n;
            // An open target runs exactly one action, its pulse. A played one must be still as
            // well as hidden.
            EXPECT_EQ(targets[n]->numberOfRunningActions(), open[n] ? 1u : 0u) << n;
            EXPECT_EQ(ticks[n]->isVisible(), !open[n]) << n;
            // Tick and target share one place, so the tick appears just where the target was.
            expectNear(ticks[n]->position(), targets[n]->position());
        }
        // A played target does not answer.
        for (size_t n = 0; n < 3; ++n)
            if (!open[n]) d.tap(targets[n]->position());
        // Tapping the played targets must change none of the flags, neither their own nor those of
        // the open ones.
        EXPECT_EQ(TargetShowScene::flagtarget1, c.one);
        EXPECT_EQ(TargetShowScene::flagtarget2, c.two);
        EXPECT_EQ(TargetShowScene::flagtarget3, c.three);
        EXPECT_FALSE(d.inTransition());
        EXPECT_EQ(d.audio().musicPath(), "sounds/knee surgery background.wav");
        // The hub makes no host call when it opens, so no interstitial is asked for here.
        EXPECT_TRUE(d.events().hostCalls().empty());
    }
}

TEST(TummyHub, TargetOneGoesStraightToTheGermSmasherAndClosesTheChoice) {
    Hub s;
    // Both fingers go down before the next step, so the second one arrives while the change of
    // scene is not yet under way. Only the closed choice can turn it away.
    s.d.touch(TouchPhase::Began, s.targets[0]->position());
    EXPECT_FALSE(TargetShowScene::flagtarget1);
    for (Node* target : s.targets) EXPECT_FALSE(target->isVisible());
    // A second finger on target 3 in the same moment chooses nothing.
    s.d.touch(TouchPhase::Began, s.targets[2]->position(), 1);
    EXPECT_TRUE(TargetShowScene::flagtarget3);
    EXPECT_FALSE(s.injection->isVisible());
    s.d.step();
    EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"TargetShowScene/0", "HammerGame/1"}));
    // Lets the one-second fade run out, after which the new scene is the current one.
    s.d.wait(1);
    EXPECT_EQ(s.d.sceneName(), "HammerGame");
    EXPECT_TRUE(TargetShowScene::flagtarget2 && TargetShowScene::flagtarget3);
}

// Follows the second target from the choice to the fade. Each stroke needs the tip on a mark and a
// short pause since the one before, and only a release after the fourth stroke moves the scene on.
TEST(TummyHub, TargetTwoCutsFourSilentStrokesThenTheCameraAndSplashLeadOn) {
    Hub s;
    s.d.tap(s.targets[1]->position());
    EXPECT_FALSE(TargetShowScene::flagtarget2);
    EXPECT_TRUE(s.pointer->isVisible());
    ASSERT_TRUE(s.cutter->isVisible());
    EXPECT_TRUE(s.cutter->children().front()->isVisible());  // the tip shows with the cutter
    // Target 3 is closed now.
    s.d.tap(s.targets[2]->position());
    EXPECT_TRUE(TargetShowScene::flagtarget3);

    s.down(centre(s.cutter));
    // The tag reads 1 once the finger has hold of the cutter. Without that the moves below would
    // carry nothing, so the test stops here.
    ASSERT_EQ(s.cutter->tag(), 1);
    // The first stroke is drawn when the tip reaches cut 2's place, not cut 1's. The second stroke
    // uses that same mark, and the third and fourth use their own.
    s.move(s.onMark(1));
    EXPECT_TRUE(s.cuts[0]->isVisible());
    EXPECT_FALSE(s.pointer->isVisible());
    s.move(s.onMark(1));  // too soon for the second
    EXPECT_FALSE(s.cuts[1]->isVisible());
    // Let go with the second stroke armed: the cutter stays where it is.
    s.d.wait(0.1);
    s.up(s.onMark(1));
    EXPECT_FALSE(s.camera->isVisible());
    // With only one stroke made, letting go neither sends the cutter away nor brings the camera.
    expectNear(s.cutter->position(), s.onMark(1));

    s.down(centre(s.cutter));
    s.move(s.onMark(1));
    EXPECT_TRUE(s.cuts[1]->isVisible());
    s.d.wait(0.1);
    s.move(s.onMark(2));
    EXPECT_TRUE(s.cuts[2]->isVisible());
    s.d.wait(0.1);
    s.move(s.onMark(3));
    EXPECT_TRUE(s.cuts[3]->isVisible());
    // Only the newest stroke is shown, so the three before it must be hidden again.
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(s.cuts[i]->isVisible());
    EXPECT_TRUE(s.d.events().effects().empty());  // the hub's strokes are silent

    // Read before the release, because the cutter then slides out to x = -120 at the height where
    // it was let go.
    const float y = s.cutter->positionY();
    s.up(s.onMark(3));
    EXPECT_FALSE(s.cuts[3]->isVisible());
    EXPECT_TRUE(s.camera->isVisible());
    EXPECT_TRUE(s.cameraPicture->isVisible());
    s.d.wait(0.5);
    expectNear(s.cutter->position(), {-120, y});
    s.d.wait(2.0);  // 2.5 s after the release
    // The camera has come down from its starting height of 1200 to 280.
    expectNear(s.camera->position(), {554, 280});
    EXPECT_FALSE(s.splash->isVisible());
    s.d.wait(0.3);
    EXPECT_TRUE(s.splash->isVisible());
    EXPECT_FALSE(s.camera->isVisible());
    EXPECT_FALSE(s.cameraPicture->isVisible());
    s.d.wait(1.4);
    // At about 4.2 s after the release the splash is on its last frame and the hub still stands.
    // The next 0.1 s brings the change.
    EXPECT_EQ(s.changes(), 0u);
    EXPECT_TRUE(dynamic_cast<tdm::Sprite*>(s.splash)->isFrameDisplayed("splashf4.png"));
    s.d.wait(0.1);
    EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"TargetShowScene/0", "GermsLayer/1"}));
}

// The injection plays by itself after the choice, so this test only waits and looks at moments on
// either side of each hand-over.
TEST(TummyHub, TargetThreePlaysTheInjectionThenTheSplashToTheFlappyGame) {
    Hub s;
    s.d.tap(s.targets[2]->position());
    EXPECT_FALSE(TargetShowScene::flagtarget3);
    EXPECT_TRUE(s.injection->isVisible());
    EXPECT_FLOAT_EQ(s.injection->rotation(), 45);
    s.d.tap(s.targets[0]->position());  // closed
    EXPECT_TRUE(TargetShowScene::flagtarget1);
    s.d.wait(1.7);
    EXPECT_TRUE(dynamic_cast<tdm::Sprite*>(s.injection)->isFrameDisplayed("6.png"));
    s.d.wait(0.45);  // just past 2.2 s after the choice
    EXPECT_FALSE(s.injection->isVisible());
    EXPECT_TRUE(s.splash->isVisible());
    s.d.wait(1.4);
    // No change yet after 1.4 s of splash; the 0.2 s that follow must bring it, which fixes the
    // hand-over between the two waits.
    EXPECT_EQ(s.changes(), 0u);
    s.d.wait(0.2);
    EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"TargetShowScene/0", "FlappyGame/1"}));
    // Choosing target 3 clears its own flag alone, so the other two games remain on offer at the
    // next visit.
    EXPECT_TRUE(TargetShowScene::flagtarget1 && TargetShowScene::flagtarget2);
}
