// The detail page with the stand-in host: a free book taken by a new member and read against the
// local service (take it, download with progress, open in the player, come back), and the voice
// comment handed to the host's recorder, whose scripted answers come on the host's threads.
#include <string>

#include "DetailTestSupport.h"
#include "app/App.h"
#include "app/MRWSound.h"
#include "data/DownloadBook.h"
#include "engine/audio/AudioEngine.h"
#include "host/HostScript.h"
#include "net/AppHttp.h"
#include "player/BookParser.h"
#include "scenes/detail/BookInfoControl.h"
#include "scenes/detail/SendComment.h"

namespace detailtest {
namespace {

class HostedDetail : public DetailPage {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = service_;
        options.host = true;
        return options;
    }
    // A subclass changes this in its constructor, which runs after this initializer and before
    // SetUp.
    SceneDriver::Service service_ = SceneDriver::Service::Answering;
};

// Uses the local service, which keeps an account and its books, so what the test buys can be asked
// for again later.
class NewMemberDetail : public HostedDetail {
protected:
    NewMemberDetail() { service_ = SceneDriver::Service::Local; }
    // Goes straight to SceneTest::SetUp, so the setup of the classes in between is not run. The
    // host gets the service address afterwards, because the driver behind serverBase() has to
    // exist first.
    void SetUp() override {
        testsupport::SceneTest::SetUp();
        host::HostScript::setSetting("zandu.service.url", ui().serverBase());
    }

    // The namespace must be spelled out: inside the class the plain name finds this two-argument
    // member and hides the free function.
    bool registerAndLogIn(const std::string& phone, const std::string& password) {
        return detailtest::registerAndLogIn(ui(), phone, password);
    }
};

// One book's whole path: tap, free purchase, download, player and back, then a fresh question to
// the service to prove that the purchase was stored there and not just in the app.
TEST_F(NewMemberDetail, AFreeBookIsTakenDownloadedReadAndThePageComesBackReadable) {
    ASSERT_TRUE(registerAndLogIn("13912345678", "secret12"));
    const int member = User::getInstance()->getMemberId();
    const int bookId = 108;  // free, in the fairy-tale castle
    ASSERT_TRUE(ui().open(IndexScene));
    ASSERT_TRUE(openPage(bookId));
    ASSERT_EQ(bookId, page()->getBookId());
    EXPECT_FALSE(page()->getControl()->IsBookBuy()) << "a new member has not taken it yet";
    EXPECT_EQ("duliyuedu", shownButtons()) << "a free book's one button takes it";
    settle();
    ui().snap("free-book");

    // Taking it: the purchase flow's free book, then the read goes on by itself.
    ui().advanceClock(1100);
    ASSERT_TRUE(ui().tap("duliyuedu"));
    // Stays true once a percentage was seen, because the title changes again before the wait ends.
    bool sawPercent = false;
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            // The page is looked up anew in each round, since it can be gone once the player takes
            // over.
            if (engine::ui::Button* b = page() != nullptr ? button("duliyuedu") : nullptr)
                sawPercent = sawPercent || b->getTitleText().find('%') != std::string::npos;
            // Small steps give the loop many looks at the button while the download runs.
            ui().advance(0.05);
            return PQ::BookParser::getInstance()->getIsReading();
        },
        "the taken book opening"));
    EXPECT_TRUE(sawPercent) << "the read button showed the download's progress";
    ASSERT_TRUE(playerShows(ui(), bookId));
    EXPECT_EQ(1u, App::getBuyBookMap().count(bookId)) << "taken: the page counts it as bought";
    EXPECT_EQ(1u, DownloadBook::getInstance()->getBooks().count(bookId));
    ui().snap("free-book-player");

    // Back from the player: the page reads the book at once.
    PQ::BookParser::getInstance()->runPageQuitCallBack();
    // The quit callback was run by hand to end the reading; its work is drained before the step
    // back to the page.
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().goBack());
    ASSERT_EQ(BookInfoScene, ui().scene());
    ASSERT_NE(nullptr, page());
    EXPECT_TRUE(page()->getControl()->IsBookExit());
    EXPECT_EQ("duliyuedu", shownButtons()) << "the page after a free book is taken";
    EXPECT_EQ("阅读", ui().text("duliyuedu"));
    settle();
    ui().snap("free-book-back");

    // The service keeps it: the relation asked again says bought.
    int code = -1;
    // The code starts at -1, so the wait below can tell an answer of 0 from no answer yet.
    AppHttp::getInstance()->httpThe_relationship_between_human_and_books(
        bookId, [&code](int c) { code = c; });
    ASSERT_TRUE(ui().waitUntil([&] { return code >= 0; }, "the relation"));
    // Tests the single bit, because other bits may be set beside it. A free book's 32 together
    // with 8 gives 40, and 40 & 8 is 8, while 32 alone gives 0.
    EXPECT_NE(0, code & 8) << "bought for member " << member;
    PQ::BookParser::getInstance()->runPageQuitCallBack();
    ASSERT_TRUE(ui().drain());
}

// The voice comment -------------------------------------------------------------------------------

class VoiceComment : public HostedDetail {
protected:
    // Also expected as the first argument of the recorder call.
    static constexpr int kBook = 640;

    /// The writer over a bought book's page, past the colour check, on its comment panel.
    SendComment* openWriter() {
        // The steps depend on each other: answers, page, comment tab, writer, colour question.
        // Null means that one of them failed, which the test reports once.
        answerRelation(8);
        answerBook(kBook, "月亮船", "7.0");
        answerComments(2, 2);
        if (!openPage(kBook))
            return nullptr;
        settle();
        ui().advanceClock(1100);
        if (!ui().tap("clickright") || !ui().drain())
            return nullptr;
        ui().advanceClock(1100);
        if (!ui().tap("commentMe") || !ui().drain())
            return nullptr;
        SendComment* writer = ui().layer<SendComment>();
        if (writer == nullptr)
            return nullptr;
        // Listed in the order of the writer's colour index, so that index 1 taps yellow_btn.
        const char* colours[] = {"red_btn", "yellow_btn", "blue_btn"};
        if (!ui().tap(std::string("parentSure/") + colours[writer->getColourIndex()]) ||
            !ui().drain())
            return nullptr;
        return writer;
    }

    // Asks for the music's id on each call, so it also follows music that was started again under
    // a new id.
    static engine::AudioState music() {
        return engine::AudioEngine::getState(MRWSound::getInstance()->getBgmId());
    }

    // Looks 60 times, 0.1 seconds apart, so up to six seconds of app time, because another toast
    // may be showing first. The whole text must match the string stored under the key.
    bool toastSays(const std::string& key) {
        const std::string wanted = App::getString(key.c_str());
        for (int i = 0; i < 60; ++i) {
            if (ui().toast() == wanted)
                return true;
            ui().advance(0.1);
        }
        return false;
    }
};

// Runs the recorder through its three outcomes. A case scripts the host's answers, opens the
// writer, taps record, waits for the host's threads and then checks toast, comment request and
// music.
TEST_F(VoiceComment, TheHostsAnswersComeOnItsThreadsAndEachDoesItsPart) {
    // The flags ok, fail and close select which answers the host gives; the remaining fields are
    // what the page is expected to do about them.
    struct Case {
        const char* name;
        bool ok, fail, close;
        const char* toastKey;  // nullptr: none
        bool refetched;
        bool musicBack;
    };
    // A sent recording brings two answers, the result and the closing. Music returns exactly in
    // the cases with a closing answer, so after the failure alone it stays paused.
    const Case cases[] = {
        {"recorded and sent", true, false, true, "COMMENT_SUCCESS", true, true},
        {"recorder failed", false, true, false, "COMMENT_FAILED", false, false},
        {"recorder closed", false, false, true, nullptr, false, true},
    };
    // Background music has to be switched on, or the check for PLAYING inside the loop could not
    // hold.
    MRWSound::getInstance()->setMusic(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before scripted and recorded; otherwise its call would already
        // satisfy the wait for one call.
        ASSERT_TRUE(host::HostScript::reset());
        host::HostScript::setClock(ui().clock().steadyMilliseconds());
        // The recorder's keys are its sixth to eighth arguments; the host answers each on a
        // worker thread of its own, in the order scripted.
        if (c.ok) {
            // The placeholders count from zero, so ${arg5} is the sixth argument, the key for a
            // finished recording. It is scripted before the tap because the host replies as soon
            // as it is called.
            ASSERT_TRUE(host::HostScript::scriptReply("commentTheRecording", "NetInterfaceCallback",
                                                      "${arg5}", "/host/voice/comment.mp3", 0));
        }
        if (c.fail) {
            ASSERT_TRUE(host::HostScript::scriptReply("commentTheRecording", "NetInterfaceCallback",
                                                      "${arg6}", "no microphone", 0));
        }
        if (c.close) {
            ASSERT_TRUE(host::HostScript::scriptReply("commentTheRecording", "NetInterfaceCallback",
                                                      "${arg7}", "", 0));
        }
        SendComment* writer = openWriter();
        ASSERT_NE(nullptr, writer);
        // Started before the recorder opens, so that the state at the end shows whether the music
        // was paused and brought back.
        MRWSound::getInstance()->playBackGroundMusic();
        ASSERT_EQ(engine::AudioState::PLAYING, music());
        ui().snap(std::string("voice-writer-") + (c.ok ? "ok" : c.fail ? "fail" : "close"));
        // Taken after the page has opened, so its own first request for comments is not counted as
        // a repeat.
        const size_t asked = service().count("memberEvaluate/getEvaluate");

        ui().advanceClock(2100);
        ASSERT_TRUE(ui().tap("comment/Button_1"));
        // The call is made outside the test's own stepping, so the log may be read just after this
        // wait.
        ASSERT_TRUE(host::HostScript::awaitCalls("commentTheRecording", 1, 10000));
        const std::string call = host::HostScript::lastCall("commentTheRecording");
        EXPECT_NE(std::string::npos, call.find("[" + std::to_string(kBook) + "," +
                                               std::to_string(kMember) + ",1,\"13800004242\""))
            << call;
        // The host's threads must finish first and the app's queued work second; draining earlier
        // could miss an answer still on its way.
        ASSERT_TRUE(host::HostScript::awaitIdle(60000));
        ASSERT_TRUE(ui().drain());
        EXPECT_EQ(nullptr, ui().find("comment/send_btn")) << "the writer's layout went";

        if (c.toastKey != nullptr) {
            EXPECT_TRUE(toastSays(c.toastKey)) << c.toastKey;
        } else {
            // Gives a late toast a second to appear before its absence is checked.
            ui().advance(1.0);
            EXPECT_EQ("", ui().toast());
        }
        ASSERT_TRUE(ui().drain());
        // Compares two truth values, so it fails both when a needed request is missing and when an
        // unneeded one was made.
        EXPECT_EQ(c.refetched, service().count("memberEvaluate/getEvaluate") > asked)
            << "the page asks for the comments again after a sent one";
        EXPECT_EQ(c.musicBack ? engine::AudioState::PLAYING : engine::AudioState::PAUSED, music());
        // Leaves the page so that the next case opens it afresh for the same book.
        ASSERT_TRUE(ui().goBack());
        settle();
    }
}

}  // namespace
}  // namespace detailtest
