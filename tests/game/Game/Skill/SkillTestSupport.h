#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Skill/SkillManager.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"
#include "tools/datafmt/GameDataFormats.h"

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

    int32_t getHeroInfo(int32_t key) const override {
        auto found = hero.find(key);
        return found == hero.end() ? -1 : found->second;
    }
    void setHeroInfo(int32_t key, int32_t value) override { hero[key] = value; }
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

// The skill rows of the tests (table 6), by meaning. Every row has its own
// cooldown, cost and texts so that a field read from the wrong column or
// row shows.
struct SkillRows {
    enum Row : int32_t {
        kPlain = 0,       // id 10, level-1 row of a two-level skill, effects 3 and 1
        kPlainNext = 1,   // id 10, its level-2 row (hero level 5, cooldown 85)
        kCharged = 2,     // id 20, kind 1, loop count 1
        kOpener = 3,      // id 30, opens a 3-frame window on id 40
        kFollow = 4,      // id 40, returns to id 30
        kGroup = 5,       // id 50, kind 2, AI group "whirl"
        kReturner = 6,    // id 60, no follow-up, returns to id 10 at once
        kChained = 7,     // id 70, needs id 10 at level 2, hero level 3
        kOrphan = 8,      // id 80, needs id 99, which no hero has
        kSteered = 9,     // id 90, steered by the joystick
        kCount
    };
    enum Id : int32_t { kPlainID = 10, kChargedID = 20, kOpenerID = 30, kFollowID = 40, kGroupID = 50,
                        kReturnerID = 60, kChainedID = 70, kOrphanID = 80, kSteeredID = 90 };

    struct Spec {
        const char* name;
        int id, kind, maxLevel, rowLevel, cooldown, mana, percent, next, prerequisite, prerequisiteLevel;
        int window, points, follow, back, uninterruptible, copper, steering, gain, loops;
        const char* group;
    };

    static const Spec& spec(int row) {
        static const Spec specs[kCount] = {
            // name     id  kind max lvl  cd  mana pct next pre plv win pts fol back unint copper steer gain loops group
            {"plain",   10, 0, 2, 1, 0,   10, 150, 1, -1, 0, 0, 1, -1, -1, 0, 300, 0, 0, 1, ""},
            {"plain2",  10, 0, 2, 5, 85,  12, 0,  -1, -1, 0, 0, 2, -1, -1, 0, 400, 0, 0, 1, ""},
            {"charged", 20, 1, 3, 1, 3,   20, 0,  -1, -1, 0, 0, 1, -1, -1, 1, 500, 0, 0, 1, ""},
            {"opener",  30, 0, 1, 1, 39,  0,  0,  -1, -1, 0, 3, 1, 40, -1, 0, 500, 0, 7, 1, ""},
            {"follow",  40, 0, 1, 1, 0,   0,  0,  -1, -1, 0, 0, 1, -1, 30, 0, 500, 0, 0, 1, ""},
            {"group",   50, 2, 1, 1, 8,   30, 0,  -1, -1, 0, 0, 1, -1, -1, 0, 500, 0, 0, 1, "whirl"},
            {"returner",60, 0, 1, 1, 0,   0,  0,  -1, -1, 0, 0, 1, -1, 10, 0, 500, 0, 0, 1, ""},
            {"chained", 70, 0, 2, 3, 0,   0,  0,  -1, 10, 2, 0, 2, -1, -1, 0, 100, 0, 0, 1, ""},
            {"orphan",  80, 0, 2, 1, 0,   0,  0,  -1, 99, 1, 0, 1, -1, -1, 0, 100, 0, 0, 1, ""},
            {"steered", 90, 0, 1, 1, 0,   0,  0,  -1, -1, 0, 0, 1, -1, -1, 0, 100, 1, 0, 1, ""},
        };
        return specs[row];
    }

    static datafmt::DataTable table() {
        using D = datafmt::DataCell;
        datafmt::DataTable t;
        t.types.assign(41, 1);
        for (int c : {0, 1, 30, 32}) t.types[c] = 0;
        for (int c : tables::skill::kActionColumns) t.types[c] = 2;
        t.types[tables::skill::kNextRow] = 2;
        for (int r = 0; r < kCount; ++r) {
            const Spec& s = spec(r);
            datafmt::DataRow row;
            for (size_t c = 0; c < t.types.size(); ++c)
                row.cells.push_back(t.types[c] == 0 ? D::string("") : t.types[c] == 2 ? D::pair(0, 0) : D::integer(0));
            auto put = [&](int c, D cell) { row.cells[static_cast<size_t>(c)] = std::move(cell); };
            namespace col = tables::skill;
            put(col::kName, D::string(s.name));
            put(col::kDescription, D::string(std::string(s.name) + " text"));
            put(col::kMaxLevel, D::integer(s.maxLevel));
            put(col::kSkillID, D::integer(s.id));
            put(col::kKind, D::integer(s.kind));
            // Steps 0 and 2 play action 0, steps 1 and 4 action 1; the
            // picture and icon name other animations.
            put(col::kAction0, D::pair(0, 0));
            put(col::kAction1, D::pair(0, 1));
            put(col::kAction2, D::pair(0, 0));
            put(col::kPicture, D::pair(7, static_cast<int16_t>(r)));
            put(col::kAction4, D::pair(0, 1));
            put(col::kIcon, D::pair(8, static_cast<int16_t>(r)));
            put(col::kPreview, D::pair(9, 2));
            put(col::kLoopCount, D::integer(s.loops));
            put(col::kRowLevel, D::integer(s.rowLevel));
            put(col::kCooldown, D::integer(s.cooldown));
            put(col::kManaCost, D::integer(s.mana));
            put(col::kShownPercent, D::integer(s.percent));
            put(col::kNextRow, D::pair(0, static_cast<int16_t>(s.next)));
            put(col::kPrerequisite, D::integer(s.prerequisite));
            put(col::kPrerequisiteLevel, D::integer(s.prerequisiteLevel));
            put(col::kFollowWindow, D::integer(s.window));
            put(col::kSkillPoints, D::integer(s.points));
            put(col::kFollowSkill, D::integer(s.follow));
            put(col::kReturnSkill, D::integer(s.back));
            put(col::kCostLabel, D::string("MP"));
            put(col::kInterruptible, D::integer(s.uninterruptible));
            put(col::kGroup, D::string(s.group));
            put(col::kDamagePercent, D::integer(10 + r));
            put(col::kDamageFlat, D::integer(20 + r));
            put(col::kCopperCost, D::integer(s.copper));
            put(col::kSteering, D::integer(s.steering));
            put(col::kManaGain, D::integer(s.gain));
            if (r == kPlain) row.list = {{5, 3, 0, 0}, {1, 9, 0, 0}, {5, 1, 0, 0}};
            t.rows.push_back(row);
        }
        return t;
    }

    // Role 0's row list: every skill once, the level-2 row of id 10 after
    // its first row (the first of an id stays) and an entry of another kind.
    static std::vector<std::array<int16_t, 4>> roleList() {
        std::vector<std::array<int16_t, 4>> list;
        for (int r : {kPlain, kPlainNext, kCharged, kOpener, kFollow, kGroup, kReturner, kChained, kOrphan, kSteered})
            list.push_back({6, static_cast<int16_t>(r), 0, 0});
        list.insert(list.begin() + 2, {1, kCharged, 0, 0});
        return list;
    }
};

// The objects' test scene with the skill table, role 0 naming the test
// skills, the fake world installed and a user: a fighter-like object with
// the player of animation 0 and a machine of groups "stand", "skill" and
// "whirl", 50 of 100 MP and speed 40.
class SkillTest : public ObjectTest {
protected:
    SkillTest() {
        auto tables = FighterTestData::tables();
        tables[tables::kSkill] = SkillRows::table();
        tables[tables::kRole].rows[0].list = SkillRows::roleList();  // role 1 has no skills
        GoodsTestData::load(tables);
        previous_ = SkillWorld::current();
        SkillWorld::install(&world);
        user = object().runTime().unlisted();
        for (const char* group : {"stand", "skill", "whirl"}) user->getCurAIMachine().namePush(group);
        user->getCurAIMachine().setFirstGroup();
        user->setObjPropertyValue(3, 100);
        user->setObjPropertyValue(2, 50);
        user->setObjPropertyValue(16, 40);
    }
    ~SkillTest() override {
        SkillWorld::install(previous_);
        SkillManager::instance().getSkills().clear();
    }

    static SkillManager& skills() { return SkillManager::instance(); }
    std::shared_ptr<Skill> skill(int32_t id) { return skills().getSkill(id); }
    // The hero's skills of role 0 as a new game builds them.
    void buildSkills() {
        skills().initHeroSkills(0);
    }
    std::string group() const { return user->getCurAIMachine().getCurGroupName(); }
    // The player reports its action finished, as it does at its end.
    void finishAction() { user->getAniPlayer()->playFlags_ |= AniPlayer::kFinished; }
    int32_t playing() const { return user->getAniPlayer()->curAction(); }
    int32_t mana() const { return user->getObjPropertyValue(2); }
    void updateFrames(int n) {
        for (int i = 0; i < n; ++i) skills().update();
    }

    FakeSkillWorld world;
    GameObject* user = nullptr;

private:
    SkillWorld* previous_ = nullptr;
};

}  // namespace tw::test
