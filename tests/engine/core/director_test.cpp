// Scene changes, fade transitions and the dispatch of touches and the back key.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/headless/driver.h"

using namespace tdm;
using tdm::headless::Driver;

namespace {

// Writes every touch phase and back key press it hears into log, in arrival order, so that a test
// can compare the whole sequence with one vector. The name it is built with comes back from
// className(), which lets a test tell one recorder from another.
class Recorder : public Layer {
public:
    explicit Recorder(std::string name) : name_(std::move(name)) {
        // Both kinds of input are asked for from the start, so an empty log in a test means the
        // input was withheld, not that the layer had left it switched off.
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }
    std::string_view className() const override { return name_; }
    void onTouchesBegan(TouchSet t) override { log.push_back("began " + where(t)); }
    void onTouchesMoved(TouchSet t) override { log.push_back("moved " + where(t)); }
    void onTouchesEnded(TouchSet t) override {
        log.push_back("ended " + where(t));
        // The entry is logged before the hook runs, and an unset hook is skipped because calling
        // an empty std::function throws.
        if (onEnded) onEnded();
    }
    void onBackKey() override { log.push_back("back"); }
    std::vector<std::string> log;
    std::function<void()> onEnded;

private:
    // Gives the number of touches and the place of the first one in whole points, as in "2@10,10".
    // The set must hold at least one touch, since t[0] is read unchecked.
    static std::string where(TouchSet t) {
        char text[64];
        std::snprintf(text, sizeof text, "%zu@%.0f,%.0f", t.size(), t[0]->location.x,
                      t[0]->location.y);
        return text;
    }
    std::string name_;
};

// The caller keeps its own reference to the layer, so the log can still be read after the scene
// has been replaced.
RefPtr<Scene> sceneWith(const RefPtr<Layer>& layer) {
    auto s = Scene::create();
    s->addChild(layer);
    return s;
}

}  // namespace

// Each axis is scaled on its own and y is flipped, as view pixels count down from the top. On the
// 1200 x 800 surface, view (300, 200) gives x = 300 * 640 / 1200 = 160 and y = 960 - 200 * 960 /
// 800 = 720.
TEST(EngineDirector, ViewPixelsMapToDesignPointsByExactFit) {
    struct Case {
        Size surface;
        Vec2 view, design;
    } cases[] = {
        {{640, 960}, {0, 0}, {0, 960}},
        {{320, 480}, {160, 240}, {320, 480}},
        {{1080, 1920}, {1080, 1920}, {640, 0}},  // 9:16: x and y stretch differently
        {{1200, 800}, {300, 200}, {160, 720}},
    };
    for (const Case& c : cases) {
        Driver d({.surface = c.surface});
        d.bootScene(Scene::create());
        Vec2 gl = Director::instance().convertToGL(c.view);
        EXPECT_NEAR(gl.x, c.design.x, 1e-3f);
        EXPECT_NEAR(gl.y, c.design.y, 1e-3f);
        // Converting back must return the starting pixel, which ties the two conversions together
        // as inverses.
        Vec2 back = Director::instance().convertToView(gl);
        EXPECT_NEAR(back.x, c.view.x, 1e-3f);
        EXPECT_NEAR(back.y, c.view.y, 1e-3f);
    }
}

TEST(EngineDirector, TouchesArriveInDesignPointsWithTheirDelta) {
    // At half the design size, one view pixel is two design points. The move by (10, -10) pixels
    // below therefore becomes a delta of (20, 20), with y changing sign.
    Driver d({.surface = {320, 480}});
    auto layer = make<Recorder>("A");
    d.bootScene(sceneWith(layer));
    d.touchView(TouchPhase::Began, {160, 240});
    d.touchView(TouchPhase::Moved, {170, 230});
    // This refers into the list of active touches, so it is read before the Ended event takes the
    // touch off that list.
    const Touch& t = Director::instance().activeTouches().front();
    EXPECT_EQ(t.location, Vec2(340, 500));
    EXPECT_EQ(t.delta(), Vec2(20, 20));
    d.touchView(TouchPhase::Ended, {170, 230});
    EXPECT_EQ(layer->log,
              (std::vector<std::string>{"began 1@320,480", "moved 1@340,500", "ended 1@340,500"}));
}

TEST(EngineDirector, AReplaceAskedInAHandlerWaitsForTheEndOfTheFrame) {
    Driver d;
    auto first = make<Recorder>("First");
    bool handlerFinished = false;
    first->onEnded = [&] {
        Director::instance().replaceScene(sceneWith(make<Recorder>("Second")));
        // The layer whose handler is running belongs to the scene being replaced, so that scene
        // has to stay in place until the handler returns.
        EXPECT_EQ(d.sceneName(), "First");
        handlerFinished = true;
    };
    d.bootScene(sceneWith(first));
    d.touch(TouchPhase::Began, {10, 10});
    d.touch(TouchPhase::Ended, {10, 10});
    // Without this flag the expectation inside the handler could pass simply by not being run.
    EXPECT_TRUE(handlerFinished);
    EXPECT_EQ(d.sceneName(), "First");
    // The end of the touch alone changes nothing; it takes a full frame to bring in the requested
    // scene.
    d.step();
    EXPECT_EQ(d.sceneName(), "Second");
    EXPECT_FALSE(first->isRunning());
}

TEST(EngineDirector, FadeTransitionRunsBothScenesAndBlocksInput) {
    Driver d;
    auto oldLayer = make<Recorder>("Old");
    auto newLayer = make<Recorder>("New");
    d.bootScene(sceneWith(oldLayer));
    int oldTicks = 0, newTicks = 0;
    oldLayer->runAction(forever(call([&] { ++oldTicks; })));
    newLayer->runAction(forever(call([&] { ++newTicks; })));
    // The second argument is the length of the fade in seconds, so this one spans 60 frames.
    Director::instance().replaceScene(sceneWith(newLayer), 1);
    d.step();  // the transition starts at the end of this frame
    EXPECT_TRUE(d.inTransition());
    EXPECT_EQ(d.sceneName(), "New");

    d.step(15);
    // Taken a quarter of the way through, when the screen should already be clearly darker but not
    // yet on its way back.
    EXPECT_GT(Director::instance().buildDrawList().fade, 100);  // darkening
    d.touch(TouchPhase::Began, {5, 5});
    d.touch(TouchPhase::Ended, {5, 5});
    d.back();
    EXPECT_TRUE(oldLayer->log.empty());
    EXPECT_TRUE(newLayer->log.empty());
    // Both layers keep running their actions during the fade; only input is held back.
    EXPECT_GT(oldTicks, 10);
    EXPECT_GT(newTicks, 10);

    // 15 + 44 = 59 frames of the fade have now passed, so it must still be on. The single step
    // after it is the 60th and ends it.
    d.step(44);
    EXPECT_TRUE(d.inTransition());
    d.step();
    EXPECT_FALSE(d.inTransition());
    EXPECT_FALSE(oldLayer->isRunning());
    EXPECT_EQ(Director::instance().buildDrawList().fade, 0);
    // The count is held over five more frames to show that the old layer's endless action has
    // stopped with its scene.
    int before = oldTicks;
    d.step(5);
    EXPECT_EQ(oldTicks, before);

    d.touch(TouchPhase::Began, {5, 5});
    // Exactly one entry: input is back, and the touch and back key made during the fade were
    // dropped, not queued.
    EXPECT_EQ(newLayer->log.size(), 1u);
    // One event comes from booting and one from the replacement. The last carries the fade length
    // that was passed to replaceScene.
    ASSERT_EQ(d.events().count(headless::Event::Kind::Scene), 2u);
    EXPECT_EQ(d.events().all().back().fade, 1.0f);
}

TEST(EngineDirector, AMenuItemKeepsItsTouchFromTheLayers) {
    Driver d;
    auto layer = make<Recorder>("L");
    auto scene = sceneWith(layer);
    int fired = 0;
    // The callback tags its sender with 99, so the tag check below proves that it was handed the
    // item itself.
    auto item = MenuItemSprite::create(make<Sprite>(), nullptr, nullptr,
                                       [&](MenuItem* sender) { ++fired, sender->setTag(99); });
    // The sprite has no image to take a size from, so the touch area is set by hand.
    item->setContentSize({100, 100});
    item->setPosition(100, 100);
    auto menu = Menu::create({item});
    layer->addChild(menu);
    d.bootScene(scene);

    // On the item: the menu takes the touch for its whole life.
    d.touch(TouchPhase::Began, {120, 120});
    // The finger slides off the item and returns before lifting. It still fires, because what
    // counts is where the touch ends.
    d.touch(TouchPhase::Moved, {300, 300});
    d.touch(TouchPhase::Moved, {110, 110});
    d.touch(TouchPhase::Ended, {110, 110});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(item->tag(), 99);
    EXPECT_TRUE(layer->log.empty());

    // Ending off the item fires nothing, and the layer still sees nothing of it.
    d.touch(TouchPhase::Began, {120, 120});
    d.touch(TouchPhase::Ended, {400, 400});
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(layer->log.empty());

    // Off the item, or on a hidden menu: the layer gets it.
    d.touch(TouchPhase::Began, {300, 300});
    d.touch(TouchPhase::Ended, {300, 300});
    menu->setVisible(false);
    d.touch(TouchPhase::Began, {120, 120});
    d.touch(TouchPhase::Ended, {120, 120});
    EXPECT_EQ(fired, 1);
    // Two touches reached the layer, one beside the item and one where the hidden menu stands,
    // each with a began and an ended entry.
    EXPECT_EQ(layer->log.size(), 4u);
}

TEST(EngineDirector, OnlyTheFirstTouchOfASetMattersToScenesButAllAreTracked) {
    Driver d;
    auto layer = make<Recorder>("L");
    d.bootScene(sceneWith(layer));
    TouchInput two[] = {{0, {10, 10}}, {1, {500, 500}}};
    d.touches(TouchPhase::Began, two);
    // The layer gets the whole set, hence the count of 2, while the location is that of the first
    // touch.
    EXPECT_EQ(layer->log.back(), "began 2@10,10");
    EXPECT_EQ(Director::instance().activeTouches().size(), 2u);
    d.touches(TouchPhase::Ended, two);
    EXPECT_TRUE(Director::instance().activeTouches().empty());
}

TEST(EngineDirector, BackKeyReachesOnlyLayersThatAskedForIt) {
    Driver d;
    auto yes = make<Recorder>("Yes");
    auto no = make<Recorder>("No");
    // Recorder switches the keypad on when it is built, so this layer has to opt out.
    no->setKeypadEnabled(false);
    auto scene = sceneWith(yes);
    scene->addChild(no);
    d.bootScene(scene);
    d.back();
    EXPECT_EQ(yes->log, std::vector<std::string>{"back"});
    EXPECT_TRUE(no->log.empty());
}

// Each child's x position serves as its label. Sorted by z, the result is 20 (z -1), 30 (z 0), 10
// and 40 (both z 1, in order of arrival), then 50, which was moved to z 2.
TEST(EngineDirector, DrawOrderFollowsZThenArrival) {
    Driver d;
    auto scene = Scene::create();
    auto parent = make<Sprite>();
    parent->setContentSize({1, 1});
    // With the anchor at the corner, the parent adds no offset and the children's x values reach
    // the draw list unchanged.
    parent->setAnchorPoint({0, 0});
    scene->addChild(parent);
    std::vector<Node*> order;
    auto child = [&](int z, float x) {
        auto s = make<LayerColor>();
        s->setContentSize({1, 1});
        s->setPosition(x, 0);
        return parent->addChild(s, z);
    };
    child(1, 10);
    child(-1, 20);
    child(0, 30);
    child(1, 40);
    Node* moved = child(0, 50);
    parent->reorderChild(moved, 2);
    d.bootScene(scene);
    const DrawList& list = Director::instance().buildDrawList();
    std::vector<float> xs;
    // The five expected values leave no room for a quad from the parent, which has no image to
    // draw.
    for (const DrawQuad& q : list.quads) xs.push_back(q.v[0].x);
    EXPECT_EQ(xs, (std::vector<float>{20, 30, 10, 40, 50}));
}

TEST(EngineDirector, InvisibleSubtreesDrawNothingAndOpacityDoesNotCascade) {
    Driver d;
    auto scene = Scene::create();
    auto a = LayerColor::create({255, 0, 0, 128});
    auto b = LayerColor::create({0, 255, 0, 255});
    a->addChild(b);
    scene->addChild(a);
    d.bootScene(scene);
    const DrawList& list = Director::instance().buildDrawList();
    ASSERT_EQ(list.quads.size(), 2u);
    // The parent comes first in the list and its alpha of 128 stays its own: the child keeps 255
    // instead of being dimmed with it.
    EXPECT_EQ(list.quads[0].color.a, 128);
    EXPECT_EQ(list.quads[1].color.a, 255);
    a->setVisible(false);
    // Only the parent was hidden, yet the child's quad is gone as well.
    EXPECT_TRUE(Director::instance().buildDrawList().quads.empty());
}

TEST(EngineDirector, ClipRectanglesNestAndReachTheDrawList) {
    Driver d;
    auto scene = Scene::create();
    auto outer = LayerColor::create({1, 2, 3, 255});
    outer->setClipRect(Rect(100, 100, 200, 200));
    auto inner = LayerColor::create({4, 5, 6, 255});
    inner->setClipRect(Rect(150, 50, 400, 100));
    outer->addChild(inner);
    scene->addChild(outer);
    d.bootScene(scene);
    const DrawList& list = Director::instance().buildDrawList();
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_EQ(list.clips[list.quads[0].clip], Rect(100, 100, 200, 200));
    // A nested clip is cut down to its overlap with the outer one. In x, 150..550 meets 100..300
    // and leaves 150..300; in y, 50..150 meets 100..300 and leaves 100..150.
    EXPECT_EQ(list.clips[list.quads[1].clip], Rect(150, 100, 150, 50));
}

TEST(EngineDirector, ATouchBelongsToTheSceneItBeganIn) {
    // The finger that pressed the old scene's button lifts in the new scene: the new scene
    // never saw it go down, so it hears nothing of it.
    Driver d;
    auto first = make<Recorder>("First");
    auto second = make<Recorder>("Second");
    d.bootScene(sceneWith(first));
    d.touch(TouchPhase::Began, {10, 10});
    Director::instance().replaceScene(sceneWith(second));
    // The scene changes here while the finger is still down.
    d.step();
    d.touch(TouchPhase::Moved, {20, 20});
    d.touch(TouchPhase::Ended, {20, 20});
    EXPECT_TRUE(second->log.empty());
    // The same finger pressed again starts a new touch, which belongs to the second scene from its
    // beginning.
    d.touch(TouchPhase::Began, {30, 30});
    d.touch(TouchPhase::Ended, {30, 30});
    EXPECT_EQ(second->log, (std::vector<std::string>{"began 1@30,30", "ended 1@30,30"}));
}

TEST(EngineDirector, FingersPastTheCapAreDroppedWithOneWarning) {
    Driver d;
    auto layer = make<Recorder>("L");
    d.bootScene(sceneWith(layer));
    // Events from booting are cleared out first, so the count below covers the touches alone.
    d.events().take();
    // A host that never lifts its fingers: one at a time, then a crowd in one event.
    for (int id = 0; id < 100; ++id) d.touch(TouchPhase::Began, {float(id), 10}, id);
    std::vector<TouchInput> crowd;
    for (int id = 100; id < 100000; ++id) crowd.push_back({id, {5, 5}});
    d.touches(TouchPhase::Began, crowd);
    EXPECT_EQ(Director::instance().activeTouches().size(), Director::kMaxTouches);
    int warnings = 0;
    // The comparison adds 1 for a warning and 0 for any other event.
    for (const auto& e : d.events().take()) warnings += e.kind == headless::Event::Kind::Warning;
    EXPECT_EQ(warnings, 1);

    // The tracked fingers still work, a dropped one is nobody's, and a lifted one frees a slot.
    layer->log.clear();
    // Finger 500 came with the crowd, after the slots were full, so its move must leave no entry.
    // Finger 1 was among the first down and is tracked.
    d.touch(TouchPhase::Moved, {7, 7}, 500);
    d.touch(TouchPhase::Moved, {1, 20}, 1);
    d.touch(TouchPhase::Ended, {1, 20}, 1);
    EXPECT_EQ(layer->log, (std::vector<std::string>{"moved 1@1,20", "ended 1@1,20"}));
    // Lifting finger 1 made room for one more. Finger 600 was turned away in the crowd, but a new
    // press is enough to get it tracked.
    d.touch(TouchPhase::Began, {9, 9}, 600);
    EXPECT_EQ(Director::instance().activeTouches().back().id, 600);
}
