/*
 * Turns menu items into buttons: one touch listener per menu follows a single touch, highlights
 * the enabled item beneath it and runs that item's callback when the finger lifts there.
 * onTouchBegan starts tracking only when an item is hit, moves shift the highlight, and an end or
 * cancel clears tracking_ and selectedItem_. An item can leave the menu during a touch, so the
 * later handlers drop it from selectedItem_ before using it. Image items pick among up to three
 * sprites in refresh, which runs after each change of state or picture.
 */
#include "engine/ui/Menu.h"

#include <algorithm>
#include <cstdarg>

#include "engine/base/Log.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {
namespace ui {

namespace {
// Tint for the normal sprite of a disabled item that has no disabled picture; 128 of 255 shows it
// at about half brightness.
const Color3B kDisabledTint(128, 128, 128);
}

// MenuItem --------------------------------------------------------------------------------------

MenuItem* MenuItem::create(const Callback& callback) {
    // On success the autorelease pool takes over the reference, so the caller must retain the item
    // or add it to a parent to keep it. A failed init deletes it at once.
    auto* item = new MenuItem();
    if (item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = callback;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    // The callback may remove this item or set another callback, so the item is held and a copy is
    // called.
    RefPtr<MenuItem> keepAlive(this);
    Callback callback = callback_;
    callback(this);
}

std::string MenuItem::describe() const {
    std::string text = "<MenuItem";
    if (tag_ != INVALID_TAG)
        text += " tag=" + std::to_string(tag_);
    if (!name_.empty())
        text += " name=" + name_;
    return text + ">";
}

// MenuItemImage ---------------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const Callback& callback) {
    return create(normal, selected, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const Callback& callback) {
    auto* item = new MenuItemImage();
    if (item->initWithNormalImage(normal, selected, disabled, callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, const Callback& callback) {
    if (!initWithCallback(callback))
        return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Loads one look and adds it as a child. An empty name gives null silently and an unloadable
    // one gives null after a log line; the item is created in either case.
    auto make = [this](const std::string& file) -> Sprite* {
        if (file.empty())
            return nullptr;
        Sprite* sprite = Sprite::create(file);
        if (!sprite) {
            engine::log("MenuItemImage: cannot show '%s'", file.c_str());
            return nullptr;
        }
        sprite->setAnchorPoint(Vec2::ZERO);
        addChild(sprite);
        return sprite;
    };
    normal_ = make(normal);
    selected_ = make(selected);
    disabled_ = make(disabled);
    // The normal picture sets the item's size, which is also the area that itemForTouch tests.
    if (normal_)
        setContentSize(normal_->getContentSize());
    refresh();
    return true;
}

void MenuItemImage::setNormalSpriteFrameName(const std::string& frameName) {
    // Made on first use, so an item created without a normal picture can get one later.
    if (!normal_) {
        normal_ = Sprite::create();
        normal_->setAnchorPoint(Vec2::ZERO);
        addChild(normal_);
    }
    normal_->setSpriteFrame(frameName);
    setContentSize(normal_->getContentSize());
    refresh();
}

void MenuItemImage::setSelectedSpriteFrameName(const std::string& frameName) {
    // Unlike the normal sprite, this one leaves the item's size alone, so the touch area stays the
    // same while the item is highlighted.
    if (!selected_) {
        selected_ = Sprite::create();
        selected_->setAnchorPoint(Vec2::ZERO);
        addChild(selected_);
    }
    selected_->setSpriteFrame(frameName);
    refresh();
}

void MenuItemImage::selected() {
    // refresh reads the selected state, so the base has to update it first.
    MenuItem::selected();
    refresh();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    refresh();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    refresh();
}

void MenuItemImage::refresh() {
    // Disabled wins over selected. Without a selected picture the normal one stays up while
    // pressed, and without a disabled picture the normal one stays up in the grey tint. With all
    // three, exactly one shows: an item both disabled and selected shows only the disabled sprite.
    bool disabledLook = !isEnabled();
    bool selectedLook = isSelected() && !disabledLook && selected_;
    if (normal_) {
        normal_->setVisible(!selectedLook && !(disabledLook && disabled_));
        normal_->setColor(disabledLook && !disabled_ ? kDisabledTint : Color3B::WHITE);
    }
    if (selected_)
        selected_->setVisible(selectedLook);
    if (disabled_)
        disabled_->setVisible(disabledLook);
}

std::string MenuItemImage::describe() const {
    std::string text = "<MenuItemImage";
    if (tag_ != INVALID_TAG)
        text += " tag=" + std::to_string(tag_);
    if (!name_.empty())
        text += " name=" + name_;
    return text + ">";
}

// Menu ------------------------------------------------------------------------------------------

Menu* Menu::create() {
    return createWithArray({});
}

// The arguments must end with a null pointer, which stops the loop; without it va_arg would read
// past them. A null first item gives an empty menu.
Menu* Menu::create(MenuItem* item, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    for (MenuItem* next = item; next; next = va_arg(args, MenuItem*))
        items.push_back(next);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Node::init())
        return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    setCascadeOpacityEnabled(true);
    for (MenuItem* item : items)
        addChild(item);
    listener_ = EventListenerTouchOneByOne::create();
    // The menu's own reference keeps the listener valid until the destructor hands it to
    // removeEventListener.
    listener_->retain();
    // A touch that onTouchBegan accepts goes no further; one it declines passes on to the
    // listeners behind the menu.
    listener_->setSwallowTouches(true);
    // The lambdas hold a bare pointer to the menu, so the listener must not fire after the menu is
    // gone; the destructor removes it.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                          this);
    return true;
}

Menu::~Menu() {
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

bool Menu::isAncestorsVisible() const {
    // A node's own flag does not tell that a parent is hidden, so the walk goes from the menu up
    // to the root and one hidden node is enough to refuse touches.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    Vec2 location = touch->getLocation();
    // Front-most first: the reverse of the drawing order.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Hidden and disabled items and children of other kinds are passed over, so an item
        // beneath them can still be hit.
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // Tested in the item's own space, where the unscaled content size fits whatever position,
        // scale or rotation the item has.
        Vec2 local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* event) {
    // While one touch is tracked, a second one is refused.
    if (tracking_ || !enabled_ || !isAncestorsVisible())
        return false;
    // itemForTouch relies on children_ being in drawing order, so pending z order changes are
    // applied first.
    sortAllChildren();
    MenuItem* item = itemForTouch(touch);
    if (!item)
        return false;
    RefPtr<Menu> keepAlive(this);
    tracking_ = true;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::forgetRemovedItem() {
    // Only pointer values are compared, so the item is not touched before it is known to be still
    // a child.
    if (selectedItem_ &&
        std::find(children_.begin(), children_.end(), selectedItem_) == children_.end())
        selectedItem_ = nullptr;
}

void Menu::onTouchMoved(Touch* touch, Event* event) {
    if (!tracking_)
        return;
    RefPtr<Menu> keepAlive(this);
    forgetRemovedItem();
    // Null when the finger is between items: the highlight goes off but tracking goes on, so
    // sliding back onto an item highlights it again.
    MenuItem* item = itemForTouch(touch);
    if (item == selectedItem_)
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_)
        selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch, Event* event) {
    if (!tracking_)
        return;
    RefPtr<Menu> keepAlive(this);
    // Tracking and selection are cleared before the callback runs, so a callback that leads to a
    // new touch finds the menu idle.
    tracking_ = false;
    forgetRemovedItem();
    // Held locally because the callback may remove the item from the menu. Lifting between items
    // leaves this null and activates nothing.
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_ = nullptr;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch, Event* event) {
    if (!tracking_)
        return;
    tracking_ = false;
    forgetRemovedItem();
    // Takes the highlight off without activating the item.
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::alignItemsVertically(float padding) {
    // Starting at -padding cancels the one padding too many that the loop adds: three items 40
    // high with a padding of 10 give -10 + 3 * 50 = 140.
    float height = -padding;
    for (Node* child : children_)
        height += child->getContentSize().height * child->getScaleY() + padding;
    // The column is centred on y = 0 and filled from the top: for that height of 140 the item
    // centres are 50, 0 and -50.
    float y = height / 2;
    for (Node* child : children_) {
        float h = child->getContentSize().height * child->getScaleY();
        // Places the child by its middle, which matches the 0.5 anchor that initWithCallback gives
        // an item.
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : children_)
        width += child->getContentSize().width * child->getScaleX() + padding;
    // The same scheme from left to right: widths 60 and 100 with a padding of 20 give 180, so x
    // starts at -90 and the centres are -60 and 40.
    float x = -width / 2;
    for (Node* child : children_) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

std::string Menu::describe() const {
    return "<Menu items=" + std::to_string(children_.size()) + ">";
}

}  // namespace ui
}  // namespace engine
