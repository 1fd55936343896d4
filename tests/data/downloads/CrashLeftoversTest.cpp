// What a kill or a power cut leaves in the writable directory is put right at the next start:
// partial pictures and write temporaries go, a book replacement cut between its renames is
// finished or rolled back, so the book folder is never missing, a book deletion cut short leaves
// the book whole or gone, and a package zip already unpacked goes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "DownloadTestSupport.h"
#include "data/BookRemoval.h"
#include "data/CrashLeftovers.h"

namespace {

using namespace downloadtest;
namespace fs = std::filesystem;

// Lays out the writable directory as an interrupted run would leave it, lets
// CrashLeftovers::recover put it right and checks what remains. The leftovers are either built by
// hand or made by killing a child process during a real BookRemoval. A book counts as whole by its
// json.txt, which book writes and bookText reads. The result of recover counts what it put right,
// so zero from a second call means the first one finished the job.
class CrashLeftoversTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        books_ = writable_ + "bookUNZip";
        zips_ = writable_ + "bookZip";
        // Only the path is set; the folder is not created here, so recovery also runs with no
        // trash present.
        trash_ = writable_ + BookRemoval::kTrashFolder;
        fs::create_directories(books_);
        fs::create_directories(zips_);
    }
    void book(const std::string& folder, const std::string& text) const {
        apptest::writeAll(books_ + "/" + folder + "/Iphone1334/json.txt", text);
    }
    // Tests compare with an empty text where no book is expected, so a missing json.txt has to
    // read as empty.
    std::string bookText(const std::string& folder = "5") const {
        return apptest::readAll(books_ + "/" + folder + "/Iphone1334/json.txt");
    }
    std::vector<std::string> entries(const std::string& dir) const {
        std::vector<std::string> names;
        // The iterator throws on a missing folder and lists names in no fixed order, so the folder
        // must exist and the names are sorted before comparison. Names that begin with a dot are
        // listed too.
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    int recover() { return CrashLeftovers::recover(writable_, books_, zips_); }

    /// Every folder left in the book folder has its description: none shows half there.
    void expectOnlyWholeBooks() const {
        for (const std::string& name : entries(books_))
            EXPECT_TRUE(fs::exists(books_ + "/" + name + "/Iphone1334/json.txt")) << name;
    }

    std::string books_;
    std::string zips_;
    std::string trash_;
};

TEST_F(CrashLeftoversTest, PartialPicturesAndWriteTemporariesGoWhereverTheyAre) {
    // Two name forms count as leftovers: a name, a number and .part, or a leading dot, a name and
    // .tmp- with two numbers.
    const std::vector<std::string> leftovers = {
        "tempimage/cover.png.17.part", "Data/3/head.png.0.part", "Data/.userCity.tmp-4242-7",
        "bookUNZip/5/Iphone1334/.record.json.tmp-1-2", "temp/.OOM.txt.tmp-99-0"};
    // These are near misses that must stay: notes.part and a.b.part lack the number, .hidden.tmp-x
    // has a letter for it, and .tmp-1-2 has no name in front.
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
    // Each removed file counts once, so a near miss taken by mistake would also show here.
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
    // The first number in a folder name ties the copies together. .5.old-300-2 and
    // .5.unpacking-300-1 share 300, so the new copy is complete and goes in; .5.unpacking-301-1
    // belongs to another run, so the old copy comes back.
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
        // A second, untouched book shows that recovery keeps to the book concerned.
        book("6", "other book");
        for (const auto& [folder, text] : c.folders)
            book(folder, text);
        // Each case holds at least one leftover folder, so zero would mean it was overlooked.
        EXPECT_GT(recover(), 0);
        EXPECT_EQ(bookText(), c.expected);
        EXPECT_EQ(bookText("6"), "other book");
        std::vector<std::string> expected = {"6"};
        // The first character is the terminating zero for an empty text, so book 5 is expected
        // only where a text is given. It goes in front because entries sorts.
        if (*c.expected)
            expected.insert(expected.begin(), "5");
        EXPECT_EQ(entries(books_), expected) << "nothing else is left beside the books";
    }
}

TEST_F(CrashLeftoversTest, EveryKillPointOfABookDeletionLeavesTheBookWholeOrGone) {
    struct Case {
        const char* name;
        std::vector<std::string> files;  // under the writable folder
        bool bookStays;
    };
    // The description decides: with json.txt in place the book stays, while a folder holding only
    // image/a.png is the rest of a deletion and goes. Anything in the trash goes.
    const Case cases[] = {
        {"before the book is moved aside",
         {"bookUNZip/5/Iphone1334/json.txt", "bookUNZip/5/Iphone1334/image/a.png"},
         true},
        {"moved into the trash, not yet emptied",
         {"bookTrash/5-300-1/Iphone1334/json.txt", "bookTrash/5-300-1/Iphone1334/image/a.png"},
         false},
        {"the trash copy half emptied", {"bookTrash/5-300-1/Iphone1334/image/b.png"}, false},
        {"deleted in place, its description first", {"bookUNZip/5/Iphone1334/image/a.png"}, false},
        {"deleted in place down to empty folders", {"bookUNZip/5/Iphone1334/image/"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(books_);
        fs::remove_all(trash_);
        book("6", "other book");
        for (const std::string& name : c.files) {
            // A trailing slash asks for an empty folder, which writing a file could not produce.
            if (name.back() == '/')
                fs::create_directories(writable_ + name);
            else
                apptest::writeAll(writable_ + name, "bytes");
        }
        // The count is not checked here, because in the first case there is nothing to put right.
        recover();
        EXPECT_EQ(fs::exists(books_ + "/5"), c.bookStays);
        EXPECT_EQ(bookText("6"), "other book");
        expectOnlyWholeBooks();
        EXPECT_TRUE(!fs::exists(trash_) || fs::is_empty(trash_)) << "the trash is emptied";
        EXPECT_EQ(recover(), 0) << "a second start finds nothing";
    }
}

TEST_F(CrashLeftoversTest, RemovingABookTakesItOffTheDeviceAndLeavesNothingBehind) {
    apptest::writeAll(books_ + "/5/Iphone1334/image/a.png", "picture");
    book("5", "the book");
    book("6", "other book");
    EXPECT_TRUE(BookRemoval::remove(books_ + "/5"));
    EXPECT_EQ(entries(books_), std::vector<std::string>{"6"});
    // is_empty throws on a missing path, so this also needs the trash folder itself to remain
    // after a removal.
    EXPECT_TRUE(fs::is_empty(BookRemoval::trashDir()));
    EXPECT_TRUE(BookRemoval::remove(books_ + "/5")) << "a book already gone is no failure";

    // No trash to move it into (a file stands in its place): the book still goes, its
    // description first.
    fs::remove_all(trash_);
    // The folder was removed just before, since a file cannot be written where a directory stands.
    apptest::writeAll(trash_, "in the way");
    apptest::writeAll(books_ + "/7/Iphone1334/image/a.png", "picture");
    book("7", "third book");
    EXPECT_TRUE(BookRemoval::remove(books_ + "/7"));
    EXPECT_EQ(entries(books_), std::vector<std::string>{"6"});
    EXPECT_NE(logText().find("removing it in place"), std::string::npos);
}

TEST_F(CrashLeftoversTest, ABookRemovalKilledWhereverItIsLeavesTheBookWholeOrGone) {
    // Many small files stretch the deletion, which gives the kill a chance to land in the middle.
    constexpr int kFiles = 300;
    // Round 0 lets the removal finish; rounds 1 to 3 kill it at whatever point it has reached.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(books_);
        for (int i = 0; i < kFiles; ++i)
            apptest::writeAll(books_ + "/5/Iphone1334/image/" + std::to_string(i) + ".png", "p");
        book("5", "the book");
        int started[2];
        // The pipe is the start signal: the child writes one byte just before it removes the book,
        // and the parent waits for that byte, so the kill cannot come before the child runs.
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only this thread lives on in the child; it is killed wherever it has got to.
            ::close(started[0]);
            (void)!::write(started[1], "x", 1);
            BookRemoval::remove(books_ + "/5");
            ::_exit(0);
        }
        ::close(started[1]);
        char byte = 0;
        // The parent has closed its own write end, so if the child dies before writing, read
        // returns 0 and the check fails instead of hanging.
        EXPECT_EQ(::read(started[0], &byte, 1), 1);
        ::close(started[0]);
        if (round > 0)
            ::kill(child, SIGKILL);  // the first round lets it finish
        int status = 0;
        // Waiting makes sure the child is gone before recovery works on the same folders, and
        // leaves no zombie behind.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        recover();
        if (round == 0) {
            EXPECT_FALSE(fs::exists(books_ + "/5"))
                << "a removal left alone ends with the book gone";
        }
        // After a kill both outcomes are allowed, but a book that is still there must have its
        // text and all 300 pictures.
        if (fs::exists(books_ + "/5")) {
            EXPECT_EQ(bookText(), "the book");
            for (int i = 0; i < kFiles; ++i)
                EXPECT_TRUE(
                    fs::exists(books_ + "/5/Iphone1334/image/" + std::to_string(i) + ".png"))
                    << i;
        }
        EXPECT_TRUE(!fs::exists(trash_) || fs::is_empty(trash_));
    }
}

TEST_F(CrashLeftoversTest, APackageBesideTheBookUnpackedFromItGoesALaterDownloadStays) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        const char* zip;
        bool unpackedBook;
        std::chrono::seconds zipAge;  // relative to the book's description
        bool zipStays;
    };
    // The file times decide for a zip named after an unpacked book: 5 seconds older or equally old
    // means it was unpacked already and goes, 5 seconds newer means a later download and stays.
    // Without the book, or with another kind of name, the age does not matter.
    const Case cases[] = {
        {"cut between the book's swap and the zip's removal", "5.zip", true, -5s, false},
        {"written in the same instant as the book", "5.zip", true, 0s, false},
        {"a later download of the book, whole or in part", "5.zip", true, 5s, true},
        {"downloaded, not yet unpacked", "5.zip", false, -5s, true},
        {"no package of ours", "notes.zip", true, -5s, true},
        {"no package name", "5.zip.old", true, -5s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(books_);
        fs::remove_all(zips_);
        fs::create_directories(books_);
        const std::string zip = zips_ + "/" + c.zip;
        // The zip folder was removed above and is not made again here, so writeAll has to create
        // it.
        apptest::writeAll(zip, "package");
        if (c.unpackedBook) {
            book("5", "the book");
            const auto unpacked = fs::last_write_time(books_ + "/5/Iphone1334/json.txt");
            fs::last_write_time(zip, unpacked + c.zipAge);
            // The description's own time is written back so that both times pass through the same
            // call, which keeps the 0s case a true tie even if the file system rounds.
            fs::last_write_time(books_ + "/5/Iphone1334/json.txt", unpacked);
        }
        recover();
        EXPECT_EQ(fs::exists(zip), c.zipStays);
        // Whatever happens to the zip, the book itself must come through unchanged, and none may
        // appear where none was unpacked.
        EXPECT_EQ(bookText(), c.unpackedBook ? "the book" : "");
    }
    EXPECT_NE(logText().find("start-up: removed the unpacked package " + zips_ + "/5.zip"),
              std::string::npos);
}

}  // namespace
