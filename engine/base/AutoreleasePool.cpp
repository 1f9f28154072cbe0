#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool::AutoreleasePool() : AutoreleasePool(std::string()) {}

AutoreleasePool::AutoreleasePool(std::string name) : name_(std::move(name)) {
    managedObjects_.reserve(150);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object) { managedObjects_.push_back(object); }

void AutoreleasePool::clear() {
    // Destructors that run here may autorelease more objects into this pool;
    // swap the entries out first so those land in the next pass.
    std::vector<Ref*> releasing;
    releasing.swap(spare_);
    if (releasing.capacity() < 150) releasing.reserve(150);
    releasing.swap(managedObjects_);
    for (Ref* object : releasing) object->release();
    releasing.clear();
    // A clear run from a destructor above may have left its own room.
    if (spare_.capacity() < releasing.capacity()) spare_.swap(releasing);
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(managedObjects_.begin(), managedObjects_.end(), object) != managedObjects_.end();
}

namespace {
PoolManager* g_poolManager = nullptr;
}

PoolManager* PoolManager::getInstance() {
    if (!g_poolManager) {
        g_poolManager = new PoolManager();
        new AutoreleasePool("engine autorelease pool");
    }
    return g_poolManager;
}

void PoolManager::destroyInstance() {
    delete g_poolManager;
    g_poolManager = nullptr;
}

PoolManager::PoolManager() { poolStack_.reserve(10); }

PoolManager::~PoolManager() {
    while (!poolStack_.empty()) delete poolStack_.back();  // each pool pops itself
}

bool PoolManager::isObjectInPools(Ref* object) const {
    for (const AutoreleasePool* pool : poolStack_)
        if (pool->contains(object)) return true;
    return false;
}

}  // namespace engine
