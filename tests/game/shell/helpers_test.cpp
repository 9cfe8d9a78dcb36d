// The helpers that several scenes share, against the tables they come from.
#include "game/shell/helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/driver.h"

using namespace tdm;
using namespace tandrimo;
using tdm::headless::Driver;

namespace {

// A driver running an empty scene with one layer to put things on.
struct Stage {
    Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};
    Layer* layer = nullptr;
    Stage() {
        auto scene = Scene::create();
        layer = scene->addChild(Layer::create());
        d.bootScene(scene);
    }
};

// lrand48's state, read without drawing from it.
std::array<unsigned short, 3> randomState() {
    // seed48 hands back the old state only while installing a new one, so throwaway numbers go in
    // first; their values do not matter, since the old state is put back below.
    unsigned short probe[3] = {1, 2, 3};
    unsigned short* was = seed48(probe);
    // `was` points at a buffer inside the C library that the next seed48 call overwrites, so the
    // three words are copied out before the state is restored from the copy.
    std::array<unsigned short, 3> state{was[0], was[1], was[2]};
    seed48(state.data());
    return state;
}

void setRandomState(std::array<unsigned short, 3> state) {
    seed48(state.data());
}

// The next `n` draws, leaving the generator where it was.
std::vector<float> peekDraws(int n) {
    // random01() moves the state, so it is saved first and put back after the loop. The peek is
    // good only for the very next draws: anything drawing before the code under test does shifts
    // them.
    auto state = randomState();
    std::vector<float> r;
    for (int i = 0; i < n; ++i) r.push_back(random01());
    setRandomState(state);
    return r;
}

void addFrame(const std::string& name) {
    SpriteFrame f;
    f.name = name;
    f.texture = "probe.png";
    f.rect = Rect(0, 0, 10, 10);
    f.originalSize = Size(10, 10);
    SpriteFrameCache::instance().addSpriteFrame(f);
}

}  // namespace

TEST(ShellHelpers, AnimationAddsTheFramesInEachScenesOrder) {
    struct Case {
        FrameOrder order;
        int count;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {FrameOrder::Ascending, 3, {"probe1.png", "probe2.png", "probe3.png"}},
        {FrameOrder::Ascending, 1, {"probe1.png"}},
        {FrameOrder::OneFewer, 4, {"probe1.png", "probe2.png", "probe3.png"}},
        {FrameOrder::OneFewer, 2, {"probe1.png"}},
        // The hand-opening scene's count of 1 leaves nothing to show.
        {FrameOrder::OneFewer, 1, {}},
        {FrameOrder::Descending, 4, {"probe4.png", "probe3.png", "probe2.png", "probe1.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "order " << static_cast<int>(c.order) << ", count " << c.count);
        Stage s;
        // probe0.png is the sprite's starting picture and belongs to none of the animations, so
        // seeing it means nothing has been shown yet. 1 to 4 are registered in every case, so that
        // an ascending animation running one frame too far shows up as an extra image.
        for (int i = 0; i <= 4; ++i) addFrame("probe" + std::to_string(i) + ".png");
        Sprite* sprite = s.layer->addChild(Sprite::createWithSpriteFrameName("probe0.png"));

        ActionPtr a = Animation("probe%d.png", c.count, 0.1f, c.order);
        ASSERT_TRUE(a);
        // Each shown frame lasts 0.1 s: three frames make 0.3 s, and OneFewer with a count of 1
        // gives an action of no length that must still be a valid one.
        EXPECT_NEAR(a->duration(), 0.1f * static_cast<float>(c.shown.size()), 1e-6f);
        sprite->runAction(a);
        std::vector<std::string> shown;
        for (int frame = 0; frame < 60; ++frame) {
            s.d.step();
            // A frame stays up for several steps, so an image is noted only when it differs from
            // the last one noted.
            if (sprite->imagePath() != "probe0.png" &&
                (shown.empty() || shown.back() != sprite->imagePath()))
                shown.push_back(sprite->imagePath());
        }
        EXPECT_EQ(shown, c.shown);
        // Played once; the last frame stays.
        EXPECT_EQ(sprite->imagePath(), c.shown.empty() ? "probe0.png" : c.shown.back());
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    }
}

TEST(ShellHelpers, AnimationSkipsFramesTheCacheLacksAndSaysSo) {
    Stage s;
    addFrame("probe1.png");
    addFrame("probe3.png");
    ActionPtr a = Animation("probe%d.png", 3, 0.1f);
    // Two of the three frames are found, so 2 x 0.1 s: the missing one leaves no gap in time.
    EXPECT_NEAR(a->duration(), 0.2f, 1e-6f);
    auto warnings = s.d.events().warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("probe2.png"), std::string::npos) << warnings[0];
}

TEST(ShellHelpers, GermsWanderInsideTheirScenesRanges) {
    struct Case {
        const char* name;
        const GermWander& wander;
        Rect area;  // design points
    };
    // Rect takes a corner and a size, hence the subtractions: the kidney germs keep to x 64 to 192
    // and y 384 to 576, the cleaning germs to x 64 to 576 and y 144 to 864.
    const Case cases[] = {
        {"kidney", kKidneyGerms, Rect(64, 384, 192 - 64, 576 - 384)},
        {"cleaning", kCleaningGerms, Rect(64, 144, 576 - 64, 864 - 144)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int i = 0; i < 2000; ++i) {
            // Peeked right before the call, so these are the two numbers it will draw itself. With
            // r[0] = 0.5 a kidney germ must land at x = 64 + 0.5 * 128 = 128.
            std::vector<float> r = peekDraws(2);
            Vec2 p = GetrandomGermPosition(c.wander);
            // x from the first draw, y from the second.
            EXPECT_NEAR(p.x, c.area.minX() + r[0] * c.area.size.width, 1e-3f);
            EXPECT_NEAR(p.y, c.area.minY() + r[1] * c.area.size.height, 1e-3f);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        EXPECT_GE(minX, c.area.minX());
        EXPECT_LT(maxX, c.area.maxX());
        EXPECT_GE(minY, c.area.minY());
        EXPECT_LT(maxY, c.area.maxY());
        // ... and they really spread over it.
        EXPECT_LT(minX, c.area.minX() + 0.05f * c.area.size.width);
        // 5% of the kidney's width of 128 is 6.4, so out of 2000 points one must lie left of 70.4
        // and one right of 185.6.
        EXPECT_GT(maxX, c.area.maxX() - 0.05f * c.area.size.width);
    }
}

TEST(ShellHelpers, AKidneyGermHopsOnceASecond) {
    Stage s;
    Sprite* germ = s.layer->addChild(Sprite::create("main/home.png"));
    germ->setPosition(10, 10);
    // Two hops of x and y each. Nothing else on this stage draws, so the second hop's numbers can
    // be read ahead as well.
    std::vector<float> r = peekDraws(4);
    MoveGerms(germ, kKidneyGerms);
    Vec2 first{64 + r[0] * 128, 384 + r[1] * 192};
    Vec2 second{64 + r[2] * 128, 384 + r[3] * 192};
    EXPECT_FLOAT_EQ(germ->scale(), 1.0f);
    s.d.wait(1);
    EXPECT_NEAR(germ->positionX(), first.x, 0.5f);
    EXPECT_NEAR(germ->positionY(), first.y, 0.5f);
    s.d.wait(1);
    EXPECT_NEAR(germ->positionX(), second.x, 0.5f);
    EXPECT_NEAR(germ->positionY(), second.y, 0.5f);
}

TEST(ShellHelpers, ACleaningGermDrawsItsHopTimeAndScaleAfterThePoint) {
    Stage s;
    Sprite* germ = s.layer->addChild(Sprite::create("main/home.png"));
    germ->setPosition(0, 0);
    // In drawing order: x, y, hop time (0 to 3 s) and scale (0.25 to 1).
    std::vector<float> r = peekDraws(4);
    MoveGerms(germ, kCleaningGerms);
    EXPECT_NEAR(germ->scale(), 0.25f + 0.75f * r[3], 1e-6f);
    Vec2 to{64 + r[0] * 512, 144 + r[1] * 720};
    float hop = 3 * r[2];
    ASSERT_GT(hop, 0.2f) << "pick another start: this hop is too short to watch";
    // The move is linear over the drawn hop time.
    for (int frames : {static_cast<int>(hop * 60 / 3), static_cast<int>(hop * 60) - 1}) {
        // `frames` counts from the start of the move, which holds because the stage was not
        // stepped before MoveGerms; the second round steps only the difference. A hop of 1.5 s is
        // looked at after 30 frames (k = 1/3) and after 89, one short of its end.
        s.d.step(frames - static_cast<int>(s.d.frames()));
        float k = static_cast<float>(frames) / 60 / hop;
        EXPECT_NEAR(germ->positionX(), to.x * k, 0.5f) << frames;
        EXPECT_NEAR(germ->positionY(), to.y * k, 0.5f) << frames;
    }
}

TEST(ShellHelpers, ARemovedGermStopsHoppingForGood) {
    Stage s;
    // This reference keeps the germ alive once removenode takes it off the layer.
    RefPtr<Sprite> germ = Sprite::create("main/home.png");
    s.layer->addChild(germ);
    MoveGerms(germ.get(), kKidneyGerms);
    s.d.wait(1.5);
    removenode(germ.get());
    EXPECT_EQ(germ->parent(), nullptr);
    // A hop draws its next point from the generator, so an unchanged state after three more
    // seconds shows that no hop was started.
    auto state = randomState();
    s.d.wait(3);
    EXPECT_EQ(randomState(), state) << "a removed germ still draws its next hop";

    // Even put back on stage it stays where it was: its pending hop is gone.
    Vec2 at = germ->position();
    s.layer->addChild(germ);
    s.d.wait(3);
    EXPECT_EQ(germ->position(), at);
    EXPECT_EQ(germ->numberOfRunningActions(), 0u);
}

TEST(ShellHelpers, PlayRandomSoundPicksFromItsSet) {
    struct Case {
        RandomSounds set;
        const char* pattern;
        int count;
    };
    const Case cases[] = {
        {RandomSounds::Germs, "sounds/g%d.wav", 8},
        {RandomSounds::Monsters, "sounds/monstersound %d.wav", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Stage s;
        std::set<std::string> heard;
        for (int i = 0; i < 300; ++i) {
            float r = peekDraws(1)[0];
            char expected[64];
            // The draw is cut to 0 to 99, then wrapped: 0.37 gives 37 % 8 + 1 = 6 for the germs
            // and 37 % 5 + 1 = 3 for the monsters.
            std::snprintf(expected, sizeof expected, c.pattern,
                          static_cast<int>(100 * r) % c.count + 1);
            s.d.events().clear();
            playRandomSound(c.set);
            auto played = s.d.events().effects();
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0]->path, expected);
            EXPECT_FALSE(played[0]->loop);
            heard.insert(played[0]->path);
        }
        // 100 is not a multiple of 8, so g1 to g4 come up for 13 of the 100 values and g5 to g8
        // for 12; 300 rounds are plenty to hear every one.
        EXPECT_EQ(heard.size(), static_cast<size_t>(c.count));
    }
}

TEST(ShellHelpers, MonsterSoundsRepeatEveryThreeSecondsWhileGermsRemain) {
    Stage s;
    bool germsRemain = true;
    playRandomSound(RandomSounds::Monsters, s.layer, [&] { return germsRemain; });
    EXPECT_EQ(s.d.events().effects().size(), 1u);
    s.d.wait(2.9);
    EXPECT_EQ(s.d.events().effects().size(), 1u);
    s.d.wait(0.2);
    EXPECT_EQ(s.d.events().effects().size(), 2u);
    s.d.wait(3);
    EXPECT_EQ(s.d.events().effects().size(), 3u);
    // The repeat asks after it has played, so flipping this at 6.1 s still lets the sound at 9 s
    // through.
    germsRemain = false;
    s.d.wait(3);  // this one plays, then sees no germs
    EXPECT_EQ(s.d.events().effects().size(), 4u);
    s.d.wait(9);
    EXPECT_EQ(s.d.events().effects().size(), 4u);
    // The hammer games' germ sounds never repeat by themselves.
    playRandomSound(RandomSounds::Germs, s.layer, [] { return true; });
    s.d.wait(9);
    EXPECT_EQ(s.d.events().effects().size(), 5u);
}

TEST(ShellHelpers, TheCelebrationBurstWaitsSilentAtTheCentre) {
    Stage s;
    // The file's own values, to check that showParticle1 leaves lifeVar alone while it sets life
    // and duration itself.
    const ParticleConfig* file = loadParticleConfig("rainbow magicals.plist");
    ASSERT_NE(file, nullptr);
    ParticleSystem* burst = showParticle1(s.layer);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->parent(), s.layer);
    EXPECT_EQ(burst->localZOrder(), 100);
    EXPECT_EQ(burst->filePath(), "rainbow magicals.plist");
    EXPECT_EQ(burst->position(), Vec2(320, 480));
    EXPECT_FLOAT_EQ(burst->scale(), 0.7f);
    EXPECT_FLOAT_EQ(burst->config().life, 0);
    EXPECT_FLOAT_EQ(burst->config().lifeVar, file->lifeVar);
    EXPECT_FLOAT_EQ(burst->config().duration, 0.5f);
    EXPECT_FALSE(burst->isActive());
    s.d.wait(1);
    EXPECT_EQ(burst->particleCount(), 0u);

    // Each reset is one half-second burst.
    burst->resetSystem();
    s.d.wait(0.25);
    EXPECT_TRUE(burst->isActive());
    EXPECT_GT(burst->particleCount(), 0u);
    // 0.6 s after the reset, past the 0.5 s duration. Only the emitting is over by then; particles
    // may still be alive, so their number is not checked.
    s.d.wait(0.35);
    EXPECT_FALSE(burst->isActive());
}

TEST(ShellHelpers, SmallScriptsAndNodeCallbacks) {
    Stage s;
    Sprite* bubble = s.layer->addChild(Sprite::create("main/home.png"));
    Thinkingstartscaleandfade(bubble);
    EXPECT_FLOAT_EQ(bubble->scale(), 0.5f);
    EXPECT_EQ(bubble->opacity(), 0);
    s.d.wait(0.5);
    EXPECT_FLOAT_EQ(bubble->scale(), 1.0f);
    EXPECT_EQ(bubble->opacity(), 255);

    Sprite* needle = s.layer->addChild(Sprite::create("main/home.png"));
    needle->setRotation(-40);
    // The turn ends at -40 + 90 = 50 degrees, and the callback then sets 0, not the angle the
    // needle started from.
    needle->runAction(seq(rotateBy(0.2f, 90), call([](Node* n) { SetNidelRotation(n); })));
    s.d.wait(0.3);
    EXPECT_FLOAT_EQ(needle->rotation(), 0);

    Sprite* germ = s.layer->addChild(Sprite::create("main/home.png"));
    // Hidden at once, shown at 0.1 s, hidden and shown again at 0.2 s with no delay between,
    // removed at 0.3 s.
    germ->runAction(seq(call([](Node* n) { setnodeinvisible(n); }), delay(0.1f),
                        call([](Node* n) { setnodevisible(n); }), delay(0.1f),
                        call([](Node* n) { setnodeinvisible(n); }),
                        call([](Node* n) { setnodeVisible(n); }), delay(0.1f),
                        call([](Node* n) { removenode(n); })));
    s.d.step();
    EXPECT_FALSE(germ->isVisible());
    s.d.wait(0.1);
    EXPECT_TRUE(germ->isVisible());
    // Counted while the germ is still there. After the removal the layer no longer holds it, so
    // `germ` may dangle and only the number of children is read.
    size_t before = s.layer->children().size();
    s.d.wait(0.3);
    EXPECT_EQ(s.layer->children().size(), before - 1);
}
