#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/ChildInfo.h"
#include "engine/base/Ref.h"

/// The logged-in member's record. Every value lives in the file-value store of <writable>Data (one
/// small file per key) and is cached here: a getter reads its file on first use and again while
/// the cached value still means "unknown" (ids below 1, other numbers below 0, empty texts, an
/// account that is not 11 characters long), a setter updates the cache and writes the file at
/// once. The record also holds the member's children by id, one reference each.
///
/// `deleteInstance` drops the record (the files stay): the next `getInstance` starts from unread
/// values. The object itself is reset in place rather than freed, so a pointer that another
/// thread took from `getInstance` a moment earlier stays valid.
///
/// Threads: any thread. The member values are written on the host's thread (log-in result,
/// log-out) while scenes read them on the render thread, so they are guarded by one lock; the
/// children map has its own. A returned ChildInfo is used without the map's lock.
class User {
public:
    /// The record, created on first use.
    static User* getInstance();
    /// Releases every child, tells the host that the member id is now "-999" and forgets every
    /// cached value; nothing when no record was made since the last call.
    static void deleteInstance();

    /// Member id, file "userId"; -999 when nobody is logged in.
    int getMemberId();
    /// Also tells the host the new id (`CrossPlatform::newSetMemberId`).
    User* setMemberId(int memberId);
    /// Current child id, file "childId"; -999 when none.
    int getChildId();
    User* setChildId(int childId);
    /// Account name (a phone number), file "userAccount"; eleven asterisks when missing.
    std::string getUserAccount();
    User* setUserAccount(const std::string& account);
    /// Sex (1 father, 2 mother), file "userSex"; 0 when missing.
    int getSex();
    User* setSex(int sex);
    /// City and province, files "userCity" and "userProvince"; the display text of "BEIJING" when
    /// missing.
    std::string getUserCity();
    User* setUserCity(const std::string& city);
    std::string getUserProvince();
    User* setUserProvince(const std::string& province);
    /// Balance in fen, file "userBalance"; 0 when missing.
    int getMoney();
    User* setMoney(int fen);
    /// True exactly when the stored VIP flag (file "userVip") is 1; the setter stores 1 or 0.
    bool getVip();
    User* setVip(bool vip);
    /// VIP start and end dates as the server gives them, files "startTime" and "endTime"; "----"
    /// when missing.
    std::string getStartTime();
    User* setStartTime(const std::string& date);
    std::string getEndTime();
    User* setEndTime(const std::string& date);
    /// VIP time left in seconds, file "vipTime"; 0 when missing.
    int getVipTime();
    User* setVipTime(int seconds);
    /// Third-party bindings, files "qq", "weixin" and "sina"; empty when missing.
    std::string getQqBind();
    User* setQqBind(const std::string& id);
    std::string getWeixinBind();
    User* setWeixinBind(const std::string& id);
    std::string getSinaBind();
    User* setSinaBind(const std::string& id);

    /// Creates the data directory <writable>Data when it does not exist.
    void initDir();
    /// <writable>Data, the directory of the member's file values and of the children's folders.
    static std::string getDataDir();

    /// Takes over the caller's reference of `child`. A new id is stored; the very same record
    /// again changes nothing; another record of a known id has its set values (birthday, name,
    /// sex, avatar address; not the local picture) copied into the stored one, which writes them
    /// through, and is then released. Null does nothing.
    void addChild(ChildInfo* child);
    /// The stored record of `id` (the map keeps its reference), or else a new record of that id
    /// whose getters read the child's files; the new one is not stored and its one reference
    /// belongs to the caller (hand it to addChild or release it with ChildInfo::del). Never null.
    ChildInfo* getChild(int id);
    /// The record of `id` as a held reference: the stored one, or else a new one read from the
    /// child's files that goes when the last holder lets it go. Never null.
    engine::RefPtr<ChildInfo> childRecord(int id);
    /// Whether the map holds a record for `id`.
    bool hasChild(int id);
    /// Removes the id and releases its record; unknown ids are ignored.
    void delChild(int id);
    /// The ids in the map, in the map's iteration order.
    std::vector<int> getAllChildId();
    /// Releases every child record and empties the map.
    void clearChildren();

    User(const User&) = delete;
    User& operator=(const User&) = delete;

private:
    User() = default;
    ~User();

    static User& instance();
    /// Forgets every cached value (the files are not touched).
    void resetValues();
    int readInt(int& cached, bool unknown, const char* key, const char* fallback);
    std::string readText(std::string& cached, bool unknown, const char* key,
                         const std::string& fallback);
    void writeInt(int& cached, int value, const char* key);
    void writeText(std::string& cached, const std::string& value, const char* key);

    std::mutex valuesMutex_;
    bool live_ = false;
    int memberId_ = -999;
    int childId_ = -999;
    std::string account_ = "*******";
    int sex_ = -999;
    std::string city_;
    std::string province_;
    int money_ = -999;
    int vip_ = -999;
    std::string startTime_;
    std::string endTime_;
    int vipTime_ = -999;
    std::string qq_;
    std::string weixin_;
    std::string sina_;

    std::mutex childrenMutex_;
    std::unordered_map<int, engine::RefPtr<ChildInfo>> children_;
};
