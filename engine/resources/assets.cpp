/*
 * Keeps the one current asset source and its root, and sends the asset reads and lookups of the
 * free functions through it. Setting a root opens a source and installs it, or installs one in
 * which every file is missing, so there is a source to ask at any time. Source normalises a name
 * before its subclasses see it, and a name that fails there ends as Outside. The Source methods
 * stay silent; the free functions around them add the warnings.
 */
#include "engine/resources/assets.h"

#include "engine/core/log.h"
#include "engine/resources/source_detail.h"

namespace tdm::assets {
namespace {

struct Current {
    std::filesystem::path root;
    // Starts as a folder with an empty path, so source() can be dereferenced before any root is
    // set.
    std::unique_ptr<Source> source = Source::folder({});
};

Current& current() {
    // Never destroyed, like the director (see Director::instance).
    static auto& c = *new Current();
    return c;
}

// A source that has nothing: what the game reads from when its archive could not be opened,
// so every asset is simply missing.
class NoSource final : public Source {
public:
    explicit NoSource(std::string what) : what_(std::move(what)) {}
    std::string describe() const override { return what_; }

protected:
    Status findName(const std::string&) const override { return Status::Missing; }
    ReadResult readName(const std::string&, std::size_t, bool) const override {
        return {Status::Missing, {}, "no such file"};
    }

private:
    std::string what_;
};

bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix.data(), suffix.size()) == 0;
}

void warnOutside(std::string_view path) {
    std::string message = "asset path outside the asset root: " + std::string(path);
    log::warnOnce(message, message);
}

// Takes the result of opening `root`: a null source means failure, and only then is `why` used.
// The root is stored first in either case, so root() reports the path last asked for even when it
// could not be opened.
bool install(std::filesystem::path root, std::unique_ptr<Source> source, const std::string& why) {
    Current& c = current();
    c.root = std::move(root);
    if (source) {
        for (const std::string& problem : source->problems()) {
            std::string message = "bad asset archive " + c.root.string() + ": " + problem;
            log::warnOnce(message, message);
        }
        c.source = std::move(source);
        return true;
    }
    std::string message = "bad asset archive " + c.root.string() + ": " + why;
    log::warnOnce(message, message);
    // Replaces the former source too, so a failed switch does not go on serving files from the
    // previous root.
    c.source = std::make_unique<NoSource>(c.root.string());
    return false;
}

}  // namespace

// The subclass hook runs only for a name that normalises, which is what lets findName and readName
// rely on a clean relative name.
Status Source::find(std::string_view path) const {
    auto name = detail::normalName(path);
    return name ? findName(*name) : Status::Outside;
}

ReadResult Source::read(std::string_view path, std::size_t maxBytes, bool whole) const {
    auto name = detail::normalName(path);
    if (!name) return {Status::Outside, {}, "outside the asset root"};
    return readName(*name, maxBytes, whole);
}

std::unique_ptr<Source> Source::open(const std::filesystem::path& root, std::string* error) {
    // The error_code overload keeps a file system error from throwing; the test is then false and
    // the root is taken as a folder.
    std::error_code ec;
    std::string name = root.string();
    bool archiveName = endsWith(name, ".zip") || endsWith(name, ".apk");
    if (archiveName || std::filesystem::is_regular_file(root, ec))
        return archive(root, std::nullopt, error);
    return folder(root);
}

bool setRoot(std::filesystem::path root) {
    std::string why;
    // Opening must come before the move below, which empties `root`.
    auto source = Source::open(root, &why);
    return install(std::move(root), std::move(source), why);
}

bool setArchiveRoot(std::filesystem::path archive, std::string inside) {
    std::string why;
    auto source = Source::archive(archive, std::move(inside), &why);
    return install(std::move(archive), std::move(source), why);
}

const std::filesystem::path& root() {
    return current().root;
}

const Source& source() {
    return *current().source;
}

// Opens the root on trial and drops it again, leaving the current source as it was. Opening a
// folder succeeds even when it is absent, so the disk is asked separately afterwards.
std::optional<std::string> rootProblem(const std::filesystem::path& root) {
    std::string why;
    if (!Source::open(root, &why)) return why;
    std::error_code ec;
    // Opened as an archive, or a folder that is there.
    if (std::filesystem::is_regular_file(root, ec) || std::filesystem::is_directory(root, ec))
        return std::nullopt;
    if (std::filesystem::exists(root, ec)) return std::string("not a folder or a zip archive");
    return std::string("no such folder");
}

// Judges the name alone without asking the source, so a missing file passes.
bool checkInside(std::string_view path) {
    if (detail::normalName(path)) return true;
    warnOutside(path);
    return false;
}

// Warns only for Outside; other failures go back to the caller in the status and `why`.
ReadResult read(std::string_view path, std::size_t maxBytes, bool whole) {
    ReadResult r = source().read(path, maxBytes, whole);
    if (r.status == Status::Outside) warnOutside(path);
    return r;
}

bool exists(std::string_view path) {
    Status s = source().find(path);
    if (s == Status::Outside) warnOutside(path);
    return s == Status::Ok;
}

// Folds every failure into nothing plus a reason; *error is left untouched on success.
std::optional<std::string> readFile(std::string_view path, std::string* error,
                                    std::size_t maxBytes) {
    ReadResult r = read(path, maxBytes, true);
    if (r.ok()) return std::move(r.bytes);
    if (error) *error = std::move(r.why);
    return std::nullopt;
}

std::optional<std::string> readFileStart(std::string_view path, std::size_t count,
                                         std::string* error) {
    // With whole = false a file longer than `count` is cut short instead of refused as too large.
    ReadResult r = read(path, count, false);
    if (r.ok()) return std::move(r.bytes);
    if (error) *error = std::move(r.why);
    return std::nullopt;
}

std::string siblingPath(std::string_view assetPath, std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    std::size_t slash = assetPath.rfind('/');
    if (slash == std::string_view::npos) return std::string(name);
    // The slash is kept with the folder part, and ".." in the name is not resolved here but left
    // for the check at reading.
    return std::string(assetPath.substr(0, slash + 1)) + std::string(name);
}

}  // namespace tdm::assets
