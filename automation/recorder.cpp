#include "automation/recorder.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

#include "automation/protocol.h"
#include "platform/headless/driver.h"

namespace tdm::headless {
namespace {

// The shortest text that reads back as the same float: the replayed touch lands on exactly
// the same design point.
std::string coordinate(float v) {
    if (v == 0) return "0";
    char text[32];
    auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "cancelled";
}

// `wait` takes at most an hour at a time.
constexpr uint64_t kFramesPerWait =
    static_cast<uint64_t>(Session::kMaxWaitSeconds / Driver::kFrameSeconds + 0.5);

}  // namespace

uint64_t ScriptRecorder::dueFrames() const {
    auto total = static_cast<uint64_t>(std::llround(seconds_ / Driver::kFrameSeconds));
    return total > framesOut_ ? total - framesOut_ : 0;
}

std::string ScriptRecorder::waitLines(uint64_t frames) const {
    std::string out;
    while (frames > 0) {
        uint64_t n = std::min(frames, kFramesPerWait);
        // Six significant digits of n / 60 always round back to n frames below an hour.
        out += "{\"cmd\":\"wait\",\"s\":" + formatNumber(static_cast<double>(n) / 60.0) + "}\n";
        frames -= n;
    }
    return out;
}

void ScriptRecorder::emit(const std::string& text) {
    if (!file_) {
        lines_ += text;
        return;
    }
    if (!writeError_.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
        writeError_ = std::strerror(errno);
}

void ScriptRecorder::command(const std::string& line) {
    uint64_t frames = dueFrames();
    std::string text = waitLines(frames);
    framesOut_ += frames;
    text += line;
    text += '\n';
    emit(text);
}

bool ScriptRecorder::open(const std::filesystem::path& file, bool replace, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = file.string() + ": " + why;
        return false;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return refuse("it is a folder");
    // "x": made here and now, never an existing file replaced by surprise.
    std::FILE* f = std::fopen(file.c_str(), replace ? "wb" : "wbx");
    if (!f) {
        if (errno == EEXIST) return refuse("it exists already (--force replaces it)");
        return refuse(std::strerror(errno));
    }
    if (file_) std::fclose(file_);
    file_ = f;
    path_ = file;
    writeError_.clear();
    // What was recorded before goes out first.
    std::string before = std::exchange(lines_, {});
    if (!before.empty()) emit(before);
    return true;
}

bool ScriptRecorder::finish(std::string* error) {
    if (!file_) return true;
    uint64_t frames = dueFrames();
    emit(waitLines(frames));
    framesOut_ += frames;
    if (std::fclose(file_) != 0 && writeError_.empty()) writeError_ = std::strerror(errno);
    file_ = nullptr;
    if (!writeError_.empty()) {
        if (error) *error = "cannot write the script to " + path_.string() + ": " + writeError_;
        return false;
    }
    return true;
}

ScriptRecorder::~ScriptRecorder() {
    // Every line is out already; only the closing wait is missing.
    if (file_) std::fclose(file_);
}

void ScriptRecorder::touch(TouchPhase phase, Vec2 design, int id) {
    // A replay refuses what no finger can do; better a missing event than a broken script.
    if (!std::isfinite(design.x) || !std::isfinite(design.y) || id < 0) return;
    std::string line = "{\"cmd\":\"touch\",\"phase\":\"";
    line += phaseName(phase);
    line += "\",\"x\":" + coordinate(design.x) + ",\"y\":" + coordinate(design.y);
    if (id != 0) line += ",\"id\":" + std::to_string(id);
    line += '}';
    command(line);
}

void ScriptRecorder::back() {
    command("{\"cmd\":\"back\"}");
}

void ScriptRecorder::pause() {
    command("{\"cmd\":\"pause\"}");
}

void ScriptRecorder::resume() {
    command("{\"cmd\":\"resume\"}");
}

void ScriptRecorder::frame(double dt) {
    if (std::isfinite(dt) && dt > 0) seconds_ += dt;
}

std::string ScriptRecorder::script() const {
    return lines_ + waitLines(dueFrames());
}

bool ScriptRecorder::save(const std::filesystem::path& file, std::string* error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::string text = script();
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (out) out.close();
    if (!out) {
        if (error) *error = "cannot write the script to " + file.string();
        return false;
    }
    return true;
}

}  // namespace tdm::headless
