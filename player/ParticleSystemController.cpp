/*
 * Turns a page's particle records into engine particle systems and puts them on a layer. Records
 * are first filtered by category, then each system is built from the style table and the book's
 * texture, and finally it is adjusted for rain or for a touch before the layer receives it. The
 * controller keeps no state between calls.
 */
#include "player/ParticleSystemController.h"

#include "engine/render/ParticlePresets.h"
#include "engine/render/TextureCache.h"
#include "player/BookFiles.h"
#include "player/BookParser.h"

namespace PQ {

namespace {
struct StyleName {
    const char* name;
    engine::ParticlePreset preset;
};
// Names are compared exactly, including case, so "Snow" matches no entry and that particle is
// skipped.
constexpr StyleName kStyles[] = {{"snow", engine::ParticlePreset::SNOW},
                                 {"fire", engine::ParticlePreset::FIRE},
                                 {"firework", engine::ParticlePreset::FIREWORKS},
                                 {"sun", engine::ParticlePreset::SUN},
                                 {"galaxy", engine::ParticlePreset::GALAXY},
                                 {"flower", engine::ParticlePreset::FLOWER},
                                 {"meteor", engine::ParticlePreset::METEOR},
                                 {"spiral", engine::ParticlePreset::SPIRAL},
                                 {"explosion", engine::ParticlePreset::EXPLOSION},
                                 {"smoke", engine::ParticlePreset::SMOKE},
                                 {"rain", engine::ParticlePreset::RAIN}};
}  // namespace

engine::ParticleSystem* ParticleSystemController::getPaticleSystem(const ParticleSystemData& data,
                                                                   const std::string& bookPath) {
    engine::ParticleSystem* system = nullptr;
    for (const StyleName& style : kStyles) {
        if (data.getParticleStyle() == style.name) {
            system = engine::createParticlePreset(style.preset);
            break;
        }
    }
    if (system == nullptr)
        return nullptr;
    system->setPosition(data.getPosition());
    std::string path =
        BookFiles::use(bookPath, "image", data.getImageId(),
                       "page " + std::to_string(BookParser::getInstance()->getCurrentPage()) +
                           ", particle \"" + data.getParticleStyle() + "\"");
    if (!path.empty()) {
        if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(path))
            system->setTexture(texture);
    }
    return system;
}

void ParticleSystemController::addParticleSystemForLayer(
    const std::vector<ParticleSystemData>& particles, const std::string& category,
    engine::Layer* layer, const std::string& bookPath, engine::Vec2 touchPoint) {
    if (layer == nullptr)
        return;
    for (const ParticleSystemData& data : particles) {
        if (data.getCategory() != category)
            continue;
        // Other categories add nothing, even when a record carries the very same text.
        if (category != "auto" && category != "touch")
            continue;
        engine::ParticleSystem* system = getPaticleSystem(data, bookPath);
        if (system == nullptr)
            continue;
        // Rain that starts with the page gets a life of 10 and a start size of 10 with a variance
        // of 5; rain from a touch keeps the preset's values.
        if (category == "auto" && data.getParticleStyle() == "rain") {
            system->setLife(10.0f);
            system->setStartSize(10.0f);
            system->setStartSizeVar(5.0f);
        }
        if (category == "touch") {
            // The touch point replaces the position taken from the data. The finite duration lets
            // the system finish, so that automatic removal can take it off the layer; otherwise
            // repeated touches could pile up nodes.
            system->setPosition(touchPoint);
            system->setDuration(2.0f);
            system->setAutoRemoveOnFinish(true);
        }
        layer->addChild(system, data.getZorder());
    }
}

}  // namespace PQ
