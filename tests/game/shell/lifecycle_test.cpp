// Start-up, the host recreating its surface, and going to the background and back.
#include <gtest/gtest.h>

#include "automation/walkthroughs/walkthrough.h"
#include "automation/walkthroughs/walkthrough_checkup.h"
#include "engine/engine.h"
#include "game/frontend/main_scene.h"
#include "game/frontend/selection.h"
#include "game/storylines/tummy/target_show_scene.h"
#include "platform/headless/driver.h"

using namespace tdm;
using tdm::headless::Driver;
using tdm::headless::Event;

namespace {

// The scenes started since the log was last cleared, in order; a test clears the log first to see
// only what its own steps start.
std::vector<std::string> sceneStarts(Driver& d) {
    std::vector<std::string> names;
    for (const Event& e : d.events().all())
        if (e.kind == Event::Kind::Scene) names.push_back(e.name);
    return names;
}

// Music and effect operations in the order they came, without their paths, so that a test can
// compare the whole list at once.
std::vector<std::string> audioOps(Driver& d) {
    std::vector<std::string> ops;
    for (const Event& e : d.events().all()) {
        if (e.kind == Event::Kind::Music) ops.push_back("music " + e.op);
        if (e.kind == Event::Kind::Effect) ops.push_back("effect " + e.op);
    }
    return ops;
}

// The name swings while the title runs, so its rotation tells a scene that goes on from one that
// is frozen or was started over.
Node* titleName(Driver& d) {
    return d.findOne("main/name.png");
}

}  // namespace

TEST(ShellLifecycle, BootRunsTheTitleSceneAsTheFirstScene) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    d.step();
    EXPECT_EQ(d.sceneName(), "MainScene");
    EXPECT_NE(Application::shared(), nullptr);
    ASSERT_EQ(sceneStarts(d), std::vector<std::string>{"MainScene"});
    EXPECT_EQ(d.audio().musicPath(), "sounds/backgruondmusic.mp3");
    EXPECT_TRUE(d.audio().musicPlaying());
    // front() is reached only when the check fails, and then the list is not empty.
    EXPECT_TRUE(d.events().warnings().empty()) << d.events().warnings().front();
}

TEST(ShellLifecycle, ANewSurfaceKeepsTheRunningSceneAndAnnouncesTheReturn) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    d.wait(0.5);
    // A rebuilt title scene would carry the same name, so the objects themselves are compared.
    Scene* running = d.scene();
    Application* delegate = Application::shared();
    float swing = titleName(d)->rotation();
    d.events().clear();

    d.surface(1080, 1920);
    d.step();

    EXPECT_EQ(d.scene(), running);
    EXPECT_EQ(Application::shared(), delegate);
    EXPECT_TRUE(sceneStarts(d).empty());
    EXPECT_TRUE(audioOps(d).empty()) << "the title's music must not start again";
    ASSERT_EQ(d.events().count(Event::Kind::Notification), 1u);
    EXPECT_EQ(d.events().all().front().name, "event_come_to_foreground");
    // The name keeps swinging from where it was instead of starting over at -7 degrees.
    EXPECT_NEAR(titleName(d)->rotation(), swing + 14.0f / 60, 0.01f);
}

TEST(ShellLifecycle, TheDesignSpaceFillsAScreenOfAnotherShape) {
    // 9:16 instead of 2:3: the play button is still where the stretched design puts it.
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS, .surface = {1080, 1920}});
    d.bootGame();
    d.step();
    Vec2 play{0.220833f * 640, 0.180168f * 960};
    // tap() takes design points, but touchView() takes pixels, with y counted from the top. Play
    // is at (141.3, 173.0) in the design, so at x = 141.3 * 1.6875 = 238.5 and y = 1920 - 173.0 *
    // 2 = 1574.
    Vec2 pixels{play.x * 1080 / 640, 1920 - play.y * 1920 / 960};
    d.touchView(TouchPhase::Began, pixels);
    d.step();
    d.touchView(TouchPhase::Ended, pixels);
    d.step();
    EXPECT_EQ(d.sceneName(), "Selection");
}

TEST(ShellLifecycle, BackgroundFreezesTheGameAndForegroundGoesOn) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    d.wait(0.25);
    // Progress kept in statics, set to recognisable values here and read back after the return.
    tandrimo::Selection::charSelected = 3;
    tandrimo::TargetShowScene::flagtarget2 = false;
    float swing = titleName(d)->rotation();
    d.events().clear();

    d.pause();
    EXPECT_EQ(audioOps(d), (std::vector<std::string>{"music pause", "effect pause_all"}));
    EXPECT_FALSE(d.audio().musicPlaying());
    uint64_t frames = Director::instance().frameCount();
    // The driver waits two seconds, but the director must not count a frame.
    d.wait(2);
    EXPECT_EQ(Director::instance().frameCount(), frames);
    EXPECT_FLOAT_EQ(titleName(d)->rotation(), swing);
    // Touches while in the background reach nobody.
    d.tap({0.220833f * 640, 0.180168f * 960});
    EXPECT_EQ(d.sceneName(), "MainScene");

    d.events().clear();
    d.resume();
    EXPECT_EQ(audioOps(d), (std::vector<std::string>{"music resume", "effect resume_all"}));
    EXPECT_TRUE(d.audio().musicPlaying());
    d.step();
    // The swing makes 14 degrees a second, so this is a single frame of it, about 0.23 degrees;
    // the two seconds away add nothing.
    EXPECT_NEAR(titleName(d)->rotation(), swing + 14.0f / 60, 0.01f);
    EXPECT_EQ(d.sceneName(), "MainScene");
    EXPECT_EQ(tandrimo::Selection::charSelected, 3);
    EXPECT_FALSE(tandrimo::TargetShowScene::flagtarget2);
    EXPECT_TRUE(sceneStarts(d).empty());
}

// The X-ray pauses the music for its scan; going to the background and back in the middle of it
// must not bring the music back before the scan ends.
TEST(ShellLifecycle, TheForegroundResumesOnlyTheMusicThatWasPlaying) {
    namespace walk = tdm::headless::walkthrough;
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    walk::playFromTitle(d);
    walk::choosePatient(d, 1);
    walk::waitForScene(d, "CheckUpScene");
    walk::checkup::allExaminations(d);
    // The image is only the button's face; its parent is the node to tap.
    Node* button = walk::checkup::node(d, "checkup scene/buttons/x-ray 3.png")->parent();
    d.wait(1.1);  // the button's slide in
    d.tap(walk::centre(button));
    Node* handle = walk::checkup::node(d, "x-ray/m-2.png");
    walk::waitUntil(
        d, [&] { return handle->tag() == 1; }, "the handle");
    d.tap(walk::centre(handle));
    d.wait(2);
    // The rest of the test means nothing unless the scan has really silenced the music, so it
    // stops here otherwise.
    ASSERT_FALSE(d.audio().musicPlaying());

    d.pause();
    d.resume();
    EXPECT_FALSE(d.audio().musicPlaying()) << "the scan's pause undone by the foreground";
    // The next button showing is taken as the end of the scan, by which time the music must be
    // back without any help from resume().
    walk::waitUntil(
        d, [&] { return walk::checkup::node(d, "selection/next.png")->isVisible(); },
        "the end of the X-ray");
    EXPECT_TRUE(d.audio().musicPlaying());

    // Told twice that it goes to the background, the game still knows the music was playing.
    d.pause();
    // The music is already paused at this second call; noting its state afresh here would record
    // it as not playing, and resume() would leave it silent.
    d.pause();
    d.resume();
    EXPECT_TRUE(d.audio().musicPlaying());
}
