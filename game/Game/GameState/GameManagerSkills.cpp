// What the skills see of the game: the hero values and the scene's soul
// companion.

#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/SoulObject.h"
#include "game/Game/Skill/SoulSkill.h"
#include "game/Game/Skill/SkillManager.h"

namespace tw {

namespace {

// Answers the skills' questions about the hero and the soul companion by asking the GameManager
// singleton afresh on each call, so it keeps no pointer that a scene change could leave stale. The
// companion queries go through companion(), which yields null when there is no soul object or it
// has another category; the callers then return -1, false or null, or do nothing.
constexpr int32_t kMana = 2;

class GameSkillWorld : public SkillWorld {
public:
    int32_t getHeroInfo(int32_t key) const override {
        return GameManager::instance().getHeroInfo(static_cast<GameManager::HeroInfo>(key));
    }
    void setHeroInfo(int32_t key, int32_t value) override {
        GameManager::instance().setHeroInfo(static_cast<GameManager::HeroInfo>(key), value);
    }
    int32_t getHeroMP() const override {
        const SceneObject* hero = GameManager::instance().getHeroObject();
        // -1 stands for no hero, which stays distinct from a hero whose value is 0.
        return hero ? hero->getObjPropertyValue(kMana) : -1;
    }
    bool isSoulMerged() const override {
        const SoulObject* soul = companion();
        return soul && soul->isMerged();
    }
    int32_t getSoulFighterLevel() const override {
        const SoulObject* soul = companion();
        return soul && soul->getSoulFighter() ? soul->getSoulFighter()->getProperty(BaseGood::kSoulLevel) : -1;
    }
    std::shared_ptr<Skill> getSoulSkill(int32_t index) const override {
        const SoulObject* soul = companion();
        // The index is tested before the cast, since -1 as unsigned would become a very large
        // number.
        if (!soul || !soul->getSoulFighter() || index < 0) return nullptr;
        return soul->getSoulFighter()->getSkill(static_cast<unsigned>(index));
    }
    void updateSoulSkills() override {
        if (SoulObject* soul = companion()) soul->updateSoulSkills();
    }

private:
    // The game manager keeps only companions as its soul object.
    static SoulObject* companion() {
        // The category test has to come before the static_cast, which checks nothing at run time.
        GameObject* soul = GameManager::instance().getSoulObject();
        return soul && soul->objCategory() == GameObject::kCategorySoulFighter ? static_cast<SoulObject*>(soul)
                                                                              : nullptr;
    }
};

}  // namespace

std::unique_ptr<SkillWorld> GameManager::makeSkillWorld() { return std::make_unique<GameSkillWorld>(); }

}  // namespace tw
