/*
 * Walks a page's pictures in order, adds up their decoded sizes and returns the set of paths that
 * did not fit.
 */
#include "player/PagePictureBudget.h"

#include "engine/render/Image.h"

namespace PQ {

std::set<std::string> PagePictureBudget::leftOut(const std::vector<std::string>& pictures,
                                                 size_t budget) {
    std::set<std::string> counted;
    std::set<std::string> refused;
    size_t used = 0;
    for (const std::string& path : pictures) {
        if (counted.count(path) || refused.count(path))
            continue;
        int width = 0;
        int height = 0;
        if (!engine::Image::readFileSize(path, width, height) ||
            !engine::Image::isShowableSize(width, height)) {
            counted.insert(path);
            continue;
        }
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        // Comparing with what is left avoids an overflowing sum, since used never exceeds budget.
        // With a budget of 100 bytes and 60 used, a 48-byte picture is refused and a later 40-byte
        // one still fits exactly.
        if (bytes > budget - used) {
            refused.insert(path);
            continue;
        }
        used += bytes;
        counted.insert(path);
    }
    return refused;
}

std::string PagePictureBudget::reason() {
    return "the page's pictures would take more than " + std::to_string(kPageBytes >> 20) + " MB";
}

}  // namespace PQ
