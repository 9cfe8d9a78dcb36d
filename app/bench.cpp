// `tandrimo bench`: the game's performance against its frame budget and against a peer 2D
// library, printed as Markdown tables (bench/README.md says what each figure means):
//
//   1. frame cost of every scene at its busiest: engine work and software drawing at 640 x 960
//   2. heap allocations per steady frame of every scene (counted by a bench-only program)
//   3. simulation speed: the four walkthroughs headless, nothing drawn
//   4. start-up to the first frame, and peak memory over the four walkthroughs
//   5. many sprites, ours and the peer's, in a window (needs a display: `xvfb-run -a`)
//
// A figure that misses its aim is marked and listed at the end; that is a result, not a
// failure. The exit status is 1 only when something could not be measured.
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "bench/lib/frame_costs.h"
#include "bench/lib/probes.h"
#include "bench/lib/routes.h"
#include "bench/lib/simulation.h"
#include "bench/lib/stats.h"

// Prints a Markdown report of measured figures, one section after another, and turns any failed
// measurement into exit status 1. The process plays two roles: called normally it writes the
// report, and called with a hidden child option it runs one probe and prints a line for the parent
// to parse. Frame costs and simulation speed are measured inside this process, while start-up,
// memory, allocation counts and the sprite comparison run as children through runChild, with
// linesStarting picking their results out of the captured text. The sections share one Report,
// which gathers misses and failures as they happen, so the closing list can be printed only after
// the last section has run.
extern char** environ;

namespace tandrimo::app {
namespace {

namespace fs = std::filesystem;
namespace bench = tdm::bench;

// --- the aims ------------------------------------------------------------------------------------

constexpr double kEngineAimMs = 0.2;
// The times and the memory figure are upper limits that must be stayed under: a value equal to the
// aim is already a miss, as the comparisons use >=.
constexpr double kDrawAimMs = 4;
// The one aim where larger is better, so the test is turned round: exactly 2000 meets it, 1999
// does not.
constexpr double kSimulationAim = 2000;  // times real time
constexpr double kStartupAimMs = 100;
constexpr double kMemoryAimMb = 100;
// Each count is a row of the table and the key of the result maps in peer, which also picks the
// number of frames by comparing with 5000 and 20000. A new count here falls into one of those
// bands.
constexpr int kPeerSprites[] = {1000, 5000, 20000};

// --- small things --------------------------------------------------------------------------------

std::string fixed(double v, int decimals) {
    char text[64];
    // Digits that do not fit in the buffer are cut off by snprintf rather than written past its
    // end.
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// 12345.6 -> "12,346"
std::string grouped(double v) {
    // Rounds to a whole number first, then walks the digits from the right, putting a comma in
    // before every fourth, seventh and so on. For 12346 the comma goes in when n is 3, just before
    // the 2 is placed. The test for '-' keeps -123 from turning into -,123.
    std::string digits = fixed(v, 0);
    std::string out;
    int n = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++n) {
        if (n > 0 && n % 3 == 0 && *it != '-') out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
    }
    return out;
}

std::string firstLineOf(const std::string& file, const std::string& key) {
    // Finds the first line that begins with the key and returns what follows its colon and one
    // space, so "model name : X" gives "X". An empty key matches the very first line and returns
    // it whole, which is how loadAverage reads its file. A file that cannot be opened ends the
    // loop at once and gives "unknown".
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) {
            size_t colon = line.find(':');
            return key.empty() || colon == std::string::npos ? line : line.substr(colon + 2);
        }
    return "unknown";
}

// The 1, 5 and 15 minute load averages: how busy the machine was around the run.
std::string loadAverage() {
    std::istringstream in(firstLineOf("/proc/loadavg", ""));
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    // Only the first three fields of the line are kept. The kernel writes process counts and a
    // process id after them.
    return one + " " + five + " " + fifteen;
}

// What runChild learns about one child process. When the child never started, exitCode keeps its
// -1, so callers that test only exitCode catch that case too.
struct ChildRun {
    bool started = false;
    int exitCode = -1;   // -1 when killed by a signal
    std::string output;  // standard output and error together
    long peakKb = 0;     // the child's peak resident memory
    // Taken on this process's clock just before the spawn. The start-up section subtracts it from
    // a time the child prints, so both sides must read the same clock.
    int64_t spawnedNs = 0;
};

// Runs `args` (args[0] a path) as a child, capturing what it prints.
ChildRun runChild(const std::vector<std::string>& args) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output and error both go into the one pipe, so an error message ends up in the
    // text a failure report quotes. Parsers must therefore expect other lines between the results.
    // After the two copies are made, the child has no use for the original descriptors and closes
    // them.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which must stay unchanged until the spawn has
    // returned. The null at the end marks the end of the list for posix_spawn.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    run.spawnedNs = bench::steadyNanoseconds();
    // posix_spawn does not search PATH, so args[0] has to be a real path. It returns the error
    // number directly instead of setting errno, which is why rc goes to strerror.
    int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end before reading. While it stayed open, the pipe
    // would never report end of file and the loop below would wait for ever after the child had
    // gone.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        run.output = "cannot start " + args[0] + ": " + std::strerror(rc);
        return run;
    }
    run.started = true;
    char buffer[4096];
    for (;;) {
        // Reads to the end before waiting for the child. The other way round, a child that filled
        // the pipe would block on its write while the parent blocked on its exit. A read
        // interrupted by a signal is tried again, and any other error ends the capture with what
        // has arrived.
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            run.output.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    // wait4 rather than waitpid, because it also hands back the resource usage of this one child.
    // On Linux ru_maxrss is in kilobytes, which is what peakKb holds.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKb = usage.ru_maxrss;
    return run;
}

std::string selfPath() {
    std::error_code ec;
    // The kernel's link names the running program whatever the working directory or the way it was
    // started, so the probes run the same build as the report. On failure the empty path makes
    // runChild fail, and the start-up section reports that.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

// The lines of `output` that start with `word`, split at whitespace (tabs keep spaces).
std::vector<std::vector<std::string>> linesStarting(const std::string& output,
                                                    const std::string& word, char separator) {
    // The first field must equal the word exactly: "routes2 5" is not found for "routes". Empty
    // fields are dropped, so "a  b" split at spaces gives two fields, and callers' positions count
    // only fields with text in them. Field 0 is the word itself, which puts the first value at
    // index 1.
    std::vector<std::vector<std::string>> found;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream parts(line);
        while (std::getline(parts, field, separator))
            if (!field.empty()) fields.push_back(field);
        if (!fields.empty() && fields[0] == word) found.push_back(fields);
    }
    return found;
}

// A program of bench/ the build told us about, or empty when it was not built.
std::string benchProgram(const char* builtPath) {
    std::error_code ec;
    // The path is fixed when this program is built, so it is checked again at run time: the file
    // may not be there any more. Callers need to test only for an empty string, which covers the
    // null pointer as well.
    return builtPath && fs::exists(builtPath, ec) ? std::string(builtPath) : std::string();
}

#ifdef TANDRIMO_SCENE_ALLOCS
constexpr const char* kSceneAllocs = TANDRIMO_SCENE_ALLOCS;
#else
// A null path stands for a program the build did not name. benchProgram turns it into an empty
// string, and the section is then skipped or marked as not counted instead of failing.
constexpr const char* kSceneAllocs = nullptr;
#endif
#ifdef TANDRIMO_SPRITES
constexpr const char* kSprites = TANDRIMO_SPRITES;
#else
constexpr const char* kSprites = nullptr;
#endif
#ifdef TANDRIMO_SPRITES_PEER
constexpr const char* kSpritesPeer = TANDRIMO_SPRITES_PEER;
#else
constexpr const char* kSpritesPeer = nullptr;
#endif

// --- the report ----------------------------------------------------------------------------------

class Report {
public:
    // Keeps apart a figure that is too high or too low and a figure that could not be had. A miss
    // is held back for the list at the end and leaves the exit status alone, while a failure is
    // printed where it happens and makes the status 1. The stream is held by reference and must
    // outlive the report.
    explicit Report(std::ostream& out) : out_(out) {}
    std::ostream& out() { return out_; }
    void miss(std::string what) { misses_.push_back(std::move(what)); }
    void failed(std::string what) {
        out_ << "\n**not measured:** " << what << "\n";
        failures_.push_back(std::move(what));
    }
    const std::vector<std::string>& misses() const { return misses_; }
    bool anyFailed() const { return !failures_.empty(); }

private:
    std::ostream& out_;
    std::vector<std::string> misses_, failures_;
};

void machine(Report& r, const BenchOptions& o) {
    utsname un{};
    uname(&un);
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask can allow fewer processors than are online, for instance under taskset,
    // and that limits what the figures can show. If the mask cannot be read the report says 0.
    int usable = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    SDL_version sdl;
    // Asks the SDL library that is loaded at run time, which can differ from the headers this was
    // compiled with.
    SDL_GetVersion(&sdl);
    std::string build;
#if defined(__OPTIMIZE__)
    // These macros tell how this source file was compiled. Libraries built with other flags are
    // not covered by them.
    build = "optimised";
#else
    build = "not optimised";
#endif
#if defined(NDEBUG)
    build += ", assertions off";
#else
    build += ", assertions on";
#endif
#if defined(__SANITIZE_ADDRESS__)
    build += ", address sanitizer";
#endif
    std::ostream& out = r.out();
    out << "# tandrimo bench" << (o.quick ? " --quick (too few samples to quote)" : "") << "\n\n";
    out << "| machine | |\n|---|---|\n";
    out << "| CPU | " << firstLineOf("/proc/cpuinfo", "model name") << ", "
        << std::thread::hardware_concurrency() << " cores online, " << usable
        << " usable by this run |\n";
    out << "| system | " << un.sysname << " " << un.release << ", load average " << loadAverage()
        << " at the start |\n";
    out << "| build | g++ " << __VERSION__ << ", " << build << ", SDL " << int(sdl.major) << "."
        << int(sdl.minor) << "." << int(sdl.patch) << " |\n";
    out << "| art | " << o.assets << " |\n";
}

// --- 1 and 2: frames of each scene ---------------------------------------------------------------

struct Allocations {
    // Allocations per frame in each part, averaged over `frames` frames. The -1 marks a value not
    // yet filled in.
    double engine = -1, draw = -1;
    int frames = 0;
};

std::map<std::string, Allocations> countAllocations(Report& r, const BenchOptions& o,
                                                    std::string& why) {
    std::map<std::string, Allocations> counted;
    std::string program = benchProgram(kSceneAllocs);
    if (program.empty()) {
        // Leaving out the counting program is a choice of the build, so it only sets `why` for the
        // note under the table and does not count as a failure.
        why = "no counting program in this build (bench/ is not built: TANDRIMO_BUILD_BENCH=OFF)";
        return counted;
    }
    std::vector<std::string> args = {program, "--assets", o.assets};
    if (o.quick) args.push_back("--quick");
    ChildRun run = runChild(args);
    // The scene name is field 1, the key by which frameCosts looks the counts up. Fields 4, 5 and
    // 6 are engine, drawing and number of frames. Tabs separate them, so a name with spaces stays
    // in one piece, and a line with fewer than seven fields is passed over.
    for (const auto& f : linesStarting(run.output, "allocs", '\t'))
        if (f.size() >= 7)
            counted[f[1]] = {std::atof(f[4].c_str()), std::atof(f[5].c_str()),
                             std::atoi(f[6].c_str())};
    for (const auto& f : linesStarting(run.output, "problem", '\t'))
        r.failed("allocations: " + (f.size() > 1 ? f[1] : std::string("?")));
    if (run.exitCode != 0 && counted.empty()) {
        why = "the counting program failed";
        r.failed("allocations: " + program + " exited with " + std::to_string(run.exitCode) +
                 ":\n" + run.output);
    }
    return counted;
}

void frameCosts(Report& r, const BenchOptions& o) {
    std::ostream& out = r.out();
    // Finds the moments to measure before any timing starts. A route with a problem is reported as
    // a failure, but the moments that were found are still measured.
    bench::Survey survey = bench::surveyBusiestMoments(o.assets);
    for (const std::string& p : survey.problems) r.failed("a route: " + p);

    bench::FrameCostOptions options;
    // A full run takes the median of 3 times 30, so 90 frames for each scene. A quick one has only
    // 3.
    options.repeats = o.quick ? 1 : 3;
    options.frames = o.quick ? 3 : 30;
    std::vector<bench::FrameCost> costs;
    for (const bench::BusyMoment& at : survey.moments)
        costs.push_back(bench::measureFrameCost(o.assets, at, options));

    std::string noCount;
    std::map<std::string, Allocations> allocations = countAllocations(r, o, noCount);

    out << "\n## 1. Frame cost of each scene at its busiest, and 2. allocations per steady "
           "frame\n\n";
    out << "Median of " << options.repeats * options.frames
        << " frames from the busiest moment on. Aims: engine under " << kEngineAimMs
        << " ms, drawing under " << kDrawAimMs << " ms, no allocation.\n\n";
    out << "| scene | busiest at | quads | batches | engine ms | draw list ms | software "
           "draw ms | drawing ms | allocs / frame | misses |\n";
    out << "|---|---|--:|--:|--:|--:|--:|--:|--:|---|\n";
    double worstEngine = 0, worstDraw = 0;
    for (const bench::FrameCost& c : costs) {
        const bench::BusyMoment& at = c.at;
        out << "| " << at.scene << " | patient " << at.patient << ", "
            << fixed(static_cast<double>(at.frame) / 60, 1) << " s | " << at.quads << " | ";
        // The first three cells of the row are already out, so the six empty ones keep "not
        // measured" in the last column. The scene is left out of the worst figures too.
        if (!c.problem.empty()) {
            out << " | | | | | | not measured |\n";
            r.failed(c.problem);
            continue;
        }
        std::vector<std::string> missed;
        if (c.engineMs >= kEngineAimMs) missed.push_back("engine");
        if (c.drawMs >= kDrawAimMs) missed.push_back("drawing");
        std::string allocs = "n/a";
        auto counted = allocations.find(at.scene);
        // A scene with no count keeps "n/a", which is neither a miss nor a failure here.
        if (counted != allocations.end()) {
            const Allocations& a = counted->second;
            // Fewer than one a frame reads better as a count: "2 in 60 frames".
            auto rate = [&](double perFrame) {
                // A rate of 2.5 prints as "2.5" and zero as a plain "0". Below one, the count is
                // rebuilt from the average: 0.05 over 60 frames gives "3 in 60 frames".
                if (perFrame >= 1 || perFrame == 0) return fixed(perFrame, perFrame == 0 ? 0 : 1);
                return fixed(perFrame * a.frames, 0) + " in " + std::to_string(a.frames) +
                       " frames";
            };
            double total = a.engine + a.draw;
            allocs = rate(total);
            // The aim is no allocation at all, so even one in the whole sample is a miss.
            if (total > 0) {
                allocs += " (engine " + rate(a.engine) + ", draw " + rate(a.draw) + ")";
                missed.push_back("allocations");
                r.miss(at.scene + ": " + rate(total) + " allocations a steady frame");
            }
        }
        if (c.engineMs >= kEngineAimMs)
            r.miss(at.scene + ": engine " + fixed(c.engineMs, 3) + " ms a frame");
        if (c.drawMs >= kDrawAimMs)
            r.miss(at.scene + ": software drawing " + fixed(c.drawMs, 2) + " ms a frame");
        worstEngine = std::max(worstEngine, c.engineMs);
        worstDraw = std::max(worstDraw, c.drawMs);
        std::string misses;
        for (const std::string& m : missed) misses += (misses.empty() ? "" : ", ") + m;
        out << c.batches << " | " << fixed(c.engineMs, 3) << " | " << fixed(c.listMs, 3) << " | "
            << fixed(c.rasterMs, 2) << " | " << fixed(c.drawMs, 2) << " | " << allocs << " | "
            << (misses.empty() ? "-" : "**" + misses + "**") << " |\n";
    }
    out << "\nWorst scene: engine " << fixed(worstEngine, 3) << " ms, drawing "
        << fixed(worstDraw, 2) << " ms";
    if (!noCount.empty()) out << "; allocations not counted: " << noCount;
    out << ".\n";
}

// --- 3. simulation -------------------------------------------------------------------------------

void simulation(Report& r, const BenchOptions& o) {
    const int repeats = o.quick ? 1 : 5;
    std::ostream& out = r.out();
    out << "\n## 3. Simulation speed: the walkthroughs headless, nothing drawn\n\n";
    out << "Median of " << repeats << " runs each. Aim: at least " << grouped(kSimulationAim)
        << " times real time.\n\n";
    out << "| walkthrough | game time s | wall time ms | times real time |\n|---|--:|--:|--:|\n";
    double game = 0, wall = 0;
    bool complete = true;
    for (int patient = 1; patient <= bench::kPatients; ++patient) {
        std::vector<double> walls;
        double seconds = 0;
        std::string problem;
        // Stops at the first run with a problem, as the patient is then not measured whatever the
        // other runs give. Game time is taken from the last run, and only the wall times go
        // through the median.
        for (int i = 0; i < repeats && problem.empty(); ++i) {
            bench::Simulation run = bench::simulateWalkthrough(o.assets, patient);
            problem = run.problem;
            walls.push_back(run.wallSeconds);
            seconds = run.gameSeconds;
        }
        if (!problem.empty()) {
            out << "| patient " << patient << " | | | not measured |\n";
            r.failed("simulation: " + problem);
            complete = false;
            continue;
        }
        double w = bench::median(walls);
        game += seconds;
        wall += w;
        out << "| patient " << patient << " | " << fixed(seconds, 1) << " | " << fixed(w * 1000, 1)
            << " | " << grouped(seconds / w) << " |\n";
        // With 98.4 s of game time played in 0.04 s, the speed is 2,460 times real time and meets
        // the aim. At 0.05 s it is 1,968 and misses.
        if (seconds / w < kSimulationAim)
            r.miss("simulation, patient " + std::to_string(patient) + ": " + grouped(seconds / w) +
                   " times real time");
    }
    // The total adds up the medians of the patients. If one of them failed, the sum would cover
    // fewer than the row claims, so the row is left out.
    if (complete && wall > 0)
        out << "| **all four** | " << fixed(game, 1) << " | " << fixed(wall * 1000, 1) << " | **"
            << grouped(game / wall) << "** |\n";
}

// --- 4. start-up and memory ----------------------------------------------------------------------

void startup(Report& r, const BenchOptions& o) {
    std::ostream& out = r.out();
    const std::string self = selfPath();
    // Both full and quick counts are odd, so the median is one of the measured starts and a few
    // slow ones do not shift it much.
    const int runs = o.quick ? 3 : 21;
    const int drawEvery = o.quick ? 120 : 10;
    std::vector<double> starts;
    for (int i = 0; i < runs; ++i) {
        ChildRun run = runChild({self, "bench", "--assets", o.assets, "--child", "first-frame"});
        auto line = linesStarting(run.output, "first-frame", ' ');
        if (run.exitCode != 0 || line.empty() || line[0].size() < 2) {
            r.failed("start-up: the first-frame probe failed:\n" + run.output);
            return;
        }
        // The child prints the clock reading at its first frame, in nanoseconds. Subtracting the
        // spawn time counts process creation and loading as well, and dividing by a million gives
        // milliseconds.
        starts.push_back(static_cast<double>(std::atoll(line[0][1].c_str()) - run.spawnedNs) / 1e6);
    }
    double first = bench::median(starts);

    out << "\n## 4. Start-up and memory\n\n";
    out << "Memory: the software renderer draws every " << drawEvery
        << "th frame, keeping its textures as the window does. Aims: under " << kStartupAimMs
        << " ms, under " << kMemoryAimMb << " MB.\n\n";
    out << "| measure | value |\n|---|--:|\n";
    out << "| process start to the first frame drawn headless (median of " << runs << ") | "
        << fixed(first, 1) << " ms |\n";
    if (first >= kStartupAimMs) r.miss("start-up: " + fixed(first, 1) + " ms to the first frame");

    // Each walkthrough in a process of its own, then all four in one, as a child who plays
    // every patient in one sitting does (only that, when quick).
    for (int patient = o.quick ? bench::kPatients + 1 : 1; patient <= bench::kPatients + 1;
         ++patient) {
        // The pass after the last patient stands for all of them together and is sent to the child
        // as patient 0. Peak memory never goes down during a process's life, so a patient measured
        // after another in the same process would show the larger of the two peaks. Hence a new
        // child for each row.
        const bool all = patient > bench::kPatients;
        ChildRun run = runChild({self, "bench", "--assets", o.assets, "--child", "routes",
                                 "--patient", std::to_string(all ? 0 : patient), "--draw-every",
                                 std::to_string(drawEvery)});
        auto line = linesStarting(run.output, "routes", ' ');
        if (run.exitCode != 0 || line.empty()) {
            r.failed("memory: the walkthrough probe failed:\n" + run.output);
            return;
        }
        // Kilobytes to megabytes of 1024: a peak of 102,400 KB is exactly 100 MB and already a
        // miss.
        double peakMb = static_cast<double>(run.peakKb) / 1024;
        std::string what = all ? "the four walkthroughs in one process"
                               : "patient " + std::to_string(patient) + "'s walkthrough";
        out << "| peak resident memory, " << what << " | " << fixed(peakMb, 1) << " MB |\n";
        if (peakMb >= kMemoryAimMb) r.miss("memory, " + what + ": " + fixed(peakMb, 1) + " MB");
    }
}

// --- 5. many sprites, ours and the peer's --------------------------------------------------------

struct SpriteRun {
    double medianMs = 0, cpuMs = 0;
    std::string renderer;
};

bool runSprites(Report& r, const std::string& program, int sprites, int frames, SpriteRun& got) {
    ChildRun run = runChild({program, std::to_string(sprites), std::to_string(frames)});
    // Both programs must print the same layout: a line starting with "sprites", the frame time in
    // field 5, processor time in field 9 and the renderer in field 11. Only one word of the
    // renderer's name is kept, since the line is split at spaces.
    auto line = linesStarting(run.output, "sprites", ' ');
    if (run.exitCode != 0 || line.empty() || line[0].size() < 12) {
        r.failed("many sprites: " + program + " " + std::to_string(sprites) + " exited with " +
                 std::to_string(run.exitCode) + ":\n" + run.output);
        return false;
    }
    got.medianMs = std::atof(line[0][5].c_str());
    got.cpuMs = std::atof(line[0][9].c_str());
    got.renderer = line[0][11];
    return true;
}

void peer(Report& r, const BenchOptions& o) {
    std::ostream& out = r.out();
    out << "\n## 5. Many sprites: ours and the peer library's, side by side\n\n";
    std::string ours = benchProgram(kSprites), theirs = benchProgram(kSpritesPeer);
    const char* display = std::getenv("DISPLAY");
    // The first reason that applies is the one printed. A skipped comparison is not a failure, so
    // a machine without a display can still end with status 0.
    std::string skipped;
    if (!o.peer)
        skipped = "left out (--no-peer)";
    else if (ours.empty())
        skipped = "not built (bench/ is not part of this build)";
    else if (theirs.empty())
        skipped = "the peer's program is not built (SFML was not found: libsfml-dev)";
    else if (!display || !*display)
        skipped = "no display (run under `xvfb-run -a`)";
    if (!skipped.empty()) {
        out << "Skipped: " << skipped << ".\n";
        return;
    }
    const int repeats = o.quick ? 1 : 7;
    // Ratios pair by pair: two runs back to back share the machine's mood, which on a shared
    // machine changes more between minutes than between programs.
    std::map<int, std::vector<double>> oursMs, theirsMs, ratios, cpuRatios;
    std::string oursRenderer, theirsRenderer;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (int sprites : kPeerSprites) {
            // Larger fields get fewer frames, which keeps the work of a run within bounds: 1000
            // sprites for 150 frames is 150,000 sprite draws, and 20000 for 20 frames is 400,000.
            int frames = o.quick ? 10 : sprites >= 20000 ? 20 : sprites >= 5000 ? 60 : 150;
            SpriteRun a, b;
            // Alternating which goes first, so a machine that gets busier favours neither.
            bool oursFirst = repeat % 2 == 0;
            // Whichever goes first, our result lands in a and the peer's in b, so the ratios below
            // need not know the order. If the first program fails the second is not started, and
            // the section ends without a table.
            bool ok = oursFirst ? runSprites(r, ours, sprites, frames, a) &&
                                      runSprites(r, theirs, sprites, frames, b)
                                : runSprites(r, theirs, sprites, frames, b) &&
                                      runSprites(r, ours, sprites, frames, a);
            if (!ok) return;
            oursMs[sprites].push_back(a.medianMs);
            theirsMs[sprites].push_back(b.medianMs);
            // Below 1 means ours was faster: 2.0 ms against 2.5 ms gives 0.8. The median is later
            // taken over these ratios, which need not equal the ratio of the two medians in the
            // table.
            ratios[sprites].push_back(a.medianMs / b.medianMs);
            cpuRatios[sprites].push_back(a.cpuMs / b.cpuMs);
            oursRenderer = a.renderer;
            theirsRenderer = b.renderer;
        }
    }
    out << "The same field of textured sprites, moving and turning, in a "
           "640 x 960 window, no vsync; each program started "
        << repeats << (repeats == 1 ? " time" : " times")
        << " per count, the two taking turns. Frame time: median over a run (move, draw, "
           "present), then the median of the runs, with the fastest and slowest run. Ratio: "
           "the median of the ratios of runs made back to back; the CPU ratio the same of "
           "processor time per frame. Aim: ours at least as fast (ratio at most 1).\n\n";
    out << "Ours: " << oursRenderer << "; the peer's: " << theirsRenderer << ".\n\n";
    out << "| sprites | ours ms | peer ms | ours / peer | ours / peer, CPU | misses |\n"
           "|--:|--:|--:|--:|--:|---|\n";
    auto spread = [](const std::vector<double>& v) {
        // Needs at least one value. The table is reached only when every repeat succeeded, so each
        // count has one entry per repeat.
        auto [low, high] = std::minmax_element(v.begin(), v.end());
        return fixed(bench::median(v), 2) + " (" + fixed(*low, 1) + "-" + fixed(*high, 1) + ")";
    };
    for (int sprites : kPeerSprites) {
        double ratio = bench::median(ratios[sprites]);
        bool slower = ratio > 1;
        out << "| " << grouped(sprites) << " | " << spread(oursMs[sprites]) << " | "
            << spread(theirsMs[sprites]) << " | " << fixed(ratio, 2) << " | "
            << fixed(bench::median(cpuRatios[sprites]), 2) << " | " << (slower ? "**slower**" : "-")
            << " |\n";
        if (slower)
            r.miss("many sprites, " + grouped(sprites) + ": ours takes " + fixed(ratio, 2) +
                   " times the peer's frame time");
    }
}

// The child's side of runChild: the result goes to standard output for the parent to parse, and a
// non-zero return tells it that the probe failed. The names must match those startup passes.
int child(const BenchOptions& o) {
    if (o.child == "first-frame") return bench::firstFrameProbe(o.assets, std::cout);
    if (o.child == "routes")
        return bench::routesProbe(o.assets, o.patient, o.drawEvery, std::cout, std::cerr);
    std::cerr << "tandrimo bench: no probe called " << o.child << "\n";
    return 2;
}

}  // namespace

int benchCommand(const BenchOptions& options) {
    if (!assetPackUsable("bench", options.assets)) return 2;
    // Must come before the report is begun, so that a probe prints none of the Markdown. The
    // children get the same --assets and so pass the same check above.
    if (!options.child.empty()) return child(options);

    Report r(std::cout);
    machine(r, options);
    frameCosts(r, options);
    // Flushed after each section, so the finished tables can be read while the next, slower
    // measurements run.
    std::cout.flush();
    simulation(r, options);
    std::cout.flush();
    startup(r, options);
    std::cout.flush();
    peer(r, options);

    std::cout << "\n## Misses\n\n";
    if (r.misses().empty()) std::cout << "Every figure meets its aim.\n";
    for (const std::string& m : r.misses()) std::cout << "- " << m << "\n";
    std::cout << "\nLoad average at the end: " << loadAverage() << "\n";
    // Misses do not count here. Status 2 is kept for a pack that cannot be used and for an unknown
    // probe.
    return r.anyFailed() ? 1 : 0;
}

}  // namespace tandrimo::app
