// The asset source: every file the game reads (images, sheets, fonts, particle files, sounds)
// comes through here, from a folder of loose files or from a zip archive read in place (a phone
// app's package keeps its art under "assets/"). The same rules hold for both: names are used
// exactly as the game writes them, no name leaves the root, only regular files are opened, and
// nothing is read past a size cap.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdm::assets {

// The most one asset file may make us read. Pictures and sounds are read whole to be decoded;
// the biggest a phone of the game's era could use is far below this.
inline constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
// Sheets, fonts and particle files are text the parsers hold whole, with a tree several times
// their size: a real one is a few hundred KB.
inline constexpr std::size_t kMaxTextBytes = std::size_t{4} << 20;

// What a name is in a source, or why it cannot be read.
enum class Status {
    Ok,        // a file, read (or readable)
    Missing,   // no such file
    Outside,   // the name, or a link on its way, leaves the root
    Folder,    // a folder, not a file
    NotAFile,  // a device, a FIFO, a socket, a link in an archive: never opened
    TooLarge,  // above the cap it was read with
    Damaged,   // there, but unreadable: a read error, a bad archive member
};

struct ReadResult {
    Status status = Status::Missing;
    std::string bytes;  // when ok
    std::string why;    // when not: a reason for the log ("no such file", "larger than 4 MB", ...)
    bool ok() const { return status == Status::Ok; }
};

// Where assets come from. Sources are read-only and do not log: the functions below warn.
class Source {
public:
    virtual ~Source() = default;

    // A folder of loose files; it need not exist (every file is then missing).
    static std::unique_ptr<Source> folder(std::filesystem::path dir);
    // A zip archive. `inside` is the folder of it that holds the pack; without one, its
    // "assets/" folder when it has one, else its root. Nothing (and *error) when the file is
    // not a zip archive that can be read.
    static std::unique_ptr<Source> archive(const std::filesystem::path& file,
                                           std::optional<std::string> inside = std::nullopt,
                                           std::string* error = nullptr);
    // A folder or an archive, by what `root` is: a regular file, or any name ending in ".zip"
    // or ".apk", is an archive (so a missing or broken one is reported, not taken for an
    // empty folder); anything else a folder.
    static std::unique_ptr<Source> open(const std::filesystem::path& root,
                                        std::string* error = nullptr);

    // What `path` is, without reading it.
    Status find(std::string_view path) const;
    // The whole file when it is at most maxBytes (TooLarge otherwise); with whole = false, its
    // first maxBytes bytes, however long it is.
    ReadResult read(std::string_view path, std::size_t maxBytes = kMaxFileBytes,
                    bool whole = true) const;

    // For messages: the folder or archive read.
    virtual std::string describe() const = 0;
    // What was refused when the source was opened (an archive's members that climb out, are
    // named twice, encrypted...), one line each; setRoot warns them once.
    const std::vector<std::string>& problems() const { return problems_; }

protected:
    // `name` is relative, normalised and free of "..": checked before it gets here.
    virtual Status findName(const std::string& name) const = 0;
    virtual ReadResult readName(const std::string& name, std::size_t maxBytes,
                                bool whole) const = 0;

    std::vector<std::string> problems_;
};

// Sets where the game's assets come from (Source::open). The hosts call this once at start;
// the JNI library passes its package (".../base.apk") or a folder. A root that cannot be used
// (a damaged archive) warns once, leaves every asset missing, and returns false.
bool setRoot(std::filesystem::path root);
// An archive and the folder inside it that holds the pack ("" for its root).
bool setArchiveRoot(std::filesystem::path archive, std::string inside);
// The path last given to setRoot or setArchiveRoot.
const std::filesystem::path& root();
const Source& source();

// Why `root` cannot serve as the asset root (no such folder, a damaged archive, ...), or
// nothing when it can: for programs checking their --assets before they start.
std::optional<std::string> rootProblem(const std::filesystem::path& root);

// Whether an asset path names a readable file inside the root. A path that leaves the root
// warns once: "asset path outside the asset root: PATH", as every function here does.
bool exists(std::string_view path);

// Whether a path stays inside the root, whether or not the file exists. Loaders check the files
// an asset names with this when they load it, so a pack that names a file outside is reported
// at once, and not only when (and where) the named file is first opened.
bool checkInside(std::string_view path);

// The whole file, or nothing (with the reason in *error) when it cannot be read or is larger
// than maxBytes.
std::optional<std::string> readFile(std::string_view path, std::string* error = nullptr,
                                    std::size_t maxBytes = kMaxFileBytes);

// At most the first `count` bytes of a file: enough for a header without reading the rest.
std::optional<std::string> readFileStart(std::string_view path, std::size_t count,
                                         std::string* error = nullptr);

// Both reads in full: the status says whether the file is missing or there but unusable.
ReadResult read(std::string_view path, std::size_t maxBytes = kMaxFileBytes, bool whole = true);

// A path named inside an asset (a sheet's texture, a font's page) is relative to the folder
// of the asset that names it: "a/b/sheet.plist" naming "sheet.png" gives "a/b/sheet.png".
// A name that is absolute stays absolute, so it is refused rather than quietly landing inside
// the folder.
std::string siblingPath(std::string_view assetPath, std::string_view name);

}  // namespace tdm::assets
