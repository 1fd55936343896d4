/*
 * Keeps one shared record for the end pages, which `init()` overwrites, so the last call wins.
 */
#include "scenes/bookover/MRWBookOver.h"

MRWBookOver* MRWBookOver::getInstance() {
    static MRWBookOver instance;
    return &instance;
}

void MRWBookOver::init(int bookId, int memberId, bool flag) {
    m_bookId = bookId;
    m_memberId = memberId;
    m_isShowing = false;
    m_isUserVip = !flag;
    m_isBought = !flag;
}
