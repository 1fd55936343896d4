/*
 * Turns one sprite into a bird that runs two actions side by side, one swapping wing frames and
 * one moving it along its path. The factory fills the path and timing fields before it calls
 * `init`, because `init` reads them while building the flight.
 */
#include "app/Bird.h"

#include <new>

#include "app/FrameAnimation.h"
#include "app/MRWSound.h"
#include "engine/actions/Actions.h"
#include "engine/render/SpriteFrameCache.h"

Bird* Bird::create(std::string frameName, std::string plist, const char* flapFormat,
                   engine::Vec2 start, engine::Vec2 control1, engine::Vec2 control2,
                   engine::Vec2 end, float delay, float duration) {
    Bird* bird = new (std::nothrow) Bird();
    if (bird == nullptr)
        return nullptr;
    bird->startPosition = start;
    bird->controlPoint1 = control1;
    bird->controlPoint2 = control2;
    bird->endPosition = end;
    bird->delay = delay;
    bird->duration = duration;
    if (!bird->init(frameName, plist, flapFormat)) {
        delete bird;
        return nullptr;
    }
    bird->autorelease();
    return bird;
}

bool Bird::init(const std::string& frameName, const std::string& plist, const char* flapFormat) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* frame = cache->getSpriteFrameByName(frameName);
    if (frame == nullptr) {
        // The sheet is loaded only on a cache miss, and the lookup is then repeated because the
        // first one gave null.
        cache->addSpriteFramesWithFile(plist);
        frame = cache->getSpriteFrameByName(frameName);
    }
    if (frame == nullptr || !initWithSpriteFrame(frame))
        return false;
    flap = FrameAnimation::create(4, plist, flapFormat, 0.06f);
    flap->setTag(kFlapTag);
    runAction(flap);
    setPosition(startPosition);
    engine::BezierConfig curve{controlPoint1, controlPoint2, endPosition};
    // With a delay of 2 and a duration of 5, the sound plays at 2 s and the lap ends at 7 s.
    // Without the final Place, the next curve would begin at the end point.
    engine::Action* flight = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::CallFunc::create([] { MRWSound::getInstance()->playIndex_BirdSound(); }),
        engine::BezierTo::create(duration, curve), engine::Place::create(startPosition)));
    flight->setTag(kFlightTag);
    runAction(flight);
    return true;
}
