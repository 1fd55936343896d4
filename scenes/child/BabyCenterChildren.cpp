// The child switcher (the current child and up to two others, add slots, a delete mode with its
// confirmation) and the add-child box.

#include <memory>
#include <vector>

#include "app/App.h"
#include "app/DropBox.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MyEditBox.h"
#include "app/Toast.h"
#include "data/ChildInfo.h"
#include "data/User.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"
#include "scenes/child/BabyCenter.h"
#include "scenes/kit/ScreenKit.h"

namespace {

using engine::ui::EditBox;

constexpr const char* kSwitcherLayout = "BabyCenter/csb/qiehuan.csb";
constexpr const char* kAddLayout = "LoginScene/csb/addchild.csb";
constexpr const char* kSlots[3] = {"FileNode_1", "FileNode_2", "FileNode_3"};
// Shared by the back and the edit button, so a tap on one also holds off the other for the guard's
// time.
constexpr const char* kBackKey = "FIND_BUTTON_BYNAME_BABYCENTER_CHANGECHILD_BACK_Time";
constexpr const char* kSlotTapKey = "ChangeHeadPortraitClickTime";
constexpr const char* kChanged = "BabyCenterSceneChangeChildren";
constexpr const char* kShowDelete = "BabyCenterSceneShowDeleteButton";

// Callers look widgets up under the layer's getParentNode(), but tie removal to the returned layer
// itself. The result can be null and has to be tested before use.
MRWLayer* popUp(const char* layout) {
    MRWParamMap params;
    MRWLayer::insertMap4ParaType(params, "className", -999, "changeChild");
    MRWLayer::insertMap4ParaType(params, "csb", -999, layout);
    return MRWLayer::create(params);
}

// The layer and the widgets under it may be gone on return, so callers must not use them
// afterwards.
void closePopUp(MRWLayer* layer) {
    layer->removeAllChildrenWithCleanup(true);
    layer->removeFromParentAndCleanup(true);
}

// Lets the action through at most once a second for each key. A refused tap does nothing, since
// the fallback is empty.
void guarded(const char* key, std::function<void()> action) {
    MRWLayer::controlTouchTime(1, key, std::move(action), std::function<void()>());
}

}  // namespace

// The switcher ------------------------------------------------------------------------------------

void BabyCenter::initChangeChild() {
    MRWLayer* layer = popUp(kSwitcherLayout);
    if (layer == nullptr)
        return;
    engine::Node* root = layer->getParentNode();
    if (auto* back = ScreenKit::find<engine::ui::Widget>(root, "back")) {
        back->setAnchorPoint(engine::Vec2(0, 1));
        back->setPositionX(ScreenKit::leftEdgeX());
        ScreenKit::onTap(back, [layer] {
            guarded(kBackKey, [layer] {
                MRWSound::getInstance()->playButtonSound();
                closePopUp(layer);
                MRWLayer::sendNotify("BabyCenterSceneShowChild", "BabyCenter", -999);
            });
        });
    }
    // With one slot missing from the layout, none is filled and no refill listener is set.
    bool allSlots = true;
    for (const char* name : kSlots)
        allSlots = allSlots && ScreenKit::find(root, name) != nullptr;
    if (allSlots) {
        fillSlots(root);
        // Tied to the layer, so the listener ends with the pop-up and does not reach for root
        // afterwards.
        ScreenKit::listen(layer, kChanged, [this, root](int) { fillSlots(root); });
    }
    if (auto* edit = ScreenKit::find<engine::ui::Widget>(root, "Button_9")) {
        // The tag holds the mode: 0 is normal, 1 is deleting. Entering shows the delete buttons
        // through kShowDelete; leaving sends kChanged, and the refill hides them again in
        // setNodeChild.
        edit->setTag(0);
        ScreenKit::onTap(edit, [edit] {
            guarded(kBackKey, [edit] {
                MRWSound::getInstance()->playButtonSound();
                if (edit->getTag() != 0) {
                    edit->setTag(0);
                    ScreenKit::setText(edit, App::getString("BIANJI"));
                    MRWLayer::sendNotify(kChanged, "BabyCenter", -999);
                } else {
                    edit->setTag(1);
                    ScreenKit::setText(edit, App::getString("WANCHENG"));
                    MRWLayer::sendNotify(kShowDelete, "BabyCenter", -999);
                }
            });
        });
        // kChanged also comes from a tap on a child or from a new portrait. The refill then hides
        // the delete buttons, so the mode and the label have to go back with them.
        ScreenKit::listen(edit, kChanged, [edit](int) {
            edit->setTag(0);
            ScreenKit::setText(edit, App::getString("BIANJI"));
        });
    }
    ScreenKit::centreInView(root);
    addChild(layer, 0);
}

// With 7 as the current child and the ids 3, 7, 5, 9, the slots get 7, 3 and 9: 5 takes the last
// slot first and 9 replaces it. Places without a child keep -999.
void BabyCenter::fillSlots(engine::Node* popupRoot) {
    User* user = User::getInstance();
    const int current = user->getChildId();
    int ids[3] = {current, -999, -999};
    for (int id : user->getAllChildId()) {
        if (id == current)
            continue;
        // The first other child takes slot 1; every later one slot 2, which keeps the last.
        if (ids[1] == -999)
            ids[1] = id;
        else
            ids[2] = id;
    }
    for (int index = 0; index < 3; ++index) {
        // childRecord gives a record for -999 too, and setNodeChild turns that into an add slot.
        // The handle lasts for one turn of the loop, which is enough because setNodeChild copies
        // the id, name and path and keeps no pointer to the child.
        engine::RefPtr<ChildInfo> child = childRecord(ids[index]);
        setNodeChild(ScreenKit::find(popupRoot, kSlots[index]), index, child.get());
    }
}

void BabyCenter::setNodeChild(engine::Node* slot, int index, ChildInfo* child) {
    if (slot == nullptr)
        return;
    // Each fill with a child adds a kShowDelete listener to the slot. Without this removal refills
    // would pile them up, and old ones would still act for a previous child.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(slot);
    auto* remove = ScreenKit::find<engine::ui::Widget>(slot, "Button_1");
    auto* picture = ScreenKit::find<engine::ui::ImageView>(slot, "Image_1");
    auto* name = ScreenKit::find<engine::ui::Text>(slot, "Text_1");
    if (remove == nullptr || picture == nullptr || name == nullptr)
        return;
    std::string shownName;
    std::string path;
    // A null child is treated like the id -999; an id of 0 or less leads to the add slot.
    const int id = child != nullptr ? child->getChildrenId() : -999;
    picture->setTouchEnabled(true);
    if (id > 0) {
        shownName = child->getChildrenName();
        path = child->getPath();
        if (index != 0) {
            // The tap makes this child the current one, and the refill that kChanged sets off
            // moves it to slot 0.
            picture->addClickEventListener([id](engine::Ref*) {
                guarded(kSlotTapKey, [id] {
                    MRWSound::getInstance()->playButtonSound();
                    User::getInstance()->setChildId(id);
                    MRWLayer::sendNotify(kChanged, "BabyCenter", -999);
                });
            });
        } else {
            // The current child needs no switching. Passing null clears a handler that an earlier
            // fill may have left, such as the add-child one.
            picture->addClickEventListener(nullptr);
        }
        // The delete button gets its tap when delete mode starts, for the child now in the slot.
        // Slot 0 is left out, so the current child cannot be deleted here; add slots register no
        // such listener.
        ScreenKit::listen(slot, kShowDelete, [this, remove, id, index](int) {
            if (id < 0 || index == 0)
                return;
            remove->setVisible(true);
            ScreenKit::onTap(remove, [this, id] {
                guarded("FIND_BUTTON_BYNAME_BABYCENTER_CHANGECHILD_CHILD_DELETETime", [this, id] {
                    MRWSound::getInstance()->playButtonSound();
                    // The delete request goes out from the confirm action; cancelling does
                    // nothing. The box joins at order 11, above the switcher at 0.
                    MRWLayer* box = MRWLayer::MyMessageBox(
                        App::getString("QUEDINGSHANCHU"), App::getString("QUEDING"),
                        [id] { AppHttp::getInstance()->httpDeleteChild(id); },
                        App::getString("QUXIAO"), [] {});
                    if (box != nullptr)
                        addChild(box, 11);
                });
            });
        });
    } else {
        path = "other/headportaitnull.png";
        shownName = App::getString("DIANJITIANJIAHAIZI");
        picture->addClickEventListener([this](engine::Ref*) {
            guarded(kSlotTapKey, [this] {
                MRWSound::getInstance()->playButtonSound();
                if (MRWLayer* box = initAddChild())
                    addChild(box, 0);
            });
        });
    }
    // Runs at every fill, so a refill also takes the slot out of delete mode.
    remove->setVisible(false);
    name->setString(shownName);
    const bool exists = !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
    // A child with no portrait path, or whose file is not on the device, gets the default picture.
    picture->loadTexture(exists ? path : "other/headportaitdefult.png");
    App::log("setNodeChild--END", index);
}

// Adding a child ----------------------------------------------------------------------------------

MRWLayer* BabyCenter::initAddChild() {
    MRWLayer* layer = popUp(kAddLayout);
    if (layer == nullptr)
        return nullptr;
    engine::Node* root = layer->getParentNode();
    if (auto* close = ScreenKit::find<engine::ui::Widget>(root, "Button_1")) {
        ScreenKit::onTap(close, [layer] {
            guarded("FIND_BUTTON_BY_NAME_ADDCHILD_CLOSETime", [layer] {
                MRWSound::getInstance()->playButtonSound();
                closePopUp(layer);
            });
        });
    }
    MyEditBox* nameBox = ScreenKit::makeEditBox(
        engine::Size(260, 40), "EDITBOX_BABYNAME", 20, 12, EditBox::InputMode::SINGLE_LINE,
        EditBox::InputFlag::SENSITIVE, engine::Vec2(581, 348));
    DropBox* dateBox = DropBox::create(engine::Vec2(455, 207), engine::Size(260, 25), "wryh.TTF",
                                       engine::TextHAlignment::CENTER);
    // The add action reads both boxes, so without either of them no add-child box is offered.
    if (nameBox == nullptr || dateBox == nullptr)
        return nullptr;
    nameBox->setName("nameBox");
    dateBox->setName("dateBox");
    dateBox->setDropEnable(true);
    layer->addChild(nameBox, 5);
    layer->addChild(dateBox, 10);

    auto* boy = ScreenKit::find<engine::ui::CheckBox>(root, "CheckBox_m");
    auto* girl = ScreenKit::find<engine::ui::CheckBox>(root, "CheckBox_w");
    // The choice follows every tap (a box tapped twice in a second must not stay turned off);
    // the guard only keeps the sound from stuttering.
    auto choose = [boy, girl](bool boyChosen) {
        if (boy != nullptr)
            boy->setSelected(boyChosen);
        if (girl != nullptr)
            girl->setSelected(!boyChosen);
        guarded("selectChildSex", [] { MRWSound::getInstance()->playButtonSound(); });
    };
    // The check box and the picture of each sex act alike. The explicit boyChosen = boyChosen is
    // needed because before C++20 a lambda cannot capture a structured binding by its name.
    for (auto [name, boyChosen] : {std::pair<const char*, bool>{"CheckBox_m", true},
                                   {"Image_3", true},
                                   {"CheckBox_w", false},
                                   {"Image_4", false}})
        ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(root, name),
                         [choose, boyChosen = boyChosen] { choose(boyChosen); });

    auto* add = ScreenKit::find<engine::ui::Widget>(root, "Button_2");
    // The children's list also changes when a portrait arrives while a name is being typed; only
    // the answer to an add that was sent closes the box, so nothing typed is lost.
    auto sent = std::make_shared<bool>(false);
    // sent is a shared pointer because this closure and the listener below both outlive the
    // method; a bool captured by value would give each its own copy.
    ScreenKit::onTap(add, [this, nameBox, dateBox, boy, sent] {
        guarded("FIND_BUTTON_BY_NAME_ADDCHILD_ADDTime", [this, nameBox, dateBox, boy, sent] {
            MRWSound::getInstance()->playButtonSound();
            // Stored below as 1 for a boy and 2 for a girl; if the layout lacks the boy's box, the
            // child is stored as a girl.
            const bool boyChosen = boy != nullptr && boy->isSelected();
            // The checked text goes back into the box, so the user sees the name that will be
            // sent. An empty one stops here with a toast, before sent is set, and the box stays
            // open for another try.
            const std::string name = App::check_input_str(nameBox->getString());
            nameBox->setString(name);
            if (name.empty()) {
                Toast::create(App::getString("MESAAGEBOX_ADDCHILD_NAME_ERROR"), true, 3);
                return;
            }
            // The flag is set before the request goes out, so the listener finds it true however
            // soon the answer comes.
            ChildInfo* child = ChildInfo::create();
            child->setChildrenName(name)
                ->setChildrenBirth(dateBox->getDateText())
                ->setChildrenSex(boyChosen ? 1 : 2);
            *sent = true;
            AppHttp::getInstance()->httpAddChild(child);
            if (engine::Node* wait = HttpWaiting::getInstance()->newWaitingLayer(-999, nullptr))
                addChild(wait, 100);
        });
    });
    // The listener hangs on the add button inside the box, so it ends when the box closes.
    ScreenKit::listen(add, kChanged, [layer, sent](int) {
        if (*sent)
            closePopUp(layer);
    });
    ScreenKit::centreInView(root);
    return layer;
}
