/*
 * Makes engine objects from parsed node descriptions, one at a time and without their children.
 * makeLayoutNode picks a maker by kind, then adjusts widgets and sets the shared geometry, so a
 * maker handles just the pictures, texts and settings of its kind. Optional settings that are
 * absent leave the widget's own default in place. The makers carry on when a picture does not load
 * and give null when the object itself cannot be created. addLayoutChild is the separate step that
 * joins two finished objects.
 */
#include "engine/layout/LayoutNodeFactory.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/layout/LayoutPictures.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace engine {

namespace {

// Plain nodes and containers are placed by their origin corner, the other kinds, such as sprites
// and texts, by their centre. A kind not listed here gets the centre through `default`.
Vec2 defaultAnchor(NodeKind kind) {
    switch (kind) {
        case NodeKind::Node:
        case NodeKind::Panel:
        case NodeKind::ScrollView:
        case NodeKind::ListView:
        case NodeKind::Layout:
            return Vec2(0, 0);
        default:
            return Vec2(0.5f, 0.5f);
    }
}

Color4B opaque(const Color3B& color) {
    return Color4B(color, 255);
}

// The centre rectangle (from the picture's top-left corner) that the insets leave.
Rect capInsets(const SliceInsets& slice, const Size& pictureSize) {
    // Insets of 10 on each side of a 64 by 64 picture give Rect(10, 10, 44, 44). Insets that
    // overlap, say 40 and 40 across 64, would give -16 and are held at 0.
    float width = std::max(0.0f, pictureSize.width - slice.left - slice.right);
    float height = std::max(0.0f, pictureSize.height - slice.top - slice.bottom);
    return Rect(slice.left, slice.top, width, height);
}

Node* makeSprite(const NodeDescription& d, const std::string& context) {
    Sprite* sprite = Sprite::create();
    if (sprite && !d.picture.empty())
        applyPicture(sprite, d.picture, context);
    return sprite;
}

Node* makeImageView(const NodeDescription& d, const std::string& context) {
    ui::ImageView* view = ui::ImageView::create();
    if (!view)
        return nullptr;
    if (!d.picture.empty())
        applyPicture(view, d.picture, context);
    if (d.slice) {
        // The insets are measured against the picture, so its size is read after the picture is
        // applied and before slicing is switched on.
        Size pictureSize = view->getVirtualRendererSize();
        view->setScale9Enabled(true);
        view->setCapInsets(capInsets(*d.slice, pictureSize));
    }
    return view;
}

Node* makeButton(const NodeDescription& d, const std::string& context) {
    ui::Button* button = ui::Button::create();
    if (!button)
        return nullptr;
    // Pairs each picture with the loader for its button state, so that the three go through the
    // same steps. `picture` refers into the description, which outlives the table.
    struct Look {
        const PictureRef& picture;
        bool (ui::Button::*load)(const std::string&, ui::TextureResType);
    };
    const Look looks[] = {{d.picture, &ui::Button::loadTextureNormal},
                          {d.pressedPicture, &ui::Button::loadTexturePressed},
                          {d.disabledPicture, &ui::Button::loadTextureDisabled}};
    for (const Look& look : looks) {
        if (look.picture.empty())
            continue;
        // A picture that widgetPicture reports as not ok is skipped without a line from here; one
        // that is ok but fails to load is logged. The button is kept either way.
        WidgetPicture picture = widgetPicture(look.picture, context);
        if (picture.ok && !(button->*look.load)(picture.name, picture.type))
            logMissingPicture(look.picture, context);
    }
    if (d.slice) {
        Size pictureSize = button->getVirtualRendererSize();
        button->setScale9Enabled(true);
        button->setCapInsets(capInsets(*d.slice, pictureSize));
    }
    if (!d.font.empty())
        button->setTitleFontName(d.font);
    if (d.fontSize)
        button->setTitleFontSize(*d.fontSize);
    if (d.textColor)
        button->setTitleColor(*d.textColor);
    if (!d.text.empty())
        button->setTitleText(d.text);
    return button;
}

Node* makeText(const NodeDescription& d) {
    ui::Text* text = ui::Text::create();
    if (!text)
        return nullptr;
    if (!d.font.empty())
        text->setFontName(d.font);
    if (d.fontSize)
        text->setFontSize(*d.fontSize);
    if (d.textColor)
        text->setTextColor(opaque(*d.textColor));
    text->setString(d.text);
    return text;
}

Node* makeTextField(const NodeDescription& d) {
    ui::TextField* field = ui::TextField::create();
    if (!field)
        return nullptr;
    if (!d.font.empty())
        field->setFontName(d.font);
    if (d.fontSize)
        field->setFontSize(*d.fontSize);
    if (d.textColor)
        field->setTextColor(opaque(*d.textColor));
    // A maxLength of 0 leaves the limit off, and the parser refuses negative ones. The limit and
    // the password mode are set before the text goes in.
    if (d.maxLength > 0) {
        field->setMaxLengthEnabled(true);
        field->setMaxLength(d.maxLength);
    }
    field->setPasswordEnabled(d.password);
    field->setPlaceHolder(d.placeholder);
    field->setString(d.text);
    return field;
}

Node* makeCheckBox(const NodeDescription& d, const std::string& context) {
    ui::CheckBox* box = ui::CheckBox::create();
    if (!box)
        return nullptr;
    if (!d.picture.empty())
        applyPicture(box, d.picture, context);
    // The cross is a second picture with a loader of its own, so it cannot go through
    // applyPicture, which is used for the box's main picture.
    if (!d.checkPicture.empty()) {
        WidgetPicture cross = widgetPicture(d.checkPicture, context);
        if (cross.ok && !box->loadTextureFrontCross(cross.name, cross.type))
            logMissingPicture(d.checkPicture, context);
    }
    box->setSelected(d.selected);
    return box;
}

Node* makeLoadingBar(const NodeDescription& d, const std::string& context) {
    ui::LoadingBar* bar = ui::LoadingBar::create();
    if (!bar)
        return nullptr;
    if (!d.picture.empty())
        applyPicture(bar, d.picture, context);
    bar->setDirection(d.rightToLeft ? ui::LoadingBar::Direction::RIGHT
                                    : ui::LoadingBar::Direction::LEFT);
    bar->setPercent(d.percent);
    return bar;
}

// What a panel, a scroll view and a list view share.
void setUpPanel(ui::Layout* panel, const NodeDescription& d, const std::string& context) {
    // The background opacity counts only together with a colour; without one, neither the fill
    // type nor the opacity is touched.
    if (d.backgroundColor) {
        panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        panel->setBackGroundColor(*d.backgroundColor);
        panel->setBackGroundColorOpacity(d.backgroundOpacity);
    }
    if (!d.picture.empty()) {
        applyPicture(panel, d.picture, context);
        // Insets without a picture are ignored, as there is nothing to measure them against.
        if (d.slice) {
            Size pictureSize = panel->getBackGroundImageTextureSize();
            panel->setBackGroundImageScale9Enabled(true);
            panel->setBackGroundImageCapInsets(capInsets(*d.slice, pictureSize));
        }
    }
    if (d.clipping)
        panel->setClippingEnabled(*d.clipping);
}

ui::ScrollView::Direction scrollDirection(NodeDescription::Direction direction) {
    switch (direction) {
        case NodeDescription::Direction::Vertical:
            return ui::ScrollView::Direction::VERTICAL;
        case NodeDescription::Direction::Horizontal:
            return ui::ScrollView::Direction::HORIZONTAL;
        case NodeDescription::Direction::Both:
            return ui::ScrollView::Direction::BOTH;
    }
    // Reached only by a value outside the enum. The switch has no `default`, so a compiler that
    // warns about unhandled enumerators can point out a new direction.
    return ui::ScrollView::Direction::VERTICAL;
}

// A list view also comes through here, passed as the scroll view it derives from. Its direction is
// not Both when the description comes from the parser, which accepts "both" for scroll views
// alone.
void setUpScrolling(ui::ScrollView* view, const NodeDescription& d, const std::string& context) {
    setUpPanel(view, d, context);
    view->setDirection(scrollDirection(d.direction));
    if (d.bounce)
        view->setBounceEnabled(*d.bounce);
    if (d.inertia)
        view->setInertiaScrollEnabled(*d.inertia);
}

// Handles the kinds that are widgets. Node, Sprite and Layout fall to `default`, and
// makeLayoutNode turns the null into a log line.
Node* makeWidget(const NodeDescription& d, const std::string& context) {
    switch (d.kind) {
        case NodeKind::ImageView:
            return makeImageView(d, context);
        case NodeKind::Button:
            return makeButton(d, context);
        case NodeKind::Text:
            return makeText(d);
        case NodeKind::TextField:
            return makeTextField(d);
        case NodeKind::CheckBox:
            return makeCheckBox(d, context);
        case NodeKind::LoadingBar:
            return makeLoadingBar(d, context);
        case NodeKind::Panel: {
            ui::Layout* panel = ui::Layout::create();
            if (panel)
                setUpPanel(panel, d, context);
            return panel;
        }
        case NodeKind::ScrollView: {
            ui::ScrollView* view = ui::ScrollView::create();
            if (view)
                setUpScrolling(view, d, context);
            return view;
        }
        case NodeKind::ListView: {
            ui::ListView* list = ui::ListView::create();
            if (list) {
                setUpScrolling(list, d, context);
                list->setItemsMargin(d.itemMargin);
            }
            return list;
        }
        default:
            return nullptr;
    }
}

}  // namespace

Node* makeLayoutNode(const NodeDescription& description, const std::string& context) {
    Node* node = nullptr;
    switch (description.kind) {
        case NodeKind::Node:
            node = Node::create();
            break;
        case NodeKind::Sprite:
            node = makeSprite(description, context);
            break;
        // References are built by the loader from their own file, so one that gets here keeps a
        // null node and ends in the log line below.
        case NodeKind::Layout:
            break;
        default:
            node = makeWidget(description, context);
            break;
    }
    if (!node) {
        engine::log("%s: a %s cannot be made", context.c_str(), nodeKindName(description.kind));
        return nullptr;
    }
    // Objects that are not widgets skip this block. It comes before applyNodeProperties so that
    // the widget has stopped following its content by the time its size is set.
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        // A size from the file is the widget's own, not its picture's or text's.
        if (description.size)
            widget->ignoreContentAdaptWithSize(false);
        if (description.touchEnabled)
            widget->setTouchEnabled(*description.touchEnabled);
    }
    applyNodeProperties(node, description);
    // Done after applyNodeProperties has given the view its own size. On an object that is not a
    // scroll view the cast gives null and the value is ignored.
    if (description.innerSize) {
        if (auto* view = dynamic_cast<ui::ScrollView*>(node))
            view->setInnerContainerSize(*description.innerSize);
    }
    return node;
}

// Sets name, tag and anchor even when the description leaves them out, unlike the loader's
// applyReference, which keeps what a nested root already has.
void applyNodeProperties(Node* node, const NodeDescription& description) {
    node->setName(description.name);
    node->setTag(description.tag);
    node->setAnchorPoint(description.anchor.value_or(defaultAnchor(description.kind)));
    if (description.size)
        node->setContentSize(*description.size);
    node->setPosition(description.position);
    node->setScale(description.scale.x, description.scale.y);
    node->setRotation(description.rotation);
    node->setVisible(description.visible);
    node->setOpacity(description.opacity);
    if (description.color)
        node->setColor(*description.color);
    node->setCascadeOpacityEnabled(true);
}

bool addLayoutChild(Node* parent, NodeKind parentKind, Node* child, int z,
                    const std::string& context) {
    if (parentKind == NodeKind::ListView) {
        auto* item = dynamic_cast<ui::Widget*>(child);
        if (!item) {
            engine::log("%s: a list view's items must be widgets, not a %s", context.c_str(),
                        child->describe().c_str());
            return false;
        }
        // The cast is unchecked, so `parentKind` must be the kind the parent was really made as.
        // The loader keeps to this by taking both from the same description.
        static_cast<ui::ListView*>(parent)->pushBackCustomItem(item);
        // The push takes no z, so a value other than 0 is set afterwards.
        if (z != 0)
            item->setLocalZOrder(z);
        return true;
    }
    // Scroll views put what they are given into their inner container themselves.
    parent->addChild(child, z);
    return true;
}

}  // namespace engine
