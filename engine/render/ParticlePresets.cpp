// Sections, in order: what a preset decides; the table of the presets' settings, one entry per
// ParticlePreset; the look-ups (name, count); applying a preset to a system; making a system from a
// preset.

#include "engine/render/ParticlePresets.h"

#include "engine/scene/Director.h"

namespace engine {
namespace {

enum class Placement { CENTER, TOP };

// Everything a preset decides. An emission rate of 0 means "as many a second as keep the system
// full": the particle count over the life (or over the duration for a burst).
struct PresetSettings {
    const char* name;
    int count;
    float duration;
    ParticleSystem::Mode mode;
    float life, lifeVar;
    float emissionRate;
    float angle, angleVar;
    // GRAVITY mode
    float speed, speedVar;
    Vec2 gravity;
    float radialAccel, radialAccelVar;
    float tangentialAccel, tangentialAccelVar;
    // RADIUS mode
    float startRadius, startRadiusVar, endRadius, endRadiusVar;
    float rotatePerSecond, rotatePerSecondVar;
    // Where and how they look; a posVar x of -1 spans the window's width.
    Vec2 posVar;
    float startSize, startSizeVar, endSize, endSizeVar;
    Color4F startColor, startColorVar, endColor, endColorVar;
    bool additive;
    Placement placement;
};

constexpr float kForever = ParticleSystem::DURATION_INFINITY;
constexpr float kSameSize = ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE;
constexpr ParticleSystem::Mode kGravity = ParticleSystem::Mode::GRAVITY;
constexpr ParticleSystem::Mode kRadius = ParticleSystem::Mode::RADIUS;
constexpr Color4F kNone{0, 0, 0, 0};

// Indexed by ParticlePreset.
const PresetSettings kPresets[] = {
    // snow: slow white flakes drifting down across the whole width, fading out.
    {"snow",
     600,
     kForever,
     kGravity,
     40,
     10,
     12,
     -90,
     5,  //
     8,
     2,
     Vec2(0, -2),
     0,
     1,
     0,
     1,  //
     0,
     0,
     0,
     0,
     0,
     0,  //
     Vec2(-1, 0),
     9,
     4,
     kSameSize,
     0,  //
     {1, 1, 1, 1},
     {0, 0, 0, 0.1f},
     {1, 1, 1, 0},
     kNone,
     false,
     Placement::TOP},
    // fire: a glowing column rising from a wide base.
    {"fire",
     260,
     kForever,
     kGravity,
     2.8f,
     0.3f,
     0,
     90,
     10,  //
     65,
     20,
     Vec2(0, 0),
     0,
     0,
     0,
     0,  //
     0,
     0,
     0,
     0,
     0,
     0,  //
     Vec2(36, 18),
     50,
     10,
     kSameSize,
     0,  //
     {0.8f, 0.3f, 0.1f, 1},
     kNone,
     {0.1f, 0, 0, 0},
     kNone,
     true,
     Placement::CENTER},
    // fireworks: a fountain of many-coloured sparks falling back.
    {"fireworks",
     1200,
     kForever,
     kGravity,
     3.2f,
     1,
     0,
     90,
     22,  //
     170,
     45,
     Vec2(0, -95),
     0,
     0,
     0,
     0,  //
     0,
     0,
     0,
     0,
     0,
     0,  //
     Vec2(0, 0),
     8,
     2,
     kSameSize,
     0,  //
     {0.55f, 0.55f, 0.55f, 1},
     {0.45f, 0.45f, 0.45f, 0.1f},
     {0.1f, 0.1f, 0.1f, 0.2f},
     {0.1f, 0.1f, 0.1f, 0.2f},
     false,
     Placement::CENTER},
    // sun: a hot, flickering ball.
    {"sun",
     320,
     kForever,
     kGravity,
     1,
     0.4f,
     0,
     90,
     360,  //
     22,
     6,
     Vec2(0, 0),
     0,
     0,
     0,
     0,  //
     0,
     0,
     0,
     0,
     0,
     0,  //
     Vec2(0, 0),
     32,
     8,
     kSameSize,
     0,  //
     {0.85f, 0.35f, 0.1f, 1},
     kNone,
     {0, 0, 0, 1},
     kNone,
     true,
     Placement::CENTER},
    // galaxy: blue particles swirling about the centre.
    {"galaxy",
     220,
     kForever,
     kGravity,
     4,
     1,
     0,
     90,
     360,  //
     60,
     10,
     Vec2(0, 0),
     -85,
     0,
     85,
     0,  //
     0,
     0,
     0,
     0,
     0,
     0,  //
     Vec2(0, 0),
     36,
     10,
     kSameSize,
     0,  //
     {0.15f, 0.3f, 0.8f, 1},
     {0, 0, 0.15f, 0.1f},
     {0, 0, 0, 1},
     kNone,
     true,
     Placement::CENTER},
    // flower: bright petals thrown out and pulled back in a gentle turn.
    {"flower",
     260,
     kForever,
     kGravity,
     4,
     1,
     0,
     90,
     360,  //
     80,
     10,
     Vec2(0, 0),
     -60,
     0,
     18,
     0,  //
     0,
     0,
     0,
     0,
     0,
     0,  //
     Vec2(0, 0),
     30,
     10,
     kSameSize,
     0,  //
     {0.5f, 0.5f, 0.5f, 1},
     {0.5f, 0.5f, 0.5f, 0.5f},
     {0, 0, 0, 1},
     {0.1f, 0.1f, 0.1f, 0.2f},
     true,
     Placement::CENTER},
    // meteor: a glowing head whose trail blows up and to the left.
    {"meteor",
     160,
     kForever,
     kGravity,
     2,
     1,
     0,
     90,
     360,  //
     16,
     5,
     Vec2(-200, 200),
     0,
     0,
     0,
     0,  //
     0,
     0,
     0,
     0,
     0,
     0,  //
     Vec2(0, 0),
     58,
     10,
     kSameSize,
     0,  //
     {0.2f, 0.4f, 0.75f, 1},
     {0, 0, 0.2f, 0.1f},
     {0, 0, 0, 1},
     kNone,
     true,
     Placement::CENTER},
    // spiral: one arm winding outwards from the centre, shrinking as it goes.
    {"spiral",
     500,
     kForever,
     kRadius,
     6,
     0,
     0,
     90,
     0,  //
     0,
     0,
     Vec2(0, 0),
     0,
     0,
     0,
     0,  //
     0,
     0,
     320,
     20,
     120,
     0,  //
     Vec2(0, 0),
     20,
     2,
     8,
     2,  //
     {0.5f, 0.5f, 0.5f, 1},
     {0.5f, 0.5f, 0.5f, 0},
     {0.5f, 0.5f, 0.5f, 1},
     {0.5f, 0.5f, 0.5f, 0},
     false,
     Placement::CENTER},
    // explosion: one short burst in every direction, fading out.
    {"explosion",
     700,
     0.1f,
     kGravity,
     4.5f,
     2,
     0,
     90,
     360,  //
     75,
     40,
     Vec2(0, 0),
     0,
     0,
     0,
     0,  //
     0,
     0,
     0,
     0,
     0,
     0,  //
     Vec2(0, 0),
     14,
     9,
     kSameSize,
     0,  //
     {0.75f, 0.15f, 0.2f, 1},
     {0.5f, 0.5f, 0.5f, 0},
     {0.5f, 0.5f, 0.5f, 0},
     {0.5f, 0.5f, 0.5f, 0},
     false,
     Placement::CENTER},
    // smoke: translucent grey puffs rising slowly, swelling and thinning out.
    {"smoke",
     200,
     kForever,
     kGravity,
     4,
     1,
     0,
     90,
     8,  //
     30,
     10,
     Vec2(0, 0),
     0,
     0,
     0,
     0,  //
     0,
     0,
     0,
     0,
     0,
     0,  //
     Vec2(20, 0),
     60,
     10,
     90,
     10,  //
     {0.8f, 0.8f, 0.8f, 0.6f},
     {0.05f, 0.05f, 0.05f, 0.1f},
     {0.6f, 0.6f, 0.6f, 0},
     kNone,
     false,
     Placement::CENTER},
    // rain: fast light-blue drops across the whole width, slanting slightly.
    {"rain",
     1000,
     kForever,
     kGravity,
     4.5f,
     0,
     20,
     -90,
     5,  //
     130,
     30,
     Vec2(10, -10),
     0,
     1,
     0,
     1,  //
     0,
     0,
     0,
     0,
     0,
     0,  //
     Vec2(-1, 0),
     4,
     2,
     kSameSize,
     0,  //
     {0.7f, 0.8f, 1, 1},
     kNone,
     {0.7f, 0.8f, 1, 0.5f},
     kNone,
     false,
     Placement::TOP},
};

const PresetSettings& settingsOf(ParticlePreset kind) {
    size_t index = static_cast<size_t>(kind);
    if (index >= sizeof(kPresets) / sizeof(kPresets[0]))
        index = 0;
    return kPresets[index];
}

}  // namespace

const char* particlePresetName(ParticlePreset kind) {
    return settingsOf(kind).name;
}

int particlePresetCount(ParticlePreset kind) {
    return settingsOf(kind).count;
}

void applyParticlePreset(ParticleSystem& system, ParticlePreset kind) {
    const PresetSettings& s = settingsOf(kind);
    const Size window = Director::getInstance()->getWinSize();

    system.setDuration(s.duration);
    system.setEmitterMode(s.mode);
    system.setLife(s.life);
    system.setLifeVar(s.lifeVar);
    float rate = s.emissionRate;
    if (rate <= 0) {
        float span = s.duration > 0 ? s.duration : s.life;
        rate = static_cast<float>(system.getTotalParticles()) / span;
    }
    system.setEmissionRate(rate);
    system.setAngle(s.angle);
    system.setAngleVar(s.angleVar);

    system.setSpeed(s.speed);
    system.setSpeedVar(s.speedVar);
    system.setGravity(s.gravity);
    system.setRadialAccel(s.radialAccel);
    system.setRadialAccelVar(s.radialAccelVar);
    system.setTangentialAccel(s.tangentialAccel);
    system.setTangentialAccelVar(s.tangentialAccelVar);

    system.setStartRadius(s.startRadius);
    system.setStartRadiusVar(s.startRadiusVar);
    system.setEndRadius(s.endRadius);
    system.setEndRadiusVar(s.endRadiusVar);
    system.setRotatePerSecond(s.rotatePerSecond);
    system.setRotatePerSecondVar(s.rotatePerSecondVar);

    Vec2 posVar = s.posVar;
    if (posVar.x < 0)
        posVar.x = window.width / 2;
    system.setPosVar(posVar);
    system.setStartSize(s.startSize);
    system.setStartSizeVar(s.startSizeVar);
    system.setEndSize(s.endSize);
    system.setEndSizeVar(s.endSizeVar);
    system.setStartColor(s.startColor);
    system.setStartColorVar(s.startColorVar);
    system.setEndColor(s.endColor);
    system.setEndColorVar(s.endColorVar);
    system.setBlendAdditive(s.additive);
    system.setPositionType(ParticleSystem::PositionType::FREE);

    if (s.placement == Placement::TOP) {
        system.setPosition(window.width / 2, window.height + 10);
    } else {
        system.setPosition(window.width / 2, window.height / 2);
    }
}

ParticleSystem* createParticlePreset(ParticlePreset kind) {
    switch (kind) {
        case ParticlePreset::SNOW:
            return ParticleSnow::create();
        case ParticlePreset::FIRE:
            return ParticleFire::create();
        case ParticlePreset::FIREWORKS:
            return ParticleFireworks::create();
        case ParticlePreset::SUN:
            return ParticleSun::create();
        case ParticlePreset::GALAXY:
            return ParticleGalaxy::create();
        case ParticlePreset::FLOWER:
            return ParticleFlower::create();
        case ParticlePreset::METEOR:
            return ParticleMeteor::create();
        case ParticlePreset::SPIRAL:
            return ParticleSpiral::create();
        case ParticlePreset::EXPLOSION:
            return ParticleExplosion::create();
        case ParticlePreset::SMOKE:
            return ParticleSmoke::create();
        case ParticlePreset::RAIN:
            return ParticleRain::create();
    }
    return nullptr;
}

}  // namespace engine
