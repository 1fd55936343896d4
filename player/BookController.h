#pragma once

#include "player/PageData.h"

namespace PQ {

/// Fetches a page of the book that the book parser holds.
///
/// Threads: render thread.
class BookController {
public:
    /// A copy of the whole data of page number page of the open book (not only its type), or
    /// a cleared page when the book has no such page.
    PageData getPageTypeFromCurrentPage(int page);
};

}  // namespace PQ
