#pragma once

#include <cstdint>

namespace engine {

struct WeakControl;

// Intrusive reference count shared by every engine object. Reference counts
// are plain integers: an object is retained and released on one thread at a
// time (the texture loader hands its decoded images over whole). The object
// counters are atomic, since objects are made on the loading thread too.
class Ref {
protected:
    // First, beside the table pointer: every visit touches both.
    uint32_t referenceCount_;

public:
    void retain();
    void release();
    // Hands one reference to the current autorelease pool; the count is not
    // changed here, the pool gives the reference up when it is cleared.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return referenceCount_; }

    // Objects alive now, on every thread: what a leak check compares before
    // and after (the engine's teardown brings it back to where it started).
    static uint32_t getLiveObjectCount();

    // The block the weak handles of this object share (engine/base/WeakRef.h),
    // made on first use; on the object's own thread.
    WeakControl* weakControl();

    uint32_t _ID;  // process-wide, never reused

private:
    WeakControl* weak_ = nullptr;

public:
    void* _scriptObject = nullptr;
    int _scriptId = 0;  // reserved for a script binding, unused here
    // 36 bytes in all: a derived class's first fields fill the last word.

protected:
    Ref();
    // A copy would start with the original's count and identity.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Asked as the last reference goes, once the weak handles read null: a
    // class whose objects a pool hands out again takes the object there
    // and answers true, and the pool then owns it with a count of 1.
    virtual bool keptForReuse() { return false; }

public:
    virtual ~Ref();

private:
    // Tells the weak handles the object is gone; before any destructor runs
    // when the last reference goes, so that none of them reads it half freed.
    void clearWeakHandles();
};

// Keeps a retained pointer alive while it is replaced: retain the new one
// first so that assigning an object to itself never lets it die.
template <typename T>
inline void safeAssign(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace engine
