/*
 * Lays out a shelf screen with a button for each listed book and opens the tapped one through
 * BookParser. init builds the pictures, labels and buttons, and stores a book's place in its
 * button's tag, which onClickBook turns back into an index. Before opening, onClickBook sets the
 * session's play mode, drawing folder and callbacks, since the parser is a singleton and would
 * otherwise keep those of an earlier book. The callbacks capture nothing from the shelf and reach
 * the session through the singleton.
 */
#include "player/IndexLayer.h"

#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "player/BookParser.h"
#include "player/PageLayer.h"

namespace PQ {

engine::Scene* IndexLayer::createScene() {
    auto* scene = engine::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (IndexLayer* layer = create())
        scene->addChild(layer);
    return scene;
}

IndexLayer* IndexLayer::create() {
    auto* layer = new IndexLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void IndexLayer::addBookInfo() {
    // Entries are appended, so a second call would list the same books twice.
    books_.push_back("test");
    books_.push_back("ramtest");
}

bool IndexLayer::init() {
    if (!engine::Layer::init())
        return false;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // The layout is based on 1024 by 768; width and height are scaled separately, so pictures
    // stretch on other proportions.
    const float w = win.width, h = win.height, sy = h / 768;
    // A picture that cannot be loaded is left out and the rest of the shelf is still built.
    if (auto* background = engine::Sprite::create("Default-Landscape~ipad.png")) {
        background->setPosition(engine::Vec2(w / 2, h / 2));
        background->setScale(w / 1024, sy);
        addChild(background, 1);
    }
    const float shelves[] = {0.7f * h, 0.4f * h, 0.1f * h};
    for (float y : shelves) {
        if (auto* shelf = engine::Sprite::create("shelf_ipad@2x.png")) {
            shelf->setPosition(engine::Vec2(w / 2, y));
            addChild(shelf, 2);
        }
    }
    addBookInfo();
    // Three shelves of four hold twelve books; later entries get neither label nor button. Index
    // 5, for example, lands on the second shelf in the second column.
    for (size_t i = 0; i < books_.size() && i < 12; ++i) {
        float shelfY = shelves[i / 4];
        int k = static_cast<int>(i % 4);
        // The casts drop the fraction to place items on whole units: at width 1024 the four
        // columns stand at 124, 379, 634 and 889.
        float x = static_cast<float>(static_cast<int>(w / 5 - 80 + k * (w / 5 + 50)));
        float y = static_cast<float>(static_cast<int>(shelfY + 40 * sy));
        auto* label = engine::Label::createWithTTF(books_[i], "fonts/FZHLJW.TTF", 20);
        label->setPosition(engine::Vec2(x, y));
        label->setScale(0.8f * w / 1024, sy);
        addChild(label, 4);
        auto* button =
            engine::ui::MenuItemImage::create("book_ipad_128.png", "book_ipad_128_selected.png",
                                              [this](engine::Ref* sender) { onClickBook(sender); });
        // Without its pictures the book keeps its label but cannot be tapped.
        if (button == nullptr)
            continue;
        // Tags count from 1, so onClickBook subtracts 1 to find the book.
        button->setTag(static_cast<int>(i) + 1);
        button->setScale(0.8f * w / 1024, sy);
        auto* menu = engine::ui::Menu::createWithArray({button});
        menu->setPosition(engine::Vec2(x, y + 80 * sy));
        addChild(menu, 5);
    }
    return true;
}

void IndexLayer::onClickBook(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node == nullptr)
        return;
    int index = node->getTag() - 1;
    // Guards the lookup below against a sender whose tag is not one of the shelf's.
    if (index < 0 || index >= static_cast<int>(books_.size()))
        return;
    const std::string folder = "book_res/" + books_[index];
    BookParser* parser = BookParser::getInstance();
    engine::log("Version : %s", parser->getVersion().c_str());
    parser->setDrawFilePath("");
    parser->setBookPlayModeState(0);
    parser->setBookEndCallBack([]() { engine::log("book end."); });
    parser->setBookShareCallBack([](engine::RenderTexture* shot) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (shot == nullptr || scene == nullptr)
            return;
        // Only a page scene has this child; during another scene, such as a transition, the
        // picture is dropped.
        engine::Node* content = scene->getChildByTag(PageLayer::kContentTag);
        if (content == nullptr)
            return;
        engine::Size win = engine::Director::getInstance()->getWinSize();
        shot->setPosition(engine::Vec2(win.width / 2, win.height / 2));
        // The high z-order puts the picture above the page's own content.
        content->addChild(shot, 10000);
    });
    parser->setPageUpCallBack([]() {
        BookParser::getInstance()->pageUp();
        engine::log("page up");
    });
    parser->setPageDownCallBack([]() {
        BookParser::getInstance()->pageDown(true);
        engine::log("page Down");
    });
    parser->setPageQuitCallBack([]() {
        BookParser::getInstance()->bookQuit();
        engine::log("page quit");
    });
    parser->setPageMenuChangeCallBack([](engine::ui::Menu*) {});
    // Callbacks are installed before this call because it already shows page 1. Book coordinates
    // assume a height of 640, so a resource height of 1280 gives a coordinate scale of 2, while
    // the pictures keep scale 1.
    lastCode_ = parser->bookJsonParser(folder, 1, parser->getResourceSize().height / 640, "ios");
    engine::log("error code ==== %d", lastCode_);
}

}  // namespace PQ
