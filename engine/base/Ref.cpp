#include "engine/base/Ref.h"

#include <atomic>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"

namespace engine {

namespace {
uint32_t g_objectCount = 0;
// Objects are made on the texture loading thread too.
std::atomic<uint32_t> g_liveObjects{0};
}  // namespace

Ref::Ref() : _ID(++g_objectCount), referenceCount_(1) { ++g_liveObjects; }

Ref::~Ref() {
    --g_liveObjects;
    ScriptEngineManager::sendReleaseNotice(this);
}

uint32_t Ref::getLiveObjectCount() { return g_liveObjects.load(); }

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
