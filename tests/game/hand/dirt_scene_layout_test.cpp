// The dirt and thorn scene against the design's layout: the hand, its dirt, the six cut pieces
// and five thorns, the tools waiting off-screen and their tips in their own space.
#include <gtest/gtest.h>

#include "game/storylines/hand/dirt_scene.h"
#include "tests/game/layout_table.h"

using namespace scene_test;
using tandrimo::DirtScene;
using tdm::Vec2;

namespace {

constexpr const char* kTip = "checkup/wound-1.png";

TEST(DirtSceneLayout, PiecesThornsAndToolsStandWhereTheDesignPutsThem) {
    BootedScene<DirtScene> hand;
    std::vector<Spot> rows = {
        {"surgery/hand 1/hand.png", frac(0.544303f, 0.499504f)},
        {"surgery/hand 1/wound/0.png", frac(0.472428f, 0.520337f)},
        {"surgery/hand 1/dirt.png", frac(0.497428f, 0.714087f)},
        {kTip, frac(0.469303f, 0.482837f)},  // the bloody wound
        {"surgery/hand 1/cutter/blade.png", frac(-1.291178f, 0.455754f)},
        {kTip, frac(0.041178f, 0.282837f), {}, 0, "surgery/hand 1/cutter/blade.png"},
        {"surgery/cotton-ball-clean 2.png", frac(-1.291178f, 0.455754f)},
        {"checkup/plate.png", {-290, 150}},
        {"checkup/kanty-pikar-close.png", frac(-1.291178f, 0.455754f)},
        {"checkup/kanty-pikar-open.png", frac(-1.291178f, 0.455754f)},
        {kTip, frac(0.178678f, 0.297421f), {}, 0, "checkup/kanty-pikar-open.png", {}, Vec2{2, 2}},
        {"checkup/kanty.png", frac(0.534928f, 0.194087f), {}, 0, "checkup/plate.png"},
    };
    const Vec2 pieces[6] = {frac(0.44375f, 0.5125f),    frac(0.440625f, 0.504167f),
                            frac(0.45f, 0.4875f),       frac(0.440625f, 0.510417f),
                            frac(0.440625f, 0.535417f), frac(0.440625f, 0.495833f)};
    for (int k = 1; k <= 6; ++k)
        rows.push_back({"surgery/hand 1/cutter/" + std::to_string(k) + ".png", pieces[k - 1], 100});
    const Vec2 thorns[5] = {frac(0.45625f, 0.51875f), frac(0.50625f, 0.522917f),
                            frac(0.46875f, 0.4875f), frac(0.428125f, 0.502083f),
                            frac(0.528125f, 0.497917f)};
    for (size_t k = 0; k < 5; ++k) rows.push_back({"checkup/kanty.png", thorns[k], 100, k});
    expectLayout(hand, rows);
    // The clean cotton starts beside the others off-screen and slides in at once.
    hand.d.wait(0.6);
    expectLayout(hand, {{"surgery/cotton-ball-clean.png", {200, 300}}});

    const float rotations[5] = {-10, 14, -14, 5, 15};
    std::vector<tdm::Node*> onHand = hand.d.find("checkup/kanty.png", 100);
    for (size_t k = 0; k < 5 && k < onHand.size(); ++k)
        EXPECT_FLOAT_EQ(onHand[k]->rotation(), rotations[k]) << "thorn " << k + 1;
}

}  // namespace
