// The web washing scene: the pipe's shower washing the web where it lands, the cream tube's pass,
// the drops spread by taps, every touch end stopping the sounds, and the hand-over on a touch end
// once the four spots are clear.
#include <gtest/gtest.h>

#include "game/storylines/kidney/hammer_mini_game.h"
#include "tests/game/kidney/kidney_support.h"

using namespace kidney_test;
using tandrimo::HammerMiniGame;

namespace {

struct Washing : Booted<HammerMiniGame> {
    Node* pipe = one("hammerminigame/water-pipe.png");
    Node* web = one("hammerminigame/web.png");
    Node* bubble = one("hammerminigame/thinking.png");
    Node* tube = one("hammerminigame/xrayscene_woundrecovery_cream_big.png");
    Node* pointer = one("xrayscene_hand.png");
    std::vector<Node*> spots = d.find("hammerminigame/1.png");
    std::vector<Node*> drops = d.find("hammerminigame/xrayscene_woundcream-drop.png");
    tdm::ParticleSystem* shower() {
        return dynamic_cast<tdm::ParticleSystem*>(one("hammerminigame/showerParticle.plist"));
    }
    size_t stops() {
        size_t n = 0;
        for (const Event& e : d.events().all())
            if (e.kind == Event::Kind::Effect && e.op == "stop_all") ++n;
        return n;
    }
    // The web washed away and the pipe gone: the cream tube has just set out.
    void washed() { walk::kidney::washWeb(d); }
    void waitForDrop(size_t k) {
        walk::waitUntil(
            d,
            [&] { return drops[k]->opacity() == 255 && drops[k]->numberOfRunningActions() == 0; },
            "a cream drop");
    }
};

}  // namespace

TEST(KidneyWebWashing, TheShowerWashesTheWebOnlyWhereItLands) {
    // The web covers 120..520 x 280..680; the shower lands 128 right of and 24 above the finger.
    struct Case {
        Vec2 finger;
        bool washes;
    };
    for (const Case& c : {Case{{391, 400}, true}, Case{{393, 400}, false}, Case{{300, 655}, true},
                          Case{{300, 657}, false}, Case{{-7, 256}, true}, Case{{-9, 256}, false}}) {
        SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y);
        Washing s;
        s.down(centre(s.pipe));
        s.move(c.finger);
        expectNear(s.pipe->position(), c.finger);
        s.d.wait(1);
        if (c.washes)
            EXPECT_LT(s.web->opacity(), 255);
        else
            EXPECT_EQ(s.web->opacity(), 255);
    }
}

TEST(KidneyWebWashing, ThePipeShowersWhileHeldAndWaitsUntilTheWebIsGone) {
    Washing s;
    Vec2 onWeb{300, 450};
    Vec2 pipeAt = s.pipe->position();
    s.down({100, 100});  // not on the pipe: it stays
    s.move({120, 120});
    EXPECT_EQ(s.pipe->position(), pipeAt);
    s.up({120, 120});

    s.down(centre(s.pipe));
    EXPECT_EQ(s.pipe->tag(), 1);
    EXPECT_TRUE(s.shower()->isActive());
    auto shower = s.d.events().effects("sounds/shower_sound.wav");
    ASSERT_EQ(shower.size(), 1u);
    EXPECT_TRUE(shower[0]->loop);
    s.move(onWeb);
    s.d.wait(0.5);
    EXPECT_EQ(s.bubble->opacity(), 255);
    s.d.wait(1);

    // Let go half way: the shower and its sound stop, the pipe stays, the web goes on fading.
    s.up(onWeb);
    EXPECT_NE(s.pipe->tag(), 1);
    EXPECT_FALSE(s.shower()->isActive());
    EXPECT_TRUE(s.d.audio().loopingEffects().empty());
    EXPECT_EQ(s.bubble->opacity(), 0);
    EXPECT_EQ(s.bubble->scale(), 0);
    s.d.wait(3);
    EXPECT_EQ(s.web->opacity(), 0);
    expectNear(s.pipe->position(), onWeb);
    EXPECT_FALSE(s.tube->isVisible());

    // The next release of a touch that picked it up sends it off and brings the cream.
    s.down(centre(s.pipe));
    s.up(centre(s.pipe));
    EXPECT_TRUE(s.tube->isVisible());
    s.d.wait(0.5);
    expectNear(s.pipe->position(), {-s.pipe->contentSize().width, onWeb.y});
}

TEST(KidneyWebWashing, OnceThePipeHasLeftNoTouchPicksItUp) {
    Washing s;
    s.washed();
    s.down(centre(s.pipe));  // still sliding out
    s.move({300, 300});
    EXPECT_EQ(s.d.events().effects("sounds/shower_sound.wav").size(), 1u);
    EXPECT_NE(s.pipe->tag(), 1);
    EXPECT_NE(s.pipe->position(), Vec2(300, 300));
}

TEST(KidneyWebWashing, AQuickTapOnThePipeLeavesNoBubbleBehind) {
    Washing s;
    s.d.tap(centre(s.pipe));
    s.d.wait(1);
    EXPECT_EQ(s.bubble->opacity(), 0);
}

TEST(KidneyWebWashing, EveryTouchEndStopsAllSounds) {
    Washing s;
    size_t ends = 0;
    auto tapAt = [&](Vec2 p) {
        s.d.tap(p);
        EXPECT_EQ(s.stops(), ++ends) << p.x << "," << p.y;
    };
    tapAt({600, 900});
    tapAt(centre(s.pipe));
    s.washed();
    ++ends;
    EXPECT_EQ(s.stops(), ends);
    s.waitForDrop(0);
    tapAt(centre(s.drops[0]));
    tapAt({20, 20});
}

TEST(KidneyWebWashing, TheCreamTubePutsADropOnEachSpotInFourAndAHalfSeconds) {
    Washing s;
    s.washed();  // one frame of the tube's pass has run
    expectNear(s.tube->position(), {0.5f * w, 0.5f * h}, 6);
    auto shownDrops = [&] {
        std::vector<bool> out;
        for (Node* drop : s.drops) out.push_back(drop->opacity() == 255);
        return out;
    };
    using Shown = std::vector<bool>;
    // Drop k shows (k + 1) * 1 s - 0.5 s into the pass.
    const Shown expected[] = {{true, false, false, false},
                              {true, true, false, false},
                              {true, true, true, false},
                              {true, true, true, true}};
    int frame = 1;
    for (int k = 0; k < 4; ++k) {
        int at = 30 + 60 * k;
        s.d.step(at - 1 - frame);
        frame = at - 1;
        EXPECT_EQ(shownDrops()[k], false) << "drop " << k + 1;
        s.d.step(1);
        ++frame;
        EXPECT_EQ(shownDrops(), expected[k]) << "drop " << k + 1;
        expectNear(s.tube->position(), s.spots[k]->position());
        EXPECT_LT(s.drops[k]->scale(), 0.1f) << "it grows from nothing";
        EXPECT_EQ(s.pointer->isVisible(), k >= 2) << "drop " << k + 1;
    }
    expectNear(s.pointer->position(), s.drops[0]->position());
    s.d.step(270 - frame);
    expectNear(s.tube->position(), {w + s.tube->contentSize().width / 2, 0.5f * h});
    EXPECT_EQ(s.drops[3]->scale(), 1.0f);
}

TEST(KidneyWebWashing, TappedDropsSpreadOnceAndOnlyOnceTheyShow) {
    Washing s;
    s.washed();
    Vec2 first = s.spots[0]->position();
    s.d.tap(first);  // no drop there yet
    EXPECT_EQ(s.spots[0]->opacity(), 255);
    EXPECT_EQ(s.drops[0]->numberOfRunningActions(), 0u);

    s.waitForDrop(0);
    s.d.tap(first);
    s.d.wait(0.5);
    EXPECT_LT(s.drops[0]->opacity(), 255);
    s.d.tap(first);  // fading already: no new start
    s.d.wait(1.5);
    EXPECT_EQ(s.drops[0]->opacity(), 0);
    EXPECT_EQ(s.spots[0]->opacity(), 0);
    // Spread before the third drop came, the first drop is never pointed at.
    s.d.wait(2);
    EXPECT_FALSE(s.pointer->isVisible());
}

TEST(KidneyWebWashing, SpreadingTheFirstDropHidesThePointer) {
    Washing s;
    s.washed();
    s.waitForDrop(2);
    ASSERT_TRUE(s.pointer->isVisible());
    s.d.tap(centre(s.drops[0]));
    EXPECT_FALSE(s.pointer->isVisible());
}

TEST(KidneyWebWashing, TheTouchEndAfterTheFourSpotsHaveClearedHandsOver) {
    Washing s;
    s.washed();
    for (size_t k = 0; k < 4; ++k) {
        s.waitForDrop(k);
        s.d.tap(centre(s.drops[k]));
    }
    EXPECT_EQ(s.d.sceneName(), "HammerMiniGame") << "the last spot is still fading";
    s.d.wait(1.9);
    s.d.tap({20, 20});
    EXPECT_EQ(s.d.sceneName(), "HammerMiniGame");
    s.d.wait(0.1);
    Node* fourth = s.spots[3];
    s.down({20, 20});
    EXPECT_EQ(s.sceneChanges(), std::vector<std::string>{"HammerMiniGame/0"});
    s.up({20, 20});
    EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"HammerMiniGame/0", "Operation2/1"}));
    EXPECT_EQ(fourth->opacity(), 5);
    s.d.wait(1);
    EXPECT_EQ(s.d.sceneName(), "Operation2");
    EXPECT_FALSE(s.d.inTransition());
}
