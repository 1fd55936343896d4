#pragma once

/// The member's list of the borrowed books. This is its minimal form: its folder and the two calls
/// of the log-in reload and the log-out reset, with an empty list; the list comes with the member
/// book lists.
///
/// Threads: any thread.
class BorrowBook {
public:
    static BorrowBook* getInstance();

    /// Creates <writable>BorrowBook.
    void initDir();
    /// Empties the list in memory.
    void clearBook();
    /// Reads the member's list file.
    void loadCache();

private:
    BorrowBook() = default;
};
