#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// What the weak handles of one object share: the object while it lives, and
// how many owners the block has (every handle, and the object itself until
// it is freed). Made on the first handle; the last owner frees it.
struct WeakControl {
    std::atomic<Ref*> object;
    std::atomic<uint32_t> owners;

    // Every handle but the object counts here; the object drops its own
    // share when it goes.
    void addOwner() { owners.fetch_add(1, std::memory_order_relaxed); }
    void dropOwner() {
        if (owners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
};

// Points at a reference-counted object without keeping it alive, and reads
// null from the moment the object starts to be freed. For an object in play
// that can leave before the one pointing at it (a camera's target, a
// bullet's owner, an AI machine's target). Whether the object is still there
// may be asked on any thread; using it belongs to the thread that owns it,
// like every engine object.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* object) { assign(object); }
    WeakRef(const RefPtr<T>& object) { assign(object.get()); }
    WeakRef(const WeakRef& other) : control_(other.control_), ptr_(other.ptr_) {
        if (control_) control_->addOwner();
    }
    WeakRef(WeakRef&& other) noexcept
        : control_(std::exchange(other.control_, nullptr)), ptr_(std::exchange(other.ptr_, nullptr)) {}
    ~WeakRef() { reset(); }

    WeakRef& operator=(const WeakRef& other) {
        if (this != &other) {
            if (other.control_) other.control_->addOwner();
            reset();
            control_ = other.control_;
            ptr_ = other.ptr_;
        }
        return *this;
    }
    WeakRef& operator=(WeakRef&& other) noexcept {
        if (this != &other) {
            reset();
            control_ = std::exchange(other.control_, nullptr);
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    WeakRef& operator=(T* object) {
        reset();
        assign(object);
        return *this;
    }

    void reset() {
        if (control_) control_->dropOwner();
        control_ = nullptr;
        ptr_ = nullptr;
    }

    // The object, or null once it has gone (or was never set).
    T* get() const {
        return control_ && control_->object.load(std::memory_order_acquire) ? ptr_ : nullptr;
    }
    // Safe on any thread.
    bool expired() const { return get() == nullptr; }
    // An owning reference, for use across a call that may free the object.
    RefPtr<T> lock() const { return RefPtr<T>(get()); }

    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Same object (two gone objects compare equal to null and each other).
    bool operator==(const T* object) const { return get() == object; }

private:
    void assign(T* object) {
        if (!object) return;
        control_ = object->weakControl();
        control_->addOwner();
        ptr_ = object;
    }

    WeakControl* control_ = nullptr;
    T* ptr_ = nullptr;
};

}  // namespace engine
