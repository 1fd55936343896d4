/*
 * Gives the abstract bookshelf tab a constructor and destructor that just log.
 */
#include "data/BookRoomSelectPage.h"

#include "app/App.h"

BookRoomSelectPage::BookRoomSelectPage() {
    App::log("BookRoomSelectPage::BookRoomSelectPage()");
}

BookRoomSelectPage::~BookRoomSelectPage() {
    App::log("BookRoomSelectPage::~BookRoomSelectPage()");
}
