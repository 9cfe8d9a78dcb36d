/*
 * Plays one route on a given driver: hooks up the watch, boots, waits on the title, walks the
 * scenes and waits in the ending.
 */
#include "bench/lib/routes.h"

#include <exception>

#include "automation/walkthroughs/walkthrough.h"

namespace tdm::bench {
namespace {

// The destructor unhooks the watch on return and on exceptions alike, so the director is not left
// pointing at the caller's object; a null watch means no renderer.
struct Watching {
    explicit Watching(Renderer* watch) { Director::instance().setRenderer(watch); }
    ~Watching() { Director::instance().setRenderer(nullptr); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;
};

}  // namespace

std::string playRoute(headless::Driver& d, int patient, FrameWatch* watch, Lingering linger) {
    namespace walk = headless::walkthrough;
    Watching watching(watch);
    std::vector<walk::SceneWalk> scenes = walk::playThrough(patient);
    if (scenes.empty()) return "patient " + std::to_string(patient) + " has no walkthrough yet";
    try {
        d.bootGame();
        d.wait(linger.titleSeconds);
        walk::play(d, scenes);
        d.wait(linger.endingSeconds);
    } catch (const std::exception& e) {
        return "patient " + std::to_string(patient) + ": " + e.what();
    }
    return {};
}

}  // namespace tdm::bench
