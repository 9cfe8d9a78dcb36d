// The three stars the two timed mini-games end with: a filled and an empty star in each place,
// one of the two shown.
#pragma once

#include <array>

#include "engine/core/sprite.h"

namespace tandrimo {

struct StarRating {
    std::array<tdm::Sprite*, 3> filled{};
    std::array<tdm::Sprite*, 3> empty{};

    // The first `stars` places filled, the rest empty.
    void show(int stars) const {
        for (int i = 0; i < 3; ++i) {
            filled[static_cast<size_t>(i)]->setVisible(i < stars);
            empty[static_cast<size_t>(i)]->setVisible(i >= stars);
        }
    }
    void hide() const {
        for (size_t i = 0; i < 3; ++i) {
            filled[i]->setVisible(false);
            empty[i]->setVisible(false);
        }
    }
};

}  // namespace tandrimo
