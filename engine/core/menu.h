// Image menus: buttons that take a touch for its whole life and fire when it ends on them.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"

namespace tdm {

class MenuItem;
using MenuCallback = std::function<void(MenuItem* sender)>;

class MenuItem : public Node {
public:
    MenuItem() = default;
    std::string_view typeName() const override { return "MenuItem"; }

    void setCallback(MenuCallback cb) { callback_ = std::move(cb); }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isSelected() const { return selected_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Fires the callback (the menu does this when a touch ends on the item).
    virtual void activate();

    // The item's box in its menu's space.
    Rect rect() const { return boundingBox(); }

private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item showing a normal, a selected and a disabled sprite (the last two optional).
class MenuItemSprite : public MenuItem {
public:
    static RefPtr<MenuItemSprite> create(RefPtr<Sprite> normal, RefPtr<Sprite> selected,
                                         RefPtr<Sprite> disabled, MenuCallback cb);
    // From image files; an empty path means "none".
    static RefPtr<MenuItemSprite> create(std::string_view normal, std::string_view selected,
                                         std::string_view disabled, MenuCallback cb);

    Sprite* normalImage() const { return normal_; }
    Sprite* selectedImage() const { return selected_; }
    Sprite* disabledImage() const { return disabled_; }
    // The image path of the normal sprite (what `find` matches).
    const std::string& imagePath() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;
    void setOpacity(uint8_t o) override;

private:
    void updateImages();
    Sprite* normal_ = nullptr;
    Sprite* selected_ = nullptr;
    Sprite* disabled_ = nullptr;
};

class Menu : public Node {
public:
    static RefPtr<Menu> create();
    // A menu holding these items.
    static RefPtr<Menu> create(std::vector<RefPtr<MenuItem>> items);
    Menu();
    std::string_view typeName() const override { return "Menu"; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

    // Touch handling, called by the director before any layer sees the touch. Began returns
    // whether the menu took the touch (it then gets its moves and its end).
    bool touchBegan(const Touch& touch);
    void touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch);
    void touchCancelled();
    int trackedTouch() const { return trackedTouch_; }

    void onExit() override;

private:
    MenuItem* itemAt(Vec2 world) const;
    bool enabled_ = true;
    RefPtr<MenuItem> active_;
    int trackedTouch_ = -1;
};

}  // namespace tdm
