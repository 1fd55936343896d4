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
};

Hooks& hooks() {
    static Hooks instance;
    return instance;
}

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
        if (entry.second)
            entry.second();
    }
}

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
    return source ? source() : -999;
}

void AppHooks::setRestRemindFactory(std::function<engine::Node*()> make) {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().restRemind = std::move(make);
}

engine::Node* AppHooks::makeRestRemind() {
    std::function<engine::Node*()> make;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        make = hooks().restRemind;
    }
    return make ? make() : nullptr;
}
