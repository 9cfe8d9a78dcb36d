// The frame every scene is built to: its factories, its set-up and how touches reach it.
#include "game/shell/scene_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/driver.h"

using namespace tdm;
using namespace tandrimo;
using tdm::headless::Driver;

namespace {

// A scene with a sprite button and, on top of it, a menu item of its own.
class Probe : public SceneFrame<Probe> {
public:
    static constexpr const char* kClassName = "Probe";
    static constexpr BackKey kBackKey = BackKey::Nothing;
    // Static because create() and scene() build the layer themselves, leaving a test no instance
    // to set it on beforehand. It outlives each test, so whoever sets it must put it back.
    static inline bool failSetUp = false;

    // Returning false makes create() give an empty pointer and scene() a scene without children.
    // The flag is checked first, so a failed set-up adds nothing.
    bool setUp() {
        if (failSetUp) return false;
        size = {w, h};
        button = add(sprite("main/RateUs.png").at(200, 200));
        auto item = MenuItemSprite::create("main/velmora.png", "main/velmora.png", "",
                                           [this](MenuItem*) { log.push_back("item"); });
        item->setPosition(200, 200);
        item->setVisible(itemVisible);
        menu = addChild(Menu::create({item}), 0);
        this->item = item.get();
        return true;
    }
    void onTouchesBegan(TouchSet t) override { record("began", t); }
    void onTouchesMoved(TouchSet t) override { record("moved", t); }
    void onTouchesEnded(TouchSet t) override { record("ended", t); }

    void record(const char* what, TouchSet t) {
        Vec2 p = touchPoint(t), d = touchDelta(t);
        char text[96];
        // The + flag prints a sign even for zero, so a still touch reads "+0,+0" and a move from
        // 400,500 to 410,480 reads "+10,-20".
        std::snprintf(text, sizeof text, "%s %.0f,%.0f %+.0f,%+.0f", what, p.x, p.y, d.x, d.y);
        log.push_back(text);
    }

    // Read only in setUp(), so it must be set before Probe::scene() is called; a later change does
    // not affect a layer already built.
    static inline bool itemVisible = true;
    Size size;
    Sprite* button = nullptr;
    Menu* menu = nullptr;
    MenuItem* item = nullptr;
    std::vector<std::string> log;
};

// Needs a running scene whose set-up succeeded: front() on an empty child list is undefined. The
// cast gives null when the first child is no Probe.
Probe* probeOf(Driver& d) {
    return dynamic_cast<Probe*>(d.scene()->children().front().get());
}

}  // namespace

TEST(ShellSceneFrame, TheSceneFactoryWrapsOneSetUpLayer) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    Probe::failSetUp = false;
    RefPtr<Scene> scene = Probe::scene();
    ASSERT_EQ(scene->children().size(), 1u);
    auto* layer = dynamic_cast<Probe*>(scene->children().front().get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->localZOrder(), 0);
    EXPECT_EQ(scene->className(), "Probe");
    EXPECT_EQ(layer->size, Size(640, 960)) << "set-up must see the screen size";
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->isKeypadEnabled());
}

TEST(ShellSceneFrame, AFailedSetUpGivesNoLayer) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    Probe::failSetUp = true;
    EXPECT_FALSE(Probe::create());
    RefPtr<Scene> scene = Probe::scene();
    // Put back before the ASSERT below, which leaves the test at once when it fails and would
    // otherwise pass the flag on to later tests.
    Probe::failSetUp = false;
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->children().empty());
    // Running it is harmless: nothing to touch, nothing to draw.
    d.bootScene(scene);
    d.tap({200, 200});
    d.back();
    d.step();
}

TEST(ShellSceneFrame, AMenuItemTakesItsTouchBeforeTheLayer) {
    struct Case {
        const char* name;
        bool itemVisible;
        Vec2 from, to;
        std::vector<std::string> log;
    };
    // The item keeps a touch that began on it: ending at 100,100 neither fires it nor reaches the
    // layer, so the log stays empty. A drag of one step sends a moved call even when both points
    // are equal, hence three entries without movement.
    const Case cases[] = {
        {"tap on the item", true, {200, 200}, {200, 200}, {"item"}},
        {"begins on the item, ends off it", true, {200, 200}, {100, 100}, {}},
        {"begins beside the item",
         true,
         {260, 200},
         {260, 200},
         {"began 260,200 +0,+0", "moved 260,200 +0,+0", "ended 260,200 +0,+0"}},
        {"hidden item",
         false,
         {200, 200},
         {200, 200},
         {"began 200,200 +0,+0", "moved 200,200 +0,+0", "ended 200,200 +0,+0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
        Probe::itemVisible = c.itemVisible;
        d.bootScene(Probe::scene());
        Probe::itemVisible = true;
        d.drag(c.from, c.to, 1);
        EXPECT_EQ(probeOf(d)->log, c.log);
    }
}

TEST(ShellSceneFrame, HandlersSeeTheFirstTouchOfTheSetAndItsMovement) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootScene(Probe::scene());
    // The second touch moves by -10,+20, so a handler reading the wrong one would log other
    // numbers. Ended repeats the last moved points, which is why its movement is +0,+0.
    TouchInput two[] = {{7, {400, 500}}, {8, {100, 700}}};
    d.touches(TouchPhase::Began, two);
    TouchInput moved[] = {{7, {410, 480}}, {8, {90, 720}}};
    d.touches(TouchPhase::Moved, moved);
    d.touches(TouchPhase::Ended, moved);
    EXPECT_EQ(probeOf(d)->log,
              (std::vector<std::string>{"began 400,500 +0,+0", "moved 410,480 +10,-20",
                                        "ended 410,480 +0,+0"}));
}
