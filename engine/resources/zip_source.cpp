// Assets read in place from a zip archive, as a phone app's package holds them. The archive may
// be damaged or made to hurt us, so its directory is read once and judged before any member is
// used: members whose names climb out, members named twice, encrypted members and members
// compressed in a way we cannot read are refused, and no member is read past the caller's cap
// however large it claims or turns out to be.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/resources/assets.h"
#include "engine/resources/source_detail.h"

#if TANDRIMO_HAVE_LIBZIP
#include <zip.h>
#endif

namespace tdm::assets {

#if TANDRIMO_HAVE_LIBZIP
namespace {

// Far more than any pack holds; a directory claiming more is junk or an attack on our memory.
constexpr zip_int64_t kMaxMembers = 200000;
// Problems beyond this many are summed up in one line, not one warning each.
constexpr std::size_t kMaxProblemLines = 20;

constexpr std::string_view kPackFolder = "assets";

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

class ZipSource final : public Source {
public:
    ZipSource(zip_t* zip, std::string file) : zip_(zip), file_(std::move(file)) {}
    ~ZipSource() override { zip_discard(zip_); }
    ZipSource(const ZipSource&) = delete;
    ZipSource& operator=(const ZipSource&) = delete;

    // Reads the directory; false (with *error) when the archive as a whole is unusable.
    bool load(std::optional<std::string> inside, std::string* error) {
        zip_int64_t count = zip_get_num_entries(zip_, 0);
        if (count < 0 || count > kMaxMembers) {
            *error = "holds more than " + std::to_string(kMaxMembers) + " members";
            return false;
        }
        struct Raw {
            zip_uint64_t index;
            std::string name;  // normalised
            bool folder;
        };
        std::vector<Raw> raw;
        std::size_t climbing = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            const auto index = static_cast<zip_uint64_t>(i);
            const char* rawName = zip_get_name(zip_, index, ZIP_FL_ENC_RAW);
            if (!rawName) continue;
            std::string_view text(rawName);
            auto name = detail::normalName(text);
            if (!name) {
                if (climbing++ < kMaxProblemLines)
                    problem("member '" + std::string(text) + "' leaves the archive; ignored");
                continue;
            }
            raw.push_back({index, std::move(*name), !text.empty() && text.back() == '/'});
        }
        if (climbing > kMaxProblemLines)
            problem(std::to_string(climbing - kMaxProblemLines) + " more members leave it");

        if (!inside) {
            inside = "";
            for (const Raw& r : raw)
                if (r.name == kPackFolder || r.name.starts_with(std::string(kPackFolder) + "/"))
                    inside = std::string(kPackFolder);
        }
        inside_ = detail::normalName(*inside).value_or("");
        const std::string prefix = inside_.empty() ? "" : inside_ + "/";

        for (Raw& r : raw) {
            if (!r.name.starts_with(prefix)) continue;  // beside the pack: not ours to read
            std::string name = r.name.substr(prefix.size());
            if (name.empty()) continue;
            addFolders(name, r.folder);
            if (r.folder) continue;
            Member m = judge(r.index);
            auto [it, fresh] = members_.try_emplace(name, m);
            if (!fresh && it->second.why != kTwice) {
                // Which of the two the game would get is anyone's guess: it gets neither.
                problem("member '" + name + "' appears twice; neither is used");
                it->second = {0, 0, Status::Damaged, std::string(kTwice)};
            }
        }
        return true;
    }

    std::string describe() const override {
        return "archive " + file_ + (inside_.empty() ? "" : " (folder " + inside_ + "/)");
    }

protected:
    Status findName(const std::string& name) const override {
        if (auto it = members_.find(name); it != members_.end()) return it->second.status;
        return name.empty() || folders_.count(name) ? Status::Folder : Status::Missing;
    }

    ReadResult readName(const std::string& name, std::size_t maxBytes, bool whole) const override {
        auto it = members_.find(name);
        if (it == members_.end()) {
            if (name.empty() || folders_.count(name)) return {Status::Folder, {}, "is a folder"};
            return {Status::Missing, {}, "no such file"};
        }
        const Member& m = it->second;
        if (m.status != Status::Ok) return {m.status, {}, m.why};
        if (whole && m.size > maxBytes) return detail::tooLarge(maxBytes);

        std::lock_guard lock(mutex_);
        zip_file_t* file = zip_fopen_index(zip_, m.index, 0);
        if (!file) return damaged(zip_strerror(zip_));
        // The size in the directory may lie: read one byte past the cap to know.
        const std::size_t want = !whole || maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
        ReadResult r{Status::Ok, {}, {}};
        r.bytes.reserve(static_cast<std::size_t>(std::min<zip_uint64_t>(m.size, want)));
        char chunk[65536];
        while (r.bytes.size() < want) {
            std::size_t ask = std::min(sizeof chunk, want - r.bytes.size());
            zip_int64_t got = zip_fread(file, chunk, ask);
            if (got < 0) {
                std::string why = zip_file_strerror(file);
                zip_fclose(file);
                return damaged(why);
            }
            if (got == 0) break;
            r.bytes.append(chunk, static_cast<std::size_t>(got));
        }
        zip_fclose(file);
        if (whole && r.bytes.size() > maxBytes) return detail::tooLarge(maxBytes);
        if (whole && r.bytes.size() != m.size) return damaged("shorter than the archive says");
        return r;
    }

private:
    static constexpr std::string_view kTwice = "named twice in the archive";

    struct Member {
        zip_uint64_t index = 0;
        zip_uint64_t size = 0;
        Status status = Status::Ok;
        std::string why;
    };

    static ReadResult damaged(std::string why) {
        return {Status::Damaged, {}, "damaged in the archive: " + why};
    }

    void problem(std::string line) { problems_.push_back(std::move(line)); }

    void addFolders(const std::string& name, bool isFolder) {
        for (std::size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1))
            folders_.insert(name.substr(0, slash));
        if (isFolder) folders_.insert(name);
    }

    Member judge(zip_uint64_t index) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return {index, 0, Status::Damaged, "damaged in the archive: no size"};
        Member m{index, st.size, Status::Ok, {}};
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return {index, st.size, Status::Damaged, "encrypted in the archive"};
        if ((st.valid & ZIP_STAT_COMP_METHOD) &&
            !zip_compression_method_supported(static_cast<zip_int32_t>(st.comp_method), 0))
            return {index, st.size, Status::Damaged,
                    "compressed in a way this build cannot read (method " +
                        std::to_string(st.comp_method) + ")"};
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip_, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // A link stored in the archive holds its target's name; following it is out of
            // the question, and its bytes are not the asset either.
            auto type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG)
                return {index, st.size, Status::NotAFile, "not a regular file in the archive"};
        }
        return m;
    }

    zip_t* zip_;
    std::string file_, inside_;
    std::unordered_map<std::string, Member> members_;
    std::unordered_set<std::string> folders_;
    mutable std::mutex mutex_;  // a zip_t reads from one place at a time
};

}  // namespace

std::unique_ptr<Source> Source::archive(const std::filesystem::path& file,
                                        std::optional<std::string> inside, std::string* error) {
    std::string why;
    auto fail = [&](std::string text) -> std::unique_ptr<Source> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    // Opened without blocking and checked to be a regular file first: a FIFO would hang here.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(errno == ENOENT ? "no such file" : std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return fail(folder ? "is a folder" : "not a regular file");
    }
    int code = 0;
    zip_t* zip = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        ::close(fd);  // on failure it stays ours
        return fail("not a zip archive (" + zipErrorText(code) + ")");
    }
    auto source = std::make_unique<ZipSource>(zip, file.string());
    if (!source->load(std::move(inside), &why)) return fail(why);
    return source;
}

#else

// A build without an archive library (the browser's) reads folders only.
std::unique_ptr<Source> Source::archive(const std::filesystem::path&, std::optional<std::string>,
                                        std::string* error) {
    if (error) *error = "this build reads no archives";
    return nullptr;
}

#endif

}  // namespace tdm::assets
