#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"

namespace engine {

namespace {
uint32_t g_objectCount = 0;
}

Ref::Ref() : _ID(++g_objectCount), referenceCount_(1) {}

Ref::~Ref() {
    ScriptEngineManager::sendReleaseNotice(this);
}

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
