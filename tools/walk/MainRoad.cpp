// The main road, walked by itself: loaded by the launcher (`zandu-launch --driver
// libzandu_walk.so`) after the app's library, it takes over the frame loop once the start scene
// runs and walks home -> book city -> a castle's store -> a book's detail page -> log-in and
// purchase -> download -> reading to the end -> bookshelf -> parents' centre -> child centre
// through real taps on the widgets the screens show, writing a PNG of each step to
// $ZANDU_WALK_OUT (default "walk") and a line per step with its time. $ZANDU_WALK_UNTIL names
// the last step to walk (the whole road without it).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/window/AppWindow.h"
#include "host/EngineLoop.h"
#include "scenes/city/CityButton.h"
#include "tools/walk/Road.h"
#include "tools/walk/UiProbe.h"

namespace walk {

MySceneName shownName() {
    return SceneInfo::getName(ControlScene::getInstance()->getCurrentScene());
}

engine::Node* findOnScreen(const std::function<bool(engine::Node*)>& match) {
    return uiprobe::findBelow(uiprobe::shownScene(), match);
}

bool reach(Walker& w, MySceneName scene, const std::string& what, double seconds) {
    if (!w.settle())
        return false;
    if (!w.waitUntil([scene] { return shownName() == scene && uiprobe::shownScene() != nullptr; },
                     what + " (" + mySceneNameText(scene) + ")", seconds))
        return false;
    return w.settle();
}

std::string shownText(Walker& w, const std::string& path, const std::string& what) {
    engine::Node* node = w.require(path, what);
    return node != nullptr ? w.text(node, what) : std::string();
}

bool expectText(Walker& w, const std::string& what, const std::string& shown,
                const std::string& expected) {
    if (shown == expected)
        return true;
    return w.fail("expected " + what + " to read \"" + expected + "\", it reads \"" + shown + "\"");
}

std::string yuan(int fen) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", fen / 100, fen % 100);
    return text;
}

namespace {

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
        w.note("closed a notice");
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

// The road up to the step named `until` ("" or an unknown name: all of it).
std::vector<Step> upTo(std::vector<Step> steps, const std::string& until) {
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].name == until) {
            steps.resize(i + 1);
            break;
        }
    }
    return steps;
}

int walkMainRoad(engine::AppWindow& window, bool drawing) {
    const char* out = std::getenv("ZANDU_WALK_OUT");
    const char* until = std::getenv("ZANDU_WALK_UNTIL");
    const std::string folder = out != nullptr && *out != '\0' ? out : "walk";
    Walker walker(window, drawing, folder);
    Road road;
    return runSteps(walker, upTo(mainRoad(road), until != nullptr ? until : ""), folder);
}

// Installs the walk as the launcher's frame driver as this library is loaded.
const bool installed = [] {
    host::EngineLoop::setDriver(walkMainRoad);
    return true;
}();

}  // namespace

std::vector<Step> mainRoad(Road& road) {
    std::vector<Step> steps = {{"home", home}, {"book-city", bookCity}};
    for (auto part : {shopSteps, bookSteps, familySteps}) {
        for (Step& step : part(road))
            steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace walk
