#include "game/storylines/kidney/hammer_mini_game.h"

namespace tandrimo {

bool HammerMiniGame::setUp() {
    return true;
}

}  // namespace tandrimo
