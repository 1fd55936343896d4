// The detail page's hand-over to the purchase flows: buying, taking a free book, renting with
// the VIP card and the VIP card offers. Each flow gets the page's life, so that an answer that
// comes after the page went keeps its records but calls nothing of the page.
#include "app/App.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "data/BuyVip.h"
#include "data/MRWBuyBook.h"
#include "data/MRWDownload.h"
#include "data/MRWRentBook.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "net/AppHttp.h"
#include "scenes/detail/BookInfo.h"
#include "scenes/detail/BookInfoControl.h"

void BookInfo::buyBook() {
    MRWBuyBook::GetInstance()->newBuyBook(
        m_bookId, App::getMemberId(), [this](int) { callBackBuyBook(); }, [this] { gotoLogin(); },
        life_.watch());
}

void BookInfo::freePurchase() {
    MRWBuyBook::GetInstance()->newBuyFreeBook(
        m_bookId, App::getMemberId(), [](int) { MRWLayer::sendNotify("pay", "", -999); },
        life_.watch());
}

void BookInfo::rentOrRead(engine::ui::Button* button) {
    if (MRWDownload::getInstance()->getTaskStatus(zipTag()) != -999) {
        readbook_download_pause_tryreadbook(button);
        return;
    }
    MRWRentBook::getInstance()->newRentBook(
        m_bookId, App::getMemberId(),
        whileShown([button](BookInfo* page) { page->readbook_download_pause_tryreadbook(button); }),
        life_.watch());
}

void BookInfo::openVipCards() {
    if (engine::Node* cards = BuyVip::getInstance()->show())
        addChild(cards);
    const int bookId = m_bookId;
    BuyVip::getInstance()->done = [bookId](std::string) {
        AppHttp::getInstance()->httpCheckVIP(nullptr);
        AppHttp::getInstance()->httpThe_relationship_between_human_and_books(bookId,
                                                                             relationAnswered);
        if (engine::Node* overlay = HttpWaiting::getInstance()->newWaitingLayer(-999, nullptr))
            engine::Director::getInstance()->getRunningScene()->addChild(overlay);
    };
}
