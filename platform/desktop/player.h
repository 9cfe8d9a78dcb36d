// The desktop window: the game started the way every host starts it, fed with the mouse, touch
// screens and keys, drawn 60 times a second with the SDL backend, heard through the OpenAL
// engine the phone uses.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <utility>

namespace tdm::desktop {

struct PlayerOptions {
    std::filesystem::path assets;   // the art pack
    int width = 640, height = 960;  // the window, in screen coordinates
    bool fullscreen = false;
    bool mute = false;
    std::filesystem::path record;  // when set, the session is written there as a run script
    bool replaceRecord = false;    // may replace an existing `record` file
    // For checking the window against headless frames: run exactly `frames` frames of 1/60 s
    // (no real time), then write what the window shows to `screenshot` and close. Either alone
    // works too: frames > 0 without a file just stops after that many frames.
    std::filesystem::path screenshot;
    int frames = 0;
};

// Runs until the window closes or the game leaves; the process exit code. Problems (no display,
// no art pack, a file that cannot be written) go to `err` as one clear line.
int runPlayer(const PlayerOptions& options, std::ostream& err);

// "640x960" (or "640X960"); nothing for anything else, and for sides below 64 or above 16384.
std::optional<std::pair<int, int>> parseWindowSize(std::string_view text);

}  // namespace tdm::desktop
