// `tandrimo assets make DIR`, `tandrimo assets make --zip FILE.zip` and
// `tandrimo assets check DIR|FILE.zip`.
//
//   make   writes a complete placeholder pack for the manifest into DIR: labelled shapes of the
//          right sizes, sprite sheets holding every frame, particle files, bitmap fonts, tones.
//          The same manifest always gives byte-identical files. With --zip, one archive laid
//          out as an app package (the pack under "assets/"), written whole or not at all.
//   check  audits a pack (generated or real, a folder or an archive) against the manifest: one line
//   per problem,
//          ("missing: PATH", "malformed: PATH: reason", "note: ..."), then a summary line.
//
// Exit codes: 0 all well (notes allowed); 1 something missing, malformed or not written;
// 2 the manifest itself is bad or DIR is unusable.
#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

namespace tdm::tools {

// The repository's assets/manifest, built into the program so it needs no source tree.
std::string_view embeddedManifest();

// Both print their report to `out`, errors to `err`; return the process exit code.
int assetsMake(std::string_view manifestText, const std::filesystem::path& dir, std::ostream& out,
               std::ostream& err);
// The same pack as one zip archive laid out as an app package: every file under "assets/".
int assetsMakeZip(std::string_view manifestText, const std::filesystem::path& file,
                  std::ostream& out, std::ostream& err);
// DIR may be a folder or a zip archive (its "assets/" folder when it has one, else its root).
int assetsCheck(std::string_view manifestText, const std::filesystem::path& dir, std::ostream& out,
                std::ostream& err);

}  // namespace tdm::tools
