#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace PQ {

/// Keeps the pictures of one page within a memory budget. Each picture counts once, at its
/// decoded size (4 bytes a pixel) read from its header alone; pictures are taken in the order the
/// page makes its sprites, and one that would take the page over the budget is left out while
/// smaller ones after it may still fit. The player holds the page shown and its two neighbours,
/// so a book keeps at most three budgets of pictures at a time, however large its pictures are.
///
/// Threads: any thread (it reads files only).
class PagePictureBudget {
public:
    /// 128 MB: ten full-screen pictures at the sharpest screen's size, several times what a real
    /// page shows.
    static constexpr size_t kPageBytes = size_t{128} << 20;

    /// The paths of `pictures` that do not fit in `budget`. Files whose header cannot be read
    /// count as nothing here: the decoder refuses them itself.
    static std::set<std::string> leftOut(const std::vector<std::string>& pictures,
                                         size_t budget = kPageBytes);
    /// The reason given in the log for a picture left out.
    static std::string reason();
};

}  // namespace PQ
