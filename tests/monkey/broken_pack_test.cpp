// A damaged art pack: every file the manifest names (and every file made for it) empty, cut
// short, or swapped for a file of another kind. The game must still start, every scene must still
// set itself up, and a monkey must still be able to play in each without a crash; the damage
// shows as warnings about missing or bad art, nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "automation/monkey.h"
#include "tests/monkey/grand_tour.h"
#include "tools/assets_tool.h"
#include "tools/manifest.h"

using namespace tdm;
using namespace tdm::headless;
using tdm::testing::Hop;

namespace {

namespace fs = std::filesystem;

enum class Damage { Empty, Truncated, WrongKind };

const char* nameOf(Damage d) {
    switch (d) {
        case Damage::Empty:
            return "Empty";
        case Damage::Truncated:
            return "Truncated";
        case Damage::WrongKind:
            return "WrongKind";
    }
    return "";
}

void PrintTo(Damage d, std::ostream* out) {
    *out << nameOf(d);
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class BrokenPack : public ::testing::TestWithParam<Damage> {
protected:
    // The pack the build made from the manifest, copied and damaged file by file.
    void SetUp() override {
        static int serial = 0;
        pack_ = fs::temp_directory_path() /
                ("tandrimo-broken-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::copy(TANDRIMO_DEFAULT_ASSETS, pack_, fs::copy_options::recursive);

        // Every file the manifest names must be there to be damaged.
        auto manifest = tools::parseManifest(tools::embeddedManifest());
        ASSERT_TRUE(manifest);
        std::vector<std::string> named;
        for (const auto& e : manifest->images) named.push_back(e.path);
        for (const auto& e : manifest->sheets) named.insert(named.end(), {e.plist, e.atlas});
        for (const auto& e : manifest->particles) named.push_back(e.path);
        for (const auto* list : {&manifest->fonts, &manifest->sounds, &manifest->music})
            for (const auto& e : *list) named.push_back(e.path);
        for (const std::string& path : named)
            ASSERT_TRUE(fs::is_regular_file(pack_ / path)) << path;

        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(pack_))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        // One file of each kind, to stand in for files of the other kinds.
        std::map<std::string, std::string> sample;
        for (const fs::path& f : files) sample.try_emplace(f.extension().string(), readAll(f));
        auto otherKind = [&](const std::string& ext) {
            if (ext == ".png") return sample[".plist"];
            if (ext == ".plist" || ext == ".fnt") return sample[".png"];
            return sample[".fnt"];
        };
        for (std::size_t i = 0; i < files.size(); ++i) {
            const fs::path& f = files[i];
            std::string bytes = readAll(f);
            switch (GetParam()) {
                case Damage::Empty:
                    bytes.clear();
                    break;
                case Damage::Truncated:
                    // Half of a file, or only the start of its header.
                    bytes.resize(i % 2 ? bytes.size() / 2
                                       : std::min<std::size_t>(bytes.size(), 12));
                    break;
                case Damage::WrongKind:
                    bytes = otherKind(f.extension().string());
                    break;
            }
            writeAll(f, bytes);
        }
    }

    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pack_, ec);
    }

    fs::path pack_;
};

TEST_P(BrokenPack, TheGameStartsAndAMonkeyPlaysEveryScene) {
    std::vector<Hop> tour = tdm::testing::grandTour();
    tour.insert(tour.begin(), Hop{"Selection", tandrimo::routes::mainToSelection});
    std::vector<std::string> done;
    for (std::size_t target = 0; target <= tour.size(); ++target) {
        // Scenes the tour visits twice are played once.
        std::string name = target == 0 ? "MainScene" : tour[target - 1].to;
        if (std::find(done.begin(), done.end(), name) != done.end()) continue;
        done.push_back(name);

        Driver d({.assets = pack_});
        d.bootGame();
        d.step();
        ASSERT_EQ(d.sceneName(), "MainScene");
        for (std::size_t i = 0; i < target; ++i)
            ASSERT_TRUE(tdm::testing::hop(d, tour[i])) << "on the way to " << name;

        MonkeyRun run;
        run.seed = 5;
        run.events = 120;
        run.allowed = isAssetWarning;
        MonkeyReport r = releaseMonkey(d, run);
        EXPECT_FALSE(r.violation) << name << ": " << r.violation->what << " after event "
                                  << r.violation->event << " (" << r.violation->sent << ")";
    }
    for (const tandrimo::routes::Route& r : tandrimo::routes::table())
        EXPECT_NE(std::find(done.begin(), done.end(), r.to), done.end()) << r.to;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BrokenPack,
                         ::testing::Values(Damage::Empty, Damage::Truncated, Damage::WrongKind),
                         [](const ::testing::TestParamInfo<Damage>& p) { return nameOf(p.param); });

}  // namespace
