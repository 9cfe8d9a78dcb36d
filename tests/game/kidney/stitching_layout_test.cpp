// Where the kidney stitching lays out its strip, machine and needle, in the design's fractions
// of the screen (in the layer, which starts zoomed in).
#include "game/storylines/kidney/stich_scene.h"

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/storyline_layout.h"

using namespace kidney_test;
using tandrimo::StichScene;

namespace {
constexpr const char* kMachine = "heartshowscene/stiches/stichingmachine/base-peice.png";
}  // namespace

TEST(StichSceneLayout, StripMachineAndNeedleStandWhereTheDesignPutsThem) {
    scene_test::BootedScene<StichScene> s;
    const tdm::Size m = s.one(kMachine)->contentSize();
    const float topH =
        s.one("heartshowscene/stiches/stichingmachine/peice-1.png")->contentSize().height;
    const Vec2 onMachine(0.51f * m.width, 0.505f * m.height);
    scene_test::expectLaidOut(s, {
                                     {"background", "bodycutscene/bg.png", {0.5f * w, 0.5f * h}},
                                     {"cut box",
                                      "heartshowscene/box.png",
                                      {0.237501f * w, 0.572916f * h},
                                      {},
                                      0,
                                      {0.5f, 0.5f},
                                      {2.85f, 1}},
                                     {"stitch strip",
                                      "f1.png",
                                      {0.243751f * w, 0.592709f * h},
                                      {},
                                      0,
                                      {0.5f, 0.5f},
                                      {1, 1},
                                      0,
                                      1},
                                     {"stitching machine",
                                      kMachine,
                                      {0.457812f * w, 0.129167f * h},
                                      {},
                                      0,
                                      {0.5f, 0.5f},
                                      {1, 1},
                                      90,
                                      1},
                                     {"machine cover",
                                      "heartshowscene/stiches/stichingmachine/cover.png",
                                      onMachine,
                                      kMachine,
                                      0,
                                      {0.5f, 0.5f},
                                      {1, 1},
                                      0,
                                      1},
                                     // The reel is a frame into its first bob of 0.01 w.
                                     {"reel",
                                      "heartshowscene/stiches/stichingmachine/reel.png",
                                      onMachine,
                                      kMachine,
                                      0,
                                      {0.5f, 0.5f},
                                      {1, 1},
                                      0,
                                      0,
                                      std::nullopt,
                                      0.01f * w},
                                     {"top piece",
                                      "heartshowscene/stiches/stichingmachine/peice-1.png",
                                      {0.51f * m.width, m.height + 0.35f * topH},
                                      kMachine,
                                      0,
                                      {0.5f, 0.5f},
                                      {1, 1},
                                      0,
                                      1},
                                     {"needle",
                                      "heartshowscene/stiches/stichingmachine/needle.png",
                                      {0.5f * w, 0.8f * h},
                                      {},
                                      0,
                                      {0.21f, 1},
                                      {1, 1},
                                      0,
                                      1},
                                 });
}
