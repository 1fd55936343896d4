/*
 * Carries a reading-time record to the server and keeps it on disk when that fails. A fresh record
 * goes through `httpUploadReadingRecord`, whose failure path writes a file; a stored one is
 * rebuilt from its texts by `resendStored`, which reports the outcome and writes nothing. Both
 * rely on reference counts to keep the record alive until the answer arrives.
 */
#include "data/ReadBookRecord.h"
#include "app/AppFiles.h"
#include "app/JsonRead.h"

#include <cstdlib>
#include <map>

#include "app/App.h"
#include "app/MRWTime.h"
#include "data/ServerCalls.h"
#include "engine/platform/FileUtils.h"

ReadBookRecord* ReadBookRecord::create() {
    auto* record = new ReadBookRecord();
    record->autorelease();
    // This reference belongs to the caller and outlasts the one that autorelease gives up later.
    record->retain();
    return record;
}

void ReadBookRecord::del(ReadBookRecord* record) {
    if (record != nullptr && record->getReferenceCount() > 0)
        record->release();
}

void ReadBookRecord::httpUploadReadingRecord(std::function<void(ReadBookRecord*)> done) {
    auto upload = ServerCalls::get().uploadReadBookRecord;
    if (!needUpload || !upload)
        return;
    // The answer comes frames later; the record must outlive it even when `done` releases the
    // caller's reference. The upload's own reference goes after the callback.
    retain();
    auto onOk = [done](ReadBookRecord* record) {
        // The flag is set before `done` runs, so the callback already sees the outcome.
        record->setNeedUpload(false);
        if (done)
            done(record);
        // Must stay last: if `done` gave back the caller's reference, this one may be the final
        // one and destroy the record.
        record->release();
    };
    auto onFail = [done](ReadBookRecord* record) {
        record->setNeedUpload(true);
        record->WriteFile();
        if (done)
            done(record);
        record->release();
    };
    // One of the two callbacks has to run, and once: each gives back the reference taken above.
    upload(this, onOk, onFail);
}

void ReadBookRecord::resendStored(const std::map<std::string, std::string>& fields,
                                  std::function<void(bool sent)> done) {
    auto upload = ServerCalls::get().uploadReadBookRecord;
    if (!upload) {
        if (done)
            done(false);
        return;
    }
    // Holds `fields` by reference, so it may be used only before this function returns and must
    // not be captured by the answer callbacks.
    auto text = [&fields](const char* key) {
        auto found = fields.find(key);
        return found == fields.end() ? std::string() : found->second;
    };
    ReadBookRecord* record = create();
    // A missing or non-numeric field becomes 0 here, not the -999 of a new record.
    record->setBookId(std::atoi(text("readBookId").c_str()));
    record->setMemberId(std::atoi(text("readMemberId").c_str()));
    record->setChildrenId(std::atoi(text("readChildren").c_str()));
    record->setStartTime(text("readStartTime"));
    record->setEndTime(text("readEndTime"));
    // Builds the callback for one outcome: `answered(true)` later calls `done(true)`. The record
    // can be released before `done`, which receives just the flag.
    auto answered = [done](bool sent) {
        return [done, sent](ReadBookRecord* taken) {
            del(taken);
            if (done)
                done(sent);
        };
    };
    // No extra `retain` is needed, since the reference from `create` is held until the answer.
    upload(record, answered(true), answered(false));
}

std::string ReadBookRecord::toJson() const {
    const std::map<std::string, std::string> values = {
        {"readBookId", std::to_string(bookId)},
        {"readChildren", std::to_string(childrenId)},
        {"readEndTime", endTime},
        {"readMemberId", std::to_string(memberId)},
        {"readStartTime", startTime},
    };
    return JsonRead::getStringFormMap(values);
}

bool ReadBookRecord::WriteFile() {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "readBookRecord";
    // The folder is requested on each write, so no earlier set-up call is needed.
    engine::FileUtils::getInstance()->createDirectory(dir);
    const std::string path =
        dir + "/" + std::to_string(MRWTime::getInstance()->getRandomL()) + ".json";
    if (!AppFiles::writeFile(toJson(), path)) {
        App::log("ReadBookRecord::WriteFile failed " + path);
        return false;
    }
    return true;
}
