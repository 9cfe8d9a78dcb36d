// The open chest the heart scenes are drawn on: the same three sprites under every one of them.
#pragma once

#include <vector>

#include "tests/game/kidney/kidney_support.h"
#include "tests/game/layout_table.h"

namespace kidney_test {

// `rows` after the open chest's own.
inline std::vector<scene_test::Spot> onOpenChest(std::vector<scene_test::Spot> rows) {
    std::vector<scene_test::Spot> all = {
        {.image = "bodycutscene/bg.png", .at = {0.5f * w, 0.5f * h}, .what = "background"},
        {.image = "heartshowscene/inside-opening.png",
         .at = {0.402714f * w, 0.607733f * h},
         .what = "opening"},
        {.image = "heartshowscene/beating-heart.png",
         .at = {0.487116f * w, 0.676353f * h},
         .what = "beating heart"},
    };
    all.insert(all.end(), rows.begin(), rows.end());
    return all;
}

}  // namespace kidney_test
