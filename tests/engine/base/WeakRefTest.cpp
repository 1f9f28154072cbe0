#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"

namespace {

using engine::RefPtr;
using engine::WeakRef;

// Runs a hook from its destructor, so a test can look at the world while the
// object is being freed.
class Target : public engine::Ref {
public:
    explicit Target(std::function<void()> onFree = {}) : onFree_(std::move(onFree)) {}
    ~Target() override {
        if (onFree_) onFree_();
    }
    int value = 7;

private:
    std::function<void()> onFree_;
};

// A second base ahead of Ref puts the Ref part at an offset.
struct Padding {
    virtual ~Padding() = default;
    long pad[3] = {1, 2, 3};
};
class Offset : public Padding, public engine::Ref {
public:
    int value = 11;
};

TEST(WeakRef, EveryHandleReadsNullOnceTheObjectIsFreed) {
    auto* target = new Target();
    WeakRef<Target> a(target);
    WeakRef<Target> b = a;
    WeakRef<Target> c;
    c = b;
    WeakRef<Target> moved(std::move(c));
    EXPECT_EQ(a.get(), target);
    EXPECT_EQ(moved->value, 7);
    EXPECT_EQ(c.get(), nullptr) << "a moved-from handle is empty";

    target->retain();
    target->release();
    EXPECT_EQ(a.get(), target) << "a handle keeps nothing alive, but the object is still there";
    target->release();
    for (const WeakRef<Target>* h : {&a, &b, &moved}) {
        EXPECT_EQ(h->get(), nullptr);
        EXPECT_TRUE(h->expired());
        EXPECT_FALSE(*h);
        EXPECT_FALSE(h->lock());
    }
    // Handles outlive their object; the shared block goes with the last
    // (the leak check of the sanitizer pass sees it).
    a.reset();
    b = nullptr;
}

TEST(WeakRef, ReadsNullAlreadyInsideTheObjectsDestructors) {
    WeakRef<Target> seen;
    Target* seenInside = reinterpret_cast<Target*>(1);
    auto* target = new Target([&] { seenInside = seen.get(); });
    seen = target;
    target->release();
    EXPECT_EQ(seenInside, nullptr) << "nothing reads a half-freed object through its handle";
}

TEST(WeakRef, LockKeepsTheObjectAcrossACallThatDropsTheOwner) {
    RefPtr<Target> owner = engine::adoptRef(new Target());
    WeakRef<Target> weak(owner);
    {
        RefPtr<Target> held = weak.lock();
        owner = nullptr;
        ASSERT_TRUE(weak) << "the lock is an owner";
        EXPECT_EQ(held->value, 7);
    }
    EXPECT_FALSE(weak);
}

TEST(WeakRef, ObjectsWhoseRefPartSitsAtAnOffsetAndReassignment) {
    auto* first = new Offset();
    auto* second = new Offset();
    WeakRef<Offset> h(first);
    EXPECT_EQ(h.get(), first);
    EXPECT_EQ(h->value, 11);
    h = second;
    first->release();
    EXPECT_EQ(h.get(), second) << "the handle follows its new object, not the old one";
    EXPECT_TRUE(h == second);
    second->release();
    EXPECT_TRUE(h == nullptr);
}

// The object is freed on its own thread while another thread keeps asking
// whether it is there and copies its handle around: the other thread sees it
// go, and the shared block outlives every copy (ThreadSanitizer runs this).
TEST(WeakRef, AnotherThreadSeesTheObjectGoWhileCopyingItsHandle) {
    auto* target = new Target();
    WeakRef<Target> handle(target);
    std::atomic<bool> started{false};
    std::atomic<int> copiesMade{0};
    bool sawItAlive = false;
    std::thread reader([weak = handle, &started, &copiesMade, &sawItAlive]() mutable {
        started = true;
        for (;;) {
            WeakRef<Target> copy = weak;
            copiesMade.fetch_add(1);
            if (copy.expired()) return;
            sawItAlive = true;
            std::this_thread::yield();
        }
    });
    while (!started || copiesMade.load() < 100) std::this_thread::yield();
    target->release();
    reader.join();
    EXPECT_TRUE(sawItAlive);
    EXPECT_TRUE(handle.expired());
}

}  // namespace

namespace {

// Kept by its own pool when its last reference goes, as the fight's bullets
// are.
class Kept : public engine::Ref {
public:
    static std::vector<Kept*>& pool() {
        static std::vector<Kept*> kept;
        return kept;
    }
    bool keepMe = true;

protected:
    bool keptForReuse() override {
        if (!keepMe) return false;
        pool().push_back(this);
        return true;
    }
};

}  // namespace

// A kept object's handles read null as for a freed one; its next life's
// handles see it again. A block no handle held any more stays with it, so
// the next life's first handle needs no new one.
TEST(WeakRef, AKeptObjectsHandlesReadNullAndItsNextLifeStartsClean) {
    auto* object = new Kept();
    WeakRef<Kept> held(object);
    object->release();
    ASSERT_EQ(Kept::pool().size(), 1u);
    EXPECT_EQ(held.get(), nullptr) << "the handle out reads null";
    Kept* again = Kept::pool().back();
    Kept::pool().pop_back();
    ASSERT_EQ(again, object);

    engine::WeakControl* block = nullptr;
    {
        WeakRef<Kept> next(again);
        EXPECT_EQ(next.get(), again);
        EXPECT_EQ(held.get(), nullptr) << "the old handle stays null";
        block = again->weakControl();
    }
    again->release();  // no handle out: kept with its block
    ASSERT_EQ(Kept::pool().size(), 1u);
    Kept* third = Kept::pool().back();
    Kept::pool().pop_back();
    // Takes the room a freed block would have left.
    auto* filler = new engine::WeakControl{{nullptr}, {1}};
    EXPECT_EQ(third->weakControl(), block);
    delete filler;
    WeakRef<Kept> last(third);
    EXPECT_EQ(last.get(), third);
    third->keepMe = false;
    third->release();
    EXPECT_EQ(last.get(), nullptr) << "freed at last";
}
