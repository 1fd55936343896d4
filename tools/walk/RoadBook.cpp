// The reading part of the main road: the bought book downloaded with its progress on the read
// button, every page read to the end (each game page played to its win by touches), and the book
// left through its list box back to the detail page.
#include <string>

#include "app/App.h"
#include "app/ControlScene.h"
#include "data/DownloadBook.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "host/HostScript.h"
#include "player/BookParser.h"
#include "player/PageLayer.h"
#include "player/game/GameAutoPlayer.h"
#include "player/game/GameLayer.h"
#include "tools/walk/Road.h"
#include "tools/walk/UiProbe.h"

namespace walk {
namespace {

PQ::BookParser* parser() {
    return PQ::BookParser::getInstance();
}

engine::Node* pageContent() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene != nullptr ? scene->getChildByTag(PQ::PageLayer::kContentTag) : nullptr;
}

engine::Node* menuItem(int tag) {
    engine::ui::Menu* menu = parser()->getPageMenu();
    return menu != nullptr ? menu->getChildByTag(tag) : nullptr;
}

bool download(Walker& w, Road& road) {
    engine::Node* read = w.require("duliyuedu", "the read button");
    if (read == nullptr)
        return false;
    const bool onDevice = DownloadBook::getInstance()->getBooks().count(road.bookId) == 1;
    w.tap(read);
    std::string lastPercent;
    bool snapped = false;
    if (!w.waitUntil(
            [&] {
                std::string title;
                engine::Node* button = uiprobe::find(uiprobe::shownScene(), "duliyuedu");
                if (button != nullptr && uiprobe::textOf(button, title) &&
                    title.find('%') != std::string::npos) {
                    lastPercent = title;
                    if (!snapped && title != "0%") {
                        snapped = true;
                        w.snap("downloading");
                    }
                }
                return parser()->getIsReading();
            },
            "the book downloaded and opened", 90))
        return false;
    const std::string path = App::getBookReadPath(road.bookId) + "/Iphone1334";
    if (parser()->getBookPath() != path)
        return w.fail("the player reads " + parser()->getBookPath() + ", not " + path);
    if (!onDevice && lastPercent.empty())
        return w.fail("the read button never showed the download's progress");
    if (DownloadBook::getInstance()->getBooks().count(road.bookId) != 1)
        return w.fail("the book is not in the downloaded books' list");
    w.frames(45);
    if (!w.settle())
        return false;
    road.pages = parser()->bookData().getPages();
    if (road.pages < 2)
        return w.fail("the downloaded book has " + std::to_string(road.pages) + " pages");
    w.note(onDevice ? "on the device from an earlier run"
                    : "downloaded (last progress seen " + lastPercent + ")");
    w.note(std::to_string(road.pages) + " pages, page " +
           std::to_string(parser()->getCurrentPage()) + " shown");
    return parser()->getCurrentPage() == 1 && pageContent() != nullptr;
}

bool readToTheEnd(Walker& w, Road& road) {
    int won = 0;
    int games = 0;
    std::string played;
    for (int page = 1; page <= road.pages; ++page) {
        const std::string at = "page " + std::to_string(page);
        if (parser()->getCurrentPage() != page)
            return w.fail("expected " + at + ", the player shows page " +
                          std::to_string(parser()->getCurrentPage()));
        engine::Node* content = pageContent();
        if (auto* game = dynamic_cast<PQ::GameLayer*>(content)) {
            ++games;
            const std::string type = parser()->bookData().findPage(page)->getGameType();
            const auto result = PQ::GameAutoPlayer::playToWin(game, [&w](int n) { w.frames(n); });
            // The drawing board and the colouring page have no win.
            const bool winless = type == "draw" || type == "filling";
            played += (played.empty() ? "" : ", ") + type +
                      (result == PQ::GameAutoPlayer::kWon ? " won" : " played");
            if (result == PQ::GameAutoPlayer::kWon)
                ++won;
            else if (!(winless && result == PQ::GameAutoPlayer::kPlayed))
                return w.fail("the " + type + " game of " + at + " was not won");
        } else {
            w.frames(60);
        }
        w.frames(10);
        w.snap("page-" + std::to_string(page));
        if (page == road.pages)
            break;
        engine::Node* next = menuItem(PQ::PageLayer::kPageDownTag);
        if (next == nullptr || !uiprobe::visible(next))
            return w.fail("expected the next-page button on " + at);
        w.quickTap(next);
        for (int frames = 0; frames < 600; ++frames) {
            if (parser()->getCurrentPage() == page + 1 && !parser()->isTurning() &&
                pageContent() != nullptr && pageContent() != content)
                break;
            w.frames(1);
        }
    }
    if (games > 0 && won == 0)
        return w.fail("no game page was won");
    w.note(std::to_string(road.pages) + " pages read; " + std::to_string(won) + " of " +
           std::to_string(games) + " games won (the others have no win)");
    if (!played.empty())
        w.note(played);
    return parser()->getCurrentPage() == road.pages;
}

// `text` as a JSON string's inside (the host's call log holds the arguments so).
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// The player's return button on the last page: the player goes back to the start scene and the
// host is told which book was finished; the host ends its reading screen and brings the app back
// to the book's detail page, where the reading began.
bool leaveBook(Walker& w, Road& road) {
    engine::Node* quit = menuItem(PQ::PageLayer::kQuitTag);
    if (quit == nullptr || !uiprobe::visible(quit))
        return w.fail("expected the player's return button");
    const int told = host::HostScript::callCount("finishActivity");
    w.tap(quit);
    if (!w.waitUntil([] { return !parser()->getIsReading(); }, "the player closing") || !w.settle())
        return false;
    const std::string finished =
        "{\"bookid\":\"" + std::to_string(road.bookId) + "\",\"type\":\"1\"}";
    if (host::HostScript::callCount("finishActivity") != told + 1 ||
        host::HostScript::lastCall("finishActivity").find(escaped(finished)) == std::string::npos)
        return w.fail("expected the host told " + finished + "; it was told " +
                      host::HostScript::lastCall("finishActivity"));
    // Navigation still names the detail page, which opened the book: what counts is the host's
    // command back there, sent from its own thread, and the page that command builds.
    if (!host::HostScript::awaitIdle(60000))
        return w.fail("the host did not end its reading screen within a minute");
    if (!reach(w, BookInfoScene, "the detail page after the book") ||
        !w.waitUntil([] { return uiprobe::find(uiprobe::shownScene(), "duliyuedu") != nullptr; },
                     "the detail page's read button after the book") ||
        !w.settle())
        return false;
    w.advance(0.5);
    w.note("the host was told " + finished);
    return expectText(w, "the read button", shownText(w, "duliyuedu", "the read button"),
                      App::getString("STR_READ"));
}

}  // namespace

std::vector<Step> bookSteps(Road& road) {
    return {
        {"download", [&road](Walker& w) { return download(w, road); }},
        {"read", [&road](Walker& w) { return readToTheEnd(w, road); }},
        {"leave-book", [&road](Walker& w) { return leaveBook(w, road); }},
    };
}

}  // namespace walk
