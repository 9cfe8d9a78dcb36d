// The check-up room against the design's layout: every target, tool, hit area and prop where
// the design puts it, under the parent it names, and the home button's hit box where it stands.
#include <gtest/gtest.h>

#include <string>

#include "game/checkup/check_up_scene.h"
#include "game/frontend/selection.h"
#include "tests/game/layout_table.h"

using namespace scene_test;
using tandrimo::CheckUpScene;
using tdm::Vec2;

namespace {

// Compares a running check-up room with a table of design positions, then probes the home button
// with single touches. PatientOne is the scene source handed to BootedScene, which calls its
// scene() while booting and runs one frame before a test goes on. The layout test waits for the
// button column to settle, fills the table from literals and two loops, and checks it in one call.
// The touch test boots a new room per case, because a hit replaces the running scene. Patient 1 is
// fixed since the table names that patient's pictures and places.
struct PatientOne {
    static tdm::RefPtr<tdm::Scene> scene() {
        // charSelected is static, so its value outlives a room and could come from an earlier
        // test. It has to be set before CheckUpScene::scene() builds the room, which picks the
        // body, faces and tear places by it.
        tandrimo::Selection::charSelected = 1;
        return CheckUpScene::scene();
    }
};

// Serves both as the picture of ten rows of its own and as the parent named by the ten icon rows.
// Since the ten buttons share this picture, an icon row states that its icon sits in a tool
// button, not which one.
constexpr const char* kButton = "checkup scene/buttons/button.png";
// The picture of the two buttons that wait beyond the right edge, one holding the tissue box and
// the other the X-ray icon. At 1.91097 of a 640 wide screen they stand at about x 1223.
constexpr const char* kSideButton = "checkup scene/buttons/button for x-ray and tissu.png";

// One booted room serves the whole table, so nothing may be touched or played between the wait and
// the check. A row is correct for the room at rest after the intro; a scene change that moves
// something later than that belongs in another test.
TEST(CheckUpSceneLayout, TargetsToolsAndPropsStandWhereTheDesignPutsThem) {
    BootedScene<PatientOne> room;
    // The last button of page 1 ends its slide at 0.9 s, so two seconds leave a clear margin. With
    // a shorter wait the first five button rows would be compared with places still in motion.
    room.d.wait(2);  // page 1 slid in and landed; nothing else has moved
    const Vec2 centre{0.5f, 0.5f};
    // A row gives the picture and its spot, and after those come optional details such as a tag, a
    // parent, an anchor and a scale. The fourth value tells rows with the same picture apart:
    // wounds/2.png runs from 0 to 6. That count starts again under another parent, which is why
    // wounds/6.png has four rows numbered 0, one without a parent and three inside different
    // tools. Spots of rows with a parent are in the parent's own space, so the ten icons can share
    // one spot although their buttons stand at ten heights.
    std::vector<Spot> rows = {
        // room and patient 1
        {"checkup scene/bed.png", frac(0.47f, 0.5f)},
        {"checkup scene/characters/1/body.png", frac(0.5f, 0.5f)},
        {"checkup scene/tools/eye-drop-3.png",
         frac(0.439095f, 0.739712f),
         {},
         0,
         {},
         Vec2{0.5f, 0.7f},
         Vec2{1, 0}},
        {"checkup scene/tools/eye-drop-3.png",
         frac(0.557845f, 0.739712f),
         {},
         1,
         {},
         Vec2{0.5f, 0.7f},
         Vec2{1, 0}},
        {"checkup scene/characters/1/eye-close.png", frac(0.49847f, 0.752629f)},
        {"checkup scene/characters/1/sad.png", frac(0.497168f, 0.658423f)},
        {"checkup scene/characters/1/simple.png", frac(0.497168f, 0.658423f)},
        {"checkup scene/characters/1/smile.png", frac(0.497168f, 0.658423f)},
        // wounds, thorns, bandage targets and the grid
        {"checkup scene/wounds/5.png", frac(0.53125f, 0.158333f), {}, 0},
        {"checkup scene/wounds/5.png", frac(0.384375f, 0.433333f), {}, 1},
        {"checkup scene/wounds/3.png", frac(0.609375f, 0.410417f), {}, 0, {}, Vec2{0.2f, 0.5f}},
        {"checkup scene/grid.png", frac(0.5f, -0.089583f), 0, 0, {}, {}, {}, 4},
        {"checkup scene/wounds/2.png", frac(0.63222f, 0.394296f), {}, 0},
        {"checkup scene/wounds/2.png", frac(0.37097f, 0.478054f), {}, 1},
        {"checkup scene/wounds/2.png", frac(0.35572f, 0.418462f), {}, 2},
        {"checkup scene/wounds/2.png", frac(0.489095f, 0.109712f), {}, 3},
        {"checkup scene/wounds/2.png", frac(0.42347f, 0.233879f), {}, 4},
        {"checkup scene/wounds/2.png", frac(0.42447f, 0.173462f), {}, 5},
        {"checkup scene/wounds/2.png", frac(0.3125f, 0.160416f), {}, 6},  // the falling one
        {"checkup scene/wounds/1.png", frac(0.564095f, 0.244296f), {}, 0},
        {"checkup scene/wounds/1.png", frac(0.430345f, 0.153054f), {}, 1},
        {"checkup scene/wounds/1.png", frac(0.35672f, 0.398462f), {}, 2},
        {"checkup scene/wounds/1.png", frac(0.56097f, 0.170129f), {}, 3},
        {"checkup scene/wounds/1.png", frac(0.3125f, 0.160416f), {}, 4},  // the falling one
        {"checkup scene/wounds/4.png", frac(0.54847f, 0.204713f), 1},
        {"checkup scene/wounds/4.png", frac(0.462845f, 0.121387f), 2},
        {"checkup scene/wounds/4.png", frac(0.60472f, 0.435545f), 3},
        {"checkup scene/wounds/4.png", frac(0.366595f, 0.363879f), 4},
        {"checkup scene/thorn_collecting_tray.png",
         frac(-0.298405f, -0.136955f),
         {},
         0,
         {},
         {},
         Vec2{0.7f, 0.7f}},
        {"checkup scene/drop.png", frac(0.52972f, 0.156795f), {}, 0, {}, {}, Vec2{0.3f, 0.3f}},
        {"checkup scene/drop.png", frac(0.384375f, 0.433333f), {}, 1, {}, {}, Vec2{0.3f, 0.3f}},
        // page 1 at rest, page 2 waiting above the screen, and every icon in its button
        {kButton, frac(0.08597f, 0.171379f), {}, 0},
        {kButton, frac(0.08597f, 0.333887f), {}, 1},
        {kButton, frac(0.08597f, 0.506379f), {}, 2},
        {kButton, frac(0.08597f, 0.676379f), {}, 3},
        {kButton, frac(0.08597f, 0.846379f), {}, 4},
        {kButton, frac(0.08597f, 1.111379f), {}, 5},
        {kButton, frac(0.08597f, 1.281379f), {}, 6},
        {kButton, frac(0.08597f, 1.443887f), {}, 7},
        {kButton, frac(0.08597f, 1.616379f), {}, 8},
        {kButton, frac(0.08597f, 1.786379f), {}, 9},
        {"checkup scene/buttons/stethoscope.png", frac(0.08597f, 0.063046f), {}, 0, kButton},
        {"checkup scene/buttons/thermometer.png", frac(0.08597f, 0.063046f), {}, 0, kButton},
        {"checkup scene/buttons/oxygen.png", frac(0.08597f, 0.063046f), {}, 0, kButton},
        {"checkup scene/buttons/eye-drop.png", frac(0.08597f, 0.063046f), {}, 0, kButton},
        {"checkup scene/buttons/tweezer.png", frac(0.08597f, 0.063046f), {}, 0, kButton},
        {"checkup scene/buttons/injection.png", frac(0.08597f, 0.063046f), {}, 0, kButton},
        {"checkup scene/buttons/mirror-picker.png", frac(0.08597f, 0.063046f), {}, 0, kButton},
        {"checkup scene/buttons/wound-recovery-careem.png",
         frac(0.08597f, 0.063046f),
         {},
         0,
         kButton},
        {"checkup scene/buttons/plaster.png", frac(0.08597f, 0.063046f), {}, 0, kButton},
        {"checkup scene/buttons/ecg 2.png", frac(0.08597f, 0.063046f), {}, 0, kButton},
        {kSideButton, frac(1.91097f, 0.188045f), {}, 0},
        {kSideButton, frac(1.91097f, 0.188045f), {}, 1},
        {"checkup scene/buttons/tissue-box.png", frac(0.08597f, 0.063046f), {}, 0, kSideButton},
        {"checkup scene/buttons/x-ray 3.png", frac(0.08597f, 0.069295f), {}, 0, kSideButton},
        {"selection/btn.png", frac(0.070345f, 0.060962f), {}, 0},
        {"selection/btn.png", frac(0.070345f, 0.871379f), {}, 1},
        // tools at their homes, with the anchors and scales they are held by
        {"checkup scene/tools/stethoscope.png",
         frac(0.17972f, 0.160962f),
         {},
         0,
         {},
         Vec2{0.9f, 0.2f}},
        {"checkup scene/tools/thermometer.png", frac(0.139095f, 0.352629f), {}, 0, {}, centre},
        {"checkup scene/tools/oxygen.png", frac(0.09222f, 0.481795f), {}, 0, {}, Vec2{0.7f, 0.9f}},
        {"checkup scene/tools/eye-drop.png", frac(0.095345f, 0.694295f), {}, 0, {}, centre},
        {"checkup scene/tools/tweezer.png", frac(0, 0.850545f), {}, 0, {}, Vec2{0.1f, 0.9f}},
        {"checkup scene/tools/tweezer-2.png", frac(0, 0.850545f), {}, 0, {}, Vec2{0.1f, 0.9f}},
        {"checkup scene/tools/mirror-picker.png",
         frac(0.109095f, 0.219295f),
         {},
         0,
         {},
         Vec2{0.1f, 0.6f},
         Vec2{0.7f, 0.7f}},
        {"checkup scene/tools/mirror-picker-2.png",
         frac(0.109095f, 0.219295f),
         {},
         0,
         {},
         Vec2{0.1f, 0.6f},
         Vec2{0.7f, 0.7f}},
        {"checkup scene/tools/wound-recovery-careem.png",
         frac(0.101595f, 0.394295f),
         {},
         0,
         {},
         centre},
        {"checkup scene/bandages/1.png", frac(0.09375f, 0.575f), {}, 0, {}, centre},
        {"checkup scene/tools/tissue.png", frac(0.575f, 0.279167f), {}, 0, {}, centre},
        // hit areas: the mouth on the layer, the tips in their tools' own space
        {"checkup scene/wounds/6.png", frac(0.489095f, 0.650545f), {}, 0},
        {"checkup scene/wounds/6.png",
         frac(0.232845f, 0.010962f),
         {},
         0,
         "checkup scene/tools/tweezer.png"},
        {"checkup scene/wounds/6.png",
         frac(0.44222f, 0.033879f),
         {},
         0,
         "checkup scene/tools/mirror-picker.png"},
        {"checkup scene/wounds/6.png",
         frac(0.00472f, 0.035962f),
         {},
         0,
         "checkup scene/tools/wound-recovery-careem.png"},
        {"checkup scene/injection/2.png", frac(0.63394f, 0.404692f), {}, 0, {}, {}, {}, 3},
        // oxygen machine, eye drops, readings, ECG
        {"checkup scene/tools/2.png", frac(1.856685f, 0.229692f), {}, 0, {}, {}, {}, 3},
        {"checkup scene/tools/bg.png",
         frac(0.174565f, 0.131776f),
         {},
         0,
         "checkup scene/tools/2.png",
         {},
         {},
         -3},
        {"checkup scene/tools/3.png",
         frac(0.162065f, 0.104692f),
         {},
         0,
         "checkup scene/tools/2.png",
         {},
         {},
         -3},
        {"checkup scene/tools/onbtn.png",
         frac(0.055815f, 0.131776f),
         {},
         0,
         "checkup scene/tools/2.png",
         {},
         {},
         3},
        {"checkup scene/tools/steam.png", frac(0.474565f, 0.670526f), {}, 0, {}, {}, {}, 2},
        {"checkup scene/tools/eye-drop-2.png", frac(0.43597f, 0.742212f), {}, 0},
        {"checkup scene/tools/eye-drop-2.png", frac(0.576595f, 0.748462f), {}, 1},
        {"terma.png", frac(1.849258f, 0.519919f)},
        {"terma2.png", frac(0.849258f, 0.519919f)},
        {"terma3.png", frac(0.849258f, 0.519919f)},
        {"checkup scene/buttons/wire.png", frac(0.494304f, -1.354074f)},
        {"checkup scene/buttons/ecg.png", frac(1.772429f, 0.179074f)},
        {"checkup scene/buttons/current.png",
         frac(0.091179f, 0.156157f),
         {},
         0,
         "checkup scene/buttons/ecg.png"},
        // syringe and vials (plain points in the design)
        {"checkup scene/injection/1.png",
         frac(0.136916f, 0.126572f),
         {},
         0,
         {},
         {},
         Vec2{0.8f, 0.8f},
         3},
        {"checkup scene/injection/3.png",
         {34.56267f, 65.40677f},
         {},
         0,
         "checkup scene/injection/1.png",
         {},
         {},
         -1},
        {"checkup scene/injection/2.png",
         {34.12509f, 139.72763f},
         {},
         0,
         "checkup scene/injection/1.png",
         Vec2{0.5f, 1},
         Vec2{1, 0},
         -1},
        {"checkup scene/injection/4.png", {571.72186f, 724.50421f}, {}, 0, {}, {}, {}, 3},
        {"checkup scene/injection/5.png", {607.71875f, 676.81183f}, {}, 0, {}, Vec2{1, 0}, {}, 3},
        // bubbles, pointer, trays and the two buttons on the right
        {"thinking/0.png", frac(0.728679f, 0.616573f)},
        {"thinking/heart.png", frac(0.125554f, 0.10199f), {}, 0, "thinking/0.png"},
        {"checkup scene/point.png", frac(0.551595f, 0.521378f)},
        {"checkup scene/chracter.png", frac(0.871926f, 0.326756f), {}, 0, {}, {}, {}, 12},
        {"thinking/tray.png", frac(0.5f, -1.122823f)},
        {"thinking/tissu-box.png", frac(0.428679f, 0.17074f), {}, 0, "thinking/tray.png"},
        {"thinking/tissu.png", frac(0.159929f, 0.143657f), {}, 0, "thinking/tissu-box.png"},
        {"selection/next.png", frac(0.914095f, 0.835962f)},
        {"main/home.png", frac(0.915345f, 0.063046f), {}, 0, {}, {}, Vec2{1.5f, 1.5f}},
        // the X-ray machine above the screen, its parts, patient 1's problem spot
        {"x-ray/m-1.png", {320, 1171.5095f}, {}, 0, {}, {}, {}, 5},
        {"x-ray/m-2.png", {330.37402f, 335.50943f}, 0, 0, "x-ray/m-1.png", {}, {}, -1},
        {"x-ray/m-2 - Copy.png", {330.37402f, 335.50943f}, {}, 0, "x-ray/m-1.png", {}, {}, -1},
        {"x-ray/check-up-scene.png", {540.37402f, 317.50964f}, {}, 0, "x-ray/m-1.png", {}, {}, -1},
        {"x-ray/wound.png", frac(0.403125f, 0.164584f)},
        {"x-ray/x-ray.png", {312, 478.00024f}, {}, 0, "*"},
    };
    // The pictures 1 to 9 share one spot, about (478.4, 781.9) on a 640 by 960 screen, so a loop
    // adds them. Picture 0 is left out because it has a different place and its own row above.
    for (int k = 1; k <= 9; ++k)
        rows.push_back({"thinking/" + std::to_string(k) + ".png", frac(0.747429f, 0.81449f)});
    // The columns are not evenly spaced: the first gap is 0.15375 and the fourth 0.124375. The
    // places therefore have to be listed and cannot be worked out from a first column and a step.
    const float designX[7] = {0.082845f, 0.236595f, 0.37597f, 0.509095f, 0.63347f, 0.78347f, 0.94f};
    // Pictures count from 1 and the array from 0, hence k - 1: grid/4.png takes designX[3],
    // 0.509095. The spots are inside the grid, so they hold although the grid itself waits below
    // the screen at a height of -0.089583.
    for (int k = 1; k <= 7; ++k)
        rows.push_back({"checkup scene/bandages/grid/" + std::to_string(k) + ".png",
                        frac(designX[k - 1], 0.081796f),
                        {},
                        0,
                        "checkup scene/grid.png"});
    // Has to come after both loops, since rows added later would go unchecked.
    expectLayout(room, rows);
}

// The home button is a point-in-box test on its scaled box: a touch on the design's spot
// leaves the room at once, one just beyond the box's left edge stays.
TEST(CheckUpSceneLayout, HomeButtonHitsAtItsSpotAndMissesJustOutside) {
    // Offsets are kept relative to the button's size, so the cases stay just inside or just
    // outside if the picture or its scale changes. An offset of 1 is the edge itself, and 1.05 is
    // five hundredths of a half size beyond it.
    struct Case {
        const char* where;
        Vec2 at;  // offset from the button's spot, in halves of its box
        bool leaves;
    };
    // The two misses differ from the hit in one axis at a time, so a failure shows whether the
    // width or the height of the hit box is wrong. The right and bottom edges are not probed.
    for (const Case& c :
         {Case{"on the spot", {0, 0}, true}, Case{"just left of the box", {-1.05f, 0}, false},
          Case{"just above the box", {0, 1.05f}, false}}) {
        SCOPED_TRACE(c.where);
        // A hit leaves the room, so a shared one would make the later cases start in Selection.
        // The touch comes one frame after boot, while the buttons still slide in, which also shows
        // that the home button works during the intro.
        BootedScene<PatientOne> room;
        // Just the size of this box is used below. It is read from the live node, so the button's
        // scale of 1.5 is already in it.
        const tdm::Rect box = room.one("main/home.png")->boundingBox();
        // Taken from the design and not from the node. Were the button drawn elsewhere, a touch
        // aimed at the node would follow it and still hit, while this one would miss.
        const Vec2 spot = frac(0.915345f, 0.063046f);
        // Turns halves of the box into points. For a box 100 wide, -1.05 gives -52.5, which is 2.5
        // points past the left edge at -50.
        room.down(spot + Vec2(c.at.x * box.size.width / 2, c.at.y * box.size.height / 2));
        // Lifts where the finger went down, since up() without a point reuses the last one. Both
        // down() and up() run a frame of their own.
        room.up();
        // Makes it three frames from the touch to the check, so a scene change asked for by the
        // touch has taken effect, while a delayed one would still fail.
        room.d.step();
        // The misses have to name the room as still running, which also catches a touch that leads
        // to some third scene.
        EXPECT_EQ(room.d.sceneName(), c.leaves ? "Selection" : "CheckUpScene");
    }
}

}  // namespace
