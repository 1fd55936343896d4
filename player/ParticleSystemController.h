#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "player/ParticleSystemData.h"

namespace PQ {

/// A page's particle effects, by preset style name; "auto" ones start with the page, "touch"
/// ones at each touch point for 2.0 s.
///
/// Threads: render thread.
class ParticleSystemController {
public:
    /// The preset named by the style with the book's texture (the preset's own when the texture
    /// is missing), at the data's position; null for a style outside the presets.
    engine::ParticleSystem* getPaticleSystem(const ParticleSystemData& data,
                                             const std::string& bookPath);
    /// Adds to the layer every particle of the given category ("auto" or "touch").
    void addParticleSystemForLayer(const std::vector<ParticleSystemData>& particles,
                                   const std::string& category, engine::Layer* layer,
                                   const std::string& bookPath, engine::Vec2 touchPoint);
};

}  // namespace PQ
