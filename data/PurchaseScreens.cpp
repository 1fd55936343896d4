/*
 * Holds a replaceable callback for the red packet notice, shared by the threads that install and
 * call it.
 */
#include "data/PurchaseScreens.h"

#include <mutex>
#include <utility>

namespace {

struct Screens {
    std::mutex mutex;
    PurchaseScreens::TextScreen shareRedPacket;
};

Screens& screens() {
    static Screens instance;
    return instance;
}

}  // namespace

void PurchaseScreens::setShareRedPacket(TextScreen show) {
    std::lock_guard<std::mutex> lock(screens().mutex);
    screens().shareRedPacket = std::move(show);
}

void PurchaseScreens::showShareRedPacket(std::string text) {
    TextScreen show;
    {
        std::lock_guard<std::mutex> lock(screens().mutex);
        // The callback is copied under the lock but runs after it is released, so a screen that
        // installs another one cannot deadlock.
        show = screens().shareRedPacket;
    }
    if (show)
        show(std::move(text));
}
