#pragma once

#include <functional>

#include "engine/base/Ref.h"

namespace engine {
class Node;
}

/// The modal wait overlay shown while a server call runs. It closes on a tap on its picture, on
/// `remove()` (every navigation calls it) or on the custom event "removeHttpWaitingLayer", which
/// also runs the on-close function of the latest `newWaitingLayer`. The overlay is retained while
/// it is held here and that reference is dropped exactly once, however it closes.
///
/// Threads: render thread (the closing event is posted from anywhere through MRWLayer::sendNotify).
class HttpWaiting {
public:
    static HttpWaiting* getInstance();

    /// Builds the overlay from "WaitMessageBox/csb/wait.csb" (closing an earlier one first) and
    /// returns it for the caller to add to its scene; null when the layout cannot be loaded.
    /// `tag` is not used.
    engine::Node* newWaitingLayer(int tag, const std::function<void()>& onClose);
    /// Takes the overlay away (without running the on-close function); nothing when none.
    void remove();
    /// The overlay while it exists.
    engine::Node* getLayer() const { return m_layer.get(); }

private:
    HttpWaiting() = default;

    engine::RefPtr<engine::Node> m_layer;
    std::function<void()> onClose_;
};
