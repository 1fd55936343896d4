// The detail page's information panel: rating, price, title, the red-packet hint, the
// introduction list and the comment count, all from the book's catalogue record.
#include <string>

#include "app/App.h"
#include "data/Book.h"
#include "data/RedPacketRule.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "scenes/detail/BookInfo.h"
#include "scenes/detail/BookInfoControl.h"
#include "scenes/detail/BookInfoRules.h"
#include "scenes/kit/ScreenKit.h"

namespace {

const char* const kIntroFont = "FZHLJW.TTF";
// Points kept between the title and the panel's edges.
constexpr float kTitleMargin = 10;
const char* const kNoRecordPages = "网络延迟请等待....";

// Measures are those of the label before itemLabel halves it: font size 48 appears as 24, and a
// maxWidth of 640 fills the list's 320.
struct ItemLook {
    float fontSize;
    engine::Color4B colour;
    float kerning;
    float lineHeight;  // 0: the font's own
    float maxWidth;    // 0: one line
};

// Returns null when the label cannot be created; item and labelSize both accept that, so the list
// then gets an empty entry.
engine::Label* itemLabel(const std::string& text, const ItemLook& look) {
    engine::Label* label = engine::Label::createWithTTF(text, kIntroFont, look.fontSize);
    if (label == nullptr)
        return nullptr;
    label->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setTextColor(look.colour);
    if (look.kerning != 0)
        label->setAdditionalKerning(look.kerning);
    if (look.lineHeight > 0)
        label->setLineHeight(look.lineHeight);
    if (look.maxWidth > 0)
        label->setMaxLineWidth(look.maxWidth);
    // Anchored at its lower left corner, the label shrinks towards the holder's origin and stays
    // inside the halved holder.
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setScale(0.5f);
    return label;
}

// One list item: a layout holding the label at half size; `size` from the label's size.
engine::ui::Layout* item(engine::Label* label, engine::Size size) {
    engine::ui::Layout* holder = engine::ui::Layout::create();
    holder->setContentSize(size);
    if (label != nullptr)
        holder->addChild(label);
    return holder;
}

// The content size ignores the label's scale, so callers halve it themselves: a label 400 high
// needs a holder of 200.
engine::Size labelSize(engine::Label* label) {
    return label == nullptr ? engine::Size::ZERO : label->getContentSize();
}

}  // namespace

// Each value is stored before the method that displays it, as those methods read the members.
// Without a record the page falls back to four stars, an empty title and the price -999, which
// hintHongbao treats as unknown.
void BookInfo::refreshUI() {
    App::log("BookInfo::refreshUI");
    m_stars = m_book ? m_book->m_score : 4;
    showXingji();
    m_price = m_book ? m_book->m_bookPrice : -999;
    showPrice();
    m_title = m_book ? m_book->m_name : "";
    if (m_titleText != nullptr) {
        // The length passed is in bytes, not characters: ten Chinese characters in UTF-8 count as
        // 30. The size is set before setTextWithin because that call reads it back from the
        // widget.
        m_titleText->setFontSize(
            BookInfoRules::titleFontSize(m_title.size(), m_titleText->getFontSize()));
        // A title of any length stays on the panel: at the size its length gives, cut with an
        // ellipsis where it would pass the panel's edge.
        ScreenKit::setTextWithin(m_titleText, m_title,
                                 ScreenKit::widthWithinParent(m_titleText, kTitleMargin),
                                 m_titleText->getFontSize());
    }
    fillIntroList();
    App::log("BookInfo::refreshUI-end");
}

void BookInfo::showXingji() {
    App::log("BookInfo::showXingji");
    auto* stars = dynamic_cast<engine::ui::ImageView*>(find("wuxing"));
    const std::string picture = BookInfoRules::ratingPicture(m_stars);
    // The picture is changed only when its file exists; otherwise the stars shown before stay.
    if (stars != nullptr && engine::FileUtils::getInstance()->isFileExist(
                                engine::FileUtils::getInstance()->fullPathForFilename(picture)))
        stars->loadTexture(picture);
    App::log("BookInfo::showXingji-end");
}

void BookInfo::showPrice() {
    App::log("BookInfo::showPrice");
    if (m_priceYuanText == nullptr || m_priceFenText == nullptr)
        return;
    const BookInfoRules::PriceText price = BookInfoRules::priceText(m_price);
    m_priceYuanText->setAnchorPoint(engine::Vec2::ZERO);
    m_priceFenText->setAnchorPoint(engine::Vec2::ZERO);
    m_priceYuanText->setString(price.yuan);
    m_priceFenText->setString(price.fen);
    // Placed after the yuan text is set, because the width depends on its digits. With left
    // anchors, yuan at x 100 and 40 wide puts the fen at 140.
    m_priceFenText->setPositionX(m_priceYuanText->getPositionX() +
                                 m_priceYuanText->getContentSize().width);
    App::log("BookInfo::showPrice-end");
}

// Works from m_price as refreshUI last stored it, so it has to run again whenever the price or the
// purchase state changes.
void BookInfo::hintHongbao() {
    App::log("BookInfo::hintHongbao");
    engine::Node* picture = find("Image_21");
    auto* words = dynamic_cast<engine::ui::Text*>(find("dikou"));
    if (picture == nullptr || words == nullptr)
        return;
    // Hidden first, so that each early return below leaves no outdated hint on the page.
    picture->setVisible(false);
    words->setVisible(false);
    // With the price unknown there is nothing a red packet could be measured against, and a free
    // book is taken without one.
    if (m_control->m_bookId < 0 || m_price <= 0 || m_control->m_free || m_control->m_rented ||
        m_control->IsBookBuy())
        return;
    const int amount = getOptimalRedPacket();
    if (amount <= 0)
        return;
    picture->setVisible(true);
    words->setVisible(true);
    words->setString(BookInfoRules::redPacketHint(App::getString("HONGBAODIKOU"), amount,
                                                  App::getString("YUAN")));
    App::log("BookInfo::hintHongbao-end");
}

int BookInfo::getOptimalRedPacket() {
    // Measured against the current m_price, so the pick can differ once the book's record has
    // arrived.
    const RedPacketRule::Pick pick = RedPacketRule::best(App::getRedPackets(), m_price);
    return pick.found ? pick.couponAmount : -1;
}

void BookInfo::showCommentCount(int count) {
    auto* words = dynamic_cast<engine::ui::Text*>(find("pinglunshuliang"));
    if (words == nullptr)
        return;
    // An empty text means there is no count to show, and the label is hidden instead of being left
    // blank.
    const std::string shown = BookInfoRules::commentCountText(count);
    words->setVisible(!shown.empty());
    if (!shown.empty())
        words->setString(shown);
}

engine::Node* BookInfo::initIntroView() {
    App::log("BookInfo::initIntroView");
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Alpha 0 makes the layer invisible; it serves as the container in which the list is placed.
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), 1094, 614);
    layer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layer->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    m_introList = engine::ui::ListView::create();
    m_introList->setGravity(engine::ui::ListView::Gravity::LEFT);
    m_introList->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    m_introList->setBounceEnabled(true);
    m_introList->setContentSize(engine::Size(320, 300));
    m_introList->setItemsMargin(20);
    m_introList->setScrollBarEnabled(false);
    m_introList->setAnchorPoint(engine::Vec2(0, 1));
    // The top left anchor makes this the list's upper left corner, so its 300 points extend
    // downwards. Half the visible size is taken off each coordinate: at 1280 by 720 this gives x =
    // 620 - 640 = -20 and y = 492 - 360 = 132.
    m_introList->setPosition(engine::Vec2(620 - visible.width / 2, 492 - visible.height / 2));
    layer->addChild(m_introList);
    App::log("BookInfo::initIntroView--END");
    return layer;
}

void BookInfo::fillIntroList() {
    if (m_introList == nullptr)
        return;
    // The list is rebuilt on each refresh; without clearing it, the entries would pile up.
    m_introList->removeAllItems();
    const engine::Color4B grey(166, 166, 166, 255);

    const std::string introduction = m_book ? m_book->m_content : "";
    // Kerning and line height depend on the introduction's length in bytes, so Chinese text counts
    // three per character.
    const BookInfoRules::Spacing spacing = BookInfoRules::introSpacing(introduction.size());
    engine::Label* intro = itemLabel(introduction, {48, engine::Color4B(0, 0, 0, 255),
                                                    spacing.kerning, spacing.lineHeight, 640});
    // The text wraps at 640 before scaling, so only the height varies and the width is fixed at
    // 320.
    m_introList->pushBackCustomItem(item(intro, engine::Size(320, labelSize(intro).height * 0.5f)));

    engine::Label* line = itemLabel(std::string(34, '_'), {48, grey, 0, 0, 0});
    // A third of the height instead of half makes the holder lower than the drawn line: a label 60
    // high is drawn at 30 in a holder of 20, which narrows the gap around the rule.
    m_introList->pushBackCustomItem(item(line, engine::Size(320, labelSize(line).height / 3)));

    engine::Label* press = itemLabel(m_book ? m_book->m_bookPress : "",
                                     {34, engine::Color4B(70, 110, 157, 255), 8, 0, 0});
    // A single line that does not wrap, so the holder takes half of both width and height.
    m_introList->pushBackCustomItem(item(press, labelSize(press) / 2));

    std::string pages = kNoRecordPages;
    // A negative page count is shown as 16, while 0 is shown as it stands. Without a record the
    // waiting text set above remains.
    if (m_book)
        pages = std::string(App::getString("STR_PAGENUMBER")) +
                std::to_string(m_book->m_bookPage < 0 ? 16 : m_book->m_bookPage);
    engine::Label* pageCount = itemLabel(pages, {34, grey, 8, 0, 0});
    m_introList->pushBackCustomItem(item(pageCount, labelSize(pageCount) / 2));

    std::string author;
    // Without an author the label stays empty but its entry is still added, so the list has five
    // entries in either case.
    if (m_book && !m_book->m_author.empty())
        author = std::string(App::getString("STR_BOOKAUTHOE")) + m_book->m_author;
    engine::Label* writer = itemLabel(author, {34, grey, 8, 0, 640});
    m_introList->pushBackCustomItem(
        item(writer, engine::Size(320, labelSize(writer).height * 0.5f)));
    // Comes after the last entry, so a refilled list starts at the introduction even if the user
    // had scrolled down.
    m_introList->jumpToTop();
}
