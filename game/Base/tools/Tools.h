#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Create.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/Base/exit/GameLifetime.h"

namespace tw {

// ---- singleton ----

struct Null {};

// Game managers: one object per class, built on first use (any thread may
// ask first) and registered with GameLifetime, whose shutdown destroys them
// in reverse order before the director ends. Asked for after that, a manager
// is built afresh. A manager with a shutdownSingleton() is taken down by it
// instead of deleted: reference-counted managers drop the singleton's own
// reference there.
template <typename T, typename Policy = Null>
class Singleton : public Policy {
public:
    static T& instance() {
        if (T* object = slot().load(std::memory_order_acquire)) return *object;
        return build();
    }
    // Whether the manager exists now; does not build it.
    static bool exists() { return slot().load(std::memory_order_acquire) != nullptr; }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    // Constant-initialised and trivially destroyed: usable at any point of
    // the program's start and end.
    static std::atomic<T*>& slot() {
        static std::atomic<T*> object{nullptr};
        return object;
    }
    static T& build() {
        std::lock_guard<std::recursive_mutex> lock(GameLifetime::buildLock());
        T* object = slot().load(std::memory_order_relaxed);
        if (object) return *object;
        object = new T();
        slot().store(object, std::memory_order_release);
        GameLifetime::atShutdown(GameLifetime::typeName(typeid(T)), [] {
            T* down = slot().exchange(nullptr);
            // A reference-counted manager gives up the reference the
            // singleton holds (it may have to leave a node tree first); any
            // other holder keeps it alive, and no release by one frees it
            // while it is the singleton.
            if constexpr (requires(T* t) { t->shutdownSingleton(); }) down->shutdownSingleton();
            else delete down;
        });
        return *object;
    }
};

// ---- two-phase factories ----

// Sits between an engine class and a game class: create() value-initialises
// the object, runs init() (a failure stops the program, as a half-built node
// would only crash later) and hands it to the autorelease pool. Zeroing the
// memory ahead of a user-written constructor would not survive optimisation,
// so game classes give their fields default initialisers instead.
template <typename T, typename Base>
class CreateT : public Base {
public:
    using Base::Base;

    template <typename... Args>
    static T* create(Args&&... args) {
        T* object = engine::createWith<T>([](T* o) { return o->init(); }, std::forward<Args>(args)...);
        if (!object) {
            std::fprintf(stderr, "%s:%d:%s\n", "game/Base/tools/Tools.h", __LINE__, "init failed");
            std::fflush(stderr);
            std::abort();
        }
        return object;
    }
};

template <typename T, typename Base>
class SimpleCreateT : public CreateT<T, Base> {
public:
    using CreateT<T, Base>::CreateT;
    static T* create() { return CreateT<T, Base>::create(); }
};

// ---- free helpers ----

namespace Tools {

// False when any side is exactly 0; otherwise touching rectangles intersect.
bool isIntersectsRect(const engine::Rect& r1, const engine::Rect& r2);
// The overlap, or the zero rectangle when they do not intersect.
engine::Rect getIntersectsRect(const engine::Rect& r1, const engine::Rect& r2);

// A random integer from a to b inclusive (0 when b == a - 1), drawn from the
// engine's one random engine.
int Random(int a, int b);
// A fraction in [0, 1) from the engine's random engine (single precision).
float randomFraction();
// An integer in [0, n) for n > 0 (0 otherwise).
int randomBelow(int n);

template <typename T>
std::string toString(T value) {
    std::ostringstream ss;
    ss << value;
    return ss.str();
}

// Leading number of the text (white space skipped), 0 when there is none,
// clamped to the int range.
int toInt(const std::string& text);
// Leading decimal number of the text (white space skipped; "2.5", ".5",
// "1e3"), 0 when there is none; beyond the float range, the largest float of
// that sign.
float toFloat(const std::string& text);

// Appends the pieces of text between any of the delimiter characters
// (empty pieces included) to out.
void split(std::string& text, std::string& delimiters, std::vector<std::string>* out);

// Top-left-origin design position to engine coordinates (720-point height).
engine::Vec2 ConvertPointToGL(engine::Vec2 p);

// 0xRRGGBB as an opaque colour of four floats.
engine::Color4F getColor4FFromRGB(int rgb);

// Runs f on the main thread at the end of the next scheduler step.
void pushFunctionToEngineThread(std::function<void()> f);
// The same with `keepAlive` held until f has run or been dropped, so that
// f may capture its plain pointer (a closure that small needs no heap).
// Main thread only.
void pushFunctionToEngineThread(engine::Ref* keepAlive, std::function<void()> f);

// The debug display the start-up turns on from the configuration row: scene
// objects show their AI group. Main thread only.
extern bool gDebugDisplay;

namespace detail {
// A 32-bit draw as a fraction in [0, 1) and as an integer from a to b.
float fractionOf(uint32_t draw);
int scaleDraw(uint32_t draw, int a, int b);
}  // namespace detail

}  // namespace Tools
}  // namespace tw
