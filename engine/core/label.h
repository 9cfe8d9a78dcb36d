// Text drawn with a bitmap font.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/resources/bitmap_font.h"

namespace tdm {

class Label : public Node {
public:
    // A missing font gives an empty, zero-size label (and one warning).
    static RefPtr<Label> createWithBMFont(std::string_view fntPath, std::string_view text);
    Label() = default;
    std::string_view typeName() const override { return "Label"; }

    const std::string& text() const { return text_; }
    // Changing the text changes the content size.
    void setString(std::string_view text);
    const std::string& fontPath() const { return fontPath_; }

protected:
    void draw(DrawList& list, const Affine& world, uint16_t clip) const override;

private:
    void relayout();
    std::string fontPath_;
    std::string text_;
    const BitmapFont* font_ = nullptr;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<TextureId> pages_;
};

}  // namespace tdm
