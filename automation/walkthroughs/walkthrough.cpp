/*
 * Plays the game through a driver as a finger would, frame by frame, and throws Stuck with a
 * readable reason when the game does not get where it should. Small moves (wait, find, press,
 * slide, release) build the scene walks; storyline and playThrough put those in order for one
 * patient, and play runs such a list, checking each hand-over between scenes. The step listener
 * and the finger position are shared by the whole process, so code watching a walk sees them
 * without being passed anything.
 */
#include "automation/walkthroughs/walkthrough.h"

#include <cmath>
#include <cstdio>

#include "engine/core/sprite.h"

namespace tdm::headless::walkthrough {
namespace {

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

}  // namespace

// --- waiting -------------------------------------------------------------------------------------

void waitUntil(Driver& d, const std::function<bool()>& ready, std::string_view what,
               double limitSeconds) {
    // The condition is checked once more than the game is stepped: a limit of 2 s gives 120 steps
    // and 121 checks. A condition that already holds costs no frame, and one that comes true on
    // the last step still counts.
    const auto frames = static_cast<uint64_t>(std::llround(limitSeconds / Driver::kFrameSeconds));
    for (uint64_t i = 0; i <= frames; ++i) {
        if (ready()) return;
        if (i < frames) d.step();
    }
    throw Stuck(d.sceneName() + ": waited " + seconds(limitSeconds) + " for " + std::string(what));
}

// The name alone is not enough: the scene must also be out of its transition before a walk starts
// touching it.
void waitForScene(Driver& d, std::string_view scene, double limitSeconds) {
    waitUntil(
        d, [&] { return d.sceneName() == scene && !d.inTransition(); },
        std::string(scene) + " to start", limitSeconds);
}

void waitShown(Driver& d, const Node* node, std::string_view what) {
    waitUntil(
        d, [&] { return shown(node); }, what);
}

void expectScene(Driver& d, std::string_view scene) {
    if (d.sceneName() != scene)
        throw Stuck("expected " + std::string(scene) + " to run, not " + d.sceneName());
}

// --- looking -------------------------------------------------------------------------------------

Node* need(Driver& d, std::string_view image, int tag) {
    // Throwing here lets callers use the result without a null check.
    Node* node = d.findOne(image, tag == kNoTag ? std::nullopt : std::optional<int>(tag));
    if (!node) {
        std::string which = std::string(image);
        if (tag != kNoTag) which += " with tag " + std::to_string(tag);
        throw Stuck(d.sceneName() + ": no " + which);
    }
    return node;
}

// Visibility is inherited, so one hidden ancestor hides the node. A null node gives true, since
// the loop never runs.
bool shown(const Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

Vec2 centre(const Node* node) {
    Rect box = node->worldBoundingBox();
    return {box.midX(), box.midY()};
}

// --- moving --------------------------------------------------------------------------------------

void slide(Driver& d, Vec2 from, Vec2 to, float stride) {
    float length = (to - from).length();
    // Rounded up so that no move is longer than the stride: 60 points at stride 10 make 6 moves,
    // 65 make 7. A stride below 1 counts as 1, and a slide of no length still sends one move. The
    // finger must already be down, and it stays down afterwards.
    int steps = std::max(1, static_cast<int>(std::ceil(length / std::max(stride, 1.0f))));
    for (int i = 1; i <= steps; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(steps);
        d.touch(TouchPhase::Moved, from + (to - from) * k);
        d.step();
    }
}

// Returns the finger's position, as slideTo does, so calls can be chained up to release. The step
// lets a frame run between the press and the first move.
Vec2 hold(Driver& d, Vec2 at) {
    d.touch(TouchPhase::Began, at);
    d.step();
    return at;
}

Vec2 slideTo(Driver& d, Vec2 at, Vec2 to, float stride) {
    slide(d, at, to, stride);
    return to;
}

void release(Driver& d, Vec2 at) {
    d.touch(TouchPhase::Ended, at);
    d.step();
}

void tapWhenShown(Driver& d, const Node* node, std::string_view what) {
    waitShown(d, node, what);
    d.tap(centre(node));
}

// --- the front end -------------------------------------------------------------------------------

void playFromTitle(Driver& d) {
    Node* play = need(d, "main/play.png");
    d.tap(centre(play));
}

void goHome(Driver& d) {
    tapWhenShown(d, need(d, "main/home.png"), "the home button");
}

// The carousel turns forward when its front patient is dragged right of the centre line and let
// go; each forward turn brings the patient of the next lower number to the front.
void choosePatient(Driver& d, int patient) {
    if (patient < 1 || patient > 4)
        throw Stuck("Selection: there is no patient " + std::to_string(patient));
    auto image = [](int n) { return "selection/" + std::to_string(n) + ".png"; };
    auto front = [&]() -> Node* {
        for (int n = 1; n <= 4; ++n) {
            // A patient counts as in front only at exactly full scale with no action running, so a
            // carousel still turning gives null and the caller keeps waiting.
            Node* s = d.findOne(image(n));
            if (s && s->scaleX() == 1.0f && s->numberOfRunningActions() == 0) return s;
        }
        return nullptr;
    };
    // The front patient is looked up afresh on each round, because the drag changes it. With
    // patient 4 in front and 2 wanted, two drags pass 4 and 3, and the third round taps.
    for (int turn = 0; turn <= 4; ++turn) {
        waitUntil(
            d, [&] { return front() != nullptr; }, "a patient to stand in front");
        Node* s = front();
        Vec2 at = centre(s);
        if (s == need(d, image(patient))) {
            d.tap(at);
            return;
        }
        d.touch(TouchPhase::Began, at);
        d.step();
        // Six moves of 10 points, each with its own frame, so the carousel sees a drag and not a
        // jump.
        slide(d, at, at + Vec2(60, 0), 10);
        d.touch(TouchPhase::Ended, at + Vec2(60, 0));
        d.step();
    }
    throw Stuck("Selection: patient " + std::to_string(patient) +
                " did not come to the front in four turns");
}

// --- whole play-throughs -------------------------------------------------------------------------

std::vector<SceneWalk> storyline(int patient) {
    switch (patient) {
        case 1:
            return {{"OperationScene", bone::openLeg}, {"SurgeryScene", bone::operateBone}};
        case 2:
            return {{"DirtScene", hand::cleanWound},
                    {"HandOpenScene", hand::openHand},
                    {"SurgeryScene2", hand::treatWound},
                    {"closeWoundScene", hand::closeWound}};
        case 3:
            return {{"KidneyScene", kidney::openBody},   {"Operation", kidney::turnCrank},
                    {"Operation1", kidney::cutBone},     {"HammerMiniGame", kidney::washAndCream},
                    {"Operation2", kidney::replaceLung}, {"Operation3", kidney::turnCrank},
                    {"StichScene", kidney::stitchKidney}};
        case 4:
            // The hub comes back after each mini-game and offers its first open target.
            return {
                {"TummyOperationScene", tummy::openTummy}, {"TargetShowScene", tummy::chooseTarget},
                {"HammerGame", tummy::smashGerms},         {"TargetShowScene", tummy::chooseTarget},
                {"GermsLayer", tummy::cleanTummy},         {"TargetShowScene", tummy::chooseTarget},
                {"FlappyGame", tummy::flyCapsule},         {"StichingScene", tummy::stitchTummy}};
        default:
            return {};
    }
}

// An unknown patient gives an empty list, without even the title scene.
std::vector<SceneWalk> playThrough(int patient) {
    std::vector<SceneWalk> story = storyline(patient);
    if (story.empty()) return {};
    std::vector<SceneWalk> all = {
        {"MainScene", playFromTitle},
        {"Selection", [patient](Driver& d) { choosePatient(d, patient); }},
        {"CheckUpScene", completeCheckUp},
    };
    all.insert(all.end(), story.begin(), story.end());
    // No walk here: play only waits until this scene has been reached.
    all.push_back({"LastScene", nullptr});
    return all;
}

namespace {
// Held in a function so that it is built on first use, whatever the order in which other statics
// start. An empty listener turns reporting off.
StepListener& stepListener() {
    static StepListener listener;
    return listener;
}
}  // namespace

void setStepListener(StepListener listener) {
    stepListener() = std::move(listener);
}

namespace {
std::optional<Vec2>& fingerAtStep() {
    static std::optional<Vec2> finger;
    return finger;
}
}  // namespace

void midStep(std::string_view name, std::optional<Vec2> finger) {
    if (!stepListener()) return;
    fingerAtStep() = finger;
    // Clears the finger on every way out, including a listener that throws, so fingerDownAtStep
    // gives a position only while midStep is calling the listener.
    struct Forget {
        ~Forget() { fingerAtStep().reset(); }
    } forget;
    stepListener()(name);
}

std::optional<Vec2> fingerDownAtStep() {
    return fingerAtStep();
}

void steps(Driver& d, std::initializer_list<Step> list) {
    for (const Step& step : list) {
        step.walk(d);
        if (stepListener()) stepListener()(step.name);
    }
}

void play(Driver& d, const std::vector<SceneWalk>& scenes,
          const std::function<void(const std::string& scene)>& reached) {
    for (size_t i = 0; i < scenes.size(); ++i) {
        const SceneWalk& here = scenes[i];
        if (i == 0) {
            waitForScene(d, here.scene);
        } else {
            // Neighbouring entries need different scene names: with the same name twice, the
            // second would count as reached before the first had handed over. A scene may return
            // later in the list, as TargetShowScene does.
            const std::string& before = scenes[i - 1].scene;
            const double limit = kHandOverSeconds;
            const auto frames = static_cast<uint64_t>(std::llround(limit / Driver::kFrameSeconds));
            for (uint64_t f = 0;; ++f) {
                std::string now = d.sceneName();
                if (now == here.scene && !d.inTransition()) break;
                // Only the old and the new scene may show up during a hand-over; a third one fails
                // at once instead of using up the time limit.
                if (now != before && now != here.scene)
                    throw Stuck(before + " handed over to " + now + " instead of " + here.scene);
                if (f == frames) {
                    throw Stuck(before + " did not hand over to " + here.scene + " within " +
                                seconds(limit));
                }
                d.step();
            }
        }
        // Called before the walk, so the callback sees the scene as it stands on arrival.
        if (reached) reached(here.scene);
        if (here.walk) here.walk(d);
    }
}

}  // namespace tdm::headless::walkthrough
