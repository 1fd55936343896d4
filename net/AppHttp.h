#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class HttpData;
class ChildInfo;
class ReadBookRecord;

/// The process-wide server-call queue. A call packs its request into an HttpData task and hands it
/// over with newHttp; admission runs on a short-lived thread, in the order the tasks were handed
/// over (so calls made one after the other are sent in that order), waiting tasks sit in three
/// priority stacks (newest first), the manage thread's scheduling pass keeps up to five in flight,
/// and each answer reaches its task's success or error callback on the render thread, after which
/// the task is deleted. The server calls themselves are further down: each returns at once and
/// reports through its handlers, events and toasts.
///
/// Threads: every function may be called from any thread; callbacks run on the render thread.
class AppHttp {
public:
    static AppHttp* getInstance();

    // ---- The queue ----------------------------------------------------------------------------

    /// Hands a task to the queue (ownership passes); returns at once.
    void newHttp(HttpData* task);
    /// Sends one task now through the engine's HTTP client.
    void http(HttpData* task);
    /// One scheduling pass (the manage thread runs it every 2 s while work is pending).
    void httpListControl();
    /// Drops the waiting normal and low tasks without running their callbacks.
    void clearAllReadyTask();
    /// The reaction to time-outs: with more than 10 tasks alive, drops waiting work and tells the
    /// user at most once a minute.
    void change4OutTime();
    /// Empty hook run when an answer came within the time-out.
    void change4GoodTime() {}
    /// Removes a task from the in-flight and task maps, deleting it when asked.
    void deleteTask(int id, bool deleteData);
    /// The next task id, 1, 2, 3 ... (atomic).
    int createId();

    void addTask(HttpData* task);
    HttpData* getTask(int id);
    void delTask(int id);
    int getTaskSize();
    void pushHighList(int id);
    /// Pops the newest id; -1 when the list is empty.
    int popHighList();
    int getHighListSize();
    void pushNormalList(int id);
    int popNormalList();
    int getNormalListSize();
    void pushLowList(int id);
    int popLowList();
    int getLowListSize();
    void addHttpList(int id);
    void delHttpList(int id);
    int getHttpListSize();
    /// The refill steps of the scheduling pass; each reports whether the in-flight map is full.
    bool pushDownloadListFromHighList();
    bool pushDownloadListFromNormalList();
    bool pushDownloadListFromLowList();

    void addMycallback(std::string key, const std::function<void(HttpData*)>& callback);
    std::function<void(HttpData*)> getMycallback(std::string key);
    void deleteMycallback(std::string key);
    void clearMycallback();

    void addMaxTask();
    void decreaseMaxTask();
    void addOutTime();
    void decreaseOutTime();
    /// Empties the task map without deleting the tasks.
    void delAllTask();

    /// The envelope of a gateway call, to be put whole into the task's parameters.
    std::map<std::string, std::string> signPostData(std::string method,
                                                    std::map<std::string, std::string> params,
                                                    std::string version);
    /// The envelope's sign text.
    std::string createSign(std::map<std::string, std::string> envelope);

    /// Number of scheduling passes run so far (tests watch the manage thread with it).
    long long getListControlCount() const { return passes_.load(); }
    /// Tasks handed over with newHttp whose admission has not finished yet (they are in no list
    /// so far); with getTaskSize, whether any call is still on its way.
    int getAdmittingCount() const { return admitting_.load(); }

    // ---- Account, child and guest calls (AppHttpAccount.cpp) ----------------------------------

    void httpChildren();
    /// Takes the record over and releases it once its values are read.
    void httpAddChild(ChildInfo* child);
    void httpDeleteChild(int childrenId);
    /// Takes the record over; it is released when the answer has been handled. An accepted change
    /// is stored for `childrenId` only, even when another child became current meanwhile.
    void httpAmendBabyInfo(int childrenId, ChildInfo* info);
    void httpAccountRegiste(std::string memberName, std::string memberPasswd,
                            std::string verifyCode,
                            const std::function<void(std::string)>& onRegistered);
    void httpAmendUserInfo(int sex, std::string city, std::string province);
    void httpLogIn(std::string& username, std::string password);
    void httpCAPTCHA(std::string mobileNum);
    void httpChangePassword(std::string memberName, std::string password, std::string verifyCode);
    void httpVisitorMemberId(std::string equipmentCode, const std::function<void(int)>& onId,
                             const std::function<void()>& onFail);

    // ---- Notice, version, off-line and member-library calls (AppHttpLibrary.cpp) --------------

    void httpNotification();
    void httpAppVersion();
    void httpUserIsOffLine();
    void httpUserHaveBooks();
    void httpVipAndBuyBooks();
    void httpUploadDownloadRecord(int bookId);
    void httpUploadReadBookRecord(ReadBookRecord* record,
                                  const std::function<void(ReadBookRecord*)>& onOk,
                                  const std::function<void(ReadBookRecord*)>& onFail);

    // ---- Catalogue and comment calls (AppHttpCatalogue.cpp) -----------------------------------

    void httpBookCityInfo(const std::function<void()>& onFail);
    /// Posted with the store id when a store's page cannot be had (an error answer or none).
    static constexpr const char* kStorePageFailed = "bookStorePageFailed";
    void httpBookStoreSceneCurrentlyPageBookListInfo(int storeId, int pageIndex,
                                                     std::string visitFrom);
    void httpBookInfo(int bookId, const std::function<void(std::string)>& onInfo);
    /// `onRelation(bits)` with the answer's relation bits. Without a readable answer `onFailed`
    /// runs; with none given, a refusal or a lost answer shows "SHUJIZHUANGTAIHUOQUSHIBAI".
    void httpThe_relationship_between_human_and_books(
        int bookId, const std::function<void(int)>& onRelation,
        const std::function<void()>& onFailed = std::function<void()>());
    void httpComments(int bookId, const std::function<void()>& onDone);
    void httpSendComment(int bookId, int score, std::string text);
    void httpDeleteComment(int gevalId, const std::function<void()>& onDeleted,
                           const std::function<void()>& onFailed);

    // ---- Purchase, VIP and balance calls (AppHttpPurchase.cpp) --------------------------------

    /// `onBalance(fen)` once the answer's balance is stored; `onFailed` when no balance came
    /// (without one, a lost answer shows "NETEXCEPTION").
    void httpUserBalance(const std::function<void(int)>& onBalance,
                         const std::function<void()>& onFailed = std::function<void()>());
    void httpUserRedPackets(const std::function<void()>& onPackets);
    void httpBuyBookWithRedPacket(int couponId, int bookId,
                                  const std::function<void(int)>& onBought);
    void httpBuyBookWithOutRedPacket(int bookId, const std::function<void(int)>& onBought,
                                     const std::function<void()>& onShort);
    void httpRentBook(int bookId, const std::function<void()>& onRented);
    void httpChargerInfo(int waitTag);
    /// `onVip` when the member's card is in force; `onChecked(answered)` after every outcome, so
    /// a caller hears whether the VIP state it holds now is the service's.
    void httpCheckVIP(
        const std::function<void()>& onVip,
        const std::function<void(bool answered)>& onChecked = std::function<void(bool)>());
    void httpVipHint_VipType(int memberId, int waitTag);
    /// What a VIP card paid from the balance came to: paid, or refused with the reply's error
    /// (the text of "GOUMAIHUIYUANSHIBAI" when it has none; empty when there was no answer).
    using PayVipAnswer = std::function<void(bool paid, std::string refusal)>;
    void httpMyMoneyPayVip(int memberId, int cardType, int waitTag,
                           const PayVipAnswer& onAnswer = PayVipAnswer());
    void httpBookOrderId(int bookId, const std::function<void(std::string, int)>& onOrder,
                         const std::function<void()>& onFail);
    void httpShareHongBao();

    // ---- What a payment came to when its own answer cannot tell (AppHttpPaymentState.cpp) -----
    // Asked after a money call's answer was lost, or a host's payment answer is not to be
    // trusted: the service's state decides, never a guess.

    enum class PaymentOutcome { Paid, NotPaid, Unknown };
    using OutcomeCallback = std::function<void(PaymentOutcome)>;
    /// Whether the member owns the book now; also refreshes the balance and the red packets.
    void askBookBought(int bookId, const OutcomeCallback& onOutcome);
    /// Whether a VIP card was added: the card is in force and ends later than `endBefore` (the
    /// end date held before the payment; `wasVip` false when there was no card). Also
    /// refreshes the balance.
    void askVipPaid(bool wasVip, const std::string& endBefore, const OutcomeCallback& onOutcome);
    /// Whether a recharge was credited: the balance is above `balanceBefore` fen.
    void askRechargeCredited(int balanceBefore, const OutcomeCallback& onOutcome);

private:
    AppHttp();

    void admit(HttpData* task);
    /// The admission thread's body: admits the handed-over tasks in their order until none is left.
    void admitInOrder();
    /// Adds the task unless more than m_maxTasks exist, as one step under the task map's lock,
    /// so that admissions on many threads at once never pass the limit.
    bool addTaskWithinLimit(HttpData* task);
    /// Records the id as in flight unless more than `limit` are, as one step.
    bool addHttpListWithin(int id, int limit);
    bool refillFrom(int (AppHttp::*pop)());
    /// The task under `id`, taken out of the task map (null when there is none).
    HttpData* takeTask(int id);
    void onAnswer(HttpData* task, bool succeeded, std::string body);
    void dispatch(HttpData* task, bool succeeded);
    /// Deletes a task whose answer was handled, wherever it is still recorded.
    void finishTask(HttpData* task);
    /// Posts the error dispatch of a task that cannot be sent.
    void failUnsent(HttpData* task);
    /// Appends the text to <writable>temp/log.txt.
    void writeLogFile(const std::string& text);

    std::atomic<long long> passes_{0};
    std::atomic<int> admitting_{0};
    std::mutex admissionMutex_;
    std::deque<HttpData*> admissionQueue_;
    bool admissionRunning_ = false;  // guarded by admissionMutex_

    std::mutex tasksMutex_;
    std::map<int, HttpData*> m_Tasks;
    std::mutex highMutex_;
    std::vector<int> highList;
    std::mutex normalMutex_;
    std::vector<int> normalList;
    std::mutex lowMutex_;
    std::vector<int> lowList;
    std::mutex httpListMutex_;
    std::map<int, long long> httpList;
    std::atomic<int> m_maxTasks{20};
    std::atomic<float> outTime{10.0f};
    std::atomic<int> m_concurrence{5};
    std::atomic<int> m_highSendLimit{10};
    std::mutex idMutex_;
    int m_idCounter = 0;
    std::mutex callbackMutex_;
    std::unordered_map<std::string, std::function<void(HttpData*)>> m_callbackMap;
    /// The gateway key the queue was made with; signPostData reads the current setting, so that
    /// a key changed at run time applies to the next call.
    std::string m_gatewayKey;
    std::mutex logFileMutex_;
};
