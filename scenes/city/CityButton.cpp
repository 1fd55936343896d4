/*
 * Draws one castle and links it to the rest of the city through events named after its store id.
 * Setting up and refilling both subscribe to the store's events and then look for the best
 * picture; when just the placeholder is left, a download is queued, and its completion event makes
 * the button look again. A tap does not animate anything itself: it is posted to the scene, which
 * answers with the store's action event if the touch was no drag. The listeners must always match
 * the store shown, so they are replaced on every refill.
 */
#include "scenes/city/CityButton.h"

#include <cstdio>
#include <vector>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "data/MRWDownloadImages.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "scenes/kit/ScreenKit.h"

namespace {

const char* const kPlaceholderFrame = "BookCity/res/jiazai.png";
const char* const kLargeBorderFrame = "BookCity/res/img_937.png";

struct WobbleStep {
    float seconds;
    float scale;
    float degrees;
};

// The steps add up to 1.0 s, just under the 1.1 s the scene takes to open the store. The last one
// returns to scale 1 and 0 degrees, so the castle ends upright.
const WobbleStep kWobble[] = {
    {0.3f, 1.25f, 10.0f}, {0.1f, 1.2f, -8.0f}, {0.1f, 1.15f, 6.0f},
    {0.15f, 1.1f, -4.0f}, {0.1f, 1.1f, 2.0f},  {0.25f, 1.0f, 0.0f},
};

// The format must hold exactly one %d. The buffer takes 95 characters and the terminator; snprintf
// cuts anything longer.
std::string formatted(const char* format, int value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool hasFrame(const std::string& name) {
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
}

}  // namespace

const char* const CityButton::kTapGuardKey = "CityButtonTime";

CityButton* CityButton::create(const std::string& url, int storeId, const engine::Size& size,
                               CityButtonType type) {
    return engine::createAutoreleased<CityButton>(url, storeId, size, type);
}

// Both callbacks capture this, so they must be unregistered before the button is gone.
CityButton::~CityButton() {
    dropListener(imageListener_);
    dropListener(actionListener_);
}

bool CityButton::init(const std::string& url, int storeId, const engine::Size& size,
                      CityButtonType type) {
    bool ok = engine::ui::ImageView::init();
    if (!ok)
        return false;
    m_size = size;
    m_type = type;
    // Every castle picture, whatever its own size, is stretched over the button.
    ignoreContentAdaptWithSize(false);
    setContentSize(m_size);
    m_dir = engine::FileUtils::getInstance()->getWritablePath() + "bookCity";
    m_url = url;
    m_storeId = storeId;
    // Subscribed before loadImage, which may queue a download: its completion event could
    // otherwise come with nobody listening.
    listenForImage(storeId);
    loadImage();
    addBorder();
    addClickListener(storeId);
    return ok;
}

void CityButton::loadImage() {
    const int id = m_storeId;
    std::string packaged = packagedFrameName(id);
    // A packaged picture wins even when an address is given, so nothing is downloaded for such a
    // store.
    if (hasFrame(packaged)) {
        loadTexture(packaged, engine::ui::TextureResType::PLIST);
        return;
    }
    std::string stored = m_dir + "/" + downloadFileName(id);
    if (engine::FileUtils::getInstance()->isFileExist(stored)) {
        if (loadTexture(stored, engine::ui::TextureResType::LOCAL))
            return;
        // A file that does not decode is as good as none: placeholder and a fresh download,
        // which replaces it only with a picture that decodes.
        App::log("CityButton: stored castle picture does not decode: " + stored, id);
    }
    if (hasFrame(kPlaceholderFrame))
        loadTexture(kPlaceholderFrame, engine::ui::TextureResType::PLIST);
    downloadImage();
}

// Queues the picture under the name that loadImage looks for, so the next look finds the stored
// file.
void CityButton::downloadImage() {
    if (m_url.empty() || m_storeId < 0)
        return;
    const int id = m_storeId;
    const MRWDownloadImagesPriority normal = 1;
    MRWDownloadImages::newDownloadImage(
        m_url, m_dir, downloadFileName(id), normal, 0,
        [id](std::string) { MRWLayer::sendNotify(imageEventName(id), "", -999); }, nullptr);
}

// Builds the new border before removing the old one, so a missing frame leaves the old border
// standing.
void CityButton::addBorder() {
    engine::Sprite* border = nullptr;
    if (m_type != CityButtonTypeLarge) {
        border = engine::Sprite::createWithSpriteFrameName(smallBorderFrameName(m_storeId));
        if (border != nullptr) {
            border->setPosition(engine::Vec2(m_size.width / 2, m_size.height / 2 - 22));
            border->setScale(0.97f);
        }
    } else {
        border = engine::Sprite::createWithSpriteFrameName(kLargeBorderFrame);
        if (border != nullptr) {
            border->setPosition(engine::Vec2(m_size.width / 2 - 1, m_size.height / 2 + 4));
            border->setContentSize(engine::Size(312, 392));
        }
    }
    if (border == nullptr) {
        App::log("CityButton: no border frame for store", m_storeId);
        return;
    }
    if (border_ != nullptr)
        border_->removeFromParent();
    border_ = border;
    addChild(border);
}

void CityButton::addClickListener(int id) {
    setTouchEnabled(true);
    // Lets the touch travel on, so that the scene's drag check sees a touch that starts on a
    // castle.
    setSwallowTouches(false);
    addClickEventListener([id](engine::Ref*) {
        MRWLayer::controlTouchTime(
            1.0f, kTapGuardKey, [id] { MRWLayer::sendNotify("Listen_Turn_Action", "", id); },
            nullptr);
    });
    // Without this a refilled button would also wobble for the store it showed before.
    dropListener(actionListener_);
    actionListener_ = engine::EventListenerCustom::create(
        actionEventName(id), [this](engine::EventCustom*) { playWobble(); });
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(actionListener_.get(), this);
}

// Reuses the button for another store. Listeners come first, then the id and address, and last the
// border and picture, which read those members.
void CityButton::reloadUrl(const std::string& url, int id) {
    if (id < 0)
        return;
    addClickListener(id);
    listenForImage(id);
    // Must be worked out before m_storeId changes, since it compares the new id with the old one.
    // Large castles share one border frame and need no change.
    const bool borderFollows = m_type != CityButtonTypeLarge && id != m_storeId;
    m_storeId = id;
    m_url = url;
    // A store keeps its border colour wherever the table shows it.
    if (borderFollows)
        addBorder();
    loadImage();
}

void CityButton::listenForImage(int id) {
    dropListener(imageListener_);
    imageListener_ = engine::EventListenerCustom::create(
        imageEventName(id), [this](engine::EventCustom*) { loadImage(); });
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(imageListener_.get(), this);
}

// Takes the member by reference so that the reset empties it; an empty one is left alone, as on
// the first subscription.
void CityButton::dropListener(engine::RefPtr<engine::EventListenerCustom>& listener) {
    if (listener)
        ScreenKit::dispatcher()->removeEventListener(listener.get());
    listener.reset();
}

// Scaling and turning run together within a step, and the steps run one after another. The targets
// are absolute, so repeated wobbles do not add up.
void CityButton::playWobble() {
    std::vector<engine::FiniteTimeAction*> steps;
    for (const WobbleStep& step : kWobble) {
        steps.push_back(
            engine::Spawn::create(engine::ScaleTo::create(step.seconds, step.scale),
                                  engine::RotateTo::create(step.seconds, step.degrees)));
    }
    runAction(engine::Sequence::create(steps));
}

std::string CityButton::imageEventName(int storeId) {
    return formatted("NotifyCityButtonImage%d", storeId);
}

std::string CityButton::actionEventName(int storeId) {
    return formatted("CityButtonAction_%d", storeId);
}

std::string CityButton::packagedFrameName(int storeId) {
    return formatted("BookCity/res/bg_%d.png", storeId);
}

std::string CityButton::downloadFileName(int storeId) {
    return formatted("bg_%d.png", storeId);
}

// Ids 0 to 3 give borders 1 to 4, and id 4 starts again at 1. A negative id leaves that range: -3
// gives -3 + 1 = -2.
std::string CityButton::smallBorderFrameName(int storeId) {
    // C++'s % keeps the sign of the id, as the border numbering expects.
    return formatted("BookCity/res/border%d.png", storeId % 4 + 1);
}

// Summed from the table, so it follows any change to the steps.
float CityButton::wobbleDuration() {
    float total = 0;
    for (const WobbleStep& step : kWobble)
        total += step.seconds;
    return total;
}
