#include "engine/ui/ScrollView.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

using ScrollViewLookupTest = testsupport::EngineTest;

// Scenes find widgets through plain Node pointers; a scroll view keeps its children in an inner
// container, and the lookups must reach them whichever pointer type the caller holds.
TEST_F(ScrollViewLookupTest, ChildrenAreFoundThroughANodePointer) {
    ui::ScrollView* scroll = ui::ScrollView::create();
    Node* item = Node::create();
    item->setName("item");
    item->setTag(7);
    scroll->addChild(item);
    scene()->addChild(scroll);

    Node* asNode = scroll;
    EXPECT_EQ(asNode->getChildByName("item"), item);
    EXPECT_EQ(asNode->getChildByTag(7), item);
    ASSERT_EQ(asNode->getChildren().size(), 1u);
    EXPECT_EQ(asNode->getChildren().front(), item);
}

}  // namespace
