/*
 * Shows short texts one at a time from a queue whose front entry is the text on screen. init adds
 * a text on the calling thread and, when nothing is running, posts showStep to the render thread;
 * hideStep later removes the front entry, and handOver goes on to the next. mutex_ guards the
 * queue, the flags and the times, while node_ and text_ are used outside it and so belong to the
 * render thread. showToast must have loaded the node before a text can appear.
 */
#include "app/Toast.h"

#include "app/App.h"
#include "app/MRWLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Scheduler.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

const char* const kToastLayout = "MessageBox/csb/toast.csb";
constexpr size_t kMaxWaiting = 5;
constexpr int kToastZOrder = 10000;
constexpr float kSlideSeconds = 0.3f;
constexpr float kShownY = 100;
constexpr float kHiddenY = -200;

void onRenderThread(std::function<void()> task) {
    engine::Director::getInstance()->getScheduler()->runOnRenderThread(std::move(task));
}

}  // namespace

Toast* Toast::GetInstance() {
    static Toast instance;
    return &instance;
}

void Toast::create(const char* text, bool queued, float seconds) {
    Toast* toast = GetInstance();
    // The show time is one value for all texts, so this also changes it for those still waiting;
    // the cast drops fractions, 2.9 becoming 2.
    toast->setShowTime(static_cast<int>(seconds));
    toast->init(text, queued);
}

void Toast::init(const char* text, bool queued) {
    bool start = false;
    size_t size = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A text that is not queued is refused while the queue holds another whose time has not
        // passed: shown at 100 with a show time of 3, it blocks newcomers through 103.
        if (!queued && !m_dataQueue.empty() && App::getCurrentTime() - lastShowTime <= showTime)
            return;
        if (text != nullptr && *text != '\0') {
            // Tested before the push, so six entries can be held; a seventh text empties the
            // queue, leaving the shown text and itself.
            if (m_dataQueue.size() > kMaxWaiting) {
                // Keep the text on screen: its hide step removes the front entry, which must be
                // that text and not the newcomer.
                std::string shown = m_dataQueue.front();
                m_dataQueue.clear();
                if (running)
                    m_dataQueue.push_back(shown);
            }
            m_dataQueue.emplace_back(text);
        }
        size = m_dataQueue.size();
        if (!running) {
            running = true;
            start = true;
            // Counted as shown from now: until the render thread has run the show step, the
            // timing thread must not find an old show time and hand over a hide that drops this
            // text unseen.
            lastShowTime = App::getCurrentTime();
        }
    }
    App::log("m_dataQueue:", static_cast<long long>(size));
    // Posted after the lock is released, since showStep takes the same non-recursive mutex.
    if (start)
        showNext();
}

void Toast::showToast() {
    // The layout is loaded once and kept; after a failed load node_ stays empty, so a later call
    // tries again.
    if (!node_) {
        engine::Node* node = engine::LayoutLoader::createNode(kToastLayout);
        if (node == nullptr) {
            App::log("Toast: cannot load the toast layout");
            return;
        }
        node->setPosition(engine::Vec2(-100, -100));
        node_ = node;
        text_ = dynamic_cast<engine::ui::Text*>(engine::ui::Helper::seekNodeByName(node, "Text_1"));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = true;
}

// Clears the queue and flags along with the node, so the next init starts afresh and showToast
// loads the layout again.
void Toast::dropNode() {
    if (node_ && node_->getParent() != nullptr)
        node_->removeFromParentAndCleanup(true);
    node_.reset();
    text_ = nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = false;
    running = false;
    lastShowTime = 0;
    m_dataQueue.clear();
    reshown_.clear();
    hidePending_.store(false);
}

bool Toast::isLoaded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return loaded_;
}

void Toast::showNext() {
    onRenderThread([this] { showStep(); });
}

void Toast::unvisiable() {
    // Requests repeated before hideStep runs collapse into one; a second hide would remove the
    // next entry unseen.
    if (hidePending_.exchange(true))
        return;
    onRenderThread([this] { hideStep(); });
}

void Toast::handOver(std::function<void()> done) {
    onRenderThread([this, done = std::move(done)] {
        hideStep();
        showStep();
        if (done)
            done();
    });
}

void Toast::SceneInitToast() {
    MRWLayer::logb("void Toast::SceneInitToast()");
    Toast* toast = GetInstance();
    onRenderThread([toast] { toast->reshowStep(); });
}

// Counts bytes, not characters: 18 three-byte characters are 54 bytes and take 10 off the base, 19
// are 57 and take off 20.
float Toast::fontSizeFor(size_t bytes, float base) {
    if (bytes >= 55)
        return base - 20;
    if (bytes >= 46)
        return base - 10;
    return base;
}

void Toast::showStep() {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (m_dataQueue.empty()) {
            running = false;
            return;
        }
        running = true;
        text = m_dataQueue.front();
        lastShowTime = App::getCurrentTime();
    }
    App::log("Toast = " + text, static_cast<long long>(text.size()));
    if (text_ != nullptr) {
        text_->setFontSize(fontSizeFor(text.size(), fontSize_));
        text_->setString(text);
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Without a node or scene the text still counts as shown and stays at the front until a hide.
    if (!node_ || scene == nullptr)
        return;
    engine::Node* node = node_.get();
    node->stopAllActions();
    // The node may still hang in an earlier scene and must leave that parent before it is added to
    // this one.
    if (node->getParent() != nullptr)
        node->removeFromParentAndCleanup(false);
    node->setVisible(true);
    scene->addChild(node, kToastZOrder);
    float x = engine::Director::getInstance()->getVisibleSize().width / 2;
    node->setPosition(engine::Vec2(x, kHiddenY));
    node->runAction(engine::MoveTo::create(kSlideSeconds, engine::Vec2(x, kShownY)));
}

void Toast::hideStep() {
    size_t size = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reshown_.clear();
        if (!m_dataQueue.empty())
            m_dataQueue.pop_front();
        // Texts left in the queue wait until showNext, handOver or another init starts the next
        // one.
        running = false;
        size = m_dataQueue.size();
    }
    hidePending_.store(false);
    if (node_ && node_->getParent() != nullptr)
        node_->removeFromParentAndCleanup(false);
    App::log("Toast show only = ", static_cast<long long>(size));
}

void Toast::reshowStep() {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running || !node_ || m_dataQueue.empty())
            return;
        text = m_dataQueue.front();
        // Each text is moved at most once until a hide clears reshown_.
        if (reshown_.count(text) != 0)
            return;
        reshown_[text] = 1;
    }
    if (text_ != nullptr) {
        if (text.size() >= 55)
            text_->setFontSize(40);
        else if (text.size() >= 46)
            text_->setFontSize(50);
        text_->setString(text);
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* node = node_.get();
    node->stopAllActions();
    node->setPosition(
        engine::Vec2(engine::Director::getInstance()->getVisibleSize().width / 2, kShownY));
    if (node->getParent() != nullptr)
        node->removeFromParentAndCleanup(false);
    node->setVisible(true);
    if (scene != nullptr)
        scene->addChild(node);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // One second ahead, so the moved text holds its place longer: at 100 with a show time of
        // 3, unqueued texts are refused through 104.
        lastShowTime = App::getCurrentTime() + 1;
    }
    MRWLayer::loge("void Toast::SceneInitToast()");
}

bool Toast::getRuning() {
    std::lock_guard<std::mutex> lock(mutex_);
    return running;
}

void Toast::setRuning(bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    running = value;
}

int Toast::getShowTime() {
    std::lock_guard<std::mutex> lock(mutex_);
    return showTime;
}

void Toast::setShowTime(int seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    showTime = seconds;
}

long long Toast::getLastShowTime() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastShowTime;
}

size_t Toast::getQueueSize() {
    std::lock_guard<std::mutex> lock(mutex_);
    return m_dataQueue.size();
}

std::string Toast::getCurrentText() {
    std::lock_guard<std::mutex> lock(mutex_);
    return m_dataQueue.empty() ? std::string() : m_dataQueue.front();
}
