// The bookshelf's cover tap: read, download, pause or resume a book, or offer a locked one.
#include <cstdio>
#include <string>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MySceneName.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "data/BuyVip.h"
#include "data/LoginControl.h"
#include "data/MRWDownload.h"
#include "data/MRWVisitor.h"
#include "data/SetBook.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"
#include "scenes/shelf/BookRoom.h"

namespace {

constexpr float kCoverGuardSeconds = 0.5f;

SceneInfo* record(MySceneName name) {
    return ControlScene::getInstance()->getSceneInfo(name);
}

}  // namespace

// Writes the tab and page into the shelf's navigation record, which outlives this layer. Called
// before the shelf is left for a book or its detail page.
void BookRoom::keepShelfPlace() {
    if (SceneInfo* shelf = record(BookRoomScene)) {
        shelf->setData("bookMode", engine::Value(bookMode));
        shelf->setData("currentPageNumber", engine::Value(m_currentPageNumber));
    }
}

void BookRoom::bookClick(engine::Node* slot, int bookId) {
    App::log("bookid = ", bookId);
    auto* cover = slot->getChildByName<engine::ui::ImageView*>("Image");
    if (cover != nullptr) {
        cover->setTouchEnabled(true);
        cover->setSwallowTouches(true);
        cover->addClickEventListener([this, slot, bookId](engine::Ref*) {
            MRWLayer::controlTouchTime(
                kCoverGuardSeconds, kCoverGuard,
                [this, slot, bookId] { coverTapped(slot, bookId); }, nullptr);
        });
    }
    App::log("bookid = ", bookId);
}

// Settles the lock first, then the swipe and edit-mode checks, then reading or downloading. The
// lock is asked anew on each tap, so the answer fits the user's present rights and not those at
// the last fill.
void BookRoom::coverTapped(engine::Node* slot, int bookId) {
    if (bookIsSuo(bookId)) {
        // Whatever the touch did before, and in the edit mode too: a locked book says why.
        MRWLayer* box = nullptr;
        // A loan in state 0 would have unlocked the book, so a value other than 0 can only be 2
        // here: the loan has run out and buying is offered. A book that was never borrowed leads
        // to the VIP renewal.
        if (bookIsBorrowBooks(bookId) != 0) {
            box = MRWLayer::MyMessageBox(
                App::getString("SHUJIDAOQIQINGGOUMAISHUJI"), App::getString("STR_BUY"),
                [this, bookId] { openBookDetail(bookId); }, App::getString("QUXIANGXIANG"),
                nullptr);
        } else {
            box = MRWLayer::MyMessageBox(
                App::getString("NINDEVIPGUOQISHIFOUXUGEFI"), App::getString("QUXUFEI"),
                [this] { renewVip(); }, App::getString("QUXIANGXIANG"), nullptr);
        }
        if (box != nullptr)
            addChild(box, 4);
        return;
    }
    if (!m_isTap || m_editMode)
        return;
    if (bookIsUnpacked(bookId)) {
        // The place is stored before the shelf's record is pushed, so the record already holds the
        // current tab and page.
        keepShelfPlace();
        ControlScene::getInstance()->pushCurrentScene(record(BookRoomScene));
        App::log("=======================m_currentPageNumber>>>", m_currentPageNumber);
        SetBook::getInstance()->readBook(bookId, false);
        return;
    }
    down(slot, bookId);
}

void BookRoom::openBookDetail(int bookId) {
    keepShelfPlace();
    SceneInfo* detail = record(BookInfoScene);
    if (detail == nullptr)
        return;
    detail->setData("bookId", engine::Value(bookId));
    ControlScene::getInstance()->replaceScene(record(BookRoomScene), detail, true);
}

// Toggles the book's download: status 0 or 1 is paused, anything else is started or resumed. The
// address and network checks come first and so apply to pausing as well. A book missing from the
// address map leads to its detail page when online and to a message when offline; an empty address
// gives a message only.
void BookRoom::down(engine::Node* slot, int bookId) {
    App::log("bookid = ", bookId);
    const std::string tag = zipTag(bookId);
    // A copy of the map, so `found` stays valid to the end of the method whatever happens to the
    // original.
    const auto urls = App::getPlayUrlMap();
    const auto found = urls.find(bookId);
    if (found == urls.end()) {
        if (CrossPlatform::getInstance()->IsNetConnect(false))
            openBookDetail(bookId);
        else
            Toast::create(App::getString("WEIZHAODAOXIAZAIDIZHI"), true, 3);
        return;
    }
    if (found->second.empty()) {
        Toast::create(App::getString("WEIZHAODAOXIAZAIDIZHI"), false, 3);
        return;
    }
    if (!App::getNetSetAndHintSet())
        return;
    MRWDownload* downloads = MRWDownload::getInstance();
    const int status = downloads->getTaskStatus(tag);
    if (status == 0 || status == 1) {
        // A late percent must not cover the paused text.
        dropListenersOf(MRWDownload::bookProgressEvent(tag));
        downloads->pause(tag);
        // Drawn directly, since the slot's progress listener has just been removed. Resuming goes
        // through refershBookNode, which registers it again.
        showStauts(kPaused, slot->getChildByName<engine::Sprite*>("Download"),
                   slot->getChildByName<engine::Sprite*>("DownloadBackground"),
                   slot->getChildByName<engine::ui::Text*>("Text"));
        return;
    }
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "%d.zip", bookId);
    downloadBook(found->second, App::getReadZipDir(), fileName, bookId);
    refershBookNode(slot, bookId);
    // The manager takes the task in on a thread of its own, so a resumed task may still read as
    // paused: the slot shows what is already there.
    std::shared_ptr<DownLoadFileData> task = downloads->shareTask(tag);
    // Has to follow refershBookNode, which may just have drawn the paused text. A task stopped at
    // 40 shows "40%" right away, and one not yet known shows "0%". The shared pointer keeps the
    // task alive while its progress is read.
    showStauts(task ? task->m_progress.load() : 0,
               slot->getChildByName<engine::Sprite*>("Download"),
               slot->getChildByName<engine::Sprite*>("DownloadBackground"),
               slot->getChildByName<engine::ui::Text*>("Text"));
}

// `dir` and `fileName` do not steer the download; a pair that differs from the usual place is only
// logged. For book 12 the expected name is "12.zip".
void BookRoom::downloadBook(const std::string& url, const std::string& dir,
                            const std::string& fileName, int bookId) {
    // Book packages always go to <writable>bookZip/<id>.zip, the tag the slots listen to.
    if (dir != App::getReadZipDir() || fileName != std::to_string(bookId) + ".zip")
        App::log("BookRoom::downloadBook: the package goes to its usual place, not " + dir + "/" +
                 fileName);
    MRWDownload::getInstance()->downloadBook(bookId, url);
}

// Passes through the visitor's login prompt: two of its callbacks open the login, the third shows
// the VIP offer on the shelf. After a purchase the VIP state is checked again behind a wait
// overlay.
void BookRoom::renewVip() {
    auto logIn = [] {
        LoginControl::getInstance()->Login(LoginControl::sceneLoginCallback(), nullptr);
    };
    MRWVisitor::getInstance()->hintLogin(
        logIn, logIn,
        [this] {
            BuyVip* vip = BuyVip::getInstance();
            if (engine::Node* offer = vip->show())
                addChild(offer, 4);
            // Runs after a card was bought, perhaps once the shelf is gone: it touches no scene
            // of its own.
            vip->done = [](std::string) {
                // kVipWaitTag links the two calls: the check's callback names the overlay to
                // remove by the tag it was created with. The overlay's own callback then sends the
                // refresh event.
                AppHttp::getInstance()->httpCheckVIP(
                    [] { MRWLayer::sendNotify("removeHttpWaitingLayer", "", kVipWaitTag); });
                engine::Node* wait = HttpWaiting::getInstance()->newWaitingLayer(
                    kVipWaitTag, [] { MRWLayer::sendNotify(kVipRefreshEvent, "", -999); });
                // The overlay goes on whichever scene is running by then, because the shelf that
                // opened the offer may have been left.
                engine::Scene* running = engine::Director::getInstance()->getRunningScene();
                if (wait != nullptr && running != nullptr)
                    running->addChild(wait, 100);
            };
        },
        "  ", true);
}
