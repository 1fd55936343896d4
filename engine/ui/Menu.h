#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Sprite;
class Touch;

namespace ui {

/// One entry of a Menu: a node with a callback taking the item as sender.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(const Callback& callback = nullptr);
    bool initWithCallback(const Callback& callback);

    void setCallback(const Callback& callback) { callback_ = callback; }
    /// Runs the callback (the item is retained meanwhile) when the item is enabled.
    virtual void activate();
    /// The finger went down on the item (or slid onto it).
    virtual void selected() { selected_ = true; }
    /// The finger left the item or lifted.
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The content rectangle in the parent's space.
    Rect rect() const { return getBoundingBox(); }
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    MenuItem() = default;
    ~MenuItem() override = default;

protected:
private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

/// An item drawn with a normal, a selected and a disabled picture (files); the selected one shows
/// while the finger is on it, the disabled one (or the normal one, greyed) while disabled. Its
/// size is the normal picture's.
class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const Callback& callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, const Callback& callback = nullptr);
    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, const Callback& callback);

    /// Replaces a picture with a frame of the SpriteFrameCache.
    void setNormalSpriteFrameName(const std::string& frameName);
    void setSelectedSpriteFrameName(const std::string& frameName);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selected_; }
    Sprite* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    MenuItemImage() = default;
    ~MenuItemImage() override = default;

protected:
private:
    void refresh();
    Sprite* normal_ = nullptr;  // children
    Sprite* selected_ = nullptr;
    Sprite* disabled_ = nullptr;
};

/// A node holding menu items that takes touches for them. It claims a touch only when it begins
/// on an enabled, visible item (with the menu and every ancestor visible) and swallows what it
/// claims, so a tap between items goes to what lies behind. The item under the finger is
/// selected; lifting on it activates it. Its listener is bound to the menu (scene-graph priority).
/// Placed by its bottom-left corner at (0, 0) with the window's size, so item positions are
/// positions in the parent. Render thread only.
class Menu : public Node {
public:
    static Menu* create();
    /// Items up to a null pointer.
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The item under the finger now, or null.
    MenuItem* getSelectedItem() const { return selectedItem_; }
    /// Items placed in a column / row, centred on the menu's origin.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    Menu() = default;
    ~Menu() override;

protected:
private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    MenuItem* itemForTouch(Touch* touch) const;
    /// An item taken out of the menu during a touch is no longer the selected one.
    void forgetRemovedItem();
    bool isAncestorsVisible() const;

    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    MenuItem* selectedItem_ = nullptr;                // a child
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace ui
}  // namespace engine
