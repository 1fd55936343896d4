/*
 * Checks text entry by sending touches and keystrokes through the shared text input, with no real
 * keyboard. The fixture is itself the box's delegate and writes each callback to a log, so a test
 * can compare both the resulting text and the order of events. Focus belongs to one field at a
 * time and is global state, which the fixture releases after each test. Filtering, length limits,
 * password display and the change of focus between boxes are covered, and a text field is put
 * through similar steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TextField.h"

namespace uitest {
namespace {

using engine::Size;
using engine::ui::EditBox;
using engine::ui::TextField;
using engine::ui::TextInput;
using Strings = std::vector<std::string>;

class EditBoxTest : public UiTest, public engine::ui::EditBoxDelegate {
protected:
    void SetUp() override {
        UiTest::SetUp();
        box = EditBox::create(Size(300, 60), picture("editBox.png", 30, 30));
        box->setName("name");
        box->setPosition(400, 300);
        box->setPlaceHolder("your name");
        box->setDelegate(this);
        scene()->addChild(box);
    }
    void TearDown() override {
        // Focus is static state, so it is given up while the scene and this delegate still exist.
        TextInput::detach(TextInput::current());
        UiTest::TearDown();
    }

    void editBoxEditingDidBegin(EditBox*) override { log.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { log.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        log.push_back("changed:" + text);
    }
    void editBoxReturn(EditBox*) override { log.push_back("return"); }

    EditBox* box = nullptr;
    Strings log;
};

TEST_F(EditBoxTest, TapTakesTheKeyboardAndTypingReachesTheBox) {
    EXPECT_FALSE(TextInput::insertText("x"));  // nobody has the focus yet
    EXPECT_EQ(box->getDisplayedText(), "your name");
    ASSERT_TRUE(TouchInjector::tapNamed("name"));
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(TextInput::insertText("Li"));
    TextInput::insertText("n");
    TextInput::deleteBackward();
    TextInput::pressReturn();
    EXPECT_EQ(box->getText(), "Li");
    // One inserted string makes one change event, however many characters it holds: "Li" is
    // reported once. Return is reported before editing ends.
    EXPECT_EQ(log, (Strings{"begin", "changed:Li", "changed:Lin", "changed:Li", "return", "end"}));
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(TextInput::insertText("x"));
}

TEST_F(EditBoxTest, RefusesInputPastMaxLengthAndOutsideItsMode) {
    struct Case {
        const char* name;
        EditBox::InputMode mode;
        int maxLength;
        std::vector<std::string> typed;
        std::string expected;
    };
    // A maximum of 0 means no limit. With a limit, text that does not fit is cut and not refused
    // whole: "abc" then "defg" with 5 gives "abcde". Characters the mode rejects use up no room,
    // so "1x2y3z4" fills a limit of 4 with "1234". Each Chinese character takes three bytes in
    // UTF-8 but counts as one.
    const std::vector<Case> cases = {
        {"max length", EditBox::InputMode::SINGLE_LINE, 5, {"abc", "defg", "h"}, "abcde"},
        {"characters, not bytes", EditBox::InputMode::SINGLE_LINE, 3, {"小明你好"}, "小明你"},
        {"numeric", EditBox::InputMode::NUMERIC, 0, {"12a3", "-4.5", "六"}, "12345"},
        {"numeric and max", EditBox::InputMode::NUMERIC, 4, {"1x2y3z4", "5"}, "1234"},
        {"decimal, one point", EditBox::InputMode::DECIMAL, 0, {"3.1.4"}, "3.14"},
        {"single line", EditBox::InputMode::SINGLE_LINE, 0, {"a\nb"}, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one box, so its text is emptied and both settings are replaced for each
        // of them.
        box->setText("");
        box->setInputMode(c.mode);
        box->setMaxLength(c.maxLength);
        box->openKeyboard();
        for (const std::string& text : c.typed)
            TextInput::insertText(text);
        EXPECT_EQ(box->getText(), c.expected);
        box->closeKeyboard();
    }
}

TEST_F(EditBoxTest, FullBoxReportsNoChange) {
    box->setMaxLength(2);
    box->insertText("ab");
    // Forgets the change reported for "ab", so that the log shows only what the refused character
    // causes.
    log.clear();
    box->insertText("c");
    EXPECT_EQ(box->getText(), "ab");
    EXPECT_TRUE(log.empty());
}

TEST_F(EditBoxTest, PasswordShowsStarsAndSetTextIsNotFiltered) {
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    box->insertText("秘密12");
    EXPECT_EQ(box->getText(), "秘密12");
    // One star for each character: two Chinese characters and two digits give four, although they
    // take eight bytes.
    EXPECT_EQ(box->getDisplayedText(), "****");
    box->setInputMode(EditBox::InputMode::NUMERIC);
    // Mode filtering applies to typed input only. Text set by the program is kept even when the
    // mode would reject it.
    box->setText("abc");
    EXPECT_EQ(box->getText(), "abc");
}

TEST_F(EditBoxTest, AnotherBoxTakingTheFocusEndsEditing) {
    EditBox* other = EditBox::create(Size(300, 60), picture("editBox.png", 30, 30));
    scene()->addChild(other);
    box->openKeyboard();
    other->openKeyboard();
    EXPECT_FALSE(box->isEditing());
    // The second box has no delegate, so both entries come from the first one losing the focus.
    EXPECT_EQ(log, (Strings{"begin", "end"}));
    TextInput::insertText("7");
    EXPECT_EQ(other->getText(), "7");
    EXPECT_EQ(box->getText(), "");
    other->removeFromParent();  // leaving the scene gives the focus up
    EXPECT_FALSE(TextInput::insertText("8"));
}

TEST_F(EditBoxTest, TextFieldKeepsItsMaxLengthAndReportsEvents) {
    TextField* field = TextField::create("PIN", "hkhb.TTF", 20);
    field->setName("pin");
    field->setPosition(200, 200);
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    field->setPasswordEnabled(true);
    scene()->addChild(field);
    Strings events;
    field->addEventListener([&events](engine::Ref*, TextField::EventType type) {
        events.push_back(std::to_string(static_cast<int>(type)));
    });
    ASSERT_TRUE(TouchInjector::tapNamed("pin"));
    TextInput::insertText("123456");
    TextInput::deleteBackward();
    TextInput::pressReturn();
    EXPECT_EQ(field->getString(), "123");
    EXPECT_EQ(field->getDisplayedText(), "***");
    // The event types are logged as their numeric values, so reordering the enum would break this
    // line. The limit cuts "123456" to "1234" with a single insert event, deleting leaves "123",
    // and return shows up only as the detach.
    EXPECT_EQ(events, (Strings{"0", "2", "3", "1"}));  // attach, insert, delete, detach
}

}  // namespace
}  // namespace uitest
