/*
 * Checks manual reference counting together with autorelease pools, and how Vector holds its
 * elements. A new object starts with one reference; autorelease hands one reference to the current
 * pool, which releases it when the pool is cleared or destroyed, while retain adds one that the
 * holder must give back. Each probe appends its tag to a log from its destructor, so the log shows
 * which objects went and in what order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

namespace {

// Records its own deletion so tests can see exactly when it happens.
class Probe : public engine::Ref {
public:
    explicit Probe(std::vector<int>* log, int tag) : log_(log), tag_(tag) {}
    ~Probe() override { log_->push_back(tag_); }
    static Probe* create(std::vector<int>* log, int tag) {
        auto* p = new Probe(log, tag);
        p->autorelease();
        return p;
    }

private:
    std::vector<int>* log_;
    int tag_;
};

using engine::PoolManager;

TEST(Ref, IdsIncreaseByOneAndCountStartsAtOne) {
    std::vector<int> deleted;
    auto* a = new Probe(&deleted, 1);
    auto* b = new Probe(&deleted, 2);
    // Holds only while no other Ref is created between the two.
    EXPECT_EQ(b->_ID, a->_ID + 1);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
    EXPECT_EQ(deleted, std::vector<int>{1});  // deleted inside release
    b->release();
}

TEST(Ref, UnretainedFactoryObjectDiesAtPoolClearNotBefore) {
    std::vector<int> deleted;
    auto* pool = PoolManager::getInstance()->getCurrentPool();
    Probe* kept = Probe::create(&deleted, 1);
    Probe::create(&deleted, 2);
    kept->retain();
    EXPECT_TRUE(deleted.empty());
    pool->clear();
    EXPECT_EQ(deleted, std::vector<int>{2});
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST(Ref, AutoreleasedTwiceGetsTwoReleases) {
    std::vector<int> deleted;
    auto* p = new Probe(&deleted, 7);
    p->retain();
    p->autorelease();
    // retain made the count 2 and the pool now lists p twice, so one clear brings it to 0 and
    // deletes it once.
    p->autorelease();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(deleted, std::vector<int>{7});
}

TEST(Ref, NestedPoolTakesObjectsWhileItLives) {
    std::vector<int> deleted;
    {
        // Construction makes this the current pool; leaving the scope releases its contents and
        // restores the outer pool.
        engine::AutoreleasePool inner("inner");
        EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), &inner);
        Probe::create(&deleted, 3);
    }
    EXPECT_EQ(deleted, std::vector<int>{3});
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool()->getName(), "engine autorelease pool");
}

TEST(Ref, ObjectAutoreleasedFromDestructorDuringClearStaysValid) {
    std::vector<int> deleted;
    struct Chain : engine::Ref {
        engine::Ref* next;
        explicit Chain(engine::Ref* n) : next(n) {}
        ~Chain() override { next->autorelease(); }
    };
    auto* tail = new Probe(&deleted, 9);
    (new Chain(tail))->autorelease();
    auto* pool = PoolManager::getInstance()->getCurrentPool();
    // Deleting the chain puts tail into the pool while it is being cleared. After the second clear
    // it must be gone, exactly once, whichever clear released it.
    pool->clear();
    pool->clear();
    EXPECT_EQ(deleted, std::vector<int>{9});
}

TEST(Vector, EraseMiddleKeepsOrderAndReleasesOnlyIt) {
    std::vector<int> deleted;
    auto* a = new Probe(&deleted, 1);
    auto* b = new Probe(&deleted, 2);
    auto* c = new Probe(&deleted, 3);
    {
        // The 3 reserves room and adds no elements: three pushes and one erase leave a size of 2.
        engine::Vector<Probe*> v(3);
        v.pushBack(a);
        v.pushBack(b);
        v.pushBack(c);
        b->release();  // the vector's reference is now the only one
        auto next = v.erase(1);
        EXPECT_EQ(*next, c);
        EXPECT_EQ(deleted, std::vector<int>{2});
        ASSERT_EQ(v.size(), 2u);
        EXPECT_EQ(v.at(0), a);
        EXPECT_EQ(v.at(1), c);
        v.replace(0, a);  // replacing by itself must not kill it
        EXPECT_EQ(a->getReferenceCount(), 2u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
    c->release();
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 3}));
}

}  // namespace
