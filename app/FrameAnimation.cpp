/*
 * Turns a run of numbered sprite-frame names into an engine action. Both builders format one name
 * per index, fetch its frame through findFrame and gather the frames found in index order. One
 * then loops the animation back and forth, the other returns a single pass.
 */
#include "app/FrameAnimation.h"

#include <cstdio>
#include <vector>

#include "app/App.h"
#include "app/FormatKey.h"
#include "engine/actions/Actions.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

// The frame of `name`, loading `plist` once when it is not cached; null when still missing.
engine::SpriteFrame* findFrame(const std::string& name, const std::string& plist) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
    if (frame == nullptr) {
        // A name the sheet does not supply stays uncached, so the next request for it loads the
        // sheet again.
        cache->addSpriteFramesWithFile(plist);
        frame = cache->getSpriteFrameByName(name);
    }
    if (frame == nullptr)
        App::log("FrameAnimation: frame missing after loading " + plist + ": " + name);
    return frame;
}

}  // namespace

engine::Action* FrameAnimation::create(int count, std::string plist, const char* nameFormat,
                                       float delay) {
    std::vector<engine::Ref*> frames;
    // A null format or a count of zero gives an empty frame list, and the action is still built.
    for (int i = 0; i < count && nameFormat != nullptr; ++i) {
        if (engine::SpriteFrame* frame = findFrame(formatKey(nameFormat, i), plist))
            frames.push_back(frame);
    }
    engine::Animate* animate = engine::Animate::create(engine::Animation::create(frames, delay, 1));
    // With count 3 the frames run 0, 1, 2, 2, 1, 0 and then start over.
    return engine::RepeatForever::create(engine::Sequence::create(animate, animate->reverse()));
}

engine::Action* FrameAnimation::createAnimate(int count, std::string plist, const char* nameFormat,
                                              float delay) {
    std::vector<engine::Ref*> frames;
    for (int i = 0; i < count && nameFormat != nullptr; ++i) {
        std::string name = formatKey(nameFormat, i, count);
        auto* cache = engine::SpriteFrameCache::getInstance();
        // Asked before findFrame, which loads the sheet and would hide that the name was not
        // cached.
        if (cache->getSpriteFrameByName(name) == nullptr)
            App::log(
                "               ---------------------- createAnimate                     add  " +
                    name,
                i);
        if (engine::SpriteFrame* frame = findFrame(name, plist))
            frames.push_back(frame);
    }
    App::log(plist, static_cast<long long>(frames.size()));
    return engine::Animate::create(engine::Animation::create(frames, delay, 1));
}
