// The --assets check every command makes before it starts.
#include <iostream>

#include "app/commands.h"
#include "engine/resources/assets.h"

namespace tandrimo::app {

bool assetPackUsable(std::string_view command, const std::string& assets) {
    if (assets.empty()) return true;  // the driver's own default
    auto problem = tdm::assets::rootProblem(assets);
    if (!problem) return true;
    std::cerr << "tandrimo " << command << ": no art pack at " << assets << ": " << *problem
              << "\n";
    return false;
}

}  // namespace tandrimo::app
