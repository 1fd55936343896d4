/*
 * Checks reference counts through autorelease, retain and RefPtr, and the number of live objects
 * once a node tree is gone. Counted bumps an outside counter in its destructor, so a test sees a
 * deletion without touching the freed object. Where autoreleased objects must go, the test steps a
 * Director frame, which drains the pool.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class Counted : public Ref {
public:
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }

private:
    int* destroyed_;
};

TEST(ObjectTest, AutoreleasedObjectLivesUntilTheFrameDrainsUnlessRetained) {
    int destroyed = 0;
    auto* kept = new Counted(&destroyed);
    auto* dropped = new Counted(&destroyed);
    kept->autorelease();
    dropped->autorelease();
    kept->retain();
    EXPECT_TRUE(AutoreleasePool::instance().contains(kept));
    Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(destroyed, 1);
    // Both start at 1 from new. The retain lifts kept to 2 and the drain takes one from each,
    // leaving 1 and 0.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

TEST(ObjectTest, RefPtrRetainsAndReleases) {
    int destroyed = 0;
    auto* object = new Counted(&destroyed);
    {
        RefPtr<Counted> a(object);
        RefPtr<Counted> b = a;
        // One reference from new, one each for a and b. After the release below, the handles are
        // the sole owners.
        EXPECT_EQ(object->getReferenceCount(), 3u);
        object->release();
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(ObjectTest, ParentOwnsChildrenAndNodesLeakNothing) {
    int64_t before = Ref::liveObjectCount();
    {
        Node* parent = Node::create();
        for (int i = 0; i < 10; ++i)
            parent->addChild(Node::create(), i % 3, i);
        EXPECT_EQ(parent->getChildrenCount(), 10u);
        EXPECT_EQ(parent->getChildByTag(7)->getTag(), 7);
        parent->removeChildByTag(7);
        EXPECT_EQ(parent->getChildByTag(7), nullptr);
    }
    // The pool still refers to the created nodes after the block, so the count is compared once a
    // frame has drained it.
    Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST(ObjectTest, CreateReturnsNullWhenInitFails) {
    struct Failing : Node {
        bool init() override { return false; }
    };
    EXPECT_EQ(createAutoreleased<Failing>(), nullptr);
}

}  // namespace
