#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/base/Ref.h"

namespace engine {

// Holds one reference to a reference-counted object for as long as it lives.
// Constructing from a raw pointer retains it (autoreleased objects from
// create factories included); adoptRef() takes over a reference the caller
// already owns, such as the one `new` gives.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : ptr_(object) {
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.ptr_) {}
    RefPtr(RefPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() {
        if (ptr_) ptr_->release();
    }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.ptr_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(ptr_, std::exchange(other.ptr_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }

    // Retains the new object before releasing the old, so that resetting to
    // the object already held never lets it die.
    void reset(T* object = nullptr) {
        if (object) object->retain();
        T* old = std::exchange(ptr_, object);
        if (old) old->release();
    }
    // Gives up ownership without releasing; the caller owns that reference.
    [[nodiscard]] T* leak() { return std::exchange(ptr_, nullptr); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    operator T*() const { return ptr_; }

    void swap(RefPtr& other) noexcept { std::swap(ptr_, other.ptr_); }

private:
    template <class U>
    friend RefPtr<U> adoptRef(U* object);
    T* ptr_ = nullptr;
};

// Wraps a reference the caller already owns without retaining again.
template <class T>
RefPtr<T> adoptRef(T* object) {
    RefPtr<T> p;
    p.ptr_ = object;
    return p;
}

}  // namespace engine

template <class T>
struct std::hash<engine::RefPtr<T>> {
    size_t operator()(const engine::RefPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
