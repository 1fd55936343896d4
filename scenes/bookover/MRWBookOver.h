#pragma once

class MRWLayer;

/// What the pages at the end of a book show: the book, the member, whether the member reads it as
/// a VIP or bought it, and whether an end page is on the screen. The application reads
/// `m_isShowing` on returning to the foreground, where a shown end page has the player's sounds
/// stopped.
///
/// The two end pages are pop-ups over the running scene (the player's page), for the book of the
/// last `init`:
/// - `tryReadBookOverLayer`: the end of a try-read. The book's comments; "Button_4" buys the book
///   and "Button_5" a VIP card (each behind the guest log-in hint and the parents' gate);
///   "Button_7" reads on, shown instead of those two once the book is bought or the member reads
///   as a VIP ("referBookOver" updates it, also posted after a log-in); "Button_1" invites
///   friends. A purchase shows the box "Image_2" (close, or read on).
/// - `readBookOverLayer`: the end of a full read. The comments in two tabs, everyone's
///   ("Image_1") and the member's own ("Image_2"); "Button_2_1" opens the comment writer, whose
///   success reloads the chosen tab; "Button_1" invites friends.
/// Both set `m_isShowing` while built and clear it in their clean-up.
///
/// Threads: render thread (the one instance lives for the process).
class MRWBookOver {
public:
    static MRWBookOver* getInstance();
    /// The book and member; no end page shown; VIP and bought both `!flag`.
    void init(int bookId, int memberId, bool flag);

    /// Builds the try-read end page centred on the running scene; null (logged) when its layout
    /// cannot be built or no scene runs.
    MRWLayer* tryReadBookOverLayer();
    /// Builds the full-read end page centred on the running scene; null as above.
    MRWLayer* readBookOverLayer();

    /// The tag of the comment table on either page.
    static constexpr int kCommentListTag = 159;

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
