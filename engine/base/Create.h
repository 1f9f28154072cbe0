#pragma once

#include <functional>
#include <new>
#include <utility>

#include "engine/base/RefPtr.h"

namespace engine {

// Classes whose constructors are protected befriend this, so that the
// helpers below can allocate them.
struct Creator {
    template <class T, class... Args>
    static T* allocate(Args&&... args) {
        return new (std::nothrow) T(std::forward<Args>(args)...);
    }
};

// The two-step construction of an object the caller keeps: allocate, then
// run the init step (a callable or a member function pointer taking the new
// object and answering bool). The caller owns the new reference; nothing
// goes to the autorelease pool. A failed init releases the object, so
// nothing leaks, and answers null.
//   RefPtr<Image> image = makeRef<Image>([&](Image* i) { return i->initWithImageFile(path); });
template <class T, class Init, class... Args>
RefPtr<T> makeRef(Init&& init, Args&&... constructorArgs) {
    T* object = Creator::allocate<T>(std::forward<Args>(constructorArgs)...);
    if (!object) return nullptr;
    if (!std::invoke(std::forward<Init>(init), object)) {
        object->release();
        return nullptr;
    }
    return adoptRef(object);
}

// The same for create factories: a success goes to the current autorelease
// pool, so the caller gets an object it does not own.
//   return createWith<Sprite>([&](Sprite* s) { return s->initWithFile(f); });
//   return createWith<Layer>(&Layer::init);
template <class T, class Init, class... Args>
T* createWith(Init&& init, Args&&... constructorArgs) {
    T* object = makeRef<T>(std::forward<Init>(init), std::forward<Args>(constructorArgs)...).leak();
    if (object) object->autorelease();
    return object;
}

}  // namespace engine
