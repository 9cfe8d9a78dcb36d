#include "engine/resources/assets.h"

#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace tdm::assets {
namespace {

std::filesystem::path& rootPath() {
    static std::filesystem::path r;
    return r;
}

// Lexically inside the root: relative, no root name, and no ".." left after normalising.
// A NUL byte would cut the path short at the system call, so it is refused as well.
bool staysInside(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return false;
    std::filesystem::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    std::filesystem::path normal = p.lexically_normal();
    return normal.empty() || *normal.begin() != "..";
}

std::optional<std::string> readBytes(std::string_view path, std::size_t limit, std::string* error) {
    auto fail = [&](std::string_view why) -> std::optional<std::string> {
        if (error) *error = std::string(why);
        return std::nullopt;
    };
    auto file = resolve(path);
    if (!file) return fail(staysInside(path) ? "no such file" : "outside the asset root");
    std::error_code ec;
    if (std::filesystem::is_directory(*file, ec)) return fail("is a folder");
    std::ifstream in(*file, std::ios::binary);
    if (!in) return fail("cannot open");
    std::string bytes;
    char chunk[16384];
    while (bytes.size() < limit && in) {
        std::size_t want = std::min(sizeof chunk, limit - bytes.size());
        in.read(chunk, static_cast<std::streamsize>(want));
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return fail("read error");
    return bytes;
}

}  // namespace

void setRoot(std::filesystem::path r) {
    rootPath() = std::move(r);
}

const std::filesystem::path& root() {
    return rootPath();
}

bool checkInside(std::string_view path) {
    if (staysInside(path)) return true;
    std::string message = "asset path outside the asset root: " + std::string(path);
    log::warnOnce(message, message);
    return false;
}

std::optional<std::filesystem::path> resolve(std::string_view path) {
    if (!checkInside(path)) return std::nullopt;
    std::filesystem::path file = rootPath() / std::filesystem::path(path).lexically_normal();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    return file;
}

std::optional<std::string> readFile(std::string_view path, std::string* error) {
    return readBytes(path, std::string::npos, error);
}

std::optional<std::string> readFileStart(std::string_view path, std::size_t count,
                                         std::string* error) {
    return readBytes(path, count, error);
}

std::string siblingPath(std::string_view assetPath, std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    std::size_t slash = assetPath.rfind('/');
    if (slash == std::string_view::npos) return std::string(name);
    return std::string(assetPath.substr(0, slash + 1)) + std::string(name);
}

}  // namespace tdm::assets
