/*
 * Decides what the detail page shows from plain values: a relation code, a download state, a
 * price, a text's length. Each function depends on its arguments alone, and the only lasting data
 * is a constant list of names. The number that chooseLayout returns is the one visibleButtons
 * takes. The tests in a function run from top to bottom and the first that fits returns, so their
 * order is part of the rule.
 */
#include "scenes/detail/BookInfoRules.h"

#include <cstdio>

namespace BookInfoRules {

Bits split(int code) {
    Bits bits;
    bits.bit0 = (code & 1) != 0;
    bits.bit1 = (code & 2) != 0;
    bits.bought = (code & 8) != 0;
    bits.vip = (code & 16) != 0;
    bits.free = (code & 32) != 0;
    // Bit 256 cancels bit 128: code 128 is rented, code 384 (128 + 256) is not.
    bits.rented = (code & 128) != 0 && (code & 256) == 0;
    return bits;
}

int chooseLayout(const Relation& relation, bool guest) {
    if (relation.bought)
        return 2;
    if (relation.rented)
        return 4;
    // This stands before the free test, so a free book with bit 1 gives a VIP member layout 3, not
    // 2.
    if (relation.bit1 && !guest && relation.vip)
        return 3;
    if (relation.free)
        return 2;
    if (!guest && relation.vip)
        return 3;
    return 1;
}

const std::vector<std::string>& buttonNames() {
    static const std::vector<std::string> names = {"mianfeishidu", "goumaihong",   "goumainianka",
                                                   "goumai",       "mianfeiyuedu", "yuedu",
                                                   "duliyuedu"};
    return names;
}

std::vector<std::string> visibleButtons(int layout, bool vip, bool bit1) {
    switch (layout) {
        case 1:
            if (vip)
                return {"mianfeishidu", "goumaihong"};
            return {"mianfeishidu", "goumaihong", "goumainianka"};
        case 2:
            return {"duliyuedu"};
        case 3: {
            std::vector<std::string> shown;
            if (!vip)
                shown.push_back("goumainianka");
            shown.push_back("goumai");
            shown.push_back(bit1 ? "yuedu" : "mianfeiyuedu");
            return shown;
        }
        case 4:
            if (vip)
                return {"goumai", "yuedu"};
            return {"goumainianka", "goumai", "yuedu"};
        default:
            return {};
    }
}

std::string markPicture(bool bought, bool vip, bool bit1) {
    if (bought)
        return "other/pager_yigou_736h.png";
    if (vip && bit1)
        return "BookInfo/res/yjgou.png";
    return "";
}

ReadAction readAction(bool unpacked, int taskStatus) {
    if (unpacked)
        return ReadAction::Open;
    switch (taskStatus) {
        case 0:
        case 1:
            return ReadAction::Pause;
        case -999:
        case -1:
        case 2:
        case 3:
            return ReadAction::Download;
        default:
            return ReadAction::Nothing;
    }
}

ProgressReaction progressReaction(int payload, bool taskPaused) {
    // A paused task wins over the payload, so even a 100 that comes late refreshes nothing.
    if (taskPaused)
        return ProgressReaction::Ignore;
    if (payload >= 1 && payload <= 99)
        return ProgressReaction::Percent;
    if (payload == 100 || payload == 999)
        return ProgressReaction::Refresh;
    return ProgressReaction::Nothing;
}

std::string percentTitle(int percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    return text;
}

PriceText priceText(int fen) {
    // The upper limit 99999 still prints, as "999" and ".99".
    if (fen < 0 || fen > 99999)
        return {"--", ".--"};
    char yuan[16];
    char cents[16];
    std::snprintf(yuan, sizeof yuan, "%d", fen / 100);
    // Two digits with a leading zero: 1205 fen gives "12" and ".05".
    std::snprintf(cents, sizeof cents, ".%02d", fen % 100);
    return {yuan, cents};
}

// The length is in bytes: twelve Chinese characters of three bytes make 36 and get size 52.
float titleFontSize(size_t bytes, float current) {
    if (bytes >= 46)
        return 42;
    if (bytes >= 36)
        return 52;
    if (bytes >= 26)
        return 62;
    return current;
}

// Each limit belongs to the wider spacing: 120 bytes give 25 and 86, 121 give 20 and 80.
Spacing introSpacing(size_t bytes) {
    if (bytes <= 120)
        return {25, 86};
    if (bytes <= 165)
        return {20, 80};
    if (bytes <= 210)
        return {15, 72};
    if (bytes <= 255)
        return {12, 66};
    if (bytes <= 306)
        return {8, 60};
    return {4, 56};
}

std::string commentCountText(long long count) {
    if (count <= 0 || count >= 1000)
        return "";
    return "(" + std::to_string(count) + ")";
}

std::string ratingPicture(int stars) {
    if (stars == 0)
        return "other/BookHome_wuxinghaoping_736h.png";
    if (stars >= 1 && stars <= 4)
        return "other/Backcover_star" + std::to_string(stars) + "_736h.png";
    return "other/Backcover_star5_736h.png";
}

std::string redPacketHint(const std::string& before, int fen, const std::string& after) {
    char amount[32];
    // Dividing by 100.0 keeps the fraction, and one decimal is printed: 550 fen gives "5.5".
    std::snprintf(amount, sizeof amount, "%.01f", fen / 100.0);
    return before + amount + after;
}

}  // namespace BookInfoRules
