/*
 * Checks the C array that holds references: how its capacity grows, that it retains what is
 * appended, and when it releases. Objects that record their own destruction show the moment the
 * last reference goes. The tests drop their creating references once the array has its own, so the
 * array alone then keeps the objects alive unless a test retains one again.
 */
#include <gtest/gtest.h>

#include "engine/base/CArray.h"
#include "engine/base/Ref.h"

namespace {
// Counts its destruction in an int owned by the test, which must outlive the object.
class Obj : public engine::Ref {
public:
    explicit Obj(int* deaths) : deaths_(deaths) {}
    ~Obj() override { ++*deaths_; }

private:
    int* deaths_;
};
}  // namespace

using namespace engine;

TEST(RefArray, CapacityAndGrowth) {
    // A requested capacity of 0 is raised to 7.
    refArray* a = refArrayNew(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->max, 7);
    EXPECT_EQ(a->num, 0);
    EXPECT_EQ(refArrayGetIndexOfObject(a, nullptr), -1);
    ASSERT_TRUE(refArrayEnsureExtraCapacity(a, 20));
    EXPECT_EQ(a->max, 28);  // 7 -> 14 -> 28
    ASSERT_TRUE(refArrayDoubleCapacity(a));
    EXPECT_EQ(a->max, 56);
    refArrayFree(a);
    // Freeing also sets the caller's variable to null, so a repeated call finds nothing to free.
    EXPECT_EQ(a, nullptr);
    refArrayFree(a);  // null is fine
}

TEST(RefArray, RetainsAndReleases) {
    int deaths = 0;
    Obj* o[3] = {new Obj(&deaths), new Obj(&deaths), new Obj(&deaths)};
    refArray* a = refArrayNew(2);
    for (Obj* x : o) refArrayAppendObject(a, x);  // grows past 2
    EXPECT_EQ(a->num, 3);
    EXPECT_EQ(a->max, 4);
    for (Obj* x : o) {
        EXPECT_EQ(x->getReferenceCount(), 2u);
        x->release();  // the array's retain keeps them alive
    }
    EXPECT_EQ(deaths, 0);

    EXPECT_EQ(refArrayGetIndexOfObject(a, o[2]), 2);
    EXPECT_TRUE(refArrayContainsObject(a, o[1]));

    // Without this retain the test would own no reference to o[0] before taking it out.
    o[0]->retain();
    refArrayRemoveObjectAtIndex(a, 0, false);  // not released: still ours
    EXPECT_EQ(o[0]->getReferenceCount(), 2u);
    EXPECT_EQ(a->num, 2);
    // Later entries move down by one and keep their order.
    EXPECT_EQ(a->arr[0], o[1]);
    EXPECT_EQ(a->arr[1], o[2]);
    // One release answers the retain above, the other the array's own reference, which removal
    // with false left to the caller.
    o[0]->release();
    o[0]->release();
    EXPECT_EQ(deaths, 1);

    refArrayRemoveObjectAtIndex(a, 0, true);
    EXPECT_EQ(deaths, 2);
    EXPECT_FALSE(refArrayContainsObject(a, o[1]));
    refArrayRemoveObjectAtIndex(a, 5, true);  // out of range: ignored
    EXPECT_EQ(a->num, 1);

    refArrayFree(a);
    EXPECT_EQ(deaths, 3);
}

TEST(RefArray, RemoveAllReleasesLastToFirst) {
    std::vector<int> order;
    class Tagged : public Ref {
    public:
        Tagged(std::vector<int>* log, int tag) : log_(log), tag_(tag) {}
        ~Tagged() override { log_->push_back(tag_); }

    private:
        std::vector<int>* log_;
        int tag_;
    };
    refArray* a = refArrayNew(4);
    for (int i = 0; i < 3; ++i) {
        auto* t = new Tagged(&order, i);
        refArrayAppendObject(a, t);
        // The array now holds the last reference, so its release destroys the object and logs the
        // tag.
        t->release();
    }
    refArrayAppendObject(a, nullptr);  // null entries are skipped on release
    refArrayRemoveAllObjects(a);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(a->num, 0);
    refArrayFree(a);
}
