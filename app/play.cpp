// `tandrimo play`: the game in a desktop window.
#include <iostream>

#include "app/commands.h"
#include "platform/desktop/player.h"

namespace tandrimo::app {

// Checks the options before the player starts and returns 2 for a bad one; otherwise the player's
// result becomes the exit status.
int playCommand(const PlayOptions& options) {
    auto size = tdm::desktop::parseWindowSize(options.size);
    if (!size) {
        std::cerr
            << "tandrimo play: --size wants WIDTHxHEIGHT, each 64 to 16384, e.g. 640x960 (not "
            << options.size << ")\n";
        return 2;
    }
    if (options.frames < 0) {
        std::cerr << "tandrimo play: --frames wants a positive count\n";
        return 2;
    }
    tdm::desktop::PlayerOptions player;
    player.assets = options.assets;
    // The pair holds width first: 640x960 gives width 640 and height 960.
    player.width = size->first;
    player.height = size->second;
    player.fullscreen = options.fullscreen;
    player.mute = options.mute;
    player.record = options.record;
    // --force concerns only an existing --record file, so it travels under a narrower name.
    player.replaceRecord = options.force;
    player.screenshot = options.screenshot;
    player.frames = options.frames;
    return tdm::desktop::runPlayer(player, std::cerr);
}

}  // namespace tandrimo::app
