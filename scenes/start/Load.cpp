/*
 * Shows a plain white page at start-up until an event from the host replaces it with the index
 * scene. The other methods are separate preparation steps: they create the data directories, send
 * the first requests, log in the member or a visitor, record the phone's details and preload
 * pictures and layouts. init runs none of them, so whoever starts the app has to call them. Two
 * fixed lists drive the preloading and are also handed out as copies. Pictures load asynchronously
 * and end with one event, while layouts are read one after another within the call.
 */
#include "scenes/start/Load.h"
#include "scenes/kit/SceneFactory.h"

#include <functional>
#include <iterator>
#include <mutex>
#include <string>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/MRWStruct.h"
#include "app/MySceneName.h"
#include "app/SceneInfo.h"
#include "data/BookCache.h"
#include "data/BookStoreCache.h"
#include "data/BorrowBook.h"
#include "data/DownloadBook.h"
#include "data/MRWVisitor.h"
#include "data/MyBook.h"
#include "data/ReadBook.h"
#include "data/User.h"
#include "engine/base/Color.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "net/AppHttp.h"

namespace {

// Relative to the writable path and created in this order, so "temp" has to stay ahead of
// "temp/Log".
const char* const kOwnDirectories[] = {"tempimage", "temp",       "readBookRecord", "vipBook",
                                       "buyBook",   "deleteBook", "collectBook",    "voiceComment",
                                       "errorLog",  "temp/Log",   "bookCity"};

// The one list behind both layoutFiles and loadCsbFile, so a layout added here is preloaded and
// reported alike.
const char* const kLayoutFiles[] = {"IndexScene/csb/Locomotive.csb",
                                    "IndexScene/csb/bookcity.csb",
                                    "IndexScene/csb/huiben.csb",
                                    "IndexScene/csb/kwentuijian.csb",
                                    "IndexScene/csb/xianshimianfei.csb",
                                    "IndexScene/csb/wuxinghapping.csb",
                                    "IndexScene/csb/kwenxinshu.csb",
                                    "IndexScene/csb/vodivovushudian.csb",
                                    "IndexScene/csb/ParentMessageBox.csb",
                                    "ParentScene/csb/Parent.csb",
                                    "ParentScene/csb/zhanghaoxinxi.csb",
                                    "ParentScene/csb/lianxiwomen.csb",
                                    "ParentScene/csb/shezhi.csb",
                                    "ParentScene/csb/loginButton.csb",
                                    "ParentScene/csb/logoffMessagebox.csb",
                                    "ParentScene/csb/changepassword.csb",
                                    "ParentScene/csb/messagebox_wipecache.csb",
                                    "ParentScene/csb/messagebox.csb",
                                    "LoginScene/csb/Login.csb",
                                    "LoginScene/csb/forgetpassword.csb",
                                    "LoginScene/csb/register.csb",
                                    "LoginScene/csb/addchild.csb",
                                    "BookRoom/csb/bookroom.csb",
                                    "BookRoom/csb/bookNode.csb",
                                    "BookStoreScene/csb/pager.csb",
                                    "BookStoreScene/csb/background.csb",
                                    "BookStoreScene/csb/book.csb",
                                    "BookInfo/csb/bookInfo.csb",
                                    "BookInfo/csb/jianjie.csb",
                                    "BookInfo/csb/pinglun.csb",
                                    "BookInfo/csb/comment.csb",
                                    "BabyCenter/csb/centerMain.csb",
                                    "BabyCenter/csb/loginTip.csb",
                                    "BabyCenter/csb/photoShow.csb",
                                    "BookCity/csb/bookCityScene.csb",
                                    "BookCity/csb/doubleButtonLayer.csb",
                                    "BookCity/csb/bigButtonLayer.csb",
                                    "RestRemind/csb/restRemind.csb",
                                    "WaitMessageBox/csb/wait.csb"};

// loadPlistPng takes the number of pictures to wait for from the size of this array, so entries
// can be added or removed without touching a count.
const char* const kStartUpPictures[] = {"BabyCenter/csb/babyCenter.png",
                                        "BookCity/csb/bookCity.png",
                                        "BookInfo/csb/bookInfo.png",
                                        "BookRoom/csb/bookRoom.png",
                                        "BookStoreScene/csb/bookstore.png",
                                        "IndexScene/csb/background.png",
                                        "IndexScene/csb/train.png",
                                        "IndexScene/csb/Index.png",
                                        "LoginScene/csb/login.png",
                                        "ParentScene/csb/parent.png",
                                        "RestRemind/csb/restRemind.png",
                                        "WaitMessageBox/csb/wait.png",
                                        "BabyCenter/res/UserInfo_background.png",
                                        "BabyCenter/res/UserInfo_interface_bottom.png",
                                        "BookCity/res/BookStore_background_b.png",
                                        "BookCity/res/BookStore_background_t.png",
                                        "BookInfo/res/BookInfo_background.png",
                                        "BookRoom/res/BookHome_bj_736h.png",
                                        "BookStoreScene/res/Carriage_0003_Body.png",
                                        "BookStoreScene/res/Carriage_0006_background.png",
                                        "LoginScene/res/login_Background_ipad@2x.png",
                                        "Pay/csb/paypng.png",
                                        "MessageBox/csb/toast.png"};

}  // namespace

// Gives back the scene even when the layer could not be created; it is then empty, without the tag
// and not marked as reporting. The result is null only when the scene itself could not be made.
engine::Scene* Load::createScene(SceneInfo* info) {
    engine::Scene* scene = engine::Scene::create();
    Load* layer = create(info);
    if (scene != nullptr && layer != nullptr) {
        layer->setTag(kLayerTag);
        scene->addChild(layer);
        ControlScene::markReportingScene(scene);
    }
    return scene;
}

Load* Load::create(SceneInfo* info) {
    return ScreenKit::createSceneLayer<Load>(info);
}

// Needs nothing from the scene record. A failed white background is tolerated, and the listener is
// registered all the same, because without it the app could not leave this page.
bool Load::init(SceneInfo*) {
    if (!engine::Layer::init())
        return false;
    if (engine::LayerColor* white = engine::LayerColor::create(engine::Color4B::WHITE)) {
        addChild(white);
    }
    // Nothing in the app posts this: the host does, when its own first screens are done.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create(
            kGoHomeEvent,
            [](engine::EventCustom*) {
                ControlScene* navigation = ControlScene::getInstance();
                navigation->replaceScene(navigation->getSceneInfo(LoadScene),
                                         navigation->getSceneInfo(IndexScene), true);
            }),
        this);
    return true;
}

Load::~Load() {
    ControlScene::end();
}

// Can run on every start: a directory that exists is skipped and its content stays. The shared
// directories come first, then each data class sets up its own.
void Load::initDir() {
    auto* files = engine::FileUtils::getInstance();
    std::string root = files->getWritablePath();
    // The names have no leading slash and are appended directly, so the writable path has to end
    // with one.
    for (const char* name : kOwnDirectories) {
        if (!files->isDirectoryExist(root + name))
            files->createDirectory(root + name);
    }
    DownloadBook::getInstance()->initDir();
    ReadBook::getInstance()->initDir();
    BorrowBook::getInstance()->initDir();
    MyBook::getInstance()->initDir();
    BookCache::getInstance()->initDir();
    MRWVisitor::getInstance()->initDir();
    User::getInstance()->initDir();
    BookStoreCache::getInstance()->initDir();
}

// Returns a fresh copy, so a caller may sort or shorten the result without changing what
// loadCsbFile reads.
std::vector<std::string> Load::layoutFiles() {
    return std::vector<std::string>(std::begin(kLayoutFiles), std::end(kLayoutFiles));
}

// Looks through the local reading records first and then sends the requests that are made with or
// without a member. What depends on the member is left to initMemberHttp.
void Load::initHttp() {
    App::searchReadRecordJson();
    AppHttp* http = AppHttp::getInstance();
    http->httpChargerInfo(-999);
    http->httpAppVersion();
    http->httpNotification();
}

void Load::initMemberHttp() {
    // -999 stands for "no member" here: such a user is logged in as a visitor. With any other id
    // the login follow-up runs with an empty function, so nothing further is called back.
    if (App::getMemberId() == -999)
        MRWVisitor::getInstance()->loginVisitor();
    else
        App::loginCallback(false, std::function<void()>());
}

// Asks the host for both values before taking the lock, so the data mutex is not held during calls
// into the platform. The lock then covers both writes, and another thread that takes the same
// mutex sees either neither entry or both.
void Load::getPhoneInfo() {
    CrossPlatform* host = CrossPlatform::getInstance();
    const std::string model = host->getPhoneModel(0);
    const std::string system = host->getPhoneModel(2);
    std::lock_guard<std::mutex> lock(App::getDataMutex());
    MRWStructMap* cache = &App::GetInstance()->myData;
    MRWStruct::initMapMRWStruct(cache, kPhoneModelKey, -999, model, nullptr);
    MRWStruct::initMapMRWStruct(cache, kPhoneSystemKey, -999, system, nullptr);
}

std::vector<std::string> Load::startUpPictures() {
    return std::vector<std::string>(std::begin(kStartUpPictures), std::end(kStartUpPictures));
}

// Starts loading all start-up pictures and returns at once; kPicturesLoadedEvent reports the end.
// Each call makes a counter of its own, so the callbacks of an earlier run cannot complete a later
// one.
void Load::loadPlistPng() {
    // The count to wait for is set before the first picture can come back (never inside
    // addImageAsync), so the event follows the last picture and not the first.
    std::shared_ptr<PictureCount> count = std::make_shared<PictureCount>();
    count->wait = static_cast<int>(std::size(kStartUpPictures));
    pictures_ = count;
    for (const char* picture : kStartUpPictures) {
        const std::string path = picture;
        engine::TextureCache::getInstance()->addImageAsync(
            path, [count, path](engine::Texture2D* texture) {
                // A picture that fails is logged but still counted below; otherwise a single
                // missing file would hold the event back for good.
                if (texture == nullptr)
                    App::log("Load::loadPlistPng cannot load " + path);
                // Equality makes the event go out exactly once. With the 23 pictures listed, the
                // 23rd callback sends it, in whatever order they return and even if some of them
                // failed.
                if (++count->loaded == count->wait)
                    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                        kPicturesLoadedEvent);
            });
    }
}

// Reads every layout ahead of its first use. A failure is logged and the loop goes on, so one
// missing layout does not stop the rest.
void Load::loadCsbFile() {
    for (const char* path : kLayoutFiles) {
        // Declared inside the loop, so each file starts with an empty buffer and its bytes are
        // released before the next one is read.
        engine::Data bytes;
        if (!App::addData(path, bytes))
            App::log(std::string(path) + "----csb文件缓存失败");
    }
}
