#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/SceneObject/SoulObject.h"
#include "tests/game/Game/SceneObject/FighterTestSupport.h"

namespace tw::test {

// The soul fighter rows filled with what the companion reads, every row its
// own values, and a bullet table with an orb row; the hero stands with the
// fighter AI and wears fighter 0.
class SoulTest : public FighterTest {
protected:
    static constexpr int kFullCharge = 100;
    static constexpr int kMergedTime = 3;  // row r merges 3 + r frames
    static constexpr int kOrbRow = 1;

    static std::vector<datafmt::DataTable> soulTables() {
        using D = FighterTestData;
        auto p = &D::p;
        auto i = &D::i;
        auto row = [](const datafmt::DataTable& table, std::map<int, datafmt::DataCell> cells) {
            return D::row(table, std::move(cells));
        };
        std::vector<datafmt::DataTable> t = FighterTestData::tables();
        datafmt::DataTable& fighters = t[11];
        for (size_t r = 0; r < fighters.rows.size(); ++r) {
            auto& c = fighters.rows[r].cells;
            const int16_t k = static_cast<int16_t>(r);
            c[2] = p(0, 1);                 // figure: animation 0, action 1
            c[3] = i(0);                    // its AI
            c[4] = i(kFullCharge + 10 * k);
            c[5] = i(kMergedTime + k);
            c[30] = p(0, 1);                // merged form
            c[31] = i(0);                   // merged AI
            c[32] = p(7, int16_t(kOrbRow)); // orbs
            c[33] = p(7, -1);               // no transformation bullet
            c[36] = p(int16_t(50 + k), 6);
            c[73] = p(int16_t(60 + k), 7);
        }
        // Fighter r's soul skills: rows r + 1 and r of table 12 at indices 0
        // and 2, none at 1 and 3.
        for (size_t r = 0; r < fighters.rows.size(); ++r) {
            auto& c = fighters.rows[r].cells;
            c[53] = i(int32_t(r) + 1);
            c[54] = i(-1);
            c[55] = i(int32_t(r));
            c[56] = i(-1);
        }
        datafmt::DataTable& soulSkills = t[12];
        soulSkills.types = D::types(15);
        soulSkills.types[0] = soulSkills.types[1] = 0;
        soulSkills.types[2] = soulSkills.types[4] = soulSkills.types[14] = 2;
        soulSkills.rows.clear();
        for (int k = 0; k < 7; ++k) {
            const int16_t n = static_cast<int16_t>(k);
            soulSkills.rows.push_back(row(soulSkills, {{0, D::s("soul " + std::to_string(k))},
                                                        {1, D::s("soul text " + std::to_string(k))},
                                                        {2, p(0, int16_t(10 + n))}, {3, i(2 * k)},
                                                        {4, p(int16_t(20 + n), 3)}, {5, i(30 + k)},
                                                        {6, i(40 + k)}, {13, i(k == 1 ? 5 : -1)},
                                                        {14, p(int16_t(50 + n), 4)}}));
        }
        // The departure effect: an animation the test does not load.
        t[0].rows[0].cells[18] = p(1, 0);
        datafmt::DataTable& bullets = t[7];
        bullets.types = D::types(18);
        bullets.types[2] = bullets.types[3] = 2;
        // Row 0 has no figure; row 1 flies with animation 0, action 1 after
        // action 0; row 2 has depth band 0.
        bullets.rows = {row(bullets, {{2, p(-1, -1)}, {3, p(-1, -1)}, {6, i(80)}, {8, i(300)}, {15, i(0)}, {17, i(40)}}),
                        row(bullets, {{2, p(0, 0)}, {3, p(0, 1)}, {6, i(80)}, {8, i(300)}, {15, i(0)}, {17, i(40)}}),
                        row(bullets, {{2, p(0, 0)}, {3, p(0, 1)}, {6, i(100)}, {8, i(0)}, {15, i(0)}, {17, i(0)}})};
        return t;
    }

    SoulTest() {
        GoodsTestData::load(soulTables());
        // The fighter groups and the group a skill runs in.
        loadAI(aiFile({{"stand", {}}, {"die1", {}}, {"land", {}}, {"change1", {}}, {"change2", {}}, {"skill", {}}}));
        game().setGameMode(GameManager::kLevelMode);
        hero_ = hero({400, 500}, 0);
        game().setHeroObject(hero_);
    }
    ~SoulTest() override {
        game().setScriptPaused(false);
        game().setHeroObject(nullptr);
        game().clearHeroEquipments();
        game().setSoulInfo(SoulInfo());
    }

    static GameManager& game() { return GameManager::instance(); }
    static SoulFighter* fighterOf(const std::shared_ptr<BaseGood>& good) {
        return static_cast<SoulFighter*>(good.get());
    }

    // The fighter of row `row` worn and the scene's companion made for it.
    SoulObject* makeSoul(int row = 0, int stage = 0) {
        fighter_ = SoulFighter::create(BaseGood::eSoulFighter, row);
        fighter_->setProperty(BaseGood::kStage, stage);
        game().setHeroEquipment(GameManager::kSoulFighterSlot, fighter_);
        game().createSoulObject();
        auto* soul = static_cast<SoulObject*>(game().getSoulObject());
        EXPECT_NE(soul, nullptr);
        return soul;
    }

    // The figure's current action reports finished.
    static void finishAction(GameObject* o) { o->getAniPlayer()->playFlags_ |= AniPlayer::kFinished; }
    static int action(GameObject* o) { return static_cast<int>(o->getAniPlayer()->curAction()); }

    // Drives a fresh companion to `state` the way play does.
    void driveTo(SoulObject* soul, int state) {
        if (state == SoulObject::kCharging) return;
        soul->addCharge(soul->getFullCharge());
        soul->doLogic();  // appearing
        if (state == SoulObject::kAppearing) return;
        finishAction(soul);
        soul->doLogic();  // ready
        if (state == SoulObject::kReady) return;
        hero_->getCurAIMachine().changeGroup("stand");
        ASSERT_TRUE(soul->pressSoulButton());
        soul->doLogic();  // summoned
        if (state == SoulObject::kSummoned) return;
        ObjectWorld::get().soulStartTransform(hero_);
        hero_->switchAIMachine(1);
        ObjectWorld::get().soulStartMerge();
    }

    SceneObject* hero_ = nullptr;
    std::shared_ptr<BaseGood> fighter_;
};

}  // namespace tw::test
