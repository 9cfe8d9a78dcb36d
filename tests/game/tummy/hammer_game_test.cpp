// The germ smashing game: the start screen, the 3 s get-ready, twenty one-second ticks with the
// timer sound and "Time %d", germs and bombs popping by the draws of the one random generator,
// strikes scoring +1 and -1, the star rating, and try again and skip by the hub's flags.
#include <gtest/gtest.h>

#include "game/storylines/tummy/hammer_game.h"
#include "game/storylines/tummy/target_show_scene.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using tandrimo::HammerGame;
using tandrimo::TargetShowScene;

namespace {

// The points form a grid with columns at x 192, 320 and 464 and rows at y 264, 408 and 552. Their
// order is part of the test, because a drawn number is an index into this table: 3 means (464,
// 408) and 4 means (192, 408). Sorting the entries would break the comparison with the game.
const Vec2 kSpawnPoints[9] = {{464, 264}, {320, 264}, {192, 264}, {464, 408}, {192, 408},
                              {320, 408}, {464, 552}, {320, 552}, {192, 552}};

// One pop, used both for what the draws predict and for what the test sees on screen.
struct Spawn {
    bool bomb;
    int pick;   // index in its pool
    // Predicted values run from 0 to 8. Observed ones are stored one higher, which keeps 0 free
    // for a sprite that stands on none of the known points.
    int point;  // index of the spawn point
    // Stays 0 for a bomb, which makes no draw for a sound.
    int sound;  // g1..g8 for a germ
};

// Replays the random draws to predict the first n pops without asking the game. The order of the
// draws is the contract: kind, pick, point, then a sound for germs. A germ uses four draws and a
// bomb three, so one draw more or less shifts every later pop.
std::vector<Spawn> expectedSpawns(int n) {
    Draws r;
    std::vector<Spawn> out;
    for (int i = 0; i < n; ++i) {
        Spawn s{};
        // The draw becomes 1, 2 or 3, and 3 is the bomb. A draw of 0.5 gives 1 + 1 = 2, a germ; a
        // draw of 0.7 gives 2 + 1 = 3, a bomb.
        s.bomb = (static_cast<int>(r.next() * 3) + 1) % 3 == 0;
        s.pick = static_cast<int>(r.next() * 8);
        s.point = static_cast<int>(r.next() * 9);
        // The draw is first cut to 0..99 and then folded into 1..8, which is not the same as
        // multiplying by 8. A draw of 0.575 gives 57, then 57 % 8 + 1 = 2, so g2 plays, where
        // multiplying by 8 would give g5.
        if (!s.bomb) s.sound = static_cast<int>(r.next() * 100) % 8 + 1;
        out.push_back(s);
    }
    return out;
}

// Boots the game and holds its nodes. The fields are looked up as they are initialised, after the
// base has booted the scene, and the pointers are valid for that scene alone.
struct Smashing : Booted<HammerGame> {
    Node* play = one("main/play.png");
    Node* title = one("hammerminigame/mini/LATER.png");
    Node* hammer = one("hammerminigame/mini/hamer.png");
    Node* getReady = one("hammerminigame/mini/game-message2.png");
    Node* tryAgain = one("flappy_scene/common/btn_try_again.png");
    Node* skip = one("flappy_scene/common/btn_skip.png");
    std::vector<Node*> filled = d.find("flappy_scene/common/star1.png");
    std::vector<Node*> empty = d.find("flappy_scene/common/star2.png");
    // The bombs share one picture and are found in one go, while the germs have a picture each and
    // are collected in the constructor. The order found here must be the game's pool order, since
    // a drawn pick is compared with an index into it.
    std::vector<Node*> germs, bombs = d.find("hammerminigame/mini/13.png");
    tdm::Label* timer = label("tools/timerfont.fnt");
    tdm::Label* score = label("tools/scorefont.fnt");
    tdm::ParticleSystem* burst = dynamic_cast<tdm::ParticleSystem*>(one("rainbow magicals.plist"));

    Smashing() {
        // Picture n lands at index n - 1, so germs[2] is 3.png, in step with the picks, which
        // count from 0.
        for (int n = 1; n <= 8; ++n)
            germs.push_back(one("hammerminigame/mini/" + std::to_string(n) + ".png", n));
    }
    // A label is found by its font file. The cast gives null if the node found is not a label.
    tdm::Label* label(std::string_view font) { return dynamic_cast<tdm::Label*>(one(font)); }
    // Play pressed and the get-ready message over: the first spawn comes a second later.
    void start() {
        d.tap(centre(play));
        d.wait(3);
    }
    // The pool sprite that has just popped up, if one did in the last frame.
    Node* popped() {
        // A sprite that has just popped is visible at scale exactly 0. This has to be asked after
        // every single frame, because once the sprite starts growing the pop can no longer be
        // recognised.
        for (auto* pool : {&germs, &bombs})
            for (Node* s : *pool)
                if (s->isVisible() && s->scale() == 0) return s;
        return nullptr;
    }
    // Plays to the end, striking the first `germHits` germs and `bombHits` bombs that pop.
    void playOut(int germHits, int bombHits) {
        // The limit of 1500 frames is 25 seconds at 60 frames a second, longer than a whole game.
        // It ends the loop even if the results do not appear, so a caller that relies on the end
        // should check that skip is visible.
        for (int frame = 0; frame < 25 * 60 && !skip->isVisible(); ++frame) {
            d.step();
            Node* s = popped();
            if (!s) continue;
            // Germs carry their picture number as a tag and bombs have none, which is how the
            // tests tell the two apart.
            bool bomb = s->tag() == tdm::kNoTag;
            // A reference to the matching parameter, so the budget itself counts down. Once it
            // reaches zero, later pops of that kind are let go.
            int& left = bomb ? bombHits : germHits;
            if (left > 0) {
                --left;
                d.tap(s->position());
            }
        }
    }
    // Visibility in node order, ready to be compared with a list of expected stars.
    std::vector<bool> shown(const std::vector<Node*>& nodes) {
        std::vector<bool> out;
        for (Node* n : nodes) out.push_back(n->isVisible());
        return out;
    }
};

}  // namespace

TEST(TummyHammerGame, TheStartScreenWaitsForPlayAndTapsBeforeTheGameDoNothing) {
    Smashing s;
    EXPECT_TRUE(s.title->isVisible());
    EXPECT_TRUE(s.play->isVisible());
    EXPECT_FALSE(s.hammer->isVisible());
    EXPECT_FALSE(s.timer->isVisible());
    EXPECT_FALSE(s.score->isVisible());
    for (Node* n : {s.tryAgain, s.skip}) EXPECT_FALSE(n->isVisible());
    for (Node* n : s.filled) EXPECT_FALSE(n->isVisible());
    for (Node* n : s.empty) EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(s.d.audio().musicPath(), "sounds/arranging images game bg.wav");
    for (Node* germ : s.germs) expectNear(germ->position(), {-55, -55});

    // The hammer is hidden at this stage, so its position is what would give away a tap that the
    // game had acted on.
    Vec2 hammerAt = s.hammer->position();
    s.d.tap({100, 300});
    s.d.tap(centre(s.tryAgain));  // hidden: nothing
    s.d.tap(centre(s.skip));
    EXPECT_EQ(s.hammer->position(), hammerAt);
    EXPECT_EQ(s.played("sounds/btn_clicksound.mp3"), 0u);
    // The one entry is the opening of the game itself, so neither hidden button has changed the
    // scene.
    EXPECT_EQ(s.sceneChanges().size(), 1u);

    s.d.tap(centre(s.play));
    EXPECT_FALSE(s.play->isVisible());
    EXPECT_FALSE(s.title->isVisible());
    EXPECT_TRUE(s.getReady->isVisible());
    EXPECT_EQ(s.played("sounds/btn_clicksound.mp3"), 1u);
    // Checking at 2.9 s and again at 3 s pins the moment of the change from both sides.
    s.d.wait(2.9);
    EXPECT_FALSE(s.hammer->isVisible());
    s.d.wait(0.1);
    EXPECT_FALSE(s.getReady->isVisible());
    EXPECT_TRUE(s.hammer->isVisible());
    EXPECT_TRUE(s.timer->isVisible());
    EXPECT_TRUE(s.score->isVisible());
    EXPECT_EQ(s.timer->text(), "Time 40");  // until the first tick
}

TEST(TummyHammerGame, TwentyTicksCountTheTimeDownWithTheTimerSound) {
    Smashing s;
    s.start();
    std::vector<std::string> readings;
    // Starting from the text already shown keeps "Time 40" out of the readings, so the first one
    // recorded is the first tick's.
    std::string last = s.timer->text();
    for (int frame = 0; frame < 22 * 60; ++frame) {
        s.d.step();
        if (s.timer->text() != last) readings.push_back(last = s.timer->text());
    }
    ASSERT_EQ(readings.size(), 20u);
    EXPECT_EQ(readings.front(), "Time 19");
    // Reading i is 19 - i, so index 9 shows 10.
    EXPECT_EQ(readings[9], "Time 10");
    EXPECT_EQ(readings.back(), "Time 0");

    // One tick sound a second while time is left, each stopping the one before.
    auto ticks = s.d.events().effects("sounds/digital timer.wav");
    // One sound fewer than there are readings, since the tick that shows "Time 0" plays none.
    ASSERT_EQ(ticks.size(), 19u);
    std::vector<unsigned> stopped;
    for (const Event& e : s.d.events().all())
        if (e.kind == Event::Kind::Effect && e.op == "stop") stopped.push_back(e.id);
    // Each sound but the last must have its id among the stopped ones. The last has no later tick
    // to stop it. Writing i + 1 < size also avoids wrapping below zero on an empty list.
    for (size_t i = 0; i + 1 < ticks.size(); ++i)
        EXPECT_NE(std::find(stopped.begin(), stopped.end(), ticks[i]->id), stopped.end()) << i;
    size_t stopAll = 0;
    for (const Event& e : s.d.events().all())
        if (e.kind == Event::Kind::Effect && e.op == "stop_all") ++stopAll;
    EXPECT_EQ(stopAll, 1u);
    EXPECT_TRUE(s.skip->isVisible());
    EXPECT_TRUE(s.tryAgain->isVisible());
}

TEST(TummyHammerGame, GermsAndBombsPopByTheDrawsAsWritten) {
    Smashing s;
    s.start();
    const std::vector<Spawn> expected = expectedSpawns(20);
    std::vector<Spawn> seen;
    std::vector<std::string> sounds;
    // Watching for 24 seconds goes beyond the twentieth tick, so a pop that came too late would be
    // seen and counted.
    for (int frame = 0; frame < 24 * 60; ++frame) {
        s.d.step();
        // At most one germ and one bomb at a time (the pools wait visible, off screen).
        int germsUp = 0, bombsUp = 0;
        // Sprites waiting in the pool sit at a negative x, so visibility alone would count them as
        // up.
        for (Node* g : s.germs) germsUp += g->isVisible() && g->positionX() > 0;
        for (Node* b : s.bombs) bombsUp += b->isVisible() && b->positionX() > 0;
        ASSERT_LE(germsUp, 1);
        ASSERT_LE(bombsUp, 1);
        Node* p = s.popped();
        if (!p) continue;
        Spawn got{};
        got.bomb = p->tag() == tdm::kNoTag;
        const auto& pool = got.bomb ? s.bombs : s.germs;
        got.pick = static_cast<int>(std::find(pool.begin(), pool.end(), p) - pool.begin());
        // If no point matches, got.point stays 0. The expected values below are 1 to 9, so an
        // unknown position fails.
        for (int k = 0; k < 9; ++k)
            if (p->position() == kSpawnPoints[k]) got.point = k + 1;
        seen.push_back(got);
    }
    // Must stop the test on a wrong count, because the loop below indexes seen up to 19.
    ASSERT_EQ(seen.size(), 20u);  // one a second, none after the end
    for (const Event* e : s.d.events().effects())
        if (e->path.rfind("sounds/g", 0) == 0) sounds.push_back(e->path);
    std::vector<std::string> expectedSounds;
    for (size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].bomb, expected[i].bomb);
        EXPECT_EQ(seen[i].pick, expected[i].pick);
        EXPECT_EQ(seen[i].point, expected[i].point + 1);
        if (!expected[i].bomb)
            expectedSounds.push_back("sounds/g" + std::to_string(expected[i].sound) + ".wav");
    }
    // Whole lists are compared, so the order of the germ sounds matters too, and a sound played
    // for a bomb would show up as an extra entry.
    EXPECT_EQ(sounds, expectedSounds);
}

TEST(TummyHammerGame, AStrikeScoresAGermUpAndABombDown) {
    Smashing s;
    s.start();
    Node* germ = nullptr;
    Node* bomb = nullptr;
    // Runs until one bomb and then one germ have been struck. Germs that pop before the first bomb
    // are passed over, so the score is known at each step: -1 after the bomb, 0 after the germ.
    for (int frame = 0; frame < 20 * 60 && !(germ && bomb); ++frame) {
        s.d.step();
        Node* p = s.popped();
        if (!p) continue;
        if (p->tag() == tdm::kNoTag && !bomb) {
            bomb = p;
            // The touch is split in two to show that the strike counts on the press, before the
            // finger is lifted.
            s.d.touch(TouchPhase::Began, p->position());
            EXPECT_FALSE(p->isVisible());
            EXPECT_EQ(s.score->text(), "-1");
            EXPECT_EQ(s.played("sounds/hammer.wav"), 0u);  // as the swing ends
            s.d.touch(TouchPhase::Ended, p->position());
            // Six frames are 0.1 s at 60 frames a second, the time by which the swing has ended
            // and its sound has played.
            s.d.step(6);
            EXPECT_EQ(s.played("sounds/hammer.wav"), 1u);
            ASSERT_EQ(s.d.find("hammerminigame/mini/12.png").size(), 1u);
            s.d.wait(0.5);
            EXPECT_TRUE(s.d.find("hammerminigame/mini/12.png").empty());
        } else if (p->tag() != tdm::kNoTag && !germ && bomb) {
            germ = p;
            std::string image = "hammerminigame/mini/" + std::to_string(p->tag()) + ".png";
            s.d.tap(p->position());
            EXPECT_FALSE(p->isVisible());
            EXPECT_EQ(s.score->text(), "0");
            // A fading copy where it was, and a red splat that shows after a moment.
            EXPECT_EQ(s.d.find(image).size(), 2u);
            Node* splat = s.d.findOne("hammerminigame/mini/blood.png");
            ASSERT_NE(splat, nullptr);
            EXPECT_EQ(splat->color(), (tdm::Color3B{255, 0, 0}));
            EXPECT_FALSE(splat->isVisible());
            s.d.wait(0.25);
            EXPECT_TRUE(splat->isVisible());
            s.d.wait(0.3);
            EXPECT_EQ(s.d.find(image).size(), 1u);
            s.d.wait(1.5);
            EXPECT_EQ(splat->opacity(), 0);
            EXPECT_EQ(s.d.find("hammerminigame/mini/blood.png").size(), 1u);  // stays
        }
    }
    ASSERT_TRUE(germ && bomb);
    // The hammer lands beside the finger, turned down.
    Vec2 at = germ->position();
    // Width and height trade places in the check below because the struck hammer lies on its side.
    // For a hammer 100 wide and 200 tall and a germ at (320, 408), it belongs at (320 + 80, 408 +
    // 50) = (400, 458).
    Vec2 size{s.hammer->contentSize().width, s.hammer->contentSize().height};
    expectNear(s.hammer->position(), {at.x + 0.4f * size.y, at.y + 0.5f * size.x});
}

TEST(TummyHammerGame, ATapOnAGermAndABombTogetherCountsBoth) {
    Smashing s;
    s.start();
    // Put one of each up at the same place by hand.
    Node* germ = s.germs[2];
    Node* bomb = s.bombs[5];
    // Done by hand in the second before the first spawn, so no other sprite is up. The scale is
    // set to 1 to stand for a sprite that has finished growing.
    for (Node* n : {germ, bomb}) {
        n->setPosition(kSpawnPoints[4]);
        n->setScale(1);
        n->setVisible(true);
    }
    s.d.tap(kSpawnPoints[4]);
    EXPECT_FALSE(germ->isVisible());
    EXPECT_FALSE(bomb->isVisible());
    // One up and one down give "0". An untouched label would still read "00", so this shows that
    // both strikes were counted.
    EXPECT_EQ(s.score->text(), "0");
    EXPECT_EQ(s.d.find("hammerminigame/mini/12.png").size(), 1u);
    EXPECT_EQ(s.d.find("hammerminigame/mini/blood.png").size(), 1u);
}

TEST(TummyHammerGame, TheRatingFollowsTheFinalScore) {
    // The twenty pops hold 15 germs and 5 bombs (the generator's fixed draws); striking the
    // first few of each sets the score.
    int germSpawns = 0, bombSpawns = 0;
    // The conditional yields the counter itself, not a copy, so the increment lands on the chosen
    // one.
    for (const Spawn& sp : expectedSpawns(20)) (sp.bomb ? bombSpawns : germSpawns)++;
    // The cases below strike up to 11 germs and 2 bombs. With fewer pops they could not reach
    // their scores, and the test would fail for the wrong reason.
    ASSERT_GE(germSpawns, 11);
    ASSERT_GE(bombSpawns, 2);
    struct Case {
        int germs, bombs;
        std::vector<bool> filled;
        bool burst;
    };
    // The cases sit on both sides of each step: 5 gives no star and 6 the first, 10 still one and
    // 11 the second. A score below zero gives none, and the burst comes with the first star.
    for (const Case& c :
         {Case{0, 0, {false, false, false}, false}, Case{0, 2, {false, false, false}, false},
          Case{5, 0, {false, false, false}, false}, Case{6, 0, {true, false, false}, true},
          Case{10, 0, {true, false, false}, true}, Case{11, 0, {true, true, false}, true}}) {
        SCOPED_TRACE(testing::Message() << c.germs << " germs, " << c.bombs << " bombs");
        Smashing s;
        s.start();
        s.playOut(c.germs, c.bombs);
        ASSERT_TRUE(s.skip->isVisible());
        // The label keeps its "00" until the first strike.
        EXPECT_EQ(s.score->text(),
                  c.germs + c.bombs == 0 ? "00" : std::to_string(c.germs - c.bombs));
        EXPECT_EQ(s.shown(s.filled), c.filled);
        std::vector<bool> emptyShown;
        // An empty star shows exactly where the filled one does not, so the expected list is the
        // filled one inverted.
        for (bool f : c.filled) emptyShown.push_back(!f);
        EXPECT_EQ(s.shown(s.empty), emptyShown);
        EXPECT_EQ(s.burst->isActive(), c.burst);
        EXPECT_TRUE(s.tryAgain->isVisible());
    }
}

// Twenty pops can never make a score of 21: three stars are for a perfect game, every germ
// that popped struck and no bomb. One germ let go is two stars again.
TEST(TummyHammerGame, APerfectGameEarnsThreeStars) {
    int germSpawns = 0;
    for (const Spawn& sp : expectedSpawns(19)) germSpawns += sp.bomb ? 0 : 1;
    // The second case strikes one germ fewer than were counted, and two stars need 11. Below that
    // it would test the wrong step.
    ASSERT_GE(germSpawns - 1, 11);
    struct Case {
        int germs, bombs;
        std::vector<bool> filled;
    };
    // A budget of 99 is more than the game can pop, so every germ that playOut meets is struck. In
    // the last case the single bomb is enough to lose the third star.
    for (const Case& c :
         {Case{99, 0, {true, true, true}}, Case{germSpawns - 1, 0, {true, true, false}},
          Case{99, 1, {true, true, false}}}) {
        SCOPED_TRACE(testing::Message() << c.germs << " germs, " << c.bombs << " bombs");
        Smashing s;
        s.start();
        s.playOut(c.germs, c.bombs);
        ASSERT_TRUE(s.skip->isVisible());
        EXPECT_EQ(s.shown(s.filled), c.filled);
        EXPECT_TRUE(s.burst->isActive());
    }
}

TEST(TummyHammerGame, TryAgainIsAFreshGameAndKeepsTheFlags) {
    Smashing s;
    // Set to a value different from the other two flags, so a restart that reset them would be
    // noticed.
    TargetShowScene::flagtarget1 = false;
    s.start();
    s.playOut(3, 0);
    s.d.tap(centre(s.tryAgain));
    EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"HammerGame/0", "HammerGame/0"}));
    EXPECT_EQ(s.d.sceneName(), "HammerGame");
    EXPECT_FALSE(TargetShowScene::flagtarget1);
    EXPECT_TRUE(TargetShowScene::flagtarget2 && TargetShowScene::flagtarget3);
    EXPECT_EQ(s.d.events().hostCalls("showChartBoostInterstital").size(), 2u);
    // The new game starts from its start screen.
    EXPECT_TRUE(s.d.findOne("main/play.png")->isVisible());
    // The fields of s point into the first game's scene, so after the restart nodes have to be
    // looked up afresh through the driver.
    EXPECT_EQ(dynamic_cast<tdm::Label*>(s.d.findOne("tools/scorefont.fnt"))->text(), "00");
}

TEST(TummyHammerGame, SkipGoesBackToTheHubWhileAMiniGameIsOpenElseToStitching) {
    struct Case {
        bool one, two, three;
        const char* next;
    };
    // The first three cases have at least one flag set, each in a different mix, and lead to the
    // hub. The last has none set and goes on to stitching.
    for (const Case& c : {Case{false, true, true, "TargetShowScene/0"},
                          Case{false, false, true, "TargetShowScene/0"},
                          Case{true, false, false, "TargetShowScene/0"},
                          Case{false, false, false, "StichingScene/1"}}) {
        SCOPED_TRACE(c.next);
        Smashing s;
        // Set after the scene is booted and before skip is tapped, so the choice has to follow the
        // flags as they stand at that later time.
        TargetShowScene::flagtarget1 = c.one;
        TargetShowScene::flagtarget2 = c.two;
        TargetShowScene::flagtarget3 = c.three;
        s.start();
        s.playOut(0, 0);
        s.d.tap(centre(s.skip));
        // Two clicks: one for play in start and one for skip.
        EXPECT_EQ(s.played("sounds/btn_clicksound.mp3"), 2u);
        EXPECT_EQ(s.sceneChanges(), (std::vector<std::string>{"HammerGame/0", c.next}));
    }
}

TEST(TummyHammerGame, AfterTheEndTheHammerStillSwingsButTheRatingStands) {
    Smashing s;
    s.start();
    // With no strikes the score label still holds "00", which lets the check after the tap notice
    // any strike, whether it scores up or down.
    s.playOut(0, 0);
    ASSERT_TRUE(s.skip->isVisible());
    // The last pop is still on its way down.
    Node* last = nullptr;
    for (auto* pool : {&s.germs, &s.bombs})
        for (Node* n : *pool)
            if (n->isVisible()) last = n;
    ASSERT_NE(last, nullptr);
    s.d.tap(last->position());
    EXPECT_NE(s.score->text(), "00");
    s.d.wait(0.1);
    EXPECT_FLOAT_EQ(s.hammer->rotation(), -90);
    for (Node* f : s.filled) EXPECT_FALSE(f->isVisible());
}
