// Writes a played session as a `tandrimo run` script: the touches, back keys and trips to the
// background, with the time between them as waits. Replaying the script gives the game the
// same input at the same frames, so it reaches the same scenes.
//
//   ScriptRecorder rec;
//   rec.open("session.jsonl", false, &error);    // at the start: refused at once if it cannot be
//   rec.frame(dt);                               // after every frame the game ran
//   rec.touch(TouchPhase::Began, design, id);    // as input reaches the game (written at once)
//   rec.finish(&error);                          // the closing wait
//
// Without open() the script stays in memory (script(), save()).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/director.h"
#include "platform/headless/driver.h"

namespace tdm::headless {

// Also a driver's listener, so a session played through the driver (a walkthrough) can be
// written down: driver.setListener(&recorder).
class ScriptRecorder : public DriverListener {
public:
    // Input, in design points, in the order the game got it.
    void touch(TouchPhase phase, Vec2 design, int id = 0) override;
    void back() override;
    void pause() override;
    void resume() override;

    // One frame of `dt` seconds ran. A replay steps whole 1/60 s frames, so the time between
    // two inputs is written as the number of whole frames it comes to, with the remainder
    // carried on: frames of any length add up without drift.
    void frame(double dt) override;

    // The script so far, one command a line, ending with a wait for the time since the last
    // input (so a replay also lets the last fade or action run out).
    std::string script() const;
    bool save(const std::filesystem::path& file, std::string* error = nullptr) const;

    // Writes the script to `file` from now on, each line flushed as it is recorded, so a crash
    // or a kill loses nothing already played. Refuses a folder, a place that cannot be written,
    // and an existing file unless `replace`.
    bool open(const std::filesystem::path& file, bool replace, std::string* error = nullptr);
    // Writes the closing wait and closes the file; false when any write to it failed.
    bool finish(std::string* error = nullptr);

    ScriptRecorder() = default;
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    double seconds() const { return seconds_; }

private:
    void command(const std::string& line);
    std::string waitLines(uint64_t frames) const;
    uint64_t dueFrames() const;

    void emit(const std::string& text);

    std::string lines_;  // the script, while it is not written to a file
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::string writeError_;  // the first write that failed
    double seconds_ = 0;      // played time since the start
    uint64_t framesOut_ = 0;  // frames already written as waits
};

}  // namespace tdm::headless
