/*
 * Turns the server's relation code into the flags the detail page reads, next to two facts found
 * locally: whether the book is unpacked and whether the bought-book map lists it. setControl
 * stores the book first and then splits the code. relation() passes the flags to the layout rule,
 * looking the purchase up again each time.
 */
#include "scenes/detail/BookInfoControl.h"

#include "app/App.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/platform/FileUtils.h"
#include "net/AppHttp.h"

BookInfoControl::BookInfoControl() {
    App::log("BookInfoControl()");
}

BookInfoControl::~BookInfoControl() {
    App::log("~BookInfoControl()");
}

void BookInfoControl::BookId(int bookId) {
    m_bookId = bookId;
    IsBookExit();
}

void BookInfoControl::BookStauts(int code) {
    m_status = code;
    const BookInfoRules::Bits bits = BookInfoRules::split(code);
    m_bit0 = bits.bit0;
    m_bit1 = bits.bit1;
    m_bought = bits.bought;
    m_vip = bits.vip;
    m_free = bits.free;
    m_rented = bits.rented;
    // Runs at each split, so the request is repeated with every refresh of the button row until
    // the account itself reports VIP.
    if (m_vip && MRWVisitor::getInstance()->getVisitorMode() == 0 && !User::getInstance()->getVip())
        AppHttp::getInstance()->httpCheckVIP(nullptr);
}

void BookInfoControl::setControl(int bookId, int memberId, int code) {
    BookId(bookId);
    m_memberId = memberId;
    BookStauts(code);
    App::log("bookstauts = ", code);
}

bool BookInfoControl::IsBookExit() {
    m_bookExists =
        engine::FileUtils::getInstance()->isFileExist(App::getBookRead4Json_txtPath(m_bookId));
    return m_bookExists;
}

bool BookInfoControl::IsBookBuy() {
    // A hit in the map is remembered only until the next BookStauts, which overwrites the flag.
    if (!m_bought && App::getBuyBookMap().count(m_bookId) != 0)
        m_bought = true;
    return m_bought;
}

BookInfoRules::Relation BookInfoControl::relation() {
    BookInfoRules::Relation r;
    r.bought = IsBookBuy();
    r.rented = m_rented;
    r.free = m_free;
    r.vip = m_vip;
    r.bit1 = m_bit1;
    return r;
}
