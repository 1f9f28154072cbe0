// The save's view of the game: hero values and switches from the game
// manager, purchase flags from the purchase manager, goods, rewards and
// skills from their managers.

#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Storage/StorageManager.h"

namespace tw {

namespace {

// Gives the save code one interface to state that several managers keep, by passing each call on
// to the manager that owns the value. It holds no saved data itself, only a reference to the
// GameManager it was made for; the other managers are looked up through their singletons on each
// call. Skills take more than plain forwarding: they go out as a list of copied records and come
// back one at a time, applied to skills that already exist.
class GameSaveOwners : public SaveOwners {
public:
    explicit GameSaveOwners(GameManager& game) : game_(game) {}

    // The key is cast straight to HeroInfo, so the numbers the save uses must match that enum's
    // values.
    int32_t getHeroInfo(int32_t key) override { return game_.getHeroInfo(GameManager::HeroInfo(key)); }
    void setHeroInfo(int32_t key, int32_t value) override { game_.setHeroInfo(GameManager::HeroInfo(key), value); }
    void setNextSceneID(int32_t sceneID) override { game_.setNextSceneID(sceneID); }
    bool isSaveAllowed() override { return game_.isSaveAllowed(); }
    int32_t getGameMode() override { return game_.getGameMode(); }
    int32_t getSaveFileCount() override { return game_.getSaveFileCount(); }
    void setSaveFileCount(int32_t count) override { game_.setSaveFileCount(count); }
    bool isJoyStickFollow() override { return game_.isJoyStickFollow(); }
    void setJoyStickFollow(bool follow) override { game_.setJoyStickFollow(follow); }
    bool isVibrationOn() override { return game_.isVibrationOn(); }
    void setVibrationOn(bool on) override { game_.setVibrationOn(on); }

    bool getBuyFlag(int index) override { return PayManager::instance().getBuyFlag(index); }
    void setBuyFlag(int index, bool bought) override { PayManager::instance().setBuyFlag(index, bought); }
    bool isFirstPurchaseBought() override { return PayManager::instance().isFirstPurchaseBought(); }
    void setFirstPurchaseBought(bool bought) override { PayManager::instance().setFirstPurchaseBought(bought); }

    bool hasLimitedStorage() override { return GoodsManager::instance().getLimitedStorage() != nullptr; }
    void loadPackages(KVStorage2D& table) override { GoodsManager::instance().load(table); }
    void savePackages(KVStorage2D& table) override { GoodsManager::instance().save(table); }
    void loadLimitedPackage(KVStorage2D& table) override { GoodsManager::instance().loadLimitedPackage(table); }
    void saveLimitedPackage(KVStorage2D& table) override { GoodsManager::instance().saveLimitedPackage(table); }
    void loadNoLimitedStorage(KVStorage2D& table) override { GoodsManager::instance().loadNoLimitedStorage(table); }
    void saveNoLimitedStorage(KVStorage2D& table) override { GoodsManager::instance().saveNoLimitedStorage(table); }
    // Returned by reference, not as a copy, so a change the caller makes reaches the list
    // GoodsManager hands out.
    std::vector<int32_t>& receiveTypes() override { return GoodsManager::instance().getReceiveTypes(); }

    std::vector<SkillRecord> skills() override {
        std::vector<SkillRecord> records;
        for (const auto& [id, skill] : SkillManager::instance().getSkills()) {
            // Entries with a null skill are left out, so the list can be shorter than the skill
            // map.
            if (skill) records.push_back({id, skill->getRowID(), skill->getLevel(), skill->getSlot()});
        }
        return records;
    }

    // An id that is not in the map, or whose entry is null, is ignored and no skill is created for
    // it. A null row, level or slot means the value is absent and is not applied, which keeps it
    // distinct from a stored 0.
    void restoreSkill(int32_t id, const int32_t* row, const int32_t* level, const int32_t* slot) override {
        auto& skills = SkillManager::instance().getSkills();
        auto found = skills.find(id);
        if (found == skills.end() || !found->second) return;
        if (row) found->second->loadSkillData(*row);
        if (level) found->second->setLevel(*level);
        if (slot) found->second->setSlot(*slot);
    }

private:
    // Not owned: the game manager has to outlive this object.
    GameManager& game_;
};

}  // namespace

std::unique_ptr<SaveOwners> GameManager::makeSaveOwners(GameManager& game) {
    return std::make_unique<GameSaveOwners>(game);
}

}  // namespace tw
