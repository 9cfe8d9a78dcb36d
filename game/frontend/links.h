// The addresses the front end opens through the host. All of them live here, so a release
// changes links in one place and nowhere else.
#pragma once

#include <array>

namespace tandrimo::links {

// The game's page in the store (rate buttons).
inline constexpr const char* kStorePage = "https://tandrimo.example/store";
// The maker's page with its other games (more-games buttons).
inline constexpr const char* kDeveloperPage = "https://tandrimo.example/games";

// The privacy-policy pages, by the tag of the button that opens them: tag 1 is the first.
inline constexpr std::array<const char*, 5> kPrivacyPages = {
    "https://tandrimo.example/privacy/1", "https://tandrimo.example/privacy/2",
    "https://tandrimo.example/privacy/3", "https://tandrimo.example/privacy/4",
    "https://tandrimo.example/privacy/5",
};

}  // namespace tandrimo::links
