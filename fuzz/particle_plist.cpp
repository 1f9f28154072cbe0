// Particle property lists over arbitrary bytes: the loader and a few updates
// never crash, and the live count never passes the capacity, which never
// passes what one quad command holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/2d/particles/ParticleSystem.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Value value;
    if (!engine::plist::parse(reinterpret_cast<const char*>(data), size, value)) return 0;
    if (value.getType() != engine::Value::Type::MAP) return 0;
    engine::ValueMap& dict = value.asValueMap();
    // A file name could point anywhere on this machine (a device, a pipe):
    // only the embedded image is exercised here.
    dict.erase("textureFileName");

    engine::ParticleSystem* system = engine::ParticleSystem::createWithTotalParticles(1);
    if (!system) return 0;
    if (system->initWithDictionary(dict, "")) {
        if (system->getTotalParticles() > engine::ParticleSystem::MAX_PARTICLES) std::abort();
        const float steps[] = {0.0f, 1.0f / 60.0f, 0.5f, 3.0f, 1.0f / 60.0f};
        for (float dt : steps) {
            system->update(dt);
            if (system->getParticleCount() > system->getTotalParticles()) std::abort();
            if (system->getParticleIdx() != system->getParticleCount()) std::abort();
        }
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
