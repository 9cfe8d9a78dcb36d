#include "game/storylines/tummy/flappy_game.h"

namespace tandrimo {

bool FlappyGame::setUp() {
    return true;
}

}  // namespace tandrimo
