#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

namespace {

using engine::PoolManager;

int g_deleted = 0;

class Counted : public engine::Ref {
public:
    ~Counted() override { ++g_deleted; }
};

// Destroying the manager must release every pending object of every pool
// and leave a state from which getInstance builds a fresh pool. It runs in a
// child process so this program's own pools are not torn down.
TEST(PoolManagerDeathTest, DestroyInstanceReleasesPendingObjectsAndRebuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            (new Counted())->autorelease();
            (new Counted())->autorelease();
            auto* inner = new engine::AutoreleasePool("inner");
            (new Counted())->autorelease();
            auto* kept = new Counted();
            kept->retain();
            kept->autorelease();  // still held once after the pools go
            (void)inner;           // deleted by the manager, top of the stack first

            PoolManager::destroyInstance();
            bool ok = g_deleted == 3 && kept->getReferenceCount() == 1;

            PoolManager* fresh = PoolManager::getInstance();
            ok = ok && fresh->getCurrentPool()->getName() == "engine autorelease pool" &&
                 fresh->getCurrentPool()->size() == 0;
            (new Counted())->autorelease();
            fresh->getCurrentPool()->clear();
            ok = ok && g_deleted == 4;
            kept->release();
            std::exit(ok && g_deleted == 5 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
