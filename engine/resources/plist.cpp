/*
 * Turns parsed property-list elements into dictionaries, numbers, booleans, strings, points and
 * rectangles. A caller starts with parseRootDict, which fills the Document and hands back a Node
 * pointing into it, then goes from key to key with find and passes each result to a typed reader.
 * A missing key gives an empty Node, whose name is empty and so matches no accepted element kind;
 * one check at the end can therefore cover a whole chain of lookups.
 */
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
    // Stops in front of the delimiter, which the caller's expect then takes: from "7,9}" it reads
    // "7" and leaves ",9}". Text with neither ',' nor '}' left in it is refused.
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

Node parseRootDict(Document& doc, std::string_view xml, std::string* error) {
    if (!parse(doc, xml, error)) return {};
    Node dict;
    for (const Element& root : doc.roots) {
        if (root.name == "plist") {
            for (const Element& child : root.children) {
                if (child.name == "dict") {
                    dict = Node(&child);
                    break;
                }
            }
        } else if (root.name == "dict") {
            dict = Node(&root);  // a bare dictionary is still a plist to us
        }
        // The break above leaves only the child loop, so this one ends the outer loop. A plist
        // element without a dict child lets the search go on to the next root.
        if (dict) break;
    }
    if (!dict && error) *error = "no top-level dictionary";
    return dict;
}

Node find(Node dict, std::string_view key) {
    Node found;
    forEach(dict, [&](std::string_view k, Node v) {
        if (k == key) found = v;  // the last one wins, as a dictionary would have it
    });
    return found;
}

bool isDict(Node value) {
    return value && value.name() == "dict";
}

std::optional<float> number(Node value) {
    std::string_view kind = value.name();
    if (kind != "real" && kind != "integer" && kind != "string") return std::nullopt;
    return detail::parseFloat(value.text());
}

std::optional<bool> boolean(Node value) {
    std::string_view kind = value.name();
    if (kind == "true") return true;
    if (kind == "false") return false;
    if (kind == "string") {
        std::string_view text = detail::trim(value.text());
        if (text == "true") return true;
        if (text == "false") return false;
    }
    // A string that is neither word may still hold a number, so "1" gives true and "0" gives
    // false.
    if (auto n = number(value)) return *n != 0;
    return std::nullopt;
}

std::optional<std::string_view> string(Node value) {
    if (value.name() != "string") return std::nullopt;
    return value.text();
}

std::optional<Vec2> pair(std::string_view text) {
    BraceReader r{text};
    auto p = r.pair();
    // Anything but blanks after the closing brace is refused, so "{1,2}3" is no pair.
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
