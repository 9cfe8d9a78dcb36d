/*
 * Holds the single definition of each variable that scenes share, puts them all back to their
 * starting values, and lists them as text. A variable added here has to appear in three places
 * that must agree: its definition, resetProgress() and progressFlags().
 */
#include "game/shell/progress.h"

#include <cstdio>

#include "game/checkup/xray.h"
#include "game/frontend/selection.h"
#include "game/storylines/tummy/target_show_scene.h"

namespace tandrimo {

int Selection::charSelected = 0;
bool TargetShowScene::flagtarget1 = true;
bool TargetShowScene::flagtarget2 = true;
bool TargetShowScene::flagtarget3 = true;
tdm::Node* Xray::xray = nullptr;
tdm::Vec2 Xray::point;

int abc = 0;
int stichingsound = 0;
int stichingpointindex = 0;
int rubsound = 0;

void resetProgress() {
    Selection::charSelected = 0;
    TargetShowScene::flagtarget1 = TargetShowScene::flagtarget2 = TargetShowScene::flagtarget3 =
        true;
    // Only the pointer is dropped; the node it named is not freed here.
    Xray::xray = nullptr;
    Xray::point = {};
    abc = stichingsound = stichingpointindex = rubsound = 0;
}

std::vector<std::pair<std::string, std::string>> progressFlags() {
    // %g writes up to six significant digits and no trailing zeros, so 120.0 becomes "120" and 0.5
    // stays "0.5", both valid JSON numbers. The ints pass through double on the way.
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    return {
        {"Selection::charSelected", number(Selection::charSelected)},
        {"TargetShowScene::flagtarget1", flag(TargetShowScene::flagtarget1)},
        {"TargetShowScene::flagtarget2", flag(TargetShowScene::flagtarget2)},
        {"TargetShowScene::flagtarget3", flag(TargetShowScene::flagtarget3)},
        {"abc", number(abc)},
        {"stichingsound", number(stichingsound)},
        {"stichingpointindex", number(stichingpointindex)},
        {"rubsound", number(rubsound)},
        // The picture node itself belongs to the check-up scene: only whether it is set.
        {"Xray::xray", Xray::xray ? "\"set\"" : "null"},
        {"Xray::point", "[" + number(Xray::point.x) + "," + number(Xray::point.y) + "]"},
    };
}

}  // namespace tandrimo
