#include "data/User.h"

#include <cstdlib>
#include <string>

#include "app/MRWLayer.h"
#include "engine/platform/FileUtils.h"

namespace {

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<User>& instanceSlot() {
    static std::unique_ptr<User> slot;
    return slot;
}

}  // namespace

User* User::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!instanceSlot())
        instanceSlot().reset(new User());
    return instanceSlot().get();
}

void User::deleteInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}

int User::getMemberId() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (memberId_ < 1)
        memberId_ = std::atoi(MRWLayer::getFileValue("userId", "-999").c_str());
    return memberId_;
}

User* User::setMemberId(int memberId) {
    std::lock_guard<std::mutex> lock(mutex_);
    memberId_ = memberId;
    MRWLayer::setFileValue("userId", std::to_string(memberId));
    return this;
}

void User::initDir() {
    auto* files = engine::FileUtils::getInstance();
    std::string dir = files->getWritablePath() + "Data";
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
}
