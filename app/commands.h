// The subcommands of the tandrimo program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tandrimo::app {

// Whether --assets names a folder or a zip archive the game can read; if not, says why on
// stderr ("tandrimo COMMAND: no art pack at PATH: why").
bool assetPackUsable(std::string_view command, const std::string& assets);

struct PlayOptions {
    std::string assets;
    std::string size = "640x960";
    bool fullscreen = false;
    bool mute = false;
    std::string record;
    bool force = false;  // --record may replace an existing file
    // Hidden, for checking the window against headless frames: run `frames` frames of 1/60 s,
    // write what the window shows to `screenshot`, close.
    std::string screenshot;
    int frames = 0;
};
int playCommand(const PlayOptions& options);

struct RunOptions {
    std::string assets;
    std::string script;
};
int runCommand(const RunOptions& options);

struct AutoplayOptions {
    std::string assets;
    int patient = 0;  // 1 to 4; 0 plays every patient
    std::string
        shots;  // --screenshots: a folder for the pictures of scenes and steps; empty for none
    std::string record;  // a file for the play as a `tandrimo run` script (one patient only)
};
int autoplayCommand(const AutoplayOptions& options);

struct BenchOptions {
    std::string assets;
    bool quick = false;  // a few samples of everything: that it runs, not what it measures
    bool peer = true;    // the many-sprites comparison (needs a display)
    // Hidden: the probes `tandrimo bench` runs as child processes of its own.
    std::string child;  // "first-frame" or "routes"
    int patient = 0;    // for "routes": 0 plays all four
    int drawEvery = 10;
};
int benchCommand(const BenchOptions& options);

struct MonkeyOptions {
    std::string assets;
    int events = 1000;  // per scene
    uint64_t seed = 1;
    std::string scene;            // where to release it; empty: the title scene
    int step = 0;                 // after this step of the scene's walk; 0: at its start
    bool deep = false;            // after a step of the scene's walk chosen from the seed
    bool all = false;             // every scene the walkthroughs reach, at its start and deeper
    bool trace = false;           // print every event
    bool allowBadAssets = false;  // a broken pack's "bad ..." warnings are no violation
};
int monkeyCommand(const MonkeyOptions& options);

}  // namespace tandrimo::app
