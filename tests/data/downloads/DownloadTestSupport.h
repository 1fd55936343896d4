#pragma once

#include <zip.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PackageServer.h"
#include "app/UiTestSupport.h"
#include "data/DownLoadFileData.h"
#include "data/DownloadBook.h"
#include "data/MRWDownload.h"
#include "engine/events/Event.h"
#include "engine/scene/EventDispatcher.h"

namespace downloadtest {

/// One entry of a test zip.
struct ZipEntry {
    enum class Kind { File, Folder, Link };
    std::string name;
    std::string data;
    Kind kind = Kind::File;
};

/// Writes a real zip with minizip (deflated entries; links as Unix symbolic links).
inline bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info = {};
        unsigned long madeBy = 20;
        if (entry.kind == ZipEntry::Kind::Link) {
            info.external_fa = 0120777ul << 16;
            madeBy = (3ul << 8) | 20;
        } else if (entry.kind == ZipEntry::Kind::Folder) {
            info.external_fa = (040755ul << 16) | 0x10;
            madeBy = (3ul << 8) | 20;
        }
        ok = ok &&
             zipOpenNewFileInZip4(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                  Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0) == ZIP_OK;
        if (ok && !entry.data.empty())
            ok = zipWriteInFileInZip(zip, entry.data.data(),
                                     static_cast<unsigned>(entry.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

/// Bytes that do not compress, so that a package is big enough to be cut and resumed.
inline std::string noise(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    return bytes;
}

/// A book package as the server sends it: Iphone1334/json.txt plus a large picture file.
inline std::string packageBytes(const std::string& scratch, const std::string& json,
                                size_t pictureBytes = 200000, uint32_t seed = 7) {
    const std::string path = scratch + "/package.zip";
    std::remove(path.c_str());
    writeZip(path, {{"Iphone1334/", "", ZipEntry::Kind::Folder},
                    {"Iphone1334/json.txt", json},
                    {"Iphone1334/image/noise.bin", noise(pictureBytes, seed)}});
    return apptest::readAll(path);
}

/// What the end callbacks of the records saw, from the worker threads.
class EndLog {
public:
    DownLoadFileFunc callback() {
        return [this](DownLoadFileData* record) {
            std::lock_guard<std::mutex> lock(mutex_);
            statuses_.push_back(record->m_status.load());
            progress_.push_back(record->m_progress.load());
        };
    }
    std::vector<int> statuses() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return statuses_;
    }
    std::vector<int> progress() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return progress_;
    }
    size_t count() const { return statuses().size(); }

private:
    mutable std::mutex mutex_;
    std::vector<int> statuses_;
    std::vector<int> progress_;
};

/// The app fixture `Base` (fast clock, own writable directory; UiTest adds headless GL) with the
/// download manager idle before and after each test, and a log of custom events by name.
template <typename Base>
class DownloadFixture : public Base {
protected:
    using Base::director;
    using Base::pumpUntil;

    void SetUp() override {
        Base::SetUp();
        ASSERT_TRUE(manager()->waitIdle(60000));
        manager()->setDownloadMaxCount(1);
        DownloadBook::initDir();
    }
    void TearDown() override {
        manager()->deleteAll();
        EXPECT_TRUE(manager()->waitIdle(60000)) << "every manager thread ended";
        for (const std::string& name : listened_)
            director()->getEventDispatcher()->removeCustomEventListeners(name);
        Base::TearDown();
    }

    static MRWDownload* manager() { return MRWDownload::getInstance(); }

    /// Records every value of the custom event `name` (render thread).
    void listen(const std::string& name) {
        listened_.push_back(name);
        director()->getEventDispatcher()->addCustomEventListener(
            name, [this, name](engine::EventCustom* event) {
                events_[name].push_back(
                    static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData())));
            });
    }
    const std::vector<int>& events(const std::string& name) { return events_[name]; }
    bool eventSeen(const std::string& name, int value) {
        for (int seen : events_[name]) {
            if (seen == value)
                return true;
        }
        return false;
    }

    /// A record for `url` into <writable>bookZip/<name> whose end callback logs into `ends`.
    DownLoadFileData* record(const std::string& url, const std::string& name, EndLog& ends) {
        DownLoadFileData* data = DownLoadFileData::create();
        data->m_url = url;
        data->m_dir = App::getReadZipDir();
        data->m_fileName = name;
        data->m_progress.store(0);
        data->setEndFunc(ends.callback());
        return data;
    }

    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            Base::director()->stepFrame(1.0f / 60);
    }

    /// Steps frames until `done` (at most a few seconds of real time).
    bool waitFor(const std::function<bool()>& done, double seconds = 60) {
        return pumpUntil(done, seconds);
    }

    std::map<std::string, std::vector<int>> events_;
    std::vector<std::string> listened_;
};

/// Downloads and unpacking need no GL; reading a book does.
using DownloadTest = DownloadFixture<apptest::AppTest>;
using GlDownloadTest = DownloadFixture<apptest::UiTest>;

}  // namespace downloadtest
