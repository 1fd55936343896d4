// The shopping part of the main road: the games castle's store, a priced book's detail page, the
// log-in a guest is offered when buying, and the purchase with the balance and a red packet.
#include <memory>
#include <string>

#include "app/MRWStruct.h"
#include "data/Book.h"
#include "data/BookCache.h"
#include "data/MRWBuyBook.h"
#include "data/MRWVisitor.h"
#include "data/MyBook.h"
#include "data/User.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "scenes/city/CityButton.h"
#include "scenes/detail/BookInfo.h"
#include "scenes/detail/BookInfoControl.h"
#include "scenes/detail/BookInfoRules.h"
#include "scenes/purchase/PurchaseRules.h"
#include "tools/walk/Road.h"
#include "tools/walk/UiProbe.h"

namespace walk {
namespace {

// The sample catalogue's games castle: its books' pages are mini-games.
constexpr int kGamesCastle = 2;

bool isStore(MySceneName name) {
    return name >= BookCityCHILD && name <= VIPBOOK;
}

bool isGamesCastle(engine::Node* node) {
    auto* castle = dynamic_cast<CityButton*>(node);
    return castle != nullptr && castle->getStoreId() == kGamesCastle;
}

// The price label beside a cover on the store's shown page, "" when it has none.
std::string coverPrice(engine::Node* cover) {
    std::string price;
    engine::Node* label =
        cover->getParent() != nullptr ? uiprobe::find(cover->getParent(), "Text_9") : nullptr;
    if (label == nullptr || !uiprobe::textOf(label, price))
        return "";
    return price;
}

// A book's cover on the store's shown page that costs money.
bool isPricedCover(engine::Node* node) {
    return node->getName() == "Image" && dynamic_cast<engine::ui::ImageView*>(node) != nullptr &&
           uiprobe::visible(node) && coverPrice(node).find('.') != std::string::npos;
}

BookInfo* detailPage() {
    return dynamic_cast<BookInfo*>(
        findOnScreen([](engine::Node* n) { return dynamic_cast<BookInfo*>(n) != nullptr; }));
}

bool guest() {
    return MRWVisitor::getInstance()->getVisitorMode() != 0;
}

bool bought(int bookId) {
    return MyBook::getInstance()->getBooks().count(bookId) == 1;
}

// The detail page's buy button: "goumaihong" beside a red-packet hint, else "goumai".
engine::Node* buyButton(Walker& w) {
    for (const char* name : {"goumaihong", "goumai"}) {
        engine::Node* button = uiprobe::find(uiprobe::shownScene(), name);
        if (uiprobe::visible(button))
            return button;
    }
    return w.require("goumai", "the buy button");
}

bool store(Walker& w) {
    if (!w.tap(w.require(isGamesCastle, "the games castle")))
        return false;
    // The castle wobbles and the room opens before the store comes in.
    for (int tries = 0; tries < 8 && !isStore(shownName()); ++tries) {
        w.advance(0.5);
        if (!w.settle())
            return false;
    }
    if (!isStore(shownName()))
        return w.fail("expected a castle's store (scenes 8 to 15)");
    if (!w.advanceUntil([] { return findOnScreen(isPricedCover) != nullptr; },
                        "a priced book's cover on the store's page")) {
        return false;
    }
    w.advance(0.5);
    const std::string title = shownText(w, "name", "the store's name");
    w.note("store \"" + title + "\"");
    return !title.empty();
}

// Taps the first priced cover (or the one under `at`, once known) and checks the detail page
// against the catalogue record the service sent and the price the store showed.
bool openDetail(Walker& w, Road& road, engine::Vec2& at) {
    engine::Node* cover = nullptr;
    if (at.x == 0 && at.y == 0) {
        cover = w.require(isPricedCover, "a priced book's cover");
        if (cover != nullptr) {
            const engine::Rect rect = uiprobe::screenRect(cover);
            at = engine::Vec2(rect.getMidX(), rect.getMidY());
        }
    } else {
        cover = w.require(
            [at](engine::Node* n) {
                return isPricedCover(n) && uiprobe::screenRect(n).containsPoint(at);
            },
            "the same cover again");
    }
    if (cover == nullptr)
        return false;
    const std::string storePrice = coverPrice(cover);
    w.tap(cover);
    w.advance(1.0);
    if (!reach(w, BookInfoScene, "the book's detail page"))
        return false;
    BookInfo* page = detailPage();
    if (page == nullptr)
        return w.fail("expected the detail page's layer");
    if (!w.waitUntil(
            [page] {
                return page->getControl() != nullptr &&
                       BookCache::getInstance()->getBook(page->getBookId());
            },
            "the book's record"))
        return false;
    // The buttons are laid out once the service has answered the book's relation.
    if (!w.advanceUntil(
            [] {
                for (const std::string& name : BookInfoRules::buttonNames()) {
                    if (uiprobe::visible(uiprobe::find(uiprobe::shownScene(), name)))
                        return true;
                }
                return false;
            },
            "the detail page's buttons"))
        return false;
    if (!w.settle())
        return false;
    Book* record = BookCache::getInstance()->getBook(page->getBookId());
    road.bookId = page->getBookId();
    road.title = record->m_name;
    road.price = record->m_bookPrice;
    const BookInfoRules::PriceText price = BookInfoRules::priceText(road.price);
    if (!expectText(w, "the title", shownText(w, "LeftText", "the title"), road.title) ||
        !expectText(w, "the price's yuan", shownText(w, "cheapPrice", "the price"), price.yuan) ||
        !expectText(w, "the price's fen", shownText(w, "Text_12", "the price"), price.fen))
        return false;
    if (storePrice.find(price.yuan + price.fen) == std::string::npos)
        return w.fail("the store showed \"" + storePrice + "\", the detail page " + price.yuan +
                      price.fen);
    return true;
}

bool detail(Walker& w, Road& road, engine::Vec2& at) {
    if (!openDetail(w, road, at))
        return false;
    w.note("book " + std::to_string(road.bookId) + " \"" + road.title + "\" at " +
           yuan(road.price) + " yuan");
    BookInfo* page = detailPage();
    if (page != nullptr && page->getControl()->IsBookBuy()) {
        w.note("the member's already");
        return w.require("duliyuedu", "the read button of a bought book") != nullptr;
    }
    return buyButton(w) != nullptr;
}

// A guest who buys is offered the log-in first; the host's log-in screen signs the member in.
// The page asked for the book's relation as a guest, so the member goes back to the store and
// opens the book again, as a person would to see it as the member sees it.
bool logIn(Walker& w, Road& road, engine::Vec2& at) {
    if (!guest()) {
        w.note("signed in from an earlier run (member " +
               std::to_string(User::getInstance()->getMemberId()) + ")");
        return true;
    }
    if (!w.tap(buyButton(w)))
        return false;
    w.frames(2);
    engine::Node* login = w.require("hintVisitorLogin/Button_2", "the log-in offer's log-in");
    if (login == nullptr)
        return false;
    w.snap("log-in-offer");
    w.tap(login);
    if (!w.waitUntil([] { return !guest() && User::getInstance()->getMemberId() > 0; },
                     "the host's log-in screen signing the member in"))
        return false;
    if (!w.settle())
        return false;
    w.note("member " + std::to_string(User::getInstance()->getMemberId()) + " signed in");
    if (!w.tap(w.require("back", "the detail page's back button")))
        return false;
    if (!w.waitUntil([] { return isStore(shownName()); }, "the store again") || !w.settle())
        return false;
    w.advance(0.5);
    return openDetail(w, road, at);
}

bool buy(Walker& w, Road& road) {
    BookInfo* page = detailPage();
    if (page == nullptr)
        return w.fail("expected the detail page");
    if (page->getControl()->IsBookBuy() || bought(road.bookId)) {
        w.note("bought in an earlier run: the service kept the purchase");
        road.boughtNow = false;
        return w.require("duliyuedu", "the read button of a bought book") != nullptr;
    }
    if (!w.tap(buyButton(w)))
        return false;
    if (!w.waitUntil(
            [] { return uiprobe::visible(uiprobe::find(uiprobe::shownScene(), "Text_6_2")); },
            "the pay dialog") ||
        !w.settle())
        return false;
    MRWBuyBook* purchase = MRWBuyBook::GetInstance();
    road.balanceBefore = purchase->balance;
    road.redPacket = purchase->couponAmount;
    if (purchase->price != road.price)
        return w.fail("the pay dialog's price is " + yuan(purchase->price) + ", the page's " +
                      yuan(road.price));
    if (road.redPacket <= 0 || road.redPacket >= road.price)
        return w.fail("expected a red packet below the price, the dialog applies " +
                      yuan(road.redPacket));
    if (!expectText(w, "the balance", shownText(w, "Text_1", "the balance"),
                    PurchaseRules::yuanText(road.balanceBefore)) ||
        !expectText(w, "the red packet", shownText(w, "Text_6_1", "the red packet"),
                    PurchaseRules::redPacketLine(road.redPacket)) ||
        !expectText(w, "the amount to pay", shownText(w, "Text_6_2", "the amount"),
                    PurchaseRules::yuanText(road.price - road.redPacket)))
        return false;
    w.snap("pay-dialog");
    if (!w.tap(w.require("Button_1", "the pay dialog's buy button")))
        return false;
    if (!w.waitUntil(
            [] { return uiprobe::visible(uiprobe::find(uiprobe::shownScene(), "message")); },
            "the last confirmation"))
        return false;
    if (!expectText(w, "the confirmation", shownText(w, "message", "the confirmation"),
                    PurchaseRules::confirmSentence(road.price, road.redPacket, purchase->bookName)))
        return false;
    w.snap("confirmation");
    if (!w.tap(w.require("Button_7", "the confirmation's yes")))
        return false;
    const int bookId = road.bookId;
    if (!w.waitUntil([bookId] { return bought(bookId); }, "the purchase") || !w.settle())
        return false;
    road.boughtNow = true;
    w.note("paid " + yuan(road.price - road.redPacket) + " of the balance " +
           yuan(road.balanceBefore) + " and a red packet of " + yuan(road.redPacket));
    return w.require("duliyuedu", "the read button of the bought book") != nullptr;
}

}  // namespace

std::vector<Step> shopSteps(Road& road) {
    // Where the book's cover is on the store's page, to open it again after the log-in.
    auto cover = std::make_shared<engine::Vec2>(0, 0);
    return {
        {"store", store},
        {"detail", [&road, cover](Walker& w) { return detail(w, road, *cover); }},
        {"log-in", [&road, cover](Walker& w) { return logIn(w, road, *cover); }},
        {"buy", [&road](Walker& w) { return buy(w, road); }},
    };
}

}  // namespace walk
