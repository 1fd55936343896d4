// The family part of the main road: the bookshelf with the bought book, back home through the
// store and the book city, the parents' centre through the parents' gate with the balance after
// the purchase, and the child centre with the member's child.
#include <chrono>
#include <string>
#include <thread>

#include "app/App.h"
#include "data/User.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/ImageView.h"
#include "scenes/home/Index.h"
#include "tools/walk/Road.h"
#include "tools/walk/UiProbe.h"

namespace walk {
namespace {

// The sample member's child (tools/service's seeded account).
constexpr const char* kChildName = "小满";
constexpr const char* kChildBirth = "2020-05-01";

// Finds the home layer by its type rather than by a name, and gives null while another scene is
// shown. It is looked up anew in each step because the scene may have been rebuilt in between.
Index* homeLayer() {
    return dynamic_cast<Index*>(
        findOnScreen([](engine::Node* n) { return dynamic_cast<Index*>(n) != nullptr; }));
}

// The shelf's slot that shows the book on the shown page, or null.
engine::Node* shelfSlot(int bookId) {
    return findOnScreen([bookId](engine::Node* n) {
        // `rfind` with position 0 tests only the start of the name, so a slot is "book" plus
        // exactly one more character; longer names with the same start are passed over.
        if (n->getName().rfind("book", 0) != 0 || n->getName().size() != 5)
            return false;
        engine::Node* cover = n->getChildByName("Image");
        return cover != nullptr && cover->getTag() == bookId && uiprobe::visible(cover);
    });
}

// A finger drawn across the screen from right to left: the shelf's next page.
void swipeLeft(Walker& w) {
    // Ten moves of 40 units, one per frame, take the finger from x = 800 to x = 400. The same
    // touch id runs through all the calls, which makes them one gesture.
    const engine::Vec2 from(800, 300);
    engine::TouchInjector::touchBegan(1, from);
    for (int i = 1; i <= 10; ++i) {
        engine::TouchInjector::touchMoved(1, from + engine::Vec2(-40.0f * i, 0));
        w.frames(1);
    }
    engine::TouchInjector::touchEnded(1, from + engine::Vec2(-400, 0));
    w.frames(1);
}

// Taps the named button on the shown scene and returns once navigation has arrived at `to` and
// settled.
bool tapBack(Walker& w, const char* button, MySceneName to, const std::string& what) {
    if (!w.tap(w.require(button, "the back button")))
        return false;
    return reach(w, to, what);
}

// Rests on the order of the enum: the store scenes must stay in one unbroken run from
// `BookCityCHILD` to `VIPBOOK`, with no other scene between them.
bool isStore(MySceneName name) {
    return name >= BookCityCHILD && name <= VIPBOOK;
}

bool bookshelf(Walker& w, Road& road) {
    if (!w.tap(w.require("back", "the detail page's back button")))
        return false;
    // Any store is accepted here, since `Road` does not record which castle the book was bought
    // in.
    if (!w.waitUntil([] { return isStore(shownName()); }, "the store again") || !w.settle())
        return false;
    if (!w.tap(w.require("Button_1", "the store's bookshelf button")))
        return false;
    if (!reach(w, BookRoomScene, "the bookshelf"))
        return false;
    w.advance(1.0);
    // The bought tab, six books a page: the bought book may be on a later page. The shelf
    // turns at most one page per 2 s.
    engine::Node* slot = shelfSlot(road.bookId);
    // Four turns at most, so five pages or 30 books are looked through. A book found on the first
    // page skips the loop and its waits.
    for (int turn = 0; turn < 4 && slot == nullptr; ++turn) {
        // This sleeps in real time, a little longer than the shelf's 2 s limit. It comes before
        // each swipe, as a swipe made too early would turn no page and use up one of the four
        // tries.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        swipeLeft(w);
        w.advance(1.5);
        if (!w.settle())
            return false;
        slot = shelfSlot(road.bookId);
    }
    if (slot == nullptr)
        return w.fail("expected the bought book " + std::to_string(road.bookId) +
                      " on the shelf's bought tab");
    // Both marks are checked because they tell different things: the lock must be gone after the
    // purchase, and the on-device mark must show after the download step.
    if (uiprobe::visible(slot->getChildByName("suo1")))
        return w.fail("the bought book is shown locked");
    if (!uiprobe::visible(slot->getChildByName("BookHome_yixiazaibiaoshi_736h_1")))
        return w.fail("the downloaded book has no on-device mark");
    w.note("book " + std::to_string(road.bookId) + " on the bought tab, unlocked, on the device");
    return true;
}

// Goes back one screen at a time. The shelf's home button leads to the store behind it, not to the
// home scene, so two more taps on "back" follow, through the book city.
bool backHome(Walker& w, Road&) {
    if (!w.tap(w.require("home", "the shelf's home button")))
        return false;
    if (!w.waitUntil([] { return isStore(shownName()); }, "the store behind the shelf") ||
        !w.settle())
        return false;
    if (!tapBack(w, "back", BookCity, "the book city"))
        return false;
    if (!tapBack(w, "back", IndexScene, "the home scene"))
        return false;
    w.advance(1.0);
    return w.settle() && homeLayer() != nullptr;
}

// Keeps the first three and last four characters: "12345678901" becomes "123****8901". Accounts of
// six characters or fewer are returned unchanged.
std::string maskedAccount(const std::string& account) {
    return account.size() > 6 ? account.substr(0, 3) + "****" + account.substr(account.size() - 4)
                              : account;
}

// Passes the gate behind the home scene's sign, then checks the balance and the account. It needs
// the home scene shown, as `backHome` leaves it, and the price and balances that the buying step
// put in `road`.
bool parentsCentre(Walker& w, Road& road) {
    Index* home = homeLayer();
    if (home == nullptr)
        return w.fail("expected the home scene's layer");
    if (!w.tap(home->getSign()))
        return w.fail("expected the home scene's sign");
    w.frames(2);
    // The gate asks for one colour; the question's tag is the colour, each button's tag its own.
    engine::Node* question = w.require("ParentMessageBox/Text_1", "the parents' gate's question");
    if (question == nullptr)
        return false;
    const std::string asked = w.text(question, "the gate's question");
    engine::Node* answer = nullptr;
    // The buttons are matched by tag, not by the wording of the question, so the step works
    // whichever colour is asked for.
    for (const char* name : {"Image_4", "Image_5", "Image_6"}) {
        engine::Node* button =
            uiprobe::find(uiprobe::shownScene(), std::string("ParentMessageBox/") + name);
        if (button != nullptr && button->getTag() == question->getTag())
            answer = button;
    }
    if (answer == nullptr)
        return w.fail("no colour button answers \"" + asked + "\"");
    w.snap("parents-gate");
    w.tap(answer);
    if (!reach(w, ParentScene, "the parents' centre"))
        return false;
    w.advance(0.5);
    User* user = User::getInstance();
    // With 10000 fen before, a price of 1200 and a red packet of 200, the account should hold
    // 10000 - (1200 - 200) = 9000 fen, shown as "90.00" and the currency text. If the book was
    // already owned, nothing was paid in this run and the app's own record of the balance is
    // expected instead.
    const int expected =
        road.boughtNow ? road.balanceBefore - (road.price - road.redPacket) : user->getMoney();
    const std::string balance = yuan(expected) + App::getString("YUAN");
    // The centre asks the service for the balance again and shows its answer.
    if (!w.advanceUntil(
            [&] {
                std::string shown;
                // The widget is looked up again on each poll, so no pointer is kept across frames
                // in which the screen may be rebuilt.
                engine::Node* money = uiprobe::find(uiprobe::shownScene(), "money_content");
                return money != nullptr && uiprobe::textOf(money, shown) && shown == balance;
            },
            "the balance " + balance + " in the account tab", 20))
        return expectText(w, "the balance", shownText(w, "money_content", "the balance"), balance);
    if (!expectText(w, "the account", shownText(w, "zhanghao_content", "the account"),
                    maskedAccount(user->getUserAccount())))
        return false;
    w.note("gate answered \"" + asked + "\"; balance " + balance +
           (road.boughtNow ? " (was " + yuan(road.balanceBefore) + ")" : ""));
    return true;
}

// Starts from the parents' centre, whose home button it uses, so it has to follow `parentsCentre`.
bool childCentre(Walker& w, Road&) {
    if (!tapBack(w, "home", IndexScene, "the home scene"))
        return false;
    w.advance(1.0);
    Index* home = homeLayer();
    if (home == nullptr || !w.tap(home->getPortrait()))
        return w.fail("expected the home scene's portrait");
    if (!reach(w, BabyCenterScene, "the child centre"))
        return false;
    if (!w.advanceUntil(
            [] {
                // The wait is for the child's name, not just for the widget, which may be there
                // before its text is filled in. The birthday further down is compared once,
                // without a wait of its own.
                std::string name;
                engine::Node* text = uiprobe::find(uiprobe::shownScene(), "Text_name");
                return text != nullptr && uiprobe::textOf(text, name) && name == kChildName;
            },
            std::string("the child ") + kChildName, 20))
        return false;
    if (!w.settle())
        return false;
    w.advance(0.5);
    if (!expectText(w, "the birthday", shownText(w, "Text_birth", "the birthday"), kChildBirth))
        return false;
    w.note(std::string(kChildName) + ", born " + kChildBirth + ", has read " +
           shownText(w, "Text_read_books", "the books read") + " books");
    return true;
}

}  // namespace

// The order matters: each step starts on the screen where the one before it ended, the first on
// the book's detail page. The steps keep a reference to `road`, which must outlive the returned
// list.
std::vector<Step> familySteps(Road& road) {
    return {
        {"bookshelf", [&road](Walker& w) { return bookshelf(w, road); }},
        {"back-home", [&road](Walker& w) { return backHome(w, road); }},
        {"parents-centre", [&road](Walker& w) { return parentsCentre(w, road); }},
        {"child-centre", [&road](Walker& w) { return childCentre(w, road); }},
    };
}

}  // namespace walk
