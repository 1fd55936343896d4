#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class LayerColor;
namespace ui {
class ImageView;
class ListView;
}  // namespace ui
}  // namespace engine

/// A text field that, when tapped, dims the screen and opens side-by-side lists for picking a
/// value, closed by a confirm button that applies the current selection. A date box picks year
/// (2000-2030), month and day; a site box picks a key of a packaged dictionary and then an entry
/// of the list under it. Setting a stored value also selects it in the lists, so confirming
/// without a change keeps it; the day is clamped to the month's length on confirm. A missing or
/// empty dictionary gives empty lists.
///
/// Threads: render thread.
class DropBox : public engine::Node {
public:
    /// A date box (autoreleased); its label at `position`, `size.height` the font size.
    static DropBox* create(engine::Vec2 position, engine::Size size, std::string font,
                           engine::TextHAlignment alignment);
    /// A site box reading the dictionary "DropBox/" + `fileName` (autoreleased).
    static DropBox* create(engine::Vec2 position, engine::Size size, std::string fileName,
                           std::string font, engine::TextHAlignment alignment);

    /// While false, tapping the field does nothing.
    void setDropEnable(bool enable) { dropEnable = enable; }
    std::string getDateText() const;
    /// Shows `text` ("YYYY.MM.DD") and selects it in the lists when it names entries.
    void setDateText(const std::string& text);
    /// Shows `text` and selects the key and entry it is made of, when it is.
    void setSiteText(const std::string& text);
    /// Stores and selects both levels and shows them joined.
    void setSiteText(const std::string& first, const std::string& second);
    /// The two confirmed levels of a site box.
    std::vector<std::string> getSiteText() const;

    /// Opens the lists (the field's tap); nothing while disabled.
    void open();
    /// Closes the lists and applies the selection (the confirm button's tap).
    void confirm();
    /// Selects entry `index` of list 1, 2 or 3 as a tap on it does.
    void select(int list, int index);

    bool isOpen() const;
    const std::vector<std::string>& getItems(int list) const;
    int getSelectedIndex(int list) const;
    engine::ui::ListView* getList(int list) const;
    engine::Node* getOpenButton() const { return openButton_; }
    engine::Node* getConfirmButton() const { return confirmButton_; }
    engine::LayerColor* getMask() const { return mask; }

private:
    DropBox() = default;
    bool initBox(engine::Vec2 position, engine::Size size, const std::string& font,
                 engine::TextHAlignment alignment);
    std::vector<std::string> entriesUnder(const std::string& key) const;
    void readSecondLevel();
    void buildList(int list);
    void highlight(int list, int index, bool on);
    void setIndex(int list, int index);
    void showLists(bool shown);

    std::string plistPath;
    engine::Label* label = nullptr;
    std::vector<std::string> items1, items2, items3;
    engine::ui::ListView* list1 = nullptr;
    engine::ui::ListView* list2 = nullptr;
    engine::ui::ListView* list3 = nullptr;
    std::string text1, text2, text3;
    int index1 = 0, index2 = 0, index3 = 0;
    bool isDateBox = true;
    bool dropEnable = true;
    std::string siteFirst, siteSecond;
    engine::ui::ImageView* catcher = nullptr;
    engine::LayerColor* mask = nullptr;
    engine::Node* openButton_ = nullptr;
    engine::Node* confirmButton_ = nullptr;
};
