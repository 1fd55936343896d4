/*
 * Sends the reading records left as JSON files in one folder and deletes each file once the server
 * has taken it. The walk hands each file to resend, which parses it, claims its path and passes
 * the fields to the installed uploader. The answer arrives later in onAnswer, possibly on another
 * thread, so the set of claimed paths has its own mutex. A record that is refused or fails keeps
 * its file and can be sent by a later walk.
 */
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/AppHooks.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "engine/base/JsonParse.h"
#include "engine/platform/FileUtils.h"

namespace {

const char* const kRecordKeys[] = {"readBookId", "readMemberId", "readChildren", "readStartTime",
                                   "readEndTime"};

// Records on their way to the server: a second walk while the answers are out must not send them
// again.
struct InFlight {
    std::mutex mutex;
    std::set<std::string> paths;
};

InFlight& inFlight() {
    static InFlight state;
    return state;
}

// True only for the caller that put the path in; insert reports false when it is already there.
// Each successful claim needs one release, or the file is passed over until the process ends.
bool claim(const std::string& path) {
    std::lock_guard<std::mutex> lock(inFlight().mutex);
    return inFlight().paths.insert(path).second;
}

void release(const std::string& path) {
    std::lock_guard<std::mutex> lock(inFlight().mutex);
    inFlight().paths.erase(path);
}

bool endsWith(const std::string& text, const std::string& end) {
    // The size check must come first: with a shorter text the unsigned subtraction would wrap
    // round and compare would throw.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void onAnswer(const std::string& path, bool sent) {
    release(path);
    if (!sent) {
        App::log("App::searchReadRecordJson: not taken, kept for the next start " + path);
        return;
    }
    if (std::remove(path.c_str()) != 0) {
        App::log("App::searchReadRecordJson: sent, removal left to the timing thread " + path);
        // The timing thread tries again each round and drops the path once the file is gone.
        App::addFileToDelete(path);
    }
}

void resend(const std::string& path, const std::string& name) {
    // Only the records themselves; a stray file of another kind is none of ours to send.
    if (!endsWith(name, ".json"))
        return;
    rapidjson::Document doc;
    if (!engine::parseJson(doc, MRWLayer::readFile(path)) || !doc.IsObject()) {
        App::log("App::searchReadRecordJson: not a JSON object, kept " + path);
        return;
    }
    std::map<std::string, std::string> record;
    for (const char* key : kRecordKeys)
        record[key] = MRWLayer::getStringForJson("", doc, key);
    if (!claim(path))
        return;
    // The path is captured by value because the answer can come after resend has returned.
    if (!AppHooks::uploadReadRecord(record, [path](bool sent) { onAnswer(path, sent); })) {
        // Without an uploader the callback never runs, so the claim has to be given back here.
        release(path);
        App::log("App::searchReadRecordJson: nothing sends reading records");
    }
}

}  // namespace

void App::searchReadRecordJson() {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "readBookRecord";
    CrossPlatform::TraversingFiles(dir, resend, [](std::string path, std::string) {
        App::log("NetIntface::TraversingFiles dir =" + path);
    });
}
