/*
 * Keeps one process-wide table of callbacks that upper layers install and the application core
 * calls. Named steps sit in ordered lists, while the member id source, the two node factories and
 * the record uploader have one slot each. Installing takes the table's single mutex; running
 * copies the wanted entry under that mutex, lets go of it and then calls the copy. A hook replaced
 * during a run therefore counts from the next run on.
 */
#include "app/AppHooks.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using NamedSteps = std::vector<std::pair<std::string, AppHooks::Step>>;

struct Hooks {
    std::mutex mutex;
    NamedSteps logOutBeforeFiles;
    NamedSteps logOutAfterFiles;
    NamedSteps logIn;
    NamedSteps manageTasks;
    std::function<int()> memberId;
    std::function<engine::Node*()> restRemind;
    std::function<engine::Node*()> testNotice;
    AppHooks::ReadRecordUpload readRecordUpload;
};

// Built at the first call, so a hook can be installed before main without depending on the order
// of static initialisation. The language runs this initialisation once even when threads race to
// it.
Hooks& hooks() {
    static Hooks instance;
    return instance;
}

// `steps` must be a list of the same table, because that table's mutex is what guards it. With
// steps a, b, c, adding b again gives a, new b, c, while adding d puts it last.
void addNamed(NamedSteps& steps, const std::string& name, AppHooks::Step step) {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    auto found = std::find_if(steps.begin(), steps.end(),
                              [&name](const auto& entry) { return entry.first == name; });
    if (found != steps.end())
        found->second = std::move(step);
    else
        steps.emplace_back(name, std::move(step));
}

// Copied out so that a step may add steps, and another thread may install, while it runs.
void runNamed(const NamedSteps& steps) {
    NamedSteps copy;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        copy = steps;
    }
    for (const auto& entry : copy) {
        // An empty step may be stored under a name; it keeps its place in the order and is passed
        // over here, since calling an empty std::function throws.
        if (entry.second)
            entry.second();
    }
}

// A factory copied out under the lock, so that it runs outside it; an empty one makes nothing.
std::function<engine::Node*()> copyOf(const std::function<engine::Node*()>& make) {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    if (make)
        return make;
    // Stands in for an empty factory, so that makeRestRemind and makeTestNotice can call the
    // result unchecked.
    return [] { return static_cast<engine::Node*>(nullptr); };
}

// Unlike the factory overload, this hands back an empty uploader as it is; uploadReadRecord needs
// to see the difference to answer false.
AppHooks::ReadRecordUpload copyOf(const AppHooks::ReadRecordUpload& upload) {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    return upload;
}

// Only picks the list, whose address is fixed, so no lock is needed yet; addNamed and runNamed
// lock before they touch its contents.
NamedSteps& logOutSteps(AppHooks::LogOutPhase phase) {
    return phase == AppHooks::LogOutPhase::BeforeFiles ? hooks().logOutBeforeFiles
                                                       : hooks().logOutAfterFiles;
}

}  // namespace

void AppHooks::addLogOutStep(LogOutPhase phase, const std::string& name, Step step) {
    addNamed(logOutSteps(phase), name, std::move(step));
}

void AppHooks::runLogOutSteps(LogOutPhase phase) {
    runNamed(logOutSteps(phase));
}

void AppHooks::addLogInStep(const std::string& name, Step step) {
    addNamed(hooks().logIn, name, std::move(step));
}

void AppHooks::runLogInSteps() {
    runNamed(hooks().logIn);
}

void AppHooks::addManageTask(const std::string& name, Step task) {
    addNamed(hooks().manageTasks, name, std::move(task));
}

void AppHooks::runManageTasks() {
    runNamed(hooks().manageTasks);
}

void AppHooks::setMemberIdSource(std::function<int()> source) {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().memberId = std::move(source);
}

int AppHooks::memberId() {
    std::function<int()> source;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        source = hooks().memberId;
    }
    // Called after the lock is released: the mutex is not recursive, so a source that used another
    // hook would otherwise block itself.
    return source ? source() : -999;
}

void AppHooks::setRestRemindFactory(std::function<engine::Node*()> make) {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().restRemind = std::move(make);
}

engine::Node* AppHooks::makeRestRemind() {
    return copyOf(hooks().restRemind)();
}

void AppHooks::setTestNoticeFactory(std::function<engine::Node*()> make) {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().testNotice = std::move(make);
}

engine::Node* AppHooks::makeTestNotice() {
    return copyOf(hooks().testNotice)();
}

void AppHooks::setReadRecordUploader(ReadRecordUpload upload) {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().readRecordUpload = std::move(upload);
}

bool AppHooks::uploadReadRecord(const std::map<std::string, std::string>& record,
                                std::function<void(bool sent)> done) {
    ReadRecordUpload upload = copyOf(hooks().readRecordUpload);
    if (!upload)
        return false;
    upload(record, std::move(done));
    return true;
}
