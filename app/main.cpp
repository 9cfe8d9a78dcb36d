// tandrimo: the game and its tools in one program.
//
//   tandrimo play      the desktop window
//   tandrimo run       headless, driven by JSON lines (see the README)
//   tandrimo autoplay  whole storylines headless, one line per scene
//   tandrimo monkey    random play in every scene, checking the game after each event
//   tandrimo assets    make or check an art pack
//   tandrimo bench     performance against the frame budget and a peer library
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "tools/assets_tool.h"

namespace {

// An empty path selects the manifest built into the program. If a named file cannot be opened, the
// process ends here with status 2, so callers can use the result without checking for failure.
std::string readManifest(const std::string& path) {
    if (path.empty()) return std::string(tdm::tools::embeddedManifest());
    // Binary mode hands over the bytes as they are, with no newline translation on any platform.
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
    // Zero subcommands must be allowed, because the bare program falls through to play at the end
    // of main. The upper limit of one means that at most one command runs.
    app.require_subcommand(0, 1);

    // One string serves every command that takes --assets. It has to hold the default before
    // addAssets runs, since capture_default_str copies the current value into the help text.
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
    playCmd->add_flag("--force", play.force, "let --record replace an existing file");
    // An empty group name hides an option from the help, but it is still parsed and stored as
    // usual.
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
    // The pointer is kept so that --all below can be declared incompatible with it. A number
    // outside 1 to 4 fails during parsing and never reaches the command.
    auto* patientOpt = autoplayCmd->add_option("--patient", autoplay.patient, "only this patient")
                           ->check(CLI::Range(1, 4));
    bool allPatients = false;
    autoplayCmd->add_flag("--all", allPatients, "every patient (the default)")
        ->excludes(patientOpt);
    autoplayCmd->add_option("--screenshots,--shots", autoplay.shots,
                            "write a picture of each scene and each step here");
    autoplayCmd->add_option("--record", autoplay.record,
                            "write the play as a `tandrimo run` script");

    tandrimo::app::MonkeyOptions monkey;
    auto* monkeyCmd =
        app.add_subcommand("monkey", "random play headless, checked after every event");
    addAssets(monkeyCmd);
    // Zero is accepted: the monkey then only walks to the scene, and warnings raised on that walk
    // are still judged.
    monkeyCmd->add_option("--events", monkey.events, "events per scene")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    monkeyCmd->add_option("--seed", monkey.seed, "the monkey's own seed")->capture_default_str();
    auto* sceneOpt = monkeyCmd->add_option("--scene", monkey.scene, "release it in this scene");
    auto* stepOpt = monkeyCmd
                        ->add_option("--step", monkey.step,
                                     "release it after this step of the scene's walk (0: start)")
                        ->check(CLI::NonNegativeNumber);
    // Both options choose the step to release at, and --deep would overwrite the one given by
    // --step, so the pair is refused.
    auto* deepOpt = monkeyCmd
                        ->add_flag("--deep", monkey.deep,
                                   "release it after a step of the scene's walk chosen by seed")
                        ->excludes(stepOpt);
    // With --all the command picks scenes and steps itself and does not read these three options.
    // Excluding them gives an error where they would otherwise be silently ignored.
    monkeyCmd
        ->add_flag("--all", monkey.all,
                   "every scene the walkthroughs reach, at its start and one step deeper")
        ->excludes(sceneOpt)
        ->excludes(stepOpt)
        ->excludes(deepOpt);
    monkeyCmd->add_flag("--trace", monkey.trace, "print every event");
    monkeyCmd->add_flag("--allow-bad-assets", monkey.allowBadAssets,
                        "broken art files are no violation (for damaged packs)");

    tandrimo::app::BenchOptions bench;
    auto* benchCmd = app.add_subcommand("bench", "measure frame costs, speed, start-up and memory");
    addAssets(benchCmd);
    benchCmd->add_flag("--quick", bench.quick, "a few samples of each, to see that it runs");
    // The leading "!" makes this a negative flag: giving --no-peer stores false in bench.peer.
    benchCmd->add_flag("!--no-peer", bench.peer, "leave out the many-sprites comparison");
    benchCmd->add_option("--child", bench.child)->group("");
    benchCmd->add_option("--patient", bench.patient)->group("");
    benchCmd->add_option("--draw-every", bench.drawEvery)->group("");

    auto* assetsCmd = app.add_subcommand("assets", "make or check an art pack");
    // Exactly one of make and check is required, so a bare "tandrimo assets" fails in parsing and
    // cannot fall through to play.
    assetsCmd->require_subcommand(1);
    // make and check both bind manifest and dir. That works because only one of them can be given
    // in a run.
    std::string manifest, dir, zip;
    auto* makeCmd = assetsCmd->add_subcommand("make", "write the placeholder art pack to DIR");
    // DIR is not marked as required, since --zip can take its place. That neither was given is
    // noticed only after parsing.
    auto* dirOpt = makeCmd->add_option("DIR", dir, "where to write the pack");
    makeCmd->add_option("--zip", zip, "write it as one archive laid out as an app package instead")
        ->excludes(dirOpt);
    makeCmd->add_option("--manifest", manifest, "use this manifest instead of the built-in one");
    auto* checkCmd =
        assetsCmd->add_subcommand("check", "audit the art pack in DIR (a folder or a zip archive)");
    checkCmd->add_option("DIR", dir, "the pack to audit")->required();
    checkCmd->add_option("--manifest", manifest, "use this manifest instead of the built-in one");

    // The macro returns from main itself on a bad command line and also after printing help. The
    // bound variables have their final values only below this point.
    CLI11_PARSE(app, argc, argv);

    if (makeCmd->parsed()) {
        // The archive goes first; parsing has already refused --zip together with DIR, so the
        // order hides no choice.
        if (!zip.empty())
            return tdm::tools::assetsMakeZip(readManifest(manifest), zip, std::cout, std::cerr);
        if (dir.empty()) {
            std::cerr << "tandrimo assets make: say where: DIR, or --zip FILE.zip\n";
            return 2;
        }
        return tdm::tools::assetsMake(readManifest(manifest), dir, std::cout, std::cerr);
    }
    if (checkCmd->parsed())
        return tdm::tools::assetsCheck(readManifest(manifest), dir, std::cout, std::cerr);
    if (runCmd->parsed()) {
        // The options struct gets the shared path only now, because --assets was stored in the
        // common string during parsing. The branches below do the same.
        run.assets = assets;
        return tandrimo::app::runCommand(run);
    }
    if (autoplayCmd->parsed()) {
        autoplay.assets = assets;
        return tandrimo::app::autoplayCommand(autoplay);
    }
    if (monkeyCmd->parsed()) {
        monkey.assets = assets;
        return tandrimo::app::monkeyCommand(monkey);
    }
    if (benchCmd->parsed()) {
        bench.assets = assets;
        return tandrimo::app::benchCommand(bench);
    }
    // No subcommand plays, as a double-click would.
    play.assets = assets;
    return tandrimo::app::playCommand(play);
}
