// The asset root: every file the game names is looked up below one folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tdm::assets {

// Sets the folder all asset paths are relative to. The hosts call this once at start.
void setRoot(std::filesystem::path root);
const std::filesystem::path& root();

// The file for an asset path, or nothing when the path is absolute, climbs out of the root
// ("..", also after normalisation) or the file does not exist. Paths are used exactly as
// written (case matters). A refused path warns once: "asset path outside the asset root: PATH".
std::optional<std::filesystem::path> resolve(std::string_view path);

// Whether a path stays inside the root, whether or not the file exists. A path that does not
// warns as resolve() does: loaders check the files an asset names with this when they load it,
// so a pack that names a file outside is reported at once, and not only when (and where) the
// named file is first opened.
bool checkInside(std::string_view path);

// The whole file, or nothing (with the reason in *error) when it cannot be read.
std::optional<std::string> readFile(std::string_view path, std::string* error = nullptr);

// At most the first `count` bytes of a file: enough for a header without reading the rest.
std::optional<std::string> readFileStart(std::string_view path, std::size_t count,
                                         std::string* error = nullptr);

// A path named inside an asset (a sheet's texture, a font's page) is relative to the folder
// of the asset that names it: "a/b/sheet.plist" naming "sheet.png" gives "a/b/sheet.png".
// A name that is absolute stays absolute, so resolve() refuses it rather than it quietly
// landing inside the folder.
std::string siblingPath(std::string_view assetPath, std::string_view name);

}  // namespace tdm::assets
