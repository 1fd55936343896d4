#include "player/PreLoadResourcesController.h"

#include <algorithm>
#include <set>

#include "engine/base/Scheduler.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "player/BookController.h"
#include "player/BookFiles.h"
#include "player/BookParser.h"
#include "player/PagePictureBudget.h"

namespace PQ {

namespace {
const std::string kFirstFrame = "0000.png";

bool sheetOf(const std::string& path, std::string& sheet, std::string& sheetTexture) {
    size_t at = path.find(kFirstFrame);
    if (at == std::string::npos)
        return false;
    sheet = path.substr(0, at) + "ani.plist" + path.substr(at + kFirstFrame.size());
    sheetTexture = sheet.substr(0, sheet.size() - 6) + ".png";
    return true;
}
}  // namespace

void PreLoadResourcesController::preloadResources(const std::string& path) {
    if (!BookFiles::exists(path))
        return;
    engine::TextureCache::getInstance()->addImage(path);
    preloadSheetOf(path);
}

void PreLoadResourcesController::preloadSheetOf(const std::string& path) {
    std::string sheet, sheetTexture;
    if (sheetOf(path, sheet, sheetTexture) && BookFiles::exists(sheet))
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
}

void PreLoadResourcesController::removeResources(const std::string& path) {
    if (path.empty())
        return;
    engine::TextureCache::getInstance()->removeTextureForKey(path);
    std::string sheet, sheetTexture;
    if (sheetOf(path, sheet, sheetTexture)) {
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
        engine::TextureCache::getInstance()->removeTextureForKey(sheetTexture);
    }
}

std::vector<std::string> PreLoadResourcesController::picturesOfPage(int page) {
    PageData data = BookController().getPageTypeFromCurrentPage(page);
    const std::string bookPath = BookParser::getInstance()->getBookPath();
    std::vector<std::string> paths;
    if (data.getPageType() == "standard") {
        for (const auto& entry : data.getSpriteData())
            paths.push_back(BookFiles::join(bookPath, "image", entry.second.getImageId()));
    } else if (data.getPageType() == "game") {
        for (const GameSpriteData& sprite : data.getGameSpriteData())
            paths.push_back(BookFiles::join(bookPath, "image", sprite.getImageId()));
    }
    // What the page will not show is not loaded either; the page logs it as it is made.
    const std::set<std::string> overBudget = PagePictureBudget::leftOut(paths);
    if (!overBudget.empty())
        paths.erase(std::remove_if(paths.begin(), paths.end(),
                                   [&](const std::string& p) { return overBudget.count(p) > 0; }),
                    paths.end());
    return paths;
}

void PreLoadResourcesController::preloadOrRemoveResourcesFromStandardOrGame(
    int page, const std::string& action) {
    if (action != "preload" && action != "remove")
        return;
    for (const std::string& path : picturesOfPage(page)) {
        if (action == "preload")
            preloadResources(path);
        else
            removeResources(path);
    }
}

void PreLoadResourcesController::firstEnterLayerPreloadResources() {
    BookParser* book = BookParser::getInstance();
    if (book->getCurrentPage() != 1)
        return;
    // Page 1 is being built now: its pictures are already decoding side by side and land in the
    // cache as its sprites are made, so only its frame-animation sheets are loaded here.
    std::vector<std::string> firstPage = picturesOfPage(1);
    engine::TextureCache::getInstance()->decodeAhead(firstPage);
    for (const std::string& path : firstPage)
        preloadSheetOf(path);
    if (book->bookData().getPages() <= 1)
        return;
    // Page 2 loads after page 1 has been drawn once: no turn can start before it, and the book
    // opens as fast as its first page alone. The page is made before the frame that first shows
    // it, and that frame runs the queue before it draws, so the load queues itself for the next
    // frame from there, to land at the start of the frame after.
    // Only the latest opening's load runs: a book closed and opened again within those frames
    // must not load on behalf of the session that went away.
    static unsigned opening = 0;
    const unsigned mine = ++opening;
    engine::Director::getInstance()->getScheduler()->runOnRenderThread([mine]() {
        engine::Director::getInstance()->getScheduler()->runOnRenderThreadNextFrame([mine]() {
            BookParser* now = BookParser::getInstance();
            if (mine == opening && now->getIsReading() && now->getCurrentPage() == 1)
                preloadOrRemoveResourcesFromStandardOrGame(2, "preload");
        });
    });
}

void PreLoadResourcesController::pageDownPreloadResources() {
    BookParser* book = BookParser::getInstance();
    int c = book->getCurrentPage();
    int n = book->bookData().getPages();
    if (n <= 2)
        return;
    if (c < n)
        preloadOrRemoveResourcesFromStandardOrGame(c + 1, "preload");
    if (c >= 3 && c <= n)
        preloadOrRemoveResourcesFromStandardOrGame(c - 2, "remove");
}

void PreLoadResourcesController::pageUpPreloadResources() {
    BookParser* book = BookParser::getInstance();
    int c = book->getCurrentPage();
    int n = book->bookData().getPages();
    if (n <= 2)
        return;
    if (c > 1 && c < n)
        preloadOrRemoveResourcesFromStandardOrGame(c - 1, "preload");
    if (c > 0 && c < n - 1)
        preloadOrRemoveResourcesFromStandardOrGame(c + 2, "remove");
}

void PreLoadResourcesController::pageQuitRemoveResources() {
    BookParser* book = BookParser::getInstance();
    int c = book->getCurrentPage();
    int n = book->bookData().getPages();
    preloadOrRemoveResourcesFromStandardOrGame(c, "remove");
    if (n <= 1)
        return;
    if (c == 1) {
        preloadOrRemoveResourcesFromStandardOrGame(2, "remove");
    } else if (c == n) {
        preloadOrRemoveResourcesFromStandardOrGame(n - 1, "remove");
    } else {
        preloadOrRemoveResourcesFromStandardOrGame(c - 1, "remove");
        preloadOrRemoveResourcesFromStandardOrGame(c + 1, "remove");
    }
}

}  // namespace PQ
