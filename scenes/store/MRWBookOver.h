#pragma once

/// What the pages at the end of a book would show: the book, the member, whether the member reads
/// it as a VIP or bought it, and whether an end page is on the screen. No screen opens an end
/// page, so `m_isShowing` stays false; the application reads it on returning to the foreground,
/// where a shown end page would have the player's sounds stopped.
///
/// Threads: render thread (the one instance lives for the process).
class MRWBookOver {
public:
    static MRWBookOver* getInstance();
    /// The book and member; no end page shown; VIP and bought both `!flag`.
    void init(int bookId, int memberId, bool flag);

    int m_bookId = 0;
    int m_memberId = 0;
    bool m_isUserVip = false;
    bool m_isBought = false;
    bool m_isShowing = false;

    MRWBookOver(const MRWBookOver&) = delete;
    MRWBookOver& operator=(const MRWBookOver&) = delete;

private:
    MRWBookOver() = default;
};
