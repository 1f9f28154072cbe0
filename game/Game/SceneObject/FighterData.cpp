#include "game/Game/SceneObject/FighterData.h"

#include <memory>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "game/Base/file/DataLoad.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"

namespace tw::fighterdata {

namespace {

[[noreturn]] void missingCell(int32_t table, int32_t row, int32_t column, const char* kind) {
    TW_DATA_FAIL("GameDataNew.bin", "table " + std::to_string(table) + " row " + std::to_string(row) + " column " +
                                        std::to_string(column) + ": no " + kind + " cell");
}

const void* cell(int32_t table, int32_t row, int32_t column, std::initializer_list<int> types, const char* kind) {
    const GameDataManager& data = GameDataManager::instance();
    const int type = data.getColumnType(table, column);
    bool typed = false;
    for (int t : types) typed = typed || t == type;
    const void* p = typed ? data.getData(table, row, column) : nullptr;
    if (!p) missingCell(table, row, column, kind);
    return p;
}

}  // namespace

int32_t intCell(int32_t table, int32_t row, int32_t column) {
    return *static_cast<const int*>(cell(table, row, column,
                                         {kElementInt32, kElementInt16, kElementInt16B, kElementInt16C}, "integer"));
}

const std::vector<int>& pairCell(int32_t table, int32_t row, int32_t column) {
    const auto& pair =
        *static_cast<const std::vector<int>*>(cell(table, row, column, {kElementPair, kElementPairAlt}, "pair"));
    if (pair.size() < 2) missingCell(table, row, column, "pair");
    return pair;
}

const std::string& stringCell(int32_t table, int32_t row, int32_t column) {
    return *static_cast<const std::string*>(cell(table, row, column, {kElementString}, "text"));
}

namespace {

// The check that ends a one-shot effect, run again from effect to effect:
// a hit makes a spark, and the check's actions and closure would otherwise
// be made anew for each.
struct EffectWatch {
    engine::RefPtr<engine::Action> check;
    bool done = false;
    std::function<void()> finished;
};

// Kept for the program's life (it holds actions, which must not be freed
// after the engine at exit).
std::vector<std::unique_ptr<EffectWatch>>& watches() {
    static auto* list = new std::vector<std::unique_ptr<EffectWatch>>();
    return *list;
}

// A new watch, free (only the list holds its check).
EffectWatch* newEffectWatch() {
    auto& list = watches();
    list.push_back(std::make_unique<EffectWatch>());
    EffectWatch* w = list.back().get();
    // Holds the effect through its own action; it asks for the removal
    // once.
    w->check = engine::RefPtr<engine::Action>(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0), engine::CallFuncN::create([w](engine::Node* node) {
            auto* self = static_cast<GameObject*>(node);
            // A missing figure has nothing to show: it ends at once.
            const AniPlayer* player = self->getAniPlayer();
            if (w->done || (player && !(player->playFlags_ & AniPlayer::kFinished))) return;
            w->done = true;
            // The call may start another effect, which must not take this
            // watch while it still runs.
            const engine::RefPtr<engine::Action> running = w->check;
            // Called once: what it holds goes with the call.
            std::function<void()> finished = std::move(w->finished);
            w->finished = nullptr;
            if (finished) finished();
            GameObjectManager::instance().postRemoveFromScene(self);
        }),
        nullptr)));
    return w;
}

// One that no effect runs any more, as new (not done), or a new one.
EffectWatch* takeEffectWatch(std::function<void()> finished) {
    auto& list = watches();
    EffectWatch* w = nullptr;
    // Free once only the list holds its check: the effect it ran on has let
    // it go (removed with cleanup, or gone).
    for (const auto& e : list)
        if (e->check->getReferenceCount() == 1) {
            w = e.get();
            break;
        }
    if (!w) w = newEffectWatch();
    w->done = false;
    w->finished = std::move(finished);
    return w;
}

}  // namespace

size_t effectWatchesMade() { return watches().size(); }

void reserveEffectWatches(size_t count) {
    watches().reserve(count);
    while (watches().size() < count) newEffectWatch();
}

GameObject* spawnOneShotEffect(int32_t animation, int32_t action, const engine::Vec2& mapPos, float height,
                               int32_t zOrder, std::function<void()> finished) {
    GameObjectManager& manager = GameObjectManager::instance();
    GameObjectManager::AniRef ref;
    ref.aniId.setValue(static_cast<unsigned int>(animation));
    GameObject* effect = manager.createGameObject(ref, IDBase<unsigned int>(static_cast<unsigned int>(action)),
                                                  AniPlayer::kHold, 0);
    effect->setMapPos(mapPos);
    effect->setHeightOffset(height);
    effect->setFixedZOrder(zOrder);
    effect->runAction(takeEffectWatch(std::move(finished))->check.get());
    manager.postAddToScene(effect);
    return effect;
}

}  // namespace tw::fighterdata
