// Reading the XML property lists that sprite sheets and particle files are written in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "engine/core/geometry.h"

namespace tdm::plist {

// The top-level <dict> of a plist document, or an empty node (and *error) when the text is
// not XML or holds no dictionary.
pugi::xml_node parseRootDict(pugi::xml_document& doc, std::string_view xml, std::string* error);

// Calls f(key, value) for each entry of a <dict>, in file order. A <key> with no value after
// it gets an empty node, which every reader below rejects.
template <typename F>
void forEach(pugi::xml_node dict, F&& f) {
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (std::string_view(n.name()) != "key") continue;
        pugi::xml_node value = n.next_sibling();
        if (value && std::string_view(value.name()) == "key") value = {};
        f(std::string_view(n.child_value()), value);
        if (value) n = value;
    }
}

// The value of `key` in a dict, or an empty node.
pugi::xml_node find(pugi::xml_node dict, std::string_view key);

bool isDict(pugi::xml_node value);

// Numbers as <real>, <integer> or a <string> holding one; finite only.
std::optional<float> number(pugi::xml_node value);
// <true/>, <false/>, a number (non-zero is true) or the words "true" / "false".
std::optional<bool> boolean(pugi::xml_node value);
// The text of a <string>, or nothing for any other element.
std::optional<std::string_view> string(pugi::xml_node value);

// The brace forms sheet tools write: "{x,y}" and "{{x,y},{w,h}}".
std::optional<Vec2> pair(std::string_view text);
std::optional<Rect> rect(std::string_view text);

}  // namespace tdm::plist
