/*
 * Turns the role column of a manifest line into an ArtRole. parseArtRole splits the text into
 * words, looks the first one up in the role table and lets that role decide what may follow: a
 * patient number, a window rectangle, one word from a fixed list, or nothing. roleSubjects
 * supplies those lists, and the error messages are built from the same lists, so they name what is
 * accepted. Parsing stops at the first problem and returns no value.
 */
#include "tools/art_role.h"

#include <array>
#include <charconv>
#include <utility>

namespace tdm::tools {
namespace {

// BySize has no word here, as it stands for an empty column. The size must match the rows: a spare
// slot would hold an empty word and show up in the list of known roles.
constexpr std::array<std::pair<std::string_view, Role>, 21> kRoleWords{{
    {"backdrop", Role::Backdrop}, {"body", Role::Body},     {"patient", Role::Patient},
    {"face", Role::Face},         {"window", Role::Window}, {"machine", Role::Machine},
    {"overlay", Role::Overlay},   {"tool", Role::Tool},     {"button", Role::Button},
    {"prop", Role::Prop},         {"germ", Role::Germ},     {"virus", Role::Virus},
    {"wound", Role::Wound},       {"cut", Role::Cut},       {"bone", Role::Bone},
    {"bubble", Role::Bubble},     {"text", Role::Text},     {"star", Role::Star},
    {"drop", Role::Drop},         {"dot", Role::Dot},       {"xray", Role::Xray},
}};

const std::vector<std::string_view> kTools = {
    "blade",       "scalpel", "syringe", "thermometer", "stethoscope", "tweezers", "hammer",
    "screwdriver", "cotton",  "spray",   "marker",      "dropper",     "mask",     "mirror",
    "cream",       "plaster", "tissue",  "laser",       "retractor",   "placer",   "stitcher",
    "needle",      "vacuum",  "hose",    "bovie",       "camera",      "scissors", "cutter",
    "plate",       "screw",   "hand",    "ecg",         "handle",
};

std::vector<std::string_view> buttonSymbols() {
    std::vector<std::string_view> symbols = {"play", "home", "next", "left", "right", "retry",
                                             "skip", "rate", "more", "ok",   "plain"};
    symbols.insert(symbols.end(), kTools.begin(), kTools.end());
    return symbols;
}

// The views point into the given text, which must outlive them. Runs of blanks yield no empty
// words, and '\r' counts as a blank so that a Windows line ending does not stick to the last word:
// "tool  scalpel\r" gives "tool" and "scalpel".
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\r')) ++i;
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\r') ++end;
        if (end > i) out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string joined(const std::vector<std::string_view>& list) {
    std::string out;
    for (std::string_view w : list) out += (out.empty() ? "" : ", ") + std::string(w);
    return out;
}

// The whole text must be one decimal number: from_chars stops at the first character that does not
// fit, so "12a" fails the end test, and a value too large for int sets ec. Both bounds are
// themselves allowed.
std::optional<int> number(std::string_view digits, int lo, int hi) {
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return {};
    if (value < lo || value > hi) return {};
    return value;
}

// "130,335" and "450x200".
std::optional<ArtRole::Rect> windowRect(std::string_view corner, std::string_view size) {
    std::size_t comma = corner.find(',');
    std::size_t x = size.find('x');
    if (comma == std::string_view::npos || x == std::string_view::npos) return {};
    // The corner may be 0 but the size starts at 1, so an empty opening is refused. "130,335"
    // splits at index 3 into 130 and 335; "1,2,3" fails because "2,3" is not a whole number.
    auto left = number(corner.substr(0, comma), 0, 8192);
    auto bottom = number(corner.substr(comma + 1), 0, 8192);
    auto w = number(size.substr(0, x), 1, 8192);
    auto h = number(size.substr(x + 1), 1, 8192);
    if (!left || !bottom || !w || !h) return {};
    return ArtRole::Rect{*left, *bottom, *w, *h};
}

}  // namespace

const std::vector<std::string_view>& roleSubjects(Role role) {
    static const std::vector<std::string_view> none;
    // Built from kTools on the first call and kept for the rest of the run, so returned references
    // stay valid.
    static const std::vector<std::string_view> buttons = buttonSymbols();
    static const std::vector<std::string_view> faces = {"smile", "simple", "sad", "blink"};
    switch (role) {
        case Role::Tool:
            return kTools;
        case Role::Button:
            return buttons;
        case Role::Face:
            return faces;
        default:
            return none;
    }
}

std::optional<ArtRole> parseArtRole(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ArtRole> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::vector<std::string_view> w = words(text);
    // A blank column is valid, not an error: the role stays BySize.
    if (w.empty()) return ArtRole{};
    ArtRole out;
    bool known = false;
    for (const auto& [word, role] : kRoleWords)
        if (w[0] == word) out.role = role, known = true;
    if (!known) {
        std::vector<std::string_view> names;
        for (const auto& entry : kRoleWords) names.push_back(entry.first);
        return fail("unknown role '" + std::string(w[0]) + "' (want " + joined(names) + ")");
    }

    const std::vector<std::string_view>& subjects = roleSubjects(out.role);
    // Patient, Window and Body have no list in roleSubjects, so they must be handled before the
    // list test; otherwise their extra words would reach the last branch and be refused.
    if (out.role == Role::Patient) {
        if (w.size() != 2 || !number(w[1], 1, 99))
            return fail("'patient' needs the patient's number, like 'patient 2'");
        out.subject = std::string(w[1]);
    } else if (out.role == Role::Window || out.role == Role::Body) {
        if (w.size() == 1) return out;
        std::optional<ArtRole::Rect> rect;
        // With two words rect stays empty, so a corner without a size gets the same message as a
        // malformed one.
        if (w.size() == 3) rect = windowRect(w[1], w[2]);
        if (!rect)
            return fail("'" + std::string(w[0]) +
                        "' takes nothing or the see-through part as 'X,Y WxH' (its lower-left "
                        "corner in the picture's points), like '" +
                        std::string(w[0]) + " 130,335 450x200'");
        out.window = rect;
    } else if (!subjects.empty()) {
        bool listed = false;
        for (std::string_view s : subjects) listed = listed || (w.size() == 2 && s == w[1]);
        if (!listed) return fail("'" + std::string(w[0]) + "' needs one of: " + joined(subjects));
        out.subject = std::string(w[1]);
    } else if (w.size() > 1) {
        return fail("'" + std::string(w[0]) + "' takes no further words");
    }
    return out;
}

}  // namespace tdm::tools
