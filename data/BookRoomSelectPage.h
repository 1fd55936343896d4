#pragma once

#include <vector>

/// One tab of the bookshelf: the list of book ids it shows. The bookshelf runs the four
/// operations in this order every time it shows the tab; each list does real work only when
/// its own test says the result may have changed, otherwise the calls are cheap.
///
/// The lists are singletons and are never deleted through this base, so its destructor is
/// protected and not virtual.
///
/// Threads: as the deriving list says.
class BookRoomSelectPage {
public:
    BookRoomSelectPage(const BookRoomSelectPage&) = delete;
    BookRoomSelectPage& operator=(const BookRoomSelectPage&) = delete;

    /// Gathers the candidate books of the tab.
    virtual void initData() = 0;
    /// Keeps the candidates that belong on the tab, each with its time.
    virtual void filtrate() = 0;
    /// Orders the kept books newest first.
    virtual void sort() = 0;
    /// The ordered book ids (a copy); the list counts as up to date afterwards.
    virtual std::vector<int> getResultData() = 0;

protected:
    BookRoomSelectPage();
    ~BookRoomSelectPage();
};
