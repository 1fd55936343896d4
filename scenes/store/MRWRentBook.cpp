/*
 * Requests the rental of a book and, when the request calls back, records it as a VIP book and in
 * `MyBook` before telling the caller.
 */
#include "scenes/store/MRWRentBook.h"

#include "app/App.h"
#include "app/MRWLayer.h"
#include "data/MyBook.h"
#include "net/AppHttp.h"

MRWRentBook* MRWRentBook::getInstance() {
    static MRWRentBook instance;
    return &instance;
}

void MRWRentBook::backgroundThreadRentBook(int bookId, int memberId, std::function<void()> done) {
    this->bookId = bookId;
    this->memberId = memberId;
    this->done = done;
    // The callback captures its own `bookId` and `done`, so a later call that overwrites the
    // members cannot change what this one records.
    AppHttp::getInstance()->httpRentBook(bookId, [bookId, done]() {
        App::addvipBook(bookId);
        MyBook::getInstance()->addBook(bookId, static_cast<int>(MRWLayer::getCurrentTime4Second()),
                                       true);
        if (done)
            done();
    });
}
