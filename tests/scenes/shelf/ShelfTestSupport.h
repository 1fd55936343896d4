#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/MRWLayer.h"
#include "app/SceneInfo.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/ImageView.h"
#include "scenes/shelf/BookRoom.h"
#include "support/AnsweringService.h"
#include "support/SceneDriver.h"

namespace shelftest {

using testsupport::SceneDriver;

/// One book of the member's library as the gateway lists it.
struct LibraryBook {
    int id;
    /// "1" bought, "2" taken with the VIP card, "3" rented (with `borrowState`).
    std::string relation = "1";
    std::string borrowState = "0";
    std::string playUrl;
    std::string coverUrl;
};

/// Books `first`, `first` + 1, ... bought, the first the newest (so the tab keeps this order).
inline std::vector<LibraryBook> boughtBooks(int count, int first = 1001) {
    std::vector<LibraryBook> books;
    for (int i = 0; i < count; ++i)
        books.push_back(LibraryBook{first + i, "1", "0", "", ""});
    return books;
}

/// The gateway's library answer for `books`, newest first.
inline std::string libraryAnswer(const std::vector<LibraryBook>& books) {
    std::string list;
    int time = 1700000000;
    for (const LibraryBook& book : books) {
        if (!list.empty())
            list += ",";
        list += "{\"bookId\":\"" + std::to_string(book.id) + "\",\"bookPlayUrl\":\"" +
                book.playUrl + "\",\"bookCoverUrl\":\"" + book.coverUrl +
                "\",\"bookRelationState\":\"" + book.relation + "\",\"borrowState\":\"" +
                book.borrowState + "\",\"time\":\"" + std::to_string(time--) + "\"}";
    }
    return "{\"status\":1,\"data\":{\"total\":" + std::to_string(books.size()) + ",\"data\":[" +
           list + "]}}";
}

/// Writes the description of an unpacked book, which is what makes the shelf count it as on the
/// device.
inline void unpackFakeBook(int id) {
    const std::string path = App::getBookRead4Json_txtPath(id);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "{}";
}

/// The scene records live for the whole program: forgets the shelf's tab and page of an earlier
/// test.
inline void forgetShelfPlace() {
    SceneInfo* record = ControlScene::getInstance()->getSceneInfo(BookRoomScene);
    record->delData("bookMode");
    record->delData("currentPageNumber");
}

/// The shelf's screens with the answering service standing in for the server, a signed-in
/// member (not a guest) and the stand-in host (the network checks ask it).
class ShelfTest : public testsupport::SceneTest {
protected:
    static constexpr int kMember = 10001;

    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = SceneDriver::Service::Answering;
        options.host = true;
        return options;
    }
    void SetUp() override {
        testsupport::SceneTest::SetUp();
        forgetShelfPlace();
        signIn(false);
        setLibrary({});
    }

    void signIn(bool vip) {
        MRWVisitor::getInstance()->setVisitorMode(false);
        User::getInstance()->setMemberId(kMember);
        User::getInstance()->setVip(vip);
    }
    void setLibrary(const std::vector<LibraryBook>& books) {
        ui().answering()->answer("rest/api/service", libraryAnswer(books));
    }

    /// Opens the shelf (its record given `params`) and lets the library answer arrive.
    bool enterShelf(const SceneDriver::Params& params = {}) {
        if (!ui().open(BookRoomScene, params))
            return false;
        return ui().drain() && shelf() != nullptr;
    }
    /// Leaves for the home scene and comes back, as a child does.
    bool reenterShelf(const SceneDriver::Params& params = {}) {
        return ui().open(IndexScene) && enterShelf(params);
    }

    BookRoom* shelf() { return ui().layer<BookRoom>(); }
    /// The book ids the visible slots show, in shelf order.
    std::vector<int> shownBooks() {
        std::vector<int> ids;
        for (engine::Node* slot : shelf()->getSlots()) {
            if (slot->isVisible())
                ids.push_back(slot->getChildByName("Image")->getTag());
        }
        return ids;
    }
    int dotCount() { return static_cast<int>(shelf()->getPageDots()->getChildrenCount()); }
    engine::Node* slotOf(int bookId) {
        for (engine::Node* slot : shelf()->getSlots()) {
            if (slot->isVisible() && slot->getChildByName("Image")->getTag() == bookId)
                return slot;
        }
        ADD_FAILURE() << "no slot shows book " << bookId;
        return nullptr;
    }
    /// Taps the cover of a book, past the cover guard of the tap before.
    bool tapCover(int bookId) {
        engine::Node* slot = slotOf(bookId);
        if (slot == nullptr)
            return false;
        ui().advanceClock(600);
        return ui().tap(slot->getChildByName("Image"));
    }
    /// A horizontal or vertical drag across the empty wall left of the bookcase, then enough
    /// time for the rows to sink and rise.
    void dragOnWall(float dx, float dy) {
        const engine::Vec2 from(90, 380);
        ui().drag(from, from + engine::Vec2(dx, dy), 6);
        ui().advance(1.1, 0.1f);
    }
    /// Holds a finger on the middle of a node for `ms` of app time.
    bool pressNode(engine::Node* node, int ms) {
        if (node == nullptr)
            return false;
        const engine::Rect place = ui().screenRect(node);
        ui().press(engine::Vec2(place.getMidX(), place.getMidY()), ms);
        return true;
    }
    /// Past the page-turn guard.
    void waitOutTurnGuard() { ui().advanceClock(2100); }
};

}  // namespace shelftest
