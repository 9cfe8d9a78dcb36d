// The clamp closing scene, sixth of patient 3's storyline and the mirror of the clamp scene: the
// arms stand spread, one turn of the crank closes them and the cut shows again; a second after
// the arms meet, the stitching scene fades in.
#pragma once

#include "game/shell/scene_frame.h"
#include "game/storylines/kidney/clamp_machine.h"

namespace tandrimo {

class Operation3 : public SceneFrame<Operation3> {
public:
    static constexpr const char* kClassName = "Operation3";
    static constexpr BackKey kBackKey = BackKey::Nothing;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;

    void NextScene();

private:
    ClampMachine clamp;
    // As in the clamp scene, only the first turn counts.
    bool crankTurned = false;
};

}  // namespace tandrimo
