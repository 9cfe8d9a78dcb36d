// Where the tummy operation puts its buttons, tools, tips and blood drops, in the design's
// points, and where the one visible button and the cutter's tip take a touch.
#include "game/storylines/tummy/tummy_operation_scene.h"

#include "tests/game/layout_table.h"
#include "tests/game/tummy/tummy_support.h"

using namespace tummy_test;
using scene_test::H;
using scene_test::Spot;
using scene_test::Touch;
using scene_test::W;
using tandrimo::TummyOperationScene;

namespace {

constexpr std::string_view kTool = "tummyoperationscene/tool/";
using Scene = scene_test::BootedScene<TummyOperationScene>;

// Both parts are turned into strings first, because two string views cannot be joined with +.
std::string tool(std::string_view file) {
    return std::string(kTool) + std::string(file);
}

}  // namespace

// Compares the scene as it stands after booting, with nothing poured, drawn or cut. Tools and
// buttons that come into use much later are measured at their resting places.
TEST(TummyOperationSceneLayout, SpritesStandWhereTheDesignPutsThem) {
    Scene s;
    // Each of these three pictures serves both a tool and its small tip, which is a child of the
    // tool. In the table the same name therefore appears as image and as parent, and a tip's place
    // is counted from the tool's lower left corner.
    const std::string pen = tool("5.png"), cutter = tool("3.png"), clearer = tool("1.png");
    // All ten blood drops use this picture, so their rows are told apart by tags 1 to 10.
    const char* drop = "tummyoperationscene/blood/2.png";
    // The five buttons share one place, and the pen, the cutter and the clearing tool share
    // another with the drop, so a wrong place for one of them would show as a jump when the game
    // moves from step to step.
    scene_test::expectLayout(
        s,
        {
            {.image = "tummyoperationscene/tool/tummy.png",
             .at = {0.5f * W, 0.5f * H},
             .what = "tummy"},
            {.image = "tummyoperationscene/button/a.png",
             .at = {323.63f, 63.01f},
             .what = "button A"},
            {.image = "tummyoperationscene/button/1.png",
             .at = {323.63f, 63.01f},
             .what = "button 1"},
            {.image = "tummyoperationscene/button/5.png",
             .at = {323.63f, 63.01f},
             .what = "button 5"},
            {.image = "tummyoperationscene/button/2a.png",
             .at = {323.63f, 63.01f},
             .what = "button 2a"},
            {.image = "tummyoperationscene/button/6.png",
             .at = {323.63f, 63.01f},
             .what = "button 6"},
            {.image = "tummyoperationscene/tool/drop.png", .at = {440, 442}, .what = "drop"},
            {.image = "tummyoperationscene/tool/tool.png",
             .at = {344, -140},
             .what = "pouring tool"},
            {.image = "tummyoperationscene/tool/4.png", .at = {311, 430}, .what = "rub patch"},
            {.image = "tummyoperationscene/tool/marker-line.png",
             .at = {317, 438},
             .what = "marker line"},
            {.image = pen, .at = {440, 442}, .what = "marker pen"},
            {.image = pen,
             .at = {20, 17},
             .parent = pen,
             .scale = tdm::Vec2{0.2f, 0.2f},
             .what = "pen tip"},
            {.image = "tummyoperationscene/tool/cut/1.png", .at = {318, 423}, .what = "cut 1"},
            {.image = "tummyoperationscene/tool/cut/2.png", .at = {318, 408}, .what = "cut 2"},
            {.image = "tummyoperationscene/tool/cut/3.png", .at = {318, 357}, .what = "cut 3"},
            {.image = "tummyoperationscene/tool/cut/4.png", .at = {318, 443}, .what = "cut 4"},
            {.image = cutter, .at = {440, 442}, .what = "cutter"},
            {.image = cutter,
             .at = {17, 282},
             .parent = cutter,
             .scale = tdm::Vec2{0.4f, 0.4f},
             .what = "cutter tip"},
            {.image = drop, .at = {348.41f, 341.33f}, .tag = 1, .what = "blood drop 1"},
            {.image = drop,
             .at = {268.41f, 335.33f},
             .tag = 2,
             .scale = tdm::Vec2{1, 0.5f},
             .what = "blood drop 2"},
            {.image = drop, .at = {388.41f, 382.33f}, .tag = 3, .what = "blood drop 3"},
            {.image = drop,
             .at = {288.41f, 399.33f},
             .tag = 4,
             .scale = tdm::Vec2{1, 1.2f},
             .what = "blood drop 4"},
            {.image = drop, .at = {350.41f, 427.33f}, .tag = 5, .what = "blood drop 5"},
            {.image = drop,
             .at = {302.41f, 473.33f},
             .tag = 6,
             .scale = tdm::Vec2{1, 0.7f},
             .what = "blood drop 6"},
            {.image = drop, .at = {265.41f, 469.33f}, .tag = 7, .what = "blood drop 7"},
            {.image = drop, .at = {330.41f, 519.33f}, .tag = 8, .what = "blood drop 8"},
            {.image = drop, .at = {293.41f, 548.33f}, .tag = 9, .what = "blood drop 9"},
            {.image = drop, .at = {323.41f, 409.33f}, .tag = 10, .what = "blood drop 10"},
            {.image = clearer, .at = {440, 442}, .what = "clearing tool"},
            {.image = "tummyoperationscene/blood/4.png",
             .at = {63, 173},
             .parent = clearer,
             .what = "stain"},
            {.image = clearer,
             .at = {63, 290},
             .parent = clearer,
             .scale = tdm::Vec2{0.3f, 0.3f},
             .what = "clearing tip"},
            {.image = "tummyoperationscene/second/6.png",
             .at = {0.5f * W, 0.5f * H},
             .what = "open wound"},
            {.image = "w1.png", .at = {0.5f * W, 0.5f * H}, .what = "skin opening"},
        },
        scene_test::Unset::Plain);
}

// Works in two stages: a first scene is booted only to measure the button and the cutter, then the
// points worked out from it are tried in scenes booted for the purpose.
TEST(TummyOperationSceneLayout, ButtonAAndTheCutterTipTakeTouchesOnlyAtTheDesignsPoints) {
    const std::string cutter = tool("3.png");
    // These outlive the block below, whose scene has to be gone before the touch checks boot
    // others.
    std::vector<Touch> button, strokes;
    {
        Scene probe;  // the game runs one scene at a time
        Node* buttonA = probe.one("tummyoperationscene/button/a.png");
        button = scene_test::onAndJustOutside("button A", {323.63f, 63.01f}, buttonA);
        // The first stroke aims at cut 2's place: the finger must carry the cutter so that
        // cut 2 lands on its tip at (17, 282) in the cutter.
        Node* c = probe.one(cutter);
        // The cutter is placed by its middle, while points inside it count from its lower left
        // corner. Half its size turns one into the other.
        const Vec2 half(c->contentSize().width / 2, c->contentSize().height / 2);
        // Index 1 is the tip, found after the cutter that holds it. Its bounding box is in the
        // cutter's coordinates with the tip's 0.4 scale already applied, so it can be combined
        // directly with (17, 282).
        const float halfTipW = probe.d.find(cutter)[1]->boundingBox().size.width / 2;
        // Gives the cutter's middle for which the given inner point lies on (318, 408). With a
        // cutter of 100 by 600, the point (17, 282) gives (318 + 50 - 17, 408 + 300 - 282) = (351,
        // 426); the corner is then at (301, 126), and adding (17, 282) leads back to (318, 408).
        auto fingerFor = [&](Vec2 inCutter) { return Vec2(318, 408) + half - inCutter; };
        // The first row puts the tip's middle on cut 2. The second moves the cutter sideways by
        // half the tip's width plus one, so that cut 2 lies one point beyond the tip's edge and no
        // stroke may follow.
        strokes = {{"cutter tip on cut 2", fingerFor({17, 282}), true},
                   {"cutter tip just left of cut 2", fingerFor({17 - halfTipW - 1, 282}), false}};
    }
    // Button A is ready as soon as the scene boots, so no preparation is passed.
    scene_test::expectTouches<TummyOperationScene>(button, {}, [](Scene& s, Vec2 p) {
        s.down(p);
        // The click sound is the sign that the button took the press; a press outside must leave
        // the count at 0.
        return s.played("sounds/btn_clicksound.mp3") == 1;
    });

    scene_test::expectTouches<TummyOperationScene>(
        strokes,
        [&](Scene& s) {
            // The cutter comes into play only after these earlier steps, so every row plays them
            // in the game's order: pour and rub, draw the line, then press button 5 once it shows.
            walk::tummy::pourAndRub(s.d);
            walk::tummy::drawLine(s.d);
            walk::tapWhenShown(s.d, s.one("tummyoperationscene/button/5.png"), "button 5");
            // Taking the cutter by its middle leaves no offset between finger and cutter, which is
            // what the finger positions worked out above rely on.
            s.down(centre(s.one(cutter)));
        },
        [](Scene& s, Vec2 p) {
            // The finger is already down from the preparation, so a single move carries the tip
            // straight to the point under test.
            s.move(p);
            // Cut 1 is the picture that appears for the first stroke, although the tip has to
            // reach cut 2's place to draw it.
            return s.one("tummyoperationscene/tool/cut/1.png")->isVisible();
        });
}
