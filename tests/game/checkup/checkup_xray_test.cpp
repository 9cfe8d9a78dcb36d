// The rule that calls in the X-ray button, the X-ray's sweeps and the window that follows the
// machine, and what the room looks like afterwards.
#include <gtest/gtest.h>

#include "game/checkup/xray.h"
#include "tests/game/checkup/checkup_room.h"

using namespace checkup_test;
using checkup_walk::onLayer;
using tandrimo::Xray;
using E = CheckUpScene::Examination;

namespace {

constexpr Vec2 kXrayButtonIn{0.91097f * 640, 0.327212f * 960};

Node* xrayButton(const Room& room) {
    return room.find("checkup scene/buttons/x-ray 3.png")->parent();
}

// The clip rectangles the X-ray picture is drawn through this frame (none when not drawn).
std::vector<tdm::Rect> pictureClips() {
    const tdm::DrawList& list = tdm::Director::instance().buildDrawList();
    std::vector<tdm::Rect> out;
    for (const tdm::DrawQuad& q : list.quads)
        if (tdm::texturePath(q.texture) == "x-ray/x-ray.png")
            out.push_back(q.clip ? list.clips[q.clip] : tdm::Rect());
    return out;
}

// Ready for the X-ray, pressed, and the handle pulled; returns the machine.
Node* pullTheHandle(Room& room) {
    checkup_walk::allExaminations(room.d);
    room.d.wait(1.1);
    room.d.tap(centre(xrayButton(room)));
    room.d.wait(1.1);
    room.d.tap(centre(room.find("x-ray/m-2.png")));
    return room.find("x-ray/m-1.png");
}

}  // namespace

TEST(CheckUpXray, NineMarksLeaveTheButtonOutAndTheTenthCallsItInOnce) {
    Room room;
    room.intro();
    checkup_walk::listenToHeart(room.d);
    checkup_walk::takeTemperature(room.d);
    checkup_walk::giveOxygen(room.d);
    checkup_walk::putInEyeDrops(room.d);
    checkup_walk::wipeTears(room.d);
    checkup_walk::pluckThorns(room.d, true);
    checkup_walk::recordEcg(room.d);
    checkup_walk::pluckThorns(room.d, false);
    checkup_walk::touchNothing(room.d);
    room.d.wait(1.5);
    EXPECT_EQ(room.marksSet(), 9);
    EXPECT_GT(xrayButton(room)->positionX(), 640);

    // The bandage design is the tenth: the touch that picks it ends and the button comes in.
    Node* icon = checkup_walk::buttonIcon(room.d, "checkup scene/buttons/plaster.png");
    room.d.drag(centre(icon),
                checkup_walk::worldPosition(onLayer(room.d, "checkup scene/wounds/4.png")[0]), 1);
    room.d.wait(0.5);
    room.d.touch(TouchPhase::Began, centre(room.find("checkup scene/bandages/grid/1.png")));
    room.d.step();
    EXPECT_EQ(room.mark(E::kStethoscopeMark), 1);
    room.d.touch(TouchPhase::Ended, centre(room.find("checkup scene/bandages/grid/1.png")));
    EXPECT_EQ(room.mark(E::kStethoscopeMark), 9);
    room.d.wait(1.2);
    EXPECT_EQ(xrayButton(room)->position(), kXrayButtonIn);

    size_t sparkles = room.plays("sounds/sparkle.wav");
    checkup_walk::touchNothing(room.d);
    checkup_walk::touchNothing(room.d);
    EXPECT_EQ(room.plays("sounds/sparkle.wav"), sparkles);
}

// Listening again after the X-ray button came in must not call it in a second time.
TEST(CheckUpXray, ListeningAgainDoesNotBringTheXrayBack) {
    Room room;
    checkup_walk::allExaminations(room.d);
    checkup_walk::takeXray(room.d);
    room.d.wait(2);
    checkup_walk::listenToHeart(room.d);
    checkup_walk::touchNothing(room.d);
    room.d.wait(1.5);
    EXPECT_EQ(room.mark(E::kStethoscopeMark), 9);
    EXPECT_EQ(xrayButton(room)->positionX(), 1111);
}

// Only a 450 x 200 band of the picture shows, its lower edge where the machine is.
TEST(CheckUpXray, TheWindowFollowsTheMachineDownUpAndDownAgain) {
    Room room;
    checkup_walk::allExaminations(room.d);
    room.d.wait(1.1);
    EXPECT_TRUE(pictureClips().empty());  // hidden until the machine is in place
    room.d.tap(centre(xrayButton(room)));
    room.d.wait(1.1);
    std::vector<tdm::Rect> clips = pictureClips();
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips[0], tdm::Rect(120, 700, 450, 200));

    room.d.tap(centre(room.find("x-ray/m-2.png")));
    Node* machine = room.find("x-ray/m-1.png");
    const struct {
        double at;  // seconds after the handle tap
        const char* phase;
        float lowest, highest;  // where the machine must be by then
        bool moving;
    } moments[] = {
        {2.6, "first sweep down", 40, 700, true},
        {4.0, "hold at the bottom", 31.5f, 31.6f, false},
        {5.7, "sweep up", 40, 700, true},
        {7.2, "rest at the top", 705.5f, 705.6f, false},
        {8.5, "second sweep down", 80, 700, true},
        {10.5, "at patient 1's problem, low on the leg", 73.5f, 73.6f, false},
    };
    double now = 0;
    for (const auto& m : moments) {
        SCOPED_TRACE(m.phase);
        room.d.wait(m.at - now);
        now = m.at;
        float y = machine->positionY();
        EXPECT_GE(y, m.lowest);
        EXPECT_LE(y, m.highest);
        clips = pictureClips();
        ASSERT_FALSE(clips.empty());
        for (const tdm::Rect& clip : clips) {
            EXPECT_EQ(clip, tdm::Rect(Xray::point, {450, 200}));
            EXPECT_EQ(clip.origin.x, 120);
            // Moving, the window is where the machine is this frame; resting, it stays where
            // it was when the machine arrived (the last frame it followed).
            if (m.moving)
                EXPECT_EQ(clip.origin.y, y);
            else
                EXPECT_NEAR(clip.origin.y, y, 6.5f);
        }
    }
    tdm::headless::walkthrough::waitUntil(
        room.d, [&] { return room.find("selection/next.png")->isVisible(); }, "the next button", 2);
    EXPECT_TRUE(pictureClips().empty());
}

TEST(CheckUpXray, MusicPausesForTheScanAndHomeHidesUntilItEnds) {
    Room room;
    Node* machine = pullTheHandle(room);
    Node* home = room.find("main/home.png");
    auto musicOps = [&] {
        std::vector<std::string> ops;
        for (const auto& e : room.d.events().all())
            if (e.kind == tdm::headless::Event::Kind::Music) ops.push_back(e.op);
        return ops;
    };
    EXPECT_EQ(musicOps(), std::vector<std::string>{"pause"});
    EXPECT_FALSE(home->isVisible());
    EXPECT_EQ(room.d.events().effects("sound/xray sound.wav").size(), 1u);

    room.d.wait(3);
    // Buttons do nothing while the machine moves.
    Node* icon = room.find("checkup scene/buttons/stethoscope.png");
    room.d.tap(centre(icon));
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(room.find("checkup scene/tools/stethoscope.png")->isVisible());
    room.d.tap(centre(home));  // hidden: no way out now
    EXPECT_EQ(room.d.sceneName(), "CheckUpScene");

    tdm::headless::walkthrough::waitUntil(
        room.d, [&] { return room.find("selection/next.png")->isVisible(); }, "the next button",
        10);
    EXPECT_EQ(musicOps(), (std::vector<std::string>{"pause", "resume"}));
    EXPECT_TRUE(home->isVisible());
    EXPECT_TRUE(room.scene().isToolFree());
    EXPECT_TRUE(room.d.audio().loopingEffects().empty());
    room.d.wait(1.6);
    EXPECT_FLOAT_EQ(machine->positionY(), 1171);
}

TEST(CheckUpXray, TheSecondSweepFindsEachPatientsProblem) {
    const struct {
        int patient;
        float sweepY;
        Vec2 marker;
    } rows[] = {
        {1, 0.076572f, {0.403125f, 0.164584f}},
        {2, 0.314072f, {0.59375f, 0.445834f}},
        {3, 0.314906f, {0.436719f, 0.457162f}},
        {4, 0.314906f, {0.436719f, 0.457162f}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.patient);
        Room room(r.patient);
        Node* machine = pullTheHandle(room);
        Node* marker = room.find("x-ray/wound.png");
        EXPECT_EQ(marker->position(), Vec2(r.marker.x * 640, r.marker.y * 960));
        room.d.wait(9.0);  // 7.7 s to the second sweep, 1.5 s down it
        EXPECT_EQ(marker->opacity(), 0);
        room.d.wait(0.3);
        EXPECT_EQ(marker->opacity(), 255);
        EXPECT_FLOAT_EQ(machine->positionY(), r.sweepY * 960);
        EXPECT_EQ(room.d.events().effects("sounds/beep-01.wav").size(), 1u);
    }
}

TEST(CheckUpXray, AfterTheXrayTheMachineIsResetAndTheButtonStaysAway) {
    Room room;
    checkup_walk::allExaminations(room.d);
    checkup_walk::takeXray(room.d);
    room.d.wait(1.6);
    EXPECT_EQ(xrayButton(room)->positionX(), 1111);
    EXPECT_EQ(onLayer(room.d, "x-ray/wound.png").at(0)->localZOrder(), 6);
    ASSERT_NE(Xray::xray, nullptr);
    EXPECT_FALSE(Xray::xray->isVisible());
    EXPECT_EQ(Xray::xray->position(), Vec2(312, 478.00024f));
    // A fresh handle, ready and untouched, on the machine above the screen.
    std::vector<Node*> handles = room.d.find("x-ray/m-2.png");
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles.back()->position(), Vec2(330.37402f, 335.50943f));
    EXPECT_TRUE(room.scene().isToolFree());
    EXPECT_TRUE(room.find("selection/next.png")->isVisible());
}

TEST(CheckUpXray, LeavingTheRoomForgetsTheXrayPicture) {
    Room room;
    ASSERT_NE(Xray::xray, nullptr);
    room.d.tap(centre(room.find("main/home.png")));
    room.d.step();
    EXPECT_EQ(room.d.sceneName(), "Selection");
    EXPECT_EQ(Xray::xray, nullptr);
}

TEST(CheckUpXray, TheXrayLayerClipsToTheWindowAtThePoint) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    auto layer = Xray::create();
    ASSERT_TRUE(layer);
    EXPECT_EQ(Xray::point, Vec2(120, 700));
    ASSERT_NE(Xray::xray, nullptr);
    EXPECT_EQ(Xray::xray->position(), Vec2(312, 478.00024f));
    EXPECT_EQ(layer->clipRect(), tdm::Rect(120, 700, 450, 200));
    Xray::point.y = 31.5f;
    EXPECT_EQ(layer->clipRect(), tdm::Rect(120, 31.5f, 450, 200));
}

// The thermometer is the last examination: its mark comes with the reading, 2.3 s after the hit,
// with no finger on the screen; the X-ray button comes in all the same.
TEST(CheckUpXray, ATimedLastExaminationCallsTheButtonInWithoutATouch) {
    Room room;
    room.intro();
    checkup_walk::listenToHeart(room.d);
    checkup_walk::giveOxygen(room.d);
    checkup_walk::putInEyeDrops(room.d);
    checkup_walk::wipeTears(room.d);
    checkup_walk::pluckThorns(room.d, true);
    checkup_walk::recordEcg(room.d);
    checkup_walk::pluckThorns(room.d, false);
    checkup_walk::applyBandage(room.d);
    checkup_walk::touchNothing(room.d);
    ASSERT_EQ(room.marksSet(), 9);
    Node* icon = checkup_walk::buttonIcon(room.d, "checkup scene/buttons/thermometer.png");
    room.d.touch(TouchPhase::Began, centre(icon));
    room.d.step();
    room.d.touch(TouchPhase::Moved,
                 checkup_walk::worldPosition(onLayer(room.d, "checkup scene/wounds/6.png")[0]));
    room.d.touch(TouchPhase::Ended, {300, 600});
    room.d.wait(3.5);
    EXPECT_EQ(room.marksSet(), 10);
    EXPECT_EQ(xrayButton(room)->position(), kXrayButtonIn);
}

// The tissue is the last examination and the X-ray button is pressed the moment it can be:
// the tissue's own step that puts it back must not free the buttons while the X-ray runs, or a
// tool taken then would end with a stop of every effect, the X-ray's loops among them.
TEST(CheckUpXray, EveryButtonStaysLockedWhileTheXrayRuns) {
    Room room;
    room.intro();
    checkup_walk::listenToHeart(room.d);
    checkup_walk::takeTemperature(room.d);
    checkup_walk::giveOxygen(room.d);
    checkup_walk::pluckThorns(room.d, true);
    checkup_walk::recordEcg(room.d);
    checkup_walk::pluckThorns(room.d, false);
    checkup_walk::applyBandage(room.d);
    checkup_walk::putInEyeDrops(room.d);
    // The tissue, by hand, up to the lift that ends the wipe.
    Node* tissueIcon = room.find("checkup scene/buttons/tissue-box.png");
    room.d.wait(1.5);
    room.d.tap(centre(tissueIcon));
    room.d.wait(1.1);
    room.d.tap(centre(room.find("thinking/tissu-box.png")));
    Node* tissue = room.find("checkup scene/tools/tissue.png");
    std::vector<Node*> tears = onLayer(room.d, "checkup scene/tools/eye-drop-3.png");
    Node* leftTear = tears[0]->positionX() < tears[1]->positionX() ? tears[0] : tears[1];
    Vec2 on = checkup_walk::worldPosition(leftTear);
    room.d.touch(TouchPhase::Began, checkup_walk::worldPosition(tissue));
    room.d.step();
    for (int i = 0; i < 200 && leftTear->opacity() != 0; ++i) {
        room.d.touch(TouchPhase::Moved, on + Vec2(i % 2 ? 2.0f : -2.0f, 0));
        room.d.step();
    }
    room.d.touch(TouchPhase::Ended, on);
    room.d.step();
    ASSERT_EQ(room.marksSet(), 10);

    room.d.wait(0.85);
    ASSERT_TRUE(room.scene().isToolFree());
    room.d.tap(centre(xrayButton(room)));
    ASSERT_GT(room.d.events().effects("sounds/xrays.wav").size(), 0u) << "the X-ray pressed";
    Node* next = room.find("selection/next.png");
    Node* handle = room.find("x-ray/m-2.png");
    bool pulled = false;
    for (int frame = 0; frame < 20 * 60 && !next->isVisible(); ++frame) {
        ASSERT_FALSE(room.scene().isToolFree()) << "frame " << frame;
        if (!pulled && handle->tag() == 1) {
            room.d.tap(centre(handle));
            pulled = true;
        }
        room.d.step();
    }
    EXPECT_TRUE(pulled);
    EXPECT_TRUE(next->isVisible());
}

// The X-ray's end plays its sparkle; nothing stops every effect after it in the same frame.
TEST(CheckUpXray, TheSparkleAtTheEndIsHeard) {
    Room room;
    pullTheHandle(room);
    tdm::headless::walkthrough::waitUntil(
        room.d, [&] { return room.find("selection/next.png")->isVisible(); }, "the next button",
        16);
    room.d.step();
    const auto& all = room.d.events().all();
    std::ptrdiff_t lastStop = -1, lastSparkle = -1;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != tdm::headless::Event::Kind::Effect) continue;
        if (all[i].op == "stop_all") lastStop = static_cast<std::ptrdiff_t>(i);
        if (all[i].op == "play" && all[i].path == "sounds/sparkle.wav")
            lastSparkle = static_cast<std::ptrdiff_t>(i);
    }
    EXPECT_GT(lastSparkle, lastStop);
}

// The storylines' first scenes leave the effects alone: a loop the room still plays when the
// next button is pressed (the ECG's, pressed after the X-ray) must not follow the patient in.
TEST(CheckUpXray, TheRoomsLoopsStayBehindWhenTheNextButtonLeadsOn) {
    Room room;
    checkup_walk::allExaminations(room.d);
    checkup_walk::takeXray(room.d);
    room.d.wait(2);
    room.d.tap(centre(checkup_walk::buttonIcon(room.d, "checkup scene/buttons/ecg 2.png")));
    auto ecg = room.d.events().effects("sounds/ecgsound.mp3");
    ASSERT_FALSE(ecg.empty());
    const unsigned ecgSound = ecg.back()->id;
    checkup_walk::tapNext(room.d);
    room.d.wait(1);
    EXPECT_NE(room.d.sceneName(), "CheckUpScene");
    EXPECT_FALSE(room.d.audio().isEffectPlaying(ecgSound));
    EXPECT_GT(room.plays("sounds/btn_click.wav"), 0u);
}
