// `tandrimo autoplay`: plays whole storylines headless, from the title to the ending scene and
// back to patient selection, the way the end-to-end tests do, printing one line per scene:
//
//   $ tandrimo autoplay --patient 1 --screenshots shots/
//   patient 1    0.00 s  MainScene         shots/p1-01-MainScene-00.png
//   patient 1    0.03 s  Selection         shots/p1-02-Selection-00.png
//   patient 1    1.17 s  CheckUpScene      shots/p1-03-CheckUpScene-00.png
//                          listenToHeart   shots/p1-03-CheckUpScene-01-listenToHeart.png
//   ...
//   patient 1: LastScene and back to Selection after 98.40 s of game time
//
// With --record FILE (one patient only) the play is also written as a `tandrimo run` script,
// so another build of the game (the browser's) can be played through the same moves.
//
// Each scene is pictured once its fade is over, and again after each step of its walk, under
// names that sort in play order. A scene that does not do what its walk waits for, or does not
// hand over in time, or a picture that cannot be written, ends the run with a message saying so
// and a non-zero exit status.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/commands.h"
#include "automation/recorder.h"
#include "automation/walkthroughs/walkthrough.h"
#include "engine/core/director.h"
#include "platform/headless/driver.h"
#include "platform/sdl/screenshot.h"

namespace tandrimo::app {
namespace {

namespace fs = std::filesystem;
namespace walk = tdm::headless::walkthrough;

// Why a screenshot could not be written: the run stops, as the caller asked for every scene.
class ShotFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%8.2f s", s);
    return text;
}

using walk::ListeningToSteps;

std::string column(const std::string& text) {
    return text + std::string(text.size() < 16 ? 18 - text.size() : 2, ' ');
}

// Plays one patient from the title to the ending scene and back to selection; false (with the
// reason on stderr) when it did not get there.
bool playPatient(int patient, const AutoplayOptions& options) {
    const std::string who = "patient " + std::to_string(patient);
    std::vector<walk::SceneWalk> scenes = walk::playThrough(patient);
    if (scenes.empty()) {
        std::cerr << "tandrimo autoplay: " << who << ": no walkthrough for this storyline yet\n";
        return false;
    }
    // A player leaves the ending by its home button.
    const std::string ending = scenes.back().scene;
    scenes.back().walk = walk::goHome;
    scenes.push_back({"Selection", nullptr});

    tdm::headless::DriverOptions driverOptions;
    driverOptions.assets = options.assets;
    tdm::headless::Driver d(driverOptions);
    int reached = 0, step = 0;
    std::string scene;
    auto shoot = [&](const std::string& name) {
        fs::path shot = fs::path(options.shots) / name;
        std::string problem;
        if (!tdm::sdl::renderToPng(tdm::Director::instance().buildDrawList(), shot, &problem))
            throw ShotFailed("cannot write the screenshot " + shot.string() + ": " + problem);
        return shot.string();
    };
    auto onScene = [&](const std::string& name) {
        ++reached;
        step = 0;
        scene = name;
        std::string line = who + seconds(d.time()) + "  " + name;
        if (!options.shots.empty()) {
            char file[160];
            std::snprintf(file, sizeof file, "p%d-%02d-%s-00.png", patient, reached, name.c_str());
            line = who + seconds(d.time()) + "  " + column(name) + shoot(file);
        }
        std::cout << line << std::endl;
    };
    auto onStep = [&](std::string_view name) {
        ++step;
        // The last step of a scene starts its hand-over: the next scene's picture shows that.
        if (options.shots.empty() || d.inTransition() || d.sceneName() != scene) return;
        char file[224];
        std::snprintf(file, sizeof file, "p%d-%02d-%s-%02d-%.*s.png", patient, reached,
                      scene.c_str(), step, static_cast<int>(name.size()), name.data());
        std::cout << std::string(who.size() + 12, ' ') + column(std::string(name)) + shoot(file)
                  << std::endl;
    };

    tdm::headless::ScriptRecorder recorder;
    if (!options.record.empty()) d.setListener(&recorder);
    // What the game warned of (missing or bad art, mostly) is said too: a run that reaches the
    // end over a broken pack is not a clean run.
    auto sayWarnings = [&] {
        for (const std::string& w : d.events().warnings())
            std::cerr << "tandrimo autoplay: " << who << ": warning: " << w << "\n";
    };
    try {
        ListeningToSteps listening(onStep);
        d.bootGame();
        walk::play(d, scenes, onScene);
    } catch (const std::exception& e) {
        sayWarnings();
        std::cerr << "tandrimo autoplay: " << who << ": " << e.what() << "\n";
        return false;
    }
    std::string problem;
    if (!options.record.empty() && !recorder.save(options.record, &problem)) {
        std::cerr << "tandrimo autoplay: cannot write " << options.record << ": " << problem
                  << "\n";
        return false;
    }
    sayWarnings();
    std::cout << who << ": " << ending << " and back to " << scenes.back().scene << " after"
              << seconds(d.time()) << " of game time" << std::endl;
    return true;
}

}  // namespace

int autoplayCommand(const AutoplayOptions& options) {
    if (!assetPackUsable("autoplay", options.assets)) return 2;
    if (!options.shots.empty()) {
        std::error_code ec;
        fs::create_directories(options.shots, ec);
        if (ec || !fs::is_directory(options.shots)) {
            std::cerr << "tandrimo autoplay: cannot make the screenshot folder " << options.shots
                      << (ec ? ": " + ec.message() : std::string()) << "\n";
            return 2;
        }
    }
    if (options.patient < 0 || options.patient > 4) {
        std::cerr << "tandrimo autoplay: there is no patient " << options.patient << " (1 to 4)\n";
        return 2;
    }

    if (!options.record.empty() && options.patient == 0) {
        std::cerr << "tandrimo autoplay: --record needs --patient\n";
        return 2;
    }

    std::vector<int> patients = {1, 2, 3, 4};
    if (options.patient != 0) patients = {options.patient};
    bool allEnded = true;
    // Each patient is a fresh start of the game, as a player's separate launches would be.
    for (int patient : patients) allEnded = playPatient(patient, options) && allEnded;
    return allEnded ? 0 : 1;
}

}  // namespace tandrimo::app
