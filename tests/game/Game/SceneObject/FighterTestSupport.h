#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Base/storage/IntCode.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/SceneObject/SceneObject.h"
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

}  // namespace tw::test
