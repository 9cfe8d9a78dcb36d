// What the asset sources share. Both the game's paths and an archive's member names
// go through this, so "a/./b.png" and "a/b.png" are one file in a folder and in a zip alike.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/resources/assets.h"

namespace tdm::assets::detail {

// `path` normalised ("a/x/../b.png" gives "a/b.png", "" and "." give ""), or nothing when it
// leaves the root: absolute, a root name, ".." left over after normalising, or a NUL byte (the
// system call would stop at it and open something else).
inline std::optional<std::string> normalName(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    std::filesystem::path p{std::string(path)};
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
    std::filesystem::path normal = p.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") return std::nullopt;
    std::string name = normal.generic_string();
    while (!name.empty() && name.back() == '/') name.pop_back();
    if (name == ".") name.clear();
    return name;
}

// A file above the cap it was read with, said in the units a person would use.
inline ReadResult tooLarge(std::size_t maxBytes) {
    std::size_t mb = maxBytes >> 20;
    std::string limit = mb > 0 && (mb << 20) == maxBytes ? std::to_string(mb) + " MB"
                                                         : std::to_string(maxBytes) + " bytes";
    return {Status::TooLarge, {}, "larger than the " + limit + " it may be"};
}

}  // namespace tdm::assets::detail
