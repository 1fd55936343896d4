// The home scene's living picture: the sky by the hour, clouds and hills drifting, birds by day,
// stars and shooting stars by night, flowers that bloom when tapped, the swinging lamp and sign,
// the flickering door, the girl on her branch and the two foreground edges. None of it leads
// anywhere; every motion is an engine action, so no per-frame code of the scene runs.

#include "app/App.h"
#include "app/Bird.h"
#include "app/ContinuousMove.h"
#include "app/FrameAnimation.h"
#include "app/MRWSound.h"
#include "app/MRWStruct.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "scenes/home/Index.h"

namespace {

constexpr const char* kIndexPlist = "IndexScene/csb/Index.plist";
constexpr const char* kFirstDayFrame = "IndexScene/res/index_background0.png";
constexpr const char* kDaySkyFrame = "IndexScene/res/index_background.png";
constexpr const char* kNightSkyFrame = "IndexScene/res/index_background_night_ipad.png";
constexpr const char* kDayBackdrop = "IndexScene/csb/background.plist";
constexpr const char* kNightBackdrop = "IndexScene/csb/background_night.plist";
// Shrinks the edge pictures to two thirds, so one 300 units wide takes up 200.
constexpr float kGroupScale = 0.6666667f;
// Shared by the bands and the flowers. The flowers cover it in 30 s, which is 36.48 units a
// second, and the last band is given the same distance and time; change them together or the
// flowers will slide against that band.
constexpr float kBandDrift = 1094.4f;

// Falls back to an empty sprite when the frame cannot be made, so callers may position, add and
// animate the result without a null check; the missing picture simply does not show.
engine::Sprite* frameSprite(const std::string& frame) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

// Sequence needs actions that end, so the general action type is narrowed here; an action of
// another kind gives null.
engine::FiniteTimeAction* finite(engine::Action* action) {
    return dynamic_cast<engine::FiniteTimeAction*>(action);
}

// One strip of the scenery as addClouds hands it to ContinuousMove: the picture for each time of
// day, the height, the time for the drift and the figures of the entry.
struct Band {
    const char* nightFrame;
    const char* dayFrame;
    float y;
    float seconds;
    float entryTime, jumpTime, jumpHeight;
    int jumps;
};

// The rows run from back to front, because addClouds adds them in this order. The time shrinks
// from 200 s to 30 s for the same distance, so nearer strips pass faster. The last row has no
// jumps.
const Band kBands[] = {
    {"IndexScene/res/index_background01_night_ipad.png", "IndexScene/res/index_background01.png",
     268, 200, 1.0f, 0.5f, -20, 2},
    {"IndexScene/res/index_background02_night_ipad.png", "IndexScene/res/index_background02.png",
     114.4f, 120, 0.8f, 0.5f, -20, 2},
    {"IndexScene/res/index_background03_night_ipad.png", "IndexScene/res/index_background03.png",
     63.2f, 60, 0.6f, 0.3f, 5, 1},
    {"IndexScene/res/index_background04_night_ipad.png", "IndexScene/res/index_background04.png", 0,
     30, 0.5f, 0, 0, 0},
};

// The star and its glow share the position, but the scale and the blink apply to the glow alone. A
// blink is half a cycle: 1.0, 1.2 and 1.1 give cycles of 2, 2.4 and 2.2 s, which keeps the three
// lights out of step.
struct Light {
    engine::Vec2 at;
    float scale;
    const char* star;
    float blink;
};

const Light kLights[] = {
    {{524, 534}, 0.7f, "IndexScene/res/index_star_normal_568h.png", 1.0f},
    {{356, 434}, 1.0f, "IndexScene/res/index_star_Selecyed_568h.png", 1.2f},
    {{760, 475}, 1.0f, "IndexScene/res/index_star_Selecyed_568h.png", 1.1f},
};

// The flag sets the opacity before the first round and has to agree with starSteps: star 0 begins
// lit and fades out later, while the other two begin dark because their first step is a fade-in.
struct ShootingStar {
    engine::Vec2 start, end;
    float move;
    bool visibleAtStart;
};

const ShootingStar kShootingStars[] = {
    {{680, 650}, {440, 330}, 3.0f, true},
    {{377, 595}, {226, 400}, 2.1f, false},
    {{844, 595}, {650, 370}, 2.5f, false},
};

/// The opacity steps of shooting star `index`, which end by putting it back at its start.
engine::FiniteTimeAction* starSteps(int index) {
    const engine::Vec2 start = kShootingStars[index].start;
    // The steps run beside the move of the same star, and Place must not come before that move has
    // ended or the move would overwrite the position. The times are matched for this: 2.7 + 0.3 =
    // 3.0 for star 0, 0.3 + 1.5 + 0.3 = 2.1 for star 1 and 0.3 + 1.9 + 0.3 = 2.5 for star 2. The
    // delay at the end is the pause before the next round.
    switch (index) {
        case 0:
            return engine::Sequence::create(
                engine::DelayTime::create(2.7f), engine::FadeOut::create(0.3f),
                engine::Place::create(start), engine::FadeIn::create(0.1f),
                engine::DelayTime::create(5));
        case 1:
            return engine::Sequence::create(
                engine::FadeIn::create(0.3f), engine::DelayTime::create(1.5f),
                engine::FadeOut::create(0.3f), engine::Place::create(start),
                engine::DelayTime::create(4));
        default:
            return engine::Sequence::create(
                engine::FadeIn::create(0.3f), engine::DelayTime::create(1.9f),
                engine::FadeOut::create(0.3f), engine::Place::create(start),
                engine::DelayTime::create(4.5f));
    }
}

}  // namespace

// Runs one of the two functions before returning: the first when "indexAnimator" is stored as 0,
// the normal one for any other value and also when nothing is stored, since the default is 1. An
// empty function is skipped.
void Index::playAnimator(std::function<void()> first, std::function<void()> normal) {
    const long long value = MRWStruct::getMapInt64(App::GetInstance()->myData, "indexAnimator", 1);
    std::function<void()>& chosen = value != 0 ? normal : first;
    if (chosen)
        chosen();
}

// The sky -----------------------------------------------------------------------------------------

void Index::buildBackdrop() {
    // Navigation loaded the backdrop of the hour it switched at; should the hour have turned
    // since, the other one is loaded here.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (frames->getSpriteFrameByName(night_ ? kNightSkyFrame : kDaySkyFrame) == nullptr)
        frames->addSpriteFramesWithFile(night_ ? kNightBackdrop : kDayBackdrop);
    // The sky goes in before the clouds and the birds so that it lies behind them.
    if (night_)
        buildNightSky();
    else
        buildDaySky();
    // Both lambdas may capture this because playAnimator calls its choice at once and keeps
    // neither. They differ only in whether the bands make their entry.
    playAnimator([this] { addClouds(night_, true); }, [this] { addClouds(night_, false); });
    if (!night_)
        addBirds();
}

void Index::buildNightSky() {
    engine::Sprite* sky = frameSprite(kNightSkyFrame);
    // Anchored by its top left corner and placed at the top of the visible area, so a picture
    // taller than the view loses its lower part and not its upper one.
    sky->setAnchorPoint(engine::Vec2(0, 1));
    sky->setPosition(engine::Vec2(0, origin_.y + visible_.height));
    addChild(sky);
    for (const Light& light : kLights) {
        engine::Sprite* glow = frameSprite("IndexScene/res/index_light02_568h.png");
        glow->setPosition(light.at);
        glow->setScale(light.scale);
        addChild(glow);
        engine::Sprite* star = frameSprite(light.star);
        star->setPosition(light.at);
        addChild(star);
        // Only the glow fades; the star on top of it stays lit throughout.
        glow->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeOut::create(light.blink), engine::FadeIn::create(light.blink))));
    }
    for (int i = 0; i < 3; ++i) {
        const ShootingStar& shot = kShootingStars[i];
        engine::Sprite* glow = frameSprite("IndexScene/res/index_glowworm_568h.png");
        engine::Sprite* tail = frameSprite("IndexScene/res/index_meteor_568h.png");
        // Moves the tail's reference point close to its lower left corner, so that this end of the
        // picture travels with the glow and the rest trails up and to the right, against the
        // direction of flight.
        tail->setAnchorPoint(engine::Vec2(0.18f, 0.12f));
        // Glow and tail each get newly made actions, because an action object keeps the state of
        // the one node it runs on and cannot be shared.
        for (engine::Sprite* piece : {glow, tail}) {
            piece->setPosition(shot.start);
            piece->setOpacity(shot.visibleAtStart ? 255 : 0);
            addChild(piece);
            // A round lasts as long as the longer part. For star 0 the move takes 3 s and the
            // steps 3 + 0.1 + 5 = 8.1 s, so it sets off every 8.1 s; the others repeat after 6.1 s
            // and 7 s.
            piece->runAction(engine::RepeatForever::create(engine::Spawn::create(
                engine::EaseSineOut::create(engine::MoveTo::create(shot.move, shot.end)),
                starSteps(i))));
        }
    }
}

void Index::buildDaySky() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The opening picture is used only while its frame is cached. Its removal 3 s later also drops
    // the frame, so a later build skips this part unless the frame has been loaded again.
    if (frames->getSpriteFrameByName(kFirstDayFrame) != nullptr) {
        engine::Sprite* first = frameSprite(kFirstDayFrame);
        first->setAnchorPoint(engine::Vec2(0, 1));
        first->setPosition(engine::Vec2(0, origin_.y + visible_.height));
        addChild(first);
        first->runAction(engine::Sequence::create(
            engine::DelayTime::create(3), engine::CallFunc::create([first] {
                // Leaving the parent can destroy the sprite, so nothing after this step may use
                // it; the next call needs only the constant name.
                first->removeFromParentAndCleanup(true);
                engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(kFirstDayFrame);
            })));
    }
    engine::Sprite* sky = frameSprite(kDaySkyFrame);
    sky->setAnchorPoint(engine::Vec2(0, 1));
    sky->setPosition(engine::Vec2(0, origin_.y + visible_.height));
    addChild(sky);
}

void Index::addClouds(bool night, bool entering) {
    for (const Band& band : kBands) {
        ContinuousMove* clouds = ContinuousMove::create(
            night ? band.nightFrame : band.dayFrame, 1, engine::Vec2(0, band.y),
            engine::Vec2(kBandDrift, 0), band.seconds, engine::Vec2(0, 0), engine::Vec2(1, 0),
            engine::Vec2(0, -visible_.height / 2), band.entryTime, band.jumpTime, band.jumpHeight,
            band.jumps, entering);
        // A strip that could not be created is left out and the remaining ones are still added.
        if (clouds != nullptr)
            addChild(clouds);
    }
}

void Index::addBirds() {
    const float w = visible_.width;
    const float h = visible_.height;
    struct Flight {
        const char* name;
        engine::Vec2 start, c1, c2, end;
        float delay, duration;
    };
    // Plain numbers are fixed scene positions, while those with w and h follow the visible size:
    // in a view 960 by 640, {w / 2, 0.75f * h} is {480, 480}. The delays of 3, 5, 7, 17 and 19 s
    // keep the birds from setting off together.
    const Flight flights[] = {
        {"yellowbird", {1120, 612}, {540, 440}, {540, 440}, {-80, 612}, 3, 3},
        {"bluebird", {1160, 612}, {w / 2, 0.75f * h}, {0, 0.75f * h}, {-300, h}, 5, 5},
        {"cyanbird", {1160, 612}, {w, 0.75f * h}, {w / 2, 0.75f * h}, {0, h}, 7, 6},
        {"pinkbird", {1160, 612}, {360, 480}, {w / 3, 0.75f * h}, {-120, 612}, 17, 8},
        {"redbird", {1160, 612}, {0.8f * w, 0.8f * h}, {0.5f * w, 0.9f * h}, {0, h}, 19, 7},
    };
    for (const Flight& f : flights) {
        const std::string base = std::string("IndexScene/res/") + f.name;
        // The first picture is this pattern with number 0: for "bluebird" the pattern yields
        // bluebird_00000.png.
        const std::string format = base + "_%05d.png";
        if (Bird* bird = Bird::create(base + "_00000.png", kIndexPlist, format.c_str(), f.start,
                                      f.c1, f.c2, f.end, f.delay, f.duration))
            addChild(bird);
    }
}

// Flowers -----------------------------------------------------------------------------------------

void Index::addFlowers() {
    // The frame count is one more than the number in the bud's picture, 21 with _00020 and 17 with
    // _00016 below, so counting from 0 the bud shows the last frame of its own animation. Change
    // the two together.
    creatFlows(engine::Vec2(-200, 28), "IndexScene/res/flower3_00020.png", 30, 21, kIndexPlist,
               "IndexScene/res/flower3_%05d.png", 0.2f);
    creatFlows(engine::Vec2(0, 36), "IndexScene/res/flower2_00016.png", 30, 17, kIndexPlist,
               "IndexScene/res/flower2_%05d.png", 0.2f);
    creatFlows(engine::Vec2(200, 12), "IndexScene/res/flower_00016.png", 30, 17, kIndexPlist,
               "IndexScene/res/flower_%05d.png", 0.2f);
}

// Makes a flower from two nodes that start at the same place: a still bud that takes the tap and a
// bloom sprite that plays the frames. Both begin hidden, and a tap swaps which one is visible.
void Index::creatFlows(engine::Vec2 position, const std::string& frameName, float duration,
                       int frameCount, const std::string& plist, const char* frameFormat,
                       float frameDelay) {
    engine::ui::ImageView* bud =
        engine::ui::ImageView::create(frameName, engine::ui::TextureResType::PLIST);
    engine::Sprite* bloom = engine::Sprite::create();
    for (engine::Node* piece :
         {static_cast<engine::Node*>(bud), static_cast<engine::Node*>(bloom)}) {
        piece->setVisible(false);
        piece->setAnchorPoint(engine::Vec2(0.5f, 0));
        piece->setPosition(position);
        addChild(piece);
    }
    bud->setTouchEnabled(true);
    bud->setScale(0);
    // The bud appears after 3 s and is full size after 5 s. The drift below runs from the start,
    // so a flower set at x = -200 first shows near -90.6. A drift shorter than 5 s would make its
    // own scaling collide with this one.
    bud->runAction(engine::Sequence::create(engine::DelayTime::create(3), engine::Show::create(),
                                            engine::ScaleTo::create(2, 1)));
    const engine::Vec2 drift(kBandDrift, 0);
    // MoveBy adds to the present position, so Place has to undo each pass; without it the flower
    // would wander off for good. From x = -200 a pass ends at 894.4.
    bloom->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(duration, drift), engine::Place::create(position))));
    // The bud also shrinks to nothing as it jumps back and then grows for 2 s, which hides the
    // jump.
    bud->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(duration, drift), engine::Place::create(position),
        engine::CallFuncN::create([](engine::Node* node) { node->setScale(0); }),
        engine::ScaleTo::create(2, 1))));
    // The listener runs after this call has returned, when the caller's string and character
    // pointer may be gone, so it keeps copies of its own.
    const std::string sheet = plist;
    const std::string format = frameFormat;
    bud->addClickEventListener([bud, bloom, frameCount, sheet, format, frameDelay](engine::Ref*) {
        MRWSound::getInstance()->playIndex_FlowerSound();
        bud->setVisible(false);
        bloom->setVisible(true);
        // The bud comes back only as the last step of the sequence, after the frames have played.
        bloom->runAction(engine::Sequence::create(
            finite(FrameAnimation::createAnimate(frameCount, sheet, format.c_str(), frameDelay)),
            engine::CallFunc::create([bud, bloom] {
                bud->setVisible(true);
                bloom->setVisible(false);
            })));
    });
}

// The groups' motions -----------------------------------------------------------------------------

void Index::startLeftGroup() {
    // The members are copied to locals so that the actions, which run later, hold the nodes
    // themselves and do not capture this.
    engine::Sprite* lamp = lamp_;
    engine::Sprite* flicker = doorFlicker_;
    engine::Sprite* girl = girl_;
    // The two turns cancel out, so the lamp is back at its starting angle every 8 s and does not
    // creep round.
    auto swingLamp = [lamp] {
        lamp->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::RotateBy::create(4, 30), engine::RotateBy::create(4, -30))));
    };
    auto flickerDoor = [flicker] {
        flicker->runAction(
            FrameAnimation::create(4, kIndexPlist, "IndexScene/res/door flicker_%05d.png", 0.1f));
    };
    engine::Node* group = leftGroup_;
    playAnimator(
        [group, swingLamp, flickerDoor, girl] {
            group->setRotation(-45);
            // The group swings level in 1 s before its pieces start to move. The inner lambda runs
            // after this function has returned, so it must capture by value; references to the
            // local lambdas would dangle.
            group->runAction(engine::Sequence::create(
                engine::RotateTo::create(1, 0), engine::CallFunc::create([=] {
                    swingLamp();
                    flickerDoor();
                    girl->runAction(engine::MoveTo::create(0.5f, engine::Vec2(140.4f, 482.8f)));
                })));
        },
        [swingLamp, flickerDoor, girl] {
            swingLamp();
            flickerDoor();
            // The same point the girl slides to in the entry above, so both ways end in the same
            // picture; change the two together.
            girl->setPosition(engine::Vec2(140.4f, 482.8f));
        });
}

void Index::startSignSwing() {
    engine::ui::ImageView* sign = sign_;
    auto swing = [sign] {
        sign->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::RotateBy::create(4, -30), engine::RotateBy::create(4, 30))));
    };
    engine::Node* group = rightGroup_;
    // The mirror of the left group: on an entry the sign starts swinging once the group has turned
    // from 45 degrees to level, otherwise the same function runs at once.
    playAnimator(
        [group, swing] {
            group->setRotation(45);
            group->runAction(engine::Sequence::create(engine::RotateTo::create(1, 0),
                                                      engine::CallFunc::create(swing)));
        },
        swing);
}

void Index::addEdge(bool right) {
    engine::Sprite* edge = frameSprite(right ? "IndexScene/res/index_background05_r_ipad@2x.png"
                                             : "IndexScene/res/index_background05_l_ipad@2x.png");
    // The anchor is the bottom corner on the edge's own side, so scaling shrinks the picture
    // towards that corner and it stays flush with the side of the view.
    edge->setAnchorPoint(engine::Vec2(right ? 1.0f : 0.0f, 0));
    edge->setScale(kGroupScale);
    // The tint multiplies the picture's colours, which dims the daytime art and leaves blue the
    // strongest, so no separate night picture is needed.
    if (night_)
        edge->setColor(engine::Color3B(150, 160, 210));
    edge->setPosition(engine::Vec2(right ? origin_.x + visible_.width : origin_.x, origin_.y));
    addChild(edge);
}
