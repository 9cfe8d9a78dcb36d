// The script recorder: what a played session writes, and that replaying it through the
// protocol reaches the same scenes even when the recorded frames were not 1/60 s long.
#include "automation/recorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "automation/protocol.h"
#include "engine/engine.h"
#include "platform/headless/driver.h"

using namespace tdm;
using tdm::headless::Driver;
using tdm::headless::Json;
using tdm::headless::ScriptRecorder;
using tdm::headless::Session;

namespace {

// A newline ends each command, so getline yields one entry per command and no empty one after the
// last newline.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The frames a script's waits add up to, as a replay counts them.
long long waitedFrames(const std::string& script) {
    long long frames = 0;
    for (const std::string& l : linesOf(script)) {
        Json j = Json::parse(l);
        // Rounded, not truncated: one frame is written as 0.0166667, which times 60 is 1.000002,
        // and a value printed slightly low would otherwise lose a whole frame.
        if (j["cmd"] == "wait") frames += std::llround(j["s"].get<double>() * 60);
    }
    return frames;
}

TEST(Recorder, WritesInputWithTheFramesBetweenAsWaits) {
    ScriptRecorder rec;
    // Three frames of 1/30 s must merge into a single wait of 0.1 s, written only when the touch
    // arrives.
    for (int i = 0; i < 3; ++i) rec.frame(1.0 / 30);
    rec.touch(TouchPhase::Began, {141.3f, 173}, 0);
    rec.frame(1.0 / 60);
    rec.touch(TouchPhase::Ended, {141.3f, 173}, 0);
    rec.back();  // no frame in between: no wait either
    rec.frame(0.25);
    rec.pause();
    rec.resume();
    // Negative zero has to come out as a plain 0. The id appears in the line because it is 2; the
    // touches with id 0 above are written without one.
    rec.touch(TouchPhase::Moved, {-0.0f, 2.5f}, 2);
    rec.touch(TouchPhase::Cancelled, {1, 2}, 2);
    // No input follows this frame, yet script() must still end with its wait, or a replay would
    // stop half a second early.
    rec.frame(0.5);
    EXPECT_EQ(rec.script(),
              "{\"cmd\":\"wait\",\"s\":0.1}\n"
              "{\"cmd\":\"touch\",\"phase\":\"began\",\"x\":141.3,\"y\":173}\n"
              "{\"cmd\":\"wait\",\"s\":0.0166667}\n"
              "{\"cmd\":\"touch\",\"phase\":\"ended\",\"x\":141.3,\"y\":173}\n"
              "{\"cmd\":\"back\"}\n"
              "{\"cmd\":\"wait\",\"s\":0.25}\n"
              "{\"cmd\":\"pause\"}\n"
              "{\"cmd\":\"resume\"}\n"
              "{\"cmd\":\"touch\",\"phase\":\"moved\",\"x\":0,\"y\":2.5,\"id\":2}\n"
              "{\"cmd\":\"touch\",\"phase\":\"cancelled\",\"x\":1,\"y\":2,\"id\":2}\n"
              "{\"cmd\":\"wait\",\"s\":0.5}\n");
}

TEST(Recorder, TouchesKeepTheirExactDesignPoint) {
    ScriptRecorder rec;
    // Values that short decimals get wrong: 1/3 has no finite decimal form, and 639.99994f is the
    // float just below 640, which six digits would round up to 640.
    const float xs[] = {141.3f, 0.220833f * 640, 1.0f / 3, 639.99994f};
    for (float x : xs) rec.touch(TouchPhase::Began, {x, 960 - x});
    std::vector<std::string> lines = linesOf(rec.script());
    // Fatal on purpose, since the loop below indexes xs by line number and extra lines would read
    // past its end.
    ASSERT_EQ(lines.size(), std::size(xs));
    for (size_t i = 0; i < lines.size(); ++i) {
        Json j = Json::parse(lines[i]);
        // The parsed number is a double, and the double 141.3 differs from 141.3f. Only after
        // narrowing back to float can the comparison be exact.
        EXPECT_EQ(static_cast<float>(j["x"].get<double>()), xs[i]) << lines[i];
        EXPECT_EQ(static_cast<float>(j["y"].get<double>()), 960 - xs[i]) << lines[i];
    }
}

TEST(Recorder, UnevenFramesAddUpWithoutDrift) {
    ScriptRecorder rec;
    // 47 frames a second for ten seconds, a touch every seventh frame.
    const double dt = 1.0 / 47;
    // Seven frames of 1/47 s are about 8.94 replay frames. Rounding each wait on its own would
    // give 67 waits of 9 frames plus a last one of 1, 604 in all; carrying the remainder from wait
    // to wait gives the 600 that ten seconds hold.
    for (int i = 1; i <= 470; ++i) {
        rec.frame(dt);
        if (i % 7 == 0) rec.touch(TouchPhase::Moved, {1, 1});
    }
    EXPECT_EQ(waitedFrames(rec.script()), 600);

    // More than the hour a wait may take at a time: split, and every part accepted.
    ScriptRecorder longSession;
    longSession.frame(5000);
    std::string script = longSession.script();
    EXPECT_EQ(script, "{\"cmd\":\"wait\",\"s\":3600}\n{\"cmd\":\"wait\",\"s\":1400}\n");
    headless::DriverOptions none;
    Driver d(none);
    d.bootScene(Scene::create());
    Session session(d);
    // handle() returns a list of lines for each command, and the reply to the command itself is
    // the last of them.
    for (const std::string& l : linesOf(script))
        EXPECT_EQ(session.handle(l).back(), "{\"ok\":true}");
    // 5000 s at 60 frames a second, so neither part of the split wait was cut short.
    EXPECT_EQ(d.frames(), 300000u);
}

// Reads in binary so the bytes are compared as they lie on disk. A file that cannot be opened
// gives an empty string, which then fails the caller's comparison.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Recorder, AnOpenedFileGetsEachLineAsItIsRecorded) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time from sharing a file.
    fs::path file = fs::temp_directory_path() / ("tandrimo_stream_" + std::to_string(::getpid()));
    // open() is called below without replace and refuses a file that exists, so a leftover from an
    // earlier run has to go first.
    fs::remove(file);
    std::string error;
    {
        ScriptRecorder rec;
        ASSERT_TRUE(rec.open(file, false, &error)) << error;
        rec.frame(0.5);
        rec.touch(TouchPhase::Began, {10, 20});
        // On disk before the session ends: a crash or a kill now loses nothing.
        EXPECT_EQ(fileText(file),
                  "{\"cmd\":\"wait\",\"s\":0.5}\n"
                  "{\"cmd\":\"touch\",\"phase\":\"began\",\"x\":10,\"y\":20}\n");
        // This frame has no input after it to push its wait out, so finish() has to write what is
        // still pending.
        rec.frame(0.25);
        ASSERT_TRUE(rec.finish(&error)) << error;
    }
    EXPECT_EQ(linesOf(fileText(file)).back(), "{\"cmd\":\"wait\",\"s\":0.25}");
    fs::remove(file);
}

TEST(Recorder, OpeningRefusesAtOnceWhatCannotTakeTheScript) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tandrimo_rec_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before the cases below look at it.
    std::ofstream(dir / "kept.jsonl") << "an earlier session\n";
    struct Case {
        fs::path file;
        bool replace;
        // A fragment the error must contain. Two of them are the system's own wording: a missing
        // parent folder gives "No such file", and using the regular file kept.jsonl as a folder
        // gives "Not a directory".
        const char* says;
    } cases[] = {
        {dir, false, "it is a folder"},
        {dir, true, "it is a folder"},
        {dir / "missing" / "x.jsonl", false, "No such file"},
        {dir / "kept.jsonl" / "x.jsonl", false, "Not a directory"},
        {dir / "kept.jsonl", false, "exists already (--force replaces it)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        ScriptRecorder rec;
        std::string error;
        EXPECT_FALSE(rec.open(c.file, c.replace, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // A refusal must come before any truncation: the earlier session is still whole after all five
    // attempts.
    EXPECT_EQ(fileText(dir / "kept.jsonl"), "an earlier session\n");

    // Replacing is asked for; a device that takes nothing fails the writes, and finish says so.
    ScriptRecorder replacing;
    std::string error;
    ASSERT_TRUE(replacing.open(dir / "kept.jsonl", true, &error)) << error;
    replacing.back();
    EXPECT_TRUE(replacing.finish(&error)) << error;
    EXPECT_EQ(fileText(dir / "kept.jsonl"), "{\"cmd\":\"back\"}\n");

    ScriptRecorder full;
    // On Linux this device opens normally but fails each write for lack of space. It already
    // exists, so replace has to be true to get past the check for existing files.
    ASSERT_TRUE(full.open("/dev/full", true, &error)) << error;
    full.back();
    EXPECT_FALSE(full.finish(&error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST(Recorder, SavesTheScriptAndSaysWhenItCannot) {
    ScriptRecorder rec;
    rec.back();
    rec.frame(0.5);
    std::filesystem::path file = std::filesystem::temp_directory_path() / "tandrimo_rec.jsonl";
    std::string error;
    ASSERT_TRUE(rec.save(file, &error)) << error;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), rec.script());
    std::filesystem::remove(file);

    // The error has to name the path, so that the user can tell which file could not be written.
    EXPECT_FALSE(rec.save("/no/such/folder/x.jsonl", &error));
    EXPECT_NE(error.find("/no/such/folder/x.jsonl"), std::string::npos) << error;
}

// --- a recorded session replayed --------------------------------------------------------------

// Three scenes whose changes depend on time as well as input:
//   Door ignores taps for its first second, then a tap fades to Room;
//   Room goes to Hall after a drag of more than 100 points to the right;
//   Hall goes back to Door on the back key.
RefPtr<Scene> door();
// door() calls room() and room() calls hall() ahead of their bodies, so both need declaring here.
RefPtr<Scene> room();
RefPtr<Scene> hall();

// A layer whose behaviour comes from outside: setUp stores the handlers and starts actions, and
// the overrides pass input on to whichever handlers were set. An unset handler means the input is
// ignored. The name is what the scene events in these tests are compared by.
class Place : public Layer {
public:
    Place(std::string name, std::function<void(Place&)> setUp) : name_(std::move(name)) {
        setTouchEnabled(true);
        setKeypadEnabled(true);
        // Runs in the constructor body, when every member is already initialised, so setUp may
        // assign the handlers and start actions on the layer.
        if (setUp) setUp(*this);
    }
    std::string_view className() const override { return name_; }
    // Kept from the first touch so that the ended handler can measure the whole drag; the moves in
    // between are not looked at.
    void onTouchesBegan(TouchSet t) override { start = t[0]->location; }
    void onTouchesEnded(TouchSet t) override {
        if (ended) ended(*this, t[0]->location);
    }
    void onBackKey() override {
        if (back) back();
    }
    bool ready = false;
    Vec2 start;
    std::function<void(Place&, Vec2)> ended;
    std::function<void()> back;

private:
    std::string name_;
};

RefPtr<Scene> sceneOf(RefPtr<Layer> layer) {
    auto s = Scene::create();
    s->addChild(layer, 0);
    return s;
}

RefPtr<Scene> door() {
    return sceneOf(make<Place>("Door", [](Place& p) {
        // The action runs on the very layer that p refers to, so the reference is used only while
        // that layer runs its actions. Time counts from when the layer comes on stage.
        p.runAction(seq(delay(1), call([&p] { p.ready = true; })));
        p.ended = [](Place& self, Vec2) {
            // room() is called at the moment of the tap, so each visit builds a fresh scene. The
            // fade lasts 0.4 s, or 24 frames at 60 a second.
            if (self.ready) Director::instance().replaceScene(room(), 0.4f);
        };
    }));
}

RefPtr<Scene> room() {
    return sceneOf(make<Place>("Room", [](Place& p) {
        p.ended = [](Place& self, Vec2 end) {
            // Strictly more than 100: the drag from 100 to 300 in the tests covers 200 and passes,
            // while a tap in one place covers 0.
            if (end.x - self.start.x > 100) Director::instance().replaceScene(hall());
        };
    }));
}

RefPtr<Scene> hall() {
    return sceneOf(make<Place>(
        "Hall", [](Place& p) { p.back = [] { Director::instance().replaceScene(door()); }; }));
}

std::vector<std::string> sceneEvents(const std::deque<headless::Event>& events) {
    std::vector<std::string> names;
    for (const auto& e : events)
        if (e.kind == headless::Event::Kind::Scene) names.push_back(e.name);
    return names;
}

TEST(Recorder, ARecordedSessionReplaysToTheSameScenes) {
    headless::DriverOptions none;
    std::string script;
    std::vector<std::string> played;
    {
        // A desktop session at 30 frames a second: the game runs frames of 1/30 s.
        Driver desk(none);
        desk.bootScene(door());
        ScriptRecorder rec;
        // Runs the game and tells the recorder the same frame length. For 0.5 s that is 15 loops
        // here, which the replay has to cover with 30 frames of 1/60 s.
        auto frames = [&](double seconds) {
            for (int i = 0; i < std::lround(seconds * 30); ++i) {
                Director::instance().mainLoop(1.0f / 30);
                rec.frame(1.0 / 30);
            }
        };
        // Each input goes to the game and to the recorder with no frame between them, so both see
        // it at the same moment of the session.
        auto touch = [&](TouchPhase phase, Vec2 p) {
            desk.touch(phase, p);
            rec.touch(phase, p);
        };
        auto tap = [&](Vec2 p) {
            touch(TouchPhase::Began, p);
            frames(1.0 / 30);
            touch(TouchPhase::Ended, p);
        };
        frames(0.5);
        tap({320, 480});  // too early: Door is not ready
        frames(1.0);
        tap({320, 480});
        // Longer than the 0.4 s fade, so the drag that follows starts with Room fully on stage.
        frames(0.6);
        touch(TouchPhase::Began, {100, 500});
        for (int x = 150; x <= 300; x += 50) {
            touch(TouchPhase::Moved, {static_cast<float>(x), 500});
            frames(1.0 / 30);
        }
        touch(TouchPhase::Ended, {300, 500});
        frames(0.3);
        desk.back();
        rec.back();
        frames(0.2);
        // Copied out as plain names because the driver and its events end with this block.
        played = sceneEvents(desk.events().all());
        script = rec.script();
    }
    // Checks the played session first: if it had got stuck at Door, a replay stuck there as well
    // would still compare equal.
    ASSERT_EQ(played, (std::vector<std::string>{"Door", "Room", "Hall", "Door"}));

    Driver replay(none);
    replay.bootScene(door());
    Session session(replay);
    std::vector<std::string> replayed;
    // Events and replies come through the same list. A line without an "event" key reads as an
    // empty name and is skipped, and only lines that carry "ok" are checked for success.
    auto note = [&](const std::vector<std::string>& lines) {
        for (const std::string& l : lines) {
            Json j = Json::parse(l);
            if (j.value("event", "") == "scene") replayed.push_back(j["name"]);
            if (j.contains("ok")) {
                EXPECT_EQ(j["ok"], true) << l;
            }
        }
    };
    // Booting already raised the first Door event, before any command was handled, so it is
    // collected here to keep the list complete.
    note(session.takeEvents());
    for (const std::string& l : linesOf(script)) note(session.handle(l));
    EXPECT_EQ(replayed, played) << script;
}

// A walkthrough plays through the driver itself; with the recorder as the driver's listener its
// script is what `tandrimo autoplay --record` writes, and it must replay to the same scenes.
TEST(Recorder, ListensToADriverAndItsScriptReplaysTheSameScenes) {
    headless::DriverOptions none;
    std::string script;
    std::vector<std::string> played;
    {
        Driver d(none);
        ScriptRecorder rec;
        // Set before the scene boots, so the recorder hears everything the driver does from its
        // first frame on.
        d.setListener(&rec);
        d.bootScene(door());
        d.wait(0.5);
        d.tap({320, 480});  // too early: Door is not ready
        d.wait(1.0);
        d.tap({320, 480});
        d.wait(0.6);
        d.pause();
        d.wait(0.2);
        d.resume();
        const Vec2 swipe[] = {{100, 500}, {150, 500}, {200, 500}, {250, 500}, {300, 500}};
        d.path(swipe);
        d.wait(0.3);
        d.back();
        d.wait(0.2);
        // rec is declared after d and is therefore destroyed first; detaching it keeps the driver
        // from holding a pointer to a dead listener.
        d.setListener(nullptr);
        played = sceneEvents(d.events().all());
        script = rec.script();
    }
    ASSERT_EQ(played, (std::vector<std::string>{"Door", "Room", "Hall", "Door"}));
    // Scene names say nothing about pausing, so the pause is looked for in the script itself.
    EXPECT_NE(script.find("{\"cmd\":\"pause\"}"), std::string::npos) << script;

    Driver replay(none);
    replay.bootScene(door());
    Session session(replay);
    std::vector<std::string> replayed;
    // takeEvents() is not called here: the Door event raised by booting is expected among the
    // lines that handle() returns.
    for (const std::string& l : linesOf(script))
        for (const std::string& out : session.handle(l)) {
            Json j = Json::parse(out);
            if (j.value("event", "") == "scene") replayed.push_back(j["name"]);
        }
    EXPECT_EQ(replayed, played) << script;
}

}  // namespace
