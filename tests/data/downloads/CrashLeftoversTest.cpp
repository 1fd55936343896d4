// What a kill or a power cut leaves in the writable directory is put right at the next start:
// partial pictures and write temporaries go, and a book replacement cut between its renames is
// finished or rolled back, so the book folder is never missing.
#include <filesystem>

#include "DownloadTestSupport.h"
#include "data/CrashLeftovers.h"

namespace {

using namespace downloadtest;
namespace fs = std::filesystem;

class CrashLeftoversTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        books_ = writable_ + "bookUNZip";
        fs::create_directories(books_);
    }
    void book(const std::string& folder, const std::string& text) const {
        apptest::writeAll(books_ + "/" + folder + "/Iphone1334/json.txt", text);
    }
    std::string bookText(const std::string& folder = "5") const {
        return apptest::readAll(books_ + "/" + folder + "/Iphone1334/json.txt");
    }
    std::vector<std::string> entries(const std::string& dir) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    int recover() { return CrashLeftovers::recover(writable_, books_); }

    std::string books_;
};

TEST_F(CrashLeftoversTest, PartialPicturesAndWriteTemporariesGoWhereverTheyAre) {
    const std::vector<std::string> leftovers = {
        "tempimage/cover.png.17.part", "Data/3/head.png.0.part", "Data/.userCity.tmp-4242-7",
        "bookUNZip/5/Iphone1334/.record.json.tmp-1-2", "temp/.OOM.txt.tmp-99-0"};
    const std::vector<std::string> kept = {"tempimage/cover.png",
                                           "Data/userCity",
                                           "notes.part",
                                           "a.b.part",
                                           ".hidden.tmp-x",
                                           "Data/.tmp-1-2",
                                           "bookUNZip/5/Iphone1334/json.txt"};
    for (const std::string& name : leftovers)
        apptest::writeAll(writable_ + name, "half");
    for (const std::string& name : kept)
        apptest::writeAll(writable_ + name, "whole");
    EXPECT_EQ(recover(), static_cast<int>(leftovers.size()));
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(writable_ + name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(apptest::readAll(writable_ + name), "whole") << name;
    EXPECT_NE(logText().find("start-up: removed the leftover " + writable_ +
                             "tempimage/cover.png.17.part"),
              std::string::npos);
    EXPECT_EQ(recover(), 0) << "a second start finds nothing";
}

TEST_F(CrashLeftoversTest, ABookReplacementCutShortIsFinishedOrRolledBack) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> folders;  // folder, its json.txt
        const char* expected;                                      // "5"'s json.txt; "" none
    };
    const Case cases[] = {
        {"cut between the renames: the complete new copy goes in",
         {{".5.old-300-2", "old"}, {".5.unpacking-300-1", "new"}},
         "new"},
        {"cut between the renames, the new copy gone: the old one comes back",
         {{".5.old-300-2", "old"}},
         "old"},
        {"an unpacking of another run is no complete copy",
         {{".5.old-300-2", "old"}, {".5.unpacking-301-1", "half"}},
         "old"},
        {"cut before the first rename: the book stands, the unpacking goes",
         {{"5", "old"}, {".5.unpacking-300-1", "half"}},
         "old"},
        {"cut after the second rename: the old copy goes",
         {{"5", "new"}, {".5.old-300-2", "old"}},
         "new"},
        {"a first unpacking cut short leaves no book", {{".5.unpacking-300-1", "half"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(books_);
        fs::create_directories(books_);
        book("6", "other book");
        for (const auto& [folder, text] : c.folders)
            book(folder, text);
        EXPECT_GT(recover(), 0);
        EXPECT_EQ(bookText(), c.expected);
        EXPECT_EQ(bookText("6"), "other book");
        std::vector<std::string> expected = {"6"};
        if (*c.expected)
            expected.insert(expected.begin(), "5");
        EXPECT_EQ(entries(books_), expected) << "nothing else is left beside the books";
    }
}

}  // namespace
