/*
 * Runs a line-by-line JSON protocol over the driver: commands come in one per line, and events and
 * replies go out one per line. Session::run reads a line and passes it to handle, which screens
 * the raw bytes with refusal, parses them and lets dispatch call the driver. Args checks the
 * fields, and a failed check throws BadInput, which handle turns into an error reply so that the
 * session goes on. The driver's event log is the shared state: whatever a command caused is
 * drained from it and written before that command's reply. The quit command sets finished_, which
 * ends the loop in run after its reply has gone out.
 */
#include "automation/protocol.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <istream>
#include <optional>
#include <ostream>
#include <system_error>

#include "automation/screenshot.h"
#include "engine/core/label.h"
#include "engine/core/layer.h"
#include "engine/core/particle_system.h"
#include "game/shell/progress.h"

namespace tdm::headless {

// --- writing -------------------------------------------------------------------------------------

std::string formatNumber(double value) {
    // JSON has no spelling for NaN or the infinities, so they go out as null and the line stays
    // parseable.
    if (!std::isfinite(value)) return "null";
    if (value == 0) return "0";  // also turns -0 into 0
    char text[40];
    std::to_chars_result r;
    // Whole values below 1e15 print as plain digits, so 312.0 gives "312". The rest get six
    // significant digits: a float 0.1 widened to double, 0.100000001490116..., comes out as "0.1",
    // and 1234567.5 as "1.23457e+06". The longest result fits the buffer with room to spare, which
    // is why r.ec is not looked at.
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15)
        r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0);
    else
        r = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    // to_chars writes no terminating NUL; r.ptr is the only mark of where the text ends.
    return std::string(text, r.ptr);
}

namespace {

// Appends j to out without spaces, calling itself for nested values. It exists beside the
// library's dump so that floats go through formatNumber; strings and keys still use dump for their
// escaping.
void write(std::string& out, const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean:
            out += j.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::number_integer:
            out += std::to_string(j.get<int64_t>());
            break;
        case Json::value_t::number_unsigned:
            out += std::to_string(j.get<uint64_t>());
            break;
        case Json::value_t::number_float:
            out += formatNumber(j.get<double>());
            break;
        case Json::value_t::string:
            // Messages may quote the player's input: never let a stray byte stop a reply.
            out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
            break;
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& item : j) {
                if (!first) out += ',';
                first = false;
                write(out, item);
            }
            out += ']';
            break;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : j.items()) {
                if (!first) out += ',';
                first = false;
                // Wrapping the key in a Json string gives it the same escaping, and the same
                // replacement of invalid UTF-8, as a string value gets.
                out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
                out += ':';
                write(out, item);
            }
            out += '}';
            break;
        }
        // Null lands here, and so do the library's binary and discarded values, which have no JSON
        // text of their own.
        default:
            out += "null";
            break;
    }
}

Json pair(float a, float b) {
    return Json::array({static_cast<double>(a), static_cast<double>(b)});
}

// The order is smallest x, smallest y, width, height: a corner and a size, not two corners.
Json rect(const Rect& r) {
    return Json::array({static_cast<double>(r.minX()), static_cast<double>(r.minY()),
                        static_cast<double>(r.size.width), static_cast<double>(r.size.height)});
}

}  // namespace

std::string jsonLine(const Json& value) {
    std::string out;
    write(out, value);
    return out;
}

// Describes one node and, when children is set, everything below it by recursion. Some keys appear
// only where they apply: "class" for layers, "text" for labels, "active" for particle systems,
// "image" when the driver knows one. A reader must therefore test for them.
Json nodeJson(const Node& node, bool children, bool visibleOnly) {
    Json j;
    j["type"] = std::string(node.typeName());
    if (auto* layer = dynamic_cast<const Layer*>(&node))
        j["class"] = std::string(layer->className());
    if (auto* label = dynamic_cast<const Label*>(&node)) j["text"] = label->text();
    if (auto* particles = dynamic_cast<const ParticleSystem*>(&node))
        j["active"] = particles->isActive();
    std::string_view image = Driver::imageOf(&node);
    if (!image.empty()) j["image"] = std::string(image);
    j["tag"] = node.tag();
    j["pos"] = pair(node.position().x, node.position().y);
    j["anchor"] = pair(node.anchorPoint().x, node.anchorPoint().y);
    j["size"] = pair(node.contentSize().width, node.contentSize().height);
    j["scale"] = pair(node.scaleX(), node.scaleY());
    j["rotation"] = static_cast<double>(node.rotation());
    j["opacity"] = static_cast<int>(node.opacity());
    j["visible"] = node.isVisible();
    j["z"] = node.localZOrder();
    j["box"] = rect(node.boundingBox());
    j["world"] = rect(node.worldBoundingBox());
    // The visibility filter acts on children only: the node passed in is described even when
    // hidden. Skipping a hidden child also drops its whole subtree, including descendants whose
    // own flag says visible. Without children the key is left out, while a childless node gets an
    // empty array.
    if (children) {
        Json list = Json::array();
        for (const auto& child : node.children())
            if (!visibleOnly || child->isVisible())
                list.push_back(nodeJson(*child, true, visibleOnly));
        j["children"] = std::move(list);
    }
    return j;
}

// Event is one struct shared by every kind, so which members mean something depends on kind and,
// for sounds, on op. Only those are written; a music event other than "play", for example, carries
// just its op.
Json eventJson(const Event& e) {
    Json j;
    switch (e.kind) {
        case Event::Kind::Scene:
            j["event"] = "scene";
            j["name"] = e.name;
            j["transition"] = static_cast<double>(e.fade);
            break;
        case Event::Kind::Music:
            j["event"] = "music";
            j["op"] = e.op;
            if (e.op == "play") {
                j["path"] = e.path;
                j["loop"] = e.loop;
            }
            break;
        case Event::Kind::Effect:
            j["event"] = "effect";
            j["op"] = e.op;
            if (e.op == "play") {
                j["path"] = e.path;
                j["loop"] = e.loop;
                // The id is what ties a later "stop" event to this "play", since the stop line
                // carries no path.
                j["id"] = e.id;
            } else if (e.op == "stop") {
                j["id"] = e.id;
            } else if (e.op == "preload") {
                j["path"] = e.path;
            }
            break;
        // Host calls reuse the general members: path holds the class and name holds the method.
        // The argument key is left out when there was none, which differs from an empty argument.
        case Event::Kind::Host:
            j["event"] = "host";
            j["class"] = e.path;
            j["method"] = e.name;
            if (e.arg) j["arg"] = *e.arg;
            break;
        case Event::Kind::Notification:
            j["event"] = "notification";
            j["name"] = e.name;
            break;
        case Event::Kind::Warning:
            j["event"] = "warning";
            j["message"] = e.message;
            break;
    }
    return j;
}

// --- reading commands ----------------------------------------------------------------------------

namespace {

// Thrown for mistakes in the input. It does not derive from std::exception, so handle can tell it
// from a failure inside the game and send its message without the "internal error" prefix.
struct BadInput {
    std::string message;
};

// Being noreturn lets checks read as plain statements and lets dispatch end in a call to fail with
// no return value after it.
[[noreturn]] void fail(std::string message) {
    throw BadInput{std::move(message)};
}

// Each answer carries its own article so that it fits after "not" in a message, as in "must be a
// string, not an array".
std::string_view kindOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

// Quotes a piece of the input in a message, shortened: an error must not echo a megabyte.
std::string quote(std::string_view text) {
    // The cut is made by bytes and may split a UTF-8 character; the writer replaces the broken
    // piece, so the reply is still valid JSON.
    constexpr size_t kShown = 60;
    std::string out = "\"";
    out += text.substr(0, kShown);
    if (text.size() > kShown) out += "...";
    out += '"';
    return out;
}

// Design points this far off screen mean a broken script, and would overflow the float maths
// of the view conversion.
constexpr double kMaxCoordinate = 1e6;

// The fields of one command, checked as they are read.
class Args {
public:
    // The command name is copied but the object is held by reference, so the parsed command must
    // outlive the Args. In dispatch it does, as handle owns it.
    Args(std::string_view command, const Json& object) : cmd_(command), obj_(object) {}

    // Refuses fields the command does not take: a misspelt optional field would otherwise be
    // a silent default.
    void allow(std::initializer_list<std::string_view> keys) const {
        for (const auto& [key, value] : obj_.items()) {
            if (key == "cmd") continue;
            bool known = false;
            for (std::string_view k : keys) known = known || key == k;
            if (!known) fail(cmd_ + " does not take " + quote(key));
        }
    }

    // A key set to null counts as present. An optional field given as null is thus refused for its
    // type and does not fall back to the default.
    bool has(const char* key) const { return obj_.contains(key); }

    // The returned reference points into the command object; nothing is copied, which matters for
    // long point lists.
    const Json& need(const char* key) const {
        auto it = obj_.find(key);
        if (it == obj_.end()) fail(cmd_ + ": missing \"" + key + "\"");
        return *it;
    }

    double number(const char* key) const { return numberOf(need(key), quoteKey(key)); }

    // The range is tested while the value is still a double, before the callers narrow it to
    // float. Both ends, -1e6 and 1e6, are accepted.
    double coordinate(const Json& value, const std::string& what) const {
        double v = numberOf(value, what);
        if (std::fabs(v) > kMaxCoordinate)
            fail(cmd_ + ": " + what + " must be between " + formatNumber(-kMaxCoordinate) +
                 " and " + formatNumber(kMaxCoordinate));
        return v;
    }

    Vec2 xy() const {
        return {static_cast<float>(coordinate(need("x"), "\"x\"")),
                static_cast<float>(coordinate(need("y"), "\"y\""))};
    }

    // An [x, y] pair.
    Vec2 point(const Json& value, const std::string& what) const {
        if (!value.is_array() || value.size() != 2)
            fail(cmd_ + ": " + what + " must be an [x, y] pair of numbers, not " +
                 (value.is_array() ? "an array of " + std::to_string(value.size()) + " values"
                                   : std::string(kindOf(value))));
        return {static_cast<float>(coordinate(value[0], what + " x")),
                static_cast<float>(coordinate(value[1], what + " y"))};
    }

    // Reads a required whole number in [lo, hi], both ends included. A whole float is accepted, so
    // 3.0 reads as 3, while 2.5 is refused. Callers narrow the result to int, so the bounds they
    // pass must fit in one.
    int64_t integer(const char* key, int64_t lo, int64_t hi) const {
        const Json& value = need(key);
        std::string what = quoteKey(key);
        // This conversion rejects non-numbers and fractions. For integer values the range test
        // below goes back to the stored integer and does not use v.
        double v = numberOf(value, what);
        if (std::nearbyint(v) != v) fail(cmd_ + ": " + what + " must be a whole number");
        // Integers are compared as integers: doubles lose precision past 2^53.
        bool inRange;
        int64_t n = 0;
        if (value.is_number_unsigned()) {
            uint64_t u = value.get<uint64_t>();
            // The sign of hi is tested first because a negative hi cast to unsigned would become a
            // huge limit. Comparing before the cast to signed also matters: 18446744073709551615
            // would otherwise turn into -1 and could pass as in range.
            inRange = hi >= 0 && u <= static_cast<uint64_t>(hi) && static_cast<int64_t>(u) >= lo;
            if (inRange) n = static_cast<int64_t>(u);
        } else if (value.is_number_integer()) {
            n = value.get<int64_t>();
            inRange = n >= lo && n <= hi;
        } else {
            // The cast to an integer comes only after the range test, because converting a double
            // that does not fit is undefined behaviour.
            inRange = v >= static_cast<double>(lo) && v <= static_cast<double>(hi);
            if (inRange) n = static_cast<int64_t>(v);
        }
        if (!inRange)
            fail(cmd_ + ": " + what + " must be between " + std::to_string(lo) + " and " +
                 std::to_string(hi));
        return n;
    }

    std::string string(const char* key) const {
        const Json& value = need(key);
        if (!value.is_string())
            fail(cmd_ + ": " + quoteKey(key) + " must be a string, not " +
                 std::string(kindOf(value)));
        return value.get<std::string>();
    }

    bool boolean(const char* key, bool otherwise) const {
        if (!has(key)) return otherwise;
        const Json& value = need(key);
        if (!value.is_boolean())
            fail(cmd_ + ": " + quoteKey(key) + " must be true or false, not " +
                 std::string(kindOf(value)));
        return value.get<bool>();
    }

private:
    static std::string quoteKey(const char* key) { return std::string("\"") + key + "\""; }

    // Every numeric field passes through here, so the callers can count on a finite double. The
    // parameter what already carries its quotes or wording, such as "point 3 x".
    double numberOf(const Json& value, const std::string& what) const {
        if (!value.is_number())
            fail(cmd_ + ": " + what + " must be a number, not " + std::string(kindOf(value)));
        double v = value.get<double>();
        if (!std::isfinite(v)) fail(cmd_ + ": " + what + " must be a finite number");
        return v;
    }

    std::string cmd_;
    const Json& obj_;
};

// The base of every successful reply; commands with a result add their own keys to it.
Json ok() {
    Json j;
    j["ok"] = true;
    return j;
}

Json error(std::string message) {
    Json j;
    j["ok"] = false;
    j["error"] = std::move(message);
    return j;
}

// An empty line counts as blank too, since the search then finds nothing.
bool blank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

// nlohmann's message without its "[json.exception...] parse error at line 1, column 5: " head.
std::string parseProblem(const Json::exception& e) {
    // The view points into the text owned by e, so it may be trimmed freely but must not outlive
    // the exception. A syntax error ends up as "not valid JSON (at byte 5): syntax error ...".
    std::string_view what = e.what();
    if (size_t tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
    // Only syntax errors carry the position head. A number overflow arrives as another exception
    // type, so it loses just its bracketed tag and gets no byte position.
    if (what.starts_with("parse error"))
        if (size_t colon = what.find(": "); colon != std::string_view::npos)
            what.remove_prefix(colon + 2);
    std::string out = "not valid JSON";
    if (auto* p = dynamic_cast<const Json::parse_error*>(&e); p && p->byte > 0)
        out += " (at byte " + std::to_string(p->byte) + ")";
    out += ": ";
    out += what;
    return out;
}

}  // namespace

// --- the session ---------------------------------------------------------------------------------

std::vector<std::string> Session::takeEvents() {
    // Taking empties the driver's log, so each event is reported once, by whichever call comes
    // first after it.
    std::vector<std::string> lines;
    for (const Event& e : driver_.events().take()) lines.push_back(jsonLine(eventJson(e)));
    return lines;
}

// Looks at the raw bytes before the parser builds anything, and returns the reason for refusing
// the line or nothing. It tracks only strings, brackets and commas and does not judge syntax:
// unbalanced or mismatched input may pass here and is left for the parser to reject. The length
// test comes first, so the scans after it are bounded.
std::optional<std::string> Session::refusal(std::string_view line) {
    if (line.size() > kMaxLineBytes)
        return "line too long: more than " + std::to_string(kMaxLineBytes) + " bytes";
    // The parser stops at a NUL as if the line ended there, and would accept what came before.
    if (size_t nul = line.find('\0'); nul != std::string_view::npos)
        return "the line holds a NUL byte (at byte " + std::to_string(nul) + ")";
    // The members counted so far of each open object (-1 for an array).
    int members[kMaxNesting];
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Brackets and commas inside a string are text and must not count, so everything up to the
        // closing quote is skipped. For the bytes "a\"b" the backslash jumps over the inner quote,
        // and the string ends at the last one.
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped byte cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '{':
            case '[':
                // Testing before the write below keeps depth a valid index into members, which has
                // exactly kMaxNesting entries.
                if (depth == kMaxNesting)
                    return "nested deeper than " + std::to_string(kMaxNesting) +
                           " levels (at byte " + std::to_string(i) + ")";
                // An object starts at 1 because commas separate members: {"cmd":"tap","x":1,"y":2}
                // has three commas and counts to 4. An empty object counts as 1 as well.
                members[depth++] = c == '{' ? 1 : -1;
                break;
            case '}':
            case ']':
                // A stray closing bracket must not take depth below zero, as depth indexes
                // members.
                if (depth > 0) --depth;
                break;
            case ',':
                // The -1 of an array fails the middle test, so array commas are never counted
                // here; the limit on path points is applied in dispatch.
                if (depth > 0 && members[depth - 1] > 0 && ++members[depth - 1] > kMaxObjectMembers)
                    return "an object of more than " + std::to_string(kMaxObjectMembers) +
                           " members (at byte " + std::to_string(i) + ")";
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

// Returns the lines to send for one input line: first the events logged since the last call, then
// exactly one reply. The exception is a blank line, which gets nothing back and leaves the events
// in the log for the next command. The refusal comes before the blank test, so an overlong line of
// spaces still gets an error.
std::vector<std::string> Session::handle(std::string_view line) {
    Json reply;
    if (std::optional<std::string> why = refusal(line)) {
        reply = error(std::move(*why));
    } else if (blank(line)) {
        return {};
    } else {
        try {
            Json command;
            // The inner try separates the parser's exceptions from those thrown while a command
            // runs. The BadInput thrown from its handler leaves for the outer try and is caught
            // there like any other.
            try {
                command = Json::parse(line);
            } catch (const Json::exception& e) {
                // Syntax errors, and numbers too large for a double.
                throw BadInput{parseProblem(e)};
            }
            reply = dispatch(command);
        } catch (const BadInput& e) {
            reply = error(e.message);
        } catch (const std::exception& e) {
            // Whatever went wrong inside the game, the session goes on.
            reply = error(std::string("internal error: ") + e.what());
        }
    }
    // The log is drained after failures too, so a command that broke off midway still reports what
    // it had set going.
    std::vector<std::string> lines = takeEvents();
    lines.push_back(jsonLine(reply));
    return lines;
}

// Runs one parsed command and returns its reply, or throws. Each branch starts with allow and
// returns on its own, so a new command needs both. The commands that act on the game read and
// check all their fields before the driver call, so a refused one has not touched the game.
Json Session::dispatch(const Json& command) {
    if (!command.is_object()) fail("expected a JSON object, not " + std::string(kindOf(command)));
    auto cmdIt = command.find("cmd");
    if (cmdIt == command.end()) fail("missing \"cmd\"");
    if (!cmdIt->is_string()) fail("\"cmd\" must be a string, not " + std::string(kindOf(*cmdIt)));
    // A reference into the command, not a copy; it stays valid because the command is const and
    // outlives this call.
    const std::string& cmd = cmdIt->get_ref<const std::string&>();
    Args args(cmd, command);
    Driver& d = driver_;

    if (cmd == "touch") {
        args.allow({"phase", "x", "y", "id"});
        std::string phase = args.string("phase");
        TouchPhase p;
        if (phase == "began")
            p = TouchPhase::Began;
        else if (phase == "moved")
            p = TouchPhase::Moved;
        else if (phase == "ended")
            p = TouchPhase::Ended;
        else if (phase == "cancelled")
            p = TouchPhase::Cancelled;
        else
            fail("touch: \"phase\" must be began, moved, ended or cancelled, not " + quote(phase));
        Vec2 at = args.xy();
        // Hosts number fingers from 0; the menus take -1 for "no finger".
        int id = args.has("id") ? static_cast<int>(args.integer("id", 0, INT32_MAX)) : 0;
        d.touch(p, at, id);
        return ok();
    }
    if (cmd == "tap") {
        args.allow({"x", "y"});
        d.tap(args.xy());
        return ok();
    }
    if (cmd == "drag") {
        args.allow({"from", "to", "steps"});
        Vec2 from = args.point(args.need("from"), "\"from\"");
        Vec2 to = args.point(args.need("to"), "\"to\"");
        int steps =
            args.has("steps") ? static_cast<int>(args.integer("steps", 1, kMaxDragSteps)) : 10;
        d.drag(from, to, steps);
        return ok();
    }
    if (cmd == "path") {
        args.allow({"points"});
        const Json& list = args.need("points");
        if (!list.is_array())
            fail("path: \"points\" must be an array of [x, y] pairs, not " +
                 std::string(kindOf(list)));
        if (list.empty()) fail("path: \"points\" needs at least one point");
        // The count is checked before reserve and the loop, so an overlong list costs no further
        // work.
        if (list.size() > kMaxPathPoints)
            fail("path: \"points\" may hold at most " + std::to_string(kMaxPathPoints) +
                 " points, not " + std::to_string(list.size()));
        std::vector<Vec2> points;
        points.reserve(list.size());
        // Points are numbered from 0 in messages. One bad point refuses the whole path, since
        // nothing is sent until every point has been read.
        for (size_t i = 0; i < list.size(); ++i)
            points.push_back(args.point(list[i], "point " + std::to_string(i)));
        d.path(points);
        return ok();
    }
    if (cmd == "wait") {
        args.allow({"s"});
        // Fractions are accepted and so is 0; only negative values and those above the limit are
        // refused.
        double s = args.number("s");
        if (s < 0) fail("wait: \"s\" must not be negative");
        if (s > kMaxWaitSeconds)
            fail("wait: \"s\" must be at most " + formatNumber(kMaxWaitSeconds) +
                 " seconds (one hour) at a time");
        d.wait(s);
        return ok();
    }
    if (cmd == "back") {
        args.allow({});
        d.back();
        return ok();
    }
    if (cmd == "pause") {
        args.allow({});
        d.pause();
        return ok();
    }
    if (cmd == "resume") {
        args.allow({});
        d.resume();
        return ok();
    }
    if (cmd == "surface") {
        args.allow({"w", "h"});
        int w = static_cast<int>(args.integer("w", 1, kMaxSurfacePixels));
        int h = static_cast<int>(args.integer("h", 1, kMaxSurfacePixels));
        d.surface(w, h);
        return ok();
    }
    if (cmd == "scene") {
        args.allow({});
        Json r = ok();
        r["scene"] = d.sceneName();
        r["transition"] = d.inTransition();
        return r;
    }
    if (cmd == "tree") {
        args.allow({"visible_only"});
        bool visibleOnly = args.boolean("visible_only", false);
        Json r = ok();
        Scene* scene = d.scene();
        // With no scene running the key is still there, holding null.
        r["tree"] = scene ? nodeJson(*scene, true, visibleOnly) : Json();
        return r;
    }
    if (cmd == "find") {
        args.allow({"image", "tag"});
        std::string image = args.string("image");
        // Every node without an image would match.
        if (image.empty()) fail("find: \"image\" is empty");
        // Stays empty when the command gives no tag, which keeps "no tag asked for" apart from
        // every real tag value, negative ones included.
        std::optional<int> tag;
        if (args.has("tag")) tag = static_cast<int>(args.integer("tag", INT32_MIN, INT32_MAX));
        Json nodes = Json::array();
        for (Node* n : d.find(image, tag)) nodes.push_back(nodeJson(*n));
        Json r = ok();
        r["nodes"] = std::move(nodes);
        return r;
    }
    if (cmd == "flags") {
        args.allow({});
        // Made an object explicitly so that no flags at all prints as {} and not as null.
        Json flags = Json::object();
        for (const auto& [name, text] : tandrimo::progressFlags()) {
            // Passing false turns the parser's exceptions off: text that is not JSON comes back as
            // a discarded value. A flag stored as 3 is thus sent as the number 3, and one stored
            // as hello as the string "hello".
            Json value = Json::parse(text, nullptr, false);
            flags[name] = value.is_discarded() ? Json(text) : std::move(value);
        }
        Json r = ok();
        r["flags"] = std::move(flags);
        return r;
    }
    if (cmd == "screenshot") {
        args.allow({"path"});
        std::string text = args.string("path");
        if (text.empty()) fail("screenshot: \"path\" is empty");
        std::filesystem::path path(text);
        std::filesystem::path folder = path.parent_path();
        std::error_code ec;
        // A bare file name such as shot.png has an empty parent path and means the current folder,
        // so it skips this test. The error_code overload reports a failed lookup as "not a folder"
        // and does not throw, which would surface as an internal error.
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
            fail("screenshot: no folder " + quote(folder.string()));
        if (std::filesystem::is_directory(path, ec))
            fail("screenshot: " + quote(text) + " is a folder");
        std::string problem;
        if (!writeScreenshot(Director::instance().buildDrawList(), path, &problem))
            fail("screenshot: " + problem);
        Json r = ok();
        r["path"] = text;
        return r;
    }
    if (cmd == "time") {
        args.allow({});
        Json r = ok();
        r["t"] = d.time();
        return r;
    }
    if (cmd == "quit") {
        args.allow({});
        // Only sets the flag. The reply still goes out, because run writes the lines of this
        // command before it looks at the flag again.
        finished_ = true;
        return ok();
    }
    fail("unknown command " + quote(cmd));
}

namespace {

// Reads one line of at most `limit` bytes into `line` (without its newline; a CR before it is
// dropped too). A longer line is read to its end and thrown away, leaving `line` one byte over
// the limit so the caller can tell. Returns false at the end of the input.
bool readLine(std::istream& in, std::string& line, size_t limit) {
    line.clear();
    // Reading from the buffer directly allows bytes to be dropped while the line is still being
    // consumed, which std::getline cannot do: it would store the whole line, however long.
    std::streambuf* buf = in.rdbuf();
    if (!buf) return false;
    // Tells an empty line from the end of the input, as both leave line empty. A last line without
    // a newline also sets it, so that line is still handled and the next call returns false.
    bool any = false;
    for (;;) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // sbumpc bypasses the stream's own state, so the end has to be recorded by hand.
            in.setstate(std::ios::eofbit);
            break;
        }
        any = true;
        if (c == '\n') break;
        // Storing stops at limit + 1 bytes but reading goes on to the newline, so the next call
        // starts on a fresh line and not in the middle of this one.
        if (line.size() <= limit) line.push_back(static_cast<char>(c));
    }
    // The size test protects the mark of an overlong line: dropping a CR from limit + 1 bytes
    // would bring it back to the limit and make a cut line look whole.
    if (!line.empty() && line.back() == '\r' && line.size() <= limit) line.pop_back();
    return any;
}

}  // namespace

// Returns false once the output fails, and true when the input ends or quit was handled.
bool Session::run(std::istream& in, std::ostream& out) {
    auto emit = [&](const std::vector<std::string>& lines) {
        for (const std::string& l : lines) {
            out << l << '\n';
            // Flushed line by line, so a client waiting on a pipe for its reply is not held up by
            // buffering.
            out.flush();
        }
        return static_cast<bool>(out);
    };
    // Events logged before the first command are sent at once, so they are not mixed in with the
    // answer to that command.
    if (!emit(takeEvents())) return false;
    std::string line;
    // The flag is tested before reading; the other way round, the session would wait for one more
    // line after quit.
    while (!finished_ && readLine(in, line, kMaxLineBytes)) {
        if (!emit(handle(line))) return false;
    }
    return true;
}

}  // namespace tdm::headless
