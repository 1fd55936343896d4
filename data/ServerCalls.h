#pragma once

#include <functional>
#include <string>

class ReadBookRecord;

/// The server calls that the local data starts itself: the guest's member id, the download and
/// reading records, the reader's relation to a book and the rent through the VIP card. The calls
/// are made by the server layer (AppHttp), which is built on the local data; the top wiring
/// installs AppHttp's calls here at start-up. A call that is not installed sends nothing (its
/// callbacks do not run).
///
/// Threads: any thread; each call runs on the caller's thread, as AppHttp's own would.
class ServerCalls {
public:
    struct Calls {
        std::function<void(std::string equipmentCode, std::function<void(int)> onId,
                           std::function<void()> onFail)>
            visitorMemberId;
        std::function<void(int bookId)> uploadDownloadRecord;
        std::function<void(ReadBookRecord* record, std::function<void(ReadBookRecord*)> onOk,
                           std::function<void(ReadBookRecord*)> onFail)>
            uploadReadBookRecord;
        std::function<void(int bookId, std::function<void(int)> onRelation)> bookRelation;
        std::function<void(int bookId, std::function<void()> onRented)> rentBook;
    };

    static void install(Calls calls);
    /// The installed calls (a copy: they stay usable while another thread installs).
    static Calls get();

    ServerCalls() = delete;
};
