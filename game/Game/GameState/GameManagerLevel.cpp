// The level run: the next scene, the bosses and the end-of-level effect.
// The level's frame logic and life cycle come as their own files.

#include <algorithm>

#include "game/Game/GameState/GameManager.h"

#include "game/Game/SceneObject/Effect.h"

namespace tw {

void GameManager::registerBossID(int32_t actorID) { level_.bossIDs_.push_back(actorID); }

void GameManager::removeBossID(int32_t actorID) {
    std::vector<int32_t>& bosses = level_.bossIDs_;
    auto found = std::find(bosses.begin(), bosses.end(), actorID);
    if (found != bosses.end()) bosses.erase(found);
}

bool GameManager::isBossID(int32_t actorID) const {
    return std::find(level_.bossIDs_.begin(), level_.bossIDs_.end(), actorID) != level_.bossIDs_.end();
}

void GameManager::setNextScene(int32_t sceneID, const engine::Vec2& position, int32_t entryValue) {
    level_.positionGiven_ = true;
    level_.lockRect_ = engine::Rect();
    level_.nextSceneID_ = sceneID;
    level_.nextStartPos_ = position;
    level_.nextEntryValue_ = entryValue;
}

void GameManager::setShake(int32_t x, int32_t y, int32_t frames) {
    level_.shakeAmplitude_[0] = x;
    level_.shakeAmplitude_[1] = y;
    level_.shakeFrames_ = frames;
}

bool GameManager::getStoredHeroPosition(engine::Vec2& position) const {
    if (!level_.positionGiven_) return false;
    position = level_.nextStartPos_;
    return true;
}

void GameManager::setOutlineEffect(engine::EffectOutline* effect) { level_.outlineEffect_ = effect; }

void GameManager::startLevelEndEffect(bool on) {
    level_.levelEnded_ = level_.endEffectActive_ = on;
    if (!on) return;
    level_.gameTimer_ = 0;
    level_.endEffectCounter_ = 500;
    level_.levelEndedForAI_ = true;
}

}  // namespace tw
