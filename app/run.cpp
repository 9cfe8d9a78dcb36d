// `tandrimo run`: the game headless, driven by JSON lines (docs/run.md).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "app/commands.h"
#include "automation/protocol.h"
#include "platform/headless/driver.h"

namespace tandrimo::app {

// Returns 2 when the art pack or script cannot be used, 1 when the output cannot be written, and 0
// otherwise.
int runCommand(const RunOptions& options) {
    if (!assetPackUsable("run", options.assets)) return 2;
    // Declared out here because the stream pointer may refer to it until the session ends.
    std::ifstream script;
    std::istream* in = &std::cin;
    if (!options.script.empty()) {
        script.open(options.script, std::ios::binary);
        if (!script) {
            std::cerr << "tandrimo run: cannot read the script " << options.script << "\n";
            return 2;
        }
        in = &script;
    }

    tdm::headless::DriverOptions driverOptions;
    driverOptions.assets = options.assets;
    tdm::headless::Driver driver(driverOptions);
    // The game is booted before the session reads its first command, so commands meet a running
    // game.
    driver.bootGame();
    tdm::headless::Session session(driver);
    if (!session.run(*in, std::cout)) {
        std::cerr << "tandrimo run: cannot write the output\n";
        return 1;
    }
    return 0;
}

}  // namespace tandrimo::app
