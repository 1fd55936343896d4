/*
 * Keeps the guest state in one singleton: an atomic mode flag, and an id and balance guarded by
 * mutex_ and saved as file values in the visitor folder. The guarded scene hooks call meIsNull,
 * which starts loginVisitor when no member id is known; that turns guest mode on first and then
 * takes the stored id or asks the server. logoutVisitor switches the mode off and clears the data
 * held in memory, while hintLogin puts a log-in box in front of guests.
 */
#include "data/MRWVisitor.h"
#include "app/AppClock.h"
#include "app/FileValues.h"

#include <string>
#include <utility>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWStruct.h"
#include "app/MRWTime.h"
#include "data/BookCache.h"
#include "data/BorrowBook.h"
#include "data/DownloadBook.h"
#include "data/MRWDownload.h"
#include "data/MyBook.h"
#include "data/ReadBook.h"
#include "data/ServerCalls.h"
#include "data/User.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace {

constexpr size_t kNameLength = 11;
constexpr long long kHintThrottleSeconds = 30;
constexpr size_t kMinDeviceIdLength = 6;
const char* const kGuestPortrait = "IndexScene/res/User_bg1_ipad@2x.png";
// The time is held in App's myData, which logoutVisitor clears, so the throttle starts afresh
// after it.
const char* const kHintTimeKey = "hintLoginTime";

int textToInt(const std::string& text) {
    return engine::Value(text).asInt();
}

void runIfSet(const std::function<void()>& f) {
    if (f)
        f();
}

long long hintLoginTime() {
    std::lock_guard<std::mutex> lock(App::getDataMutex());
    // The default of 0 places a missing time at the epoch, so the first hint is not held back.
    return MRWStruct::getMapInt64(App::GetInstance()->myData, kHintTimeKey, 0);
}

void setHintLoginTime(long long seconds) {
    std::lock_guard<std::mutex> lock(App::getDataMutex());
    MRWStruct::initMapMRWStruct(&App::GetInstance()->myData, kHintTimeKey, seconds, "", nullptr);
}

}  // namespace

MRWVisitor* MRWVisitor::getInstance() {
    static MRWVisitor instance;
    return &instance;
}

void MRWVisitor::setVisitorMode(bool on) {
    notVisitor_.store(!on);
}

int MRWVisitor::getVisitorMode() {
    if (notVisitor_.load())
        return 0;
    App::log(std::string(App::getString("YOUKE")) + " Mode");
    return 1;
}

std::string MRWVisitor::getDirectory() const {
    return engine::FileUtils::getInstance()->getWritablePath() + "visitor";
}

void MRWVisitor::initDir() {
    auto* files = engine::FileUtils::getInstance();
    const std::string dir = getDirectory();
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
}

// A negative memberId_ means not read yet. From -999 the first call reads the file; a missing one
// gives 0, which is cached, so later calls skip the file. The lock is held over the read, so
// concurrent first calls do not both load it.
int MRWVisitor::getMemberId() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (memberId_ < 0)
        memberId_ = textToInt(FileValues::getFileValue("visitorMemberId", "0", getDirectory()));
    return memberId_;
}

// Cache and file change under one lock, so two concurrent setters cannot leave them with different
// ids.
void MRWVisitor::setMemberId(int memberId) {
    std::lock_guard<std::mutex> lock(mutex_);
    memberId_ = memberId;
    FileValues::setFileValue("visitorMemberId", std::to_string(memberId), getDirectory());
}

void MRWVisitor::forgetCachedValues() {
    std::lock_guard<std::mutex> lock(mutex_);
    memberId_ = -999;
    money_ = 0;
}

int MRWVisitor::getMoney() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (money_ < 0)
        money_ = textToInt(FileValues::getFileValue("visitorBalance", "0", getDirectory()));
    return money_;
}

void MRWVisitor::setMoney(int fen) {
    std::lock_guard<std::mutex> lock(mutex_);
    money_ = fen;
    FileValues::setFileValue("visitorBalance", std::to_string(fen), getDirectory());
}

// getMemberId takes mutex_, which is not recursive, so this must not be called with it held. Id
// 12345 gives `Y12345`, five characters short, so the modulus becomes 100000 and a random
// 987654321 adds 54321 for `Y1234554321`. A remainder of 42 adds just two digits, so the name can
// stay shorter than 11, and a padded name may differ from call to call.
std::string MRWVisitor::getVisitorName() {
    std::string name = "Y" + std::to_string(getMemberId());
    if (name.size() < kNameLength) {
        long long modulus = 1;
        for (size_t i = name.size(); i < kNameLength; ++i) {
            modulus *= 10;
        }
        const long long random = MRWTime::getInstance()->getRandomL();
        // getRandomL is never negative; the guard keeps a '-' out of the name all the same.
        name += std::to_string((random < 0 ? -random : random) % modulus);
    }
    if (name.size() > kNameLength)
        name.resize(kNameLength);
    return name;
}

void MRWVisitor::loadLocationVisitorData() {
    App::loadvipBookCache();
    App::loadBuyBookCache();
    MyBook::getInstance()->loadCache();
    ReadBook::getInstance()->loadCache();
    DownloadBook::getInstance()->loadCache();
}

void MRWVisitor::loginVisitor() {
    setVisitorMode(true);
    // Read with its own default of -999, because getMemberId turns a missing file into 0, and 0 is
    // accepted here as a stored id.
    const int stored =
        textToInt(FileValues::getFileValue("visitorMemberId", "-999", getDirectory()));
    if (stored >= 0) {
        setMemberId(stored);
        User::deleteInstance();
        loadLocationVisitorData();
        return;
    }
    const std::string device = deviceId();
    if (device.size() < kMinDeviceIdLength)
        return;
    auto askServer = ServerCalls::get().visitorMemberId;
    if (!askServer)
        return;
    askServer(
        device,
        [this](int id) {
            if (User::getInstance()->getMemberId() > 0)
                return;  // a member logged in while the request ran
            // Set again, since the mode may have been turned off while the request was under way.
            setVisitorMode(true);
            setMemberId(id);
            User::deleteInstance();
        },
        [this] { setVisitorMode(false); });
}

void MRWVisitor::setDeviceIdSource(std::function<std::string()> source) {
    MRWVisitor* visitor = getInstance();
    std::lock_guard<std::mutex> lock(visitor->mutex_);
    visitor->deviceIdSource_ = std::move(source);
}

// The source is copied under the lock and run after its release, so it may itself call methods
// that take mutex_, such as getMemberId, without a deadlock.
std::string MRWVisitor::deviceId() {
    std::function<std::string()> source;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        source = deviceIdSource_;
    }
    return source ? source() : CrossPlatform::getInstance()->getPhoneModel(3);
}

void MRWVisitor::meIsNull() {
    const int memberId = User::getInstance()->getMemberId();
    // An id of 0 counts as known here, while loadSceneInit signs a guest in for 0 as well.
    if (memberId >= 0)
        return;
    App::log("************************* ====MRWVisitor::meIsNull()=====>", memberId);
    loginVisitor();
}

void MRWVisitor::bookRoomSceneInit() {
    meIsNull();
}

void MRWVisitor::bookCitySceneInit() {
    meIsNull();
}

void MRWVisitor::bookStoreSceneInit() {
    meIsNull();
}

void MRWVisitor::bookInfoSceneInit() {
    meIsNull();
}

void MRWVisitor::indexSceneInit(engine::ui::ImageView* avatar) {
    meIsNull();
    if (avatar && getVisitorMode())
        avatar->loadTexture(kGuestPortrait, engine::ui::TextureResType::PLIST);
}

void MRWVisitor::babyCenterSceneInit(const std::function<void()>& guestFn,
                                     const std::function<void()>& memberFn) {
    // The guard may switch guest mode on, so it has to run before the choice between the two
    // functions.
    meIsNull();
    baoNianBookStoreSceneInit(guestFn, memberFn);
}

void MRWVisitor::parentSceneInit(const std::function<void()>& guestFn,
                                 const std::function<void()>& memberFn) {
    meIsNull();
    baoNianBookStoreSceneInit(guestFn, memberFn);
}

void MRWVisitor::baoNianBookStoreSceneInit(const std::function<void()>& guestFn,
                                           const std::function<void()>& memberFn) {
    runIfSet(getVisitorMode() ? guestFn : memberFn);
}

void MRWVisitor::loadSceneInit() {
    // The folder comes first, since loginVisitor keeps the id there.
    initDir();
    if (User::getInstance()->getMemberId() <= 0)
        loginVisitor();
}

void MRWVisitor::parentSceneLogout() {
    loginVisitor();
}

void MRWVisitor::logoutVisitor() {
    setVisitorMode(false);
    // Read before the resets and written back after them, so the setting survives whatever they
    // clear.
    const std::string musicClose = FileValues::getFileValue("musicClose", "true");
    {
        // The inner block releases the data mutex before the calls below, as one that takes it
        // itself would otherwise deadlock.
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        App::GetInstance()->myData.clear();
    }
    App::setRedPackets({});
    MRWDownload::getInstance()->pauseAll();
    App::clearPlayUrlMap();
    App::setBuyBookMap({});
    App::setVipBookMap({});
    BookCache::getInstance()->clear();
    DownloadBook::getInstance()->clearBook();
    ReadBook::getInstance()->clearBook();
    MyBook::getInstance()->clearBook();
    BorrowBook::getInstance()->clearBook();
    FileValues::setFileValue("musicClose", musicClose);
}

void MRWVisitor::hintLogin(const std::function<void()>& first, const std::function<void()>& second,
                           const std::function<void()>& third, const std::string& title,
                           bool throttle) {
    if (!getVisitorMode()) {
        runIfSet(third);
        return;
    }
    // If the first button was pressed at 1000, a call at 1029 runs `first` without a box and one
    // at 1030 shows the box. Only that button stamps the time.
    const long long now = AppClock::nowSeconds();
    // A clock set back gives a negative distance, which counts as "within the last 30 s".
    if (throttle && now - hintLoginTime() < kHintThrottleSeconds) {
        runIfSet(first);
        return;
    }
    MRWParamMap params;
    MRWLayer::insertMap4ParaType(params, "className", -999, "hintVisitorLogin");
    MRWLayer::insertMap4ParaType(params, "csb", -999, "MessageBox/csb/hintVisitorLogin.csb");
    MRWLayer* box = MRWLayer::create(params);
    if (!box)
        return;
    if (engine::Node* root = box->getParentNode()) {
        engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        root->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    }
    // Each control closes the box before its action runs; the action is copied first, since
    // removing the box frees the control's own copy of it.
    auto wire = [box](const char* name, std::function<void()> action, bool stampTime) {
        engine::ui::Widget* control = box->findControl(name);
        // A control missing from the layout is skipped and returned as null, which the uses below
        // allow for.
        if (!control)
            return control;
        control->addClickEventListener([box, action, stampTime](engine::Ref*) {
            std::function<void()> run = action;
            box->removeFromParentAndCleanup(true);
            if (stampTime)
                setHintLoginTime(AppClock::nowSeconds());
            if (run)
                run();
        });
        return control;
    };
    if (engine::ui::Widget* image = wire("Image_1", nullptr, false))
        image->setTouchEnabled(true);
    // The cast gives null for a missing control and for one that is no Button; the latter keeps
    // its listener and only goes without the title.
    if (auto* button = dynamic_cast<engine::ui::Button*>(wire("Button_1", first, true))) {
        if (!title.empty())
            button->setTitleText(title);
    }
    wire("Button_2", second, false);
    wire("Button_5", nullptr, false);

    // With no running scene the box is not shown, and none of the callbacks runs.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene)
        return;
    // A child tagged 9 is preferred as the parent, and the z-order is worked out against whichever
    // parent was chosen.
    engine::Node* host = scene->getChildByTag(9);
    engine::Node* parent = host ? host : scene;
    parent->addChild(box, MRWLayer::popupZOrder(parent));
}
