// Where the tummy operation puts its buttons, tools, tips and blood drops, in the design's
// points, and where the one visible button and the cutter's tip take a touch.
#include "game/storylines/tummy/tummy_operation_scene.h"

#include "tests/game/storyline_layout.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::Laid;
using scene_test::Touch;
using scene_test::W;
using tandrimo::TummyOperationScene;

namespace {

constexpr std::string_view kTool = "tummyoperationscene/tool/";
using Scene = scene_test::BootedScene<TummyOperationScene>;

std::string tool(std::string_view file) {
    return std::string(kTool) + std::string(file);
}

}  // namespace

TEST(TummyOperationSceneLayout, SpritesStandWhereTheDesignPutsThem) {
    Scene s;
    const std::string pen = tool("5.png"), cutter = tool("3.png"), clearer = tool("1.png");
    const char* drop = "tummyoperationscene/blood/2.png";
    scene_test::expectLaidOut(
        s, {
               {"tummy", "tummyoperationscene/tool/tummy.png", {0.5f * W, 0.5f * H}},
               {"button A", "tummyoperationscene/button/a.png", {323.63f, 63.01f}},
               {"button 1", "tummyoperationscene/button/1.png", {323.63f, 63.01f}},
               {"button 5", "tummyoperationscene/button/5.png", {323.63f, 63.01f}},
               {"button 2a", "tummyoperationscene/button/2a.png", {323.63f, 63.01f}},
               {"button 6", "tummyoperationscene/button/6.png", {323.63f, 63.01f}},
               {"drop", "tummyoperationscene/tool/drop.png", {440, 442}},
               {"pouring tool", "tummyoperationscene/tool/tool.png", {344, -140}},
               {"rub patch", "tummyoperationscene/tool/4.png", {311, 430}},
               {"marker line", "tummyoperationscene/tool/marker-line.png", {317, 438}},
               {"marker pen", pen, {440, 442}},
               {"pen tip", pen, {20, 17}, pen, 1, {0.5f, 0.5f}, {0.2f, 0.2f}},
               {"cut 1", "tummyoperationscene/tool/cut/1.png", {318, 423}},
               {"cut 2", "tummyoperationscene/tool/cut/2.png", {318, 408}},
               {"cut 3", "tummyoperationscene/tool/cut/3.png", {318, 357}},
               {"cut 4", "tummyoperationscene/tool/cut/4.png", {318, 443}},
               {"cutter", cutter, {440, 442}},
               {"cutter tip", cutter, {17, 282}, cutter, 1, {0.5f, 0.5f}, {0.4f, 0.4f}},
               {"blood drop 1", drop, {348.41f, 341.33f}, {}, 0, {0.5f, 0.5f}, {1, 1}, 0, 0, 1},
               {"blood drop 2", drop, {268.41f, 335.33f}, {}, 0, {0.5f, 0.5f}, {1, 0.5f}, 0, 0, 2},
               {"blood drop 3", drop, {388.41f, 382.33f}, {}, 0, {0.5f, 0.5f}, {1, 1}, 0, 0, 3},
               {"blood drop 4", drop, {288.41f, 399.33f}, {}, 0, {0.5f, 0.5f}, {1, 1.2f}, 0, 0, 4},
               {"blood drop 5", drop, {350.41f, 427.33f}, {}, 0, {0.5f, 0.5f}, {1, 1}, 0, 0, 5},
               {"blood drop 6", drop, {302.41f, 473.33f}, {}, 0, {0.5f, 0.5f}, {1, 0.7f}, 0, 0, 6},
               {"blood drop 7", drop, {265.41f, 469.33f}, {}, 0, {0.5f, 0.5f}, {1, 1}, 0, 0, 7},
               {"blood drop 8", drop, {330.41f, 519.33f}, {}, 0, {0.5f, 0.5f}, {1, 1}, 0, 0, 8},
               {"blood drop 9", drop, {293.41f, 548.33f}, {}, 0, {0.5f, 0.5f}, {1, 1}, 0, 0, 9},
               {"blood drop 10", drop, {323.41f, 409.33f}, {}, 0, {0.5f, 0.5f}, {1, 1}, 0, 0, 10},
               {"clearing tool", clearer, {440, 442}},
               {"stain", "tummyoperationscene/blood/4.png", {63, 173}, clearer},
               {"clearing tip", clearer, {63, 290}, clearer, 1, {0.5f, 0.5f}, {0.3f, 0.3f}},
               {"open wound", "tummyoperationscene/second/6.png", {0.5f * W, 0.5f * H}},
               {"skin opening", "w1.png", {0.5f * W, 0.5f * H}},
           });
}

TEST(TummyOperationSceneLayout, ButtonAAndTheCutterTipTakeTouchesOnlyAtTheDesignsPoints) {
    const std::string cutter = tool("3.png");
    std::vector<Touch> button, strokes;
    {
        Scene probe;  // the game runs one scene at a time
        Node* buttonA = probe.one("tummyoperationscene/button/a.png");
        button = {{"button A", {323.63f, 63.01f}, true},
                  {"past button A's right edge", scene_test::pastRight(buttonA), false},
                  {"past button A's top edge", scene_test::pastTop(buttonA), false}};
        // The first stroke aims at cut 2's place: the finger must carry the cutter so that
        // cut 2 lands on its tip at (17, 282) in the cutter.
        Node* c = probe.one(cutter);
        const Vec2 half(c->contentSize().width / 2, c->contentSize().height / 2);
        const float halfTipW = probe.d.find(cutter)[1]->boundingBox().size.width / 2;
        auto fingerFor = [&](Vec2 inCutter) { return Vec2(318, 408) + half - inCutter; };
        strokes = {{"cutter tip on cut 2", fingerFor({17, 282}), true},
                   {"cutter tip just left of cut 2", fingerFor({17 - halfTipW - 1, 282}), false}};
    }
    scene_test::expectTouches<TummyOperationScene>(button, {}, [](Scene& s, Vec2 p) {
        s.down(p);
        return s.played("sounds/btn_clicksound.mp3") == 1;
    });

    scene_test::expectTouches<TummyOperationScene>(
        strokes,
        [&](Scene& s) {
            walk::tummy::pourAndRub(s.d);
            walk::tummy::drawLine(s.d);
            walk::tapWhenShown(s.d, s.one("tummyoperationscene/button/5.png"), "button 5");
            s.down(centre(s.one(cutter)));
        },
        [](Scene& s, Vec2 p) {
            s.move(p);
            return s.one("tummyoperationscene/tool/cut/1.png")->isVisible();
        });
}
