// One slot of the bookshelf: its cover, badge, lock, progress and the events it follows.
#include <cstdio>
#include <string>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "data/Book.h"
#include "data/BookCache.h"
#include "data/BorrowBook.h"
#include "data/MRWDownload.h"
#include "data/MRWDownloadImages.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "scenes/kit/ScreenKit.h"
#include "scenes/shelf/BookRoom.h"

namespace {

constexpr const char* kPlaceholderCover = "other/Book_cover.png";
constexpr const char* kUnpackedMark = "BookHome_yixiazaibiaoshi_736h_1";

bool fileExists(const std::string& path) {
    return engine::FileUtils::getInstance()->isFileExist(path);
}

// Accepts null, so callers can pass a child lookup straight in and a layout without that child
// still works.
void setShown(engine::Node* node, bool shown) {
    if (node != nullptr)
        node->setVisible(shown);
}

/// The slot's status from its book's download task.
int statusOfTask(int taskStatus) {
    // A running task starts at 0 percent here; the true figure comes with its next progress event.
    // A status without a case of its own, such as -999, shows the download symbol.
    switch (taskStatus) {
        case 0:
        case 1:
            return 0;
        case 2:
            return BookRoom::kPaused;
        default:
            return BookRoom::kNotOnDevice;
    }
}

}  // namespace

// Book facts -------------------------------------------------------------------------------------

bool BookRoom::userIsVip() {
    // The visitor check comes first: in visitor mode the flag held by User does not count.
    if (MRWVisitor::getInstance()->getVisitorMode())
        return false;
    return User::getInstance()->getVip();
}

bool BookRoom::bookIsMyBuyBooks(int id) {
    return App::getBuyBookMap().count(id) > 0;
}

bool BookRoom::bookIsMyVipBooks(int id) {
    return App::getVipBookMap().count(id) > 0;
}

// Returns 0 for a book that was not borrowed, 1 for a loan in state 0 and 2 for a loan in another
// state. A missing state reads as -1 and so gives 2.
int BookRoom::bookIsBorrowBooks(int id) {
    BorrowBook* borrowed = BorrowBook::getInstance();
    if (!borrowed->hasBook(id))
        return 0;
    return borrowed->getState(id, -1) == 0 ? 1 : 2;
}

int BookRoom::IsRead4BorrowBooks(int id) {
    BorrowBook* borrowed = BorrowBook::getInstance();
    return borrowed->hasBook(id) && borrowed->getState(id, -1) == 0 ? 1 : 0;
}

// One of three grounds opens a book: it was bought, the user is a VIP, or its loan is in state 0.
// VIP status opens every book, whether or not it is in the VIP map. A loan that gives 2 does not
// count, so that book is locked for a user who is no VIP and has not bought it.
bool BookRoom::bookIsSuo(int id) {
    return !(bookIsMyBuyBooks(id) || userIsVip() || bookIsBorrowBooks(id) == 1);
}

// Judged by one file of the unpacked book, so a zip that has merely arrived does not count.
bool BookRoom::bookIsUnpacked(int id) {
    return fileExists(App::getBookRead4Json_txtPath(id));
}

std::string BookRoom::zipTag(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "%d.zip", id);
    return App::getReadZipDir() + "/" + name;
}

// The progress display ---------------------------------------------------------------------------

void BookRoom::showStauts(int status, engine::Sprite* downloadIcon, engine::Sprite* progressBack,
                          engine::ui::Text* progressText) {
    setShown(progressBack, true);
    setShown(progressText, true);
    if (status < 0) {
        setShown(downloadIcon, false);
        if (progressText != nullptr)
            progressText->setString("0%");
    } else if (status < kReady) {
        setShown(downloadIcon, false);
        if (progressText != nullptr) {
            char text[16];
            std::snprintf(text, sizeof text, "%d%%", status);
            progressText->setString(text);
        }
    } else if (status == kReady) {
        setShown(downloadIcon, false);
        setShown(progressBack, false);
        setShown(progressText, false);
    } else if (status == kFailed || status == kNotOnDevice) {
        setShown(downloadIcon, true);
        setShown(progressBack, false);
        setShown(progressText, false);
    } else if (status == kPaused) {
        setShown(downloadIcon, false);
        if (progressText != nullptr)
            progressText->setString(App::getString("ZANTING"));
    }
}

// Filling a slot ---------------------------------------------------------------------------------

size_t BookRoom::slotListenerCount(engine::Node* slot) const {
    auto found = slotListeners_.find(slot);
    return found == slotListeners_.end() ? 0 : found->second.size();
}

// Registers the listener at the slot's place in the scene graph and also records it in
// slotListeners_. A listener added some other way would survive the next fill and keep drawing an
// old book into the slot.
void BookRoom::listenOnSlot(engine::Node* slot, const std::string& event,
                            std::function<void(int)> onValue) {
    auto* listener = engine::EventListenerCustom::create(
        event, [onValue](engine::EventCustom* custom) { onValue(eventValue(custom)); });
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(listener, slot);
    slotListeners_[slot].push_back({listener, event});
}

void BookRoom::dropSlotListeners(engine::Node* slot) {
    auto found = slotListeners_.find(slot);
    if (found == slotListeners_.end())
        return;
    for (const SlotListener& held : found->second)
        ScreenKit::dispatcher()->removeEventListener(held.listener);
    // The entry stays in the map with an empty list, so slotListenerCount gives 0 and no removed
    // listener is kept.
    found->second.clear();
}

// Goes through all slots because the copy in the edit box can follow the same download as the slot
// on the shelf.
void BookRoom::dropListenersOf(const std::string& event) {
    for (auto& slot : slotListeners_) {
        auto& held = slot.second;
        for (auto it = held.begin(); it != held.end();) {
            if (it->event == event) {
                ScreenKit::dispatcher()->removeEventListener(it->listener);
                it = held.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// A cover that loads ends the work at once, without a listener or a request. Otherwise the
// placeholder goes in, and the listener is registered before the picture is requested, so its
// arrival cannot be missed.
void BookRoom::showCover(engine::Node* slot, int id) {
    auto* cover = slot->getChildByName<engine::ui::ImageView*>("Image");
    if (cover == nullptr)
        return;
    const std::string path = App::getBookCoverPngPath(id);
    if (fileExists(path) && App::initImage(path)) {
        cover->loadTexture(path);
        return;
    }
    cover->loadTexture(kPlaceholderCover);
    // A cover that does not decode is a damaged download and goes, but never while the picture
    // queue still writes it.
    MRWDownloadImages* pictures = MRWDownloadImages::GetInstance();
    const bool fetching = pictures->getData(MRWDownloadImages::getTaskTag(path)) != nullptr;
    if (fileExists(path) && !fetching)
        engine::FileUtils::getInstance()->removeFile(path);
    listenOnSlot(slot, kCoverEvent, [cover](int bookId) {
        const std::string arrived = App::getBookCoverPngPath(bookId);
        // The event reaches every waiting slot, so the id is compared with the tag that
        // refershBookNode put on the cover before calling showCover.
        if (bookId == cover->getTag() && fileExists(arrived))
            cover->loadTexture(arrived);
    });
    Book* record = BookCache::getInstance()->getBook(id);
    if (record == nullptr || record->m_coverURL.empty())
        return;
    char name[32];
    std::snprintf(name, sizeof name, "%d.png", id);
    // The callback keeps only the id and reports by event, so it does not matter whether the slot
    // still exists or shows another book when the picture arrives.
    MRWDownloadImages::newDownloadImage(
        record->m_coverURL, BookCache::getInstance()->getBookCoverDir(), name, 0, 0,
        [id](std::string) { MRWLayer::sendNotify(kCoverEvent, "", id); }, nullptr);
}

// Fills a slot from scratch and can be repeated at will, since the slots are reused for other
// books. A negative id means an empty place: the slot is hidden and left without listeners.
void BookRoom::refershBookNode(engine::Node* slot, int bookId) {
    if (slot == nullptr || slot->getReferenceCount() == 0) {
        App::log("--------------------------refershBookNode   getReferenceCount", bookId);
        return;
    }
    // Must come before new listeners are added, or those of the previous book would pile up and go
    // on changing this slot.
    dropSlotListeners(slot);
    if (bookId < 0) {
        slot->setVisible(false);
        return;
    }
    slot->setVisible(true);

    // The badge marks a book the user reads through VIP alone; a VIP book that was also bought
    // goes without it.
    setShown(slot->getChildByName("Sprite_1"),
             userIsVip() && bookIsMyVipBooks(bookId) && !bookIsMyBuyBooks(bookId));
    if (engine::Node* cover = slot->getChildByName("Image"))
        cover->setTag(bookId);
    showCover(slot, bookId);

    auto* icon = slot->getChildByName<engine::Sprite*>("Download");
    auto* back = slot->getChildByName<engine::Sprite*>("DownloadBackground");
    auto* text = slot->getChildByName<engine::ui::Text*>("Text");
    setShown(slot->getChildByName(kUnpackedMark), false);
    setShown(icon, false);
    setShown(back, false);
    setShown(text, false);
    if (bookIsUnpacked(bookId)) {
        setShown(slot->getChildByName(kUnpackedMark), true);
    } else {
        const std::string tag = zipTag(bookId);
        listenOnSlot(slot, MRWDownload::bookProgressEvent(tag),
                     [this, slot, bookId, icon, back, text](int value) {
                         showStauts(value, icon, back, text);
                         // The refill removes the very listener that is running, so it stays the
                         // last step and nothing captured is used after it.
                         if (value == kReady)
                             refershBookNode(slot, bookId);
                     });
        showStauts(statusOfTask(MRWDownload::getInstance()->getTaskStatus(tag)), icon, back, text);
    }

    // Comes after the progress display because the lock overrides it: a locked book shows no
    // symbol, percent or paused text.
    const bool locked = bookIsSuo(bookId);
    setShown(slot->getChildByName("suo1"), locked);
    if (locked) {
        setShown(icon, false);
        setShown(back, false);
        setShown(text, false);
    }

    listenOnSlot(slot, kRefillEvent, [this, slot, bookId](int value) {
        if (value == bookId)
            refershBookNode(slot, bookId);
    });
    // The event's value is ignored; the slot simply looks whether its own cover file is there now.
    listenOnSlot(slot, kHostCoverEvent, [slot, bookId](int) {
        const std::string path = App::getBookCoverPngPath(bookId);
        auto* cover = slot->getChildByName<engine::ui::ImageView*>("Image");
        if (cover != nullptr && fileExists(path))
            cover->loadTexture(path);
    });
    bookClick(slot, bookId);
    bookLongClick(slot, bookId);
    App::log("--------------------------refershBookNode---END", bookId);
}
