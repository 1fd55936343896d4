// The bookshelf's edit mode: a long press on an unlocked cover, the mask with the book's copy and
// its delete or download button.
#include <cstdint>
#include <string>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "data/BookRemoval.h"
#include "data/MRWDownload.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "scenes/shelf/BookRoom.h"

namespace {

constexpr float kPressCheckSeconds = 0.2f;
constexpr float kCloseCheckSeconds = 0.5f;
// Both waits are compared strictly. With a stamp of 5000, a check at 6000 still does nothing, and
// the next one, at about 6200, opens the edit mode.
constexpr long long kLongPressMs = 1000;
constexpr long long kCloseAfterMs = 500;
constexpr float kDeleteGuardSeconds = 1;

long long nowMs() {
    return MRWTime::getNowTime4MS();
}

}  // namespace

// Stamps the start of a touch; bookLongClick reads the same stamp. In the edit mode it also starts
// a repeating check that ends the mode once more than kCloseAfterMs has passed since the latest
// stamp. The check reads the stamp afresh each time, so another touch pushes the end back: with a
// stamp of 10000, a check at 10500 keeps the mode and one at 11000 closes it.
void BookRoom::onTouchStartForEdit() {
    App::addTime(kPressStampKey, nowMs());
    if (!m_editMode)
        return;
    schedule(
        [this](float) {
            const long long now = nowMs();
            if (now > App::getTime(kPressStampKey, now) + kCloseAfterMs) {
                m_editMode = false;
                MRWLayer::sendNotify(kMaskEvent, "", -1);
                unschedule("UNEditModeTime");
            }
        },
        kCloseCheckSeconds, "UNEditModeTime");
}

void BookRoom::bookLongClick(engine::Node* slot, int bookId) {
    App::log("bookid = ", bookId);
    auto* cover = slot->getChildByName<engine::ui::ImageView*>("Image");
    if (cover != nullptr) {
        cover->setTouchEnabled(true);
        // bookClick has just set this to true, and refershBookNode calls this method second, so
        // false is the value that stays. The cover must not keep the touch from the listeners that
        // come after the widgets.
        cover->setSwallowTouches(false);
        cover->addTouchEventListener(
            [this, slot, bookId](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                // Asked at touch time and not at the fill, so a purchase or an expired loan counts
                // without a refill.
                if (bookIsSuo(bookId))
                    return;
                if (type == engine::ui::Widget::TouchEventType::BEGAN) {
                    // The stamp is still the previous touch's: listener B writes this touch's after
                    // the widgets have had it.
                    const long long pressed = App::getTime(kPressStampKey, nowMs());
                    schedule(
                        [this, slot, bookId, pressed](float) {
                            if (nowMs() <= pressed + kLongPressMs)
                                return;
                            // From here coverTapped ignores the release of this finger on an
                            // unlocked cover, so a long press does not also open or download the
                            // book.
                            m_editMode = true;
                            longClickNode = slot;
                            longClickId = bookId;
                            // Where the slot stands in the layout, so the copy covers it exactly.
                            reorder = m_root->convertToNodeSpace(
                                slot->getParent()->convertToWorldSpace(slot->getPosition()));
                            App::log("longClickNode", reinterpret_cast<intptr_t>(slot));
                            App::log("longClickId", longClickId);
                            App::log("reorder.x = ", static_cast<long long>(reorder.x));
                            App::log("reorder.y = ", static_cast<long long>(reorder.y));
                            // Sent only after longClickId and reorder are set, because
                            // changLongClickBookPosition takes the book and its place from them.
                            MRWLayer::sendNotify(kMaskEvent, "", 1);
                            // Ends the repeating check, which would otherwise open the mode again
                            // every 0.2 s.
                            unschedule("longAnEditMode");
                        },
                        kPressCheckSeconds, "longAnEditMode");
                } else if (type == engine::ui::Widget::TouchEventType::ENDED) {
                    App::log("longAnEditMode");
                    unschedule("longAnEditMode");
                }
            });
    }
    App::log("bookid = ", bookId);
}

// Closes the edit box for -1 and opens it for any other value, with the book in longClickId at the
// place in reorder. Either node may be null; the other one is still handled.
void BookRoom::changLongClickBookPosition(engine::ui::ImageView* mask, engine::Node* editNode,
                                          int value) {
    if (value == -1) {
        m_editMode = false;
        if (mask != nullptr)
            mask->setVisible(false);
        if (editNode != nullptr) {
            editNode->setPosition(engine::Vec2(-1550, 550));
            editNode->setVisible(false);
        }
        return;
    }
    if (mask != nullptr) {
        mask->setVisible(true);
        mask->setTouchEnabled(true);
        mask->addClickEventListener([this, mask, editNode](engine::Ref*) {
            changLongClickBookPosition(mask, editNode, -1);
        });
    }
    if (editNode == nullptr)
        return;
    editNode->setVisible(true);
    editNode->setPosition(reorder);
    const int bookId = longClickId;
    // A full fill like that of a shelf slot: the copy registers its own listeners and follows the
    // book's progress too.
    refershBookNode(editNode->getChildByName("FileNode_1"), bookId);
    auto* remove = editNode->getChildByName<engine::ui::Widget*>("Button_1");
    auto* fetch = editNode->getChildByName<engine::ui::Widget*>("Button_2");
    const bool unpacked = bookIsUnpacked(bookId);
    if (remove != nullptr) {
        remove->setVisible(unpacked);
        // The book is fixed now: a later long press on another book must not change what this
        // box deletes.
        remove->addClickEventListener([this, bookId](engine::Ref*) {
            MRWLayer::controlTouchTime(
                kDeleteGuardSeconds, kDeleteGuard, [this, bookId] { confirmDelete(bookId); },
                nullptr);
        });
    }
    if (fetch != nullptr) {
        fetch->setVisible(!unpacked);
        fetch->addClickEventListener([this, mask, editNode, bookId](engine::Ref*) {
            engine::Node* slot = longClickNode;
            changLongClickBookPosition(mask, editNode, -1);
            const int status = MRWDownload::getInstance()->getTaskStatus(zipTag(bookId));
            // down is a toggle and would pause a task whose status is 0 or 1. This button only
            // starts or resumes, so a running download is left alone.
            if (slot != nullptr && (status == -999 || status == 2))
                down(slot, bookId);
        });
    }
}

// The removal has to come before the refill event: that event makes the slots showing this book
// ask bookIsUnpacked again, and they would still find the file. Cancelling only closes the mask.
// Both callbacks hold no pointer to the shelf and speak to it through events.
void BookRoom::confirmDelete(int bookId) {
    MRWLayer* box = MRWLayer::MyMessageBox(
        App::getString("QUEDINGSHANCHU"), "",
        [bookId] {
            // Off the shelf in one step: a kill never leaves a book that opens with files missing.
            BookRemoval::remove(App::getBookReadPath(bookId));
            MRWLayer::sendNotify(kMaskEvent, "", -1);
            MRWLayer::sendNotify(kRefillEvent, "", bookId);
            MRWLayer::sendNotify(kRefreshEvent, "", -999);
        },
        "", [] { MRWLayer::sendNotify(kMaskEvent, "", -1); });
    if (box != nullptr)
        addChild(box, 1);
}
