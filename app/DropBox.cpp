/*
 * Builds the label, lists and confirm button of a picker with two modes, chosen by which factory
 * is called. Both factories fill the item vectors first and then run initBox, which builds the
 * nodes and one list per column. A tap on a row goes through select to setIndex, which keeps
 * index, text and row shade in step; the label and the stored site pair follow only on confirm or
 * through the setters. In a site box the second column depends on the first, so a new key means
 * reading its entries again and rebuilding list 2.
 */
#include "app/DropBox.h"

#include <cstdio>
#include <new>

#include "app/App.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kScreenWidth = 1094;
constexpr float kScreenHeight = 614;
constexpr int kHighlightTag = 10;
constexpr int kTextTag = 11;
constexpr float kItemHeight = 48;
// At 48 per row, 432 shows nine rows. The top is measured inside the panel, so the lists span 96
// to 528 there and 104 to 536 on the mask.
constexpr float kListHeight = 432;
constexpr float kListTop = 528;
// The panel stands from just under the confirm button to the top of the screen: its picture has
// the columns' headings above the lists and room for the button below them.
constexpr float kPanelBottom = 8;
// The ink of the entries and the warm shade under the chosen ones, in the house look.
const engine::Color4B kInk(60, 50, 40, 255);
const engine::Color4B kChosenShade(245, 150, 60, 90);
const char* const kFieldPicture = "DropBox/1000X100.png";

// The "%02d" format gives "01", not "1"; setDateText relies on this when it looks up two-character
// pieces of a date.
std::string numbered(const char* format, int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Gives the first match, or -1 when there is none; callers test for a negative result before
// selecting.
int indexOf(const std::vector<std::string>& items, const std::string& text) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

// A month outside 1 to 12 gives 31, which leaves the day unclamped. For February, 2024 gives 29
// and 2023 gives 28, while 2000 is a leap year because it divides by 400.
int daysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

DropBox* DropBox::create(engine::Vec2 position, engine::Size size, std::string font,
                         engine::TextHAlignment alignment) {
    DropBox* box = new (std::nothrow) DropBox();
    if (box == nullptr)
        return nullptr;
    box->isDateBox = true;
    for (int year = 2000; year <= 2030; ++year)
        box->items1.push_back(numbered("%d", year));
    for (int month = 1; month <= 12; ++month)
        box->items2.push_back(numbered("%02d", month));
    for (int day = 1; day <= 31; ++day)
        box->items3.push_back(numbered("%02d", day));
    // The vectors must be full by now, as initBox takes the front of items2 and items3 without
    // checking them in a date box.
    if (!box->initBox(position, size, font, alignment)) {
        // The box is not yet in the autorelease pool here, so it has to be deleted by hand.
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

DropBox* DropBox::create(engine::Vec2 position, engine::Size size, std::string fileName,
                         std::string font, engine::TextHAlignment alignment) {
    DropBox* box = new (std::nothrow) DropBox();
    if (box == nullptr)
        return nullptr;
    box->isDateBox = false;
    box->plistPath = "DropBox/" + fileName;
    for (const auto& entry :
         engine::FileUtils::getInstance()->getOrderedValueMapFromFile(box->plistPath))
        box->items1.push_back(entry.first);
    if (box->items1.empty())
        App::log("DropBox: no entries in " + box->plistPath);
    // readSecondLevel looks its entries up by text1, so the first key has to be set before it
    // runs, and both before initBox, which shows text1 and text2 and fills the lists.
    box->text1 = box->items1.empty() ? std::string() : box->items1.front();
    box->readSecondLevel();
    if (!box->initBox(position, size, font, alignment)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// Asks for the dictionary again on each call. An empty key, an unknown key or a value that is not
// a list all give an empty result, so callers need no separate error path.
std::vector<std::string> DropBox::entriesUnder(const std::string& key) const {
    std::vector<std::string> entries;
    if (key.empty())
        return entries;
    engine::ValueMap map = engine::FileUtils::getInstance()->getValueMapFromFile(plistPath);
    auto found = map.find(key);
    if (found != map.end() && found->second.getType() == engine::Value::Type::VECTOR) {
        for (const engine::Value& value : found->second.asValueVector())
            entries.push_back(value.asString());
    }
    return entries;
}

// Reloads the second column for the current text1 and falls back to its first entry. Once the
// lists exist, buildList(2) must follow, or the old rows would stay on screen beside the new
// items2.
void DropBox::readSecondLevel() {
    items2 = entriesUnder(text1);
    index2 = 0;
    text2 = items2.empty() ? std::string() : items2.front();
}

bool DropBox::initBox(engine::Vec2 position, engine::Size size, const std::string& font,
                      engine::TextHAlignment alignment) {
    if (!engine::Node::init())
        return false;
    text1 = items1.empty() ? std::string() : items1.front();
    if (isDateBox) {
        text2 = items2.front();
        text3 = items3.front();
    }
    // Seeding the pair here lets getSiteText answer with the first key and entry before anything
    // has been confirmed.
    siteFirst = text1;
    siteSecond = text2;
    engine::Vec2 anchor = isDateBox ? engine::Vec2(0, 0) : engine::Vec2(0.5f, 0.5f);

    // All indexes start at 0, so a date box opens on "2000.01.01", in agreement with the rows
    // shaded in its lists.
    label = engine::Label::createWithTTF(isDateBox ? text1 + ".01.01" : text1 + text2, font,
                                         size.height, engine::Size::ZERO, alignment);
    label->setTextColor(kInk);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    addChild(label, 1);

    auto* item = engine::ui::MenuItemImage::create(kFieldPicture, kFieldPicture,
                                                   [this](engine::Ref*) { open(); });
    // The scale is 1 for a field of 400 by 40; a size of 200 by 20 gives 0.5 both ways.
    item->setScaleX(size.width / 400);
    item->setScaleY(size.height / 40);
    item->setAnchorPoint(anchor);
    item->setPosition(position);
    openButton_ = item;
    auto* menu = engine::ui::Menu::create(item, nullptr);
    // With the menu at the origin, the item's position means the same point as the label's.
    menu->setPosition(engine::Vec2::ZERO);
    addChild(menu);

    catcher = engine::ui::ImageView::create(kFieldPicture);
    catcher->setScaleX(size.width / 400);
    catcher->setScaleY(size.height / 40);
    catcher->setAnchorPoint(anchor);
    catcher->setPosition(isDateBox ? engine::Vec2(547, 307) : engine::Vec2::ZERO);
    catcher->setTouchEnabled(false);
    // It only catches touches while the lists are open; its picture is never meant to be seen
    // (it would stand in the middle of the screen, or in a corner for a site box).
    catcher->setOpacity(0);
    catcher->addClickEventListener([](engine::Ref*) { engine::log("this is ImgView"); });
    addChild(catcher, 2);

    mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 100), kScreenWidth, kScreenHeight);
    mask->setPosition(engine::Vec2::ZERO);
    mask->setVisible(false);
    addChild(mask, 3);

    auto* confirmButton = engine::ui::Button::create("other/bianji.png", "other/bianji2.png");
    confirmButton->setTitleText(App::getString("TIJIAO"));
    confirmButton->setTitleColor(engine::Color3B::WHITE);
    confirmButton->setTitleFontName("FZHLJW.TTF");
    confirmButton->setTitleFontSize(50);
    confirmButton->setScale(0.5f);
    confirmButton->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    confirmButton->setPosition(engine::Vec2(547, 40));
    confirmButton->addClickEventListener([this](engine::Ref*) { confirm(); });
    confirmButton_ = confirmButton;
    mask->addChild(confirmButton, 1);

    auto* panel =
        engine::Sprite::create(isDateBox ? "DropBox/2000X1200X3.png" : "DropBox/2000X1200X2.png");
    // If the picture can't be loaded, a plain node takes its place, so the lists still have a
    // parent and the box still works.
    engine::Node* holder =
        panel != nullptr ? static_cast<engine::Node*>(panel) : engine::Node::create();
    holder->setAnchorPoint(engine::Vec2::ZERO);
    holder->setPosition(engine::Vec2(147, kPanelBottom));
    mask->addChild(holder);

    float width = isDateBox ? 266 : 400;
    int lists = isDateBox ? 3 : 2;
    for (int n = 1; n <= lists; ++n) {
        auto* list = engine::ui::ListView::create();
        list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        list->setBounceEnabled(true);
        list->setScrollBarEnabled(false);
        list->setContentSize(engine::Size(width, kListHeight));
        list->setAnchorPoint(engine::Vec2(0, 1));
        // Date columns start at 0, 267 and 534, each 266 wide; site columns start at 0 and 400.
        // Both layouts fill about 800, which the panel's offset of 147 centres on the 1094 wide
        // screen.
        float x = isDateBox ? (n - 1) * 267.0f : (n - 1) * 400.0f;
        list->setPosition(engine::Vec2(x, kListTop));
        list->setVisible(false);
        list->setTouchEnabled(false);
        // The column number is captured by value because n changes with each pass of the loop.
        list->addEventListener(
            [this, n](engine::Ref* sender, engine::ui::ListView::EventType type) {
                if (type != engine::ui::ListView::EventType::ON_SELECTED_ITEM_END)
                    return;
                auto* view = static_cast<engine::ui::ListView*>(sender);
                select(n, static_cast<int>(view->getCurSelectedIndex()));
            });
        (n == 1 ? list1 : n == 2 ? list2 : list3) = list;
        holder->addChild(list);
        // buildList finds its list through getList, so the member has to be assigned before this
        // call; otherwise it would return with no rows built.
        buildList(n);
    }
    return true;
}

// Makes the rows anew from getItems(n) and shades the selected one. The items and the index must
// be up to date beforehand, since row numbers are used directly as item indexes.
void DropBox::buildList(int n) {
    engine::ui::ListView* list = getList(n);
    if (list == nullptr)
        return;
    list->removeAllItems();
    float width = list->getContentSize().width;
    float fontSize = !isDateBox && n == 2 ? 33.6f : 38.4f;
    for (const std::string& entry : getItems(n)) {
        auto* item = engine::ui::Layout::create();
        item->setContentSize(engine::Size(width, kItemHeight));
        item->setTouchEnabled(true);
        // Added before the text so that it is drawn beneath it; highlight later finds it by its
        // tag.
        auto* shade = engine::LayerColor::create(kChosenShade, width, kItemHeight);
        shade->setTag(kHighlightTag);
        shade->setVisible(false);
        item->addChild(shade);
        auto* text = engine::ui::Text::create(entry, "hkhb", fontSize);
        text->setTag(kTextTag);
        text->setTextColor(kInk);
        text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        text->setPosition(engine::Vec2(width / 2, kItemHeight / 2));
        item->addChild(text);
        list->pushBackCustomItem(item);
    }
    highlight(n, getSelectedIndex(n), true);
}

// An index without a row is ignored, so this can be called for an empty list.
void DropBox::highlight(int n, int index, bool on) {
    engine::ui::ListView* list = getList(n);
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->getItems().size()))
        return;
    if (engine::Node* shade = list->getItem(index)->getChildByTag(kHighlightTag))
        shade->setVisible(on);
}

// The one place where index, text and shade change together. An index out of range would be stored
// with an empty text, so callers pass checked ones. It doesn't reload the second column of a site
// box; that is left to the caller.
void DropBox::setIndex(int n, int index) {
    const std::vector<std::string>& items = getItems(n);
    std::string text =
        index >= 0 && index < static_cast<int>(items.size()) ? items[index] : std::string();
    // Must run before the index changes, while getSelectedIndex still names the old row.
    highlight(n, getSelectedIndex(n), false);
    if (n == 1) {
        index1 = index;
        text1 = text;
    } else if (n == 2) {
        index2 = index;
        text2 = text;
    } else {
        index3 = index;
        text3 = text;
    }
    highlight(n, index, true);
}

void DropBox::select(int n, int index) {
    // The list is checked first because getItems answers any number other than 1 or 2 with items3.
    // A site box has no third list, so 3 is refused there.
    if (getList(n) == nullptr || index < 0 || index >= static_cast<int>(getItems(n).size()))
        return;
    // Tapping the current key again must not reach readSecondLevel, which would reset the second
    // column to its first entry.
    if (index == getSelectedIndex(n))
        return;
    setIndex(n, index);
    if (!isDateBox && n == 1) {
        readSecondLevel();
        buildList(2);
    }
}

void DropBox::showLists(bool shown) {
    mask->setVisible(shown);
    catcher->setTouchEnabled(shown);
    // list3 stays null in a site box and is skipped.
    for (engine::ui::ListView* list : {list1, list2, list3}) {
        if (list == nullptr)
            continue;
        list->setVisible(shown);
        list->setTouchEnabled(shown);
    }
}

void DropBox::open() {
    if (dropEnable)
        showLists(true);
}

void DropBox::confirm() {
    showLists(false);
    if (isDateBox) {
        int days = daysInMonth(std::atoi(text1.c_str()), std::atoi(text2.c_str()));
        // index3 counts from 0, so day 31 is index 30. With 2023 and 02 there are 28 days: 30 >=
        // 28 selects index 27, and the label reads "2023.02.28".
        if (index3 >= days)
            setIndex(3, days - 1);
        label->setString(text1 + "." + text2 + "." + text3);
        return;
    }
    siteFirst = text1;
    siteSecond = text2;
    label->setString(text1 + text2);
}

// The mask's visibility is the only record of the open state, so showLists has to stay the one
// place that changes it after initBox.
bool DropBox::isOpen() const {
    return mask->isVisible();
}

// Returns the label as shown, so a choice made in the lists but not yet confirmed is not included.
std::string DropBox::getDateText() const {
    return label->getString();
}

void DropBox::setDateText(const std::string& text) {
    // The label takes the text even when it can't be matched below; the lists then keep their
    // earlier selection, and a later confirm replaces the text with that.
    label->setString(text);
    if (!isDateBox || text.size() != 10 || text[4] != '.' || text[7] != '.')
        return;
    int year = indexOf(items1, text.substr(0, 4));
    int month = indexOf(items2, text.substr(5, 2));
    int day = indexOf(items3, text.substr(8, 2));
    // All three parts are looked up before any is set, so a date that matches only in part changes
    // no list. "2024.02.29" gives the indexes 24, 1 and 28.
    if (year < 0 || month < 0 || day < 0)
        return;
    setIndex(1, year);
    setIndex(2, month);
    setIndex(3, day);
}

void DropBox::setSiteText(const std::string& text) {
    label->setString(text);
    if (isDateBox)
        return;
    for (const std::string& key : items1) {
        // A key that merely begins the text is not enough: the rest must be an entry under that
        // key, or the search goes on. This settles cases where one key is the start of another.
        if (text.compare(0, key.size(), key) != 0)
            continue;
        std::string rest = text.substr(key.size());
        if (indexOf(entriesUnder(key), rest) >= 0) {
            setSiteText(key, rest);
            return;
        }
    }
}

void DropBox::setSiteText(const std::string& first, const std::string& second) {
    siteFirst = first;
    siteSecond = second;
    label->setString(first + second);
    if (isDateBox)
        return;
    int key = indexOf(items1, first);
    if (key < 0)
        return;
    // When the key is already selected, items2 holds its entries and no reload is needed.
    // Otherwise setIndex comes first, because readSecondLevel reads the text1 it sets.
    if (key != index1) {
        setIndex(1, key);
        readSecondLevel();
        buildList(2);
    }
    int entry = indexOf(items2, second);
    // An unknown entry leaves the selection in list 2 alone, while the label and the stored pair
    // keep the given text until the next confirm.
    if (entry >= 0)
        setIndex(2, entry);
}

std::vector<std::string> DropBox::getSiteText() const {
    return {siteFirst, siteSecond};
}

const std::vector<std::string>& DropBox::getItems(int n) const {
    return n == 1 ? items1 : n == 2 ? items2 : items3;
}

int DropBox::getSelectedIndex(int n) const {
    return n == 1 ? index1 : n == 2 ? index2 : index3;
}

engine::ui::ListView* DropBox::getList(int n) const {
    return n == 1 ? list1 : n == 2 ? list2 : n == 3 ? list3 : nullptr;
}
