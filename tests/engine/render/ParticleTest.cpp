/*
 * Checks the particle system by stepping the scene a fixed number of frames, sixty to the second,
 * and then looking at the live particles or at the drawn pixels. Most tests build an emitter with
 * known rate and life through one fixture helper, so the expected counts follow from simple
 * arithmetic. Random presets are made repeatable by seeding the engine's generator before they are
 * created. Emitters in loops are taken off the scene after each pass, so that one case does not
 * draw into the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/base/Random.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureCache.h"

using engine::Color4B;
using engine::Color4F;
using engine::ParticlePreset;
using engine::ParticleSystem;
using engine::Vec2;

namespace {

class ParticleTest : public rendertest::RenderTest {
protected:
    // A system that emits still, long-lived particles at `rate` a second.
    ParticleSystem* addSteadySystem(float rate, int total = 1000) {
        // A life of 100 seconds outlasts the few seconds a test steps, so no particle expires and
        // the count equals what was emitted. Tests about expiry shorten the life afterwards.
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(total);
        system->setEmissionRate(rate);
        system->setLife(100);
        system->setPosition(Vec2(200, 200));
        scene()->addChild(system);
        return system;
    }

    // Flattens nine floats per particle, in the system's own order, so two runs can be compared
    // with plain vector equality. The comparison is exact, without tolerance, and a different
    // particle count also makes the vectors differ.
    static std::vector<float> snapshot(const ParticleSystem* system) {
        std::vector<float> values;
        for (const auto& p : system->getParticles()) {
            values.insert(values.end(), {p.position.x, p.position.y, p.size, p.color.r, p.color.g,
                                         p.color.b, p.color.a, p.timeToLive, p.rotation});
        }
        return values;
    }

    // Counts pixels with at least one colour channel above 20, which skips the black background
    // and very faint edges. Alpha is ignored.
    static int litPixels(const engine::Image& frame) {
        int lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                Color4B c = pixel(frame, x, y);
                if (c.r > 20 || c.g > 20 || c.b > 20)
                    ++lit;
            }
        }
        return lit;
    }
};

TEST_F(ParticleTest, CountGrowsWithTheEmissionRate) {
    for (float rate : {10.0f, 30.0f, 60.0f, 120.0f}) {
        ParticleSystem* system = addSteadySystem(rate);
        stepFrames(60);  // one second
        // The tolerance of one allows for a particle that falls due right at a frame boundary. At
        // rate 10 the count is about 10 here and about 15 after the next 30 frames.
        EXPECT_NEAR(system->getParticleCount(), rate, 1) << rate;
        stepFrames(30);
        EXPECT_NEAR(system->getParticleCount(), rate * 1.5f, 1) << rate;
        system->removeFromParent();
    }
    // The total caps the count, and no backlog bursts out when room frees up.
    ParticleSystem* capped = addSteadySystem(600, 50);
    // Half a second at 600 a second would be 300 particles, six times the cap of 50.
    stepFrames(30);
    EXPECT_EQ(capped->getParticleCount(), 50);
    EXPECT_TRUE(capped->isFull());
    capped->setTotalParticles(20);
    // No frame is stepped in between, so lowering the total has to drop the surplus particles at
    // once.
    EXPECT_EQ(capped->getParticleCount(), 20);
    ParticleSystem* idle = addSteadySystem(0);
    stepFrames(30);
    EXPECT_EQ(idle->getParticleCount(), 0);
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    // Seeds before the preset is created, so that random draws made during creation or stepping
    // start from the same point in each run. The values are copied out before the system leaves
    // the scene.
    auto run = [this](uint32_t seed) {
        engine::Random::setSeed(seed);
        ParticleSystem* system = engine::ParticleFire::create();
        scene()->addChild(system);
        stepFrames(45);
        std::vector<float> values = snapshot(system);
        system->removeFromParent();
        return values;
    };
    std::vector<float> first = run(42);
    // Guards against comparing two empty or tiny snapshots. With nine values per particle, more
    // than 100 values means at least 12 particles.
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);

    // A system's own seed overrides where the engine's sequence happens to be.
    auto seeded = [this](uint32_t draws) {
        for (uint32_t i = 0; i < draws; ++i)
            engine::Random::nextUInt();
        ParticleSystem* system = engine::ParticleGalaxy::create();
        // Set after creation but before the first frame, so the particles emitted by stepping
        // depend on this seed and not on how many numbers were drawn beforehand.
        system->setRandomSeed(7);
        scene()->addChild(system);
        stepFrames(20);
        std::vector<float> values = snapshot(system);
        system->removeFromParent();
        return values;
    };
    EXPECT_EQ(seeded(0), seeded(5));
}

TEST_F(ParticleTest, DurationEndsEmissionAndParticlesLiveOut) {
    ParticleSystem* system = addSteadySystem(60);
    system->setDuration(0.5f);
    system->setLife(1);
    // 31 frames is just past the half second of emission: 60 a second for 0.5 seconds gives 30
    // particles, and none has yet reached its life of one second.
    stepFrames(31);
    EXPECT_FALSE(system->isActive());
    EXPECT_NEAR(system->getParticleCount(), 30, 1);
    int atStop = system->getParticleCount();
    stepFrames(20);
    EXPECT_LE(system->getParticleCount(), atStop) << "no emission after the duration";
    EXPECT_GT(system->getParticleCount(), 0) << "the particles alive live out their life";
    // 96 frames, or 1.6 seconds, have now passed. The last particle was born near 0.5 seconds and
    // ended near 1.5.
    stepFrames(45);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), scene()) << "stays without auto-removal";

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    stepFrames(10);
    EXPECT_GT(system->getParticleCount(), 0);
    system->stopSystem();
    int stopped = system->getParticleCount();
    stepFrames(10);
    // Equality holds because the oldest particle is only 20 frames old, well short of its one
    // second life, so a change could only come from new emission.
    EXPECT_EQ(system->getParticleCount(), stopped);

    ParticleSystem* removed = addSteadySystem(60);
    removed->setDuration(0.2f);
    removed->setLife(0.3f);
    removed->setAutoRemoveOnFinish(true);
    // Holds a reference so the pointer can still be queried after the scene has let go of the
    // system.
    engine::RefPtr<ParticleSystem> keep(removed);
    // Emission ends at 0.2 seconds and the last particle at about 0.5. Frame 20 is at 0.33
    // seconds, before the end, and frame 50 at 0.83, after it.
    stepFrames(20);
    EXPECT_EQ(removed->getParent(), scene());
    stepFrames(30);
    EXPECT_EQ(removed->getParent(), nullptr) << "removed itself once finished";
}

TEST_F(ParticleTest, EveryPresetCreatesEmitsAndDraws) {
    for (ParticlePreset kind : engine::kAllParticlePresets) {
        const std::string name = engine::particlePresetName(kind);
        // Reseeding inside the loop makes a preset's particles independent of its place in the
        // list.
        engine::Random::setSeed(1);
        ParticleSystem* system = engine::createParticlePreset(kind);
        ASSERT_NE(system, nullptr) << name;
        EXPECT_EQ(system->getTotalParticles(), engine::particlePresetCount(kind)) << name;
        EXPECT_EQ(system->getTexture(), nullptr) << name << " draws the default dot";
        scene()->addChild(system);
        stepFrames(40);
        EXPECT_GT(system->getParticleCount(), 0) << name;
        engine::Image frame = drawFrame();
        if (kind != ParticlePreset::SNOW) {  // snow starts above the window and falls slowly
            EXPECT_GT(litPixels(frame), 50) << name;
        }
        // Left in the scene, this system would add its lit pixels to the next preset's count.
        system->removeFromParent();
    }
    EXPECT_TRUE(engine::ParticleFire::create()->isBlendAdditive());
    EXPECT_FALSE(engine::ParticleSmoke::create()->isBlendAdditive());
    EXPECT_EQ(engine::ParticleExplosion::create()->getDuration(), 0.1f);
    EXPECT_EQ(engine::ParticleRain::create()->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_EQ(engine::ParticleSpiral::create()->getEmitterMode(), ParticleSystem::Mode::RADIUS);
}

TEST_F(ParticleTest, FreeParticlesStayBehindGroupedOnesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        int expectedX;
    };
    // The emitter moves from x 200 to x 500 after emitting. Free particles should stay at 200,
    // while grouped ones are carried along to 500.
    const Case cases[] = {{ParticleSystem::PositionType::FREE, 200},
                          {ParticleSystem::PositionType::GROUPED, 500}};
    for (const Case& c : cases) {
        ParticleSystem* system = addSteadySystem(60, 5);
        system->setPositionType(c.type);
        system->setStartSize(20);
        system->setStartColor(Color4F(0, 1, 0, 1));
        stepFrames(10);
        // Stops emission before the move, so that no new particle can appear at the new position
        // and light the pixel that has to be dark.
        system->setEmissionRate(0);
        system->setPosition(Vec2(500, 200));
        engine::Image frame = drawFrame();
        int other = c.expectedX == 200 ? 500 : 200;
        EXPECT_GT(pixel(frame, c.expectedX, 200).g, 200) << c.expectedX;
        EXPECT_LT(pixel(frame, other, 200).g, 20) << other;
        system->removeFromParent();
    }
}

TEST_F(ParticleTest, TextureAndOverridesApply) {
    engine::Image dot = ParticleSystem::makeDefaultDotImage(32);
    ASSERT_EQ(dot.getWidth(), 32);
    // The top byte of a packed pixel is its alpha, the same layout the fixture's pixel helper
    // unpacks.
    EXPECT_GE(dot.pixelAt(16, 16) >> 24, 250u) << "solid in the middle";
    EXPECT_EQ(dot.pixelAt(0, 0) >> 24, 0u) << "clear in the corner";

    rendertest::TempDir dir;
    ASSERT_TRUE(rendertest::writeSolidPng(dir.file("red.png"), 8, 8, Color4B(255, 0, 0, 255)));
    engine::Texture2D* red = engine::TextureCache::getInstance()->addImage(dir.file("red.png"));
    ASSERT_NE(red, nullptr);

    // The rain of a page: longer life and smaller drops than the preset.
    ParticleSystem* rain = engine::ParticleRain::create();
    rain->setLife(10);
    rain->setStartSize(10);
    rain->setStartSizeVar(5);
    rain->setTexture(red);
    EXPECT_EQ(rain->getTexture(), red);
    scene()->addChild(rain);
    stepFrames(60);
    for (const auto& p : rain->getParticles()) {
        // Start size 10 with a variance of 5 gives 5 to 15.
        EXPECT_GE(p.size, 5);
        EXPECT_LE(p.size, 15);
        // One second of stepping takes a life of 10 down to about 9 for the oldest drops, and the
        // bound leaves some slack below that.
        EXPECT_GT(p.timeToLive, 8);
    }
    // A square red texture draws square red particles where they are.
    ParticleSystem* still = addSteadySystem(60, 1);
    still->setTexture(red);
    still->setStartSize(16);
    stepFrames(2);
    engine::Image frame = drawFrame();
    EXPECT_TRUE(rendertest::colorNear(pixel(frame, 200, 200), Color4B(255, 0, 0, 255), 3));
    // Six pixels out on both axes is about 8.5 from the centre, outside a circle of radius 8 but
    // inside the 16-pixel square, so a round dot would fail here.
    EXPECT_TRUE(rendertest::colorNear(pixel(frame, 206, 206), Color4B(255, 0, 0, 255), 3));
}

}  // namespace
