#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Node;
namespace ui {
class Text;
}
}  // namespace engine

/// Short messages shown one at a time, sliding up from the bottom of the running scene. Texts
/// queue; the front one is on screen until the application's timing thread hands over its hide
/// and the next show (`showTime` seconds later). An unqueued text that arrives while another was
/// shown less than `showTime` seconds ago is dropped. When more than 5 texts wait, the waiting
/// ones are dropped (the one on screen stays and goes at its time) before the new one joins.
///
/// Threads: `create`, the accessors, `showNext`, `unvisiable`, `handOver` and `SceneInitToast` may
/// be called from any thread; one lock guards the queue and times, and the steps that touch the
/// node run on the render thread.
class Toast {
public:
    static Toast* GetInstance();

    /// Queues `text` to be shown for `seconds` (the time of every text from now on).
    static void create(const char* text, bool queued, float seconds);
    /// The queue rule of `create`.
    void init(const char* text, bool queued);
    /// Loads the toast layout "MessageBox/csb/toast.csb" and keeps it; run once at launch on the
    /// render thread.
    void showToast();
    bool isLoaded();
    /// Hands the show step of the front text to the render thread.
    void showNext();
    /// Hands the hide step (the front text leaves the queue) to the render thread, unless one is
    /// already on its way (a stopped frame loop must not pile up hides that drop unseen texts).
    void unvisiable();
    /// The timing thread's hand-over: hides the front text and shows the next in one
    /// render-thread step, so that nothing (a frame, another thread) sees the queue moved on while
    /// the old text still stands; `done`, when set, runs right after on the render thread.
    void handOver(std::function<void()> done);
    /// A scene has entered: puts the text on screen back into the new scene, once per text.
    static void SceneInitToast();

    bool getRuning();
    void setRuning(bool running);
    int getShowTime();
    void setShowTime(int seconds);
    /// When the current text appeared, in seconds.
    long long getLastShowTime();
    size_t getQueueSize();
    std::string getCurrentText();
    /// Lets go of the toast layout, for a shutdown that closes the GL context (tests do); the
    /// next `showToast` loads it again. The queue is emptied too.
    void dropNode();
    /// The toast layout's root while loaded (render thread).
    engine::Node* getNode() const { return node_.get(); }
    /// Its text widget "Text_1".
    engine::ui::Text* getTextWidget() const { return text_; }

private:
    Toast() = default;
    void showStep();
    void hideStep();
    void reshowStep();
    static float fontSizeFor(size_t bytes, float current);

    std::mutex mutex_;
    long long lastShowTime = 0;
    bool running = false;
    int showTime = 3;
    bool loaded_ = false;
    std::deque<std::string> m_dataQueue;
    std::map<std::string, int> reshown_;
    std::atomic<bool> hidePending_{false};
    float fontSize_ = 60;
    // Render thread only.
    engine::RefPtr<engine::Node> node_;
    engine::ui::Text* text_ = nullptr;
};
