#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/Ref.h"

/// One reading-time record: which book a member's child read, from when to when, and whether the
/// server still has to hear of it. A record the server could not take is kept as a file under
/// <writable>readBookRecord, from where the application re-sends it later.
///
/// Times are local time texts of the form "%d-%02d-%02d %02d:%02d:%02d" (App::GetStringTime2).
///
/// Threads: render thread (the record operations and the server answers both run there).
class ReadBookRecord : public engine::Ref {
public:
    /// A new record (ids -999, times empty, needing upload). It is autoreleased and retained
    /// once, so the caller holds one reference and gives it back with `del`.
    static ReadBookRecord* create();
    /// Releases one reference of `record` while it still has one; null is ignored.
    static void del(ReadBookRecord* record);

    /// Sends the record to the server when it still needs upload. An accepted record no longer
    /// needs upload; a refused one is written to its file. `done`, when set, runs after either.
    /// A record that needs no upload does nothing and runs nothing.
    void httpUploadReadingRecord(std::function<void(ReadBookRecord*)> done);
    /// Writes the record as one compact JSON object of texts ("readBookId", "readChildren",
    /// "readEndTime", "readMemberId", "readStartTime") to <writable>readBookRecord/<n>.json,
    /// <n> a fresh unique number. False when the file could not be written.
    bool WriteFile();
    /// The record file's JSON text.
    std::string toJson() const;
    /// Sends a stored record again, from its file's texts: `done(true)` once the server took
    /// it, `done(false)` when it failed or was refused (nothing is written: the file stays as
    /// it is). Without the server call installed, `done(false)` at once.
    static void resendStored(const std::map<std::string, std::string>& fields,
                             std::function<void(bool sent)> done);

    int getBookId() const { return bookId; }
    void setBookId(int id) { bookId = id; }
    int getMemberId() const { return memberId; }
    void setMemberId(int id) { memberId = id; }
    int getChildrenId() const { return childrenId; }
    void setChildrenId(int id) { childrenId = id; }
    const std::string& getStartTime() const { return startTime; }
    void setStartTime(const std::string& time) { startTime = time; }
    const std::string& getEndTime() const { return endTime; }
    void setEndTime(const std::string& time) { endTime = time; }
    bool getNeedUpload() const { return needUpload; }
    void setNeedUpload(bool need) { needUpload = need; }

protected:
    ReadBookRecord() = default;
    ~ReadBookRecord() override = default;

private:
    int bookId = -999;
    int memberId = -999;
    int childrenId = -999;
    std::string startTime;
    std::string endTime;
    bool needUpload = true;
};
