/*
 * Lays text out into glyph quads when it changes and replays the stored quads on each draw. Font
 * pages are interned in order at creation, so a glyph's page number indexes pages_ directly.
 */
#include "engine/core/label.h"

#include "engine/core/sprite.h"

namespace tdm {

RefPtr<Label> Label::createWithBMFont(std::string_view fntPath, std::string_view text) {
    auto label = make<Label>();
    label->fontPath_ = std::string(fntPath);
    label->font_ = loadBitmapFont(fntPath);
    if (label->font_)
        for (const auto& page : label->font_->pages) label->pages_.push_back(internTexture(page));
    label->setString(text);
    return label;
}

void Label::setString(std::string_view text) {
    // Repeated text is skipped if it already gave glyphs or is empty; text that gave none is laid
    // out again.
    if (text == text_ && (!glyphs_.empty() || text.empty())) return;
    text_ = std::string(text);
    relayout();
}

void Label::relayout() {
    glyphs_.clear();
    if (!font_) {
        setContentSize(Size());
        return;
    }
    setContentSize(layoutText(*font_, text_, glyphs_));
}

void Label::draw(DrawList& list, const Affine& world, uint16_t clip) const {
    for (const PlacedGlyph& g : glyphs_) {
        // A glyph whose page is out of range is dropped, and the rest still draw.
        if (g.page < 0 || static_cast<size_t>(g.page) >= pages_.size()) continue;
        appendQuad(list, world, g.quad, pages_[g.page], g.source, false, false, false, drawColor(),
                   clip, BlendMode::Alpha);
    }
}

}  // namespace tdm
