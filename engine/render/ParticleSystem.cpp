/*
 * Simulates particles in a vector and turns them into one quad each at draw time. Settings are
 * only read at birth, except for gravity, the mode, the position type and the look, which also act
 * on particles already alive. Each update emits first, then checks the duration, then ages, moves
 * and removes particles, so the order of those three stages decides what a frame shows. An origin
 * is stored at birth in the space chosen by the position type, and draw undoes that same choice,
 * so the two switches on the position type must stay in step.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

constexpr uint32_t kGlOne = 1;
constexpr const char* kDefaultTextureKey = "engine:particle-dot";
constexpr int kDefaultTotalParticles = 100;

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

Color4F clampColor(const Color4F& c) {
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)};
}

// Rounds to nearest after clamping, so 0.5 gives 127.5 and then 128, and values outside 0 to 1
// cannot wrap round in the byte.
uint8_t toByte(float channel) {
    return static_cast<uint8_t>(std::lround(clamp01(channel) * 255));
}

}  // namespace

ParticleSystem* ParticleSystem::create() {
    return createWithTotalParticles(kDefaultTotalParticles);
}

// A failed init is undone through release, as the destructor is protected. On success the caller
// gets an autoreleased object and must retain it or add it to a parent to keep it.
ParticleSystem* ParticleSystem::createWithTotalParticles(int totalParticles) {
    auto* system = new ParticleSystem();
    if (!system->initWithTotalParticles(totalParticles)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem::~ParticleSystem() = default;

// The call is virtual, so a subclass that overrides initWithTotalParticles gets its own settings
// applied here too.
bool ParticleSystem::init() {
    return initWithTotalParticles(kDefaultTotalParticles);
}

bool ParticleSystem::initWithTotalParticles(int totalParticles) {
    if (!Node::init())
        return false;
    if (totalParticles < 0) {
        log("ParticleSystem: %d particles asked for; using 0", totalParticles);
        totalParticles = 0;
    }
    totalParticles_ = totalParticles;
    // Room for the full count is taken at once, so emitting up to this limit does not reallocate.
    // A limit raised later by setTotalParticles lets the vector grow as needed.
    particles_.reserve(static_cast<size_t>(totalParticles));
    random_.seed(Random::nextUInt());
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    return true;
}

// Running -------------------------------------------------------------------------------------

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::setTotalParticles(int totalParticles) {
    totalParticles_ = std::max(0, totalParticles);
    // Removal takes the tail of the vector. Because update fills gaps with the last particle, the
    // tail is not reliably the oldest or the newest.
    if (particles_.size() > static_cast<size_t>(totalParticles_)) {
        particles_.resize(static_cast<size_t>(totalParticles_));
    }
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Simulation ----------------------------------------------------------------------------------

float ParticleSystem::randomMinus1To1() {
    // 24 bits make an exact float in [0, 1).
    float unit = static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
    // Maps [0, 1) to [-1, 1), so -1 can occur and +1 cannot; a unit of 0.75 gives 0.5.
    return unit * 2.0f - 1.0f;
}

// The emission point at this moment, in the space where the particle will live. For FREE and
// RELATIVE the node's transform is baked in at birth, which is why later moves of the node leave
// the particle behind.
Vec2 ParticleSystem::currentOrigin() const {
    switch (positionType_) {
        case PositionType::FREE:
            return getNodeToWorldTransform().apply(sourcePosition_);
        case PositionType::RELATIVE:
            return getNodeToParentTransform().apply(sourcePosition_);
        case PositionType::GROUPED:
            break;
    }
    return sourcePosition_;
}

// Inverse of the mapping in currentOrigin: it brings stored positions back into node space, so
// draw can apply the node's transform to all position types alike.
AffineTransform ParticleSystem::emissionSpaceToNode() const {
    switch (positionType_) {
        case PositionType::FREE:
            return getWorldToNodeTransform();
        case PositionType::RELATIVE:
            return getParentToNodeTransform();
        case PositionType::GROUPED:
            break;
    }
    return AffineTransform::IDENTITY;
}

// Every change over time is stored as a rate per second, (end - start) / life, so updateParticle
// only has to add rate * dt. Each random draw advances the generator, so adding, dropping or
// moving one changes what a given seed produces.
void ParticleSystem::emitParticle() {
    Particle p;
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());
    // Lives of zero still divide below; such a particle dies in its first update.
    const float life = std::max(p.timeToLive, 1e-6f);

    p.origin = currentOrigin();
    p.position = Vec2(posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1());

    Color4F start(startColor_.r + startColorVar_.r * randomMinus1To1(),
                  startColor_.g + startColorVar_.g * randomMinus1To1(),
                  startColor_.b + startColorVar_.b * randomMinus1To1(),
                  startColor_.a + startColorVar_.a * randomMinus1To1());
    Color4F end(endColor_.r + endColorVar_.r * randomMinus1To1(),
                endColor_.g + endColorVar_.g * randomMinus1To1(),
                endColor_.b + endColorVar_.b * randomMinus1To1(),
                endColor_.a + endColorVar_.a * randomMinus1To1());
    // Both ends are clamped before the rate is taken. A start alpha of 1 and an end of 0 over 2
    // seconds give -0.5 a second.
    start = clampColor(start);
    end = clampColor(end);
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life,
                           (end.b - start.b) / life, (end.a - start.a) / life);

    p.size = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    // With the sentinel, deltaSize keeps its default of 0 and the size stays fixed.
    if (endSize_ != START_SIZE_EQUAL_TO_END_SIZE) {
        float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
        p.deltaSize = (endSize - p.size) / life;
    }

    float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    float angle = degreesToRadians(angle_ + angleVar_ * randomMinus1To1());
    if (mode_ == Mode::GRAVITY) {
        Vec2 heading(std::cos(angle), std::sin(angle));
        p.direction = heading * (speed_ + speedVar_ * randomMinus1To1());
        p.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
        // Uses the unit heading, not the velocity, so a particle with zero speed still gets a
        // direction. The sign flips because angles run counter-clockwise and rotation clockwise: a
        // heading of 90 gives -90. The spin rate set above still applies.
        if (rotationIsDir_)
            p.rotation = -radiansToDegrees(heading.angle());
    } else {
        float startRadius = startRadius_ + startRadiusVar_ * randomMinus1To1();
        float endRadius = endRadius_ == START_RADIUS_EQUAL_TO_END_RADIUS
                              ? startRadius
                              : endRadius_ + endRadiusVar_ * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        p.angularSpeed =
            degreesToRadians(rotatePerSecond_ + rotatePerSecondVar_ * randomMinus1To1());
        // Replaces the posVar offset chosen above; in this mode the position follows from angle
        // and radius alone.
        p.position = Vec2(std::cos(angle), std::sin(angle)) * startRadius;
    }
    particles_.push_back(p);
}

void ParticleSystem::updateParticle(Particle& p, float dt) const {
    if (mode_ == Mode::GRAVITY) {
        // Position is relative to the origin, so its unit vector points away from the emission
        // point. Turning it a quarter counter-clockwise, (1, 0) to (0, 1), gives the tangential
        // direction.
        Vec2 radial = p.position.normalized();
        Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
        p.direction += (radial * p.radialAccel + tangential + gravity_) * dt;
        // Velocity is updated before position. From rest with a gravity of -100 and dt 0.1,
        // direction.y becomes -10 and the particle moves by -1 in this same step.
        p.position += p.direction * dt;
    } else {
        p.angle += p.angularSpeed * dt;
        p.radius += p.deltaRadius * dt;
        p.position = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (dt < 0)
        dt = 0;
    if (active_ && emissionRate_ > 0) {
        const float interval = 1.0f / emissionRate_;
        // Time is banked only while there is room. At 10 particles a second a dt of 0.25 emits two
        // and carries about 0.05 over to the next frame, so the rate holds across uneven frames.
        if (!isFull())
            emitCounter_ += dt;
        while (!isFull() && emitCounter_ >= interval) {
            emitParticle();
            emitCounter_ -= interval;
        }
        if (isFull())
            emitCounter_ = 0;  // no burst of backlog when room frees up
    }
    if (active_) {
        elapsed_ += dt;
        // Checked after emission, so the final frame still emits. A duration of 0 therefore allows
        // one update's worth of particles, while a negative one never ends.
        if (duration_ >= 0 && elapsed_ >= duration_)
            stopSystem();
    }

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        // Particles born in this call are aged by the full dt too, so one whose life is no longer
        // than dt is gone before it is drawn.
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            updateParticle(p, dt);
            ++i;
        } else {
            // The last particle fills the gap, which avoids shifting the rest but changes the
            // drawing order. The index stays put so that the moved particle is also aged.
            particles_[i] = particles_.back();
            particles_.pop_back();
        }
    }

    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && parent_) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);  // may delete this: nothing may follow
    }
}

// Look ----------------------------------------------------------------------------------------

void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture;
}

void ParticleSystem::setBlendAdditive(bool additive) {
    blendFunc_ = additive ? BlendFunc{kGlOne, kGlOne} : BlendFunc::ALPHA_PREMULTIPLIED;
}

bool ParticleSystem::isBlendAdditive() const {
    // Looks at the destination factor only, so any blend set through setBlendFunc with a
    // destination of ONE counts as additive.
    return blendFunc_.dst == kGlOne;
}

Image ParticleSystem::makeDefaultDotImage(int size) {
    size = std::max(2, size);
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    const float centre = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measures from the pixel's centre in units of the radius, which keeps the dot
            // symmetrical. At size 32, column 16 gives 0.5 / 16 = 0.03125.
            float dx = (static_cast<float>(x) + 0.5f - centre) / centre;
            float dy = (static_cast<float>(y) + 0.5f - centre) / centre;
            float d = std::sqrt(dx * dx + dy * dy);
            // Full in the middle, falling off smoothly to nothing at the rim.
            float t = clamp01(1.0f - d);
            // Smoothstep: halfway out, t is 0.5 and alpha is 0.25 * 2 = 0.5.
            float alpha = t * t * (3 - 2 * t);
            uint8_t a = toByte(alpha);
            uint8_t* px = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            px[0] = px[1] = px[2] = px[3] = a;  // white, premultiplied
        }
    }
    Image image;
    image.initWithRawData(rgba.data(), size, size, true);
    return image;
}

Texture2D* ParticleSystem::getDefaultTexture() {
    TextureCache* cache = TextureCache::getInstance();
    // No pointer is kept here, so the dot is made again if the cache no longer has it.
    if (Texture2D* texture = cache->getTextureForKey(kDefaultTextureKey))
        return texture;
    return cache->addImage(makeDefaultDotImage(), kDefaultTextureKey);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform,
                          bool transformDirty) {
    if (particles_.empty() || displayedOpacity_ == 0)
        return;
    Texture2D* texture = texture_ ? texture_.get() : getDefaultTexture();
    if (!texture)
        return;

    const bool premultiplied = blendFunc_.src == kGlOne;
    const float opacity = displayedOpacity_ / 255.0f;
    quads_.resize(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        Color4F c = clampColor(p.color);
        float a = c.a * opacity;
        // Colour is scaled by alpha only when the source factor is ONE, since other blends are
        // given straight colour. Red 1 with alpha 0.5 at full opacity becomes 128, 128 or 255,
        // 128.
        float k = premultiplied ? a : 1.0f;
        Color4B color(toByte(c.r * k), toByte(c.g * k), toByte(c.b * k), toByte(a));

        const Vec2 centre = p.origin + p.position;
        const float half = p.size / 2;
        // Clockwise rotation, as for nodes.
        const float r = -degreesToRadians(p.rotation);
        // Half-edges of the rotated square. At rotation 90 the x edge points down and the y edge
        // points right, which is a clockwise turn.
        const Vec2 ax = Vec2(std::cos(r), std::sin(r)) * half;
        const Vec2 ay = Vec2(-std::sin(r), std::cos(r)) * half;
        TexturedQuad& q = quads_[i];
        // Texture v is 1 at the bottom, because a picture's first row is its top.
        q.bl = {centre - ax - ay, color, {0, 1}};
        q.br = {centre + ax - ay, color, {1, 1}};
        q.tl = {centre - ax + ay, color, {0, 0}};
        q.tr = {centre + ax + ay, color, {1, 0}};
    }
    DrawState state;
    state.texture = texture;
    state.blend = blendFunc_;
    renderer.drawQuads(state, quads_.data(), quads_.size(), transform.after(emissionSpaceToNode()));
}

std::string ParticleSystem::describe() const {
    return "ParticleSystem (" + std::to_string(particles_.size()) + " of " +
           std::to_string(totalParticles_) + " particles)";
}

}  // namespace engine
