#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/ImageView.h"

namespace engine {
class EventListenerCustom;
}

/// The kinds of castle in the book city.
enum CityButtonType { CityButtonTypeLarge = 0, CityButtonTypeSmall = 1 };

/// One castle of the book city: the castle picture of a store stretched over a fixed size, with
/// its border on top. The picture is the packaged frame "BookCity/res/bg_<id>.png" when the
/// sprite-frame cache holds it, else the downloaded <writable>bookCity/bg_<id>.png, else the
/// placeholder frame "BookCity/res/jiazai.png" while the picture downloads through the picture
/// queue; the download's event "NotifyCityButtonImage<id>" makes every button of that store look
/// again. A tap posts "Listen_Turn_Action" with the store id, at most once a second across all
/// castles (tap guard "CityButtonTime"); the event "CityButtonAction_<id>" plays the wobble.
///
/// Threads: render thread. The download's success callback runs on a transfer thread and only
/// posts the event.
class CityButton : public engine::ui::ImageView {
public:
    /// A new autoreleased button for the store, or null when it cannot be built.
    static CityButton* create(const std::string& url, int storeId, const engine::Size& size,
                              CityButtonType type);
    using engine::ui::ImageView::init;
    virtual bool init(const std::string& url, int storeId, const engine::Size& size,
                      CityButtonType type);

    /// Shows the best picture there is for the current store (see the class comment); starts the
    /// download when only the placeholder is left.
    void loadImage();
    /// Queues the castle picture of the current store into the castle folder; nothing without an
    /// address or with a negative store id.
    void downloadImage();
    /// Adds the border picture of the castle's kind as a child.
    void addBorder();
    /// Makes the button report taps as store `id` and wobble on "CityButtonAction_<id>" (no longer
    /// on the event of the store it showed before).
    void addClickListener(int id);
    /// Refills the button with store `id` and its picture address; a negative id changes nothing.
    void reloadUrl(const std::string& url, int id);

    int getStoreId() const { return m_storeId; }
    const std::string& getUrl() const { return m_url; }
    CityButtonType getType() const { return m_type; }
    /// The folder of downloaded castle pictures, <writable>bookCity.
    const std::string& getDir() const { return m_dir; }
    /// The border child added by `addBorder`, or null.
    engine::Node* getBorder() const { return border_; }

    /// The tap guard key shared by every castle.
    static const char* const kTapGuardKey;
    /// "NotifyCityButtonImage<id>", "CityButtonAction_<id>", "BookCity/res/bg_<id>.png",
    /// "bg_<id>.png" and the small-castle border of a store.
    static std::string imageEventName(int storeId);
    static std::string actionEventName(int storeId);
    static std::string packagedFrameName(int storeId);
    static std::string downloadFileName(int storeId);
    static std::string smallBorderFrameName(int storeId);
    /// The wobble's length in seconds.
    static float wobbleDuration();

public:
    /// Prefer `create`.
    CityButton() = default;
    ~CityButton() override;

private:
    void listenForImage(int id);
    void playWobble();
    void dropListener(engine::RefPtr<engine::EventListenerCustom>& listener);

    std::string m_url;
    int m_storeId = -999;
    engine::Size m_size;
    CityButtonType m_type = CityButtonTypeSmall;
    std::string m_dir;

    engine::Node* border_ = nullptr;  // a child
    // Only this button's own listeners are dropped on a refill: another button may show the same
    // store for a while (a hidden spare of store 0, a table being reloaded) and must keep hearing.
    engine::RefPtr<engine::EventListenerCustom> imageListener_;
    engine::RefPtr<engine::EventListenerCustom> actionListener_;
};
