// The asset manifest: every file the game names, with its kind and, for pictures, its size.
//
// One entry a line, fields separated by tabs (paths may hold spaces); '#' starts a comment line.
//
//   image     main/bg.png                  640x960        backdrop
//   sheet     checkup scene/wound.plist    checkup scene/wound.png
//   frame     checkup scene/wound.plist    wound1.png    120x80    wound
//   particle  rainbow magicals.plist       burst
//   font      fonts/score.fnt
//   sound     sounds/click.mp3
//   music     sounds/backgruondmusic.mp3
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/art_role.h"

namespace tdm::tools {

struct PixelSize {
    int width = 0, height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

// Images and frames may end in a role column (see tools/art_role.h); without one the
// placeholder goes by the size.
struct ImageEntry {
    std::string path;
    PixelSize size;
    int line = 0;
    ArtRole role;
};

struct FrameEntry {
    std::string name;
    PixelSize size;
    int line = 0;
    ArtRole role;
};

struct SheetEntry {
    std::string plist;
    std::string atlas;  // the texture, beside the plist
    std::vector<FrameEntry> frames;
    int line = 0;
};

// How a generated particle file behaves; the manifest names it with a word.
enum class ParticleStyle { Burst, Shower, Smoke, Mist, Sparks };

struct ParticleEntry {
    std::string path;
    ParticleStyle style = ParticleStyle::Burst;
    int line = 0;
};

// Fonts, sounds and music: a path and nothing else.
struct FileEntry {
    std::string path;
    int line = 0;
};

struct Manifest {
    std::vector<ImageEntry> images;
    std::vector<SheetEntry> sheets;
    std::vector<ParticleEntry> particles;
    std::vector<FileEntry> fonts;
    std::vector<FileEntry> sounds;
    std::vector<FileEntry> music;

    // Entries that name a file of their own (frames live inside their sheet).
    std::size_t assetCount() const;
    std::size_t frameCount() const;
};

// Parses manifest text. On any problem gives nothing and appends every problem found to
// *errors, each as "line N: what is wrong", so one pass over a bad manifest shows them all.
std::optional<Manifest> parseManifest(std::string_view text,
                                      std::vector<std::string>* errors = nullptr);

// A path that stays inside the pack: relative, no ".." step, no empty step, no backslash or
// control character. The manifest (and any file a pack names) can then never make the
// generator write, or the audit read, outside the pack's folder.
bool isSafeAssetPath(std::string_view path);

// Unknown words give Burst, as a placeholder effect is better than no effect.
ParticleStyle particleStyleFromWord(std::string_view word);

}  // namespace tdm::tools
