// Writes small zip archives for tests, member by member, including the kinds a hostile or
// careless packer would make (names that climb out, links, encrypted members).
#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tdm::testing {

struct ZipMember {
    std::string name;
    std::string bytes;
    bool deflate = true;
    bool encrypt = false;
    bool link = false;  // stored as a symbolic link whose target is `bytes`
};

inline void writeZip(const std::filesystem::path& file, const std::vector<ZipMember>& members) {
    int code = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) throw std::runtime_error("cannot create " + file.string());
    for (const ZipMember& m : members) {
        zip_source_t* source = zip_source_buffer(zip, m.bytes.data(), m.bytes.size(), 0);
        zip_int64_t at = zip_file_add(zip, m.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (at < 0) throw std::runtime_error("cannot add " + m.name + ": " + zip_strerror(zip));
        auto index = static_cast<zip_uint64_t>(at);
        zip_set_file_compression(zip, index, m.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (m.encrypt && zip_file_set_encryption(zip, index, ZIP_EM_AES_256, "secret") != 0)
            throw std::runtime_error("cannot encrypt " + m.name);
        if (m.link)
            zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    // The buffers are read here, while `members` still holds them.
    if (zip_close(zip) != 0)
        throw std::runtime_error(std::string("cannot write: ") + zip_strerror(zip));
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tdm::testing
