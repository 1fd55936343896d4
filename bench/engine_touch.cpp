// One touch (began, then ended) through many one-by-one listeners, half with fixed priorities and
// half bound to nodes of the running scene. No listener claims, so every one is visited and the
// ordering of the node-bound half is worked out afresh for each phase.
#include <benchmark/benchmark.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchInjector.h"

namespace {

using namespace engine;

engine::EventListenerTouchOneByOne* passThroughListener(int* visits) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [visits](Touch*, Event*) {
        ++*visits;
        return false;
    };
    return listener;
}

/// `count` listeners: count/2 fixed (half negative, half positive), count/2 on nodes spread over
/// layers of ten, with mixed z-orders, as a screen of widgets would be.
void buildScene(int count, int* visits) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    EventDispatcher* dispatcher = director->getEventDispatcher();
    const int nodeBound = count / 2;
    Layer* layer = nullptr;
    for (int i = 0; i < nodeBound; ++i) {
        if (i % 10 == 0) {
            layer = Layer::create();
            scene->addChild(layer, (i / 10) % 3);
        }
        Node* node = Node::create();
        node->setContentSize(Size(40, 40));
        layer->addChild(node, i % 4 - 1);
        dispatcher->addEventListenerWithSceneGraphPriority(passThroughListener(visits), node);
    }
    for (int i = 0; i < count - nodeBound; ++i) {
        int priority = i % 2 == 0 ? -1 - i : 1 + i;
        dispatcher->addEventListenerWithFixedPriority(passThroughListener(visits), priority);
    }
    AutoreleasePool::instance().drain();
}

void BM_TouchThroughListeners(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    int visits = 0;
    buildScene(count, &visits);
    for (auto _ : state) {
        TouchInjector::touchBegan(0, Vec2(20, 20));
        TouchInjector::touchEnded(0, Vec2(20, 20));
    }
    if (visits != count * static_cast<int>(state.iterations())) {
        state.SkipWithError("a listener was skipped");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["listeners"] = count;
    Director::getInstance()->reset();
    AutoreleasePool::instance().drain();
}
BENCHMARK(BM_TouchThroughListeners)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_CustomEventThroughFixedListeners(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    int calls = 0;
    for (int i = 0; i < count; ++i) {
        dispatcher->addCustomEventListener("progress", [&calls](EventCustom*) { ++calls; });
    }
    AutoreleasePool::instance().drain();
    for (auto _ : state)
        dispatcher->dispatchCustomEvent("progress", &calls);
    state.SetItemsProcessed(state.iterations() * count);
    Director::getInstance()->reset();
}
BENCHMARK(BM_CustomEventThroughFixedListeners)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
