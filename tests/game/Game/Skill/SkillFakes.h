#pragma once

#include <map>
#include <memory>
#include <vector>

#include "game/Game/Skill/SkillManager.h"

namespace tw::test {

// The game as the skills see it: hero values the test writes, and a soul
// companion that is merged or not with a list of soul skills.
class FakeSkillWorld : public SkillWorld {
public:
    std::map<int32_t, int32_t> hero;
    bool merged = false;
    int32_t fighterLevel = -1;
    std::vector<std::shared_ptr<Skill>> soulSkills;
    int32_t soulUpdates = 0;
    int32_t heroMP = -1;

    int32_t getHeroInfo(int32_t key) const override {
        auto found = hero.find(key);
        return found == hero.end() ? -1 : found->second;
    }
    void setHeroInfo(int32_t key, int32_t value) override { hero[key] = value; }
    int32_t getHeroMP() const override { return heroMP; }
    bool isSoulMerged() const override { return merged; }
    int32_t getSoulFighterLevel() const override { return fighterLevel; }
    std::shared_ptr<Skill> getSoulSkill(int32_t index) const override {
        if (index < 0 || static_cast<size_t>(index) >= soulSkills.size()) return nullptr;
        return soulSkills[static_cast<size_t>(index)];
    }
    void updateSoulSkills() override {
        ++soulUpdates;
        for (const auto& skill : soulSkills) skill->updateTimers();
    }
};

// A skill with the fields a test sets by hand, for tests without the
// skill table.
struct HandMadeSkill : Skill {
    HandMadeSkill(int32_t id, int32_t cooldown, int32_t mana) {
        skillID_ = id;
        cooldown_ = cooldown;
        manaCost_ = mana;
    }
    // As a start leaves it: counting down from the whole cooldown.
    void coolDown(int32_t left) {
        ready_ = false;
        cooldownCounter_ = left;
    }
    void openWindow(int32_t left, int32_t length) {
        windowCounter_ = left;
        windowLength_ = length;
    }
};

// Installs a fake world for its lifetime.
class SkillWorldScope {
public:
    explicit SkillWorldScope(SkillWorld* world) : previous_(SkillWorld::current()) { SkillWorld::install(world); }
    ~SkillWorldScope() { SkillWorld::install(previous_); }

private:
    SkillWorld* previous_;
};

}  // namespace tw::test
