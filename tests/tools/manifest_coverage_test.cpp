// Every asset the game's code names is in the manifest, so no scene can ask for a file the
// generated pack lacks (and an audit of a real pack checks everything the game loads).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tools/assets_tool.h"
#include "tools/manifest.h"

namespace fs = std::filesystem;

namespace {

// Every name the manifest knows: files, and frames inside sheets.
std::set<std::string> manifestNames() {
    auto manifest = tdm::tools::parseManifest(tdm::tools::embeddedManifest());
    EXPECT_TRUE(manifest.has_value());
    std::set<std::string> names;
    if (!manifest) return names;
    for (const auto& e : manifest->images) names.insert(e.path);
    for (const auto& s : manifest->sheets) {
        names.insert(s.plist);
        names.insert(s.atlas);
        for (const auto& f : s.frames) names.insert(f.name);
    }
    for (const auto& e : manifest->particles) names.insert(e.path);
    for (const auto* list : {&manifest->fonts, &manifest->sounds, &manifest->music})
        for (const auto& e : *list) names.insert(e.path);
    return names;
}

struct Literal {
    std::string text;
    std::string where;
};

// String literals in the game's sources that look like asset files.
std::vector<Literal> assetLiterals() {
    static const std::regex literal(
        R"re("((?:[^"\\\n]|\\.)*\.(?:png|plist|fnt|mp3|wav|ogg|caf))")re");
    std::vector<Literal> found;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(TANDRIMO_SOURCE_DIR) / "game")) {
        if (!entry.is_regular_file()) continue;
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (line.find("//") != std::string::npos && line.find("//") < line.find('"')) continue;
            for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it)
                found.push_back(
                    {(*it)[1].str(), fs::relative(entry.path(), TANDRIMO_SOURCE_DIR).string() +
                                         ":" + std::to_string(n)});
        }
    }
    return found;
}

}  // namespace

TEST(ManifestCoverage, EveryAssetTheGameNamesIsInTheManifest) {
    const std::set<std::string> names = manifestNames();
    const std::vector<Literal> literals = assetLiterals();
    ASSERT_GT(literals.size(), 100u) << "the scan found too few paths to be looking at the game";
    for (const Literal& l : literals) {
        if (l.text.find('%') == std::string::npos) {
            bool known = names.count(l.text) > 0;
            // A bare file name joined to a per-patient folder in code ("body.png") must end
            // some listed path.
            if (!known && l.text.find('/') == std::string::npos)
                for (const auto& n : names)
                    known = known || (n.size() > l.text.size() &&
                                      n.compare(n.size() - l.text.size() - 1, std::string::npos,
                                                "/" + l.text) == 0);
            EXPECT_TRUE(known) << l.where << ": \"" << l.text << "\" is not in the manifest";
            continue;
        }
        // A numbered pattern ("wound%d.png"): at least its first number must be listed.
        std::string pattern =
            std::regex_replace(l.text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
        pattern = std::regex_replace(pattern, std::regex("%0?[0-9]*d"), "[0-9]+");
        std::regex numbered(pattern);
        bool any = false;
        for (const auto& n : names) any = any || std::regex_match(n, numbered);
        EXPECT_TRUE(any) << l.where << ": nothing in the manifest matches \"" << l.text << "\"";
    }
}

TEST(ManifestCoverage, TheBuiltPackPassesItsAudit) {
    std::ostringstream out, err;
    EXPECT_EQ(
        tdm::tools::assetsCheck(tdm::tools::embeddedManifest(), TANDRIMO_DEFAULT_ASSETS, out, err),
        0)
        << out.str() << err.str();
    EXPECT_NE(out.str().find(" 0 missing, 0 malformed"), std::string::npos) << out.str();
}
