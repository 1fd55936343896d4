#pragma once

#include <string>

#include "engine/scene/Layer.h"

class DownLoadFileData;

/// The update layer: downloads the newest app package into the host's download folder through
/// the book download manager (so it waits behind a running book download), shows the progress,
/// and hands the package to the host's installer only when it is complete, that is of the size
/// the server gave for the transfer. Closing the display lets the download go on to the
/// installation; a package that did not come whole closes the layer with a failure toast.
///
/// Threads: the display and its listeners on the render thread; the download's three callbacks
/// on the download worker, where they only delete the old file, post events and call the host.
class UpdateVersion : public engine::Layer {
public:
    static constexpr const char* kProgressEvent = "UpdataVersionDownloading";
    static constexpr const char* kSuccessEvent = "UpdataVersionDownload_Success";
    static constexpr const char* kFailureEvent = "UpdataVersionDownload_Fail";
    static constexpr const char* kPackageName = "tarnwick.apk";

    static UpdateVersion* create();
    /// Builds the display; the base initialisation's result.
    bool init() override;
    /// Starts the download (and nothing of the base behaviour).
    void onEnterTransitionDidFinish() override;
    /// Removes every listener of the layer's three events.
    ~UpdateVersion() override;

    /// The fixed package address on the service's download server.
    static std::string packageUrl();
    /// The end of a transfer: true (and the package handed to the installer) only for a finished
    /// transfer whose file has exactly the server's size; posts the success or failure event.
    static bool finishDownload(DownLoadFileData* record);

    engine::Node* getDisplay() const { return display_; }

private:
    engine::Node* display_ = nullptr;
};
