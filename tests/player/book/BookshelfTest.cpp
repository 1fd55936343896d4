// The developer bookshelf: its books and what a press on one does.
#include "PlayerTestSupport.h"
#include "engine/ui/Menu.h"
#include "player/IndexLayer.h"

namespace {

using namespace playertest;

class Bookshelf : public PlayerTest {};

// Pressing a book whose folder is missing gives -2, the code bookJsonParser returns for a folder
// that does not exist. A frame is stepped after the press so that a scene change, had one been
// requested, would show before the page is compared.
TEST_F(Bookshelf, MissingBookFolderKeepsTheShelf) {
    engine::Scene* shelf = parser()->getRootScene();
    director()->replaceScene(shelf);
    stepFrames(1);
    auto* layer = dynamic_cast<PQ::IndexLayer*>(shelf->getChildren().at(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->books(), (std::vector<std::string>{"test", "ramtest"}));
    engine::Node* button = nullptr;
    layer->visitInDrawingOrder([&](engine::Node* n) {
        if (dynamic_cast<engine::ui::MenuItem*>(n) != nullptr && n->getTag() == 1)
            button = n;
    });
    ASSERT_NE(button, nullptr);
    layer->onClickBook(button);
    EXPECT_EQ(layer->lastCode(), -2);
    stepFrames(1);
    EXPECT_EQ(page(), shelf);
}

}  // namespace
