#include "engine/base/Ref.h"

#include <atomic>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"

namespace engine {

namespace {
std::atomic<uint32_t> g_objectCount{0};
std::atomic<uint32_t> g_liveObjects{0};
}  // namespace

Ref::Ref() : _ID(g_objectCount.fetch_add(1, std::memory_order_relaxed) + 1), referenceCount_(1) {
    g_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref() {
    ScriptEngineManager::sendReleaseNotice(this);
    g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

uint32_t Ref::getLiveObjectCount() { return g_liveObjects.load(std::memory_order_relaxed); }

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
    --referenceCount_;
    if (referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

}  // namespace engine
