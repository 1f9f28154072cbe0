#pragma once

#include <functional>
#include <new>
#include <utility>

namespace engine {

// Classes whose constructors are protected befriend this, so that the one
// create helper below can allocate them.
struct Creator {
    template <class T, class... Args>
    static T* allocate(Args&&... args) {
        return new (std::nothrow) T(std::forward<Args>(args)...);
    }
};

// The two-step construction every create factory shares: allocate, run the
// init step (a callable or a member function pointer taking the new object
// and answering bool), and hand a success to the current autorelease pool.
// A failed init releases the object, so nothing leaks, and answers null.
//   return createWith<Sprite>([&](Sprite* s) { return s->initWithFile(f); });
//   return createWith<Layer>(&Layer::init);
template <class T, class Init, class... Args>
T* createWith(Init&& init, Args&&... constructorArgs) {
    T* object = Creator::allocate<T>(std::forward<Args>(constructorArgs)...);
    if (!object) return nullptr;
    if (!std::invoke(std::forward<Init>(init), object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
