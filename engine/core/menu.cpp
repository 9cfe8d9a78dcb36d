/*
 * Routes one touch at a time to a menu's items. touchBegan selects the topmost usable item under
 * the finger, touchMoved shifts the selection as the finger slides, and touchEnded clears the
 * tracking state before it activates the item. Sprite items keep raw pointers to images added as
 * their children, and choose which to show whenever their state changes.
 */
#include "engine/core/menu.h"

namespace tdm {

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the callback may remove the item
    auto cb = callback_;          // ... or replace its callback
    cb(this);
}

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Sprite> normal, RefPtr<Sprite> selected,
                                              RefPtr<Sprite> disabled, MenuCallback cb) {
    auto item = make<MenuItemSprite>();
    item->setCallback(std::move(cb));
    // The images sit at the item's lower-left corner; the item takes the normal image's size.
    auto put = [&](const RefPtr<Sprite>& s) -> Sprite* {
        if (!s) return nullptr;
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
        return item->addChild(s);
    };
    item->normal_ = put(normal);
    item->selected_ = put(selected);
    item->disabled_ = put(disabled);
    if (item->normal_) item->setContentSize(item->normal_->contentSize());
    // A new item is enabled and not selected, so this leaves just the normal image showing.
    item->updateImages();
    return item;
}

RefPtr<MenuItemSprite> MenuItemSprite::create(std::string_view normal, std::string_view selected,
                                              std::string_view disabled, MenuCallback cb) {
    auto load = [](std::string_view p) { return p.empty() ? RefPtr<Sprite>() : Sprite::create(p); };
    return create(load(normal), load(selected), load(disabled), std::move(cb));
}

const std::string& MenuItemSprite::imagePath() const {
    // The result is a reference, so the fallback string must outlive the call.
    static const std::string none;
    return normal_ ? normal_->imagePath() : none;
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImages();
}

void MenuItemSprite::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    // Node::setOpacity changes one node and does not reach its children, so the images are set
    // here.
    for (Sprite* s : {normal_, selected_, disabled_})
        if (s) s->setOpacity(o);
}

// Shows at most one image. A disabled item never shows the selected image: if it has no disabled
// one, it falls back to the normal one.
void MenuItemSprite::updateImages() {
    Sprite* shown = normal_;
    if (!isEnabled() && disabled_)
        shown = disabled_;
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_;
    for (Sprite* s : {normal_, selected_, disabled_})
        if (s) s->setVisible(s == shown);
}

RefPtr<Menu> Menu::create() {
    return make<Menu>();
}

RefPtr<Menu> Menu::create(std::vector<RefPtr<MenuItem>> items) {
    auto menu = make<Menu>();
    for (auto& item : items) menu->addChild(item);
    return menu;
}

Menu::Menu() {
    setIgnoreAnchorForPosition(true);
    setContentSize({640, 960});
}

namespace {

bool visibleOnScreen(const Node* n) {
    for (; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace

MenuItem* Menu::itemAt(Vec2 world) const {
    // Item boxes are in the menu's space. For an unscaled menu at (100, 50) under an untransformed
    // parent, a touch at (150, 80) is tested as (50, 30).
    Vec2 local = convertToNodeSpace(world);
    // Topmost first: the reverse of drawing order.
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::touchBegan(const Touch& touch) {
    // A second finger is refused while one is tracked. Since -1 stands for no touch, touch ids
    // must not be negative.
    if (trackedTouch_ >= 0 || !enabled_ || !isRunning() || !visibleOnScreen(this)) return false;
    MenuItem* item = itemAt(touch.location);
    if (!item) return false;
    active_ = item;
    trackedTouch_ = touch.id;
    item->selected();
    return true;
}

void Menu::touchMoved(const Touch& touch) {
    MenuItem* item = itemAt(touch.location);
    // Both are null while the finger stays off the items, and then nothing changes.
    if (item == active_.get()) {
        if (item && !item->isSelected()) item->selected();
        return;
    }
    if (active_) active_->unselected();
    // Sliding onto another item of the same menu selects that one instead.
    active_ = item;
    if (item) item->selected();
}

void Menu::touchEnded(const Touch& touch) {
    // The callback may drop the last reference to this menu, so one is held until the method
    // returns.
    RefPtr<Menu> keep(this);
    trackedTouch_ = -1;
    RefPtr<MenuItem> item = std::move(active_);
    if (!item) return;
    item->unselected();
    // The release point is tested again, so an item that was left, hidden or disabled meanwhile
    // does not fire.
    if (itemAt(touch.location) == item.get()) item->activate();
}

void Menu::touchCancelled() {
    if (active_) active_->unselected();
    active_ = nullptr;
    trackedTouch_ = -1;
}

void Menu::onExit() {
    // Without this the menu could come back on stage with an item still selected, and refuse new
    // touches because trackedTouch_ is still set.
    touchCancelled();
    Node::onExit();
}

}  // namespace tdm
