#include "engine/resources/plist.h"

#include "engine/resources/detail.h"

namespace tdm::plist {
namespace {

// A cursor over a brace form; whitespace between tokens is allowed.
struct BraceReader {
    std::string_view s;

    void skipSpace() {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    }
    bool expect(char c) {
        skipSpace();
        if (s.empty() || s.front() != c) return false;
        s.remove_prefix(1);
        return true;
    }
    std::optional<float> number() {
        skipSpace();
        std::size_t end = s.find_first_of(",}");
        if (end == std::string_view::npos) return std::nullopt;
        auto value = detail::parseFloat(s.substr(0, end));
        s.remove_prefix(end);
        return value;
    }
    std::optional<Vec2> pair() {
        if (!expect('{')) return std::nullopt;
        auto x = number();
        if (!x || !expect(',')) return std::nullopt;
        auto y = number();
        if (!y || !expect('}')) return std::nullopt;
        return Vec2(*x, *y);
    }
    bool atEnd() {
        skipSpace();
        return s.empty();
    }
};

}  // namespace

pugi::xml_node parseRootDict(pugi::xml_document& doc, std::string_view xml, std::string* error) {
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        if (error) *error = std::string("not XML: ") + result.description();
        return {};
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");  // a bare dictionary is still a plist to us
    if (!dict && error) *error = "no top-level dictionary";
    return dict;
}

pugi::xml_node find(pugi::xml_node dict, std::string_view key) {
    pugi::xml_node found;
    forEach(dict, [&](std::string_view k, pugi::xml_node v) {
        if (k == key) found = v;  // the last one wins, as a dictionary would have it
    });
    return found;
}

bool isDict(pugi::xml_node value) {
    return value && std::string_view(value.name()) == "dict";
}

std::optional<float> number(pugi::xml_node value) {
    std::string_view kind = value.name();
    if (kind != "real" && kind != "integer" && kind != "string") return std::nullopt;
    return detail::parseFloat(value.child_value());
}

std::optional<bool> boolean(pugi::xml_node value) {
    std::string_view kind = value.name();
    if (kind == "true") return true;
    if (kind == "false") return false;
    if (kind == "string") {
        std::string_view text = detail::trim(value.child_value());
        if (text == "true") return true;
        if (text == "false") return false;
    }
    if (auto n = number(value)) return *n != 0;
    return std::nullopt;
}

std::optional<std::string_view> string(pugi::xml_node value) {
    if (std::string_view(value.name()) != "string") return std::nullopt;
    return std::string_view(value.child_value());
}

std::optional<Vec2> pair(std::string_view text) {
    BraceReader r{text};
    auto p = r.pair();
    if (!p || !r.atEnd()) return std::nullopt;
    return p;
}

std::optional<Rect> rect(std::string_view text) {
    BraceReader r{text};
    if (!r.expect('{')) return std::nullopt;
    auto origin = r.pair();
    if (!origin || !r.expect(',')) return std::nullopt;
    auto size = r.pair();
    if (!size || !r.expect('}') || !r.atEnd()) return std::nullopt;
    return Rect(origin->x, origin->y, size->x, size->y);
}

}  // namespace tdm::plist
