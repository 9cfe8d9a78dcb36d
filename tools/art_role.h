// What a picture is for in the game, which decides how its placeholder is drawn. The manifest
// gives it as an optional last column of an image or frame line:
//
//   image  surgery/hand 1/cuter.png  80x460   tool scalpel
//   image  main/play.png             200x140  button play
//   image  x-ray/m-1.png             661x671  window 130,335 450x200
//
// A line without one is drawn by its size alone (a backdrop, a labelled shape or a dot).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdm::tools {

enum class Role {
    BySize,    // no role given: backdrop, shape or dot from the size
    Backdrop,  // a background the scene draws everything else on
    Body,      // a body part: skin, see-through around it and in its opening, if it has one
    Patient,   // a whole zombie patient with their number (subject: the number)
    Face,      // a zombie face over the body (subject: smile, simple, sad or blink)
    Window,    // a frame or machine the game shows something through: see-through inside
    Machine,   // a device standing on its own: opaque, with its name
    Overlay,   // laid over something that must stay visible: an outline only
    Tool,      // a tool's silhouette (subject: which tool)
    Button,    // a round button with a symbol (subject: the symbol, or a tool to show)
    Prop,      // anything else: a labelled rounded shape in a colour of its own
    Germ,      // a round creature with feelers
    Virus,     // a round creature with knobbed spikes
    Wound,     // a red patch: wounds, cuts opened, blood
    Cut,       // a line along the picture's length: marker lines, cuts, stitches
    Bone,      // an ivory bone along the picture's length
    Bubble,    // a thought bubble
    Text,      // words: the name written large
    Star,      // a star
    Drop,      // a drop of liquid
    Dot,       // a plain dot
    Xray,      // an X-ray picture: bones on dark blue
};

struct ArtRole {
    Role role = Role::BySize;
    std::string subject;  // the tool, symbol, number or expression; empty when the role has none
    // For Window and Body: the see-through part, lower-left corner and size in the picture's own
    // points (origin bottom-left, as the game places children). Absent: a centred window.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::optional<Rect> window;
};

// Parses the role column ("tool scalpel", "window 130,335 450x200", "patient 2"). On a problem
// gives nothing and says what is wrong, naming the words it knows.
std::optional<ArtRole> parseArtRole(std::string_view text, std::string* error);

// The subjects a role accepts (empty for roles without one).
const std::vector<std::string_view>& roleSubjects(Role role);

}  // namespace tdm::tools
