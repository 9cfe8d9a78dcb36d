// The JSON-lines protocol of `tandrimo run` (see docs/run.md): one command object a line in,
// the events it caused and exactly one reply out. The session only parses, checks and
// formats; stepping, input and the tree are the driver's, the same code the C++ tests use.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/headless/driver.h"

namespace tdm::headless {

// Keys keep the order they were added in, so replies read as the protocol lists them.
using Json = nlohmann::ordered_json;

// One JSON value as one line of text, the same bytes on every run and machine: whole numbers
// without a fraction, others with up to 6 significant digits.
std::string jsonLine(const Json& value);
// A number as jsonLine writes it ("313", "0.5", "141.3"; "null" when not finite).
std::string formatNumber(double value);

// A node as `tree` and `find` show it. With `children`, the whole subtree under a
// "children" key; `visibleOnly` then leaves out invisible subtrees.
Json nodeJson(const Node& node, bool children = false, bool visibleOnly = false);
// An event line of the protocol ({"event":"scene",...}).
Json eventJson(const Event& event);

class Session {
public:
    // Input the session refuses before looking at it. A path of the most points fits in a line;
    // no command nests deeper than three levels ({"points":[[x,y]]}) or takes more than five
    // fields. Past these the JSON parser would recurse off the stack or slow to a crawl.
    static constexpr size_t kMaxLineBytes = size_t{1} << 18;
    static constexpr int kMaxNesting = 16;
    static constexpr int kMaxObjectMembers = 32;
    static constexpr int kMaxDragSteps = 10000;
    static constexpr size_t kMaxPathPoints = 10000;
    static constexpr double kMaxWaitSeconds = 3600;
    static constexpr int kMaxSurfacePixels = 16384;

    // The session reads the driver's event log and empties it as it reports the events.
    explicit Session(Driver& driver) : driver_(driver) {}

    // Why a line is refused before it is parsed (too long, nested too deep, an object of too
    // many members, a NUL byte), or nothing when it may be parsed. A cheap scan of the bytes.
    static std::optional<std::string> refusal(std::string_view line);

    // One input line (without its newline): the event lines it caused, then its reply. A blank
    // line gives nothing. Never throws for anything in the line.
    std::vector<std::string> handle(std::string_view line);
    // The events that happened since the last command (the boot's, before the first one).
    std::vector<std::string> takeEvents();
    // True once `quit` has been answered.
    bool finished() const { return finished_; }

    // Reads lines until the end of the input or `quit`, writing every line with a flush (the
    // events already in the log first). Returns false when the output failed.
    bool run(std::istream& in, std::ostream& out);

private:
    Json dispatch(const Json& command);
    Driver& driver_;
    bool finished_ = false;
};

}  // namespace tdm::headless
