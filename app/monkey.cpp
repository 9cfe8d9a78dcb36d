// `tandrimo monkey`: releases a monkey (automation/monkey.h) in one scene or, with --all,
// in every scene the walkthroughs reach, and prints one line per release:
//
//   $ tandrimo monkey --all --events 2000 --seed 1
//   scene                      events  changes     simulated   peak RSS
//   MainScene                    2000       12     3302.41 s    31.4 MB
//   CheckUpScene                 1000       31     1702.18 s    31.4 MB
//   CheckUpScene @13             1000       12     1650.02 s    31.4 MB  after xrayMachine
//   ...
//
// With --all each scene whose walk has steps gets half its events at its start and shares the
// other half among five points along its walk chosen from the seed (--step K replays one such
// release, --deep lets the seed pick one step alone).
//
// The first broken invariant ends the run with what broke, the event that broke it and the
// command that replays it; the exit status is then 1. A scene that cannot be reached (its walk got
// stuck) is reported, the other scenes still run, and the exit status is 2.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/commands.h"
#include "automation/monkey.h"
#include "automation/walkthroughs/walkthrough.h"
#include "platform/headless/driver.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace tandrimo::app {
namespace {

namespace fs = std::filesystem;
namespace hl = tdm::headless;

// Where the run is, written before every event, so that a crash (a signal, or a sanitizer
// stopping the process) can still say which event to replay.
char crashNote[512];

void writeCrashNote() {
    if (crashNote[0] != '\0') {
        ssize_t ignored = ::write(STDERR_FILENO, crashNote, std::strlen(crashNote));
        (void)ignored;
    }
}

extern "C" void onFatalSignal(int signal) {
    writeCrashNote();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void watchForCrashes() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers catch the signals themselves and report before dying.
    __sanitizer_set_death_callback(writeCrashNote);
#else
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, onFatalSignal);
#endif
}

// A shell word for a path: quoted unless it is plain.
std::string shellWord(const std::string& text) {
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU"
                                                "VWXYZ0123456789/._-+=:,@") == std::string::npos)
        return text;
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The command that replays a run as it was made, on the same pack.
std::string replayCommand(const std::string& scene, int step, const MonkeyOptions& options,
                          int events) {
    std::string line = "tandrimo monkey --scene " + scene;
    if (step > 0) line += " --step " + std::to_string(step);
    line += " --seed " + std::to_string(options.seed) + " --events " + std::to_string(events);
    if (options.assets != TANDRIMO_DEFAULT_ASSETS) line += " --assets " + shellWord(options.assets);
    if (options.allowBadAssets) line += " --allow-bad-assets";
    return line + " --trace";
}

std::string row(const std::string& scene, int events, int changes, double seconds, size_t bytes) {
    char text[160];
    std::snprintf(text, sizeof text, "%-26s %7d %8d %11.2f s %7.1f MB", scene.c_str(), events,
                  changes, seconds, static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

std::string label(const hl::SceneStop& stop) {
    return stop.step > 0 ? stop.scene + " @" + std::to_string(stop.step) : stop.scene;
}

// A release point and the events it gets.
struct Release {
    hl::SceneStop stop;
    int events = 0;
};

// The steps the walk of `stop`'s scene tells, from a play-through of its own.
std::vector<std::string> stepsOf(const hl::SceneStop& stop, const MonkeyOptions& options) {
    hl::DriverOptions driverOptions;
    driverOptions.assets = options.assets;
    hl::Driver d(driverOptions);
    auto along = hl::stepsAlong(d, stop.patient);
    return stop.index < along.size() ? along[stop.index] : std::vector<std::string>{};
}

// With --all, the deep releases in a scene whose walk has steps.
constexpr int kDeepPoints = 5;

std::vector<hl::SceneStop> deeper(const hl::SceneStop& stop, const std::vector<std::string>& steps,
                                  const MonkeyOptions& options, int points) {
    std::vector<hl::SceneStop> out;
    for (int step : hl::deepSteps(options.seed, stop, steps.size(), points)) {
        hl::SceneStop deep = stop;
        deep.step = step;
        deep.stepName = steps[static_cast<size_t>(step) - 1];
        out.push_back(deep);
    }
    return out;
}

}  // namespace

int monkeyCommand(const MonkeyOptions& options) {
    if (!assetPackUsable("monkey", options.assets)) return 2;
    if (options.events < 0) {
        std::cerr << "tandrimo monkey: --events must not be negative\n";
        return 2;
    }

    std::vector<Release> releases;
    if (options.all) {
        std::vector<hl::SceneStop> stops = hl::scenesToVisit();
        if (stops.empty()) {
            std::cerr << "tandrimo monkey: no walkthrough reaches any scene\n";
            return 2;
        }
        // One play-through per patient tells the steps of every scene it passes.
        std::vector<std::vector<std::vector<std::string>>> along(5);
        for (const hl::SceneStop& stop : stops) {
            auto& steps = along[static_cast<size_t>(stop.patient)];
            if (steps.empty()) {
                hl::DriverOptions driverOptions;
                driverOptions.assets = options.assets;
                hl::Driver d(driverOptions);
                try {
                    steps = hl::stepsAlong(d, stop.patient);
                } catch (const std::exception& e) {
                    std::cerr << "tandrimo monkey: patient " << stop.patient
                              << "'s walk got stuck: " << e.what() << "\n";
                    return 2;
                }
            }
            std::vector<hl::SceneStop> deep = deeper(
                stop, stop.index < steps.size() ? steps[stop.index] : std::vector<std::string>{},
                options, kDeepPoints);
            // Half the events at the start, the other half shared by the deeper points, so a
            // run takes about as long as it did with the starts alone.
            const int atStart = deep.empty() ? options.events : options.events / 2;
            releases.push_back({stop, atStart});
            const int parts = static_cast<int>(deep.size());
            for (int i = 0; i < parts; ++i) {
                int share = (options.events - atStart) / parts;
                if (i == parts - 1) share = options.events - atStart - share * (parts - 1);
                releases.push_back({deep[static_cast<size_t>(i)], share});
            }
        }
    } else {
        const std::string name = options.scene.empty() ? "MainScene" : options.scene;
        auto stop = hl::findStop(name);
        if (!stop) {
            std::cerr << "tandrimo monkey: no walkthrough reaches a scene called " << name
                      << "; these can be reached:";
            for (const hl::SceneStop& s : hl::scenesToVisit()) std::cerr << " " << s.scene;
            std::cerr << "\n";
            return 2;
        }
        stop->step = options.step;
        if (options.deep) {
            std::vector<std::string> steps;
            try {
                steps = stepsOf(*stop, options);
            } catch (const std::exception& e) {
                std::cerr << "tandrimo monkey: patient " << stop->patient
                          << "'s walk got stuck: " << e.what() << "\n";
                return 2;
            }
            if (steps.empty()) {
                std::cerr << "tandrimo monkey: the walk of " << name
                          << " has no steps to stop after\n";
                return 2;
            }
            *stop = deeper(*stop, steps, options, 1).front();
        }
        releases.push_back({*stop, options.events});
    }

    watchForCrashes();
    std::cout << "monkey: seed " << options.seed << ", " << options.events << " events per scene\n"
              << "scene                       events  changes     simulated   peak RSS"
              << std::endl;

    int unreachable = 0, totalEvents = 0, totalChanges = 0;
    double totalSeconds = 0;
    size_t peak = 0;
    for (const Release& release : releases) {
        const hl::SceneStop& stop = release.stop;
        hl::DriverOptions driverOptions;
        driverOptions.assets = options.assets;
        hl::Driver d(driverOptions);
        try {
            hl::walkToScene(d, stop);
        } catch (const std::exception& e) {
            std::cerr << "tandrimo monkey: cannot reach " << label(stop) << " (patient "
                      << stop.patient << "'s walk): " << e.what() << "\n";
            ++unreachable;
            continue;
        }

        hl::MonkeyRun run;
        run.seed = options.seed;
        run.step = stop.step;
        run.events = release.events;
        if (options.allowBadAssets) run.allowed = hl::isAssetWarning;
        run.onEvent = [&](int index, const hl::MonkeyEvent& e) {
            std::string sent = hl::describe(e);
            std::snprintf(crashNote, sizeof crashNote,
                          "\ntandrimo monkey: crashed in event %d (%s), released in %s with seed "
                          "%llu\n  replay: %s\n",
                          index, sent.c_str(), label(stop).c_str(),
                          static_cast<unsigned long long>(options.seed),
                          replayCommand(stop.scene, stop.step, options, index).c_str());
            if (options.trace)
                std::cout << "  " << index << "  " << d.sceneName() << "  " << sent << std::endl;
        };
        hl::MonkeyReport r = hl::releaseMonkey(d, run);
        crashNote[0] = '\0';

        std::cout << row(label(stop), r.events, r.sceneChanges, r.simulatedSeconds,
                         r.peakResidentBytes);
        if (!stop.stepName.empty()) std::cout << "  after " << stop.stepName;
        std::cout << std::endl;
        totalEvents += r.events;
        totalChanges += r.sceneChanges;
        totalSeconds += r.simulatedSeconds;
        peak = std::max(peak, r.peakResidentBytes);
        if (r.violation) {
            const hl::MonkeyViolation& v = *r.violation;
            std::cerr << "tandrimo monkey: " << v.what << "\n";
            if (v.event == 0)
                std::cerr << "  on the walk to " << label(stop) << ", before the first event\n";
            else
                std::cerr << "  in " << v.scene << " after event " << v.event << " (" << v.sent
                          << "), released in " << label(stop) << " with seed " << options.seed
                          << "\n";
            std::cerr << "  replay: " << replayCommand(stop.scene, stop.step, options, v.event)
                      << "\n";
            return 1;
        }
    }

    if (releases.size() > 1)
        std::cout << row("all " + std::to_string(releases.size() - unreachable) + " releases",
                         totalEvents, totalChanges, totalSeconds, peak)
                  << std::endl;
    return unreachable > 0 ? 2 : 0;
}

}  // namespace tandrimo::app
