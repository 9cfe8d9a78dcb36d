// The title scene: its animations, its buttons and the links they open.
#include "game/frontend/main_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/frontend/links.h"
#include "platform/headless/driver.h"

using namespace tdm;
using namespace tandrimo;
using tdm::headless::Driver;
using tdm::headless::Event;

namespace {

// Drives the title scene headlessly and checks its layout, its animations and what its buttons
// play and open. Title boots the game, runs one frame and clears the log, so opened() and played()
// report only what happens afterwards. The set-up test keeps the first events by using its own
// driver, and the callback test calls the scene's method directly without booting a scene. Touch
// points are fractions of the 640 by 960 design.
constexpr Vec2 kPlay{0.220833f * 640, 0.180168f * 960};
constexpr Vec2 kRate{0.1375f * 640, 0.070703f * 960};
constexpr Vec2 kMoreGames{0.309375f * 640, 0.070703f * 960};
constexpr Vec2 kPrivacy{0.92f * 640, 0.05f * 960};

struct Title {
    Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
    Title() {
        d.bootGame();
        d.step();
        d.events().clear();
    }
};

// Returns the addresses in call order and checks on the way that each call goes to the activity
// class with a signature taking one Java string and returning nothing. A call without an argument
// yields a marker text, so it shows up as a mismatch in the caller's comparison.
std::vector<std::string> opened(Driver& d) {
    std::vector<std::string> urls;
    for (const Event* e : d.events().hostCalls("openURL")) {
        EXPECT_EQ(e->path, host::kActivityClass);
        EXPECT_EQ(e->op, "(Ljava/lang/String;)V");
        urls.push_back(e->arg.value_or("<none>"));
    }
    return urls;
}

// Gives the paths in log order and fails the calling test if an effect loops.
std::vector<std::string> played(Driver& d) {
    std::vector<std::string> paths;
    for (const Event* e : d.events().effects()) {
        EXPECT_FALSE(e->loop) << e->path;
        paths.push_back(e->path);
    }
    return paths;
}

}  // namespace

TEST(FrontendMainScene, SetUpStartsTheMusicAndLaysOutTheTitle) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    d.step();
    // The space before the path is added even when the path is empty, which is why "stop_all "
    // ends in a space below.
    std::vector<std::string> audio;
    for (const Event& e : d.events().all())
        if (e.kind == Event::Kind::Music || e.kind == Event::Kind::Effect)
            audio.push_back(e.op + " " + e.path + (e.loop ? " looped" : ""));
    EXPECT_EQ(audio,
              (std::vector<std::string>{"stop_all ", "play sounds/backgruondmusic.mp3 looped"}));
    // Unlike the selection and the ending, the title asks the host for no ad during set-up.
    EXPECT_TRUE(d.events().hostCalls().empty());
    EXPECT_TRUE(d.events().warnings().empty());

    Node* bg = d.findOne("main/bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->boundingBox(), Rect(0, 0, 640, 960));
    struct Expect {
        const char* image;
        Vec2 at;
    } sprites[] = {{"main/name.png", {0.417383f * 640, 0.778877f * 960}},
                   {"main/play.png", kPlay},
                   {"main/RateUs.png", kRate},
                   {"main/morefun.png", kMoreGames}};
    for (const Expect& e : sprites) {
        Node* n = d.findOne(e.image);
        ASSERT_NE(n, nullptr) << e.image;
        EXPECT_EQ(n->position(), e.at) << e.image;
        // A shared parent puts the sprites in one coordinate space, so their positions can be
        // compared directly.
        EXPECT_EQ(n->parent(), bg->parent()) << e.image;
    }
    // The privacy item lies in a menu at the origin, so its position is the layer's.
    Node* privacy = d.findOne("main/velmora.png", 4);
    ASSERT_NE(privacy, nullptr);
    ASSERT_NE(dynamic_cast<MenuItem*>(privacy), nullptr);
    EXPECT_EQ(privacy->position(), kPrivacy);
    EXPECT_EQ(privacy->parent()->position(), Vec2(0, 0));
    EXPECT_EQ(privacy->parent()->parent(), bg->parent());
}

TEST(FrontendMainScene, TheNameSwingsAndThePlayButtonPulsesWithoutEnd) {
    Title t;
    Node* name = t.d.findOne("main/name.png");
    Node* play = t.d.findOne("main/play.png");
    // Boot plus one frame already ran; sample from there on, a 2 s period each.
    float low = 1e9f, high = -1e9f, smallest = 1e9f, largest = -1e9f;
    // Title has already run one frame, so the step at frame 1 is the second and the clock reads
    // (frame + 1) / 60. The loop ends at 20 s, ten full periods.
    for (int frame = 1; frame < 60 * 20; ++frame) {
        t.d.step();
        low = std::min(low, name->rotation());
        high = std::max(high, name->rotation());
        smallest = std::min(smallest, play->scale());
        largest = std::max(largest, play->scale());
        double time = (frame + 1) / 60.0;
        // Samples once a second, at the turning points. Frame 59 is 1 s, odd: name at 7, button at
        // 0.8. Frame 119 is 2 s, even: name at -7, button at 1.0.
        if (frame % 60 == 59) {
            bool odd = (frame + 1) / 60 % 2 == 1;
            EXPECT_NEAR(name->rotation(), odd ? 7 : -7, 0.25f) << "at " << time << " s";
            EXPECT_NEAR(play->scale(), odd ? 0.8f : 1.0f, 0.01f) << "at " << time << " s";
        }
    }
    EXPECT_NEAR(low, -7, 0.25f);
    EXPECT_NEAR(high, 7, 0.25f);
    // The looser checks above show that the ends are reached; this tight bound shows that the
    // swing does not overshoot them.
    EXPECT_GE(low, -7.001f);
    EXPECT_LE(high, 7.001f);
    EXPECT_NEAR(smallest, 0.8f, 0.01f);
    EXPECT_NEAR(largest, 1.0f, 0.01f);
}

TEST(FrontendMainScene, PlayGoesToTheSelectionAtOnce) {
    Title t;
    // The start of the touch is enough: the click is logged before the next frame, and after that
    // frame the scene has changed, though the finger was never lifted.
    t.d.touch(TouchPhase::Began, kPlay);
    EXPECT_EQ(played(t.d), std::vector<std::string>{"sounds/click.mp3"});
    t.d.step();
    EXPECT_EQ(t.d.sceneName(), "Selection");
    EXPECT_FALSE(t.d.inTransition());
    auto starts = t.d.events().count(Event::Kind::Scene);
    EXPECT_EQ(starts, 1u);
    for (const Event& e : t.d.events().all())
        if (e.kind == Event::Kind::Scene) {
            EXPECT_EQ(e.fade, 0);
        }
}

TEST(FrontendMainScene, RateAndMoreGamesOpenTheirPagesAndStay) {
    struct Case {
        const char* name;
        Vec2 at;
        const char* url;
        // Kept per button because they differ: rate clicks twice, more games once.
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"rate", kRate, links::kStorePage, {"Sounds/click.mp3", "Sounds/click.mp3"}},
        {"more games", kMoreGames, links::kDeveloperPage, {"Sounds/click.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Title t;
        t.d.tap(c.at);
        t.d.wait(0.5);
        EXPECT_EQ(opened(t.d), std::vector<std::string>{c.url});
        EXPECT_EQ(played(t.d), c.sounds);
        EXPECT_EQ(t.d.sceneName(), "MainScene");
        // Also rules out the title being started afresh, which the scene name alone would not
        // reveal.
        EXPECT_EQ(t.d.events().count(Event::Kind::Scene), 0u);
    }
}

TEST(FrontendMainScene, WithoutTheHostsOpenAddressATapOnlyClicks) {
    Title t;
    t.d.host().removeMethod("openURL");
    t.d.tap(kRate);
    t.d.tap(kMoreGames);
    // Two clicks from rate and one from more games, the same as when the host has the method.
    EXPECT_EQ(played(t.d).size(), 3u);
    EXPECT_EQ(t.d.sceneName(), "MainScene");
}

TEST(FrontendMainScene, ThePrivacyButtonOpensTheFourthPage) {
    Title t;
    t.d.tap(kPrivacy);
    // The array counts from zero, so index 3 is the fourth page.
    EXPECT_EQ(opened(t.d), std::vector<std::string>{links::kPrivacyPages[3]});
    EXPECT_TRUE(played(t.d).empty());

    // A touch that begins on it and ends elsewhere opens nothing, and is the menu's alone:
    // dragged over the play button, it does not start the game.
    t.d.events().clear();
    t.d.drag(kPrivacy, kPlay, 5);
    t.d.step();
    EXPECT_TRUE(opened(t.d).empty());
    EXPECT_EQ(t.d.sceneName(), "MainScene");
}

TEST(FrontendMainScene, ThePrivacyCallbackMapsEachTagToItsPage) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    RefPtr<MainScene> title = MainScene::create();
    ASSERT_TRUE(title);
    for (int tag : {-1, 0, 1, 2, 3, 4, 5, 6, 100}) {
        SCOPED_TRACE(tag);
        d.events().clear();
        // The item only carries the tag. Its own callback can be null because the test calls the
        // handler itself.
        auto item = MenuItemSprite::create("main/velmora.png", "", "", nullptr);
        item->setTag(tag);
        title->OnPrivacyPolicyButtonClicked(item.get());
        // Tags 1 to 5 map to indexes 0 to 4. The values 0 and 6 are the nearest ones outside and
        // must open nothing.
        if (tag >= 1 && tag <= 5)
            EXPECT_EQ(opened(d), std::vector<std::string>{links::kPrivacyPages[tag - 1]});
        else
            EXPECT_TRUE(opened(d).empty());
    }
    d.events().clear();
    // A null sender has no tag to read, so the handler must return without opening a page.
    title->OnPrivacyPolicyButtonClicked(nullptr);
    EXPECT_TRUE(opened(d).empty());
}

TEST(FrontendMainScene, EveryLinkIsAnHttpsAddressOfTheGamesOwn) {
    std::vector<std::string> all = {links::kStorePage, links::kDeveloperPage};
    for (const char* page : links::kPrivacyPages) all.push_back(page);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the address begins with the prefix.
    for (const std::string& url : all) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    // Sorting puts equal addresses side by side, which is the only place adjacent_find looks for
    // them.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "two buttons, one page";
}

TEST(FrontendMainScene, TouchesAwayFromTheButtonsDoNothing) {
    Title t;
    t.d.tap({400, 400});
    t.d.tap(Vec2{0.417383f * 640, 0.778877f * 960});  // the name is no button
    // Only where a touch begins counts: sliding onto the buttons and letting go there is nothing.
    t.d.drag({400, 400}, kPlay, 8);
    t.d.drag({400, 60}, kRate, 8);
    t.d.drag({400, 60}, kMoreGames, 8);
    // Leaves time for a delayed reaction to show before the log is checked.
    t.d.wait(0.5);
    EXPECT_TRUE(t.d.events().hostCalls().empty());
    EXPECT_TRUE(played(t.d).empty());
    EXPECT_EQ(t.d.sceneName(), "MainScene");
}
