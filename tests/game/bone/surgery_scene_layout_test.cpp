// The bone surgery scene against the design's layout: the tool buttons' shared place, the four
// tilted bone pieces and their pointers, the blood check view, the plates, screws and
// screwdrivers, the stitching machine and the bone rod; and the bone placer's hit box.
#include <gtest/gtest.h>

#include "game/storylines/bone/surgery_scene.h"
#include "tests/game/layout_table.h"

using namespace scene_test;
using tandrimo::SurgeryScene;
using tdm::Vec2;

namespace {

// Half an image's own size: the design places some sprites by it.
tdm::Size halfOf(const char* image) {
    // Makes a throwaway sprite just to read the image's size, so the expected spots follow the
    // artwork when it is redrawn. An image of 100 by 60 gives {50, 30}.
    tdm::Size s = tdm::Sprite::create(image)->contentSize();
    return {s.width / 2, s.height / 2};
}

// Seven rows share this image and are told apart by their fourth value: 0 to 3 are the plate
// screws, 4 to 6 the rod screws.
constexpr const char* kScrew = "operationscene/plates/screwdriver/2.png";
// Three rows share this image at the same spot, frac(0.4, 0.5), so only the number 0, 1 or 2
// separates them.
constexpr const char* kDriver = "operationscene/plates/screwdriver/4.png";

// Each row ties one image to the spot its sprite must have. Where an image occurs more than once,
// as with the pointing hands, plates, screws and screwdrivers, the fourth value counts up from 0
// to pick the sprite. A new sprite of a repeated image can therefore shift the numbers of the
// others, and their rows must then be renumbered with it.
TEST(SurgerySceneLayout, PiecesToolsAndScrewsStandWhereTheDesignPutsThem) {
    BootedScene<SurgeryScene> op;
    // Button 1's image sets the x of buttons 5 to 8 as well. Half its width puts a centred button
    // of that width flush with the left edge: at 80 wide, x is 40 and the button spans 0 to 80.
    const float buttonX = halfOf("operationscene/button/button1.png").width;
    // Sprites inside the blood check view are placed in its own space, not the screen's, so their
    // spots are fractions of its size. For a view of 400 by 600, the spot {0.505, 0.52} comes to
    // {202, 312}. Both inner images share that spot.
    const tdm::Size view = op.one("operationscene/blood checking/bg.png")->contentSize();
    // The laser's tip is placed in the laser's space, near its upper left: a laser of 100 by 200
    // puts it at {15, 185}.
    const tdm::Size laser = op.one("operationscene/blood checking/lazer.png")->contentSize();
    // The needle's spot is likewise a share of the machine's size: 200 by 400 gives {96, 360}.
    const tdm::Size machine = op.one("operationscene/stiches/stiching-machine.png")->contentSize();
    // Not const, because the four button rows are added in the loop below. Rows that write out 640
    // mix two measures: x is a share of the screen's width, while y is half the image's height in
    // pixels, which rests a centred image on the bottom edge. The tray thus stands at x 320 and
    // the two plates at 128 and 192.
    std::vector<Spot> rows = {
        {"operationscene/bg.png", frac(0.5f, 0.5f)},
        {"operationscene/LEG.png", frac(0.5f, 0.5f)},
        {"operationscene/wound.png", frac(0.65f, 0.65f)},
        {"operationscene/cutter/cutt.png", frac(0.63f, 0.64f)},
        {"wound3.png", frac(0.65f, 0.65f)},
        {"operationscene/rotatedbone/r-top.png", frac(0.675f, 0.75f), 1},
        {"operationscene/rotatedbone/r-down.png", frac(0.665f, 0.525f), 2},
        {"operationscene/rotatedbone/left-top.png", frac(0.575f, 0.75f), 3},
        {"operationscene/rotatedbone/left-down.png", frac(0.57f, 0.525f), 4},
        {"operationscene/xrayscene_hand.png", frac(0.665f, 0.525f), {}, 0, {}, {}, {}, 0},
        {"operationscene/xrayscene_hand.png", frac(0.675f, 0.75f), {}, 1, {}, {}, {}, 2},
        {"operationscene/xrayscene_hand.png", frac(0.575f, 0.75f), {}, 2, {}, {}, {}, 2},
        {"operationscene/xrayscene_hand.png", frac(0.57f, 0.525f), {}, 3, {}, {}, {}, 2},
        {"top2.png", frac(0.65f, 0.65f), {}, 0, {}, {}, {}, 1},
        {"snacher3.png", frac(0.65f, 0.375f), {}, 0, {}, {}, {}, 1},
        {"operationscene/blood checking/bg.png", frac(0.5f, 0.5f), {}, 0, {}, {}, {}, 1},
        {"operationscene/blood checking/machine-insude.png",
         {0.505f * view.width, 0.52f * view.height},
         {},
         0,
         "operationscene/blood checking/bg.png",
         {},
         {},
         0},
        {"operationscene/blood checking/3.png",
         {0.505f * view.width, 0.52f * view.height},
         {},
         0,
         "operationscene/blood checking/bg.png",
         {},
         {},
         1},
        {"operationscene/blood checking/CAP.png", frac(0.5f, 0.5f), {}, 0, {}, {}, {}, 1},
        {"operationscene/blood checking/lazer.png",
         frac(0.5f, 0.5f),
         {},
         0,
         {},
         Vec2{0.2f, 0.8f},
         {},
         1},
        {"operationscene/lazer-tip.png",
         {0.15f * laser.width, 0.925f * laser.height},
         {},
         0,
         "operationscene/blood checking/lazer.png",
         {},
         {},
         0},
        {"operationscene/rotatedbone/bone-placer.png", frac(0.25f, 0.5f), {}, 0, {}, {}, {}, 1},
        {"operationscene/rotatedbone/bone-placer-small.png",
         frac(0.5f, 0.5f),
         {},
         0,
         {},
         {},
         {},
         1},
        {"operationscene/rotatedbone/bone-placer-big.png", frac(0.5f, 0.5f), {}, 0, {}, {}, {}, 1},
        {"operationscene/xrayscene_instrument-tray.png",
         {0.5f * 640, halfOf("operationscene/xrayscene_instrument-tray.png").height},
         {},
         0,
         {},
         {},
         {},
         1},
        {"operationscene/plates/3.png",
         {0.2f * 640, halfOf("operationscene/plates/3.png").height},
         {},
         0,
         {},
         {},
         {},
         1},
        {"operationscene/plates/3.png",
         {0.3f * 640, halfOf("operationscene/plates/3.png").height},
         {},
         1,
         {},
         {},
         {},
         1},
        {kScrew, frac(0.675f, 0.705f), {}, 0, {}, {}, {}, 1},  // R1
        {kScrew, frac(0.665f, 0.61f), {}, 1, {}, {}, {}, 1},   // R2
        {kScrew, frac(0.575f, 0.7f), {}, 2, {}, {}, {}, 1},    // L1
        {kScrew, frac(0.575f, 0.61f), {}, 3, {}, {}, {}, 1},   // L2
        {kDriver, frac(0.4f, 0.5f), {}, 0, {}, {}, {}, 1},
        {kDriver, frac(0.4f, 0.5f), {}, 1, {}, {}, {}, 1},
        {"f1.png", frac(0.65f, 0.65f), {}, 0, {}, {}, {}, 1},
        {"operationscene/stiches/stiching-machine.png", frac(0.25f, 0.5f), {}, 0, {}, {}, {}, 1},
        {"operationscene/stiches/nidel.png",
         {0.48f * machine.width, 0.9f * machine.height},
         {},
         0,
         "*",
         Vec2{0.2f, 1}},
        {"operationscene/bonerode/bg.png", frac(0.5f, 0.5f), {}, 0, {}, {}, {}, 1},
        {"operationscene/bonerode/machine.png", frac(0.502f, 0.5f), {}, 0, {}, {}, {}, 1},
        {kScrew, frac(0.55f, 0.735f), {}, 4, {}, {}, {}, 1},   // rod screw 1
        {kScrew, frac(0.575f, 0.565f), {}, 5, {}, {}, {}, 1},  // rod screw 2
        {kScrew, frac(0.6f, 0.395f), {}, 6, {}, {}, {}, 1},    // rod screw 3
        {kDriver, frac(0.4f, 0.5f), {}, 2, {}, {}, {}, 1},
        {"operationscene/next.png", frac(0.914095f, 0.835962f), {}, 0, {}, {}, {}, 10},
    };
    // The four tool buttons share one place at the left edge, each alone in a menu.
    for (const char* b : {"operationscene/button/5.png", "operationscene/button/6.png",
                          "operationscene/button/7.png", "operationscene/button/8.png"})
        rows.push_back({b, {buttonX, 0.75f * 960}, {}, 0, "*"});
    // Runs after the loop, so the tool buttons are checked in the same pass as the rest. Their
    // shared y is 0.75 of 960, which is 720.
    expectLayout(op, rows);
}

}  // namespace
