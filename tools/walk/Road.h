#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/MySceneName.h"
#include "tools/walk/Walker.h"

namespace engine {
class Node;
}  // namespace engine

namespace walk {

/// What the main road learns on its way and checks further on: the book it buys and what the
/// member held before.
struct Road {
    int bookId = 0;
    std::string title;
    int price = -1;          // fen
    int balanceBefore = -1;  // fen, as the pay dialog showed it
    int redPacket = 0;       // fen the purchase's red packet paid
    bool boughtNow = false;  // false: the service had it from an earlier run
    int pages = 0;
};

/// The steps of the road, in their order (tools/walk/Road*.cpp).
std::vector<Step> mainRoad(Road& road);

// The parts of the road, each a few steps.
std::vector<Step> shopSteps(Road& road);    // a castle's store, the detail page, log-in, buying
std::vector<Step> bookSteps(Road& road);    // download, reading to the end, leaving the book
std::vector<Step> familySteps(Road& road);  // bookshelf, parents' centre, child centre

// Helpers the parts share.
MySceneName shownName();
/// The first node below the shown scene for which `match` holds, or null.
engine::Node* findOnScreen(const std::function<bool(engine::Node*)>& match);
/// Settles, then waits until navigation shows `scene`, tapping nothing; false with a failure.
bool reach(Walker& w, MySceneName scene, const std::string& what, double seconds = 30);
/// The text of the visible widget at `path`, "" with a failure.
std::string shownText(Walker& w, const std::string& path, const std::string& what);
/// Records a failure unless `shown` equals `expected`.
bool expectText(Walker& w, const std::string& what, const std::string& shown,
                const std::string& expected);
/// "12.34" for 1234 fen.
std::string yuan(int fen);

}  // namespace walk
