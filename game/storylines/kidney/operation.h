// The clamp scene, second of patient 3's storyline: the chest lies open with a beating heart,
// germs wander over its left side, and one turn of the clamp machine's crank spreads the arms.
// When the right arm has arrived, the bone cutting scene fades in.
#pragma once

#include "game/shell/scene_frame.h"
#include "game/storylines/kidney/clamp_machine.h"

namespace tandrimo {

class Operation : public SceneFrame<Operation> {
public:
    static constexpr const char* kClassName = "Operation";
    static constexpr BackKey kBackKey = BackKey::Nothing;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;

    void NextScene();

private:
    ClampMachine clamp;
    // One turn is enough: a second tap while the arms move would send the player on twice.
    bool crankTurned = false;
};

}  // namespace tandrimo
