// One frame's action pass over 10,000 nodes of the running scene, each running a sequence of a
// move, a turn and a wait. The sequences repeat forever so every frame does the same work (steady
// state); the rounds of the nodes are spread out so that children start and end in every frame.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

void buildScene(int count) {
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    // Sixty batches a frame apart spread the nodes over the one-second round.
    const int batches = 60;
    for (int i = 0; i < count; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
        scene->addChild(node);
        node->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                                               RotateBy::create(0.25f, 90),
                                                               DelayTime::create(0.25f))));
        if ((i + 1) % (count / batches + 1) == 0)
            director->stepFrame(kFrame);
    }
    for (int frame = 0; frame < batches; ++frame)
        director->stepFrame(kFrame);
    AutoreleasePool::instance().drain();
}

void BM_ActionPassSequences(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    buildScene(count);
    ActionManager* manager = Director::getInstance()->getActionManager();
    for (auto _ : state)
        manager->update(kFrame);
    state.SetItemsProcessed(state.iterations() * count);
    if (manager->getNumberOfRunningActions() != static_cast<size_t>(count)) {
        state.SkipWithError("actions were lost");
    }
    Director::getInstance()->reset();
}
BENCHMARK(BM_ActionPassSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WholeFrameSequences(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    buildScene(count);
    Director* director = Director::getInstance();
    for (auto _ : state)
        director->stepFrame(kFrame);
    state.SetItemsProcessed(state.iterations() * count);
    director->reset();
}
BENCHMARK(BM_WholeFrameSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
