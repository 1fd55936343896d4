#pragma once

#include <string>
#include <vector>

namespace PQ {

/// Keeps the pictures of the current page and its neighbours in the engine's texture cache:
/// pages 1 and 2 when a book opens, then one page ahead in the reading direction and one
/// behind, none after the book is left.
///
/// Threads: render thread.
class PreLoadResourcesController {
public:
    /// Loads a picture (and, for a frame animation's first frame "x0000.png", its sheet).
    static void preloadResources(const std::string& path);
    /// Loads the sheet of a frame animation whose first frame is `path`, if it is one.
    static void preloadSheetOf(const std::string& path);
    static void removeResources(const std::string& path);
    /// "preload" or "remove" for every picture of the page.
    static void preloadOrRemoveResourcesFromStandardOrGame(int page, const std::string& action);
    /// The full paths of a page's pictures, in the order they are cached.
    static std::vector<std::string> picturesOfPage(int page);
    static void firstEnterLayerPreloadResources();
    static void pageDownPreloadResources();
    static void pageUpPreloadResources();
    static void pageQuitRemoveResources();
};

}  // namespace PQ
