/*
 * Turns fen amounts, counts and small codes into the strings and decisions the purchase screens
 * use, and keeps no state between calls. An amount with fixed decimals goes through yuan and then
 * printed, while the recharge offers' amounts go through MoneyRead::shortYuan. The words around
 * the figures are looked up by key on each call. A looked-up text that serves as a printf format
 * must pass formatTakes before it reaches printed; the other formats are literals here.
 */
#include "scenes/purchase/PurchaseRules.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "app/App.h"
#include "app/MoneyRead.h"

namespace PurchaseRules {

namespace {

constexpr int kFenPerYuan = 100;
constexpr int kFormerPriceCard = 2900;
constexpr long long kSecondsPerDay = 86400;

std::string text(const char* key) {
    return App::getString(key);
}

// printf into a string; the format has been checked by the caller (or is our own literal).
template <typename... Args>
std::string printed(const char* format, Args... args) {
    // The first pass writes nothing and only measures. Its count leaves out the closing zero,
    // hence the extra byte below: 12.5 with "%.02f" gives 5, so the buffer holds 6. A failed or
    // empty result ends as an empty string.
    int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, args...);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

double yuan(long long fen) {
    // The cast comes before the division: 1250 / 100 in integers would give 12 and lose the 50
    // fen.
    return static_cast<double>(fen) / kFenPerYuan;
}

}  // namespace

std::string yuanText(int fen) {
    return printed("%.02f", yuan(fen)) + text("YUAN");
}

PayFigures payFigures(bool hasPackets, int redPacket, int price, int balance) {
    PayFigures figures;
    long long toPay = redPacket > 0 ? static_cast<long long>(price) - redPacket : price;
    // A packet above the price is cut off at 0: 500 - 800 = -300 becomes 0, which a balance of 0
    // covers, so the action stays a buy. A balance exactly equal to toPay buys too.
    figures.toPay = toPay < 0 ? 0 : static_cast<int>(toPay);
    if (balance < figures.toPay) {
        figures.action = kRecharge;
        figures.titleKey = "CHONGZHI";
    } else {
        figures.action = hasPackets ? kBuyWithPackets : kBuyWithoutPackets;
        figures.titleKey = "GOUMAI";
    }
    return figures;
}

std::string redPacketLine(int redPacket) {
    if (redPacket > 0)
        return text("HONGBAO") + printed("%.02f", yuan(redPacket)) + text("YUAN");
    if (redPacket == 0)
        return text("BUSHIYONGHONGBAO");
    return text("MEIYOUKEYONGHONGBAO");
}

// A printf argument that does not match its conversion is undefined behaviour, so the scan notes
// one letter per conversion and compares the whole sequence. "%.2f %s" gives "fs"; "%s %.2f" gives
// "sf" and fails where "fs" is wanted; "%ld" fails at the l.
bool formatTakes(const std::string& format, const std::string& kinds) {
    std::string found;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        // The skips follow printf's own order of flags, width and precision, so that i ends on the
        // conversion letter.
        while (i < format.size() && std::string("-+ #0").find(format[i]) != std::string::npos)
            ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                ++i;
        }
        if (i >= format.size())
            return false;
        switch (format[i]) {
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
                found += 'f';
                break;
            case 's':
                found += 's';
                break;
            case 'd':
            case 'i':
                found += 'd';
                break;
            default:
                return false;
        }
    }
    return found == kinds;
}

std::string confirmSentence(int price, int couponAmount, const std::string& bookName) {
    long long toPay = price;
    if (couponAmount >= 1) {
        toPay = static_cast<long long>(price) - couponAmount;
        // A packet equal to the price lands here as well as a larger one.
        if (toPay <= 0) {
            std::string format = text("NINGJIANGMIANFEIGOUMAISHUJI");
            if (formatTakes(format, "s"))
                return printed(format.c_str(), bookName.c_str());
            return "您将免费购买《" + bookName + "》，确定吗？";
        }
    }
    std::string format = text("HUAFEIMONEYBUYBOOK");
    if (formatTakes(format, "fs"))
        return printed(format.c_str(), yuan(toPay), bookName.c_str());
    return "确定花费" + printed("%.2f", yuan(toPay)) + "元购买《" + bookName + "》吗？";
}

bool keepsLayoutPrice(int price) {
    return price == kFormerPriceCard;
}

std::string vipPriceText(int price) {
    // This key is spelled RENMINGBI; offerPriceText reads a different one, RENMINBI.
    return text("RENMINGBI") + printed("%.02f", yuan(price));
}

BadgeLook badgeLook(int badge) {
    switch (badge) {
        case 0:
            return BadgeLook::kHidden;
        case 1:
            return BadgeLook::kSpecialOffer;
        case 2:
            return BadgeLook::kTrial;
        default:
            return BadgeLook::kAsLaidOut;
    }
}

std::string badgePicture(BadgeLook look) {
    switch (look) {
        case BadgeLook::kSpecialOffer:
            return "other/kwenhuiyuan_tehui_736h.png";
        case BadgeLook::kTrial:
            return "other/kwenhuiyuan_chaozhitiyan_736h.png";
        default:
            return std::string();
    }
}

int payTypeFor(int balance, int price, int chosen) {
    constexpr int kWeixin = 2;
    // With a balance of 5000 and a price of 9900 the result is 2 even if 1 was chosen; an equal
    // balance keeps the choice.
    return balance < price ? kWeixin : chosen;
}

std::string vipChannelText(int payType) {
    if (payType == 1)
        return "alipay";
    if (payType == 2)
        return "wxpay";
    return std::string();
}

bool offerPayable(int id, int realPrice) {
    return id > 0 && realPrice > 0;
}

std::string chargeChannelText(int payChannel) {
    // The numbering is not that of vipChannelText: here any value but 1 means wxpay, while there
    // only 2 does.
    return payChannel == 1 ? "alipay" : "wxpay";
}

std::string bonusText(int couponAmount) {
    return text("SONG") + MoneyRead::shortYuan(couponAmount) + text("YUAN");
}

std::string offerPriceText(int realPrice) {
    return text("RENMINBI") + MoneyRead::shortYuan(realPrice) + text("YUAN");
}

std::string wonText(int couponAmount) {
    return MoneyRead::shortYuan(couponAmount) + text("YUAN");
}

std::string vipDaysText(long long seconds) {
    // The integer division drops a started day: 200000 / 86400 gives 2, and 86399 seconds give 0.
    return std::to_string(seconds / kSecondsPerDay) + text("STR_BOOINFODAY");
}

std::string slotAmountText(long long fen) {
    // One decimal means rounding: 1299 fen is 12.99 and shows as 13.0.
    return printed("%.01f", yuan(fen)) + text("YUAN");
}

std::string slotExpiryText(const std::string& expiry) {
    // An expiry shorter than ten characters is taken whole.
    return text("YOUXIAOQIZHI") + expiry.substr(0, 10);
}

bool slotShown(long long couponId, long long amount, const std::string& expiry) {
    return couponId != kUnset && amount != kUnset && !expiry.empty();
}

std::string expiringText(long long count) {
    return std::to_string(count) + text("NGEHONGBAOJIJIANGDAOQI");
}

}  // namespace PurchaseRules
