/*
 * Turns findPage's pointer into a copy, which stays valid after BookParser clears its book.
 */
#include "player/BookController.h"

#include "player/BookParser.h"

namespace PQ {

PageData BookController::getPageTypeFromCurrentPage(int page) {
    const PageData* found = BookParser::getInstance()->bookData().findPage(page);
    return found != nullptr ? *found : PageData();
}

}  // namespace PQ
