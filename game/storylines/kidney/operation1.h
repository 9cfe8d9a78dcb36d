// The bone cutting scene, third of patient 3's storyline: a tap on the hand cutter sends it
// along the opening, loosening three bone pieces; the player then taps them away in a fixed
// order (right, left, middle), each shown by the hand pointer. Then a tap on the circle where
// the germs wander leads to the web washing.
#pragma once

#include <array>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class Operation1 : public SceneFrame<Operation1> {
public:
    static constexpr const char* kClassName = "Operation1";
    static constexpr BackKey kBackKey = BackKey::Nothing;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;

    void handforbone1();
    void handforbone2();
    void NextScene() {}

private:
    void startCutter();
    // The pointer's one sweep at a time; a new one replaces the old.
    void sweepPointer(float rotation, tdm::Vec2 from, tdm::Vec2 to);

    tdm::Sprite* background = nullptr;
    tdm::Sprite* opening = nullptr;
    tdm::Sprite* beatingHeart = nullptr;
    tdm::Sprite* inside = nullptr;
    std::array<tdm::Sprite*, 6> germs{};
    tdm::Sprite* circle = nullptr;
    // 1 left, 2 right, 3 middle
    tdm::Sprite* bonePiece1 = nullptr;
    tdm::Sprite* bonePiece2 = nullptr;
    tdm::Sprite* bonePiece3 = nullptr;
    tdm::Sprite* toolBox = nullptr;
    tdm::Sprite* cutter = nullptr;
    tdm::Sprite* cutterBlade = nullptr;
    tdm::Sprite* handPointer = nullptr;

    // The cutter rides once; a second tap during the ride would loosen the pieces again.
    bool cutterStarted = false;
    bool rightPieceReady = false;
    bool leftPieceReady = false;
    bool middlePieceReady = false;
    bool exitReady = false;
};

}  // namespace tandrimo
