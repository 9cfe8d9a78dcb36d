// `tandrimo run` as another program sees it: the real binary, fed through a pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "automation/protocol.h"
#include "automation/recorder.h"
#include "engine/engine.h"
#include "platform/headless/driver.h"
#include "tests/app/program.h"

using tdm::headless::Json;

namespace {

namespace fs = std::filesystem;

// The path comes from a macro the build must define. run() puts it in single quotes for the shell,
// so it may hold spaces but no single quote, while Child passes it to execv as it is.
const std::string kBinary = TANDRIMO_BINARY;
const std::string kAssets = TANDRIMO_DEFAULT_ASSETS;

// getline drops the newline and adds no empty line after a final one: "a\n\nb\n" gives "a", "" and
// "b". A last line without a newline still counts.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The process id keeps test programs that run at the same time apart. Tests within one process
// share the folder, which TearDown removes after each of them.
fs::path tempDir() {
    return fs::temp_directory_path() / ("tandrimo_run_test_" + std::to_string(getpid()));
}

// Creates the folder on each call, since TearDown of the previous test removed it, and replaces a
// file of the same name. The unnamed stream closes at the end of its statement, so the content is
// written out before a child process opens the file.
fs::path tempFile(const std::string& name, const std::string& content) {
    fs::path dir = tempDir();
    fs::create_directories(dir);
    fs::path file = dir / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

using tdm::testing::Output;

// Runs `tandrimo run` with `args`, its standard input from `input`.
Output run(const std::string& input, const std::string& args = "") {
    // Input goes through a file because the tests send NUL bytes and megabytes on one line, which
    // a shell command line cannot carry. Tests that use --script pass "", so standard input is at
    // its end from the start.
    fs::path in = tempFile("input.jsonl", input);
    // `args` goes in unquoted, so callers quote their own paths. Standard error is dropped to
    // leave only protocol lines in the text, which replies() then parses one by one.
    std::string command = "'" + kBinary + "' run --assets '" + kAssets + "' " + args + " < '" +
                          in.string() + "' 2>/dev/null";
    return tdm::testing::runShell(command);
}

class RunProgram : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw, and a folder that was never made, as in the
        // Child test, is no error.
        fs::remove_all(tempDir(), ec);
    }
};

// Picks the replies out of the output: a reply has an "ok" member, an event has "event" instead.
// Every line must be JSON, or the parse fails the calling test.
std::vector<Json> replies(const std::string& text) {
    std::vector<Json> out;
    for (const std::string& l : linesOf(text)) {
        Json j = Json::parse(l);
        if (j.contains("ok")) out.push_back(j);
    }
    return out;
}

TEST_F(RunProgram, TheProtocolsExampleReachesSelection) {
    Output out = run("{\"cmd\":\"tap\",\"x\":141,\"y\":173}\n{\"cmd\":\"scene\"}\n");
    EXPECT_EQ(out.status, 0);
    std::vector<std::string> lines = linesOf(out.text);
    // Stops here when the output is too short, because the checks below take three lines from the
    // front and index three from the back.
    ASSERT_GE(lines.size(), 4u) << out.text;
    // The boot's own events come first: the title scene and its music.
    std::vector<std::string> boot(lines.begin(), lines.begin() + 3);
    EXPECT_NE(std::find(boot.begin(), boot.end(),
                        R"({"event":"scene","name":"MainScene","transition":0})"),
              boot.end());
    EXPECT_NE(
        std::find(
            boot.begin(), boot.end(),
            R"({"event":"music","op":"play","path":"sounds/backgruondmusic.mp3","loop":true})"),
        boot.end());
    // Counted from the end, since the number of events the tap causes in between is not fixed: the
    // scene change, the reply to the tap, the reply to "scene".
    EXPECT_EQ(lines[lines.size() - 1], R"({"ok":true,"scene":"Selection","transition":false})");
    EXPECT_EQ(lines[lines.size() - 2], R"({"ok":true})");
    EXPECT_EQ(lines[lines.size() - 3], R"({"event":"scene","name":"Selection","transition":0})");
    size_t click = out.text.find(
        R"({"event":"effect","op":"play","path":"sounds/click.mp3","loop":false,"id":1})");
    size_t ad = out.text.find(
        R"({"event":"host","class":"com/quinfell/tandrimo/Tandrimo","method":"showChartBoostInterstital","arg":"main"})");
    // A failed find gives npos, the largest size_t, so a lost click would let the order check
    // below pass. Both positions are therefore checked first.
    EXPECT_NE(click, std::string::npos);
    EXPECT_NE(ad, std::string::npos);
    // Selection's set-up (its ad first) silences the title; the play button's click follows.
    EXPECT_LT(ad, click);
}

TEST_F(RunProgram, TwoRunsOfOneScriptGiveTheSameBytes) {
    std::string script =
        "{\"cmd\":\"wait\",\"s\":0.75}\n"
        "{\"cmd\":\"tree\"}\n"
        "{\"cmd\":\"tap\",\"x\":141.3,\"y\":173}\n"
        "{\"cmd\":\"wait\",\"s\":1.3}\n"
        "{\"cmd\":\"drag\",\"from\":[200,400],\"to\":[500,420],\"steps\":7}\n"
        "{\"cmd\":\"path\",\"points\":[[320,300],[330,310],[345,330]]}\n"
        "{\"cmd\":\"wait\",\"s\":2}\n"
        "{\"cmd\":\"tree\",\"visible_only\":true}\n"
        "{\"cmd\":\"flags\"}\n"
        "{\"cmd\":\"find\",\"image\":\"selection/1.png\"}\n"
        "{\"cmd\":\"back\"}\n"
        "{\"cmd\":\"time\"}\n";
    // The script needs a name of its own, because run() rewrites input.jsonl on every call.
    fs::path file = tempFile("twice.jsonl", script);
    Output first = run("", "--script '" + file.string() + "'");
    Output second = run("", "--script '" + file.string() + "'");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(second.status, 0);
    // One reply for each of the script's twelve commands; together with the size check below it
    // keeps two empty or cut-short outputs from counting as equal.
    EXPECT_EQ(replies(first.text).size(), 12u) << first.text.substr(0, 2000);
    EXPECT_GT(first.text.size(), 1000u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both outputs in full.
    EXPECT_TRUE(first.text == second.text) << "the two runs differ";
}

TEST_F(RunProgram, SurvivesBadInputAndEndsAtTheEndOfItsInput) {
    std::string input;
    input += "not json\n";
    input += "\n";
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28, an ordinary "(", cannot continue it.
    input += std::string("{\"cmd\":\"\xc3\x28\"}\n");  // a broken UTF-8 sequence
    const char withNul[] = "{\"cmd\":\"tap\0\",\"x\":1}\n";
    // The length is given because a string built from the pointer alone would end at the NUL.
    // sizeof also counts the literal's closing NUL, hence the - 1.
    input += std::string(withNul, sizeof withNul - 1);
    input += std::string(3 << 20, '[') + "\n";  // three megabytes on one line
    input += "{\"cmd\":\"wait\",\"s\":-5}\n";
    input += "{\"cmd\":\"wait\",\"s\":100000}\n";
    input += "{\"cmd\":\"screenshot\",\"path\":\"/no/such/folder/a.png\"}\n";
    input += "{\"cmd\":\"drag\",\"from\":[0,0],\"to\":[1,1],\"steps\":1000000}\n";
    input += "{\"cmd\":\"fly\"}\n";
    input += "{\"cmd\":\"time\"}";  // no newline at the very end
    Output out = run(input);
    EXPECT_EQ(out.status, 0);
    std::vector<Json> r = replies(out.text);
    // Eleven lines go in and ten replies come out, as the blank line gets none. All but the last
    // must be refusals with a message.
    ASSERT_EQ(r.size(), 10u) << out.text.substr(0, 3000);
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        EXPECT_EQ(r[i]["ok"], false) << r[i];
        EXPECT_FALSE(r[i].value("error", "").empty()) << r[i];
    }
    // The time is still 0, so neither the refused waits nor the refused drag advanced the game's
    // clock.
    EXPECT_EQ(r.back(), Json::parse(R"({"ok":true,"t":0})"));
}

TEST_F(RunProgram, QuitEndsTheSessionAndAMissingScriptIsAnError) {
    Output out = run("{\"cmd\":\"quit\"}\n{\"cmd\":\"time\"}\n");
    EXPECT_EQ(out.status, 0);
    // Only "quit" is answered; the "time" after it is left unread or ignored.
    EXPECT_EQ(replies(out.text).size(), 1u);

    Output missing = run("", "--script /no/such/script.jsonl");
    // A script that cannot be opened gives status 2 and an empty standard output, without even the
    // boot's events.
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.text.empty());
}

// A child process with its standard input and output on pipes.
class Child {
public:
    // The parent writes to in[1] and reads from out[0]; the child has the other two ends. If a
    // pipe or the fork fails, pid_ stays -1 and started() is false.
    explicit Child(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, 2);
            // After dup2 the originals must go. A child still holding in[1] would keep its own
            // input open and never see the end that closeInput() is meant to give.
            close(in[0]), close(in[1]), close(out[0]), close(out[1]);
            execv(argv[0], argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied
            // from the test program, and 127 is the status a shell gives for a command it cannot
            // find.
            _exit(127);
        }
        close(in[0]);
        // While the parent held out[1], read() could not report the end of output after the child
        // exits.
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~Child() {
        closeInput();
        if (fromChild_ >= 0) close(fromChild_);
        // A test that stops early never calls wait(), so the child is killed and reaped here,
        // leaving no process behind.
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // ASSERT_EQ needs a function that returns void, and on failure it leaves only send(), not the
    // test that called it.
    void send(const std::string& line) {
        std::string text = line + "\n";
        ASSERT_EQ(write(toChild_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Setting -1 makes a second call harmless, which the destructor relies on.
    void closeInput() {
        if (toChild_ >= 0) close(toChild_);
        toChild_ = -1;
    }
    // The next line of output, or nothing if none comes within the time limit.
    std::optional<std::string> readLine(std::chrono::seconds limit = std::chrono::seconds(20)) {
        // The deadline is fixed once, so a line that arrives in several pieces shares one limit
        // and does not restart it with each piece.
        auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            // One read can bring several lines, so buffered ones are handed out before waiting for
            // more.
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[4096];
            ssize_t n = read(fromChild_, chunk, sizeof chunk);
            // Zero is the end of the output. Text without a closing newline stays in buffer_ and
            // is not returned as a line.
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // The next reply, skipping events.
    std::optional<std::string> readReply() {
        // Replies are known by their first member, so "ok" must be written first. The time limit
        // applies to each line read, not to the whole search.
        while (auto line = readLine())
            if (line->rfind("{\"ok\"", 0) == 0) return line;
        return std::nullopt;
    }
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        // Stops the destructor from signalling a process id that has been reaped and may belong to
        // another process. Call closeInput() or send "quit" first, or a child waiting for input
        // would block this.
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    bool waited_ = false;
    std::string buffer_;
};

TEST_F(RunProgram, AnswersEachLineBeforeTheNextArrives) {
    Child child({kBinary, "run", "--assets", kAssets});
    ASSERT_TRUE(child.started());
    // The boot's events come at once, before any command.
    std::optional<std::string> line;
    while ((line = child.readLine()) &&
           *line != R"({"event":"scene","name":"MainScene","transition":0})")
        EXPECT_EQ(line->rfind("{\"event\"", 0), 0u) << *line;
    // The loop ends on the title scene or on no line at all; this tells the two apart.
    ASSERT_TRUE(line) << "no title scene before the first command";
    // The input stays open while each reply is awaited. C output to a pipe is normally held back
    // until a buffer fills, so a reply that was not flushed would run into the time limit here.
    child.send(R"({"cmd":"wait","s":0.5})");
    EXPECT_EQ(child.readReply(), R"({"ok":true})");
    child.send("oops");
    std::optional<std::string> bad = child.readReply();
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->rfind(R"({"ok":false,"error":"not valid JSON)", 0), 0u) << *bad;
    child.send(R"({"cmd":"time"})");
    // Still 0.5, so the bad line in between took no game time.
    EXPECT_EQ(child.readReply(), R"({"ok":true,"t":0.5})");
    child.closeInput();
    EXPECT_EQ(child.wait(), 0);
}

TEST_F(RunProgram, ReplaysARecordedSessionToTheSameScenes) {
    // A desktop session on the real game at 30 frames a second, recorded.
    std::vector<std::string> played;
    std::string script;
    {
        tdm::headless::DriverOptions options;
        options.assets = kAssets;
        tdm::headless::Driver desk(options);
        desk.bootGame();
        tdm::headless::ScriptRecorder rec;
        auto frames = [&](double seconds) {
            // Rounding matters for the single frame inside tap(): 1.0 / 30 * 30 may fall just
            // below 1 and would otherwise give no frame at all.
            for (int i = 0; i < std::lround(seconds * 30); ++i) {
                tdm::Director::instance().mainLoop(1.0f / 30);
                rec.frame(1.0 / 30);
            }
        };
        // Each touch goes to the game and to the recorder, in the same order and with the same
        // frames between, so the script holds what the game saw.
        auto tap = [&](tdm::Vec2 p) {
            desk.touch(tdm::TouchPhase::Began, p);
            rec.touch(tdm::TouchPhase::Began, p);
            frames(1.0 / 30);
            desk.touch(tdm::TouchPhase::Ended, p);
            rec.touch(tdm::TouchPhase::Ended, p);
        };
        frames(1);
        tap({141.3f, 173});  // the title's play button
        frames(2);
        tap({321, 412});  // the front patient
        frames(2);
        desk.back();
        rec.back();
        frames(1);
        for (const auto& e : desk.events().all())
            if (e.kind == tdm::headless::Event::Kind::Scene) played.push_back(e.name);
        script = rec.script();
    }
    fs::path file = tempFile("recorded.jsonl", script);
    Output out = run("", "--script '" + file.string() + "'");
    EXPECT_EQ(out.status, 0);
    std::vector<std::string> replayed;
    for (const std::string& l : linesOf(out.text)) {
        Json j = Json::parse(l);
        if (j.value("event", "") == "scene") replayed.push_back(j["name"]);
        if (j.contains("ok")) {
            EXPECT_EQ(j["ok"], true) << l;
        }
    }
    // Two sessions that never left the title would also match, so the recorded one must have
    // changed scene at least once.
    ASSERT_GE(played.size(), 2u) << "the session should leave the title scene";
    EXPECT_EQ(replayed, played) << script;
}

}  // namespace
