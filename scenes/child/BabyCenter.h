#pragma once

#include <string>

#include "app/PhotoReceiver.h"
#include "data/ChildInfo.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

namespace engine {
class Node;
class Scene;
namespace ui {
class ImageView;
}
}  // namespace engine
class DropBox;
class MRWLayer;
class MyEditBox;
class SceneInfo;

/// The child-profile centre (scene 5). A guest sees a log-in tip; a member sees the current
/// child's page: name, sex, birthday, portrait (replaced through the host's album) and reading
/// record, an edit panel for the child, and the child switcher with adding and deleting. The
/// layer (tag 9) also shows the photo the host takes. Built in four files: BabyCenter.cpp (the
/// frame, the tip, the page, the portrait and the timers), BabyCenterEdit.cpp,
/// BabyCenterChildren.cpp (switcher and add-child box) and BabyCenterRecord.cpp.
///
/// Threads: render thread; the host's answers to the portrait change hop there first.
class BabyCenter : public engine::Layer, public bridge::PhotoReceiver {
public:
    /// The last reading record received: books and minutes (-999: the reply lacked it), and the
    /// child it belongs to (-999: none yet). Shared by every visit.
    static int m_readBooks;
    static int m_readTimes;
    static int m_readChildId;

    /// A new scene holding `create(info)` under tag 9.
    static engine::Scene* createScene(SceneInfo* info);
    static BabyCenter* create(SceneInfo* info);
    using engine::Layer::init;
    virtual bool init(SceneInfo* info);
    /// After the engine's own handling: the toast again and the two timers.
    void onEnterTransitionDidFinish() override;
    /// Stops the timers and takes the page apart.
    void cleanup() override;
    /// Reports to navigation that the scene is gone.
    ~BabyCenter() override;

    void initLoginLayer();
    void initBabyCenter();
    /// Shows the picture file at `path` on `view`, or the default portrait when there is none.
    void showPortrait(engine::ui::ImageView* view, std::string path);
    /// The child switcher, added to the layer.
    void initChangeChild();
    /// Fills one slot of the switcher; index 0 is the current child. Nothing when the slot or
    /// one of its widgets is missing.
    void setNodeChild(engine::Node* slot, int index, ChildInfo* child);
    /// The add-child box, for the caller to add.
    MRWLayer* initAddChild();
    /// Asks the server for the reading record of `childId` (outside the request queue).
    void getReadRecord(int childId);

    /// The host's photo: shown on the portrait.
    void showTakenPhoto(const std::string& path) override;

    /// The birthday as the date box names it ("2020-05-01" becomes "2020.05.01", so the box
    /// selects the stored date); other texts stand as they are.
    static std::string pickerDate(const std::string& birthday);
    /// The display of a reading record for the current child: books, hours and minutes, each
    /// "" when its value is unknown.
    static void recordTexts(int books, int minutes, std::string& booksText, std::string& hoursText,
                            std::string& minutesText);

    /// The account's record of `id`, or a record of that id read from its files when the
    /// account does not hold it (released with the handle). Never null.
    static engine::RefPtr<ChildInfo> childRecord(int id);
    static engine::RefPtr<ChildInfo> currentChild();

    engine::Node* getRoot() const { return m_root; }
    engine::ui::ImageView* getPhoto() const { return m_img_photo; }
    /// The record requests sent and not yet answered (tests wait for them).
    static int pendingRecordRequests();

private:
    /// The page's texts and the edit panel's fields from the stored child; `first` is the build.
    void refreshChild(bool first);
    /// The texts of the page (and the panel's fields) from the stored child, without a request.
    void showStoredChild();
    void showRecord();
    void changePortrait();
    void setUpEditPanel();
    void setPanelOpen(bool open);
    void openEditPanel();
    void closeEditPanel();
    void commitEdit();
    void selectSex(bool boy);
    void fillSlots(engine::Node* popupRoot);

    engine::Node* m_root = nullptr;
    engine::ui::ImageView* m_img_photo = nullptr;
    std::string m_oldName;
    MyEditBox* m_nameBox = nullptr;
    DropBox* m_dateBox = nullptr;
    /// The child the page shows; a change resets the record texts.
    int m_shownChild = -999;
};
