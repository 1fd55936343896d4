#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

namespace actiontest {

/// A custom interval action that writes what happens to it into a journal and counts its stops,
/// as the app's own interval actions would be written.
class Probe : public engine::ActionInterval {
public:
    struct Journal {
        std::vector<std::string> lines;
        int stops = 0;
        int destroyed = 0;
    };

    static Probe* create(const std::string& name, float duration, Journal* journal) {
        auto* probe = new Probe();
        probe->initWithDuration(duration);
        probe->name_ = name;
        probe->journal_ = journal;
        probe->autorelease();
        return probe;
    }
    ~Probe() override { ++journal_->destroyed; }

    void update(float t) override {
        journal_->lines.push_back(name_);
        lastT_ = t;
    }
    void stop() override {
        ++journal_->stops;
        engine::ActionInterval::stop();
    }
    Probe* clone() const override { return create(name_, duration_, journal_); }
    Probe* reverse() const override { return clone(); }
    float lastT() const { return lastT_; }

private:
    std::string name_;
    Journal* journal_ = nullptr;
    float lastT_ = -1;
};

/// A stand-in for a sprite frame.
class Frame : public engine::Ref {
public:
    static Frame* create(const std::string& name) {
        auto* frame = new Frame();
        frame->name = name;
        frame->autorelease();
        return frame;
    }
    std::string name;
};

/// A node that shows frames the way a sprite does and records every frame it is given.
class FrameNode : public engine::Node {
public:
    static FrameNode* create() {
        auto* node = new FrameNode();
        node->init();
        node->autorelease();
        return node;
    }
    engine::RefPtr<engine::Ref> setDisplayFrameForAnimation(engine::Ref* frame) override {
        engine::RefPtr<engine::Ref> previous = frame_;
        frame_ = frame;
        shown.push_back(static_cast<Frame*>(frame)->name);
        return previous;
    }
    void setInitialFrame(Frame* frame) { frame_ = frame; }
    std::string currentName() const {
        return frame_ ? static_cast<Frame*>(frame_.get())->name : std::string("none");
    }
    std::vector<std::string> shown;

private:
    engine::RefPtr<engine::Ref> frame_;
};

/// A node that reports its destruction.
class MortalNode : public engine::Node {
public:
    static MortalNode* create(bool* destroyed) {
        auto* node = new MortalNode();
        node->init();
        node->destroyed_ = destroyed;
        node->autorelease();
        return node;
    }
    ~MortalNode() override { *destroyed_ = true; }

private:
    bool* destroyed_ = nullptr;
};

/// A running scene with one node at (100, 100) in its default state.
class ActionTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node_ = engine::Node::create();
        node_->setPosition(100, 100);
        scene()->addChild(node_);
    }
    engine::Node* node() const { return node_; }
    size_t running() const { return node_->getNumberOfRunningActions(); }
    /// A journal that outlives the director's reset, which stops the probes still running.
    Probe::Journal& newJournal() { return journals_.emplace_back(); }

private:
    engine::Node* node_ = nullptr;
    std::deque<Probe::Journal> journals_;
};

}  // namespace actiontest
