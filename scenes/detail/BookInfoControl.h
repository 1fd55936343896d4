#pragma once

#include "scenes/detail/BookInfoRules.h"

/// The member's standing with one book, as the detail page shows it: the server's relation code
/// split into its bits, whether the book is unpacked on the device, and whether the app's
/// bought-book map knows it.
///
/// Relation code bits: 1 a reading record (with 2: may comment), 2 (see the page's layout 3 and
/// mark), 8 bought, 16 the member counts as VIP, 32 free, 128 rented, 256 with 128 the rent has
/// ended. Other bits are ignored.
///
/// Threads: render thread.
class BookInfoControl {
public:
    BookInfoControl();
    ~BookInfoControl();
    BookInfoControl(const BookInfoControl&) = delete;
    BookInfoControl& operator=(const BookInfoControl&) = delete;

    /// Keeps the book and checks whether it is unpacked.
    void BookId(int bookId);
    /// Keeps the code and splits it. A VIP bit for a logged-in member whom the account record does
    /// not know as VIP asks the server for the VIP state.
    void BookStauts(int code);
    void setControl(int bookId, int memberId, int code);
    /// Checks again whether the book's page description is on the device.
    bool IsBookExit();
    /// Bought by bit 3 or by the app's bought-book map (which then sets it).
    bool IsBookBuy();
    /// The bits as the layout rule reads them (the bought-book map consulted).
    BookInfoRules::Relation relation();
    /// Bits 0 and 1 both: the member may comment.
    bool mayComment() const { return m_bit0 && m_bit1; }

    int m_bookId = -999;
    int m_memberId = -999;
    int m_status = 0;
    bool m_free = false;
    bool m_bookExists = false;
    bool m_bit0 = false;
    bool m_bit1 = false;
    bool m_bought = false;
    bool m_vip = false;
    bool m_rented = false;
};
