#include "game/Game/SceneObject/FighterData.h"

#include <memory>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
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
    // The check holds the effect through its own action; it asks for the
    // removal once.
    auto done = std::make_shared<bool>(false);
    effect->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0), engine::CallFuncN::create([done, finished](engine::Node* node) {
            auto* self = static_cast<GameObject*>(node);
            if (*done || !self->getAniPlayer() || !(self->getAniPlayer()->playFlags_ & AniPlayer::kFinished)) return;
            *done = true;
            if (finished) finished();
            GameObjectManager::instance().postRemoveObject(self);
        }),
        nullptr)));
    manager.postAddObject(effect);
    return effect;
}

}  // namespace tw::fighterdata
