// The JSON-lines protocol through the Session API: commands reach the game through the same
// driver the scene tests use, replies describe the tree as it is, events come before the reply
// that caused them, and no line can end the session.
#include "automation/protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/sdl/screenshot.h"

using namespace tdm;
using tdm::headless::Driver;
using tdm::headless::Json;
using tdm::headless::Session;

namespace {

// A layer that writes down what reached it.
class Bench : public Layer {
public:
    // Asks for touches and the back key, because the tests read from `log` what reaches the layer.
    // The name can be set so that a second scene, "Room", can be told from the first.
    explicit Bench(std::string name = "Bench") : name_(std::move(name)) {
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }
    // This name is what the scene events and the tree's "class" report. The view points into
    // name_, so it must not outlive the layer.
    std::string_view className() const override { return name_; }
    void onTouchesBegan(TouchSet t) override { note("began", t); }
    void onTouchesMoved(TouchSet t) override { note("moved", t); }
    void onTouchesEnded(TouchSet t) override { note("ended", t); }
    void onTouchesCancelled(TouchSet t) override { note("cancelled", t); }
    void onBackKey() override { log.push_back("back"); }
    // One entry per callback, in order of arrival, such as "began 0@500,100": phase, finger id, x
    // and y. Tests clear it between steps.
    std::vector<std::string> log;

private:
    // Notes only the first touch of the set, which must not be empty; the tests send one finger at
    // a time.
    void note(const char* phase, TouchSet t) {
        char text[80];
        // %g drops trailing zeros, so 525 is written "525" and 15.5 stays "15.5", which the
        // expected strings depend on.
        std::snprintf(text, sizeof text, "%s %d@%g,%g", phase, t[0]->id, t[0]->location.x,
                      t[0]->location.y);
        log.push_back(text);
    }
    std::string name_;
};

// A bare scene around one layer. Events then name the scene after the layer's className(), for
// example "Bench".
RefPtr<Scene> sceneOf(const RefPtr<Layer>& layer) {
    auto s = Scene::create();
    s->addChild(layer, 0);
    return s;
}

headless::DriverOptions withAssets() {
    headless::DriverOptions o;
    o.assets = TANDRIMO_DEFAULT_ASSETS;
    return o;
}

// The first node of a tree reply with this tag, depth first.
const Json* byTag(const Json& node, int tag) {
    // The default for a node without a tag is kNoTag - 1, so such a node does not match even a
    // search for kNoTag. The result points into the given tree, which must outlive it.
    if (node.value("tag", kNoTag - 1) == tag) return &node;
    if (node.contains("children"))
        for (const Json& child : node["children"])
            if (const Json* found = byTag(child, tag)) return found;
    return nullptr;
}

// Boxes are [x, y, width, height]. Fractions are written with six significant digits, so a value
// in the hundreds may be off by 0.0005, which the tolerance of 1e-3 allows.
void expectBox(const Json& box, double x, double y, double w, double h) {
    ASSERT_TRUE(box.is_array() && box.size() == 4) << box;
    EXPECT_NEAR(box[0].get<double>(), x, 1e-3) << box;
    EXPECT_NEAR(box[1].get<double>(), y, 1e-3) << box;
    EXPECT_NEAR(box[2].get<double>(), w, 1e-3) << box;
    EXPECT_NEAR(box[3].get<double>(), h, 1e-3) << box;
}

// A test scene with one of each kind of node:
//   a menu item (main/play.png, 200 x 140) at (100, 100) that clicks, calls the host and
//   fades to a "Room" scene; a node turned 30 degrees and scaled (2, 0.5) with a child; a
//   hidden node with a child; a sprite moving for 1 s and then playing a sound; a label; smoke.
class ProtocolTest : public ::testing::Test {
protected:
    // Builds the whole tree before booting it, so the scene is complete when the boot's events are
    // recorded and no time has passed for the moving sprite.
    void SetUp() override {
        bench = make<Bench>();
        // The order of these three calls is the order of events that the tap test expects: effect,
        // host call, scene.
        auto item = MenuItemSprite::create("main/play.png", "main/play.png", "", [](MenuItem*) {
            audio().playEffect("sounds/click.mp3", false);
            host().callStatic("com/quinfell/tandrimo/Tandrimo", "showChartBoostInterstital",
                              "(Ljava/lang/String;)V", std::string_view("main"));
            Director::instance().replaceScene(sceneOf(make<Bench>("Room")), 0.4f);
        });
        item->setPosition(100, 100);
        item->setTag(1);
        auto menu = Menu::create({item});
        // With the menu at the origin, the item's position is also its position in the layer, so a
        // tap at (100, 100) hits its centre.
        menu->setPosition(0, 0);
        // The last two arguments are the z-order and the tag; the tests look nodes up by that tag.
        bench->addChild(menu, 0, 2);

        // Rotation together with unequal scales makes a mistake in the order of the transform's
        // steps show up in the child's world box.
        auto turned = Node::create();
        turned->setContentSize({100, 50});
        turned->setPosition(320, 480);
        turned->setRotation(30);
        turned->setScale(2, 0.5f);
        bench->addChild(turned, 1, 7);
        turned->add(sprite("main/velmora.png").at(10, 20).tag(8));

        auto hidden = Node::create();
        // Only the parent is hidden; the child's own flag stays true. That lets the tests tell a
        // node's own visibility from what is left out with its parent.
        hidden->setVisible(false);
        bench->addChild(hidden, 1, 9);
        hidden->add(sprite("main/velmora.png").at(5, 5).tag(10));

        Sprite* mover = bench->add(sprite("main/name.png").at(100, 700).tag(3));
        // The move covers (300, -100) in one second, so after 0.5 s the sprite is at (250, 650).
        // The sound plays only once the move is over.
        mover->runAction(seq(moveTo(1, {400, 600}),
                             call([] { audio().playEffect("Sounds/click.mp3", false); })));

        bench->addChild(Label::createWithBMFont("tools/timerfont.fnt", "42"), 2, 11);
        bench->addChild(ParticleSystem::createSmoke(), 2, 12);

        d.bootScene(sceneOf(bench));
    }

    // Returns every output line for one input line: first the events it caused, then the reply.
    std::vector<std::string> send(const std::string& line) { return session.handle(line); }
    // The reply to one line (its last output line), parsed.
    Json reply(const std::string& line) {
        std::vector<std::string> lines = send(line);
        if (lines.empty()) {
            // ASSERT_* cannot be used in a function that returns a value, so the failure is
            // recorded and a null Json returned.
            ADD_FAILURE() << "no reply to " << line;
            return Json();
        }
        return Json::parse(lines.back());
    }
    // Each call runs the command again and returns a copy, so keep it in a variable while pointers
    // from byTag() are in use.
    Json tree() { return reply(R"({"cmd":"tree"})")["tree"]; }

    // Declared before session, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the driver outlives the session.
    Driver d{withAssets()};
    Session session{d};
    // Holding a reference keeps the layer and its log readable after the tap has replaced its
    // scene.
    RefPtr<Bench> bench;
};

TEST_F(ProtocolTest, BootEventsComeBeforeTheFirstReply) {
    // Taking the events also empties the queue: the "scene" command below answers with one line,
    // not with the boot's events before it.
    std::vector<std::string> boot = session.takeEvents();
    ASSERT_FALSE(boot.empty());
    EXPECT_EQ(boot.front(), R"({"event":"scene","name":"Bench","transition":0})");
    EXPECT_EQ(send(R"({"cmd":"scene"})"),
              std::vector<std::string>{R"({"ok":true,"scene":"Bench","transition":false})"});
}

TEST_F(ProtocolTest, TapOnAMenuItemReportsItsEventsInOrderBeforeTheReply) {
    // Takes the boot's events away, so that `lines` holds only what the tap caused.
    session.takeEvents();
    std::vector<std::string> lines = send(R"({"cmd":"tap","x":100,"y":100})");
    std::vector<std::string> expected = {
        R"({"event":"effect","op":"play","path":"sounds/click.mp3","loop":false,"id":1})",
        R"({"event":"host","class":"com/quinfell/tandrimo/Tandrimo","method":"showChartBoostInterstital","arg":"main"})",
        R"({"event":"scene","name":"Room","transition":0.4})",
        R"({"ok":true})",
    };
    // Comparing whole lists also catches an extra event, and comparing text fixes the order of the
    // members.
    EXPECT_EQ(lines, expected);
    // The menu took the touch: the layer never saw it.
    EXPECT_TRUE(bench->log.empty());
    EXPECT_EQ(send(R"({"cmd":"scene"})").back(), R"({"ok":true,"scene":"Room","transition":true})");
    // Longer than the 0.4 s fade, so the transition must be over at the next query.
    send(R"({"cmd":"wait","s":0.5})");
    EXPECT_EQ(send(R"({"cmd":"scene"})").back(),
              R"({"ok":true,"scene":"Room","transition":false})");
}

TEST_F(ProtocolTest, TouchesDragsAndPathsReachTheLayerAlongTheirPoints) {
    // Four steps over (100, 200) move the finger by (25, 50) each, and the last move lands exactly
    // on the end point.
    send(R"({"cmd":"drag","from":[500,100],"to":[600,300],"steps":4})");
    EXPECT_EQ(bench->log,
              (std::vector<std::string>{"began 0@500,100", "moved 0@525,150", "moved 0@550,200",
                                        "moved 0@575,250", "moved 0@600,300", "ended 0@600,300"}));
    // Four moves and the end each take a frame.
    EXPECT_EQ(d.frames(), 5u);

    bench->log.clear();
    // Unlike drag, path adds no points of its own: the first point begins the touch, each later
    // one is a move, and the last is repeated as the end.
    send(R"({"cmd":"path","points":[[400,400],[410,420],[430,450]]})");
    EXPECT_EQ(bench->log, (std::vector<std::string>{"began 0@400,400", "moved 0@410,420",
                                                    "moved 0@430,450", "ended 0@430,450"}));
    // Each of the two moves takes a frame; the end takes none.
    EXPECT_EQ(d.frames(), 7u);

    bench->log.clear();
    // The finger is named here; the next line leaves "id" out and is reported as finger 0. A move
    // without a beginning is passed on as it is.
    send(R"({"cmd":"touch","phase":"began","x":10,"y":20,"id":3})");
    send(R"({"cmd":"touch","phase":"moved","x":15.5,"y":20})");  // finger 0, never began
    send(R"({"cmd":"touch","phase":"cancelled","x":12,"y":22,"id":3})");
    EXPECT_EQ(bench->log,
              (std::vector<std::string>{"began 3@10,20", "moved 0@15.5,20", "cancelled 3@12,22"}));
    EXPECT_EQ(d.frames(), 7u) << "a touch takes no time";

    bench->log.clear();
    send(R"({"cmd":"tap","x":500,"y":800})");
    send(R"({"cmd":"back"})");
    EXPECT_EQ(bench->log, (std::vector<std::string>{"began 0@500,800", "ended 0@500,800", "back"}));
    // Seven frames had passed before; the tap and the back key add two, and 9 / 60 is 0.15.
    EXPECT_EQ(send(R"({"cmd":"time"})").back(), R"({"ok":true,"t":0.15})");
}

TEST_F(ProtocolTest, AWaitAcrossAnActionsEndLandsOnItsTargetAndReportsItsCallback) {
    session.takeEvents();
    // Thirty frames of 1/60 s, half of the one-second move. The sound is not due yet, so the reply
    // stands alone.
    std::vector<std::string> lines = send(R"({"cmd":"wait","s":0.5})");
    EXPECT_EQ(lines, std::vector<std::string>{R"({"ok":true})"});
    Json mover = reply(R"({"cmd":"find","image":"main/name.png"})")["nodes"].at(0);
    // The tolerance leaves room for the error of adding up thirty float time steps.
    EXPECT_NEAR(mover["pos"][0].get<double>(), 250, 0.01);
    EXPECT_NEAR(mover["pos"][1].get<double>(), 650, 0.01);

    // Thirty-six more frames make 66, or 1.1 s, so the action's end at 1 s falls inside this wait.
    lines = send(R"({"cmd":"wait","s":0.6})");
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  R"({"event":"effect","op":"play","path":"Sounds/click.mp3","loop":false,"id":1})",
                  R"({"ok":true})"}));
    mover = reply(R"({"cmd":"find","image":"main/name.png"})")["nodes"].at(0);
    // Exact, unlike the halfway check: a finished move must sit on its target, neither short of it
    // nor past it by the extra 0.1 s.
    EXPECT_EQ(mover["pos"], Json::parse("[400,600]"));
    // Exact comparison works because 66.0 / 60 rounds to the same double that the text "1.1" is
    // read as.
    EXPECT_EQ(reply(R"({"cmd":"time"})")["t"].get<double>(), 66.0 / 60);
}

TEST_F(ProtocolTest, TreeGivesEveryNodesPlaceInItsParentAndOnScreen) {
    // Kept in a local because the pointers from byTag() below point into it.
    Json t = tree();
    EXPECT_EQ(t["type"], "Scene");
    ASSERT_EQ(t["children"].size(), 1u);
    const Json& layer = t["children"][0];
    EXPECT_EQ(layer["type"], "Layer");
    EXPECT_EQ(layer["class"], "Bench");
    EXPECT_FALSE(layer.contains("image"));

    const Json* item = byTag(t, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->at("type"), "MenuItem");
    EXPECT_EQ(item->at("image"), "main/play.png");
    // The position is the item's centre: 200 x 140 around (100, 100) runs from 0 to 200 across and
    // from 30 to 170 up.
    expectBox(item->at("world"), 0, 30, 200, 140);
    EXPECT_EQ(byTag(t, 2)->at("type"), "Menu");
    EXPECT_EQ(byTag(t, 11)->at("type"), "Label");
    EXPECT_EQ(byTag(t, 11)->at("text"), "42");
    EXPECT_EQ(byTag(t, 12)->at("type"), "Particles");
    EXPECT_EQ(byTag(t, 12)->at("active"), true);

    // The turned parent: content 100 x 50 around (320, 480), scaled (2, 0.5), 30 degrees
    // clockwise. Its child (80 x 80 at (10, 20)) covers [-30, 50] x [-20, 60] of the parent's
    // space; on screen that goes through scale, rotation and position, written out here.
    const Json* turned = byTag(t, 7);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->at("type"), "Node");
    EXPECT_EQ(turned->at("rotation"), 30);
    EXPECT_EQ(turned->at("scale"), Json::parse("[2,0.5]"));
    const Json* child = byTag(t, 8);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->at("type"), "Sprite");
    EXPECT_EQ(child->at("pos"), Json::parse("[10,20]"));
    EXPECT_EQ(child->at("size"), Json::parse("[80,80]"));
    // "box" is in the parent's space, before the parent's scale and rotation: 10 - 40 = -30 and 20
    // - 40 = -20.
    expectBox(child->at("box"), -30, -20, 80, 80);

    const double th = 30 * std::acos(-1.0) / 180;
    auto onScreen = [&](double qx, double qy) {
        // The transform turns and scales about the middle of the content, (50, 25), so that point
        // is subtracted first and lands on (320, 480). Corner (-30, -20) becomes (-160, -22.5)
        // after scaling and about (170.19, 540.51) on screen.
        double x = (qx - 50) * 2, y = (qy - 25) * 0.5;
        return std::pair{320 + x * std::cos(th) + y * std::sin(th),
                         480 - x * std::sin(th) + y * std::cos(th)};
    };
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    // All four corners are needed: after the rotation, the left, right, top and bottom edges of
    // the upright box come from different corners.
    for (auto [qx, qy] : {std::pair{-30.0, -20.0}, {50.0, -20.0}, {-30.0, 60.0}, {50.0, 60.0}}) {
        auto [x, y] = onScreen(qx, qy);
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    expectBox(child->at("world"), x0, y0, x1 - x0, y1 - y0);
    // The parent's own box: its corners (0, 0) and (100, 50) through the same transform.
    double px0 = 1e9, py0 = 1e9, px1 = -1e9, py1 = -1e9;
    for (auto [qx, qy] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {0.0, 50.0}, {100.0, 50.0}}) {
        auto [x, y] = onScreen(qx, qy);
        px0 = std::min(px0, x), px1 = std::max(px1, x), py0 = std::min(py0, y),
        py1 = std::max(py1, y);
    }
    expectBox(turned->at("box"), px0, py0, px1 - px0, py1 - py0);
    // For this node "box" and "world" agree, because the layer and scene above it add no transform
    // of their own.
    expectBox(turned->at("world"), px0, py0, px1 - px0, py1 - py0);

    // find gives the same description, without children, in tree order.
    Json found = reply(R"({"cmd":"find","image":"main/velmora.png"})")["nodes"];
    ASSERT_EQ(found.size(), 2u);
    Json expected = *child;
    // find leaves children out, so the tree's entry must lose them before the two can be compared;
    // erasing a key that is not there does nothing.
    expected.erase("children");
    EXPECT_EQ(found[0], expected);
    EXPECT_EQ(found[1]["tag"], 10);
    EXPECT_EQ(found[1]["visible"], true) << "the child is visible; its parent is not";
    // Image and tag must both match, which narrows the two nodes above to one.
    Json one = reply(R"({"cmd":"find","image":"main/velmora.png","tag":10})")["nodes"];
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]["tag"], 10);
    // Finding nothing gives an empty array rather than leaving "nodes" out.
    EXPECT_EQ(reply(R"({"cmd":"find","image":"nothing.png"})")["nodes"], Json::array());
}

TEST_F(ProtocolTest, VisibleOnlyLeavesOutHiddenSubtrees) {
    EXPECT_NE(byTag(tree(), 10), nullptr);
    Json visible = reply(R"({"cmd":"tree","visible_only":true})")["tree"];
    EXPECT_EQ(byTag(visible, 9), nullptr);
    EXPECT_EQ(byTag(visible, 10), nullptr);
    // The other subtree stays, so the filter did not simply empty the tree.
    EXPECT_NE(byTag(visible, 8), nullptr);
}

TEST_F(ProtocolTest, HostCommandsPauseTheGameAndRecreateTheSurface) {
    session.takeEvents();
    EXPECT_EQ(
        send(R"({"cmd":"pause"})"),
        (std::vector<std::string>{R"({"event":"music","op":"pause"})",
                                  R"({"event":"effect","op":"pause_all"})", R"({"ok":true})"}));
    // The command is still sent while paused; only its touches are held back from the layer.
    send(R"({"cmd":"tap","x":500,"y":800})");
    EXPECT_TRUE(bench->log.empty()) << "no touches reach a game in the background";
    EXPECT_EQ(
        send(R"({"cmd":"resume"})"),
        (std::vector<std::string>{R"({"event":"music","op":"resume"})",
                                  R"({"event":"effect","op":"resume_all"})", R"({"ok":true})"}));

    EXPECT_EQ(
        send(R"({"cmd":"surface","w":320,"h":480})"),
        (std::vector<std::string>{R"({"event":"notification","name":"event_come_to_foreground"})",
                                  R"({"ok":true})"}));
    // Touches are still given in design points, whatever the surface.
    send(R"({"cmd":"tap","x":500,"y":800})");
    EXPECT_EQ(bench->log, (std::vector<std::string>{"began 0@500,800", "ended 0@500,800"}));
}

TEST_F(ProtocolTest, FlagsAreReportedByTheirNamesInTheCode) {
    // Four entries are sampled for the forms a value can take: a number, a boolean, null, and a
    // point as an [x, y] pair.
    Json flags = reply(R"({"cmd":"flags"})")["flags"];
    EXPECT_EQ(flags["Selection::charSelected"], 0);
    EXPECT_EQ(flags["TargetShowScene::flagtarget1"], true);
    EXPECT_EQ(flags["Xray::xray"], nullptr);
    EXPECT_EQ(flags["Xray::point"], Json::parse("[0,0]"));
}

TEST_F(ProtocolTest, ScreenshotWritesTheFrameAsAPng) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "tandrimo_protocol_shot";
    std::filesystem::create_directories(dir);
    std::string file = (dir / "frame.png").string();
    // The path is pasted into the JSON without escaping, so it must hold no quote or backslash.
    Json r = reply(R"({"cmd":"screenshot","path":")" + file + R"("})");
    EXPECT_EQ(r["ok"], true) << r;
    EXPECT_EQ(r["path"], file);
    // Decoding the file shows that a complete picture was written, beyond the reply saying so.
    auto image = sdl::readPng(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 960);
    std::filesystem::remove_all(dir);
}

TEST_F(ProtocolTest, EveryKindOfBadInputIsAnsweredAndTheSessionGoesOn) {
    session.takeEvents();
    std::string manyPoints = R"({"cmd":"path","points":[)";
    // The loop includes 10000, which makes 10,001 points, one more than the limit.
    for (int i = 0; i <= 10000; ++i) manyPoints += (i ? ",[1,1]" : "[1,1]");
    manyPoints += "]}";
    struct Case {
        std::string line;
        std::string error;  // a piece of the message
    } cases[] = {
        {"hello", "not valid JSON"},
        {R"({"cmd":"tap","x":1)", "not valid JSON"},
        {R"({"cmd":"tap"} {"cmd":"tap"})", "not valid JSON"},
        {"{\"cmd\":\"\xff\"}", "not valid JSON"},
        {R"({"cmd":"wait","s":1e999})", "not valid JSON"},
        {"[1,2]", "expected a JSON object, not an array"},
        {"42", "expected a JSON object, not a number"},
        {"null", "expected a JSON object, not null"},
        {"{}", R"(missing "cmd")"},
        {R"({"cmd":5})", R"("cmd" must be a string, not a number)"},
        {R"({"cmd":"jump"})", R"(unknown command "jump")"},
        {R"({"cmd":"TAP","x":1,"y":1})", R"(unknown command "TAP")"},
        {R"({"cmd":"tap","x":1})", R"(tap: missing "y")"},
        {R"({"cmd":"tap","x":"1","y":2})", R"(tap: "x" must be a number, not a string)"},
        {R"({"cmd":"tap","x":1,"y":null})", R"("y" must be a number, not null)"},
        {R"({"cmd":"tap","x":1,"y":2,"z":3})", R"(tap does not take "z")"},
        {R"({"cmd":"tap","x":1e7,"y":2})", R"("x" must be between)"},
        {R"({"cmd":"touch","x":1,"y":2})", R"(touch: missing "phase")"},
        {R"({"cmd":"touch","phase":"down","x":1,"y":2})", R"("phase" must be began)"},
        {R"({"cmd":"touch","phase":"began","x":1,"y":2,"id":-1})", R"("id" must be between 0)"},
        {R"({"cmd":"touch","phase":"began","x":1,"y":2,"id":1.5})", "whole number"},
        {R"({"cmd":"touch","phase":"began","x":1,"y":2,"id":99999999999999999999})",
         R"("id" must be between 0)"},
        {R"({"cmd":"wait"})", R"(wait: missing "s")"},
        {R"({"cmd":"wait","s":-1})", "must not be negative"},
        {R"({"cmd":"wait","s":3600.5})", "at most 3600"},
        {R"({"cmd":"wait","s":"1"})", "must be a number"},
        {R"({"cmd":"drag","from":[0,0],"to":[1,1],"steps":0})",
         R"("steps" must be between 1 and 10000)"},
        {R"({"cmd":"drag","from":[0,0],"to":[1,1],"steps":10001})", "between 1 and 10000"},
        {R"({"cmd":"drag","from":[0],"to":[1,1]})", R"("from" must be an [x, y] pair)"},
        {R"({"cmd":"drag","from":[0,0],"to":{"x":1}})", R"("to" must be an [x, y] pair)"},
        {R"({"cmd":"drag","from":[0,"a"],"to":[1,1]})", R"("from" y must be a number)"},
        {R"({"cmd":"drag","from":[0,0]})", R"(missing "to")"},
        {R"({"cmd":"path","points":[]})", "at least one point"},
        {R"({"cmd":"path","points":"no"})", R"("points" must be an array)"},
        {R"({"cmd":"path","points":[[0,0],[1]]})", "point 1 must be an [x, y] pair"},
        {manyPoints, "at most 10000 points"},
        {R"({"cmd":"surface","w":0,"h":960})", R"("w" must be between 1 and 16384)"},
        {R"({"cmd":"surface","w":640,"h":16385})", R"("h" must be between 1 and 16384)"},
        {R"({"cmd":"surface","w":640})", R"(missing "h")"},
        {R"({"cmd":"find"})", R"(find: missing "image")"},
        {R"({"cmd":"find","image":"a.png","tag":"x"})", R"("tag" must be a number)"},
        {R"({"cmd":"find","image":""})", R"(find: "image" is empty)"},
        {R"({"cmd":"tree","visible_only":1})", R"("visible_only" must be true or false)"},
        {R"({"cmd":"screenshot"})", R"(missing "path")"},
        {R"({"cmd":"screenshot","path":""})", "empty"},
        {R"({"cmd":"screenshot","path":"/no/such/folder/shot.png"})",
         R"(no folder "/no/such/folder")"},
        {R"({"cmd":"screenshot","path":"/tmp"})", "is a folder"},
        // These were answered ok: a device that takes nothing, and a path cut at its NUL.
        {R"({"cmd":"screenshot","path":"/dev/full"})", "not a regular file"},
        {R"({"cmd":"screenshot","path":"/tmp/shot.png\u0000.txt"})", "NUL byte"},
        {R"({"cmd":"scene","extra":true})", R"(scene does not take "extra")"},
        {std::string(Session::kMaxLineBytes + 1, ' '), "line too long"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = send(c.line);
        // Some of these lines are very long, so failures show only the start.
        std::string shown = c.line.substr(0, 80);
        // One line means the refusal is the whole output, with no event from a command carried out
        // in part. ASSERT is needed because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << shown;
        Json r = Json::parse(lines[0]);  // a well-formed line, even for a stray byte
        EXPECT_EQ(r["ok"], false) << shown;
        // value() turns an absent message into an empty text, so the case fails here with its line
        // shown instead of throwing.
        EXPECT_NE(r.value("error", "").find(c.error), std::string::npos)
            << shown << "\n  got: " << r.value("error", "");
        EXPECT_LT(lines[0].size(), 400u) << "an error does not echo the whole line";
    }
    // Nothing of it reached the game or moved time, and the session still answers.
    EXPECT_TRUE(bench->log.empty());
    // Time 0 shows that no refused wait, drag or path ran even one frame before it was turned
    // down.
    EXPECT_EQ(send(R"({"cmd":"time"})"), std::vector<std::string>{R"({"ok":true,"t":0})"});
    EXPECT_FALSE(session.finished());
}

TEST_F(ProtocolTest, HostileLinesAreRefusedQuicklyBeforeTheyAreParsed) {
    session.takeEvents();
    // Puts `depth` arrays inside one another as the value of "x". With the object around them,
    // nested(15) is 16 levels deep and within the limit, while nested(17) is 18.
    auto nested = [](int depth) {
        return R"({"cmd":"tap","x":)" + std::string(depth, '[') + std::string(depth, ']') +
               R"(,"y":1})";
    };
    // Adds n different keys. keys(10000) is about 99,000 bytes, short enough to reach the member
    // limit, while keys(95000) passes a million and is stopped by its length first.
    auto keys = [](int n) {
        std::string line = R"({"cmd":"scene")";
        for (int i = 0; i < n; ++i) line += ",\"k" + std::to_string(i) + "\":1";
        return line + "}";
    };
    using namespace std::string_literals;
    // Lines with a NUL use the s suffix, which keeps the literal's full length. The byte numbers
    // in the messages count from zero: 25 characters come before the first NUL, so it is byte 25.
    struct Case {
        std::string line;
        // Empty means the line is valid and must be answered ok.
        std::string error;
    } cases[] = {
        // These overflowed the stack inside the parser (the second under the sanitizers).
        {nested(60000), "nested deeper than 16 levels"},
        {nested(5000), "nested deeper than 16 levels"},
        {nested(17), "nested deeper than 16 levels"},
        // Within the limit it is parsed and refused for what it is.
        {nested(15), R"("x" must be a number, not an array)"},
        // Brackets inside a string are text, not nesting.
        {R"({"cmd":"find","image":")" + std::string(100, '[') + "\"}", ""},
        // Took seconds to refuse: each key was looked up in all the ones before it.
        {keys(95000), "line too long"},
        {keys(10000), "an object of more than 32 members"},
        // The parser used to stop at the NUL and accept the command before it.
        {"{\"cmd\":\"tap\",\"x\":1,\"y\":1}\0,\"z\":5}"s, "NUL byte (at byte 25)"},
        {"{\"cmd\":\"sc\0ene\"}"s, "NUL byte (at byte 10)"},
    };
    for (const Case& c : cases) {
        // Only the session's work is timed, since the lines were built beforehand. steady_clock
        // does not jump when the system time is changed.
        auto started = std::chrono::steady_clock::now();
        std::vector<std::string> lines = send(c.line);
        auto took = std::chrono::steady_clock::now() - started;
        std::string shown = c.line.substr(0, 60);
        ASSERT_EQ(lines.size(), 1u) << shown;
        Json r = Json::parse(lines[0]);
        if (c.error.empty()) {
            EXPECT_EQ(r["ok"], true) << shown << ": " << lines[0];
        } else {
            EXPECT_EQ(r["ok"], false) << shown;
            EXPECT_NE(r.value("error", "").find(c.error), std::string::npos)
                << shown << "\n  got: " << r.value("error", "");
        }
        // One second is far more than a refusal needs, so a slow machine should pass while work
        // that grows with the square of the input does not.
        EXPECT_LT(std::chrono::duration<double>(took).count(), 1.0) << shown;
    }
    EXPECT_TRUE(bench->log.empty());
    EXPECT_EQ(send(R"({"cmd":"time"})"), std::vector<std::string>{R"({"ok":true,"t":0})"});
}

TEST_F(ProtocolTest, BlankLinesGetNoReply) {
    EXPECT_TRUE(send("").empty());
    // The \r matters: a blank line from a file with \r\n endings still holds one after being split
    // at \n.
    EXPECT_TRUE(send(" \t\r").empty());
}

TEST_F(ProtocolTest, RunReadsLineByLineUntilQuit) {
    // Ten bytes over the limit. The commands after it must still work, so the rest of the long
    // line has to be skipped and not read as a new one.
    std::string big(Session::kMaxLineBytes + 10, 'x');
    std::istringstream in("{\"cmd\":\"time\"}\r\n\n" + big + "\n{\"cmd\":\"wait\",\"s\":0.5}\n" +
                          "{\"cmd\":\"quit\"}\n{\"cmd\":\"time\"}\n");
    std::ostringstream out;
    ASSERT_TRUE(session.run(in, out));
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string l; std::getline(text, l);) lines.push_back(l);
    // One boot event and four replies at the least, which the indexing below needs.
    ASSERT_GE(lines.size(), 5u);
    // The boot's events first, then one reply per line up to quit; nothing after it.
    EXPECT_EQ(lines[0], R"({"event":"scene","name":"Bench","transition":0})");
    // Counted from the end, because the boot may report more than one event. The four answer
    // "time", the long line, "wait" and "quit"; an answer to the "time" after quit would shift
    // them all.
    std::vector<std::string> replies(lines.end() - 4, lines.end());
    EXPECT_EQ(replies[0], R"({"ok":true,"t":0})");
    EXPECT_NE(replies[1].find("line too long"), std::string::npos);
    EXPECT_EQ(replies[2], R"({"ok":true})");
    EXPECT_EQ(replies[3], R"({"ok":true})");
    EXPECT_TRUE(session.finished());
    // Only the wait took time: 0.5 s at 60 frames a second.
    EXPECT_EQ(d.frames(), 30u);
}

TEST_F(ProtocolTest, ALastLineWithoutANewlineIsStillAnswered) {
    session.takeEvents();
    std::istringstream in(R"({"cmd":"time"})");
    std::ostringstream out;
    ASSERT_TRUE(session.run(in, out));
    // The input has no newline at its end, but the reply still gets one.
    EXPECT_EQ(out.str(), "{\"ok\":true,\"t\":0}\n");
}

TEST(ProtocolFormat, NumbersAreWrittenTheSameWayEverywhere) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {313, "313"},
        {-40, "-40"},
        {0.5, "0.5"},
        {141.3f, "141.3"},  // a float widened to double keeps no float noise
        {0.220833f * 640, "141.333"},
        {1.0 / 3, "0.333333"},
        {-0.0, "0"},
        {1e-7, "1e-07"},
        {2500000, "2500000"},
        {1e20, "1e+20"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    // Whole numbers are written in full, where plain %g would turn 2500000 into 2.5e+06. Minus
    // zero loses its sign, and NaN and infinity become null because JSON has no number for them.
    for (const Case& c : cases) EXPECT_EQ(headless::formatNumber(c.value), c.text) << c.value;

    Json j;
    // "z" is set before "a" and must stay first: members keep the order they were added in, which
    // the exact strings in the other tests depend on.
    j["z"] = 1;
    // The accented letter stays as UTF-8, while the quote and the newline are escaped. An
    // unescaped newline would split one reply into two lines.
    j["a"] = Json::array({0.1f, true, nullptr, "é\"\n"});
    EXPECT_EQ(headless::jsonLine(j), R"({"z":1,"a":[0.1,true,null,"é\"\n"]})");
}

}  // namespace
