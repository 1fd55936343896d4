// The main road, walked by itself: loaded by the launcher (`zandu-launch --driver
// libzandu_walk.so`) after the app's library, it takes over the frame loop once the start scene
// runs and walks home -> book city -> a castle's store -> a book's detail page ... through real
// taps on the widgets the screens show, writing a PNG of each step to $ZANDU_WALK_OUT (default
// "walk") and a line per step with its time.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "engine/platform/AppWindow.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "host/EngineLoop.h"
#include "scenes/store/CityButton.h"
#include "tools/walk/UiProbe.h"
#include "tools/walk/Walker.h"

namespace walk {
namespace {

MySceneName shownName() {
    return SceneInfo::getName(ControlScene::getInstance()->getCurrentScene());
}

bool isStore(MySceneName name) {
    return name >= BookCityCHILD && name <= VIPBOOK;
}

bool insideA(engine::Node* node, const std::function<bool(engine::Node*)>& kind) {
    for (engine::Node* at = node->getParent(); at != nullptr; at = at->getParent()) {
        if (kind(at))
            return true;
    }
    return false;
}

// The home scene's train: carriage 1 goes to the book city.
bool isCityCarriage(engine::Node* node) {
    return node->getTag() == 1 && dynamic_cast<engine::ui::Layout*>(node) != nullptr &&
           insideA(node, [](engine::Node* at) {
               return dynamic_cast<engine::ui::ListView*>(at) != nullptr;
           });
}

// A book's cover on the store's shown page that costs money.
bool isPricedCover(engine::Node* node) {
    if (node->getName() != "Image" || dynamic_cast<engine::ui::ImageView*>(node) == nullptr ||
        !uiprobe::visible(node) || node->getParent() == nullptr)
        return false;
    std::string price;
    engine::Node* label = uiprobe::find(node->getParent(), "Text_9");
    return label != nullptr && uiprobe::textOf(label, price) &&
           price.find('.') != std::string::npos;
}

bool home(Walker& w) {
    if (!w.arriveAt(IndexScene, "the home scene"))
        return false;
    // The train pulls in and rolls to its stop; the server's notices show over it.
    w.advance(2.5);
    if (!w.settle())
        return false;
    for (int shown = 0; shown < 5; ++shown) {
        engine::Node* close = uiprobe::find(uiprobe::shownScene(), "close_btn");
        if (close == nullptr || !uiprobe::visible(close))
            break;
        w.snap("home-notice");
        w.tap(close);
        w.advance(0.5);
    }
    return w.require(isCityCarriage, "the train's book-city carriage") != nullptr;
}

bool bookCity(Walker& w) {
    if (!w.tap(w.require(isCityCarriage, "the train's book-city carriage")))
        return false;
    w.advance(1.5);  // the closing circle before the switch
    if (!w.arriveAt(BookCity, "the book city"))
        return false;
    w.advance(0.5);
    return w.require([](engine::Node* n) { return dynamic_cast<CityButton*>(n) != nullptr; },
                     "the castles of the book city") != nullptr;
}

bool store(Walker& w) {
    engine::Node* castle = w.require(
        [](engine::Node* n) { return dynamic_cast<CityButton*>(n) != nullptr; }, "a castle");
    if (!w.tap(castle))
        return false;
    // The castle wobbles and the room opens before the store comes in.
    for (int tries = 0; tries < 8 && !isStore(shownName()); ++tries) {
        w.advance(0.5);
        if (!w.settle())
            return false;
    }
    if (!isStore(shownName()))
        return w.fail("expected a castle's store (scenes 8 to 15)");
    if (!w.settle())
        return false;
    w.advance(0.5);
    return w.require(isPricedCover, "a priced book's cover on the store's page") != nullptr;
}

bool detail(Walker& w) {
    if (!w.tap(w.require(isPricedCover, "a priced book's cover")))
        return false;
    w.advance(1.0);
    if (!w.arriveAt(BookInfoScene, "the book's detail page"))
        return false;
    w.advance(0.5);
    return w.require(
               [](engine::Node* n) {
                   return dynamic_cast<engine::ui::Text*>(n) != nullptr && uiprobe::visible(n);
               },
               "the detail page's texts (title, price)") != nullptr;
}

std::vector<Step> mainRoad() {
    return {
        {"home", home},
        {"book-city", bookCity},
        {"store", store},
        {"detail", detail},
    };
}

int walkMainRoad(engine::AppWindow& window, bool drawing) {
    const char* out = std::getenv("ZANDU_WALK_OUT");
    const std::string folder = out != nullptr && *out != '\0' ? out : "walk";
    Walker walker(window, drawing, folder);
    return runSteps(walker, mainRoad(), folder);
}

// Installs the walk as the launcher's frame driver as this library is loaded.
const bool installed = [] {
    host::EngineLoop::setDriver(walkMainRoad);
    return true;
}();

}  // namespace
}  // namespace walk
