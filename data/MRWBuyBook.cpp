#include "data/MRWBuyBook.h"

#include "app/App.h"

MRWBuyBook* MRWBuyBook::GetInstance() {
    static MRWBuyBook instance;
    return &instance;
}

MRWBuyBook::MRWBuyBook() {
    App::log("MRWBuyBook::MRWBuyBook()");
    App::log("MRWBuyBook::MRWBuyBook()---END");
}

MRWBuyBook::~MRWBuyBook() = default;
