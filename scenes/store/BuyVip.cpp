/*
 * Builds one `BuyVip` on first use and deletes it on reset, both under the same mutex; a pointer
 * obtained before `destoryInstance` must not be used after it.
 */
#include "scenes/store/BuyVip.h"

#include <memory>
#include <mutex>

namespace {

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<BuyVip>& instanceSlot() {
    static std::unique_ptr<BuyVip> slot;
    return slot;
}

}  // namespace

BuyVip* BuyVip::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!instanceSlot())
        instanceSlot() = std::make_unique<BuyVip>();
    return instanceSlot().get();
}

void BuyVip::destoryInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}
