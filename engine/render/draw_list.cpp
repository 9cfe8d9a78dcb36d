#include "engine/render/draw_list.h"

#include <unordered_map>

namespace tdm {
namespace {

struct TextureTable {
    std::vector<std::string> paths{std::string()};
    std::unordered_map<std::string, TextureId> ids;
};

TextureTable& table() {
    static TextureTable t;
    return t;
}

}  // namespace

TextureId internTexture(std::string_view path) {
    if (path.empty()) return 0;
    auto& t = table();
    auto it = t.ids.find(std::string(path));
    if (it != t.ids.end()) return it->second;
    auto id = static_cast<TextureId>(t.paths.size());
    t.paths.emplace_back(path);
    t.ids.emplace(std::string(path), id);
    return id;
}

const std::string& texturePath(TextureId id) {
    auto& t = table();
    return id < t.paths.size() ? t.paths[id] : t.paths[0];
}

size_t textureCount() {
    return table().paths.size();
}

}  // namespace tdm
