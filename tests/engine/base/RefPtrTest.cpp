/*
 * Checks who owns an object after each way of creating or wrapping it: createWith leaves the
 * reference to the autorelease pool, makeRef gives it to the returned RefPtr, and adoptRef takes
 * over one that already exists. Probes write their tag to a log when deleted, so a test can tell
 * an immediate deletion from one at pool clear. The tests share the current pool and clear it
 * themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"

namespace {

class Probe : public engine::Ref {
public:
    static Probe* create(std::vector<int>* log, int tag, bool succeed) {
        return engine::createWith<Probe>([&](Probe* p) { return p->init(succeed); }, log, tag);
    }
    bool init(bool succeed) { return succeed; }
    bool initDefault() { return true; }

protected:
    friend struct engine::Creator;
    Probe(std::vector<int>* log, int tag) : log_(log), tag_(tag) {}
    ~Probe() override { log_->push_back(tag_); }

private:
    std::vector<int>* log_;
    int tag_;
};

TEST(Create, SuccessIsAutoreleasedAndFailureFreedAtOnce) {
    std::vector<int> deleted;
    Probe* ok = Probe::create(&deleted, 1, true);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getReferenceCount(), 1u);
    EXPECT_EQ(Probe::create(&deleted, 2, false), nullptr);
    // A failed init frees the object without waiting for the pool, so tag 2 is logged before tag
    // 1.
    EXPECT_EQ(deleted, std::vector<int>{2});
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(deleted, (std::vector<int>{2, 1}));
}

TEST(Create, TakesAMemberFunctionAsItsInitStep) {
    std::vector<int> deleted;
    {
        engine::RefPtr<Probe> p = engine::createWith<Probe>(&Probe::initDefault, &deleted, 3);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_TRUE(deleted.empty());  // the smart pointer still holds it
        EXPECT_EQ(p->getReferenceCount(), 1u);
    }
    EXPECT_EQ(deleted, std::vector<int>{3});
}

TEST(Create, MakeRefHandsTheNewReferenceToTheCaller) {
    std::vector<int> deleted;
    {
        engine::RefPtr<Probe> p = engine::makeRef<Probe>(&Probe::initDefault, &deleted, 4);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->getReferenceCount(), 1u);
        EXPECT_FALSE(engine::PoolManager::getInstance()->isObjectInPools(p.get()));
        EXPECT_FALSE(engine::makeRef<Probe>([](Probe* q) { return q->init(false); }, &deleted, 5));
        EXPECT_EQ(deleted, std::vector<int>{5});
    }
    // Tag 5 went when its init failed inside makeRef, tag 4 only when p left the scope.
    EXPECT_EQ(deleted, (std::vector<int>{5, 4}));
}

TEST(RefPtr, CopiesMovesResetsAndAdopts) {
    std::vector<int> deleted;
    // adoptRef adds no reference, so the count is still 1 and the pool owes a release for it:
    // retain makes 2, clearing brings it back to 1.
    engine::RefPtr<Probe> a = engine::adoptRef(Probe::create(&deleted, 1, true));
    a->retain();  // balance the pool's reference, cleared below
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(a->getReferenceCount(), 1u);

    engine::RefPtr<Probe> b = a;
    EXPECT_EQ(a->getReferenceCount(), 2u);
    engine::RefPtr<Probe> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(c->getReferenceCount(), 2u);
    auto& alias = c;
    c = alias;  // self-assignment keeps the object
    c.reset(c.get());
    EXPECT_EQ(c->getReferenceCount(), 2u);
    c.reset();
    EXPECT_EQ(a->getReferenceCount(), 1u);
    // leak lets go of the pointer without releasing, so the test now owes the last release.
    Probe* raw = a.leak();
    EXPECT_TRUE(deleted.empty());
    raw->release();
    EXPECT_EQ(deleted, std::vector<int>{1});
}

}  // namespace
