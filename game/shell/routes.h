// Every hand-over from one scene to the next, each made in one place with its transition.
// A scene ends by calling its route; the director replaces the scene at the end of the frame.
#pragma once

#include <string_view>
#include <vector>

namespace tandrimo::routes {

// Front end and check-up
void mainToSelection();
void selectionToCheckUp();
void checkUpToSelection();
// The check-up's next button: the first scene of the chosen patient's storyline.
void checkUpToStoryline(int patient);
void lastToSelection();

// Patient 1: bone
void operationToSurgery();
void surgeryToLast();

// Patient 2: hand
void dirtToHandOpen();
void handOpenToSurgery2();
void surgery2ToCloseWound();
void closeWoundToLast();

// Patient 3: kidney
void kidneyToOperation();
void operationToOperation1();
void operation1ToHammerMiniGame();
void hammerMiniGameToOperation2();
void operation2ToOperation3();
void operation3ToStich();
void stichToLast();

// Patient 4: tummy
void tummyToTargetShow();
void targetShowToHammerGame();
void targetShowToGermsLayer();
void targetShowToFlappy();
void hammerGameAgain();
// A finished mini-game: back to the hub while any mini-game is still open, else stitching.
void hammerGameSkip();
void germsLayerDone();
void flappyAgain();
void flappySkip();
void stichingToLast();

// The table as data, for checks that a scene change is one the game can make.
struct Route {
    std::string_view from, to;
    float fade;  // seconds; 0 for a plain replace
};
const std::vector<Route>& table();

}  // namespace tandrimo::routes
