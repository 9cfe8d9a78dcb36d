// Reading the XML property lists that sprite sheets and particle files are written in.
//
// The reader is our own and knows only what property lists use: elements, attributes (read
// and ignored), character data with the five named entities and numeric character references,
// CDATA sections, comments, processing instructions and a DOCTYPE without an internal subset.
// Anything else is refused with a reason. The files come from an art pack, which is outside
// input, so the document size and the nesting depth are capped.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"

namespace tdm::plist {

// Larger than any sheet or particle file we have seen by two orders of magnitude.
inline constexpr std::size_t kMaxDocumentBytes = 8u << 20;
// A plist nests plist > dict > dict > dict > key; anything near this is not one of ours.
inline constexpr int kMaxDepth = 32;

// One element of a parsed document: its name, its own character data (whitespace-only text
// counts as none) and its child elements in file order.
struct Element {
    std::string name;
    std::string text;
    std::vector<Element> children;
};

// A handle to an element, or to nothing. Every accessor of an empty handle gives an empty
// answer, so lookups chain without checks: find(find(top, "metadata"), "format").
class Node {
public:
    Node() = default;
    explicit Node(const Element* e) : e_(e) {}

    explicit operator bool() const { return e_ != nullptr; }
    std::string_view name() const { return e_ ? std::string_view(e_->name) : std::string_view(); }
    std::string_view text() const { return e_ ? std::string_view(e_->text) : std::string_view(); }
    std::span<const Element> children() const {
        return e_ ? std::span<const Element>(e_->children) : std::span<const Element>();
    }

private:
    const Element* e_ = nullptr;
};

// Owns the elements that Nodes point into; it must outlive them.
struct Document {
    std::vector<Element> roots;
};

// Parses a whole document into doc. On failure returns false with the reason (and, where it
// helps, the line) in *error; doc is then empty.
bool parse(Document& doc, std::string_view xml, std::string* error);

// The top-level <dict> of a plist document, or an empty node (and *error) when the text is
// not XML or holds no dictionary.
Node parseRootDict(Document& doc, std::string_view xml, std::string* error);

// Calls f(key, value) for each entry of a <dict>, in file order. A <key> with no value after
// it gets an empty node, which every reader below rejects.
template <typename F>
void forEach(Node dict, F&& f) {
    std::span<const Element> items = dict.children();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name != "key") continue;
        Node value;
        if (i + 1 < items.size() && items[i + 1].name != "key") value = Node(&items[i + 1]);
        f(std::string_view(items[i].text), value);
        if (value) ++i;
    }
}

// The value of `key` in a dict, or an empty node.
Node find(Node dict, std::string_view key);

bool isDict(Node value);

// Numbers as <real>, <integer> or a <string> holding one; finite only.
std::optional<float> number(Node value);
// <true/>, <false/>, a number (non-zero is true) or the words "true" / "false".
std::optional<bool> boolean(Node value);
// The text of a <string>, or nothing for any other element.
std::optional<std::string_view> string(Node value);

// The brace forms sheet tools write: "{x,y}" and "{{x,y},{w,h}}".
std::optional<Vec2> pair(std::string_view text);
std::optional<Rect> rect(std::string_view text);

}  // namespace tdm::plist
