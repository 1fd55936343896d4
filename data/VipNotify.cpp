/*
 * Keeps the one VipNotify in a slot that is built on first use; fetching and deleting share one
 * lock, so a fetched pointer holds good only until the next destoryInstance.
 */
#include "data/VipNotify.h"

#include <memory>
#include <mutex>

namespace {

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<VipNotify>& instanceSlot() {
    static std::unique_ptr<VipNotify> slot;
    return slot;
}

}  // namespace

VipNotify* VipNotify::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!instanceSlot())
        instanceSlot() = std::make_unique<VipNotify>();
    return instanceSlot().get();
}

void VipNotify::destoryInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}
