// The flappy game: the capsule's fixed lift and steady fall, the top it cannot pass, taps in the
// button corners that never lift it, viruses flying in by the generator's draws and leaving the
// layer when their flight ends, eating, the killer virus, the star rating, and try again and
// skip by the hub's flags.
#include <gtest/gtest.h>

#include "game/storylines/tummy/flappy_game.h"
#include "game/storylines/tummy/target_show_scene.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using tandrimo::FlappyGame;
using tandrimo::TargetShowScene;

namespace {

// The sprites are looked up once, after the Booted base is built, and kept as bare pointers.
// Capsule and hit box share a picture, so at(0) and at(1) depend on the order the scene adds them;
// at() throws if one is absent.
struct Flying : Booted<FlappyGame> {
    Node* capsule = onLayer("flappy_scene/capsule2.png").at(0);
    Node* hitBox = onLayer("flappy_scene/capsule2.png").at(1);
    Node* glow = one("flappy_scene/capsule1.png");
    Node* tryAgain = one("flappy_scene/common/btn_try_again.png");
    Node* skip = one("flappy_scene/common/btn_skip.png");
    Node* next = one("flappy_scene/next.png");
    std::vector<Node*> filled = d.find("flappy_scene/common/star1.png");
    std::vector<Node*> empty = d.find("flappy_scene/common/star2.png");
    tdm::Label* score = dynamic_cast<tdm::Label*>(one("tools/scorefont.fnt"));
    tdm::ParticleSystem* burst = dynamic_cast<tdm::ParticleSystem*>(one("rainbow magicals.plist"));

    // The result is grouped by picture number, not by time of spawning. Killers show picture 4 and
    // ordinary viruses 1 to 3, so the first entry is an ordinary virus whenever one is in flight.
    std::vector<Node*> viruses() {
        std::vector<Node*> out;
        for (int n = 1; n <= 4; ++n)
            for (Node* v : d.find("flappy_scene/virus" + std::to_string(n) + ".png"))
                out.push_back(v);
        return out;
    }
    // Keeps killers out of the way and brings `n` ordinary viruses onto the capsule's nose.
    void eat(int n) {
        // The cap is 3600 frames, a minute of play. Running out raises no failure here; the
        // caller's checks on the rating show it.
        for (int frames = 0; n > 0 && frames < 60 * 60; ++frames) {
            d.step();
            for (Node* v : viruses()) {
                if (v->tag() == 4) {
                    v->setVisible(false);
                } else if (v->isVisible() && v->positionX() > 600 && n > 0) {
                    // Without this the flight action would go on setting the position and carry
                    // the virus off the hit box.
                    v->stopAllActions();
                    v->setPosition(hitBox->position());
                    --n;
                }
            }
        }
        // Viruses are placed after a step, so the last one needs one more for the scene to eat it.
        d.step();
    }
    size_t gameOverSounds() { return played("sounds/game over.wav"); }
};

}  // namespace

TEST(TummyFlappy, SetUpHangsTheCapsuleUntilTheFirstTap) {
    Flying s;
    EXPECT_EQ(s.d.events().hostCalls("showChartBoostInterstital").size(), 1u);
    EXPECT_EQ(s.d.audio().musicPath(), "sounds/flappy game bg.wav");
    expectNear(s.capsule->position(), {256, 480});
    EXPECT_FLOAT_EQ(s.capsule->scale(), 0.5f);
    EXPECT_FALSE(s.hitBox->isVisible());
    EXPECT_FLOAT_EQ(s.hitBox->scale(), 0.25f);
    EXPECT_FALSE(s.next->isVisible());
    EXPECT_EQ(s.next->numberOfRunningActions(), 1u);
    for (Node* n : {s.tryAgain, s.skip}) EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(s.score->text(), "00");
    // Nothing pulls the capsule down before the first tap: five seconds on, it has neither fallen
    // nor ended the game.
    s.d.wait(5);
    expectNear(s.capsule->position(), {256, 480});
    expectNear(s.hitBox->position(), {320, 480});
    EXPECT_EQ(s.gameOverSounds(), 0u);
}

TEST(TummyFlappy, EachTapIsTheSameLiftFromWhereTheCapsuleIs) {
    Flying s;
    // The lift is 80 points in 12 frames, from 480 to 560, wherever the finger lands. The fall
    // then runs at a steady 300 points a second, so half a second takes it to 410.
    s.d.touch(TouchPhase::Began, {320, 300});
    EXPECT_EQ(s.played("sounds/jump in flappy game.wav"), 1u);
    s.d.step(12);  // 0.2 s
    EXPECT_NEAR(s.capsule->positionY(), 560, 0.01);
    s.d.step(6);  // the 0.1 s pause
    EXPECT_NEAR(s.capsule->positionY(), 560, 0.01);
    s.d.step(30);  // half a second of the fall: 150 points
    EXPECT_NEAR(s.capsule->positionY(), 410, 1);

    // Mid-lift, a tap starts a new lift from the height reached: no speed builds up.
    s.d.touch(TouchPhase::Began, {320, 300});
    s.d.step(6);
    // The second lift is measured from this height, not from where the first began. If the rest of
    // the first lift were added on, the capsule would end above midLift + 80.
    float midLift = s.capsule->positionY();
    s.d.touch(TouchPhase::Began, {320, 300});
    s.d.step(12);
    EXPECT_NEAR(s.capsule->positionY(), midLift + 80, 0.01);
    EXPECT_EQ(s.played("sounds/jump in flappy game.wav"), 3u);
}

TEST(TummyFlappy, TheCapsuleCannotLeaveTheTop) {
    Flying s;
    // Starting at 480, the capsule has 480 points to climb, and each tap comes before the 12-frame
    // lift of the last is over. The limit is checked after each tap, not just at the end.
    for (int i = 0; i < 30; ++i) {
        s.d.touch(TouchPhase::Began, {320, 300});
        s.d.step(3);
        ASSERT_LE(s.capsule->positionY(), 960);
    }
    // This ends 15 frames after the last tap, within the 18 of lift and pause, so the fall has not
    // begun and the capsule is still at the top.
    s.d.step(12);
    EXPECT_FLOAT_EQ(s.capsule->positionY(), 960);
}

TEST(TummyFlappy, TapsInTheButtonCornersNeverLiftTheCapsule) {
    Flying s;
    for (Node* corner : {s.tryAgain, s.skip, s.next}) {
        SCOPED_TRACE(tdm::headless::Driver::imageOf(corner));
        ASSERT_FALSE(corner->isVisible());
        // The buttons are hidden here, yet their corners keep the tap: no lift, no click sound and
        // no scene change beyond the one entry made by booting.
        s.d.tap(corner->position());
        EXPECT_EQ(s.played("sounds/jump in flappy game.wav"), 0u);
        EXPECT_EQ(s.played("sounds/btn_clicksound.mp3"), 0u);
        EXPECT_EQ(s.sceneChanges().size(), 1u);
    }
    expectNear(s.capsule->position(), {256, 480});
}

TEST(TummyFlappy, VirusesFlyInByTheDrawsAndLeaveTheLayerWhenTheirFlightEnds) {
    // The spawns the generator's first draws give: (height index, picture, drifts up, killer).
    Draws r;
    struct Expected {
        int height, picture;
        bool up, killer;
    };
    std::vector<Expected> expected;
    // Each virus takes four draws in this fixed order: height, picture, drift, killer. Adding,
    // dropping or swapping one shifts every later value and breaks the match with the scene.
    for (int i = 0; i < 10; ++i) {
        Expected e{};
        e.height = static_cast<int>(r.next() * 7);
        e.picture = static_cast<int>(r.next() * 3) + 1;
        e.up = static_cast<int>(r.next() * 2) == 1;
        // True only when the draw times 5 truncates to 4, that is for draws from 0.8 up: 0.85
        // gives 4, then 5, and 5 % 5 is 0. A draw of 0.5 gives 3 and an ordinary virus.
        e.killer = (static_cast<int>(r.next() * 5) + 1) % 5 == 0;
        expected.push_back(e);
    }
    const float heights[7] = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};

    Flying s;
    walk::waitUntil(
        s.d, [&] { return !s.viruses().empty(); }, "the first virus", 1.1);
    std::vector<Node*> first = s.viruses();
    // A killer comes in addition to the ordinary virus of its spawn, hence two sprites.
    ASSERT_EQ(first.size(), expected[0].killer ? 2u : 1u);
    tdm::RefPtr<Node> v(first[0]);  // kept, to see it leave the layer
    const float y = 960 * heights[expected[0].height];
    EXPECT_EQ(tdm::headless::Driver::imageOf(v.get()),
              "flappy_scene/virus" + std::to_string(expected[0].picture) + ".png");
    expectNear(v->position(), {720, y});  // its width right of the edge
    EXPECT_FLOAT_EQ(v->scale(), 0.75f);
    EXPECT_EQ(dynamic_cast<tdm::Sprite*>(v.get())->isFlippedY(), expected[0].up);
    // A flight covers 800 points in 5 seconds while drifting 100 up or down. At 4.9 seconds 98% is
    // done: x is 720 - 784 = -64 and the drift is 98. The next 0.2 seconds pass the end.
    s.d.wait(4.9);
    expectNear(v->position(), {720 - 800 * 0.98f, y + (expected[0].up ? 98 : -98)}, 1.5f);
    s.d.wait(0.2);
    // Gone from the layer: a long game does not pile up viruses off screen.
    EXPECT_EQ(v->parent(), nullptr);
    EXPECT_LE(s.viruses().size(), 6u);

    // The first killer starts on top of its ordinary virus and flies straight.
    size_t k = 0;
    while (k < expected.size() && !expected[k].killer) ++k;
    ASSERT_LT(k, expected.size());
    Node* killer = nullptr;
    walk::waitUntil(
        s.d,
        [&] {
            killer = s.d.findOne("flappy_scene/virus4.png", 4);
            return killer != nullptr;
        },
        "the first killer", 10);
    ASSERT_FALSE(s.skip->isVisible());
    // Viruses come one a second, so index k appears at k + 1 seconds. This holds only if the first
    // killer comes after the waits above, which end about 6.1 seconds in.
    EXPECT_NEAR(s.d.time(), static_cast<double>(k + 1), 0.05);
    const float ky = 960 * heights[expected[k].height];
    expectNear(killer->position(), {720, ky});
    // The partner is found by its equal position, so this search must come before any further
    // step: the ordinary virus drifts 20 points a second and is 40 away after two.
    Node* ordinary = nullptr;
    for (Node* n : s.viruses())
        if (n != killer && n->position() == killer->position()) ordinary = n;
    ASSERT_NE(ordinary, nullptr);
    s.d.wait(2);
    EXPECT_FLOAT_EQ(killer->positionY(), ky);
    EXPECT_NEAR(killer->positionX(), 720 - 2 * 160, 3);
    EXPECT_NEAR(std::abs(ordinary->positionY() - ky), 40, 1);
}

TEST(TummyFlappy, AVirusOnTheNoseIsEatenOnce) {
    Flying s;
    s.d.wait(1);
    Node* v = s.viruses().at(0);
    v->stopAllActions();
    v->setPosition(s.hitBox->position());
    s.d.step();
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(s.score->text(), "1");
    EXPECT_EQ(s.played("sounds/pacman eating.wav"), 1u);
    // The eaten virus still lies on the hit box with its actions stopped, so these frames would
    // score again if hidden viruses counted.
    s.d.step(10);
    EXPECT_EQ(s.score->text(), "1");
    EXPECT_EQ(s.played("sounds/pacman eating.wav"), 1u);
}

TEST(TummyFlappy, TheKillerEndsTheGameAndAFallUnderWayStillLands) {
    Flying s;
    Node* killer = nullptr;
    walk::waitUntil(
        s.d,
        [&] {
            killer = s.d.findOne("flappy_scene/virus4.png", 4);
            return killer != nullptr;
        },
        "a killer virus", 15);
    ASSERT_FALSE(s.skip->isVisible());
    // This starts the lift that must still be under way when the killer strikes, and it accounts
    // for the single jump sound counted below.
    s.d.touch(TouchPhase::Began, {320, 300});
    s.d.step();
    killer->stopAllActions();
    killer->setPosition(s.hitBox->position());
    s.d.step();
    EXPECT_EQ(s.gameOverSounds(), 1u);
    EXPECT_TRUE(s.skip->isVisible());
    EXPECT_TRUE(s.tryAgain->isVisible());
    EXPECT_EQ(s.glow->numberOfRunningActions(), 0u);

    // Taps reach only the buttons now; viruses in flight go on without colliding.
    s.d.tap({320, 300});
    EXPECT_EQ(s.played("sounds/jump in flappy game.wav"), 1u);
    std::vector<Node*> flying = s.viruses();
    std::vector<float> xs;
    for (Node* v : flying) xs.push_back(v->positionX());
    s.d.step(10);
    for (size_t i = 0; i < flying.size(); ++i) {
        // The killer's flight was stopped by hand above, so its x no longer changes.
        if (flying[i] == killer) continue;
        EXPECT_LT(flying[i]->positionX(), xs[i]);
    }

    // The lift goes on, then the fall lands: no second game-over sound, the result stays.
    s.d.wait(2.5);
    EXPECT_FLOAT_EQ(s.capsule->positionY(), 0);
    EXPECT_EQ(s.gameOverSounds(), 1u);
    EXPECT_TRUE(s.skip->isVisible());
}

TEST(TummyFlappy, TryAgainAndSkipByTheFlags) {
    struct Case {
        bool one, two, three;
        bool skip;
        const char* next;
    };
    // Try again restarts this game with the third flag set. Skip leads to TargetShowScene with the
    // second flag set and to StichingScene with none.
    for (const Case& c : {Case{false, false, true, false, "FlappyGame/0.5"},
                          Case{false, true, false, true, "TargetShowScene/0.5"},
                          Case{false, false, false, true, "StichingScene/1"}}) {
        SCOPED_TRACE(c.next);
        Flying s;
        TargetShowScene::flagtarget1 = c.one;
        TargetShowScene::flagtarget2 = c.two;
        TargetShowScene::flagtarget3 = c.three;
        s.d.tap({320, 300});
        // Long enough for lift, pause and fall to end the game, about 2.2 seconds; the buttons
        // take a tap only after that.
        s.d.wait(3);
        ASSERT_TRUE(s.skip->isVisible());
        s.d.tap(centre(c.skip ? s.skip : s.tryAgain));
        EXPECT_EQ(s.played("sounds/btn_clicksound.mp3"), 1u);
        // The first entry comes from booting the scene, the second from the button.
        EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"FlappyGame/0", c.next}));
        EXPECT_EQ(TargetShowScene::flagtarget1, c.one);
        EXPECT_EQ(TargetShowScene::flagtarget2, c.two);
        EXPECT_EQ(TargetShowScene::flagtarget3, c.three);
    }
}

TEST(TummyFlappy, RatingFollowsTheScore) {
    struct Case {
        int eaten;
        std::vector<bool> filled;
    };
    // The stars fill at 5, 9 and 13 eaten. The cases 4 and 5, 8 and 9, 12 and 13 stand on either
    // side of each step, so a limit off by one fails.
    for (const Case& c : {Case{0, {false, false, false}}, Case{4, {false, false, false}},
                          Case{5, {true, false, false}}, Case{8, {true, false, false}},
                          Case{9, {true, true, false}}, Case{12, {true, true, false}},
                          Case{13, {true, true, true}}}) {
        SCOPED_TRACE(c.eaten);
        Flying s;
        s.eat(c.eaten);
        // The game must still be running here, or the rating would come from a killer instead of
        // the landing below.
        ASSERT_FALSE(s.skip->isVisible());
        s.d.touch(TouchPhase::Began, {320, 300});  // lift and fall to the bottom
        walk::waitUntil(
            s.d, [&] { return s.skip->isVisible(); }, "the rating", 3);
        EXPECT_EQ(s.gameOverSounds(), 1u);
        std::vector<bool> filled, empty;
        for (Node* n : s.filled) filled.push_back(n->isVisible());
        for (Node* n : s.empty) empty.push_back(n->isVisible());
        EXPECT_EQ(filled, c.filled);
        // On each spot exactly one of the two stars shows, and the burst below runs as soon as the
        // first star is earned.
        for (size_t i = 0; i < 3; ++i) EXPECT_NE(empty[i], filled[i]);
        EXPECT_EQ(s.burst->isActive(), c.eaten >= 5);
        EXPECT_TRUE(s.tryAgain->isVisible());
    }
}
