#include "bridge/HostCommands.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/WeixinPay.h"
#include "data/LoginControl.h"
#include "data/MRWVisitor.h"
#include "data/SetBook.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Value.h"
#include "engine/scene/Director.h"
#include "host/LogMasking.h"
#include "player/BookParser.h"

namespace bridge {
namespace {

std::mutex& targetsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const HostCommandTargets>& targetsSlot() {
    static std::shared_ptr<const HostCommandTargets> slot =
        std::make_shared<const HostCommandTargets>(HostCommands::defaultTargets());
    return slot;
}

std::shared_ptr<const HostCommandTargets> targets() {
    std::lock_guard<std::mutex> lock(targetsMutex());
    return targetsSlot();
}

int textToInt(const std::string& text) {
    return std::atoi(text.c_str());
}

// A screen command from the host. A book opened from the scene now shown left that scene's own
// record on top of the back stack, for leaving the book by going back; the host's command after
// the reading takes that place instead, so going back from where the command leads does not
// show the same scene again.
void navigate(int scene) {
    ControlScene* scenes = ControlScene::getInstance();
    SceneInfo* current = scenes->getCurrentScene();
    const bool openerOnTop = current != nullptr && current->getName() != NULLSCENE &&
                             scenes->getFromScene(false) == current;
    // A book that could not be opened leaves no way back and the screen where it was, with its
    // message: the host's bookshelf command after it finds the shelf shown already.
    if (scene == BookRoomScene && !openerOnTop && current != nullptr &&
        current->getName() == BookRoomScene && !PQ::BookParser::getInstance()->getIsReading())
        return;
    if (openerOnTop)
        scenes->getFromScene(true);
    if (!scenes->replaceScene(current, scenes->getSceneInfo(scene), true) && openerOnTop)
        scenes->pushCurrentScene(current);  // refused: the stack stays as it was
}

// Replies that carry payment data are secret as a whole; the rest only in their secret members.
bool isPaymentReply(int call) {
    return call == 3 || call == 4 || call == 5;
}

}  // namespace

HostCommandTargets HostCommands::defaultTargets() {
    HostCommandTargets t;
    t.showBookRoom = [] { navigate(BookRoomScene); };
    t.showBookInfo = [](const std::string& bookId) {
        ControlScene* scenes = ControlScene::getInstance();
        // A text value, as the host sent it: the detail scene converts it itself.
        scenes->getSceneInfo(BookInfoScene)->setData("bookId", engine::Value(bookId));
        navigate(BookInfoScene);
    };
    t.signOutToGuest = [] {
        App::cancelData();
        MRWVisitor::getInstance()->loginVisitor();
    };
    t.showParentScene = [] { navigate(ParentScene); };
    t.loginResult = [](const std::string& json) {
        LoginControl::getInstance()->LoginCallback(json);
    };
    t.openBook = [](int bookId) { SetBook::getInstance()->readBook(bookId, false); };
    return t;
}

void HostCommands::setTargets(HostCommandTargets targets) {
    HostCommandTargets defaults = defaultTargets();
    if (!targets.showBookRoom)
        targets.showBookRoom = defaults.showBookRoom;
    if (!targets.showBookInfo)
        targets.showBookInfo = defaults.showBookInfo;
    if (!targets.signOutToGuest)
        targets.signOutToGuest = defaults.signOutToGuest;
    if (!targets.showParentScene)
        targets.showParentScene = defaults.showParentScene;
    if (!targets.loginResult)
        targets.loginResult = defaults.loginResult;
    if (!targets.openBook)
        targets.openBook = defaults.openBook;
    auto next = std::make_shared<const HostCommandTargets>(std::move(targets));
    std::lock_guard<std::mutex> lock(targetsMutex());
    targetsSlot() = std::move(next);
}

void HostCommands::runOnRenderThread(std::function<void()> function) {
    engine::Director::getInstance()->getScheduler()->runOnRenderThread(std::move(function));
}

void HostCommands::postEvent(const std::string& name, int value) {
    MRWLayer::sendNotify(name, "", value);
}

void HostCommands::signOutToGuest() {
    auto current = targets();
    runOnRenderThread([current] { current->signOutToGuest(); });
}

void HostCommands::crossPlatformCallback(const std::string& json) {
    App::log("Java_org_zandu2dx_cpp_AppActivity_CrossPlatformCallback\n");
    rapidjson::Document doc;
    if (!MRWLayer::getJsonObject4Json(doc, json)) {  // logs why
        CrossPlatform::getInstance()->answerUnmatched(json, "not a JSON object");
        return;
    }
    const int scene = textToInt(MRWLayer::getStringForJson("", doc, "scene"));
    const int call = textToInt(MRWLayer::getStringForJson("", doc, "call"));
    const bool screen = scene == 1 || scene == 7;
    App::log(!screen && isPaymentReply(call) ? host::LogMasking::maskAllValues(json)
                                             : host::LogMasking::maskSecrets(json));

    std::shared_ptr<const HostCommandTargets> to = targets();
    if (scene == 1) {
        runOnRenderThread([to] { to->showBookRoom(); });
        return;
    }
    if (scene == 7) {
        const std::string bookId = MRWLayer::getStringForJson("", doc, "id");
        runOnRenderThread([to, bookId] { to->showBookInfo(bookId); });
        return;
    }
    switch (call) {
        case 3:
        case 4:
            WeixinPay::getInstance()->settle(call == 3, json);
            return;
        case 5:
            WeixinPay::getInstance()->writeOrderId(json);
            return;
        case 6:
            // The reset changes App's maps and drops singletons the render thread reads, so the
            // whole sequence runs there, in its order.
            runOnRenderThread([to] {
                to->signOutToGuest();
                to->showParentScene();
            });
            return;
        case 7:
            runOnRenderThread([to, json] { to->loginResult(json); });
            return;
        case 9: {
            const int bookId = MRWLayer::getIntForJson(0, doc, "bookid");
            runOnRenderThread([to, bookId] { to->openBook(bookId); });
            return;
        }
        default:
            CrossPlatform::getInstance()->answerTask(
                json, MRWLayer::getStringForJson("", doc, "task"), call);
    }
}

}  // namespace bridge
