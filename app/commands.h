// The subcommands of the tandrimo program.
#pragma once

#include <string>

namespace tandrimo::app {

struct PlayOptions {
    std::string assets;
    std::string size = "640x960";
    bool fullscreen = false;
    bool mute = false;
    std::string record;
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
    int patient = 0;    // 1 to 4; 0 plays every patient
    std::string shots;  // a folder for one screenshot per scene reached; empty for none
};
int autoplayCommand(const AutoplayOptions& options);

}  // namespace tandrimo::app
