// A check-up room for one patient, booted through the headless driver.
#pragma once

#include <algorithm>
#include <string>

#include "automation/walkthroughs/walkthrough_checkup.h"
#include "game/checkup/check_up_scene.h"
#include "game/frontend/selection.h"
#include "platform/headless/driver.h"

// The room's own steps, shared with the walkthroughs of `tandrimo autoplay`.
namespace checkup_walk = tdm::headless::walkthrough::checkup;

namespace checkup_test {

using tandrimo::CheckUpScene;
using tdm::Node;
using tdm::TouchPhase;
using tdm::Vec2;
using tdm::headless::Driver;

// Boots the room for a chosen patient, runs one frame and gives tests short ways to its nodes,
// marks and sounds. The patient is stored in a static before the scene is built, so two rooms in
// one test would share that choice.
struct Room {
    Driver d{{.assets = TANDRIMO_DEFAULT_ASSETS}};

    explicit Room(int patient = 1) {
        tandrimo::Selection::charSelected = patient;
        d.bootScene(CheckUpScene::scene());
        d.step();
    }
    // The running scene is a wrapper whose first child is the room's layer. The cast is unchecked,
    // so call this, mark() or marksSet() only before the room has been left for another scene.
    CheckUpScene& scene() const {
        return *static_cast<CheckUpScene*>(d.scene()->children().front().get());
    }
    int mark(CheckUpScene::Examination e) const { return scene().examinationMarks()[e]; }
    int marksSet() const {
        const auto& m = scene().examinationMarks();
        return static_cast<int>(std::count_if(m.begin(), m.end(), [](int v) { return v != 0; }));
    }
    Node* find(const std::string& image) const { return checkup_walk::node(d, image); }
    size_t plays(const std::string& effect) { return d.events().effects(effect).size(); }
    // Page 1 in place.
    void intro() { checkup_walk::waitForIntro(d); }
};

inline Vec2 centre(const Node* n) {
    return tdm::headless::walkthrough::centre(n);
}

}  // namespace checkup_test
