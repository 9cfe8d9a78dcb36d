// Assets as loose files in a folder. Names are checked twice: lexically (no "..", nothing
// absolute) and by where they really lead, so a link in the pack to /etc/passwd, or a folder
// linked to /etc, is refused as a name that leaves the root. Only regular files are opened, and
// without blocking: a FIFO in the pack would otherwise hang the game for good.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/resources/assets.h"
#include "engine/resources/source_detail.h"

namespace tdm::assets {
namespace {
namespace fs = std::filesystem;

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

class FolderSource final : public Source {
public:
    explicit FolderSource(fs::path dir) : dir_(std::move(dir)) {}

    std::string describe() const override { return "folder " + dir_.string(); }

protected:
    Status findName(const std::string& name) const override { return locate(name).status; }

    ReadResult readName(const std::string& name, std::size_t maxBytes, bool whole) const override {
        Located where = locate(name);
        if (where.status != Status::Ok) return {where.status, {}, where.why};
        Fd file{::open(where.file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
        if (file.fd < 0) {
            if (errno == ENOENT) return {Status::Missing, {}, "no such file"};
            return {Status::Damaged, {}, std::string("cannot open: ") + std::strerror(errno)};
        }
        struct stat st {};
        // Checked again on what was opened: the file may have been swapped since.
        if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
            return {Status::NotAFile, {}, "not a regular file"};
        const auto size = static_cast<std::uint64_t>(st.st_size);
        if (whole && size > maxBytes) return detail::tooLarge(maxBytes);

        // One byte past the cap tells a file that grew since fstat from one that fits.
        const std::size_t want = !whole || maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
        ReadResult r{Status::Ok, {}, {}};
        r.bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, want)));
        char chunk[65536];
        while (r.bytes.size() < want) {
            std::size_t ask = std::min(sizeof chunk, want - r.bytes.size());
            ssize_t got = ::read(file.fd, chunk, ask);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0)
                return {Status::Damaged, {}, std::string("read error: ") + std::strerror(errno)};
            if (got == 0) break;
            r.bytes.append(chunk, static_cast<std::size_t>(got));
        }
        if (whole && r.bytes.size() > maxBytes) return detail::tooLarge(maxBytes);
        return r;
    }

private:
    struct Located {
        Status status;
        fs::path file;
        std::string why;
    };

    Located locate(const std::string& name) const {
        fs::path base = dir_.empty() ? fs::path(".") : dir_;
        fs::path file = name.empty() ? base : base / name;
        std::error_code ec;
        fs::file_status status = fs::status(file, ec);
        if (ec || !fs::exists(status)) return {Status::Missing, {}, "no such file"};
        // Where the name really leads, against where the root really is.
        fs::path real = fs::canonical(file, ec);
        if (ec) return {Status::Missing, {}, "no such file"};
        fs::path realRoot = fs::canonical(base, ec);
        if (ec) return {Status::Missing, {}, "no such file"};
        auto [rootEnd, fileAt] =
            std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
        if (rootEnd != realRoot.end()) return {Status::Outside, {}, "links outside the asset root"};
        if (fs::is_directory(status)) return {Status::Folder, {}, "is a folder"};
        if (!fs::is_regular_file(status)) return {Status::NotAFile, {}, "not a regular file"};
        return {Status::Ok, std::move(real), {}};
    }

    fs::path dir_;
};

}  // namespace

std::unique_ptr<Source> Source::folder(std::filesystem::path dir) {
    return std::make_unique<FolderSource>(std::move(dir));
}

}  // namespace tdm::assets
