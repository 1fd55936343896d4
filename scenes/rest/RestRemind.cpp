/*
 * Covers the scene with a countdown and a colour question and takes the touch input while it is on
 * screen. The layout is loaded and checked first, because the timer and the touch handlers use its
 * nodes without null tests. A one-second timer drives the countdown; touches run through began,
 * moved and ended, which share a button's opacity as the record of a press. A countdown at zero
 * and a right answer both end in the same closing step, which may free the object.
 */
#include "scenes/rest/RestRemind.h"

#include <cstdio>

#include "app/App.h"
#include "app/Toast.h"
#include "engine/base/Random.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Text.h"

namespace {

const char* const kLayout = "RestRemind/csb/restRemind.csb";
const char* const kCountdownKey = "Countdown";
constexpr int kLayoutZOrder = 1;
constexpr int kDimmingZOrder = 0;
constexpr uint8_t kDimmingOpacity = 100;
// Fixed priorities below zero are served before scene-graph listeners, so touches are swallowed
// ahead of the widgets below, and -200 also precedes the -100 listener of BookRoom.
constexpr int kTouchPriority = -200;
// A finger that went down on a button marks it with this opacity until it lifts.
constexpr uint8_t kPressedMark = 254;
// 254 and 255 look alike on screen, so the opacity can carry the press flag without a visible
// change.
constexpr uint8_t kReleased = 255;
constexpr float kToastSeconds = 3;

struct Colour {
    const char* key;
    int tag;
};
// The draw picks the row; its tag is the button that answers it.
constexpr Colour kColours[] = {{"STR_BLUE", RestRemind::kBlueTag},
                               {"STR_RED", RestRemind::kRedTag},
                               {"STR_YELLOW", RestRemind::kYellowTag}};

engine::Director* director() {
    return engine::Director::getInstance();
}

}  // namespace

RestRemind* RestRemind::create() {
    return engine::createAutoreleased<RestRemind>();
}

// A fixed-priority listener is not tied to a node and its callbacks hold this object, so it must
// be taken off by hand. The release balances the retain in listenToTouches; the pointer is still
// null if init failed earlier.
RestRemind::~RestRemind() {
    unschedule(kCountdownKey);
    if (m_touchListener != nullptr) {
        director()->getEventDispatcher()->removeEventListener(m_touchListener);
        m_touchListener->release();
    }
}

bool RestRemind::init() {
    if (!Layer::init())
        return false;
    if (!loadLayout())
        return false;
    addDimming();
    startCountdown();
    drawQuestion();
    listenToTouches();
    return true;
}

bool RestRemind::loadLayout() {
    engine::Size visible = director()->getVisibleSize();
    layout_ = engine::LayoutLoader::createNode(kLayout);
    if (layout_ == nullptr) {
        App::log("RestRemind: cannot load the layout");
        return false;
    }
    timeDown_ = dynamic_cast<engine::ui::Text*>(layout_->getChildByName("timeDown"));
    unlock_ = layout_->getChildByName("EyeProtectionNotification_Unlock_ipad_2");
    panel_ = layout_->getChildByName("Parent_sure");
    engine::Node* panelButtons[4] = {};
    // questionButtons dereferences panel_. Without a panel the array stays null and the loop below
    // rejects the layout.
    if (panel_ != nullptr)
        questionButtons(panelButtons);
    for (engine::Node* needed :
         {static_cast<engine::Node*>(timeDown_), unlock_, panel_, panelButtons[0], panelButtons[1],
          panelButtons[2], panelButtons[3]}) {
        if (needed == nullptr) {
            App::log("RestRemind: the layout lacks a widget");
            return false;
        }
    }
    // drawQuestion casts this child without a check, so its type is proved here.
    if (dynamic_cast<engine::ui::Text*>(panel_->getChildByTag(kQuestionTag)) == nullptr) {
        App::log("RestRemind: the layout lacks the question text");
        return false;
    }
    layout_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout_->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    addChild(layout_, kLayoutZOrder);
    return true;
}

void RestRemind::addDimming() {
    // As wide as the screen, so that nothing of the scene below stays bright on wide screens.
    engine::Size visible = director()->getVisibleSize();
    // Black at 100 of 255 is about 39 per cent opaque, and z order 0 keeps it beneath the layout
    // at 1.
    auto* dimming = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimmingOpacity),
                                               visible.width, visible.height);
    if (dimming != nullptr)
        addChild(dimming, kDimmingZOrder);
}

void RestRemind::startCountdown() {
    schedule([this](float) { countDown(); }, 1.0f, kCountdownKey);
}

// The first tick comes after one second: 300 becomes 299, and 299 / 60 = 4 with 299 % 60 = 59
// shows "4:59".
void RestRemind::countDown() {
    --m_countdown;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", m_countdown / 60, m_countdown % 60);
    timeDown_->setString(text);
    if (m_countdown <= 0) {
        // Stopping the timer first means no later tick can close again if something still holds
        // the layer.
        unschedule(kCountdownKey);
        close();
    }
}

// Runs once, from init, so a reopened question asks for the same colour. The draw is unsigned,
// which keeps the remainder within the three rows: 7 % 3 = 1 picks "STR_RED" and tag 63.
void RestRemind::drawQuestion() {
    const Colour& colour = kColours[engine::Random::nextUInt() % 3];
    rightTag_ = colour.tag;
    static_cast<engine::ui::Text*>(panel_->getChildByTag(kQuestionTag))
        ->setString(App::getString(colour.key));
}

void RestRemind::listenToTouches() {
    // The created listener is autoreleased; the retain keeps the member pointer valid until the
    // destructor.
    m_touchListener = engine::EventListenerTouchOneByOne::create();
    m_touchListener->retain();
    m_touchListener->setSwallowTouches(true);
    m_touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        return onTouchBegan(touch);
    };
    m_touchListener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        onTouchMoved(touch);
    };
    m_touchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        onTouchEnded(touch);
    };
    m_touchListener->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(m_touchListener,
                                                                        kTouchPriority);
}

// The panel's x is the only record of this state. The exact comparison works because showQuestion
// writes a literal 0.
bool RestRemind::isQuestionShown() const {
    return panel_->getPositionX() == 0;
}

// onTouchEnded relies on this order: indexes 0 to 2 are answers and 3 is the close button.
void RestRemind::questionButtons(engine::Node* out[4]) const {
    out[0] = panel_->getChildByTag(kRedTag);
    out[1] = panel_->getChildByTag(kYellowTag);
    out[2] = panel_->getChildByTag(kBlueTag);
    out[3] = panel_->getChildByTag(kCloseTag);
}

// A bounding box is in the parent's coordinates, hence the conversion through the parent.
// Visibility plays no part, so a pressed and therefore hidden button can still be hit.
bool RestRemind::holds(engine::Node* button, const engine::Vec2& world) {
    engine::Vec2 point = button->getParent()->convertToNodeSpace(world);
    return button->getBoundingBox().containsPoint(point);
}

void RestRemind::press(engine::Node* button) {
    // The layout keeps the pressed look beneath the button, so hiding the button shows it.
    button->setVisible(false);
    // The mark, not the visibility, tells the later handlers where the finger went down, since
    // onTouchMoved switches visibility back and forth.
    button->setOpacity(kPressedMark);
}

bool RestRemind::onTouchBegan(engine::Touch* touch) {
    // A reminder that has left the screen but is still alive must not block the screen.
    if (!isRunning())
        return false;
    engine::Vec2 world = touch->getLocation();
    if (isQuestionShown()) {
        engine::Node* buttons[4];
        questionButtons(buttons);
        for (engine::Node* button : buttons) {
            if (holds(button, world)) {
                press(button);
                break;
            }
        }
    } else if (holds(unlock_, world)) {
        press(unlock_);
    }
    // Claims the touch even when it hit no button; returning false would let it through to the
    // scene below.
    return true;
}

void RestRemind::onTouchMoved(engine::Touch* touch) {
    engine::Vec2 world = touch->getLocation();
    // Sliding off the marked button brings back its normal look and sliding onto it again restores
    // the pressed one; unmarked buttons do not react.
    auto follow = [&world](engine::Node* button) {
        if (button->getOpacity() == kPressedMark)
            button->setVisible(!holds(button, world));
    };
    if (isQuestionShown()) {
        engine::Node* buttons[4];
        questionButtons(buttons);
        for (engine::Node* button : buttons)
            follow(button);
    } else {
        follow(unlock_);
    }
}

void RestRemind::onTouchEnded(engine::Touch* touch) {
    // A right answer removes the reminder from its parent; it must live to the end of this call.
    engine::RefPtr<RestRemind> keep(this);
    engine::Vec2 world = touch->getLocation();
    auto liftedOn = [&world](engine::Node* button) {
        return button->getOpacity() == kPressedMark && holds(button, world);
    };
    // The mark is read before it is reset. The reset happens wherever the finger lifted, so a
    // press that ended elsewhere does not count later.
    if (!isQuestionShown()) {
        unlock_->setVisible(true);
        if (liftedOn(unlock_))
            showQuestion(true);
        unlock_->setOpacity(kReleased);
        return;
    }
    engine::Node* buttons[4];
    questionButtons(buttons);
    for (engine::Node* button : buttons)
        button->setVisible(true);
    for (int i = 0; i < 3; ++i) {
        if (liftedOn(buttons[i])) {
            answer(buttons[i]->getTag());
            break;
        }
    }
    if (liftedOn(buttons[3]))
        showQuestion(false);
    // Still valid after a right answer, because the reference held above keeps the reminder and
    // its children alive.
    for (engine::Node* button : buttons)
        button->setOpacity(kReleased);
}

void RestRemind::answer(int tag) {
    if (tag == rightTag_) {
        close();
        return;
    }
    Toast::create(App::getString("STR_YOURAREERROR"), true, kToastSeconds);
    showQuestion(false);
}

// The panel is moved, not hidden, and isQuestionShown reads the result back from its position.
void RestRemind::showQuestion(bool shown) {
    panel_->setPosition(shown ? 0 : kPanelAwayX, 0);
}

// Removal comes last because it may drop the final reference; a caller that goes on using members
// must hold its own, as onTouchEnded does.
void RestRemind::close() {
    App::protectedTiming();
    removeFromParentAndCleanup(true);
}
