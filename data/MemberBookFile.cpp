/*
 * Turns a map of book id to number into a member's JSON file and back. Reading merges what it
 * finds into the caller's map, so entries the file lacks stay. Writing takes two steps: `snapshot`
 * fixes the text while the caller's map is stable, and `write` hands that text to SnapshotFile,
 * which may happen later.
 */
#include "data/MemberBookFile.h"
#include "app/AppFiles.h"
#include "app/JsonRead.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include <rapidjson/document.h>

#include "app/App.h"
#include "engine/base/JsonParse.h"
#include "engine/platform/FileUtils.h"

namespace {

void setAside(const std::string& path, const std::string& owner) {
    std::string aside = path + ".broken";
    // A rename onto an existing name fails on some platforms, so the earlier aside copy goes
    // first. One broken copy per path is kept, the latest.
    std::remove(aside.c_str());
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        App::log(owner + ": " + path + " is not a JSON object; kept as " + aside +
                 ", the list starts without it");
    else
        App::log(owner + ": " + path + " is not a JSON object and could not be moved aside");
}

}  // namespace

namespace MemberBookFile {

std::string pathFor(const std::string& folder, const std::string& prefix) {
    return engine::FileUtils::getInstance()->getWritablePath() + folder + "/" + prefix +
           App::getMemberID() + ".json";
}

void createFolder(const std::string& folder) {
    auto* files = engine::FileUtils::getInstance();
    std::string dir = files->getWritablePath() + folder;
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
}

bool read(const std::string& path, const std::string& owner, std::unordered_map<int, int>& books) {
    if (!engine::FileUtils::getInstance()->isFileExist(path))
        return false;
    std::string text = AppFiles::readFile(path);
    rapidjson::Document doc;
    if (!engine::parseJson(doc, text) || !doc.IsObject()) {
        setAside(path, owner);
        return false;
    }
    for (const auto& member : doc.GetObject()) {
        if (!member.value.IsString())
            continue;
        // "12abc" counts as 12, while "abc" gives 0 and is skipped. "7" and "07" are the same
        // book, and the one later in the file wins.
        int bookId = std::atoi(member.name.GetString());
        if (bookId <= 0)
            continue;
        books[bookId] = std::atoi(member.value.GetString());
    }
    return true;
}

namespace {

template <typename Books>
Snapshot snapshotOf(const std::string& path, const Books& books) {
    // The ids are sorted as text, so "10" comes before "9". Both map types therefore give the same
    // order for the same books.
    std::map<std::string, std::string> record;
    for (const auto& entry : books) {
        record[std::to_string(entry.first)] = std::to_string(entry.second);
    }
    return SnapshotFile::take(path, JsonRead::getStringFormMap(record));
}

}  // namespace

Snapshot snapshot(const std::string& path, const std::unordered_map<int, int>& books) {
    return snapshotOf(path, books);
}

Snapshot snapshot(const std::string& path, const std::map<int, int>& books) {
    return snapshotOf(path, books);
}

bool write(const Snapshot& snap, const std::string& owner) {
    return SnapshotFile::write(snap, owner);
}

}  // namespace MemberBookFile
