// The child-profile centre through the scene driver: the guest's tip, the child's page against the
// local service, the switcher, adding and deleting a child, editing the current child, the
// reading record and the portrait.
//
// Sections, in order: the fixtures (offline, local, answered, hosted) and their helpers; the
// guest's tip; the seeded child's page; the switcher; adding and deleting a child; the sex boxes
// and editing the current child, answers to edits; the reading record and late replies; the
// portrait and the host's photo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CentresTestSupport.h"
#include "app/App.h"
#include "app/DropBox.h"
#include "app/MRWLayer.h"
#include "app/MySceneName.h"
#include "app/PhotoReceiver.h"
#include "data/ChildInfo.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/CheckBox.h"
#include "host/HostScript.h"
#include "scenes/child/BabyCenter.h"
#include "support/AnsweringService.h"
#include "support/SceneDriver.h"

namespace {

namespace stdfs = std::filesystem;
using testsupport::SceneDriver;
using LocalBaby = centrestest::CentresTest<SceneDriver::Service::Local>;
using OfflineBaby = centrestest::CentresTest<SceneDriver::Service::None>;

/// A children's list answer: ids from 1, names A, B, C ..., girls born 2020-05-01.
std::string childrenAnswer(int count, const std::string& first = "A") {
    // The list is assembled by hand, with a comma before each entry but the first, so a count of 0
    // still gives a valid empty array.
    std::string data;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            data += ",";
        // The given name replaces the first letter only: three children with the first called 小满
        // become 小满, B and C, with ids 1, 2 and 3.
        const std::string name = i == 0 ? first : std::string(1, static_cast<char>('A' + i));
        data += R"({"childrenId":)" + std::to_string(i + 1) +
                R"(,"childrenSex":2,"childrenName":")" + name +
                R"(","childrenBirth":"2020-05-01","avatarUrl":""})";
    }
    return R"({"code":0,"data":[)" + data + "]}";
}

// Fixture for tests that decide themselves what the service replies. Answers are set per request
// path and stay until replaced, so they must be in place before the action that sends the request.
// kHost is handed on to the base fixture and separates AnsweredBaby from HostedBaby. The base
// depends on the template argument, so inherited names need Base:: or a using declaration.
template <bool kHost>
class AnsweredBabyT : public centrestest::CentresTest<SceneDriver::Service::Answering, kHost> {
protected:
    using Base = centrestest::CentresTest<SceneDriver::Service::Answering, kHost>;
    using Base::ui;

    void answerChildren(int count, const std::string& first = "小满") {
        ui().answering()->answer("children/childrenList.do", childrenAnswer(count, first));
    }
    // Both values go into the JSON as they stand, so the caller also picks their type: 90 is sent
    // as a number, "\"90\"" as text. The reading record test relies on this for its malformed
    // replies.
    void answerRecord(const std::string& bookCount, const std::string& timeCount) {
        ui().answering()->answer("member/queryReadHistory.do", R"({"code":0,"data":{"bookCount":)" +
                                                                   bookCount + R"(,"timeCount":)" +
                                                                   timeCount + "}}");
    }
    /// Opens the page as a member whose list the service answers, and waits for the record.
    bool openPage(int children) {
        // The answers come first because opening the page already asks for them.
        answerChildren(children);
        answerRecord("4", "125");
        Base::pretendMember("13800000000");
        // -999 stands for no current child, so the current one has to come from the answered list
        // and not from an earlier state.
        User::getInstance()->setChildId(-999);
        // The drain lets the children's list arrive before the wait. The wait looks for a count of
        // zero, which would also hold if no record had been requested yet.
        return ui().open(BabyCenterScene) && ui().drain() && waitForRecords();
    }
    // The second drain, after the last request has ended, lets the page finish whatever the
    // replies set off before its texts are read.
    bool waitForRecords() {
        return ui().waitUntil([] { return BabyCenter::pendingRecordRequests() == 0; },
                              "the reading record") &&
               ui().drain();
    }
    /// The id of the one child that is not the current one (-999 when there is none).
    static int otherChild() {
        User* user = User::getInstance();
        // With more than one other child the last one listed wins, so this is meant for a list of
        // two.
        int other = -999;
        for (int id : user->getAllChildId()) {
            if (id != user->getChildId())
                other = id;
        }
        return other;
    }
    // Reads the switcher from left to right: the current child in slot 1, then two slots that hold
    // another child or the label for adding one.
    std::vector<std::string> slotNames() {
        return {ui().text("FileNode_1/Text_1"), ui().text("FileNode_2/Text_1"),
                ui().text("FileNode_3/Text_1")};
    }
};
using AnsweredBaby = AnsweredBabyT<false>;
using HostedBaby = AnsweredBabyT<true>;

// The guest's tip and the page
// ---------------------------------------------------------------------

TEST_F(OfflineBaby, AGuestSeesOnlyTheTipUntilTheHostsRefreshAfterASignIn) {
    // A stored visitor id together with member id -999 makes the app a guest. Both must be set
    // before the scene opens, since that is when the page picks the tip or the profile.
    MRWLayer::setFileValue("visitorMemberId", "555", MRWVisitor::getInstance()->getDirectory());
    User::getInstance()->setMemberId(-999);
    ASSERT_TRUE(ui().open(BabyCenterScene));
    ASSERT_EQ(1, MRWVisitor::getInstance()->getVisitorMode());
    EXPECT_TRUE(ui().visible("loginButton"));
    // The profile's texts are not merely hidden from a guest; they are not in the scene at all.
    EXPECT_EQ(nullptr, ui().find("Text_name"));
    ui().snap("guest-tip");

    // The same event is posted twice, before and after the sign-in, which shows that the page
    // looks at the member state anew each time and not just when it opens.
    ui().postEvent("everySceneRefresh");
    ASSERT_TRUE(ui().drain());
    EXPECT_TRUE(ui().visible("loginButton")) << "still a guest: the tip again";

    pretendMember("13800000000");
    ui().postEvent("everySceneRefresh");
    ASSERT_TRUE(ui().drain());
    // The page is exchanged in place, without a change of scene.
    EXPECT_EQ(BabyCenterScene, ui().scene());
    EXPECT_TRUE(ui().visible("Text_name"));
    EXPECT_EQ("*****", ui().text("Text_name")) << "no children yet";
    // With no child to show, the page falls back to the girl's wording, dashes for the birthday
    // and the default portrait.
    EXPECT_EQ(App::getString("LITTLE_PRINCESS"), ui().text("Text_sex"));
    EXPECT_EQ("------", ui().text("Text_birth"));
    EXPECT_EQ("other/headportaitdefult.png", ui().picture("goPhoto"));
}

TEST_F(LocalBaby, TheSeededChildsPageShowsHerRecordFromTheService) {
    ASSERT_TRUE(logInSeededMember());
    ASSERT_TRUE(ui().open(BabyCenterScene));
    ASSERT_TRUE(ui().drain());
    // waitForRecords belongs to the answered fixture, so the same wait is spelled out here.
    ASSERT_TRUE(ui().waitUntil([] { return BabyCenter::pendingRecordRequests() == 0; },
                               "the reading record"));
    ASSERT_TRUE(ui().drain());
    EXPECT_FALSE(ui().waiting()) << "the children's list closed the overlay";
    EXPECT_EQ("小满", ui().text("Text_name"));
    EXPECT_EQ(App::getString("LITTLE_PRINCESS"), ui().text("Text_sex"));
    EXPECT_EQ("2020-05-01", ui().text("Text_birth"));
    EXPECT_EQ("3", ui().text("Text_read_books"));
    // Hours and minutes are two parts of one total: 1 and 15 together make 75 minutes.
    EXPECT_EQ("1", ui().text("Text_read_hours"));
    EXPECT_EQ("15", ui().text("Text_read_mins"));
    ui().snap("child-page");
}

// The switcher ------------------------------------------------------------------------------------

TEST_F(AnsweredBaby, TheSwitcherShowsTheCurrentChildThenTheFirstAndLastOthers) {
    const std::string add = App::getString("DIANJITIANJIAHAIZI");
    // Opens the page with no children; the loop then replaces the list for each count without
    // opening the page again.
    ASSERT_TRUE(openPage(0));
    for (int count = 0; count <= 4; ++count) {
        // Forgets the children and the choice of the round before, so the new list alone decides
        // who is current.
        User::getInstance()->clearChildren();
        User::getInstance()->setChildId(-999);
        answerChildren(count, "A");
        // Asks for the list directly. The switcher is opened after the drain, so it is built from
        // the new children.
        AppHttp::getInstance()->httpChildren();
        ASSERT_TRUE(ui().drain());
        ASSERT_TRUE(ui().tap("Button_3")) << count;
        ASSERT_TRUE(ui().drain());

        // Start with three add slots and overwrite those that a child fills. With four children
        // listed in id order and A current, the others are B, C and D, so the slots read A, B, D
        // and C is not shown.
        std::vector<std::string> expected = {add, add, add};
        User* user = User::getInstance();
        // Read back from User because the app chose the current child; the test does not assume
        // that it is the first.
        const int current = user->getChildId();
        std::vector<int> others;
        for (int id : user->getAllChildId()) {
            if (id != current)
                others.push_back(id);
        }
        // With no children there is no record to ask for a name, so the slot keeps the add label.
        if (count > 0)
            expected[0] = user->getChild(current)->getChildrenName();
        if (!others.empty())
            expected[1] = user->getChild(others.front())->getChildrenName();
        if (others.size() > 1)
            expected[2] = user->getChild(others.back())->getChildrenName();
        EXPECT_EQ(expected, slotNames()) << count << " children";
        if (count == 2)
            ui().snap("switcher");

        // Delete mode: only the other children carry a delete button.
        pause();
        ASSERT_TRUE(ui().tap("Button_9"));
        EXPECT_EQ(App::getString("WANCHENG"), ui().text("Button_9"));
        EXPECT_FALSE(ui().visible("FileNode_1/Button_1")) << count;
        // Slot 2 holds another child from two children on, slot 3 from three on. Below that they
        // are add slots with nothing to delete.
        EXPECT_EQ(count >= 2, ui().visible("FileNode_2/Button_1")) << count;
        EXPECT_EQ(count >= 3, ui().visible("FileNode_3/Button_1")) << count;
        pause();
        ASSERT_TRUE(ui().tap("back"));
        pause();
        // The switcher must be gone before the next round, which opens it again from the page.
        EXPECT_EQ(nullptr, ui().find("Button_9"));
    }
}

TEST_F(AnsweredBaby, TappingAnotherChildMakesItCurrentAndTheCurrentOneDoesNothing) {
    ASSERT_TRUE(openPage(2));
    const int first = User::getInstance()->getChildId();
    ASSERT_TRUE(ui().tap("Button_3"));
    // Slot 1 is the current child, so this tap must leave the choice alone.
    ASSERT_TRUE(ui().tap("FileNode_1/Image_1"));
    EXPECT_EQ(first, User::getInstance()->getChildId());
    pause();
    // Taken before the tap, because choosing a child moves it to slot 1 and refills the others.
    const std::string other = ui().text("FileNode_2/Text_1");
    ASSERT_TRUE(ui().tap("FileNode_2/Image_1"));
    ASSERT_TRUE(ui().drain());
    EXPECT_NE(first, User::getInstance()->getChildId());
    EXPECT_EQ(other, ui().text("FileNode_1/Text_1"));
    pause();
    ASSERT_TRUE(ui().tap("back"));
    // Closing the switcher turns the page to the new child and fetches that child's record, which
    // has to be in before the texts are compared.
    ASSERT_TRUE(waitForRecords());
    EXPECT_EQ(other, ui().text("Text_name")) << "the page shows the new child on closing";
}

TEST_F(LocalBaby, AChildIsAddedWithItsCjkNameOnlyAndDeletedAgain) {
    ASSERT_TRUE(logInSeededMember());
    ASSERT_TRUE(ui().open(BabyCenterScene));
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().tap("Button_3"));
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ("小满", ui().text("FileNode_1/Text_1"));
    // The seeded service decides how many children there are, so the later checks compare with
    // this count and not with a fixed number.
    const size_t before = User::getInstance()->getAllChildId().size();
    // Slot 2 is an add slot here, so the tap opens the box for a new child instead of switching.
    ASSERT_TRUE(ui().tap("FileNode_2/Image_1"));
    ASSERT_TRUE(ui().visible("addchild/Button_2"));
    ASSERT_NE(nullptr, ui().find("nameBox"));
    ui().snap("add-child");
    // A portrait arriving while the box is open changes the children's list, not the box.
    MRWLayer::sendNotify("BabyCenterSceneChangeChildren", "BabyCenter", -999);
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().visible("addchild/Button_2")) << "a portrait's arrival closed the box";

    // Nothing in this name survives the filter, so the commit sees an empty name and is refused
    // with a message.
    ASSERT_TRUE(type("nameBox", "Tom2"));
    ASSERT_TRUE(ui().tap("addchild/Button_2"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(App::getString("MESAAGEBOX_ADDCHILD_NAME_ERROR"), ui().toast());
    ASSERT_NE(nullptr, ui().find<MyEditBox>("nameBox")) << "the box stays";
    EXPECT_EQ("", ui().find<MyEditBox>("nameBox")->getString()) << "Latin letters are dropped";
    EXPECT_TRUE(ui().visible("addchild/Button_2")) << "the box stays";

    pause();
    ASSERT_TRUE(ui().tap("CheckBox_w"));
    // Mixed input is accepted with its CJK part alone: "Tom小明" is saved as 小明.
    ASSERT_TRUE(type("nameBox", "Tom小明"));
    pause();
    ASSERT_TRUE(ui().tap("addchild/Button_2"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(nullptr, ui().find("addchild")) << "an added child closes the box";
    ASSERT_EQ(before + 1, User::getInstance()->getAllChildId().size());
    // The service hands out the id, so the new child is looked up by the name it should have been
    // saved under.
    int added = -999;
    for (int id : User::getInstance()->getAllChildId()) {
        if (User::getInstance()->getChild(id)->getChildrenName() == "小明")
            added = id;
    }
    ASSERT_NE(-999, added) << "the name kept its CJK";
    // Sex is stored as 1 for a boy and 2 for a girl, and CheckBox_w was tapped above.
    EXPECT_EQ(2, User::getInstance()->getChild(added)->getChildrenSex());
    // The new child is the first one that is not current, which puts it in the slot that was used
    // to add it.
    EXPECT_EQ("小明", ui().text("FileNode_2/Text_1"));

    // Delete mode, the confirmation, and the slot is an add slot again.
    pause();
    ASSERT_TRUE(ui().tap("Button_9"));
    pause();
    // In delete mode this button belongs to the child in slot 2, the one just added. The message
    // box must be confirmed before anything is removed.
    ASSERT_TRUE(ui().tap("FileNode_2/Button_1"));
    ASSERT_TRUE(ui().tap("messagebox2/Button_1"));
    ASSERT_TRUE(ui().drain());
    EXPECT_TRUE(toastShows(App::getString("SHANCHUBAOBEICHENGGONG")));
    EXPECT_EQ(before, User::getInstance()->getAllChildId().size());
    EXPECT_EQ(App::getString("DIANJITIANJIAHAIZI"), ui().text("FileNode_2/Text_1"));
    // The button is back to its edit label, so a finished deletion also leaves delete mode.
    EXPECT_EQ(App::getString("BIANJI"), ui().text("Button_9"));
}

TEST_F(AnsweredBaby, TheSexBoxesShowTheLastChoiceAndTheChildIsSavedWithIt) {
    ASSERT_TRUE(openPage(1));
    ASSERT_TRUE(ui().tap("Button_3"));
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().tap("FileNode_2/Image_1"));
    ASSERT_TRUE(ui().visible("addchild/Button_2"));
    // These pointers hold only while this box is open. The second box further down is a new one,
    // so its check boxes are looked up again.
    auto* boy = ui().find<engine::ui::CheckBox>("addchild/CheckBox_m");
    auto* girl = ui().find<engine::ui::CheckBox>("addchild/CheckBox_w");
    ASSERT_NE(nullptr, boy);
    ASSERT_NE(nullptr, girl);
    // Both saves in this test get the same id back, so the choice is checked in the parameters
    // sent and not in the stored children.
    ui().answering()->answer("children/addChildren.do", R"({"code":0,"childrenId":7})");

    // One tap and the state expected after it; the girl's box must be the opposite each time.
    struct Choice {
        const char* tapped;
        bool boy;
    };
    // A box and its label each choose; tapping the chosen box again keeps it chosen.
    for (const Choice& choice :
         {Choice{"CheckBox_m", true}, Choice{"CheckBox_m", true}, Choice{"CheckBox_w", false},
          Choice{"Image_3", true}, Choice{"Image_4", false}, Choice{"CheckBox_w", false},
          Choice{"CheckBox_m", true}}) {
        pause();
        ASSERT_TRUE(ui().tap(std::string("addchild/") + choice.tapped));
        EXPECT_EQ(choice.boy, boy->isSelected()) << "after " << choice.tapped;
        EXPECT_EQ(!choice.boy, girl->isSelected()) << "after " << choice.tapped;
        // The selected state and the drawn cross are checked apart, since a box could hold the
        // right state and still show the wrong mark.
        EXPECT_EQ(choice.boy, boy->isCrossShown()) << "after " << choice.tapped;
        EXPECT_EQ(!choice.boy, girl->isCrossShown()) << "after " << choice.tapped;
    }
    // Quick taps, inside the sound's one-second guard, still each choose.
    for (const Choice& choice : {Choice{"CheckBox_w", false}, Choice{"CheckBox_w", false},
                                 Choice{"Image_3", true}, Choice{"CheckBox_m", true}}) {
        // No pause between these taps, unlike the loop above. The last one picks the boy, which is
        // the choice the save below must carry.
        ASSERT_TRUE(ui().tap(std::string("addchild/") + choice.tapped));
        EXPECT_EQ(choice.boy, boy->isSelected()) << "after a quick " << choice.tapped;
        EXPECT_EQ(!choice.boy, girl->isSelected()) << "after a quick " << choice.tapped;
    }
    ui().snap("boy-chosen");
    ASSERT_TRUE(type("nameBox", "小明"));
    pause();
    ASSERT_TRUE(ui().tap("addchild/Button_2"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ("1", ui().answering()->last("children/addChildren.do").params["childrenSex"])
        << "saved as a boy";

    // And the other way round in a new box.
    ASSERT_TRUE(ui().tap("FileNode_2/Image_1"));
    ASSERT_TRUE(ui().visible("addchild/Button_2"));
    pause();
    ASSERT_TRUE(ui().tap("addchild/CheckBox_w"));
    EXPECT_TRUE(ui().find<engine::ui::CheckBox>("addchild/CheckBox_w")->isSelected());
    EXPECT_FALSE(ui().find<engine::ui::CheckBox>("addchild/CheckBox_m")->isSelected());
    ASSERT_TRUE(type("nameBox", "小红"));
    pause();
    ASSERT_TRUE(ui().tap("addchild/Button_2"));
    ASSERT_TRUE(ui().drain());
    // Kept as a const copy, so the parameters are read with at(), which also fails loudly if one
    // was not sent; operator[] would add an empty entry.
    const nettest::ServiceRequest saved = ui().answering()->last("children/addChildren.do");
    EXPECT_EQ("小红", saved.params.at("childrenName"));
    EXPECT_EQ("2", saved.params.at("childrenSex")) << "saved as a girl";
}

// Editing the current child -----------------------------------------------------------------------

TEST_F(AnsweredBaby, ThePageShowsTheStoredChildUnlessASaveSucceeded) {
    // One child with a known name, sex and birthday gives each of the following steps the same
    // stored state to fall back to.
    ASSERT_TRUE(openPage(1));
    ASSERT_EQ("小满", ui().text("Text_name"));
    ASSERT_TRUE(ui().tap("editButton"));
    // The edit panel takes the place of the page's texts, so a visible Text_name later means that
    // the panel has closed.
    EXPECT_FALSE(ui().visible("Text_name"));
    ASSERT_NE(nullptr, ui().find("editNameBox"));
    ui().snap("edit-panel");

    // Opened and confirmed without a pick, the date box keeps the stored birthday.
    auto* date = ui().find<DropBox>("dateBox");
    ASSERT_NE(nullptr, date);
    ASSERT_TRUE(ui().tap(date->getOpenButton()));
    ASSERT_TRUE(date->isOpen());
    ui().snap("date-picker");
    ASSERT_TRUE(ui().tap(date->getConfirmButton()));
    // The box writes the stored 2020-05-01 with dots, and this is also the form it sends to the
    // service.
    EXPECT_EQ("2020.05.01", date->getDateText());

    // Closed without saving: the page shows what is stored, not the unsent name.
    ASSERT_TRUE(type("editNameBox", "大壮"));
    ASSERT_TRUE(ui().tap("boyOption"));
    // Opening the switcher leaves the edit panel without a commit, which drops the typed name and
    // the tapped sex.
    ASSERT_TRUE(ui().tap("Button_3"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ("小满", ui().text("Text_name"));
    EXPECT_EQ(App::getString("LITTLE_PRINCESS"), ui().text("Text_sex"));
    pause();
    ASSERT_TRUE(ui().tap("back"));
    pause();

    // A refused change: the panel stays open and the page still holds the stored name.
    ui().answering()->answer("children/updateChildren.do", R"({"code":1})");
    ASSERT_TRUE(ui().tap("editButton"));
    ASSERT_TRUE(type("editNameBox", "大壮"));
    ASSERT_TRUE(ui().tap("commitButton"));
    ASSERT_TRUE(ui().drain());
    // The service did answer, but any code other than success must count as a refusal. Here it is
    // 1.
    EXPECT_EQ(App::getString("MODIFY_INFO_FAILED"), ui().toast());
    EXPECT_TRUE(ui().visible("editNameBox")) << "the panel stays open";
    // The birthday is sent along although the date was not touched in this round.
    EXPECT_EQ("2020.05.01",
              ui().answering()->last("children/updateChildren.do").params["childrenBirth"]);

    // A failed request changes nothing either.
    ui().answering()->answer("children/updateChildren.do", "not json");
    pause();
    // The panel is still open with the name typed before, so the same change goes out again, this
    // time to a reply that cannot be parsed.
    ASSERT_TRUE(ui().tap("commitButton"));
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().tap("Button_3"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ("小满", ui().text("Text_name"));
    pause();
    ASSERT_TRUE(ui().tap("back"));
    pause();

    // A saved change shows once the server took it.
    ui().answering()->answer("children/updateChildren.do", R"({"code":0})");
    ASSERT_TRUE(ui().tap("editButton"));
    // The name filter works here as it does in the add box: the Latin part is dropped and 大壮
    // remains.
    ASSERT_TRUE(type("editNameBox", "Ben大壮"));
    ASSERT_TRUE(ui().tap("boyOption"));
    ASSERT_TRUE(ui().tap("commitButton"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ("1", ui().answering()->last("children/updateChildren.do").params["childrenSex"]);
    EXPECT_TRUE(ui().visible("Text_name")) << "closed";
    EXPECT_EQ("大壮", ui().text("Text_name"));
    EXPECT_EQ(App::getString("LITTLE_PRINCE"), ui().text("Text_sex"));
    // After a save the page shows the birthday as it was sent, with dots, and no longer in the
    // service's form with dashes.
    EXPECT_EQ("2020.05.01", ui().text("Text_birth"));
}

TEST_F(AnsweredBaby, AnAnswerToAnEditIsStoredOnlyForTheChildItWasSentFor) {
    ASSERT_TRUE(openPage(2));
    User* user = User::getInstance();
    // Both ids are taken before the switch, since afterwards the current id no longer names the
    // child being edited.
    const int edited = user->getChildId();
    const int other = otherChild();
    ASSERT_NE(-999, other);
    const std::string otherName = user->getChild(other)->getChildrenName();

    ui().answering()->answer("children/updateChildren.do", R"({"code":0})");
    ASSERT_TRUE(ui().tap("editButton"));
    ASSERT_TRUE(type("editNameBox", "大壮"));
    ASSERT_TRUE(ui().tap("boyOption"));
    // The commit's touch alone, without a frame: the answer cannot be in before the switch.
    const engine::Rect commit = ui().screenRect(ui().find("commitButton"));
    engine::TouchInjector::tap(engine::Vec2(commit.getMidX(), commit.getMidY()));
    // The switch falls between the commit and its answer. An answer stored under the id that is
    // current on arrival would rename the wrong child.
    user->setChildId(other);
    ASSERT_TRUE(ui().drain());
    // One request, and it names the edited child although the other one is current by now.
    ASSERT_EQ(1u, ui().answering()->count("children/updateChildren.do"));
    ASSERT_EQ(std::to_string(edited),
              ui().answering()->last("children/updateChildren.do").params["childrenId"]);

    // Held records and stored files alike: the edited child changed, the current one did not.
    struct Expected {
        int id;
        std::string name;
        int sex;
        std::string birth;  // the date box sends its own format
    };
    for (const Expected& child :
         {Expected{edited, "大壮", 1, "2020.05.01"}, Expected{other, otherName, 2, "2020-05-01"}}) {
        // RefPtr holds a reference of its own, so the one that comes with create() is given back
        // on the next line.
        engine::RefPtr<ChildInfo> stored(ChildInfo::create());
        stored->release();
        // Giving a fresh record an id brings in what is stored for that child, so the loop
        // compares the saved data next to the record User holds.
        stored->setChildrenId(child.id);
        for (ChildInfo* record : {user->getChild(child.id), stored.get()}) {
            EXPECT_EQ(child.name, record->getChildrenName()) << child.id;
            EXPECT_EQ(child.sex, record->getChildrenSex()) << child.id;
            EXPECT_EQ(child.birth, record->getChildrenBirth()) << child.id;
        }
    }
    // The switch starts a record request as well, so the page is read once that has ended.
    ASSERT_TRUE(waitForRecords());
    EXPECT_EQ(otherName, ui().text("Text_name")) << "the page shows the current child's own name";
    EXPECT_EQ(App::getString("LITTLE_PRINCESS"), ui().text("Text_sex"));
}

// The reading record ------------------------------------------------------------------------------

TEST_F(AnsweredBaby, TheReadingRecordShowsHoursAndMinutesAndKeepsWhatABadReplyLacks) {
    ASSERT_TRUE(openPage(1));
    const int child = User::getInstance()->getChildId();
    // The record answered 4 books and 125 minutes, which is shown as 2 hours and 5 minutes.
    EXPECT_EQ("4", ui().text("Text_read_books"));
    EXPECT_EQ("2", ui().text("Text_read_hours"));
    EXPECT_EQ("5", ui().text("Text_read_mins"));
    EXPECT_EQ(std::to_string(child),
              ui().answering()->last("member/queryReadHistory.do").params["childrenId"]);
    // books and minutes are raw JSON values for the reply; the other three are the texts expected
    // afterwards.
    struct Case {
        const char* books;
        const char* minutes;
        const char* shownBooks;
        const char* shownHours;
        const char* shownMinutes;
    };
    // Each case follows the one before, so "unchanged" means its shown values.
    for (const Case& c : {Case{"5", "59.9", "5", "0", "59"}, Case{"\"6\"", "1e12", "5", "0", "59"},
                          Case{"7", "-5", "7", "0", "59"}, Case{"8", "\"90\"", "8", "0", "59"},
                          Case{"9", "150", "9", "2", "30"}}) {
        // Each value is judged on its own. 59.9 is cut to 59 minutes, and 150 becomes 2 hours 30.
        // A number sent as text, a negative total and the huge 1e12 leave the old text standing,
        // so 7 books with -5 minutes changes the books alone.
        answerRecord(c.books, c.minutes);
        ui().layer<BabyCenter>()->getReadRecord(child);
        ASSERT_TRUE(waitForRecords());
        EXPECT_EQ(c.shownBooks, ui().text("Text_read_books")) << c.books << " " << c.minutes;
        EXPECT_EQ(c.shownHours, ui().text("Text_read_hours")) << c.books << " " << c.minutes;
        EXPECT_EQ(c.shownMinutes, ui().text("Text_read_mins")) << c.books << " " << c.minutes;
    }
    ui().answering()->answer("member/queryReadHistory.do",
                             R"({"code":"0","data":{"bookCount":1,"timeCount":1}})");
    // The reply's 1 book and 1 minute would show if its code were accepted, so the 9 from the last
    // case must remain.
    ui().layer<BabyCenter>()->getReadRecord(child);
    ASSERT_TRUE(waitForRecords());
    EXPECT_EQ("9", ui().text("Text_read_books")) << "a code in text is no success";
}

TEST_F(AnsweredBaby, ALateReplyForThePreviousChildIsDroppedAndTheTextsFollowTheChild) {
    // Opening leaves 4 books and 125 minutes on the page for the first child, the values a dropped
    // reply must not disturb.
    ASSERT_TRUE(openPage(2));
    User* user = User::getInstance();
    const int first = user->getChildId();
    const int second = otherChild();
    ASSERT_NE(-999, second);
    ASSERT_EQ("2", ui().text("Text_read_hours"));

    // The first child's request is on its way when the second child becomes current.
    answerRecord("11", "61");
    // This reply would show 11 books and 1 hour 1 minute, values unlike those on the page, so
    // taking it by mistake could not go unnoticed.
    ui().layer<BabyCenter>()->getReadRecord(first);
    user->setChildId(second);
    // A dropped reply must still lower the count of pending requests, or this wait would not end.
    ASSERT_TRUE(waitForRecords());
    EXPECT_EQ("4", ui().text("Text_read_books")) << "the late reply was dropped";
    EXPECT_EQ(std::to_string(first),
              ui().answering()->last("member/queryReadHistory.do").params["childrenId"]);

    // The page turns to the second child: its texts start over, then its own record shows.
    answerRecord("2", "30");
    // The reply is held back so that the cleared texts can be seen; otherwise the new record could
    // arrive before they are read. The hold has to be in place before the event sends the request.
    ui().answering()->hold("member/queryReadHistory.do");
    ui().postEvent("BabyCenterSceneShowChild");
    ui().step();  // the event's frame: the request is only now sent
    EXPECT_EQ("0", ui().text("Text_read_books"));
    ui().answering()->release("member/queryReadHistory.do");
    ASSERT_TRUE(waitForRecords());
    EXPECT_EQ("2", ui().text("Text_read_books"));
    // 30 minutes gives 0 hours, so the 2 of the first child must be overwritten and not left
    // standing.
    EXPECT_EQ("0", ui().text("Text_read_hours"));
    EXPECT_EQ("30", ui().text("Text_read_mins"));
    EXPECT_EQ(std::to_string(second),
              ui().answering()->last("member/queryReadHistory.do").params["childrenId"]);
}

// The portrait ------------------------------------------------------------------------------------

TEST_F(HostedBaby, ANewPortraitIsTakenOnlyForTheChildAskedAndShowsOnceItsFileIsThere) {
    ASSERT_TRUE(openPage(1));
    // The id is needed twice: to read this child's record and to check the directory its portrait
    // is saved in.
    const int child = User::getInstance()->getChildId();

    // A reply naming another child changes nothing.
    ASSERT_TRUE(host::HostScript::scriptReply(
        "replaceavatarActivity", "CrossPlatformCallback",
        R"({"call":"1","task":"${task}","childId":"77","oldHead":"","newHead":"/tmp/x.png"})", "",
        0));
    ASSERT_TRUE(ui().tap("goPhoto"));
    ASSERT_TRUE(host::HostScript::awaitIdle(60000));
    ASSERT_TRUE(ui().drain());
    // The reply offered a new path, but for child 77, so the child that was asked about keeps its
    // empty one.
    EXPECT_EQ("", User::getInstance()->getChild(child)->getPath());
    EXPECT_FALSE(User::getInstance()->hasChild(77)) << "no record is made for another id";

    // The host's own answer echoes the request once it has written the photo there (no service
    // is configured here, so it stays on the device): the new path is taken and the picture
    // shows at the next portrait refresh.
    ASSERT_TRUE(host::HostScript::reset());
    // The reset removed the scripted reply, so the host answers by itself again, and its clock is
    // set to the driver's time.
    host::HostScript::setClock(ui().clock().steadyMilliseconds());
    ASSERT_TRUE(ui().tap("goPhoto"));
    // The host answers some time after the tap, so the test waits for the path to appear in the
    // child's record.
    ASSERT_TRUE(
        ui().waitUntil([child] { return !User::getInstance()->getChild(child)->getPath().empty(); },
                       "the new portrait's path"));
    const std::string path = User::getInstance()->getChild(child)->getPath();
    // find() returning 0 means the path starts with this text: the photo lies in the child's own
    // directory below the data directory.
    EXPECT_EQ(0u, path.find(User::getDataDir() + "/" + std::to_string(child) + "/"));
    EXPECT_TRUE(toastShows(App::getString("SHANGCHUANTOUXIANGCHEGNGONG")));
    EXPECT_TRUE(stdfs::is_regular_file(path)) << "the host wrote the photo where it was asked";
    // Lets enough time pass for the page's next portrait refresh; the path alone does not change
    // the picture yet.
    ui().advance(2.1);
    EXPECT_EQ(path, ui().picture("goPhoto"));
}

TEST_F(AnsweredBaby, TheCentresLayerShowsTheHostsPhoto) {
    ASSERT_TRUE(openPage(1));
    // The receiver is found under tag 9 of the running scene. The cast gives null if that node
    // does not take photos, and the next line stops the test then.
    auto* receiver = dynamic_cast<bridge::PhotoReceiver*>(ui().shownScene()->getChildByTag(9));
    ASSERT_NE(nullptr, receiver);
    // Copied to a path of its own, so the check cannot pass on a picture the page already showed.
    // copy_file throws if the target exists.
    const std::string photo = ui().writable() + "photo.png";
    stdfs::copy_file(
        engine::FileUtils::getInstance()->fullPathForFilename("other/headportaitnull.png"), photo);
    // Called directly, without a host reply, so this covers the display alone and needs no new
    // path in the child's record.
    receiver->showTakenPhoto(photo);
    EXPECT_EQ(photo, ui().picture("goPhoto"));
}

}  // namespace
