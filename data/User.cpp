/*
 * Keeps the member's profile as in-memory copies of file values, together with a map of child
 * records. A getter goes to the file while its copy still looks unknown; a setter changes the copy
 * and writes the file in one step. valuesMutex_ guards the profile and the live flag,
 * childrenMutex_ guards the map, and neither is held while the host is told of a member id.
 * deleteInstance empties the single static record instead of destroying it, so pointers to it stay
 * usable and the next getInstance marks it live again.
 */
#include "data/User.h"
#include "app/FileValues.h"

#include <utility>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr int kUnknown = -999;
constexpr size_t kAccountLength = 11;
const char* const kNoMember = "-999";

int textToInt(const std::string& text) {
    return engine::Value(text).asInt();
}

std::string beijing() {
    return App::getString("BEIJING");
}

}  // namespace

// A function-local static: created once even when threads race for it, and destroyed at process
// exit.
User& User::instance() {
    static User record;
    return record;
}

User* User::getInstance() {
    User& record = instance();
    std::lock_guard<std::mutex> lock(record.valuesMutex_);
    // Marks the record as in use again, which lets a later deleteInstance do its work.
    record.live_ = true;
    return &record;
}

// Runs in three steps: the flag is turned off under the lock, the children and the host are
// handled without it, and the lock is taken again for the reset.
void User::deleteInstance() {
    User& record = instance();
    {
        std::lock_guard<std::mutex> lock(record.valuesMutex_);
        // Testing and clearing the flag under one lock means that of two simultaneous calls just
        // one goes on; the other returns here.
        if (!record.live_)
            return;
        record.live_ = false;
    }
    record.clearChildren();
    // Called without valuesMutex_, which is not recursive: a host that asked for a value in return
    // would otherwise block itself.
    CrossPlatform::getInstance()->newSetMemberId(kNoMember);
    std::lock_guard<std::mutex> lock(record.valuesMutex_);
    record.resetValues();
}

User::~User() {
    // Process exit: the children go with the record, the host is not told anything.
    std::lock_guard<std::mutex> lock(childrenMutex_);
    children_.clear();
}

// The caller must hold valuesMutex_. Only the copies are reset and the files are not touched, so
// the next getters read the stored values again.
void User::resetValues() {
    memberId_ = kUnknown;
    childId_ = kUnknown;
    // Seven characters, not the eleven of a full account, so getUserAccount treats it as unknown.
    account_ = "*******";
    sex_ = kUnknown;
    city_.clear();
    province_.clear();
    money_ = kUnknown;
    vip_ = kUnknown;
    startTime_.clear();
    endTime_.clear();
    vipTime_ = kUnknown;
    qq_.clear();
    weixin_.clear();
    sina_.clear();
}

// The path has no trailing separator; code that appends a file name has to add it.
std::string User::getDataDir() {
    return engine::FileUtils::getInstance()->getWritablePath() + "Data";
}

void User::initDir() {
    auto* files = engine::FileUtils::getInstance();
    const std::string dir = getDataDir();
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
}

// ---- Cached file values ----------------------------------------------------------------------

int User::readInt(int& cached, bool unknown, const char* key, const char* fallback) {
    // The getter decides what counts as unknown, since the limits differ: ids below 1, other
    // numbers below 0. The fallback is cached too, so "0" ends the file reads for a balance, while
    // "-999" stays unknown and is looked up again on the next call.
    if (unknown)
        cached = textToInt(FileValues::getFileValue(key, fallback));
    return cached;
}

std::string User::readText(std::string& cached, bool unknown, const char* key,
                           const std::string& fallback) {
    // A non-empty fallback is kept like a real value and stops further reads; an empty one leaves
    // the text unknown.
    if (unknown)
        cached = FileValues::getFileValue(key, fallback);
    return cached;
}

// Expects valuesMutex_ to be held, so that the copy and the file change together as seen by other
// threads using this record.
void User::writeInt(int& cached, int value, const char* key) {
    cached = value;
    FileValues::setFileValue(key, std::to_string(value));
}

void User::writeText(std::string& cached, const std::string& value, const char* key) {
    cached = value;
    FileValues::setFileValue(key, value);
}

int User::getMemberId() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    return readInt(memberId_, memberId_ < 1, "userId", kNoMember);
}

User* User::setMemberId(int memberId) {
    {
        std::lock_guard<std::mutex> lock(valuesMutex_);
        writeInt(memberId_, memberId, "userId");
    }
    // The inner block has released the lock by now, and the new id is already stored when the host
    // hears of it.
    CrossPlatform::getInstance()->newSetMemberId(std::to_string(memberId));
    return this;
}

int User::getChildId() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    // Zero counts as unknown here, unlike for the sex, balance and VIP values, where zero is a
    // valid answer.
    return readInt(childId_, childId_ < 1, "childId", kNoMember);
}

User* User::setChildId(int childId) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeInt(childId_, childId, "childId");
    return this;
}

std::string User::getUserAccount() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    // Length is the only test: a text of any other length is kept in memory but sends the next
    // call back to the file.
    if (account_.size() == kAccountLength)
        return account_;
    // The missing-file default is not cached: the file is looked at again on the next call.
    if (!engine::FileUtils::getInstance()->isFileExist(getDataDir() + "/userAccount"))
        return std::string(kAccountLength, '*');
    account_ = FileValues::getFileValue("userAccount", std::string(kAccountLength, '*'));
    return account_;
}

User* User::setUserAccount(const std::string& account) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeText(account_, account, "userAccount");
    return this;
}

int User::getSex() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    return readInt(sex_, sex_ < 0, "userSex", "0");
}

User* User::setSex(int sex) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeInt(sex_, sex, "userSex");
    return this;
}

std::string User::getUserCity() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    // The default text is fetched on every call, even if the cached city is then returned, because
    // arguments are evaluated before readText runs.
    return readText(city_, city_.empty(), "userCity", beijing());
}

User* User::setUserCity(const std::string& city) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeText(city_, city, "userCity");
    return this;
}

std::string User::getUserProvince() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    return readText(province_, province_.empty(), "userProvince", beijing());
}

User* User::setUserProvince(const std::string& province) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeText(province_, province, "userProvince");
    return this;
}

int User::getMoney() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    return readInt(money_, money_ < 0, "userBalance", "0");
}

User* User::setMoney(int fen) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeInt(money_, fen, "userBalance");
    return this;
}

bool User::getVip() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    // Only a stored 1 means VIP: 0 gives false, and so would 2.
    return readInt(vip_, vip_ < 0, "userVip", "0") == 1;
}

User* User::setVip(bool vip) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeInt(vip_, vip ? 1 : 0, "userVip");
    return this;
}

std::string User::getStartTime() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    // The "----" placeholder is cached when the file has no date, and it stays until a setter or
    // deleteInstance replaces it.
    return readText(startTime_, startTime_.empty(), "startTime", "----");
}

User* User::setStartTime(const std::string& date) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeText(startTime_, date, "startTime");
    return this;
}

std::string User::getEndTime() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    return readText(endTime_, endTime_.empty(), "endTime", "----");
}

User* User::setEndTime(const std::string& date) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeText(endTime_, date, "endTime");
    return this;
}

int User::getVipTime() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    return readInt(vipTime_, vipTime_ < 0, "vipTime", "0");
}

User* User::setVipTime(int seconds) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeInt(vipTime_, seconds, "vipTime");
    return this;
}

std::string User::getQqBind() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    // For an unbound account the text stays empty, so each call asks the file again.
    return readText(qq_, qq_.empty(), "qq", "");
}

User* User::setQqBind(const std::string& id) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeText(qq_, id, "qq");
    return this;
}

std::string User::getWeixinBind() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    return readText(weixin_, weixin_.empty(), "weixin", "");
}

User* User::setWeixinBind(const std::string& id) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeText(weixin_, id, "weixin");
    return this;
}

std::string User::getSinaBind() {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    return readText(sina_, sina_.empty(), "sina", "");
}

User* User::setSinaBind(const std::string& id) {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    writeText(sina_, id, "sina");
    return this;
}

// ---- Children --------------------------------------------------------------------------------

void User::addChild(ChildInfo* child) {
    if (!child)
        return;
    std::lock_guard<std::mutex> lock(childrenMutex_);
    const int id = child->getChildrenId();
    auto found = children_.find(id);
    if (found == children_.end()) {
        // The RefPtr adds a reference, taking the count from 1 to 2, and the release below brings
        // it back to 1, held by the map.
        children_.emplace(id, engine::RefPtr<ChildInfo>(child));
        child->release();  // the map's own reference replaces the caller's
        return;
    }
    ChildInfo* stored = found->second.get();
    // The very same object is already stored; copying and deleting it would destroy the map's own
    // record.
    if (stored == child)
        return;
    // For a known id the values move into the stored record, so pointers to it that are held
    // elsewhere stay valid and see the update.
    stored->copySetValuesFrom(*child);
    ChildInfo::del(child);
}

ChildInfo* User::getChild(int id) {
    std::lock_guard<std::mutex> lock(childrenMutex_);
    auto found = children_.find(id);
    // This pointer is borrowed from the map and is good only while the record lives; childRecord
    // gives a holder that keeps it alive.
    if (found != children_.end())
        return found->second.get();
    // The new record is not put into the map, so hasChild stays false for this id until addChild
    // is called.
    ChildInfo* child = ChildInfo::create();
    child->setChildrenId(id);
    return child;
}

engine::RefPtr<ChildInfo> User::childRecord(int id) {
    std::lock_guard<std::mutex> lock(childrenMutex_);
    auto found = children_.find(id);
    if (found != children_.end())
        return found->second;
    ChildInfo* child = ChildInfo::create();
    child->setChildrenId(id);
    engine::RefPtr<ChildInfo> record(child);
    child->release();  // the holder's reference replaces the creator's
    return record;
}

bool User::hasChild(int id) {
    std::lock_guard<std::mutex> lock(childrenMutex_);
    return children_.count(id) > 0;
}

void User::delChild(int id) {
    // Declared before the lock on purpose: locals are destroyed in reverse order, so the map's
    // reference is dropped after the mutex is free, and a child's destructor does not run under
    // it.
    engine::RefPtr<ChildInfo> released;
    std::lock_guard<std::mutex> lock(childrenMutex_);
    auto found = children_.find(id);
    if (found == children_.end())
        return;
    released = std::move(found->second);
    children_.erase(found);
}

std::vector<int> User::getAllChildId() {
    // The result is a snapshot: a child may be added or removed as soon as the lock is released,
    // so an id may no longer be held when it is used.
    std::lock_guard<std::mutex> lock(childrenMutex_);
    std::vector<int> ids;
    ids.reserve(children_.size());
    for (const auto& entry : children_) {
        ids.push_back(entry.first);
    }
    return ids;
}

void User::clearChildren() {
    std::lock_guard<std::mutex> lock(childrenMutex_);
    // Drops the map's references only; a record that someone still holds through childRecord
    // survives.
    children_.clear();
}
