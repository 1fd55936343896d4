// The child page's edit panel: name, sex and birthday of the current child, sent to the server.
// The page's texts always show what is stored for the child: edits that were not saved never
// stand on the page as if they were.

#include "app/App.h"
#include "app/DropBox.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MyEditBox.h"
#include "app/Toast.h"
#include "data/ChildInfo.h"
#include "data/User.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"
#include "scenes/child/BabyCenter.h"
#include "scenes/kit/ScreenKit.h"

namespace {

using engine::ui::EditBox;
using engine::ui::TextureResType;

// The two option tags find their nodes in the layout once: setUpEditPanel then overwrites them
// with the selection, so later lookups go by name.
constexpr int kBoyTag = 252;
constexpr int kGirlTag = 253;
constexpr int kCommitTag = 106;
constexpr const char* kTexts[3] = {"Text_name", "Text_sex", "Text_birth"};
// Where the closed panel is parked. It is moved rather than hidden, so its controls and what they
// hold stay in place.
const engine::Vec2 kOutOfView(2736, 0);

}  // namespace

// Finds the panel's controls by their layout tags, creates the name and date boxes and connects
// the taps. A missing option or commit button leaves the rest of the panel working.
void BabyCenter::setUpEditPanel() {
    engine::Node* panel = ScreenKit::find(m_root, "node_edit");
    if (panel == nullptr)
        return;
    auto* boy = ScreenKit::childByTag<engine::ui::ImageView>(panel, kBoyTag);
    auto* girl = ScreenKit::childByTag<engine::ui::ImageView>(panel, kGirlTag);
    auto* commit = ScreenKit::childByTag<engine::ui::Widget>(panel, kCommitTag);
    m_nameBox = ScreenKit::makeEditBox(engine::Size(250, 30), "EDITBOX_KWEN", 20, 12,
                                       EditBox::InputMode::SINGLE_LINE,
                                       EditBox::InputFlag::SENSITIVE, engine::Vec2(595, 498));
    if (m_nameBox != nullptr) {
        m_nameBox->setName("editNameBox");
        panel->addChild(m_nameBox);
    }
    // The option tags become the selection: the chosen option 0, the other 1.
    if (boy != nullptr && girl != nullptr) {
        boy->setTag(0);
        girl->setTag(1);
        // The names must be set before selectSex runs, because it looks both options up by name
        // and does nothing if either is not found.
        boy->setName("boyOption");
        girl->setName("girlOption");
        // A stored sex of 1 selects the boy; any other value selects the girl. For a stored 2, the
        // girl's tag becomes 0 and commitEdit sends 2 again.
        selectSex(currentChild()->getChildrenSex() == 1);
        ScreenKit::onTap(boy, [this] {
            MRWSound::getInstance()->playButtonSound();
            selectSex(true);
        });
        ScreenKit::onTap(girl, [this] {
            MRWSound::getInstance()->playButtonSound();
            selectSex(false);
        });
    }
    m_dateBox = DropBox::create(engine::Vec2(479, 390), engine::Size(235, 20), "wryh.TTF",
                                engine::TextHAlignment::CENTER);
    if (m_dateBox != nullptr) {
        m_dateBox->setName("dateBox");
        m_dateBox->setDropEnable(true);
        panel->addChild(m_dateBox, 10);
    }
    if (commit != nullptr) {
        commit->setName("commitButton");
        // The guard drops a second tap within the same second, so a double tap does not send the
        // edit twice. The click sound is played in commitEdit, so a dropped tap is silent.
        ScreenKit::onTap(commit, [this] {
            MRWLayer::controlTouchTime(
                1, "BabyCentercommitButtonTime", [this] { commitEdit(); }, std::function<void()>());
        });
    }
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(m_root, "editButton"), [this] {
        MRWSound::getInstance()->playButtonSound();
        openEditPanel();
    });
}

// Keeps the choice in the option tags themselves; no member repeats it, and commitEdit reads the
// girl's tag. Pictures and tags must therefore change together.
void BabyCenter::selectSex(bool boyChosen) {
    engine::Node* panel = ScreenKit::find(m_root, "node_edit");
    auto* boy = ScreenKit::find<engine::ui::ImageView>(panel, "boyOption");
    auto* girl = ScreenKit::find<engine::ui::ImageView>(panel, "girlOption");
    if (boy == nullptr || girl == nullptr)
        return;
    boy->loadTexture(boyChosen ? "BabyCenter/res/UserInfo_Selected_2.png"
                               : "BabyCenter/res/UserInfo_Not-selected_2.png",
                     TextureResType::PLIST);
    girl->loadTexture(boyChosen ? "BabyCenter/res/UserInfo_Not-selected_1.png"
                                : "BabyCenter/res/UserInfo_Selected_1.png",
                      TextureResType::PLIST);
    boy->setTag(boyChosen ? 0 : 1);
    girl->setTag(boyChosen ? 1 : 0);
    boy->setTouchEnabled(true);
    girl->setTouchEnabled(true);
}

// Switches the page between showing and editing. Photo, edit button and the three texts are off
// exactly while the panel is in view, and any node that is not found is skipped.
void BabyCenter::setPanelOpen(bool open) {
    if (m_img_photo != nullptr)
        m_img_photo->setTouchEnabled(!open);
    if (auto* edit = ScreenKit::find<engine::ui::Widget>(m_root, "editButton")) {
        edit->setVisible(!open);
        edit->setTouchEnabled(!open);
    }
    for (const char* name : kTexts) {
        if (engine::Node* text = ScreenKit::find(m_root, name))
            text->setVisible(!open);
    }
    if (engine::Node* panel = ScreenKit::find(m_root, "node_edit"))
        panel->setPosition(open ? engine::Vec2::ZERO : kOutOfView);
}

// Fills no fields: they show whatever was last put in them, which is why closeEditPanel restores
// the stored values.
void BabyCenter::openEditPanel() {
    setPanelOpen(true);
}

void BabyCenter::closeEditPanel() {
    App::log("MODIFY_BABY_INFO_SUCCESS");
    if (m_root == nullptr)
        return;
    setPanelOpen(false);
    // A saved change is stored on the child before this event comes; an unsaved one is not, and
    // the panel's fields go back to the stored values with the texts.
    showStoredChild();
    App::log("MODIFY_BABY_INFO_SUCCESS---END");
}

// Checks the name, then sends name, birthday and sex. The panel stays open here; closing it is
// left to closeEditPanel.
void BabyCenter::commitEdit() {
    // Taken before the checks below, so it is set even when the commit stops at an empty name.
    m_oldName = currentChild()->getChildrenName();
    App::log("BabyCentercommitButtonTime");
    MRWSound::getInstance()->playButtonSound();
    if (m_nameBox == nullptr || m_dateBox == nullptr)
        return;
    const std::string name = App::check_input_str(m_nameBox->getString());
    // The checked name goes back into the box first, so the user sees exactly the text that is
    // tested and sent.
    m_nameBox->setString(name);
    if (name.empty()) {
        Toast::create(App::getString("MESAAGEBOX_ADDCHILD_NAME_ERROR"), true, 3);
        return;
    }
    auto* girl = ScreenKit::find<engine::ui::Widget>(m_root, "girlOption");
    // The girl's tag 0 means she is chosen and gives 2. Everything else gives 1, including a panel
    // without the girl option.
    const int sex = girl != nullptr && girl->getTag() == 0 ? 2 : 1;
    // The edit travels in a ChildInfo of its own. The current child is not written here, so the
    // page cannot show an unconfirmed value as stored.
    ChildInfo* values = ChildInfo::create();
    values->setChildrenName(name)->setChildrenBirth(m_dateBox->getDateText())->setChildrenSex(sex);
    AppHttp::getInstance()->httpAmendBabyInfo(User::getInstance()->getChildId(), values);
    if (engine::Node* wait = HttpWaiting::getInstance()->newWaitingLayer(-999, nullptr))
        addChild(wait, 1000);
    App::log("BabyCentercommitButtonTime---END");
}
