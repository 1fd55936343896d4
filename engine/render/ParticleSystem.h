#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

namespace engine {

/// A particle emitter simulated on the CPU and drawn as one batch of textured quads.
///
/// While active it emits `emissionRate` particles a second (up to `totalParticles` alive), each
/// with a life, size, colour, spin and motion drawn from the configured values and their
/// variances ("x +- xVar", uniformly). Particles move by gravity, radial and tangential
/// acceleration (GRAVITY mode) or circle the emission point (RADIUS mode). After `duration`
/// seconds (never for DURATION_INFINITY) emission stops; the particles alive live out their life.
///
/// Random values come from the system's own generator, seeded from the engine's Random source
/// when the system is made (so seeding Random before making systems makes runs repeatable) or by
/// `setRandomSeed`.
///
/// The simulation runs in `update`, scheduled while the node is in a running scene. Render
/// thread only.
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    /// Where particles live once emitted: FREE in the world (they stay behind when the emitter
    /// moves), RELATIVE in the parent's space, GROUPED in the emitter's own space.
    enum class PositionType { FREE, RELATIVE, GROUPED };

    static constexpr float DURATION_INFINITY = -1;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;

    /// One live particle. `position` is measured from `origin`, the emission point in the space
    /// of the position type.
    struct Particle {
        Vec2 position;
        Vec2 origin;
        Color4F color;
        Color4F deltaColor;
        float size = 0;
        float deltaSize = 0;
        float rotation = 0;  // degrees, clockwise
        float deltaRotation = 0;
        float timeToLive = 0;
        // GRAVITY mode
        Vec2 direction;
        float radialAccel = 0;
        float tangentialAccel = 0;
        // RADIUS mode
        float angle = 0;         // radians
        float angularSpeed = 0;  // radians a second
        float radius = 0;
        float deltaRadius = 0;
    };

    /// An emitter for 100 particles with neutral settings (nothing moves until configured).
    static ParticleSystem* create();
    static ParticleSystem* createWithTotalParticles(int totalParticles);

    ParticleSystem() = default;
    bool init() override;
    /// Sets up room for `totalParticles` and the settings of the kind; presets override it.
    virtual bool initWithTotalParticles(int totalParticles);

    // Running -------------------------------------------------------------------------------
    /// Starts emitting from the beginning: the particles alive are removed and the elapsed time
    /// is 0.
    void resetSystem();
    /// Stops emitting; the particles alive live out their life.
    void stopSystem();
    bool isActive() const { return active_; }
    /// Whether `totalParticles` particles are alive.
    bool isFull() const { return particles_.size() >= static_cast<size_t>(totalParticles_); }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    int getTotalParticles() const { return totalParticles_; }
    /// Particles beyond a smaller limit are removed.
    void setTotalParticles(int totalParticles);
    /// Seconds of emission; DURATION_INFINITY (-1) emits until stopped.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    /// Seconds emitted since the start or the last reset.
    float getElapsed() const { return elapsed_; }
    /// When set, the system removes itself from its parent once it has stopped and its last
    /// particle has died.
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    /// Restarts this system's random sequence.
    void setRandomSeed(uint32_t seed) { random_.seed(seed); }

    // Emission ------------------------------------------------------------------------------
    /// Particles a second; 0 emits none.
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float getEmissionRate() const { return emissionRate_; }
    void setLife(float seconds) { life_ = seconds; }
    float getLife() const { return life_; }
    void setLifeVar(float seconds) { lifeVar_ = seconds; }
    float getLifeVar() const { return lifeVar_; }
    /// Direction of emission in degrees, counter-clockwise from +x (90 is up).
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getAngleVar() const { return angleVar_; }
    /// Offset of the emission point from the node's origin.
    void setSourcePosition(const Vec2& position) { sourcePosition_ = position; }
    const Vec2& getSourcePosition() const { return sourcePosition_; }
    /// Particles start up to this far from the emission point on each axis.
    void setPosVar(const Vec2& variance) { posVar_ = variance; }
    const Vec2& getPosVar() const { return posVar_; }
    /// Sizes in points.
    void setStartSize(float size) { startSize_ = size; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float size) { startSizeVar_ = size; }
    float getStartSizeVar() const { return startSizeVar_; }
    /// START_SIZE_EQUAL_TO_END_SIZE keeps every particle at its start size.
    void setEndSize(float size) { endSize_ = size; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float size) { endSizeVar_ = size; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setStartColor(const Color4F& color) { startColor_ = color; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& color) { startColorVar_ = color; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setEndColor(const Color4F& color) { endColor_ = color; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& color) { endColorVar_ = color; }
    const Color4F& getEndColorVar() const { return endColorVar_; }
    /// Rotation of each particle at birth and death, in degrees.
    void setStartSpin(float degrees) { startSpin_ = degrees; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
    void setEndSpin(float degrees) { endSpin_ = degrees; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }
    void setEmitterMode(Mode mode) { mode_ = mode; }
    Mode getEmitterMode() const { return mode_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    // GRAVITY mode ---------------------------------------------------------------------------
    /// Acceleration in points per second squared.
    void setGravity(const Vec2& gravity) { gravity_ = gravity; }
    const Vec2& getGravity() const { return gravity_; }
    /// Initial speed in points per second.
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float speed) { speedVar_ = speed; }
    float getSpeedVar() const { return speedVar_; }
    /// Acceleration away from the emission point (negative: towards it).
    void setRadialAccel(float accel) { radialAccel_ = accel; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float accel) { radialAccelVar_ = accel; }
    /// Acceleration at right angles to the radial one, counter-clockwise.
    void setTangentialAccel(float accel) { tangentialAccel_ = accel; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float accel) { tangentialAccelVar_ = accel; }
    /// Turns each particle to face its direction of motion at birth.
    void setRotationIsDir(bool enabled) { rotationIsDir_ = enabled; }

    // RADIUS mode ----------------------------------------------------------------------------
    void setStartRadius(float radius) { startRadius_ = radius; }
    float getStartRadius() const { return startRadius_; }
    void setStartRadiusVar(float radius) { startRadiusVar_ = radius; }
    /// START_RADIUS_EQUAL_TO_END_RADIUS keeps the start radius.
    void setEndRadius(float radius) { endRadius_ = radius; }
    float getEndRadius() const { return endRadius_; }
    void setEndRadiusVar(float radius) { endRadiusVar_ = radius; }
    /// Degrees a second that particles turn about the emission point.
    void setRotatePerSecond(float degrees) { rotatePerSecond_ = degrees; }
    float getRotatePerSecond() const { return rotatePerSecond_; }
    void setRotatePerSecondVar(float degrees) { rotatePerSecondVar_ = degrees; }

    // Look ----------------------------------------------------------------------------------
    /// The particles' picture (retained); null draws the engine's soft round dot.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    /// ALPHA_PREMULTIPLIED by default.
    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }
    /// Additive blending (ONE, ONE on premultiplied colours): overlapping particles glow.
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;

    /// The soft round dot drawn when no texture is set, as a picture (white, premultiplied).
    static Image makeDefaultDotImage(int size = 32);
    /// That picture as a texture in the TextureCache, made on first use. Needs GL.
    static Texture2D* getDefaultTexture();

    /// Emits, moves and retires particles; called every frame while the node runs.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) override;
    std::string describe() const override;

protected:
    ~ParticleSystem() override;

private:
    float randomMinus1To1();
    void emitParticle();
    void updateParticle(Particle& particle, float dt) const;
    Vec2 currentOrigin() const;
    AffineTransform emissionSpaceToNode() const;

    std::vector<Particle> particles_;
    std::vector<TexturedQuad> quads_;
    std::mt19937 random_;

    int totalParticles_ = 0;
    bool active_ = true;
    float duration_ = DURATION_INFINITY;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool autoRemoveOnFinish_ = false;

    float emissionRate_ = 0;
    float life_ = 1, lifeVar_ = 0;
    float angle_ = 90, angleVar_ = 0;
    Vec2 sourcePosition_;
    Vec2 posVar_;
    float startSize_ = 16, startSizeVar_ = 0;
    float endSize_ = START_SIZE_EQUAL_TO_END_SIZE, endSizeVar_ = 0;
    Color4F startColor_{1, 1, 1, 1}, startColorVar_{0, 0, 0, 0};
    Color4F endColor_{1, 1, 1, 1}, endColorVar_{0, 0, 0, 0};
    float startSpin_ = 0, startSpinVar_ = 0;
    float endSpin_ = 0, endSpinVar_ = 0;
    Mode mode_ = Mode::GRAVITY;
    PositionType positionType_ = PositionType::FREE;

    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0;
    float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    bool rotationIsDir_ = false;

    float startRadius_ = 0, startRadiusVar_ = 0;
    float endRadius_ = START_RADIUS_EQUAL_TO_END_RADIUS, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;

    RefPtr<Texture2D> texture_;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
