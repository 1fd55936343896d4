#pragma once

#include <string>

/// The figures and texts of the purchase screens, apart from the screens themselves: amounts in
/// fen turned into the texts the dialogs show, the pay dialog's red packet, amount to pay and
/// action, the last confirmation's sentence, the VIP cards' prices and badges, the VIP payment's
/// channel, the recharge offers that can be paid, the rent box's days and the red-packet slots.
/// Texts come from strings.xml by key (App::getString).
///
/// Threads: pure apart from reading the packaged texts; any thread.
namespace PurchaseRules {

constexpr int kUnset = -999;

// ---- Amounts ----------------------------------------------------------------------------------

/// fen / 100 with two decimals and the currency word: 1250 -> "12.50元".
std::string yuanText(int fen);

// ---- The pay dialog ---------------------------------------------------------------------------

/// What the pay dialog's action button does, kept in its tag.
enum PayAction { kBuyWithPackets = 0, kBuyWithoutPackets = 1, kRecharge = 2 };

/// The pay dialog's figures for a red-packet amount R (above 0 applied, 0 declined, below 0 none
/// usable), the price and the balance.
struct PayFigures {
    /// The amount to pay: price - R when R > 0, else the price; never below 0.
    int toPay = 0;
    /// kRecharge when the balance is below toPay, else a buy tag by `hasPackets`.
    int action = kBuyWithoutPackets;
    /// Key of the action button's title: "CHONGZHI" or "GOUMAI".
    const char* titleKey = "GOUMAI";
};
PayFigures payFigures(bool hasPackets, int redPacket, int price, int balance);

/// The red-packet line: "红包" and the amount for R > 0, "不使用红包" for 0, "没有可用红包" below
/// 0.
std::string redPacketLine(int redPacket);

/// The last confirmation's sentence. The packaged texts are printf formats; one whose
/// conversions are not exactly what is passed (an amount, then a name; or a name alone) is not
/// used, and a fixed sentence of the same meaning is built instead.
/// With a red packet under 1 fen: the price; else price - red packet, and for 0 the free-book
/// sentence.
std::string confirmSentence(int price, int couponAmount, const std::string& bookName);

/// True when `format` holds exactly the printf conversions `kinds` in order, each written as one
/// letter: 'f' for a floating-point conversion (e, E, f, F, g, G), 's' for a text, 'd' for an int
/// (d, i). Flags, a width and a precision in digits are allowed; "%%" is a plain percent sign;
/// anything else (lengths, '*', %n, %p, %c, a lone % at the end) fails.
bool formatTakes(const std::string& format, const std::string& kinds);

// ---- VIP cards ----------------------------------------------------------------------------------

/// A card priced exactly 2900 fen keeps the layout's own price display (its struck-through
/// former price); every other price is shown by `vipPriceText`.
bool keepsLayoutPrice(int price);
/// "￥" and fen / 100 with two decimals: 9900 -> "￥99.00".
std::string vipPriceText(int price);

/// How a card's badge is shown.
enum class BadgeLook { kSpecialOffer, kTrial, kHidden, kAsLaidOut };
BadgeLook badgeLook(int badge);
/// The picture of a shown badge; empty for the others.
std::string badgePicture(BadgeLook look);

/// The VIP payment's channel when its layer opens: WeChat Pay (2) when the balance is below the
/// card's price, else the channel chosen before (0 balance, 1 Alipay, 2 WeChat Pay).
int payTypeFor(int balance, int price, int chosen);
/// The host's channel text of a VIP payment type: "alipay" for 1, "wxpay" for 2, empty otherwise.
std::string vipChannelText(int payType);

// ---- Recharge offers ------------------------------------------------------------------------

/// An offer can be shown, chosen and paid only when the server gave it an id above 0 and a price
/// above 0; an empty position (or one the server left half filled or out of range) cannot.
bool offerPayable(int id, int realPrice);
/// The recharge channel text: "wxpay" for 0, "alipay" for 1.
std::string chargeChannelText(int payChannel);
/// An offer's bonus line: "送" + yuan + "元"; its price line: "人民币" + yuan + "元". The yuan
/// carry only the decimals they need: 3000 -> "30", 999 -> "9.99".
std::string bonusText(int couponAmount);
std::string offerPriceText(int realPrice);
/// The won-red-packet pop-up's text after a recharge: yuan as above + "元".
std::string wonText(int couponAmount);

// ---- Renting and red-packet slots ---------------------------------------------------------------

/// Whole days of VIP left from seconds, and the day word: 200000 -> "2天".
std::string vipDaysText(long long seconds);
/// A red packet's amount with one decimal and the currency word: 550 -> "5.5元".
std::string slotAmountText(long long fen);
/// "有效期至：" and the date part (first ten characters) of an expiry text.
std::string slotExpiryText(const std::string& expiry);
/// A slot shows a red packet only when its id and amount are known and it has an expiry text.
bool slotShown(long long couponId, long long amount, const std::string& expiry);
/// The expiring-packets notice: the count and "个红包即将到期".
std::string expiringText(long long count);

}  // namespace PurchaseRules
