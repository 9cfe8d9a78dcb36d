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
};
int playCommand(const PlayOptions& options);

struct RunOptions {
    std::string assets;
    std::string script;
};
int runCommand(const RunOptions& options);

}  // namespace tandrimo::app
