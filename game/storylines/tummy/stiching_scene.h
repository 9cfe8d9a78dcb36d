// The tummy stitching scene, last of patient 4's storyline, reached once all three mini-games
// have been played. The opened skin closes in a short animation; then the stitching machine
// comes up and the player drags it down the wound so that its needle meets ten stitch points in
// order. The tenth stitch fades into the ending scene.
#pragma once

#include <vector>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class StichingScene : public SceneFrame<StichingScene> {
public:
    static constexpr const char* kClassName = "StichingScene";
    static constexpr BackKey kBackKey = BackKey::Nothing;

    static constexpr int kStitches = 10;

    bool setUp();
    void onTouchesMoved(tdm::TouchSet touches) override;

    void runAnimation();
    void showTools();
    void startBoneRodebtnVisible();

private:
    tdm::Sprite* openWound = nullptr;
    tdm::Sprite* skin = nullptr;
    tdm::Sprite* closedTummy = nullptr;
    tdm::Sprite* stitches = nullptr;
    std::vector<tdm::Vec2> stitchPoints;
    tdm::Sprite* machine = nullptr;
    tdm::Sprite* needle = nullptr;
    tdm::ParticleSystem* celebration = nullptr;
};

}  // namespace tandrimo
