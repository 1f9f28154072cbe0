#include "engine/base/Ref.h"

#include <atomic>
#include <utility>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ScriptSupport.h"
#include "engine/base/WeakRef.h"

namespace engine {

namespace {
std::atomic<uint32_t> g_objectCount{0};
std::atomic<uint32_t> g_liveObjects{0};
}  // namespace

Ref::Ref() : referenceCount_(1), _ID(g_objectCount.fetch_add(1, std::memory_order_relaxed) + 1) {
    g_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref() {
    clearWeakHandles();
    ScriptEngineManager::sendReleaseNotice(this);
    g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

uint32_t Ref::getLiveObjectCount() { return g_liveObjects.load(std::memory_order_relaxed); }

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
    --referenceCount_;
    if (referenceCount_ == 0) {
        // Handles still out must read null from now on. A block no handle
        // shares stays with a kept object (its next life's handles use it)
        // and goes with a freed one.
        if (weak_ && weak_->owners.load(std::memory_order_acquire) > 1) clearWeakHandles();
        referenceCount_ = 1;
        if (keptForReuse()) return;
        referenceCount_ = 0;
        delete this;
    }
}

WeakControl* Ref::weakControl() {
    if (!weak_) weak_ = new WeakControl{{this}, {1}};
    return weak_;
}

void Ref::clearWeakHandles() {
    if (!weak_) return;
    weak_->object.store(nullptr, std::memory_order_release);
    std::exchange(weak_, nullptr)->dropOwner();
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

}  // namespace engine
