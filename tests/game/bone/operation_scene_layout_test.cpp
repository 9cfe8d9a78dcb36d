// The leg opening scene against the design's layout: buttons, cut marks, tools, the blade's tip
// in the blade's own space, the bone pieces; and button 1's hit box at its spot.
#include <gtest/gtest.h>

#include "game/storylines/bone/operation_scene.h"
#include "tests/game/layout_table.h"

using namespace scene_test;
using tandrimo::OperationScene;
using tdm::Vec2;

namespace {

TEST(OperationSceneLayout, ButtonsMarksAndToolsStandWhereTheDesignPutsThem) {
    BootedScene<OperationScene> leg;
    const std::vector<Spot> rows = {
        {"operationscene/bg.png", frac(0.5f, 0.5f)},
        {"operationscene/LEG2.png", frac(0.5f, 0.5f)},
        {"operationscene/wound.png", {423, 636}},
        {"operationscene/button/button1.png", {62, 717}},
        {"operationscene/button/button2.png", {62, 717}},
        {"operationscene/button/button3.png", {62, 717}},
        {"operationscene/button/4.png", {62, 717}},
        {"operationscene/cutter/cutter-scrap1.png", {415, 835}},
        {"operationscene/cutter/cutter-scrap2.png", {420, 687}},
        {"operationscene/cutter/cutter-scrap3.png", {419, 500}},
        {"operationscene/cutter/cutter-line.png", {408, 630}},
        {"operationscene/cutter/cutt.png", {411, 619}},
        {"operationscene/button/blade.png", {313, 513}},
        {"operationscene/button/blade.png",
         {13, 179},
         {},
         0,
         "operationscene/button/blade.png",
         {},
         Vec2{0.3f, 0.3f},
         0},
        {"wound1.png", {423, 636}},
        {"operationscene/bone/bone.png", {428, 653}},
        {"operationscene/bone/bone-partical1.png", {428, 657}},
        {"operationscene/bone/bone-partical2.png", {436, 615}},
        {"operationscene/bone/bone-partical3.png", {408, 617}},
        {"operationscene/bone/bone-partical4.png", {392, 573}},
        {"top1.png", {423, 636}},
        {"snacher1.png", {423.33f, 367}},
        {"operationscene/button/bone-scraper.png", {330, 536}},
    };
    expectLayout(leg, rows);
}

// Button 1 answers a touch inside its box (it is pressed: tag 1, scale 1.2) and not one just
// beyond it.
TEST(OperationSceneLayout, BladeButtonHitsAtItsSpotAndMissesJustOutside) {
    struct Case {
        const char* where;
        Vec2 off;  // from the button's spot, in halves of its box
        bool pressed;
    };
    for (const Case& c :
         {Case{"on the spot", {0, 0}, true}, Case{"just right of it", {1.05f, 0}, false},
          Case{"just below it", {0, -1.05f}, false}}) {
        SCOPED_TRACE(c.where);
        BootedScene<OperationScene> leg;
        tdm::Node* button = leg.one("operationscene/button/button1.png");
        const tdm::Size box = button->boundingBox().size;
        leg.down(Vec2(62, 717) + Vec2(c.off.x * box.width / 2, c.off.y * box.height / 2));
        EXPECT_EQ(button->tag(), c.pressed ? 1 : 0);
        EXPECT_FLOAT_EQ(button->scale(), c.pressed ? 1.2f : 1.0f);
    }
}

}  // namespace
