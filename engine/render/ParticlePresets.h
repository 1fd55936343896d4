#pragma once

#include "engine/render/ParticleSystem.h"

namespace engine {

/// The ready-made effects (their settings are tabled in docs/render-extra.md). Every setting can
/// still be changed afterwards. They draw the default soft dot until given a texture, and are
/// placed at the centre of the window (snow and rain at its top edge) until moved.
enum class ParticlePreset {
    SNOW,
    FIRE,
    FIREWORKS,
    SUN,
    GALAXY,
    FLOWER,
    METEOR,
    SPIRAL,
    EXPLOSION,
    SMOKE,
    RAIN
};

constexpr ParticlePreset kAllParticlePresets[] = {
    ParticlePreset::SNOW,   ParticlePreset::FIRE,   ParticlePreset::FIREWORKS,
    ParticlePreset::SUN,    ParticlePreset::GALAXY, ParticlePreset::FLOWER,
    ParticlePreset::METEOR, ParticlePreset::SPIRAL, ParticlePreset::EXPLOSION,
    ParticlePreset::SMOKE,  ParticlePreset::RAIN};

/// A new (autoreleased) system of that kind with its own particle count.
ParticleSystem* createParticlePreset(ParticlePreset kind);
/// "snow", "fire", "fireworks", ... for logs and tests.
const char* particlePresetName(ParticlePreset kind);
/// How many particles the kind is made with by default.
int particlePresetCount(ParticlePreset kind);
/// Sets every emission, motion, colour and blend setting of `system` to the kind's, and places
/// it for the current window size.
void applyParticlePreset(ParticleSystem& system, ParticlePreset kind);

/// A preset as a type of its own (ParticleFire::create() and the like).
template <ParticlePreset Kind>
class PresetParticleSystem : public ParticleSystem {
public:
    static PresetParticleSystem* create() {
        return createWithTotalParticles(particlePresetCount(Kind));
    }
    static PresetParticleSystem* createWithTotalParticles(int totalParticles) {
        auto* system = new PresetParticleSystem();
        if (!system->initWithTotalParticles(totalParticles)) {
            system->release();
            return nullptr;
        }
        system->autorelease();
        return system;
    }

    PresetParticleSystem() = default;
    bool init() override { return initWithTotalParticles(particlePresetCount(Kind)); }
    bool initWithTotalParticles(int totalParticles) override {
        if (!ParticleSystem::initWithTotalParticles(totalParticles))
            return false;
        applyParticlePreset(*this, Kind);
        return true;
    }

protected:
    ~PresetParticleSystem() override = default;
};

using ParticleSnow = PresetParticleSystem<ParticlePreset::SNOW>;
using ParticleFire = PresetParticleSystem<ParticlePreset::FIRE>;
using ParticleFireworks = PresetParticleSystem<ParticlePreset::FIREWORKS>;
using ParticleSun = PresetParticleSystem<ParticlePreset::SUN>;
using ParticleGalaxy = PresetParticleSystem<ParticlePreset::GALAXY>;
using ParticleFlower = PresetParticleSystem<ParticlePreset::FLOWER>;
using ParticleMeteor = PresetParticleSystem<ParticlePreset::METEOR>;
using ParticleSpiral = PresetParticleSystem<ParticlePreset::SPIRAL>;
using ParticleExplosion = PresetParticleSystem<ParticlePreset::EXPLOSION>;
using ParticleSmoke = PresetParticleSystem<ParticlePreset::SMOKE>;
using ParticleRain = PresetParticleSystem<ParticlePreset::RAIN>;

}  // namespace engine
