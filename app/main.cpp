// tandrimo: the game and its tools in one program.
//
//   tandrimo play      the desktop window
//   tandrimo run       headless, driven by JSON lines (see the README)
//   tandrimo autoplay  whole storylines headless, one line per scene
//   tandrimo assets    make or check an art pack
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "tools/assets_tool.h"

namespace {

std::string readManifest(const std::string& path) {
    if (path.empty()) return std::string(tdm::tools::embeddedManifest());
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "tandrimo: cannot read manifest " << path << "\n";
        std::exit(2);
    }
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tandrimo, a doctor game for children, and its tools"};
    app.require_subcommand(0, 1);

    std::string assets = TANDRIMO_DEFAULT_ASSETS;
    auto addAssets = [&](CLI::App* cmd) {
        cmd->add_option("--assets", assets, "the art pack to use")->capture_default_str();
    };

    tandrimo::app::PlayOptions play;
    auto* playCmd = app.add_subcommand("play", "play the game in a desktop window");
    addAssets(playCmd);
    playCmd->add_option("--size", play.size, "window size, WxH")->capture_default_str();
    playCmd->add_flag("--fullscreen", play.fullscreen, "fill the screen");
    playCmd->add_flag("--mute", play.mute, "no sound");
    playCmd->add_option("--record", play.record, "write the session as a replayable script");
    playCmd->add_option("--screenshot", play.screenshot)->group("");
    playCmd->add_option("--frames", play.frames)->group("");

    tandrimo::app::RunOptions run;
    auto* runCmd = app.add_subcommand("run", "drive the game headless with JSON lines on stdin");
    addAssets(runCmd);
    runCmd->add_option("--script", run.script, "read commands from this file instead of stdin");

    tandrimo::app::AutoplayOptions autoplay;
    auto* autoplayCmd =
        app.add_subcommand("autoplay", "play whole storylines headless, from the title to the end");
    addAssets(autoplayCmd);
    auto* patientOpt = autoplayCmd->add_option("--patient", autoplay.patient, "only this patient")
                           ->check(CLI::Range(1, 4));
    bool allPatients = false;
    autoplayCmd->add_flag("--all", allPatients, "every patient (the default)")
        ->excludes(patientOpt);
    autoplayCmd->add_option("--shots", autoplay.shots, "write a screenshot of each scene here");

    auto* assetsCmd = app.add_subcommand("assets", "make or check an art pack");
    assetsCmd->require_subcommand(1);
    std::string manifest, dir;
    auto* makeCmd = assetsCmd->add_subcommand("make", "write the placeholder art pack to DIR");
    makeCmd->add_option("DIR", dir, "where to write the pack")->required();
    makeCmd->add_option("--manifest", manifest, "use this manifest instead of the built-in one");
    auto* checkCmd = assetsCmd->add_subcommand("check", "audit the art pack in DIR");
    checkCmd->add_option("DIR", dir, "the pack to audit")->required();
    checkCmd->add_option("--manifest", manifest, "use this manifest instead of the built-in one");

    CLI11_PARSE(app, argc, argv);

    if (makeCmd->parsed())
        return tdm::tools::assetsMake(readManifest(manifest), dir, std::cout, std::cerr);
    if (checkCmd->parsed())
        return tdm::tools::assetsCheck(readManifest(manifest), dir, std::cout, std::cerr);
    if (runCmd->parsed()) {
        run.assets = assets;
        return tandrimo::app::runCommand(run);
    }
    if (autoplayCmd->parsed()) {
        autoplay.assets = assets;
        return tandrimo::app::autoplayCommand(autoplay);
    }
    // No subcommand plays, as a double-click would.
    play.assets = assets;
    return tandrimo::app::playCommand(play);
}
