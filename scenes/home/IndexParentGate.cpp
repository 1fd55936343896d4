/*
 * Builds a message box whose callback runs only after the asked colour is tapped.
 * Index::SelectLayer loads the layout, looks up the named pieces, wires the close button and the
 * background, applies a draw seeded from the current time and then wires the three images. Node
 * tags carry the state from drawing to tapping: the tapped image's tag is compared with the
 * question's tag. A matching tap runs the callback and then closes the box, while a wrong colour
 * or the close button just closes it. The root is returned without having been added to a parent,
 * which is left to the caller.
 */
#include "scenes/home/IndexParentGate.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/App.h"
#include "app/MRWSound.h"
#include "engine/base/Data.h"
#include "engine/base/Ref.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "scenes/home/Index.h"

namespace {

constexpr const char* kLayout = "IndexScene/csb/ParentMessageBox.csb";
// This table and the next are indexed by colour code, so both must keep the order of kRed, kYellow
// and kBlue: code 1 gives "yellow" here and STR_YELLOW below.
constexpr const char* kColourNames[] = {"red", "yellow", "blue"};
constexpr const char* kQuestionKeys[] = {"STR_RED", "STR_YELLOW", "STR_BLUE"};

bool isColour(int code) {
    return code >= IndexParentGate::kRed && code <= IndexParentGate::kBlue;
}

/// The named pieces of one gate; the root owns them all.
struct GateParts {
    engine::Node* root = nullptr;
    engine::ui::Button* close = nullptr;
    engine::ui::ImageView* images[3] = {nullptr, nullptr, nullptr};
    engine::ui::ImageView* background = nullptr;
    engine::ui::Text* question = nullptr;
};

// Bytes delivered by App::getData come first; the loader is given the bare path only when getData
// returns false.
engine::Node* loadRoot() {
    engine::Data bytes;
    if (App::getData(kLayout, bytes))
        return engine::LayoutLoader::createNode(bytes, kLayout);
    return engine::LayoutLoader::createNode(kLayout);
}

// True only when all six pieces were found, which is what lets the wiring functions below use the
// pointers without null checks.
bool findParts(GateParts& parts) {
    engine::Node* root = parts.root;
    parts.close = root->getChildByName<engine::ui::Button*>("Button_1");
    parts.images[0] = root->getChildByName<engine::ui::ImageView*>("Image_4");
    parts.images[1] = root->getChildByName<engine::ui::ImageView*>("Image_5");
    parts.images[2] = root->getChildByName<engine::ui::ImageView*>("Image_6");
    parts.background = root->getChildByName<engine::ui::ImageView*>("background");
    parts.question = root->getChildByName<engine::ui::Text*>("Text_1");
    return parts.close != nullptr && parts.images[0] != nullptr && parts.images[1] != nullptr &&
           parts.images[2] != nullptr && parts.background != nullptr && parts.question != nullptr;
}

// The root must come off its parent last: that step can drop the last reference to it, after which
// its children could no longer be reached through it.
void closeGate(engine::Node* root) {
    root->removeAllChildrenWithCleanup(true);
    root->removeFromParentAndCleanup(true);
}

void wireClose(const GateParts& parts) {
    engine::ui::Button* close = parts.close;
    engine::Node* root = parts.root;
    close->setTouchEnabled(true);
    close->addClickEventListener([close, root](engine::Ref*) {
        MRWSound::getInstance()->playButtonSound();
        close->setTouchEnabled(false);
        closeGate(root);
    });
}

/// The screen behind the box must not see any touch while the gate is up, so the background
/// claims every touch that reaches it and does nothing with it.
void wireBackground(const GateParts& parts) {
    parts.background->setTouchEnabled(true);
    parts.background->setSwallowTouches(true);
}

void wireColours(const GateParts& parts, std::function<void()> callback) {
    std::array<engine::ui::ImageView*, 3> images = {parts.images[0], parts.images[1],
                                                    parts.images[2]};
    engine::ui::Text* question = parts.question;
    engine::Node* root = parts.root;
    // This lambda is copied into three listeners and runs long after this function has returned,
    // so it captures plain pointers and a copy of the callback rather than a reference to the
    // parts.
    auto onTap = [images, question, root, callback](engine::Ref* sender) {
        // The callback may take the box off its parent itself; the root has to outlive both.
        engine::RefPtr<engine::Node> keepRoot(root);
        auto* tapped = static_cast<engine::ui::ImageView*>(sender);
        int tappedColour = tapped->getTag();
        int askedColour = question->getTag();
        // All three go back to the normal picture first, so that the tapped one alone ends up
        // selected.
        for (engine::ui::ImageView* image : images)
            IndexParentGate::showButton(image, image->getTag(), false);
        IndexParentGate::showButton(tapped, tappedColour, true);
        // A wrong colour or an empty callback skips the call but still reaches closeGate, so each
        // gate allows one answer.
        if (tappedColour == askedColour && callback)
            callback();
        closeGate(root);
    };
    for (engine::ui::ImageView* image : images) {
        image->setTouchEnabled(true);
        image->addClickEventListener(onTap);
    }
}

void applyDraw(const GateParts& parts, const IndexParentGate::Draw& draw) {
    for (size_t i = 0; i < 3; ++i) {
        // A later tap is judged by this tag and not by the picture, so it is set whether or not
        // the picture can be loaded.
        parts.images[i]->setTag(draw.colours[i]);
        IndexParentGate::showButton(parts.images[i], draw.colours[i], false);
    }
    parts.question->setString(App::getString(kQuestionKeys[draw.asked]));
    parts.question->setTag(draw.asked);
}

}  // namespace

// Red stands for a, blue for b and yellow for c, and the colours are listed from the largest draw
// to the smallest. For 40, 70, 10 the first two tests fail and a > c holds, giving blue, red,
// yellow. Three equal draws fail every test and give blue, yellow, red.
std::array<int, 3> IndexParentGate::arrangeColours(long a, long b, long c) {
    if (c > std::max(a, b)) {
        if (a > b)
            return {kYellow, kRed, kBlue};
        return {kYellow, kBlue, kRed};
    }
    if (a > b) {
        if (b > c)
            return {kRed, kBlue, kYellow};
        return {kRed, kYellow, kBlue};
    }
    if (a > c)
        return {kBlue, kRed, kYellow};
    return {kBlue, kYellow, kRed};
}

IndexParentGate::Draw IndexParentGate::drawForSecond(long long seconds) {
    // All four numbers come from one generator sequence, so the order of the calls is part of the
    // result: moving the asked colour before a, b and c would change the whole draw for a given
    // second.
    srand48(static_cast<long>(seconds));
    long a = lrand48() % 100;
    long b = lrand48() % 100;
    long c = lrand48() % 100;
    Draw draw;
    draw.colours = arrangeColours(a, b, c);
    draw.asked = static_cast<int>(lrand48() % 3);
    return draw;
}

std::string IndexParentGate::buttonFrameName(int colour, bool selected) {
    // The check has to precede the table lookup, as the code is used directly as an index into
    // kColourNames.
    if (!isColour(colour))
        return "";
    return std::string("IndexScene/res/parentsVerification_button_") +
           (selected ? "Selected_" : "") + kColourNames[colour] + "_ipad@2x.png";
}

bool IndexParentGate::showButton(engine::ui::ImageView* image, int colour, bool selected) {
    std::string name = buttonFrameName(colour, selected);
    if (image == nullptr || name.empty())
        return false;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The name serves both as frame name and as file path. After a picture has been loaded once,
    // its frame is found here and the file is not asked for again.
    if (frames->getSpriteFrameByName(name) == nullptr) {
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(name);
        if (texture == nullptr) {
            App::log("IndexParentGate: no frame or picture " + name, -999);
            return false;
        }
        // The frame covers the whole texture, since a single picture file holds just this one
        // button.
        engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(
            texture, engine::Rect(engine::Vec2(0, 0), texture->getContentSize()));
        if (frame == nullptr)
            return false;
        frames->addSpriteFrame(frame, name);
    }
    return image->loadTexture(name, engine::ui::TextureResType::PLIST);
}

engine::Node* Index::SelectLayer(std::function<void()> callback) {
    GateParts parts;
    parts.root = loadRoot();
    if (parts.root == nullptr) {
        App::log(std::string("Index::SelectLayer cannot load ") + kLayout, -999);
        return nullptr;
    }
    if (!findParts(parts)) {
        App::log(std::string("Index::SelectLayer: a named child is missing in ") + kLayout, -999);
        return nullptr;
    }
    wireClose(parts);
    wireBackground(parts);
    applyDraw(parts, IndexParentGate::drawForSecond(App::getCurrentTime()));
    wireColours(parts, std::move(callback));

    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    parts.root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    parts.root->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    return parts.root;
}
