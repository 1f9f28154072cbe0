#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Create.h"
#include "game/Base/tools/Tools.h"

namespace tw {

// Objects of one class that would have been freed, kept (reset as new) for
// the class's `create` to hand out again: every attack fires bullets and
// sparks, each a handful of allocations. The pool owns each kept object with
// a count of 1; a pool taken down frees them (exists() then answers false,
// so none comes back). `Tag` tells apart two pools of one class.
template <typename T, typename Tag = T>
class ObjectPool : public Singleton<ObjectPool<T, Tag>> {
public:
    static constexpr size_t kRoom = 256;
    static constexpr size_t kChildRoom = 4;

    ObjectPool() { kept_.reserve(kRoom); }
    ~ObjectPool() {
        for (T* o : kept_) o->release();
    }
    bool keep(T* o) {
        if (kept_.size() >= kRoom) return false;
        kept_.push_back(o);
        return true;
    }
    // The pool's reference handed over, or null.
    T* take() {
        if (kept_.empty()) return nullptr;
        T* o = kept_.back();
        kept_.pop_back();
        return o;
    }
    // A kept object made new by `init` and autoreleased (null when `init`
    // fails: the release sends it back to the pool), else `fresh()`.
    template <typename Init, typename Fresh>
    T* takeOrMake(Init init, Fresh fresh) {
        T* kept = take();
        if (!kept) return fresh();
        if (!init(kept)) {
            kept->release();
            return nullptr;
        }
        kept->autorelease();
        return kept;
    }
    // The kept one `score` rates highest (the latest of equals), or null;
    // a score of `best` ends the search.
    template <typename Score>
    T* takeBest(Score score, int best) {
        if (kept_.empty()) return nullptr;
        size_t i = kept_.size() - 1;
        int top = score(*kept_[i]);
        for (size_t k = kept_.size() - 1; top < best && k-- > 0;)
            if (const int s = score(*kept_[k]); s > top) {
                top = s;
                i = k;
            }
        T* o = kept_[i];
        kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
        return o;
    }
    size_t size() const { return kept_.size(); }
    template <typename Fits>
    size_t count(Fits fits) const {
        size_t n = 0;
        for (const T* o : kept_) n += fits(*o);
        return n;
    }
    // New objects kept until `count` are (before a benchmark's measured
    // frames, say): `create` then finds them. `prepare` makes ahead what
    // a new object would make at its first use.
    void reserve(size_t count) {
        reserve(count, [](T*) {});
    }
    template <typename Prepare>
    void reserve(size_t count, Prepare prepare) {
        while (kept_.size() < count && kept_.size() < kRoom) {
            T* o = engine::Creator::allocate<T>();
            if (!o) return;
            prepare(o);
            // Room for what a used object holds (its players): its first
            // children would grow the list.
            o->getChildren().reserve(kChildRoom);
            o->release();  // kept by its keptForReuse
        }
    }

private:
    std::vector<T*> kept_;
};

}  // namespace tw
