#include "data/MRWVisitor.h"

#include <cstdlib>
#include <string>

#include "app/MRWLayer.h"
#include "engine/platform/FileUtils.h"

namespace {

std::string visitorDir() {
    return engine::FileUtils::getInstance()->getWritablePath() + "visitor";
}

}  // namespace

MRWVisitor* MRWVisitor::getInstance() {
    static MRWVisitor instance;
    return &instance;
}

void MRWVisitor::setVisitorMode(bool on) {
    notVisitor_.store(!on);
}

int MRWVisitor::getVisitorMode() {
    return notVisitor_.load() ? 0 : 1;
}

int MRWVisitor::getMemberId() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (memberId_ < 0) {
        memberId_ = std::atoi(MRWLayer::getFileValue("visitorMemberId", "0", visitorDir()).c_str());
    }
    return memberId_;
}

void MRWVisitor::setMemberId(int memberId) {
    std::lock_guard<std::mutex> lock(mutex_);
    memberId_ = memberId;
    MRWLayer::setFileValue("visitorMemberId", std::to_string(memberId), visitorDir());
}

void MRWVisitor::initDir() {
    auto* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(visitorDir()))
        files->createDirectory(visitorDir());
}
