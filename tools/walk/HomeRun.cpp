// The home run: loaded by the launcher (`zandu-launch --driver libzandu_home_run.so --home`)
// after the app's library, it takes over the frame loop once the start scene runs and shows what
// a newcomer meets at home: the server's notices over the home scene, the update layer that the
// new-version notice opens, and the home scene itself once they are closed, a PNG of each in
// $ZANDU_WALK_OUT (default "home-run"). Day or night follows the app's clock (ZANDU_CLOCK).
#include <cstdlib>
#include <string>
#include <vector>

#include "data/MRWDownload.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ListView.h"
#include "engine/window/AppWindow.h"
#include "host/EngineLoop.h"
#include "tools/walk/UiProbe.h"
#include "tools/walk/Walker.h"

namespace walk {
namespace {

engine::Node* shownWidget(const std::string& name) {
    engine::Node* node = uiprobe::find(uiprobe::shownScene(), name);
    return node != nullptr && uiprobe::visible(node) ? node : nullptr;
}

bool isTrain(engine::Node* node) {
    return dynamic_cast<engine::ui::ListView*>(node) != nullptr && uiprobe::visible(node);
}

// The home scene with the server's two notices over it: the new version over the picture
// notice, its picture downloaded. The daily VIP promotion, which comes over both, is closed.
bool notices(Walker& w) {
    if (!w.arriveAt(IndexScene, "the home scene"))
        return false;
    w.advance(2.5);  // the train pulls in and rolls to its stop; the promotion fades in
    if (!w.settle())
        return false;
    if (engine::Node* promotion = shownWidget("zhongbanglaixi")) {
        if (!w.tap(uiprobe::find(promotion, "Button_1")))
            return w.fail("expected the daily promotion's close button");
        w.advance(0.5);
    }
    return w.waitUntil([] { return shownWidget("update_btn") != nullptr; },
                       "the new-version notice") &&
           w.waitUntil([] { return shownWidget("imgView") != nullptr; },
                       "the picture notice with its downloaded picture") &&
           w.settle();
}

// The download queue's width while the update layer is looked at: the package is small, and a
// free queue can fetch it, hand it on and close the layer within the tap's own frame.
int heldWidth = 0;

// The new-version notice's update button opens the update layer with its loading bar. The queue
// admits no transfer until the layer has been seen, so the bar is there whatever the machine's
// pace.
bool update(Walker& w) {
    heldWidth = MRWDownload::getInstance()->getDownloadMaxCount();
    MRWDownload::getInstance()->setDownloadMaxCount(0);
    if (!w.tap(shownWidget("update_btn")))
        return false;
    return w.require("progressBar", "the update layer's loading bar") != nullptr;
}

// The package is downloaded and handed on; the picture notice is left.
bool pictureNotice(Walker& w) {
    MRWDownload::getInstance()->setDownloadMaxCount(heldWidth);
    MRWDownload::getInstance()->startAll();
    if (!w.waitUntil([] { return shownWidget("progressBar") == nullptr; },
                     "the update layer closing after its download", 60))
        return false;
    w.advance(0.5);
    return w.require("imgView", "the picture notice") != nullptr;
}

// Closed, it leaves the home scene.
bool home(Walker& w) {
    for (int closed = 0; engine::Node* close = shownWidget("close_btn"); ++closed) {
        if (closed == 3)
            return w.fail("expected the picture notice to close");
        w.tap(close);
        w.advance(0.5);
    }
    w.advance(1.0);
    return w.require(isTrain, "the home scene's train") != nullptr;
}

int runHome(engine::AppWindow& window, bool drawing) {
    const char* out = std::getenv("ZANDU_WALK_OUT");
    const std::string folder = out != nullptr && *out != '\0' ? out : "home-run";
    Walker walker(window, drawing, folder);
    return runSteps(walker,
                    {{"notices", notices},
                     {"update", update},
                     {"picture-notice", pictureNotice},
                     {"home", home}},
                    folder);
}

// Installs the run as the launcher's frame driver as this library is loaded.
const bool installed = [] {
    host::EngineLoop::setDriver(runHome);
    return true;
}();

}  // namespace
}  // namespace walk
