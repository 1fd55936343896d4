// A book on the device that the player cannot open: the shelf says so and stays where it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ShelfTestSupport.h"
#include "app/App.h"
#include "app/ControlScene.h"
#include "host/HostScript.h"
#include "player/BookParser.h"
#include "scenes/shelf/BookRoom.h"

namespace {

using shelftest::ShelfTest;
namespace fs = std::filesystem;

using ShelfUnopenableBook = ShelfTest;

// Reads a sample book's json.txt below ENGINE_RES_DIR, or below the working directory when that is
// unset. A file that cannot be opened gives an empty string, not an error, so the caller has to
// check the text.
std::string sampleDescription(const std::string& book) {
    const char* root = std::getenv("ENGINE_RES_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/samples/books/" + book +
                     "/json.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Writes `description` as the unpacked book's json.txt, with none of the pictures it names.
void unpackWithout(int bookId, const std::string& description) {
    const fs::path path = App::getBookRead4Json_txtPath(bookId);
    fs::create_directories(path.parent_path());
    std::ofstream(path) << description;
}

TEST_F(ShelfUnopenableBook, ItSaysTheBookCannotBeOpenedAndStaysOnTheShelf) {
    const std::string feature = sampleDescription("feature");
    // Without this check a missing sample would turn the third case into an empty description,
    // just another one that does not read.
    ASSERT_NE(std::string::npos, feature.find("\"book\"")) << "the sample book's description";
    struct Case {
        const char* what;
        int bookId;
        std::string description;
    };
    // Each case fails one stage later: valid JSON without a book, JSON cut off inside its array,
    // then a full description whose pictures were never written.
    const Case cases[] = {
        {"a description that is not a book", 1001, "{}"},
        {"a description that does not read", 1002, "{\"book\": [ {\"page\":"},
        {"pages whose pictures are missing", 1003, feature},
    };
    setLibrary({{1001, "1", "0", "", ""}, {1002, "1", "0", "", ""}, {1003, "1", "0", "", ""}});
    for (const Case& c : cases)
        unpackWithout(c.bookId, c.description);
    ASSERT_TRUE(enterShelf());
    // A copy of the list, so later pushes or pops on the live stack show up in the comparison
    // below.
    const std::vector<SceneInfo*> stackBefore = ControlScene::getInstance()->getSceneStack();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count runs on across the cases, so each one waits for one call more than it found
        // before its tap.
        const int told = host::HostScript::callCount("finishActivity");
        // tapCover adds another 600, so the app clock moves 1700 ms before each tap.
        ui().advanceClock(1100);
        ASSERT_TRUE(tapCover(c.bookId));
        ASSERT_TRUE(ui().waitUntil(
            [&] { return host::HostScript::callCount("finishActivity") == told + 1; },
            "the host told the reading is over"));
        ui().step(2);
        EXPECT_EQ(App::getString("CISHUWUFADAKAIQINGCHONGXINXIAZAI"), ui().toast());
        EXPECT_FALSE(PQ::BookParser::getInstance()->getIsReading());
        EXPECT_EQ(BookRoomScene, ui().scene());
        EXPECT_NE(nullptr, shelf()) << "the shelf is still on screen";
        EXPECT_EQ(stackBefore, ControlScene::getInstance()->getSceneStack())
            << "no way back is left for a reading that never began";
        if (c.bookId == 1003) {
            ui().advance(0.6, 0.1f);  // the toast slid in
            ui().snap("cannot-open");
        }
        // All cases expect the same text, so a toast still showing could pass for the next book's.
        ui().advance(3.5, 0.1f);  // the toast's time
    }
}

}  // namespace
