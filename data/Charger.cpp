#include "data/Charger.h"

namespace {

constexpr size_t kFullOfferList = 6;

}  // namespace

Charger* Charger::getInstance() {
    static Charger instance;
    return &instance;
}

ChargeData* Charger::getData(int position) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = offers_.find(position);
    return found == offers_.end() ? nullptr : found->second.get();
}

void Charger::addData(ChargeData* offer) {
    if (offer == nullptr)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    // An offer whose position was changed after it was stored moves: it must never be held twice.
    for (auto it = offers_.begin(); it != offers_.end(); ++it) {
        if (it->second.get() == offer && it->first != offer->position) {
            static_cast<void>(it->second.release());
            offers_.erase(it);
            break;
        }
    }
    std::unique_ptr<ChargeData>& slot = offers_[offer->position];
    // Storing the offer already held must not delete it.
    if (slot.get() != offer)
        slot.reset(offer);
}

bool Charger::haveData() {
    std::lock_guard<std::mutex> lock(mutex_);
    return offers_.size() == kFullOfferList;
}

size_t Charger::getDataCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return offers_.size();
}
