// What the skills see of the game: the hero values and the scene's soul
// companion.

#include "game/Base/exit/Missing.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Skill/SkillManager.h"

namespace tw {

namespace {

class GameSkillWorld : public SkillWorld {
public:
    int32_t getHeroInfo(int32_t key) const override {
        return GameManager::instance().getHeroInfo(static_cast<GameManager::HeroInfo>(key));
    }
    void setHeroInfo(int32_t key, int32_t value) override {
        GameManager::instance().setHeroInfo(static_cast<GameManager::HeroInfo>(key), value);
    }
    // The companion's state and fighter come with the soul objects; no
    // scene makes a companion before then.
    bool isSoulMerged() const override {
        if (!GameManager::instance().getSoulObject()) return false;
        TW_MISSING("tw::SoulObject state (the merged slots)");
    }
    int32_t getSoulFighterLevel() const override { TW_MISSING("tw::SoulObject fighter level"); }
    std::shared_ptr<Skill> getSoulSkill(int32_t) const override { TW_MISSING("tw::SoulFighter::getSkill (merged slots)"); }
    void updateSoulSkills() override { TW_MISSING("tw::SoulObject soul skill timers"); }
};

}  // namespace

std::unique_ptr<SkillWorld> GameManager::makeSkillWorld() { return std::make_unique<GameSkillWorld>(); }

}  // namespace tw
