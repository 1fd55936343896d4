#pragma once

#include "host/NativeCallbacks.h"

namespace bridge {

/// The application's handlers of the thirteen exported callbacks. Each runs on the host's calling
/// thread; screen and event work is queued on the render thread, the photo waits run on detached
/// threads.
///
/// - `CrossPlatformCallback`: HostCommands::crossPlatformCallback.
/// - `NetInterfaceCallback`: runs the function of the key (CrossPlatform's key map), if any.
/// - `getPayResult`: reads the host's result slot; "9000" (paid) shows "CHONGZHICHENGGONG" and
///   posts "refershBalanceAndShowRedPacket" then "CallBackPaySuccessGoToBuyBook"; any other
///   result posts only "refershBalanceAndShowRedPacket", so a failed or cancelled payment never
///   resumes an interrupted purchase. The slot is then reset to "-1".
/// - `CallBackPaySuccessGoToBuyBook`, `CallBackBookInfoSceneSendComment`: post their event.
/// - `CallBackBookStoreSceneGetBookStorePageInfo`, `CallBackLoginSceneAccountRegisteSuccess`:
///   post "booksInfoCallBack" / "registerSuccess" with a NUL-terminated copy of the slot.
/// - `CallBackhttpGetFirstChildHeadPortrait`: stores the path under "firstChildHeadPortrait" in
///   App's key cache, on the render thread.
/// - `sendNotify4MRWStruct`: MRWLayer::sendNotify4MRWStruct (a new MRWStruct as user data, freed
///   after the dispatch).
/// - `zanduToast`, `CallBackTest`, `getPhoto`, `takePotos`: toast, log switch, photo threads.
host::NativeCallbackHandlers nativeHandlers();

/// Installs `nativeHandlers()` (done by the start-up hook).
void installNativeHandlers();

/// How long the `takePotos` thread waits for the photo: `checks` looks, `pauseMs` apart.
struct PhotoWait {
    static constexpr int checks = 12;
    static constexpr int pauseMs = 300;
};

}  // namespace bridge
