/*
 * Sends the silent rent through the ServerCalls table and does all its recording in the answer's
 * callback.
 */
#include "data/MRWRentBook.h"
#include "app/AppClock.h"

#include "app/App.h"
#include "data/MyBook.h"
#include "data/ServerCalls.h"

MRWRentBook* MRWRentBook::getInstance() {
    static MRWRentBook instance;
    return &instance;
}

void MRWRentBook::backgroundThreadRentBook(int bookId, int memberId, std::function<void()> done) {
    this->bookId = bookId;
    this->memberId = memberId;
    this->done = done;
    // With no rent call set, the fields above have changed but nothing is recorded and `done` is
    // not run.
    auto rent = ServerCalls::get().rentBook;
    if (!rent)
        return;
    // The records come before `done`, which can therefore rely on them.
    rent(bookId, [bookId, done]() {
        App::addvipBook(bookId);
        MyBook::getInstance()->addBook(bookId, static_cast<int>(AppClock::nowSeconds()), true);
        if (done)
            done();
    });
}
