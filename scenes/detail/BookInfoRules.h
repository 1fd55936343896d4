#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// The book detail page's decisions, apart from the widgets they are applied to: which of the four
/// button layouts shows and which of the seven buttons it shows, the stamp on the cover, what a
/// read tap does for a download's state, how a progress report changes a read button, and how the
/// price, the title, the introduction and the comment count are written.
///
/// Threads: pure; any thread.
namespace BookInfoRules {

/// The state the layout choice reads (the relation code's bits, as BookInfoControl splits them).
struct Relation {
    bool bought = false;
    bool rented = false;
    bool free = false;
    bool vip = false;
    bool bit1 = false;
};

/// The relation code's bits: 1 reading record, 2 (VIP reading and its mark), 8 bought, 16 the
/// member counts as VIP, 32 free, 128 rented unless 256 (the rent has ended) is set too.
struct Bits {
    bool bit0 = false;
    bool bit1 = false;
    bool bought = false;
    bool vip = false;
    bool free = false;
    bool rented = false;
};
Bits split(int code);

/// 1 (try, buy, VIP card), 2 (read only), 3 (VIP reading), 4 (rented); the first match wins:
/// bought, rented, bit 1 with a VIP member, free, a VIP member. A guest is never a VIP member here.
int chooseLayout(const Relation& relation, bool guest);

/// The seven buttons in the layout file's order.
const std::vector<std::string>& buttonNames();
/// The buttons `layout` shows, in `buttonNames` order (none for another number).
std::vector<std::string> visibleButtons(int layout, bool vip, bool bit1);

/// The cover's stamp: the bought picture, the VIP picture or none ("").
std::string markPicture(bool bought, bool vip, bool bit1);

/// What a tap on a read button does.
enum class ReadAction {
    Open,      ///< the book is unpacked: open it
    Pause,     ///< downloading or queued: pause, the title says so
    Download,  ///< no task, failed, paused or finished but not unpacked: (re)start, title "0%"
    Nothing,
};
/// `taskStatus` -999 when there is no task.
ReadAction readAction(bool unpacked, int taskStatus);

/// What a progress report does to a read button.
enum class ProgressReaction {
    Ignore,   ///< the task is paused: the title keeps "paused"
    Percent,  ///< the title becomes the percent
    Refresh,  ///< the buttons are laid out again (ready or failed)
    Nothing,
};
ProgressReaction progressReaction(int payload, bool taskPaused);
/// "37%".
std::string percentTitle(int percent);

/// The price in yuan and fen as shown ("12" and ".50"); dashes outside 0 .. 99999 fen.
struct PriceText {
    std::string yuan;
    std::string fen;
};
PriceText priceText(int fen);

/// The title's font size for a title of `bytes` bytes (UTF-8); `current` below 26 bytes.
float titleFontSize(size_t bytes, float current);

/// Extra kerning and line height of the introduction for a text of `bytes` bytes.
struct Spacing {
    float kerning;
    float lineHeight;
};
Spacing introSpacing(size_t bytes);

/// "(12)" for 1 .. 999 comments; "" (hidden) otherwise.
std::string commentCountText(long long count);

/// The rating picture of the detail page for `stars` (0 has its own picture, 5 and anything
/// else the five-star one).
std::string ratingPicture(int stars);

/// The hint's amount text, "红包抵扣5.0元" for 500 fen, from its two words.
std::string redPacketHint(const std::string& before, int fen, const std::string& after);

}  // namespace BookInfoRules
