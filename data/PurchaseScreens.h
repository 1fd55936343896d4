#pragma once

#include <functional>
#include <string>

/// The purchase pop-ups that server answers open (the shared red packet's notice). The pop-ups
/// are screens, built above the server calls; the top wiring installs each one here at start-up.
/// Without one nothing is shown.
///
/// Threads: any thread; the screen hops to the render thread itself.
class PurchaseScreens {
public:
    using TextScreen = std::function<void(std::string text)>;

    static void setShareRedPacket(TextScreen show);
    static void showShareRedPacket(std::string text);

    PurchaseScreens() = delete;
};
