#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Base/storage/IntCode.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Skill/Skill.h"
#include "game/Game/Skill/SkillManager.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"
#include "tools/datafmt/UIFormFormats.h"

namespace tw::test {

// Fighters of the test tables: the hero (kind 3, role 0), monsters of a
// row of table 4 (kind 4) and NPCs (kind 0), shown at once.
class FighterTest : public ObjectTest {
protected:
    static constexpr int kHero = 3, kMonster = 4, kNpc = 0;

    // A monster makes its HP bar from form 14's widget 1 on its first tick.
    FighterTest() {
        loadMonsterBarForm();
    }
    ~FighterTest() override { UIResourceData::instance().releaseAll(); }

    SceneObject* fighter(int kind, int row = 0, engine::Vec2 at = {400, 500}, AIID ai = -1) {
        SceneObject* o = SceneObject::create();
        o->setActorKind(kind);
        o->setDataRow(row);
        return object(o).at(at).fromActor(0).shown().ai(ai).group(0);
    }
    SceneObject* hero(engine::Vec2 at = {400, 500}, AIID ai = -1) {
        SceneObject* o = fighter(kHero, 0, at, ai);
        world_.hero = o;
        return o;
    }
    // An AI type with the groups a fighter changes to.
    static void loadFighterAI() {
        loadAI(aiFile({{"stand", {}}, {"die1", {}}, {"land", {}}, {"change1", {}}, {"change2", {}}}));
    }
    static std::string group(SceneObject* o) { return o->getCurAIMachine().getCurGroupName(); }
    static int hp(SceneObject* o) { return o->getObjPropertyValue(SceneObject::kHP); }
};

// Two HUD slots whose skills offer a follow-up: slot 1 shows skill 40 and
// slot 4 skill 50, each window open for 30 frames, handing the slot back
// to its opener (30 and 60) when it closes. The slots and skills are
// emptied again when it goes.
class OpenFollowUps {
public:
    OpenFollowUps() {
        SkillManager& skills = SkillManager::instance();
        skills.getSkills()[30] = std::make_shared<WindowSkill>(30, -1, 0);
        skills.getSkills()[40] = std::make_shared<WindowSkill>(40, 30, 30);
        skills.getSkills()[50] = std::make_shared<WindowSkill>(50, 60, 30);
        skills.setSlotSkill(1, 40);
        skills.setSlotSkill(4, 50);
    }
    ~OpenFollowUps() {
        SkillManager& skills = SkillManager::instance();
        skills.getSkills().clear();
        for (int32_t slot = 0; slot < SkillManager::kSlotCount; ++slot) skills.setSlotSkill(slot, -1);
    }
    OpenFollowUps(const OpenFollowUps&) = delete;
    OpenFollowUps& operator=(const OpenFollowUps&) = delete;

    // "open", "closed", or what the slots show otherwise.
    static std::string state() {
        SkillManager& skills = SkillManager::instance();
        const int32_t one = skills.getSlotSkillID(1), four = skills.getSlotSkillID(4);
        const int32_t w40 = skills.getSkills()[40]->getWindowCounter();
        const int32_t w50 = skills.getSkills()[50]->getWindowCounter();
        if (one == 40 && four == 50 && w40 == 30 && w50 == 30) return "open";
        if (one == 30 && four == 60 && w40 == 0 && w50 == 0) return "closed";
        return "slots " + std::to_string(one) + " " + std::to_string(four) + ", windows " + std::to_string(w40) +
               " " + std::to_string(w50);
    }

private:
    struct WindowSkill : Skill {
        WindowSkill(int32_t id, int32_t back, int32_t window) {
            skillID_ = id;
            returnSkillID_ = back;
            windowCounter_ = windowLength_ = window;
        }
    };
};

}  // namespace tw::test
