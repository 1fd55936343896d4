#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
namespace ui {
class Text;
}
}  // namespace engine
class SceneInfo;
class BookStoreCarousel;

/// The pages of one store (scenes 8 to 15): its title, a carousel of three pages of eight books
/// (`BookStoreCarousel`), page dots, back and the bookshelf. The pages first show what the caches
/// hold around the scene's "index", then the current page is asked for; page answers and
/// finished covers only raise the App cache count "BookStoreNeedRefresh", which a one-second loop
/// turns into one refill of the three pages. A wait overlay stands while the current page has no
/// data. A tap on a cover (a touch that moved at most 30 points) pushes the book's detail scene
/// (7 with "bookId"), and the store and page are kept on the store's own record so that coming
/// back reopens the same page.
///
/// Store 100 is the VIP store: a logged-in member who is not a VIP gets the card offer once per
/// arrival from the home scene's train ("showYouAreVip"), and the VIP button opens it (a guest
/// goes to the log-in screen).
///
/// Threads: render thread; the VIP store's one-second wait runs on a detached thread that only
/// posts an event.
class BookStore : public engine::Layer {
public:
    /// A new scene holding the layer created with `info`.
    static engine::Scene* createScene(SceneInfo* info);
    static BookStore* create(SceneInfo* info);
    using engine::Layer::init;
    /// Builds the store of the record's "bookStoreId" at its "index"; false when the layout
    /// cannot be loaded.
    virtual bool init(SceneInfo* info);
    /// Shows the wait overlay while the current page has no data; starts the VIP store's offer.
    void onEnterTransitionDidFinish() override;
    /// Stops the refresh loop and takes the layout down.
    void cleanup() override;
    /// Reports to navigation that the scene is gone.
    ~BookStore() override;

    /// Whether the current page's first book is known with a price of 0 to 99999 fen.
    bool haveData() const;
    /// The server answered the current page's request (a page, however broken, or a failure):
    /// no wait overlay stays up for it.
    bool pageAnswered() const;
    void back();
    /// Pushes the detail scene of `bookId`, keeping store and page on this scene's record.
    void gotoBookInfo(int bookId);
    /// The VIP store's card offer and VIP button.
    void baonianStore();
    /// One pass of the refresh loop.
    void referUI();

    SceneInfo* getInfo() const { return info_; }
    int getStoreId() const { return m_storeId; }
    const std::string& getVisitFrom() const { return m_visitFrom; }
    engine::ui::Text* getTitle() const { return m_title; }
    engine::Node* getRoot() const { return m_root.get(); }
    BookStoreCarousel* getCarousel() const { return carousel_; }
    int getCurrentPage() const;
    bool canClick() const { return m_canClick; }
    /// "bookStoreId" and "index" of the record (default 0).
    int getBookStoreId() const;
    int getIndex() const;

    /// The title's text key of the seven fixed stores; null for a castle's store.
    static const char* titleKey(int storeId);
    static const char* const kLayout;
    static const char* const kRefreshKey;
    static const char* const kScheduleKey;
    static constexpr int kVipStoreId = 100;

private:
    void placeButtons();
    void initEvent();
    void keepPlace();

    SceneInfo* info_ = nullptr;
    bool m_canClick = false;
    int m_storeId = 0;
    // The store's page could not be had: no wait overlay goes up for it, whenever the failure
    // came (a quick one comes before the entry transition ends).
    bool pageFailed_ = false;
    engine::ui::Text* m_title = nullptr;
    std::string m_visitFrom = "0";
    engine::Node* m_touchNode = nullptr;  // a child
    engine::RefPtr<engine::Node> m_root;
    BookStoreCarousel* carousel_ = nullptr;  // a child; holds the pages, dots and mark
};
