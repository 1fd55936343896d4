/*
 * Loads one layout with two panels and moves between them: the colour check comes first, and the
 * right answer slides it away and brings in the comment panel. Stars and text gather in the layer
 * until the send button filters, checks and queues them, and then the layer removes itself. The
 * voice path instead drops the layout and passes the book to the host's recorder. The panel
 * pointers are null when the layout failed to load or was removed, so the methods that use them
 * test first.
 */
#include "scenes/detail/SendComment.h"

#include <functional>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MyEditBox.h"
#include "app/Toast.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"
#include "scenes/kit/ScreenKit.h"

namespace {

const char* const kLayout = "BookInfo/csb/sendcomment.csb";
const char* const kLitStar = "BookInfo/res/Voicecomment_star_press.png";
const char* const kDimStar = "BookInfo/res/Voicecomment_star.png";
const char* const kColourKeys[] = {"STR_RED", "STR_YELLOW", "STR_BLUE"};
const char* const kColourButtons[] = {"red_btn", "yellow_btn", "blue_btn"};
constexpr float kOutOfView = 1094;
// A comment must say something: more than 29 bytes of what the filter keeps.
constexpr size_t kShortestBytes = 30;

// The host's answers come on another thread, so the music call is queued for the render thread.
void musicOnRenderThread() {
    engine::Director::getInstance()->getScheduler()->runOnRenderThread(
        [] { MRWSound::getInstance()->playBackGroundMusic(); });
}

// A missing node, or one that is no widget, is skipped, so an absent control does not stop the
// set-up. An empty action still makes the widget touchable, which is how the "black" node takes
// taps and does nothing.
void onTap(engine::Node* node, std::function<void()> action) {
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (widget == nullptr)
        return;
    widget->setTouchEnabled(true);
    widget->addClickEventListener([action = std::move(action)](engine::Ref*) {
        if (action)
            action();
    });
}

void listen(engine::Node* owner, const std::string& event, std::function<void()> action) {
    if (owner == nullptr)
        return;
    auto* listener = engine::EventListenerCustom::create(
        event, [action = std::move(action)](engine::EventCustom*) { action(); });
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
}

}  // namespace

SendComment* SendComment::create(int bookId) {
    auto* layer = new SendComment();
    if (layer->init(bookId)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Any panel name but "comment" means the check panel. The answer is null when that panel is
// absent, and onTap and the casts accept that.
engine::Node* SendComment::part(const std::string& panel, const std::string& name) const {
    engine::Node* holder = panel == "comment" ? commentPanel : checkPanel;
    return holder == nullptr ? nullptr : holder->getChildByName(name);
}

bool SendComment::init(int id) {
    if (!engine::Layer::init())
        return false;
    bookId = id;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    root = engine::LayoutLoader::createNode(kLayout);
    // A layout that fails to load still counts as success: create returns an empty layer whose
    // panel and text box pointers stay null.
    if (root == nullptr) {
        App::log("SendComment: the layout cannot be loaded", id);
        return true;
    }
    root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    root->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    addChild(root);
    checkPanel = root->getChildByName("parentSure");
    commentPanel = root->getChildByName("comment");

    onTap(root->getChildByName("black"), nullptr);
    engine::Node* layout = root;
    listen(root, "DeleteSendComment", [this, layout] {
        layout->removeFromParentAndCleanup(true);
        // Only the layout goes, the layer stays. Its pointers into the layout are cleared so that
        // a later onSend or openCommentPanel finds null and not a removed node.
        root = nullptr;
        checkPanel = nullptr;
        commentPanel = nullptr;
        textBox = nullptr;
    });
    onTap(part("parentSure", "close_btn"), [this] { removeFromParentAndCleanup(true); });

    // One index picks both the text and the right button: a draw of 7 gives 7 % 3 = 1, which is
    // STR_YELLOW and yellow_btn.
    colourIndex = static_cast<int>(engine::Random::nextUInt() % 3);
    if (auto* tip = dynamic_cast<engine::ui::Text*>(part("parentSure", "text_tip")))
        tip->setString(App::getString(kColourKeys[colourIndex]));
    onTap(part("comment", "close_btn"), [this] { removeFromParentAndCleanup(true); });

    // Slot 0 stays empty so that stars[k] is the node "star" + k.
    engine::ui::ImageView* stars[6] = {};
    for (int k = 1; k <= 5; ++k)
        stars[k] =
            dynamic_cast<engine::ui::ImageView*>(part("comment", "star" + std::to_string(k)));
    for (int k = 1; k <= 5; ++k) {
        // The array is captured by value, because the local one is gone when a tap comes.
        onTap(stars[k], [this, k, stars] {
            starCount = k;
            showXingJi(k, stars[2], stars[3], stars[4], stars[5]);
        });
    }

    // "Image_1" serves as a marker: the edit box takes its position and goes one z order above it.
    if (engine::Node* place = part("comment", "Image_1")) {
        textBox = MyEditBox::create(engine::Size(340, 155), App::getString("EDITBOX_FEEDBOX"));
        if (textBox != nullptr) {
            textBox->setName("commentBox");
            textBox->setMyFontSize(18);
            textBox->setMyInputMode(engine::ui::EditBox::InputMode::ANY);
            textBox->setMyInputFlag(engine::ui::EditBox::InputFlag::SENSITIVE);
            textBox->setBoxMaxLength(100);
            textBox->setPosition(place->getPosition());
            commentPanel->addChild(textBox, place->getLocalZOrder() + 1);
        }
    }
    if (engine::Node* voice = part("comment", "Button_1")) {
        onTap(voice, [this] {
            MRWLayer::controlTouchTime(
                2.0f, "sendCommentyuyingTime", [this] { startVoiceComment(); }, nullptr);
        });
    }
    onTap(part("comment", "send_btn"), [this] { onSend(); });
    for (int k = 0; k < 3; ++k)
        onTap(part("parentSure", kColourButtons[k]), [this, k] { answer(k); });
    listen(checkPanel, "SendCommentShowTextComment", [this] { openCommentPanel(); });
    return true;
}

void SendComment::answer(int index) {
    if (index == colourIndex)
        openCommentPanel();
    else
        removeFromParentAndCleanup(true);
}

void SendComment::openCommentPanel() {
    if (checkPanel != nullptr)
        checkPanel->setPositionX(kOutOfView);
    if (commentPanel != nullptr)
        commentPanel->setPositionX(0);
}

void SendComment::showXingJi(int count, engine::ui::ImageView* star2, engine::ui::ImageView* star3,
                             engine::ui::ImageView* star4, engine::ui::ImageView* star5) {
    App::log(std::string(29, ' ') + "xing ji = ", count);
    // Taps pass 1 to 5, so this holds only for a call with another number.
    const bool all = count < 1 || count > 5;
    engine::ui::ImageView* stars[] = {star2, star3, star4, star5};
    for (int k = 0; k < 4; ++k) {
        if (stars[k] == nullptr)
            continue;
        // Slot k holds star k + 2: a count of 3 lights slots 0 and 1 (stars 2 and 3) and dims
        // slots 2 and 3 (stars 4 and 5).
        const bool lit = all || count >= k + 2;
        stars[k]->loadTexture(lit ? kLitStar : kDimStar, engine::ui::TextureResType::PLIST);
    }
}

void SendComment::onSend() {
    if (textBox == nullptr)
        return;
    // The length test runs on the filtered text, and that text goes back into the box, so the user
    // sees exactly what was counted.
    const std::string kept = App::check_input_str(textBox->getString());
    textBox->setString(kept);
    if (kept.size() < kShortestBytes) {
        // An empty box and a box too short each say what is wrong.
        Toast::create(
            App::getString(kept.empty() ? "COMMENT_CONTENT_ERROR" : "COMMENT_CONTENT_SHORT"), true,
            3);
        return;
    }
    sendComment("      ", kept);
    if (auto* send = dynamic_cast<engine::ui::Widget*>(part("comment", "send_btn")))
        send->setTouchEnabled(false);
    // This comes last, since the layer may not outlive its removal; the book, rating and text were
    // handed over above.
    removeFromParentAndCleanup(true);
}

void SendComment::sendComment(std::string, std::string text) {
    AppHttp::getInstance()->httpSendComment(bookId, starCount, text);
}

// Sound stops before the recorder opens. The answers capture nothing of this layer, so they may
// come after it has gone.
void SendComment::startVoiceComment() {
    MRWSound::getInstance()->stopAll();
    MRWSound::getInstance()->pauseBackGroundMusic();
    MRWLayer::sendNotify("DeleteSendComment", "", -999);
    // In visitor mode (not 0) the comment goes under the visitor's name, otherwise under the
    // account's.
    const std::string name = MRWVisitor::getInstance()->getVisitorMode() != 0
                                 ? MRWVisitor::getInstance()->getVisitorName()
                                 : User::getInstance()->getUserAccount();
    // The host answers on its own thread: toasts, events and the music take that.
    CrossPlatform::getInstance()->goToSendRecording(
        bookId, App::getMemberId(), 1, name, "", "goToSendRecordingSuccess",
        [](std::string) {
            Toast::create(App::getString("COMMENT_SUCCESS"), true, 3);
            MRWLayer::sendNotify("HttpSendCommentSuccess", "", -999);
            MRWLayer::sendNotify("DeleteSendComment", "", -999);
            musicOnRenderThread();
        },
        "goToSendRecordingFail",
        [](std::string) { Toast::create(App::getString("COMMENT_FAILED"), true, 3); },
        "goToSendRecordingCloseButton", [](std::string) { musicOnRenderThread(); });
}
