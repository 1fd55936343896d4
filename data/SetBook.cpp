/*
 * Drives the book player for one kept book id: it opens the unpacked book, installs the reactions
 * to quitting, page turning and the page menu, and sends a result text to the host. Opening is
 * delayed on a helper thread and then handed to the render thread, where the player and the scenes
 * are used. The kept id is shared by opening, sharing and the reading records, so it has to be set
 * before any of them runs. The record steps pass through ensureRecord, which retires a record left
 * over from another book.
 */
#include "data/SetBook.h"
#include "app/FileValues.h"
#include "app/JsonRead.h"

#include <map>
#include <thread>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/Toast.h"
#include "data/MRWRentBook.h"
#include "data/ReadBookRecord.h"
#include "data/ServerCalls.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Widget.h"
#include "player/BookParser.h"

namespace {

constexpr int kPageUpTag = 10001;
constexpr int kPageDownTag = 10002;
constexpr int kQuitTag = 10003;
constexpr int kShareTag = 10004;
constexpr int kOwnMenuTag = 10000;
// Button scale is the screen height divided by this: a height of 768 gives 0.5, a height of 1536
// leaves the pictures at their own size.
constexpr float kButtonDesignHeight = 1536.0f;
constexpr int kReadBoxZOrder = 1000;
constexpr int kLeaveSettleMs = 3000;

PQ::BookParser* parser() {
    return PQ::BookParser::getInstance();
}

// Compares the player's state at the moment of the call, so callers must place it correctly around
// a page turn or a quit.
bool onLastPage() {
    return parser()->getCurrentPage() == parser()->bookData().getPages();
}

// The frame of a packaged page-button picture: from the frame cache, else made from the picture
// file (opening a book empties the caches, so a sheet loaded before is gone by now).
engine::SpriteFrame* buttonFrame(const std::string& name) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    if (engine::SpriteFrame* frame = frames->getSpriteFrameByName(name))
        return frame;
    // A missing file is recognised here, before the texture cache is asked to load it.
    if (engine::FileUtils::getInstance()->fullPathForFilename(name).empty())
        return nullptr;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(name);
    if (texture == nullptr)
        return nullptr;
    const engine::Size size = texture->getContentSize();
    // Registered under the picture's own name because reskin passes names, not frames, to the menu
    // item.
    frames->addSpriteFrame(engine::SpriteFrame::createWithTexture(
                               texture, engine::Rect(0, 0, size.width, size.height)),
                           name);
    return frames->getSpriteFrameByName(name);
}

// Re-skins one page button with its packaged pictures; an item whose pictures are missing keeps
// the player's own, so that it never turns into an empty, untappable button.
void reskin(engine::ui::Menu* menu, int tag, const std::string& normal, const std::string& selected,
            float scale) {
    // The cast gives null both for an absent tag and for a child of another type, and either case
    // leaves the menu as it is.
    auto* item = dynamic_cast<engine::ui::MenuItemImage*>(menu->getChildByTag(tag));
    if (item == nullptr)
        return;
    // Both pictures are checked before either is set, so a button cannot end up with a new normal
    // picture and an old pressed one.
    if (buttonFrame(normal) == nullptr || buttonFrame(selected) == nullptr) {
        App::log("SetBook: page button pictures missing: " + normal);
        return;
    }
    item->setNormalSpriteFrameName(normal);
    item->setSelectedSpriteFrameName(selected);
    item->setScale(scale);
}

// Returned by reference so that setFinishActivity can replace the function and tellHost can call
// it; being a local static, it is constructed on first use.
std::function<void(const std::string&)>& finishSlot() {
    static std::function<void(const std::string&)> finish;
    return finish;
}

// An unset or emptied slot tests false, and the text then goes to the platform's finishActivity.
void tellHost(const std::string& text) {
    if (finishSlot())
        finishSlot()(text);
    else
        CrossPlatform::getInstance()->finishActivity(text);
}

// The wait happens on a detached thread, so the caller returns at once. Nothing can cancel the
// action, so whatever it captures has to live until it has run.
void runAfter(int ms, std::function<void()> onRenderThread) {
    std::thread([ms, onRenderThread = std::move(onRenderThread)] {
        AppClock::sleepMilliseconds(ms);
        engine::Director::getInstance()->getScheduler()->runOnRenderThread(onRenderThread);
    }).detach();
}

// Leaving through the list's box: the player goes back to the start scene and navigation back to
// the scene that opened the book; the switch is marked finished a while later, once the page
// scenes have gone (on the render thread, where navigation keeps its state).
void leaveBook() {
    parser()->bookQuit();
    ControlScene::getInstance()->backFromScene();
    std::thread([] {
        AppClock::sleepMilliseconds(kLeaveSettleMs);
        engine::Director::getInstance()->getScheduler()->runOnRenderThread(
            [] { ControlScene::end(); });
    }).detach();
    // Closes the reading record right away instead of waiting for the settle delay; without a
    // child id above 0 this does nothing.
    SetBook::getInstance()->saveReadRecordEnd();
    MRWSound::getInstance()->resumeBackGroundMusic();
}

// A control that is missing from the layout, or is not a button, is skipped without a message.
void onClick(MRWLayer* box, const char* name, std::function<void()> action) {
    if (auto* button = dynamic_cast<engine::ui::Button*>(box->findControl(name)))
        button->addClickEventListener([action = std::move(action)](engine::Ref*) { action(); });
}

// The list's box ("Book/csb/readbook.csb"), centred: "Button_1" leaves the book, "Button_2"
// shares it (at most once in 3 s), "Button_3" closes the box, and the dimmed "bg_0" takes every
// tap meant for the page below.
void wireReadBox(MRWLayer* box) {
    onClick(box, "Button_1", [] { leaveBook(); });
    onClick(box, "Button_2", [] {
        MRWLayer::controlTouchTime(
            3, "shareBookTime", [] { SetBook::getInstance()->ShareBook(nullptr, 0); }, nullptr);
    });
    onClick(box, "Button_3", [box] { box->removeFromParentAndCleanup(true); });
    if (engine::ui::Widget* background = box->findControl("bg_0")) {
        background->setTouchEnabled(true);
        background->setSwallowTouches(true);
    }
    // With the anchor in the middle, the position is the centre of the visible area: origin (0, 0)
    // and size 2048 x 1536 give (1024, 768).
    if (engine::Node* root = box->getParentNode()) {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
        root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        root->setPosition(
            engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    }
}

}  // namespace

SetBook* SetBook::getInstance() {
    // Allocated once and never deleted, so the pointer captured by a delayed opening stays valid.
    static SetBook* instance = new SetBook();
    return instance;
}

void SetBook::readBook(int id, bool) {
    // The id is stored before the delay starts, and the opening reads it again when it runs: if 15
    // is stored while an opening for 12 is pending, that opening uses 15.
    bookId.store(id);
    runAfter(kOpenDelayMs, [this] { readBook(); });
}

void SetBook::readBook() {
    // The id is read once, so the package path, the quit reaction and the draw folder agree even
    // if another thread stores a new id meanwhile. Id 12 gives "bookUNZip/12/Iphone1334" under the
    // writable path.
    const std::string id = std::to_string(bookId.load());
    const std::string path =
        engine::FileUtils::getInstance()->getWritablePath() + "bookUNZip/" + id + "/Iphone1334";
    PQ::BookParser* reader = parser();
    reader->setBookPlayModeState(0);
    // The lambda owns its copy of the id text, so the result names the book that was opened here
    // and not the id kept at quitting time.
    reader->setPageQuitCallBack([id] { quitReaction(id); });
    reader->setPageDownCallBack([] { pageDownReaction(); });
    // The reactions are installed before the package is parsed, so they are already in place for
    // whatever the player builds from it.
    readButton();
    HttpWaiting::getInstance()->remove();
    const int result = reader->bookJsonParser(path, kResourcesScale, kCoordinateScale, "android");
    reader->setDrawFilePath("bookUNZip/" + id + "/");
    // Zero means the book opened; any other value takes the failure path.
    if (result != 0) {
        // The screen the reading began on stays, without the way back it left for the book's
        // end, and the reader is told why nothing opens.
        App::log("SetBook::readBook cannot open " + path, result);
        ControlScene* navigation = ControlScene::getInstance();
        // The stack is tested for emptiness first. The way back is dropped only if it leads to the
        // scene that is current now; an entry for another scene is left for its owner.
        if (!navigation->getSceneStack().empty() &&
            navigation->getFromScene(false) == navigation->getCurrentScene())
            navigation->getFromScene(true);
        Toast::create(App::getString("CISHUWUFADAKAIQINGCHONGXINXIAZAI"), true, 3);
        tellHost("");
    }
}

void SetBook::setFinishActivity(std::function<void(const std::string&)> finish) {
    finishSlot() = std::move(finish);
}

void SetBook::quitReaction(const std::string& bookIdText) {
    // The page is compared before bookQuit ends the reading. Leaving book 12 on page 20 of 20
    // sends its id with type 1; leaving on page 19 sends an empty text.
    if (onLastPage()) {
        tellHost(JsonRead::getStringFormMap({{"bookid", bookIdText}, {"type", "1"}}));
    } else {
        tellHost("");
    }
    parser()->bookQuit();
}

void SetBook::pageDownReaction() {
    // The turn comes before the test, so it is the page after the turn that decides whether
    // "activation" is written.
    parser()->pageDown(true);
    if (onLastPage())
        FileValues::setFileValue("activation", "1");
}

void SetBook::menuReaction(engine::ui::Menu* menu) {
    if (menu == nullptr)
        return;
    const float scale =
        engine::Director::getInstance()->getVisibleSize().height / kButtonDesignHeight;
    reskin(menu, kPageUpTag, "yueduyemianyouhua-button-shangyiye-nor_736h.png",
           "yueduyemianyouhua-button-shangyiye-pre_736h.png", scale);
    reskin(menu, kPageDownTag, "yueduyemianyouhua-button-xiayiye-nor_736h.png",
           "yueduyemianyouhua-button-xiayiye-pre_736h.png", scale);
    reskin(menu, kQuitTag, "yueduyemianyouhua-button-tuichu-nor_736h.png",
           "yueduyemianyouhua-button-tuichu-pre_736h.png", scale);
    // The share button is hidden rather than removed, so a lookup by its tag still finds it.
    if (engine::Node* share = menu->getChildByTag(kShareTag))
        share->setVisible(false);
}

// Only registers the reaction; the re-skinning happens when the player calls back with a menu.
void SetBook::readButton() {
    parser()->setPageMenuChangeCallBack([](engine::ui::Menu* menu) { menuReaction(menu); });
}

void SetBook::setButtonOpacity(int) {}

void SetBook::ShareBook(engine::RenderTexture*, int) {
    // The id is read at the time of the call, so a book requested later changes what is shared.
    CrossPlatform::getInstance()->ShareWeb(App::getMemberId(), bookId.load());
}

// Builds the three buttons first, then places, tags and groups them, and hands the finished menu
// to the player last.
void SetBook::initResource(engine::Layer* layer) {
    if (layer == nullptr)
        return;
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    const float scale = size.height / kButtonDesignHeight;
    auto* previous = engine::ui::MenuItemImage::create(
        "other/shangyiye.png", "other/shangyiye.png", [](engine::Ref*) {
            // Turning back passes through the touch limiter with 1 second, while turning forward
            // below calls the player directly.
            MRWLayer::controlTouchTime(
                1, "ReadTime", [] { parser()->pageUp(); }, nullptr);
        });
    auto* next = engine::ui::MenuItemImage::create("other/xiayiye.png", "other/xiayiye.png",
                                                   [](engine::Ref*) { parser()->pageDown(true); });
    auto* list = engine::ui::MenuItemImage::create(
        "other/mulu.png", "other/mulu.png", [layer](engine::Ref*) {
            MRWLayer::controlTouchTime(
                3, "setPageQuitCallBackTime",
                [] {
                    MRWParamMap params;
                    MRWLayer::insertMap4ParaType(params, "csb", -999, "Book/csb/readbook.csb");
                    MRWLayer::insertMap4ParaType(params, "className", -999, "readbook");
                    MRWLayer* box = MRWLayer::create(params);
                    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
                    if (box == nullptr || running == nullptr)
                        return;
                    // The listeners are attached before the box joins the scene, so it is never
                    // shown with dead buttons.
                    wireReadBox(box);
                    running->addChild(box, kReadBoxZOrder);
                },
                nullptr);
        });
    // All three buttons are required: if one could not be made, nothing is added to the layer and
    // the player's menu is not replaced.
    if (previous == nullptr || next == nullptr || list == nullptr) {
        App::log("SetBook::initResource: menu pictures missing");
        return;
    }
    // Each anchor is the corner that the button sits in, so scaling grows the picture inwards and
    // not off the screen: anchor (1, 0) at x = width keeps the right edge in place.
    previous->setAnchorPoint(engine::Vec2(0, 0));
    previous->setPosition(engine::Vec2(0, 0));
    next->setAnchorPoint(engine::Vec2(1, 0));
    next->setPosition(engine::Vec2(size.width, 0));
    list->setAnchorPoint(engine::Vec2(0, 1));
    list->setPosition(engine::Vec2(0, size.height));
    for (engine::ui::MenuItemImage* item : {previous, next, list})
        item->setScale(scale);
    // These are the tags that menuReaction looks up, so this menu can be re-skinned like the
    // player's own; the list button takes the quit tag.
    previous->setTag(kPageUpTag);
    next->setTag(kPageDownTag);
    list->setTag(kQuitTag);
    auto* menu = engine::ui::Menu::createWithArray({previous, next, list});
    // With the menu itself at (0, 0), the item positions above count from the layer's origin.
    menu->setPosition(engine::Vec2(0, 0));
    layer->addChild(menu, 100, kOwnMenuTag);
    parser()->setPageMenu(menu);
}

void SetBook::zushunet(int id) {
    // Taken out of the copied set and tested first, because calling an empty std::function throws.
    auto relation = ServerCalls::get().bookRelation;
    if (!relation)
        return;
    relation(id, [id](int code) {
        // All of the bits 1, 2 and 16 are needed. Code 19 (1+2+16) rents; 27 adds 8 and counts as
        // bought; 147 adds 128 and counts as rented; 403 adds 256 as well, which cancels the
        // rented state, so it rents again.
        const bool vipReadable = (code & 1) && (code & 2) && (code & 16);
        // Either source is enough: the server's bit or the local map of bought books.
        const bool bought = (code & 8) || App::getBuyBookMap().count(id) > 0;
        const bool rented = (code & 128) && !(code & 256);
        if (vipReadable && !bought && !rented)
            MRWRentBook::getInstance()->backgroundThreadRentBook(id, App::getMemberId(), nullptr);
    });
}

// Reading records --------------------------------------------------------------------------------

void SetBook::ensureRecord() {
    // Makes currentRecord belong to the kept book, closing a record of another book on the way.
    const int id = bookId.load();
    if (currentRecord != nullptr && currentRecord->getBookId() != id) {
        ReadBookRecord* previous = currentRecord;
        // Cleared before the upload starts, so that no later step touches a record whose deletion
        // is now up to the upload's callback.
        currentRecord = nullptr;
        if (previous->getNeedUpload())
            previous->httpUploadReadingRecord([](ReadBookRecord* r) { ReadBookRecord::del(r); });
        else
            ReadBookRecord::del(previous);
    }
    if (currentRecord == nullptr) {
        currentRecord = ReadBookRecord::create();
        // A provisional start, for the case that recording or ending comes without a start step;
        // saveReadRecordStart overwrites it.
        currentRecord->setStartTime(App::GetStringTime2());
    }
    // Written on each call, also for a record that is already open, so a changed member or child
    // id reaches it.
    currentRecord->setBookId(id);
    currentRecord->setMemberId(memberId);
    currentRecord->setChildrenId(childId);
}

void SetBook::saveReadRecordStart() {
    if (childId <= 0)
        return;
    ensureRecord();
    const std::string now = App::GetStringTime2();
    // Start and end get the same text, so the record covers no time until a later step moves the
    // end.
    currentRecord->setStartTime(now);
    currentRecord->setEndTime(now);
}

void SetBook::saveReadRecording() {
    if (childId <= 0)
        return;
    ensureRecord();
    // Only the end moves; the start set earlier stays.
    currentRecord->setEndTime(App::GetStringTime2());
}

void SetBook::saveReadRecordEnd() {
    if (childId <= 0)
        return;
    ensureRecord();
    currentRecord->setEndTime(App::GetStringTime2());
    // The record is uploaded but stays open, so a further step for the same book reuses it, and a
    // step for another book retires it in ensureRecord.
    currentRecord->httpUploadReadingRecord(nullptr);
}
