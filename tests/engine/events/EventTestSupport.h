#pragma once

#include <string>
#include <vector>

#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/TouchInjector.h"
#include "support/EngineTest.h"

namespace eventtest {

using Journal = std::vector<std::string>;

/// A running scene plus the touches the injector still holds, both dropped after each test.
class EventTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        engine::TouchInjector::forgetAllTouches();
        testsupport::EngineTest::TearDown();
    }
    static engine::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    /// A node of the running scene (or of `parent`) covering the whole screen.
    engine::Node* addNode(const std::string& name, int z, engine::Node* parent = nullptr) {
        engine::Node* node = engine::Node::create();
        node->setName(name);
        node->setContentSize(director()->getWinSize());
        (parent ? parent : scene())->addChild(node, z);
        return node;
    }
};

/// A touch listener that writes "began:<name>", "moved:<name>", ... into `journal`.
inline engine::EventListenerTouchOneByOne* touchRecorder(Journal& journal, const std::string& name,
                                                         bool claims, bool swallows = false) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallows);
    listener->onTouchBegan = [&journal, name, claims](engine::Touch*, engine::Event*) {
        journal.push_back("began:" + name);
        return claims;
    };
    listener->onTouchMoved = [&journal, name](engine::Touch*, engine::Event*) {
        journal.push_back("moved:" + name);
    };
    listener->onTouchEnded = [&journal, name](engine::Touch*, engine::Event*) {
        journal.push_back("ended:" + name);
    };
    listener->onTouchCancelled = [&journal, name](engine::Touch*, engine::Event*) {
        journal.push_back("cancelled:" + name);
    };
    return listener;
}

/// The entries of `journal` that start with `phase` followed by a colon, without that prefix.
inline std::vector<std::string> phase(const Journal& journal, const std::string& phase) {
    std::vector<std::string> names;
    for (const std::string& entry : journal) {
        if (entry.compare(0, phase.size() + 1, phase + ":") == 0) {
            names.push_back(entry.substr(phase.size() + 1));
        }
    }
    return names;
}

}  // namespace eventtest
