/*
 * Holds the VIP card offers in a list that owns them, behind a singleton that can be destroyed and
 * made again. One lock guards the singleton's slot and another, inside the object, guards the
 * list.
 */
#include "data/BuyVip.h"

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

void BuyVip::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    cards_.clear();
}

void BuyVip::addData(VipTypeData* offer) {
    if (offer == nullptr)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    cards_.emplace_back(offer);
}

std::vector<VipTypeData*> BuyVip::getCards() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The caller gets its own vector of plain pointers and can walk it without the lock; ownership
    // stays with `cards_`.
    std::vector<VipTypeData*> cards;
    cards.reserve(cards_.size());
    for (const auto& card : cards_)
        cards.push_back(card.get());
    return cards;
}

size_t BuyVip::getCardCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return cards_.size();
}
