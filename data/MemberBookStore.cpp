/*
 * Holds one member's books in memory and ties them to that member's file. `loaded_` decides
 * whether derived lists still have to read the file: loading or `markLoaded` sets it, clearing
 * resets it. The public methods take `mutex_` and then work through the ...Locked helpers, which
 * must not lock again.
 */
#include "data/MemberBookStore.h"

#include "data/MemberBookFile.h"

MemberBookStore::MemberBookStore(const char* folder, const char* prefix, const char* owner)
    : folder_(folder), prefix_(prefix), owner_(owner) {}

void MemberBookStore::loadCache() {
    std::string path = memberPath();
    std::lock_guard<std::mutex> lock(mutex_);
    readFileLocked(path);
    // Set even when the file was missing or broken, so an empty list also counts as loaded.
    loaded_ = true;
}

void MemberBookStore::clearBook() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The call is virtual, so a derived list empties its own state under the same lock.
    clearLocked();
}

void MemberBookStore::markLoaded() {
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = true;
}

std::unordered_map<int, int> MemberBookStore::getBooks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return m_books;
}

std::string MemberBookStore::memberPath() const {
    return MemberBookFile::pathFor(folder_, prefix_);
}

void MemberBookStore::loadLocked() {
    readFileLocked(memberPath());
    loaded_ = true;
}

void MemberBookStore::readFileLocked(const std::string& path) {
    MemberBookFile::read(path, owner_, m_books);
}

void MemberBookStore::writeFileLocked(const std::string& path,
                                      const std::unordered_map<int, int>& books) {
    MemberBookFile::write(MemberBookFile::snapshot(path, books), owner_);
}

void MemberBookStore::clearLocked() {
    m_books.clear();
    loaded_ = false;
}
