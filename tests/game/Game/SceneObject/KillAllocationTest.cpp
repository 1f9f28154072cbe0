// What a kill allocates, counted by this program's operator new: the first
// kill of a kind may make what kills of that kind reuse (body parts, copper
// heaps, their actions); a later kill of the kind, once the first one's parts have gone,
// makes nothing new. The goods it drops come from what the level made ahead,
// though the ones before them live on in the bag.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/WeakRef.h"
#include "game/Component/Animation/AniData.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/SceneObject/DismemberedBodyObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/GoodObject.h"
#include "game/Game/Sound/SoundManager.h"
#include "tests/game/Game/SceneObject/DropTestSupport.h"

namespace {

// Every allocation of this test program through operator new.
std::atomic<int64_t> g_allocations{0};

}  // namespace

// Every form is replaced, so that each allocation through operator new goes
// to malloc and each release to free: a form left to the library (or to the
// address sanitizer's runtime) could free what another form allocated.
namespace {

void* counted(std::size_t size, std::size_t align = 0) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (!size) size = 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    void* p = nullptr;
    return posix_memalign(&p, std::max(align, sizeof(void*)), size) == 0 ? p : nullptr;
}
void* countedOrThrow(std::size_t size, std::size_t align = 0) {
    if (void* p = counted(size, align)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return countedOrThrow(size); }
void* operator new[](std::size_t size) { return countedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new(std::size_t size, std::align_val_t a) { return countedOrThrow(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return countedOrThrow(size, std::size_t(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(size, std::size_t(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace tw::test {
namespace {

class KillAllocationTest : public DropTest {
protected:
    // The sound manager, made by the first copper's sound, would take the
    // figures' frame sounds, which this fixture's table does not hold. The
    // effects are off: what the audio engine allocates to play one is its
    // own matter, not the kill's.
    KillAllocationTest() {
        SoundManager::instance().turnOffEffect();
        AniData::setPlaySoundHook([](int) {});
    }
    // A monster of the grunt's kind, dropping copper and the goods of a
    // drop row (none for -1).
    SceneObject* standing(engine::Vec2 at, int dropRow = -1) {
        SceneObject* m = fighter(kMonster, FighterTestData::kGrunt, at);
        m->setObjPropertyValue(SceneObject::kGoodsDropChance, dropRow < 0 ? 0 : 101);
        if (dropRow >= 0) m->setObjPropertyValue(SceneObject::kGoodsDropRow, dropRow);
        m->setObjPropertyValue(SceneObject::kCopperDropChance, 101);
        m->setObjPropertyValue(SceneObject::kCopperAmount, 60);
        m->setObjPropertyValue(SceneObject::kExperienceReward, 20);
        return m;
    }
    // The monster at 0 HP, its figure at a frame of two parts: made
    // outside the counted kill.
    static SceneObject* doom(SceneObject* m) {
        m->getAniPlayer()->setActionAtFrame(0, 1, 0);
        m->setObjPropertyValue(SceneObject::kHP, 0);
        return m;
    }
    SceneObject* doomed(engine::Vec2 at) { return doom(standing(at)); }
    // The kill as the fighter's tick runs it after a killing blow: the
    // rewards, then the figure cut apart and the death's end. Its
    // allocations.
    int64_t kill(SceneObject* killed, SceneObject* by) {
        const int64_t before = g_allocations.load();
        killed->giveKillRewards(by);
        killed->dismemberOnDeath(-12, 6);
        runPosted();
        return g_allocations.load() - before;
    }
    // The frames until every body part has faded and gone; the copper
    // and goods taken off the ground as the hero's touch takes them, the
    // goods kept on in `bag` when one is given.
    void untilTheKillHasGone(std::vector<std::shared_ptr<BaseGood>>* bag = nullptr) {
        for (int frames = 0; frames < 600 && inPlay<DismemberedBodyObject>().size() > 0; ++frames) step(1);
        ASSERT_TRUE(inPlay<DismemberedBodyObject>().empty());
        for (GoodObject* heap : inPlay<GoodObject>()) {
            if (bag && heap->getLinkedGood()) bag->push_back(heap->getLinkedGood());
            if (heap->getLinkedGood()) manager().removeGoodObject(heap);
            else heap->removeFromParent();
        }
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    template <typename T>
    std::vector<T*> inPlay() const {
        std::vector<T*> out;
        for (engine::Node* child : root_->getChildren())
            if (auto* o = dynamic_cast<T*>(child)) out.push_back(o);
        return out;
    }
};

TEST_F(KillAllocationTest, ALaterKillOfAKindAllocatesNothing) {
    SceneObject* h = hero({300, 500});
    // Kills of the kind until one has thrown as many heaps as a kill
    // throws at most (1 to 5): what they made is there for the next.
    for (uint32_t seed = 0; seed < 40; ++seed) {
        engine::RandomHelper::seed(seed);
        kill(doomed({600, 500}), h);
        EXPECT_EQ(inPlay<DismemberedBodyObject>().size(), 2u) << "the figure's two parts thrown";
        EXPECT_GE(inPlay<GoodObject>().size(), 1u) << "copper dropped";
        untilTheKillHasGone();
    }

    for (uint32_t round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        engine::RandomHelper::seed(100 + round);
        SceneObject* next = doomed({500.0f + 50.0f * float(round), 520});
        EXPECT_EQ(kill(next, h), 0);
        EXPECT_EQ(inPlay<DismemberedBodyObject>().size(), 2u) << "thrown all the same";
        EXPECT_GE(inPlay<GoodObject>().size(), 1u);
        untilTheKillHasGone();
    }
}

TEST_F(KillAllocationTest, ALaterKillDroppingGoodsTakesThemFromWhatTheLevelMadeAhead) {
    manager().reserveKillObjects();  // as a level's objects are made
    SceneObject* h = hero({300, 500});
    // The monsters there from the level's start, as a level places them
    // (their bars made at their first frame).
    std::vector<SceneObject*> first, later;
    for (uint32_t k = 0; k < 8; ++k) first.push_back(standing({600, 500}, DropTestData::kBossRow));
    for (int row : {DropTestData::kStoneRow, DropTestData::kBossRow})
        for (uint32_t round = 0; round < 4; ++round) later.push_back(standing({500.0f + 50.0f * float(round), 520}, row));
    step(1);
    // The first kills of the kind throw the pieces and heaps their kind
    // reuses; their goods go back.
    for (uint32_t seed = 0; seed < first.size(); ++seed) {
        engine::RandomHelper::seed(seed);
        kill(doom(first[seed]), h);
        untilTheKillHasGone();
    }

    // Later kills, each good picked up and kept: a sundry's, and two
    // pieces of equipment with their glows, names and rare attributes.
    std::vector<std::shared_ptr<BaseGood>> bag;
    bag.reserve(64);
    size_t next = 0;
    for (int row : {DropTestData::kStoneRow, DropTestData::kBossRow}) {
        for (uint32_t round = 0; round < 4; ++round) {
            SCOPED_TRACE(testing::Message() << "row " << row << " round " << round);
            engine::RandomHelper::seed(100 + round);
            EXPECT_EQ(kill(doom(later[next++]), h), 0);
            runPosted();
            const std::vector<GoodObject*> ground = inPlay<GoodObject>();
            const size_t goods = size_t(std::count_if(ground.begin(), ground.end(), [](GoodObject* g) { return g->getLinkedGood() != nullptr; }));
            EXPECT_EQ(goods, row == DropTestData::kBossRow ? 2u : 1u) << "dropped all the same";
            if (row == DropTestData::kBossRow)
                for (GoodObject* g : ground)
                    if (g->getLinkedGood()) EXPECT_NE(g->getGlow(), nullptr) << "equipment glows";
            untilTheKillHasGone(&bag);
        }
    }
    EXPECT_EQ(bag.size(), 12u);
}

}  // namespace
}  // namespace tw::test
