#include "game/storylines/tummy/hammer_game.h"

namespace tandrimo {

bool HammerGame::setUp() {
    return true;
}

}  // namespace tandrimo
