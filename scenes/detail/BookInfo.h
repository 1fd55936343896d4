#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/SceneLife.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Node;
class EventCustom;
namespace ui {
class Button;
class ListView;
class ScrollView;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine
class Book;
class BookInfoControl;
class SceneInfo;

/// The book detail page (scene 7): a big cover, the title, the stars, the price, a hint of the
/// red packet that would pay for it, an introduction tab and a comment tab, and the row of buttons
/// with which a parent tries, buys, rents or reads the book. It opens for the book id that its
/// record holds as "bookId".
///
/// On entering it asks the server for the member's relation to the book (first, behind the wait
/// overlay, which only that answer closes), the book's record and its comments; the answers come
/// back in any order as the custom events below and each refreshes its part.
///
/// Events heard (each bound to a node of the page, so they end with it):
/// "bookinfoscene_referControl" (relation code), "isBuyRefersh", "addHint",
/// "bookinfoscene_referui", "send_pinglunshuliang", "showCommentListView", "readBook" (book id),
/// "pay", "CallBackPaySuccessGoToBuyBook", "HttpSendCommentSuccess", "Down_No_Wifi",
/// "haveCover_<id>" and the book package's progress event on each read button.
///
/// The catalogue record is held with a reference of the page's own, so that a cache cleared at a
/// log-out never leaves the page with a freed record.
///
/// Threads: render thread; the server, download and host answers reach it only as posted events.
class BookInfo : public engine::Layer {
public:
    static constexpr int kSceneTag = 9;
    static constexpr int kCommentListTag = 159;

    /// A new scene holding the layer created with `info`; both carry the tag 9, where the guest
    /// log-in box goes.
    static engine::Scene* createScene(SceneInfo* info);
    static BookInfo* create(SceneInfo* info);
    using engine::Layer::init;
    virtual bool init(SceneInfo* info);
    /// The first entry sends the three requests.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void cleanup() override;
    /// Frees the book state and reports to navigation that the scene is gone.
    ~BookInfo() override;

    void back();

    /// What the three answers of entering post, in this order (any page of the book hears them).
    static void relationAnswered(int code);
    static void bookAnswered(const std::string& name);
    static void commentsAnswered();

    // The button row ---------------------------------------------------------------------------
    /// Splits the stored relation code again, sets the stamp and shows the layout it gives.
    void ButtonControl();
    void showBuyButtons(int layout);
    void hintIsBuyIsRent();
    void onClickLister();
    void buyBook();
    void gotoLogin();
    /// After a purchase: the book counts as bought (play URL and bought-book map) and reads on.
    void callBackBuyBook();

    // Download and read ------------------------------------------------------------------------
    /// The one action of every read button: open, pause or (re)start the download.
    void readbook_download_pause_tryreadbook(engine::ui::Button* button);
    void sendDownloadBookAndReadBook();
    void DownLoadBook(int bookId, std::string url, std::string fileName);
    void addDownloadListener(engine::ui::Button* button);
    /// Opens the unpacked book in the player; the page is pushed so that going back returns here.
    void readBook();

    // The information panel --------------------------------------------------------------------
    void refreshUI();
    void showXingji();
    void showPrice();
    void hintHongbao();
    /// The red packet's amount (fen) the purchase would apply to the shown price; -1 without any.
    int getOptimalRedPacket();
    void showCommentCount(int count);

    // For tests and the views ------------------------------------------------------------------
    int getBookId() const { return m_bookId; }
    int getRelationCode() const { return m_relationCode; }
    int getPrice() const { return m_price; }
    int getStars() const { return m_stars; }
    const std::string& getTitle() const { return m_title; }
    SceneInfo* getInfo() const { return info_; }
    BookInfoControl* getControl() const { return m_control.get(); }
    engine::Node* getRoot() const { return m_root; }
    engine::Node* getIntroView() const { return m_introView; }
    engine::Node* getCommentView() const { return m_commentView; }
    engine::ui::ListView* getIntroList() const { return m_introList; }
    /// "<writable>bookZip/<id>.zip": the book package's download tag.
    std::string zipTag() const;

private:
    BookInfo();

    void initHttp();
    void initEvent();
    engine::Node* initIntroView();
    engine::Node* initCommonView();
    void onTab(engine::ui::Widget* tapped);
    void showCover();
    void downloadCover();
    void fillIntroList();
    /// The widget named `name` anywhere under the page's layout, or null.
    engine::Node* find(const std::string& name) const;
    engine::ui::Button* button(const std::string& name) const;
    /// Runs `action` once after a tap guard of 1 s under `key`, with the button sound.
    static void guarded(const std::string& key, std::function<void()> action);
    /// `action` on the render thread later, skipped once the page is gone.
    std::function<void()> whileShown(std::function<void(BookInfo*)> action);
    void openVipCards();
    void rentOrRead(engine::ui::Button* button);
    void freePurchase();
    /// A read tap without a package address: says so and asks for the book's record again.
    void askForTheBookAgain();
    void resetReadTitles();

    int m_relationCode = 0;
    engine::Node* m_root = nullptr;
    int m_bookId = 0;
    std::string m_title;
    int m_price = 2;
    engine::ui::ScrollView* m_commentScroll = nullptr;
    engine::ui::ListView* m_introList = nullptr;
    engine::Node* m_introView = nullptr;
    engine::Node* m_commentView = nullptr;
    engine::ui::Text* m_priceYuanText = nullptr;
    engine::ui::Text* m_priceFenText = nullptr;
    engine::ui::Text* m_titleText = nullptr;
    int m_stars = 4;
    std::unique_ptr<BookInfoControl> m_control;
    engine::RefPtr<Book> m_book;

    SceneInfo* info_ = nullptr;
    bool requested_ = false;
    // Ends with the page: work that finishes later (a purchase, a rent) checks it first.
    SceneLife life_;
};
