// The game's guide for maintainers (game/README.md) names every scene the routes can reach: a
// scene added to the routes without a row there fails here, by name.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/shell/routes.h"

namespace {

// The first cell of each row of the scene table: "| `Name` | ..." gives Name.
std::set<std::string> scenesInGuide(const std::string& text) {
    std::set<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("| `")) continue;
        size_t end = line.find('`', 3);
        if (end != std::string::npos) names.insert(line.substr(3, end - 3));
    }
    return names;
}

TEST(SceneGuide, EveryRoutedSceneHasARowInTheGuide) {
    std::ifstream file(std::string(TANDRIMO_SOURCE_DIR) + "/game/README.md");
    ASSERT_TRUE(file) << "game/README.md is missing";
    std::stringstream text;
    text << file.rdbuf();
    const std::set<std::string> rows = scenesInGuide(text.str());
    std::set<std::string> routed;
    for (const tandrimo::routes::Route& r : tandrimo::routes::table()) {
        routed.emplace(r.from);
        routed.emplace(r.to);
    }
    for (const std::string& scene : routed)
        EXPECT_TRUE(rows.count(scene)) << scene << " has no row in game/README.md";
}

}  // namespace
