/*
 * Turns each named route into one request to the director, through go(), which builds the next
 * scene and passes on the fade. Most routes have a fixed target. The check-up chooses by patient
 * number, and the routes that leave a finished tummy mini-game choose by the flags of
 * TargetShowScene. table() repeats the same moves as data; the routes do not read it, so a changed
 * target or fade has to be edited in both places.
 */
#include "game/shell/routes.h"

#include "engine/core/director.h"
#include "game/checkup/check_up_scene.h"
#include "game/frontend/last_scene.h"
#include "game/frontend/main_scene.h"
#include "game/frontend/selection.h"
#include "game/storylines/bone/operation_scene.h"
#include "game/storylines/bone/surgery_scene.h"
#include "game/storylines/hand/close_wound_scene.h"
#include "game/storylines/hand/dirt_scene.h"
#include "game/storylines/hand/hand_open_scene.h"
#include "game/storylines/hand/surgery_scene2.h"
#include "game/storylines/kidney/hammer_mini_game.h"
#include "game/storylines/kidney/kidney_scene.h"
#include "game/storylines/kidney/operation.h"
#include "game/storylines/kidney/operation1.h"
#include "game/storylines/kidney/operation2.h"
#include "game/storylines/kidney/operation3.h"
#include "game/storylines/kidney/stich_scene.h"
#include "game/storylines/tummy/flappy_game.h"
#include "game/storylines/tummy/germs_layer.h"
#include "game/storylines/tummy/hammer_game.h"
#include "game/storylines/tummy/stiching_scene.h"
#include "game/storylines/tummy/target_show_scene.h"
#include "game/storylines/tummy/tummy_operation_scene.h"

namespace tandrimo::routes {
namespace {

// A second hand-over asked for in the same frame (two fingers on one button) would build a
// second scene, and ask the host twice for its interstitial: the first one asked wins.
template <typename Next>
void go(float fade = 0) {
    tdm::Director& director = tdm::Director::instance();
    // The test has to come before Next::scene(), because building a scene already runs its whole
    // set-up. For OperationScene that alone would restart the background music and clear abc, even
    // if the scene were never shown.
    if (director.hasPendingScene()) return;
    director.replaceScene(Next::scene(), fade);
}

// True while at least one flag is still set. With flags false, true, false the player goes back to
// the hub; with all three false the story moves on to stitching.
bool anyMiniGameOpen() {
    return TargetShowScene::flagtarget1 || TargetShowScene::flagtarget2 ||
           TargetShowScene::flagtarget3;
}

}  // namespace

void mainToSelection() {
    go<Selection>();
}
void selectionToCheckUp() {
    go<CheckUpScene>();
}
void checkUpToSelection() {
    go<Selection>();
}

void checkUpToStoryline(int patient) {
    // Patient 3, for example, gets KidneyScene with a plain replace. For a number outside 1 to 4
    // nothing is requested and the check-up stays on screen.
    switch (patient) {
        case 1:
            go<OperationScene>();
            break;
        case 2:
            go<DirtScene>();
            break;
        case 3:
            go<KidneyScene>();
            break;
        case 4:
            go<TummyOperationScene>();
            break;
        default:
            break;  // no patient chosen: nowhere to go
    }
}

void lastToSelection() {
    go<Selection>();
}

void operationToSurgery() {
    // This route leaves the bone storyline's OperationScene. The kidney storyline's Operation is a
    // different class, left by operationToOperation1().
    go<SurgeryScene>();
}
void surgeryToLast() {
    go<LastScene>();
}

void dirtToHandOpen() {
    go<HandOpenScene>(0.5f);
}
void handOpenToSurgery2() {
    go<SurgeryScene2>(0.5f);
}
void surgery2ToCloseWound() {
    go<closeWoundScene>();
}
void closeWoundToLast() {
    go<LastScene>();
}

void kidneyToOperation() {
    go<Operation>(1);
}
void operationToOperation1() {
    go<Operation1>(1);
}
void operation1ToHammerMiniGame() {
    go<HammerMiniGame>(0.5f);
}
void hammerMiniGameToOperation2() {
    go<Operation2>(1);
}
void operation2ToOperation3() {
    go<Operation3>(1);
}
void operation3ToStich() {
    go<StichScene>(1);
}
void stichToLast() {
    go<LastScene>(1);
}

void tummyToTargetShow() {
    go<TargetShowScene>(0.5f);
}
void targetShowToHammerGame() {
    go<HammerGame>(1);
}
void targetShowToGermsLayer() {
    go<GermsLayer>(1);
}
void targetShowToFlappy() {
    go<FlappyGame>(1);
}
void hammerGameAgain() {
    // Replaces the running game with a newly built scene of the same class, so a retry goes
    // through set-up again. The mini-game flags are not touched here.
    go<HammerGame>();
}

void hammerGameSkip() {
    // The flags are read at the moment of the call, so the finished game's own flag must be
    // cleared by then or the player returns to the hub. The hub fade differs by game: none here, 1
    // s after the germs, 0.5 s after flappy. Stitching is entered with 1 s from all three.
    if (anyMiniGameOpen())
        go<TargetShowScene>();
    else
        go<StichingScene>(1);
}

void germsLayerDone() {
    if (anyMiniGameOpen())
        go<TargetShowScene>(1);
    else
        go<StichingScene>(1);
}

void flappyAgain() {
    go<FlappyGame>(0.5f);
}

void flappySkip() {
    if (anyMiniGameOpen())
        go<TargetShowScene>(0.5f);
    else
        go<StichingScene>(1);
}

void stichingToLast() {
    go<LastScene>(3);
}

const std::vector<Route>& table() {
    // Built on the first call and kept for the process, so the returned reference stays valid. A
    // route that can end in two scenes needs a row for each: hammerGameSkip() accounts for both
    // HammerGame to TargetShowScene at 0 and HammerGame to StichingScene at 1. The names are
    // compared as text, so they must be spelled exactly like the classes, including the small
    // first letter of closeWoundScene.
    static const std::vector<Route> routes = {
        {"MainScene", "Selection", 0},
        {"Selection", "CheckUpScene", 0},
        {"CheckUpScene", "Selection", 0},
        {"CheckUpScene", "OperationScene", 0},
        {"CheckUpScene", "DirtScene", 0},
        {"CheckUpScene", "KidneyScene", 0},
        {"CheckUpScene", "TummyOperationScene", 0},
        {"OperationScene", "SurgeryScene", 0},
        {"SurgeryScene", "LastScene", 0},
        {"DirtScene", "HandOpenScene", 0.5f},
        {"HandOpenScene", "SurgeryScene2", 0.5f},
        {"SurgeryScene2", "closeWoundScene", 0},
        {"closeWoundScene", "LastScene", 0},
        {"KidneyScene", "Operation", 1},
        {"Operation", "Operation1", 1},
        {"Operation1", "HammerMiniGame", 0.5f},
        {"HammerMiniGame", "Operation2", 1},
        {"Operation2", "Operation3", 1},
        {"Operation3", "StichScene", 1},
        {"StichScene", "LastScene", 1},
        {"TummyOperationScene", "TargetShowScene", 0.5f},
        {"TargetShowScene", "HammerGame", 1},
        {"TargetShowScene", "GermsLayer", 1},
        {"TargetShowScene", "FlappyGame", 1},
        {"HammerGame", "HammerGame", 0},
        {"HammerGame", "TargetShowScene", 0},
        {"HammerGame", "StichingScene", 1},
        {"GermsLayer", "TargetShowScene", 1},
        {"GermsLayer", "StichingScene", 1},
        {"FlappyGame", "FlappyGame", 0.5f},
        {"FlappyGame", "TargetShowScene", 0.5f},
        {"FlappyGame", "StichingScene", 1},
        {"StichingScene", "LastScene", 3},
        {"LastScene", "Selection", 0},
    };
    return routes;
}

}  // namespace tandrimo::routes
