// Stand-ins for the subcommands whose hosts have not landed yet.
#include <iostream>

#include "app/commands.h"

namespace tandrimo::app {

int playCommand(const PlayOptions&) {
    std::cerr << "tandrimo: the desktop player is not built yet\n";
    return 1;
}

int runCommand(const RunOptions&) {
    std::cerr << "tandrimo: run is not built yet\n";
    return 1;
}

}  // namespace tandrimo::app
