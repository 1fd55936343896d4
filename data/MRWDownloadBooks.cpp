#include "data/MRWDownload.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "app/StorageSpace.h"
#include "app/Toast.h"
#include "data/DownloadBook.h"
#include "data/ServerCalls.h"

// Book packages: the transfer of a book's zip, its unpacking into the book folder and the
// progress events the shelf and the detail page follow.

std::string MRWDownload::bookProgressEvent(const std::string& tag) {
    return tag + "_BookProgressing";
}

namespace {

void bookTransferEnded(DownLoadFileData* record, const std::string& tag, int bookId,
                       const std::function<void()>& onReady) {
    const std::string event = MRWDownload::bookProgressEvent(tag);
    const int status = record->m_status.load();
    if (status == 2) {
        MRWLayer::sendNotify(event, "", MRWDownload::kBookPaused);
        return;
    }
    if (status == 1)
        return;  // asked for again while it stopped: the next transfer reports
    if (status != 3) {
        // The shelf would otherwise go on showing the last percent of a transfer that ended.
        MRWLayer::sendNotify(event, "", MRWDownload::kBookFailed);
        if (record->m_storageFull.load())
            StorageSpace::tellFull(record->getPath());
        else
            Toast::create(App::getString("XIAZAICUOWUCHANGXINXIAZAI"), true, 3);
        return;
    }
    if (auto upload = ServerCalls::get().uploadDownloadRecord)
        upload(bookId);
    const std::string name = std::to_string(bookId);
    MRWDownload::uncompress(
        App::getReadZipDir(), name, App::getReadDir(),
        [event, bookId, &onReady](std::string zip) {
            if (MRWDownload::getInstance()->shareTask(zip))
                DownloadBook::getInstance()->addBook(bookId,
                                                     static_cast<int>(MRWTime::getNowTime4S()));
            MRWLayer::sendNotify(event, "", MRWDownload::kBookReady);
            if (onReady)
                onReady();
            MRWLayer::sendNotify("BookDeleteOrDownloadInBookRoom", "", -999);
        },
        [event](std::string zip) {
            MRWLayer::sendNotify(event, "", MRWDownload::kBookFailed);
            if (MRWDownload::lastUncompressFailedForSpace())
                StorageSpace::tellFull(App::getReadDir());
            else
                Toast::create(App::getString("JIEYACUOWUCHANGXINXIAZAI"), true, 3);
            // A damaged zip goes, so that the next try fetches it anew; a zip that only met a
            // full disk stays for the next try. A book unpacked before is never touched.
            if (!MRWDownload::lastUncompressFailedLocally())
                std::remove(zip.c_str());
        });
}

}  // namespace

std::string MRWDownload::downloadBook(int bookId, const std::string& url,
                                      std::function<void()> onReady) {
    DownLoadFileData* record = DownLoadFileData::create();
    record->m_url = url;
    record->m_dir = App::getReadZipDir();
    record->m_fileName = std::to_string(bookId) + ".zip";
    record->m_userData = engine::Value(bookId);
    record->m_progress.store(0);
    const std::string tag = record->getTag();
    const std::string event = bookProgressEvent(tag);
    // libcurl reports many times a second; the shelf needs each percent once.
    auto lastPosted = std::make_shared<std::atomic<int>>(-1);
    record->setDownloadingFunc([event, lastPosted](DownLoadFileData* r) {
        const int progress = r->m_progress.load();
        if (progress < 100 && lastPosted->exchange(progress) != progress)
            MRWLayer::sendNotify(event, "", progress);
    });
    record->setEndFunc([tag, bookId, onReady = std::move(onReady)](DownLoadFileData* r) {
        bookTransferEnded(r, tag, bookId, onReady);
    });
    newDownloadFile(record);
    return tag;
}
