// Sprite-frame atlases (formats 0 to 3) as property lists: the frame
// dictionaries, their rectangle, point and size strings, and aliases. Every
// frame kept has a size of at least zero, and an alias finds a frame only
// through a name that is cached.
#include <cstddef>
#include <cstdint>

#include "engine/2d/sprites/SpriteFrame.h"
#include "engine/2d/sprites/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Value value;
    if (!engine::plist::parse(reinterpret_cast<const char*>(data), size, value)) return 0;
    if (value.getType() != engine::Value::Type::MAP) return 0;
    const engine::ValueMap& atlas = value.asValueMap();

    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithDictionary(atlas, nullptr);
    auto frames = atlas.find("frames");
    if (frames != atlas.end() && frames->second.getType() == engine::Value::Type::MAP) {
        for (const auto& item : frames->second.asValueMap()) {
            engine::SpriteFrame* frame = cache->getSpriteFrameByName(item.first);
            if (!frame) continue;
            const engine::Rect rect = frame->getRectInPixels();
            if (rect.size.width < 0 || rect.size.height < 0) __builtin_trap();
        }
    }
    for (const auto& alias : cache->getAliases()) {
        // A frame of the alias's own name comes first.
        if (frames != atlas.end() && frames->second.getType() == engine::Value::Type::MAP &&
            frames->second.asValueMap().count(alias.first))
            continue;
        engine::SpriteFrame* frame = cache->getSpriteFrameByName(alias.first);
        const std::string target = alias.second.asString();
        if (frame && cache->getSpriteFrameByName(target) != frame) __builtin_trap();
    }
    cache->removeSpriteFrames();
    if (cache->getSpriteFrameCount() != 0) __builtin_trap();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
