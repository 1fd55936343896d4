// The two end-of-book pages: the try-read end with its offers, the full-read end with its comment
// tabs. Both hand purchases to the purchase flows with the page's life, so that an answer that
// comes after the page went keeps its records but touches nothing of the page.
#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/SceneLife.h"
#include "app/Toast.h"
#include "data/BuyVip.h"
#include "data/LoginControl.h"
#include "data/MRWBuyBook.h"
#include "data/MRWRentBook.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "net/AppHttp.h"
#include "player/BookParser.h"
#include "scenes/bookover/MRWBookOver.h"
#include "scenes/bookover/MRWTableView.h"
#include "scenes/detail/SendComment.h"
#include "scenes/home/Index.h"
#include "scenes/kit/ScreenPopups.h"
#include "scenes/parents/Parent.h"

namespace {

constexpr float kDesignWidth = 1094;
// The tag of a scene's own layer, where the guest's log-in hint goes.
constexpr int kScreenLayerTag = 9;
constexpr const char* kTabChosen = "Book/res/Backcover_comments_press_736h.png";
constexpr const char* kTabOther = "Book/res/Backcover_comments_736h.png";
const engine::Color4B kChosenTabText(187, 93, 39, 255);
const engine::Color4B kOtherTabText(255, 255, 255, 255);

MRWBookOver* over() {
    return MRWBookOver::getInstance();
}

bool guest() {
    return MRWVisitor::getInstance()->getVisitorMode() != 0;
}

engine::ui::Widget* widget(engine::Node* root, const std::string& name) {
    return dynamic_cast<engine::ui::Widget*>(ScreenKit::child(root, name));
}

void readOn() {
    PQ::BookParser::getInstance()->pageDown(true);
}

void logIn() {
    LoginControl::getInstance()->Login(LoginControl::sceneLoginCallback(), nullptr);
}

// The invitation page of the service, with the member's id; a guest has nobody to invite for.
void invite() {
    if (guest()) {
        Toast::create(App::getString("SHANGWEIDENGLU"), true, 3);
        return;
    }
    CrossPlatform::getInstance()->inviteRegister(
        App::getMemberId(), Parent::inviteAddress(), "", [](std::string) {}, "",
        [](std::string) {});
}

// The invite button stands in the bottom-right corner of the screen, whatever its width.
void placeInvite(engine::Node* root) {
    engine::ui::Widget* button = widget(root, "Button_1");
    if (button == nullptr)
        return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    button->setAnchorPoint(engine::Vec2(1, 0));
    button->setPosition(engine::Vec2((visible.width + kDesignWidth) / 2, 50));
    ScreenKit::onTap(button, invite);
}

// A purchase or a card offer goes first through the guest's log-in hint (a guest may go on as a
// guest or log in), then the parents' gate.
void throughGuestAndGate(MRWLayer* page, std::function<void()> action) {
    auto gated = [page, action] {
        if (engine::Node* gate = Index::SelectLayer(action))
            page->getParentNode()->addChild(gate, 20);
    };
    MRWVisitor::getInstance()->hintLogin(gated, logIn, gated, "", true);
}

MRWLayer* buildPage(const std::string& className, const std::string& csb,
                    std::shared_ptr<SceneLife> life) {
    MRWParamMap params;
    MRWLayer::insertMap4ParaType(params, "className", -999, className);
    MRWLayer::insertMap4ParaType(params, "csb", -999, csb);
    MRWHookMap hooks;
    hooks["cleanup"] = [life](MRWLayer*) {
        life->end();
        over()->m_isShowing = false;
    };
    MRWLayer* page = MRWLayer::create(params, hooks);
    if (page == nullptr || page->getParentNode() == nullptr) {
        App::log("MRWBookOver: cannot build " + csb);
        return nullptr;
    }
    engine::Scene* scene = ScreenKit::runningScene();
    if (scene == nullptr) {
        App::log("MRWBookOver: no running scene for " + csb);
        return nullptr;
    }
    // Like the guest's log-in hint, into the screen's own layer when it has one, so that the hint
    // opened from the page shows over it; the purchase pop-ups go over both.
    engine::Node* host = scene->getChildByTag(kScreenLayerTag);
    engine::Node* parent = host != nullptr ? host : scene;
    ScreenKit::centre(page, page->getParentNode());
    parent->addChild(page, MRWLayer::popupZOrder(parent));
    over()->m_isShowing = true;
    return page;
}

// The comment table at the place of "ListView_1", made on first use; then the book's comments
// (all for -1, else that member's), and the empty hint with `emptyKey`'s text when none.
void showComments(engine::Node* root, int memberFilter, const std::string& emptyTextName,
                  const char* emptyKey) {
    auto* list = dynamic_cast<MRWTableView*>(root->getChildByTag(MRWBookOver::kCommentListTag));
    if (list == nullptr) {
        engine::Node* place = ScreenKit::child(root, "ListView_1");
        list = MRWTableView::create();
        if (place == nullptr || list == nullptr)
            return;
        // The table keeps its own size; the layout's place is drawn to match it.
        list->setAnchorPoint(engine::Vec2::ZERO);
        list->setPosition(place->getPosition());
        list->setTag(MRWBookOver::kCommentListTag);
        root->addChild(list, place->getLocalZOrder());
    }
    const bool none = list->loadData(over()->m_bookId, memberFilter).empty();
    ScreenKit::setVisible(root, "Sprite_4", none);
    ScreenKit::setVisible(root, emptyTextName, none);
    if (none)
        ScreenKit::setText(root, emptyTextName, App::getString(emptyKey));
}

void askForComments(int memberFilter) {
    AppHttp::getInstance()->httpComments(over()->m_bookId, [memberFilter] {
        MRWLayer::sendNotify("showCommentListView", "", memberFilter);
    });
}

// Read on for a bought book or a VIP, else the two offers.
void showOffers(engine::Node* root) {
    const bool reads = over()->m_isUserVip || over()->m_isBought;
    ScreenKit::setVisible(root, "Button_7", reads);
    ScreenKit::setVisible(root, "Button_4", !reads);
    ScreenKit::setVisible(root, "Button_5", !reads);
}

// The box after a purchase, over the whole visible screen.
void showBoughtBox(engine::Node* root) {
    engine::ui::Widget* box = widget(root, "Image_2");
    if (box == nullptr)
        return;
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 centre(origin.x + visible.width / 2, origin.y + visible.height / 2);
    box->setPosition(box->getParent()->convertToNodeSpace(centre));
    box->setVisible(true);
}

void wireBoughtBox(engine::Node* root) {
    engine::ui::Widget* box = widget(root, "Image_2");
    if (box == nullptr)
        return;
    auto close = [box] { box->setVisible(false); };
    ScreenKit::onTap(box, close);
    ScreenKit::onTap(widget(box, "Button_2"), close);
    ScreenKit::onTap(widget(box, "Button_3"), [close] {
        close();
        readOn();
    });
}

}  // namespace

MRWLayer* MRWBookOver::tryReadBookOverLayer() {
    auto life = std::make_shared<SceneLife>();
    MRWLayer* page = buildPage("tryReadBackCover", "Book/csb/tryReadBookEndPage.csb", life);
    if (page == nullptr)
        return nullptr;
    engine::Node* root = page->getParentNode();
    const int bookId = m_bookId;

    ScreenKit::listen(page, "showCommentListView", [root](int) {
        showComments(root, -1, "Text_2", "HAIMEIYOURENPINGLUNGUOCISHU");
    });
    ScreenKit::listen(page, "referBookOver", [root](int) {
        if (!guest() && User::getInstance()->getVip())
            over()->m_isUserVip = true;
        showOffers(root);
    });
    showOffers(root);

    auto buy = [root, bookId, life] {
        MRWBuyBook::GetInstance()->newBuyBook(
            bookId, App::getMemberId(),
            [root](int) {
                over()->m_isBought = true;
                showBoughtBox(root);
                MRWLayer::sendNotify("referBookOver", "", -999);
            },
            logIn, life->watch());
    };
    ScreenKit::onGuardedTap(widget(root, "Button_4"), "goumaiwanzhengbanTime",
                            [page, buy] { throughGuestAndGate(page, buy); });

    auto cards = [page, bookId] {
        if (engine::Node* offer = BuyVip::getInstance()->show())
            page->getParentNode()->addChild(offer, 20);
        BuyVip::getInstance()->done = [bookId](std::string) {
            AppHttp::getInstance()->httpCheckVIP(nullptr);
            MRWRentBook::getInstance()->backgroundThreadRentBook(bookId, App::getMemberId(),
                                                                 nullptr);
            over()->m_isUserVip = true;
            MRWLayer::sendNotify("referBookOver", "", -999);
        };
    };
    ScreenKit::onGuardedTap(widget(root, "Button_5"), "goumainiankaTime",
                            [page, cards] { throughGuestAndGate(page, cards); });

    ScreenKit::onTap(widget(root, "Button_7"), readOn);
    placeInvite(root);
    wireBoughtBox(root);
    askForComments(-1);
    return page;
}

MRWLayer* MRWBookOver::readBookOverLayer() {
    auto life = std::make_shared<SceneLife>();
    MRWLayer* page = buildPage("BookEndPage", "Book/csb/BookEndPage.csb", life);
    if (page == nullptr)
        return nullptr;
    engine::Node* root = page->getParentNode();
    const int bookId = m_bookId;
    auto* all = dynamic_cast<engine::ui::ImageView*>(ScreenKit::child(root, "Image_1"));
    auto* mine = dynamic_cast<engine::ui::ImageView*>(ScreenKit::child(root, "Image_2"));
    // The chosen tab's filter: -1 for everyone's comments, else the member's id.
    auto chosenFilter = [mine] {
        return mine != nullptr && mine->getTag() == 1 ? App::getMemberId() : -1;
    };

    ScreenKit::listen(page, "showCommentListView", [root](int filter) {
        const int shown = filter == -999 ? -1 : filter;
        showComments(root, shown, "Text_2_1",
                     shown == -1 ? "HAIMEIYOURENPINGLUNGUOCISHU" : "NIHAIMEIYOUPINGLUNGUOCISHU");
    });
    ScreenKit::listen(page, "HttpSendCommentSuccess",
                      [chosenFilter](int) { askForComments(chosenFilter()); });

    auto choose = [root, all, mine](bool everyone) {
        if (all == nullptr || mine == nullptr)
            return;
        engine::ui::ImageView* chosen = everyone ? all : mine;
        engine::ui::ImageView* other = everyone ? mine : all;
        chosen->loadTexture(kTabChosen);
        chosen->setTag(1);
        other->loadTexture(kTabOther);
        other->setTag(0);
        auto colour = [root](const char* name, bool lit) {
            if (auto* text = dynamic_cast<engine::ui::Text*>(ScreenKit::child(root, name)))
                text->setTextColor(lit ? kChosenTabText : kOtherTabText);
        };
        colour("Text_4", everyone);
        colour("Text_4_0", !everyone);
        MRWSound::getInstance()->stopAll();
        MRWTableView::stopAllAnimation();
        MRWLayer::sendNotify("showCommentListView", "", everyone ? -1 : App::getMemberId());
    };
    ScreenKit::onGuardedTap(all, "jingcaiCommentTime", [choose] { choose(true); });
    ScreenKit::onGuardedTap(mine, "MyCommentTime", [choose] { choose(false); });

    ScreenKit::onGuardedTap(widget(root, "Button_2_1"), "backCoverGoCommentTime", [bookId] {
        if (SendComment* writer = SendComment::create(bookId))
            ScreenKit::addToScene(writer);
    });
    placeInvite(root);
    askForComments(-1);
    return page;
}
