#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host {

/// What the native part does when the host activity calls one of its exported callbacks. The
/// exported JNI functions only convert their arguments (texts arrive as UTF-8) and run the
/// matching handler here, on the host's calling thread; an empty handler means the call is
/// logged and dropped. The application installs its handlers at start-up; tests install their
/// own to watch the calls.
struct NativeCallbackHandlers {
    std::function<void(const std::string& json)> crossPlatformCallback;
    std::function<void(const std::string& key, const std::string& result)> netInterfaceCallback;
    std::function<void()> getPayResult;
    std::function<void()> callBackPaySuccessGoToBuyBook;
    std::function<void()> callBackBookStoreSceneGetBookStorePageInfo;
    std::function<void()> callBackLoginSceneAccountRegisteSuccess;
    std::function<void()> callBackBookInfoSceneSendComment;
    std::function<void(const std::string& path)> callBackhttpGetFirstChildHeadPortrait;
    std::function<void(const std::string& name, int64_t value, const std::string& text)>
        sendNotify4MRWStruct;
    std::function<void(const std::string& text)> zanduToast;
    std::function<void()> callBackTest;
    std::function<void()> getPhoto;
    std::function<void()> takePotos;
};

/// The process-wide set of handlers. Any thread may install or read them; a handler that is
/// running keeps the set it came from alive, so installing a new set never cuts a call short.
class NativeCallbacks {
public:
    /// Replaces the whole set and returns the previous one (for restoring it).
    static std::shared_ptr<const NativeCallbackHandlers> install(NativeCallbackHandlers handlers);
    static void restore(std::shared_ptr<const NativeCallbackHandlers> previous);
    /// The current set; never null.
    static std::shared_ptr<const NativeCallbackHandlers> current();
};

}  // namespace host
