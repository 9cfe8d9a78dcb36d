// Walkthroughs: a player's moves that take each scene to its hand-over, written once and used
// by `tandrimo autoplay` and by the end-to-end tests. A walk sees the game only through the
// driver: it finds the nodes it needs by image, touches them where they stand and waits, in
// game time, for what the scene should do next. When the scene does not do it, the walk stops
// with a Stuck error that says what it was waiting for.
//
//   Driver d({.assets = dir});
//   d.bootGame();
//   walkthrough::play(d, walkthrough::playThrough(1));   // title to the ending scene
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/headless/driver.h"

namespace tdm::headless::walkthrough {

class Stuck : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How long, in game time, a scene may take to hand over once its walk has done its part.
inline constexpr double kHandOverSeconds = 60;
// How long a walk waits for one thing a scene should do (a button to appear, a tool to leave).
inline constexpr double kStepSeconds = 20;

// --- waiting -----------------------------------------------------------------------------------

// Steps frames until `ready` holds, checking before each frame; Stuck ("<what> within N s")
// once `limitSeconds` of game time have passed.
void waitUntil(Driver& d, const std::function<bool()>& ready, std::string_view what,
               double limitSeconds = kStepSeconds);
// Until `scene` runs and no transition is under way.
void waitForScene(Driver& d, std::string_view scene, double limitSeconds = kHandOverSeconds);
// Until the node and every node above it are visible.
void waitShown(Driver& d, const Node* node, std::string_view what);
// Stuck unless `scene` is the one running.
void expectScene(Driver& d, std::string_view scene);

// --- looking -----------------------------------------------------------------------------------

// The node of the running scene showing `image` (optionally with this tag); Stuck if none.
Node* need(Driver& d, std::string_view image, int tag = kNoTag);
// Whether it and every node above it are visible.
bool shown(const Node* node);
// The middle of its bounding box, in design points.
Vec2 centre(const Node* node);

// --- moving ------------------------------------------------------------------------------------

// A touch already down moves in straight steps of at most `stride` points, a frame after each.
void slide(Driver& d, Vec2 from, Vec2 to, float stride = 20);
// A finger goes down at `at` and stays there, a frame passes; returns where it is.
Vec2 hold(Driver& d, Vec2 at);
// The finger that is down slides from `at` to `to`; returns where it is now.
Vec2 slideTo(Driver& d, Vec2 at, Vec2 to, float stride = 20);
// The finger that is down lifts at `at`, a frame passes.
void release(Driver& d, Vec2 at);
// Waits until the node shows, then taps the middle of where it stands.
void tapWhenShown(Driver& d, const Node* node, std::string_view what);

// --- steps -------------------------------------------------------------------------------------

// One step of a scene's walk: a name a person can read and what it does.
struct Step {
    std::string_view name;
    void (*walk)(Driver&);
};
// Runs the steps in order, telling the step listener as each one ends.
void steps(Driver& d, std::initializer_list<Step> list);
// Hears the end of every step (its name), e.g. to take a picture; empty for none. The walks
// run on one thread, so one listener serves the process.
using StepListener = std::function<void(std::string_view step)>;
void setStepListener(StepListener listener);
// Sets the listener for its own lifetime and clears it however the walk ends.
struct ListeningToSteps {
    explicit ListeningToSteps(StepListener listener) { setStepListener(std::move(listener)); }
    ~ListeningToSteps() { setStepListener({}); }
    ListeningToSteps(const ListeningToSteps&) = delete;
    ListeningToSteps& operator=(const ListeningToSteps&) = delete;
};
// Tells the step listener of a point inside a long step (one stitch of ten, the X-ray half way)
// where a player might pause, with the walk's finger still down at `finger` if it is.
void midStep(std::string_view name, std::optional<Vec2> finger = std::nullopt);
// While the listener hears a point inside a step: where the walk's finger is down, if it is.
// Whoever stops a walk there lifts it, as a child who pauses would.
std::optional<Vec2> fingerDownAtStep();

// --- the scenes --------------------------------------------------------------------------------

// MainScene: the play button.
void playFromTitle(Driver& d);
// Selection: turns the carousel until `patient` (1 to 4) stands in front, then taps it.
void choosePatient(Driver& d, int patient);
// LastScene: the home button, back to patient selection.
void goHome(Driver& d);
// CheckUpScene: every examination, the X-ray and the next button; the check-up walk
// (walkthrough_checkup.cpp) implements it.
void completeCheckUp(Driver& d);

// Patient 1, the bone storyline.
namespace bone {
// OperationScene, step by step, and the whole scene.
void cutSkin(Driver& d);     // button 1, the blade over the three marks, the open cut
void openWound(Driver& d);   // button 2, the snatcher
void scrapeBone(Driver& d);  // button 3, the scraper over the four loose pieces
void pressNext(Driver& d);   // button 4
void openLeg(Driver& d);
// SurgeryScene, step by step, and the whole scene.
void shootBloodCells(Driver& d);  // the laser on all eight cells, the view closes
void straightenBones(Driver& d);  // the bone placer on the four tilted pieces
void fixPlates(Driver& d);        // the tray's two plates, one on each pair of pieces
void driveScrews(Driver& d);      // both screwdrivers, until the stitching button shows
void stitchWound(Driver& d);      // the ten stitches
void fitBoneRod(Driver& d);       // the rod screwdriver's three screws, until the next button
void tapNext(Driver& d);
void operateBone(Driver& d);
}  // namespace bone

// Patient 2, the hand wound storyline (walkthrough_hand.cpp).
namespace hand {
// DirtScene, step by step, and the whole scene.
void wipeDirt(Driver& d);     // the cotton ball over the dirt
void pluckThorns(Driver& d);  // the picker's tip on each thorn, then over the dish
void cutPieces(Driver& d);    // the blade's tip on the six pieces
void wipeBlood(Driver& d);    // the cotton ball over the bloody wound
void cleanWound(Driver& d);
// HandOpenScene, step by step, and the whole scene.
void drawLine(Driver& d);          // the marker's tip on the line
void cutLine(Driver& d);           // the scalpel's tip on the line
void wipeCut(Driver& d);           // the cotton ball over the blood drops
void openWithSnatcher(Driver& d);  // a tap on the snatcher
void openHand(Driver& d);
// SurgeryScene2, step by step, and the whole scene.
void openFlaps(Driver& d);   // a tap on the picker button
void sprayWound(Driver& d);  // the spray's mist onto the blood
void wipeWound(Driver& d);   // the cotton ball over the blood, until the tray comes
void setBones(Driver& d);    // each tray bone onto its place in the wound
void closeFlaps(Driver& d);  // the first tap on the next button
void tapNext(Driver& d);     // the second
void treatWound(Driver& d);
// closeWoundScene, step by step, and the whole scene.
void pinchWound(Driver& d);   // three taps on the forceps' tip
void stitchWound(Driver& d);  // the machine's needle along the wound, right to left
void rubClean(Driver& d);     // the cotton ball over the wound mark
void tapLastNext(Driver& d);
void closeWound(Driver& d);
}  // namespace hand

// Patient 3, the kidney storyline (walkthrough_kidney.cpp).
namespace kidney {
// KidneyScene, step by step, and the whole scene.
void markSkin(Driver& d);       // the skin marker over the five dashes
void disinfectSkin(Driver& d);  // the tongs: cotton ball, disinfectant, the marked skin
void cutSkin(Driver& d);        // the scalpel's tip on dashes 1, 3, 4 and 5
void sealBleeding(Driver& d);   // the bovie's tip on the seven blood spots
void openBody(Driver& d);
// Operation and Operation3: a tap on the clamp machine's crank handle.
void turnCrank(Driver& d);
// Operation1: the cutter, the bone pieces right, left and middle, the circle.
void cutBone(Driver& d);
// HammerMiniGame, step by step, and the whole scene.
void washWeb(Driver& d);      // the pipe's shower on the web until it is gone
void spreadCream(Driver& d);  // a tap on each cream drop, then one more touch
void washAndCream(Driver& d);
// Operation2, step by step, and the whole scene.
void placeChip(Driver& d);
void cutLungFree(Driver& d);
void removeBadLung(Driver& d);  // onto the tray, until the new lung has landed
void setNewLung(Driver& d);
void replaceLung(Driver& d);
// StichScene, step by step, and the whole scene.
void openCover(Driver& d);  // after the zoom, the cover spun away
void stitchCut(Driver& d);  // the machine's needle on the ten points
void stitchKidney(Driver& d);
}  // namespace kidney

// Patient 4, the tummy storyline (walkthrough_tummy.cpp).
namespace tummy {
// TummyOperationScene, step by step, and the whole scene.
void pourAndRub(Driver& d);  // button A, then the rub patch until it is full
void drawLine(Driver& d);    // button 1, the pen's tip on the marker line until it shows
void cutTummy(Driver& d);    // button 5, the cutter's four strokes
void clearBlood(Driver& d);  // button 2a, the clearing tip on the ten drops
void openSkin(Driver& d);    // button 6, then the tap on the skin
void openTummy(Driver& d);
// TargetShowScene: the first target still open, with target 2's four cuts.
void chooseTarget(Driver& d);
// HammerGame: play, strike the germs until the rating, skip.
void smashGerms(Driver& d);
// GermsLayer, step by step, and the whole scene.
void washStains(Driver& d);  // the pipe's spray on the web and the five stains
void vacuumDirt(Driver& d);  // the nozzle on the nine dirt pieces
void zapGerms(Driver& d);    // a laser tap on each germ
void cleanTummy(Driver& d);
// FlappyGame: one lift, the fall, skip.
void flyCapsule(Driver& d);
// StichingScene: the needle on the ten points.
void stitchTummy(Driver& d);
}  // namespace tummy

// --- whole play-throughs -----------------------------------------------------------------------

// One scene of a play-through and the walk that makes it hand over (none for the last).
struct SceneWalk {
    std::string scene;
    std::function<void(Driver&)> walk;
};

// The storyline scenes of `patient`, first to last; empty while its walk is not written.
std::vector<SceneWalk> storyline(int patient);
// From the title through selection, the check-up and the storyline to the ending scene; empty
// while the patient's storyline has no walk.
std::vector<SceneWalk> playThrough(int patient);

// Walks the scenes in order: waits for each to run, tells `reached` (scene name), runs its
// walk and waits for the next scene. Stuck when a scene does not come or does not hand over.
void play(Driver& d, const std::vector<SceneWalk>& scenes,
          const std::function<void(const std::string& scene)>& reached = {});

}  // namespace tdm::headless::walkthrough
