// The detail page's button row: the layout the relation gives, the stamp on the cover, each
// button's guarded action, and downloading, pausing and opening the book.
#include <algorithm>
#include <string>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/MRWLayer.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "data/Book.h"
#include "data/LoginControl.h"
#include "data/MRWDownload.h"
#include "data/MRWVisitor.h"
#include "data/SetBook.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "net/AppHttp.h"
#include "scenes/detail/BookInfo.h"
#include "scenes/detail/BookInfoControl.h"
#include "scenes/detail/BookInfoRules.h"

namespace {

// Every visitor mode other than 0 counts as a guest here, and the layout choice depends on the
// answer.
bool guest() {
    return MRWVisitor::getInstance()->getVisitorMode() != 0;
}

const char* text(const char* key) {
    return App::getString(key);
}

}  // namespace

// Task status, pausing and the progress event are all looked up by this exact string, so it has to
// stay equal to the tag under which the download itself runs. Book 42 gives "42.zip" inside the
// zip directory.
std::string BookInfo::zipTag() const {
    return App::getReadZipDir() + "/" + std::to_string(m_bookId) + ".zip";
}

void BookInfo::ButtonControl() {
    if (!m_control)
        return;
    // The split comes first because both the stamp and the layout read the flags it sets. It also
    // overwrites m_bought from the code, so a purchase made since the code arrived survives only
    // through the bought-book map, which IsBookBuy consults.
    m_control->BookStauts(m_relationCode);
    hintIsBuyIsRent();
    showBuyButtons(BookInfoRules::chooseLayout(m_control->relation(), guest()));
}

// The read buttons double as progress displays, so their titles may hold a percentage or the pause
// text. This puts the wording of each back; a button absent from the layout is skipped.
void BookInfo::resetReadTitles() {
    const std::pair<const char*, const char*> titles[] = {{"mianfeishidu", "MIANFEISHIDU"},
                                                          {"yuedu", "STR_READ"},
                                                          {"mianfeiyuedu", "MIANFEIYUEDU"},
                                                          {"duliyuedu", "STR_READ"}};
    for (const auto& [name, key] : titles) {
        if (engine::ui::Button* b = button(name))
            b->setTitleText(text(key));
    }
}

void BookInfo::showBuyButtons(int layout) {
    // A layout outside 1 to 4 leaves the row exactly as it is, titles included.
    if (layout < 1 || layout > 4)
        return;
    resetReadTitles();
    const std::vector<std::string> shown =
        BookInfoRules::visibleButtons(layout, m_control->m_vip, m_control->m_bit1);
    // Goes through all known names, not just the shown ones, so that buttons left over from the
    // previous layout are hidden.
    for (const std::string& name : BookInfoRules::buttonNames()) {
        if (engine::ui::Button* b = button(name))
            b->setVisible(std::find(shown.begin(), shown.end(), name) != shown.end());
    }
}

void BookInfo::hintIsBuyIsRent() {
    auto* mark = dynamic_cast<engine::ui::ImageView*>(find("Image_4"));
    if (mark == nullptr)
        return;
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    const float right = engine::Director::getInstance()->getVisibleOrigin().x + window.width;
    // With the anchor at the top right corner, the x position is the picture's right edge, which
    // is what the comparison with the screen's right edge needs. A mark already inside that edge
    // keeps its place; otherwise, at a visible width of 1280, it goes to 640 + 547 = 1187.
    mark->setAnchorPoint(engine::Vec2(1, 1));
    if (mark->getPositionX() > right)
        mark->setPositionX(window.width / 2 + 547);
    const std::string picture =
        BookInfoRules::markPicture(m_control->IsBookBuy(), m_control->m_vip, m_control->m_bit1);
    // An empty picture name means that no stamp applies: the mark is hidden and no texture is
    // loaded for it.
    mark->setVisible(!picture.empty());
    if (!picture.empty())
        mark->loadTexture(picture);
}

// Meant to run once per loaded layout: each call registers another progress listener on the four
// read buttons, so a second call would make them react twice to each event.
void BookInfo::onClickLister() {
    resetReadTitles();
    for (const char* name : {"mianfeishidu", "duliyuedu", "mianfeiyuedu", "yuedu"})
        addDownloadListener(button(name));

    // Binds one button to its action under a guard key of its own, so a tap on one button does not
    // hold back another. A name missing from the layout is passed over.
    auto on = [this](const char* name, const char* guard, std::function<void()> action) {
        engine::ui::Button* b = button(name);
        if (b == nullptr)
            return;
        b->addClickEventListener([guard, action](engine::Ref*) { guarded(guard, action); });
    };
    // Returns an action that looks the button up at tap time. It keeps only the name pointer,
    // which must therefore be a string literal or something else that outlives the page.
    auto read = [this](const char* name) {
        return [this, name] { readbook_download_pause_tryreadbook(button(name)); };
    };
    auto login = [this] { gotoLogin(); };
    auto buy = [this] { buyBook(); };

    on("mianfeishidu", "mianfeishiduTime", [read, login] {
        auto r = read("mianfeishidu");
        MRWVisitor::getInstance()->hintLogin(r, login, r, std::string(text("ZHIJIESHIDU")) + ">>>",
                                             true);
    });
    on("goumaihong", "goumaihongTime",
       [buy, login] { MRWVisitor::getInstance()->hintLogin(buy, login, buy, "", true); });
    on("goumai", "goumaiTime",
       [buy, login] { MRWVisitor::getInstance()->hintLogin(buy, login, buy, "", true); });
    on("goumainianka", "goumainiankaTime", [this, login] {
        MRWVisitor::getInstance()->hintLogin(
            login, login, [this] { openVipCards(); }, " ", false);
    });
    on("mianfeiyuedu", "mianfeiyueduTime", [this] { rentOrRead(button("mianfeiyuedu")); });
    on("yuedu", "yueduTime", read("yuedu"));
    on("duliyuedu", "duliyueduTime", [this, read, login] {
        // A free book that is neither bought nor rented has to be taken through freePurchase
        // before it is read. Code 32 goes that way; code 40 (32 + 8) is already bought and goes
        // straight to reading.
        if (!m_control->IsBookBuy() && !m_control->m_rented && m_control->m_free) {
            auto take = [this] { freePurchase(); };
            MRWVisitor::getInstance()->hintLogin(take, login, take, text("ZHIJIEYUEDU"), true);
            return;
        }
        read("duliyuedu")();
    });
}

void BookInfo::gotoLogin() {
    LoginControl::getInstance()->Login(LoginControl::sceneLoginCallback(), nullptr);
}

void BookInfo::callBackBuyBook() {
    App::log("BookInfo::callBackBuyBook");
    App::setPlayUrl(m_bookId, m_book ? m_book->m_bookPlayUrl : std::string());
    // The map entry must exist before ButtonControl runs. That call splits the old relation code
    // again and clears m_bought when bit 8 is missing; IsBookBuy then finds the id in the map and
    // sets the flag once more.
    App::addBuyBook(m_bookId, static_cast<int>(MRWLayer::getCurrentTime4Second()));
    m_control->m_bought = true;
    ButtonControl();
    // A bought book has nothing left for a red packet to lower: its hint goes with the buttons.
    hintHongbao();
    // Only a free book carries on by itself, opening if it is unpacked and downloading if not. For
    // a paid one the refreshed row waits for a tap.
    if (m_control->m_free) {
        if (m_control->IsBookExit())
            readBook();
        else
            sendDownloadBookAndReadBook();
    }
    // ButtonControl has just reset the titles, so a download in progress has to be shown again:
    // status 0 or 1 starts from "0%" until the next progress event, and status 2, paused, shows
    // the pause text.
    if (engine::ui::Button* read = button("duliyuedu")) {
        const int status = MRWDownload::getInstance()->getTaskStatus(zipTag());
        if (status == 0 || status == 1)
            read->setTitleText("0%");
        else if (status == 2)
            read->setTitleText(text("ZANTING"));
    }
    App::log("BookInfo::callBackBuyBook --END");
}

// Download and read -------------------------------------------------------------------------------

void BookInfo::readbook_download_pause_tryreadbook(engine::ui::Button* button) {
    // Both inputs are read afresh on each tap, so a book unpacked while the page was open is
    // opened instead of downloaded again. The button serves only for its title and may be null.
    const int status = MRWDownload::getInstance()->getTaskStatus(zipTag());
    switch (BookInfoRules::readAction(m_control->IsBookExit(), status)) {
        case BookInfoRules::ReadAction::Open:
            readBook();
            break;
        case BookInfoRules::ReadAction::Pause:
            if (button != nullptr)
                button->setTitleText(text("ZANTING"));
            MRWDownload::getInstance()->pause(zipTag());
            break;
        case BookInfoRules::ReadAction::Download:
            // sendDownloadBookAndReadBook makes the same check, but without this one the button
            // would show "0%" although no download had begun.
            if (!m_book || m_book->m_bookPlayUrl.empty()) {
                askForTheBookAgain();
                break;
            }
            sendDownloadBookAndReadBook();
            if (button != nullptr)
                button->setTitleText("0%");
            break;
        case BookInfoRules::ReadAction::Nothing:
            break;
    }
}

// Only requests the record and tells the user; no download is started from here.
void BookInfo::askForTheBookAgain() {
    App::log("BookInfo: no package address for the book yet", m_bookId);
    Toast::create(text("HUOQUSHUJIXIANGQINGYICHANG"), true, 3);
    AppHttp::getInstance()->httpBookInfo(m_bookId, bookAnswered);
}

void BookInfo::sendDownloadBookAndReadBook() {
    // Needed for callers such as callBackBuyBook, which arrive without having checked the address.
    if (!m_book || m_book->m_bookPlayUrl.empty()) {
        askForTheBookAgain();
        return;
    }
    DownLoadBook(m_bookId, m_book->m_bookPlayUrl, std::to_string(m_bookId) + ".zip");
}

// The completion action captures the book id alone and posts an event, so it can run after this
// page has gone.
void BookInfo::DownLoadBook(int bookId, std::string url, std::string) {
    // The shelf's flow: progress, the record on the server, the unpacking into bookUNZip and the
    // downloaded-books list; the page adds the opening once the book is ready.
    MRWDownload::getInstance()->downloadBook(
        bookId, url, [bookId] { MRWLayer::sendNotify("readBook", "", bookId); });
}

void BookInfo::addDownloadListener(engine::ui::Button* button) {
    if (button == nullptr)
        return;
    const std::string tag = zipTag();
    auto* listener = engine::EventListenerCustom::create(
        MRWDownload::bookProgressEvent(tag), [this, button, tag](engine::EventCustom* event) {
            // The user data pointer carries the number itself, not an address, and must not be
            // dereferenced.
            const int payload = static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData()));
            // Asked at each event, because the download may have been paused since the listener
            // was added.
            const bool paused = MRWDownload::getInstance()->getTaskStatus(tag) == 2;
            switch (BookInfoRules::progressReaction(payload, paused)) {
                case BookInfoRules::ProgressReaction::Percent:
                    button->setTitleText(BookInfoRules::percentTitle(payload));
                    break;
                // Chooses the whole row again, which also replaces the percentage with the normal
                // titles.
                case BookInfoRules::ProgressReaction::Refresh:
                    ButtonControl();
                    break;
                case BookInfoRules::ProgressReaction::Ignore:
                case BookInfoRules::ProgressReaction::Nothing:
                    break;
            }
        });
    // Tied to the button, the listener ends with it; the plain pointers to page and button
    // captured above rely on that.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, button);
}

void BookInfo::readBook() {
    App::log("BookInfo::readBook", m_bookId);
    SceneInfo* info = ControlScene::getInstance()->getSceneInfo(BookInfoScene);
    // The id goes into the scene record before the push, since the page opened on return takes its
    // book from there.
    info->setData("bookId", engine::Value(m_bookId));
    ControlScene::getInstance()->pushCurrentScene(info);
    // Any one of purchase, VIP or rent lifts the restriction. Being free does not: code 32 alone
    // opens restricted, code 16 does not.
    const bool restricted = !m_control->IsBookBuy() && !m_control->m_vip && !m_control->m_rented;
    SetBook::getInstance()->readBook(m_bookId, restricted);
}
