// What the skill screen and the soul screens change, through the real save:
// a skill level-up and a binding, a compose, a purchase, a level-up, an
// evolution and a fighter sent to battle, each done with the screens' own
// buttons, come back the same after a save and a reload.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "game/Game/Fight/UISkillSlot.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Screens/bag/EvolutionLayer.h"
#include "game/Screens/bag/GUIskillLayer.h"
#include "tests/game/Screens/bag/SoulTestKit.h"

namespace tw::uitest {
namespace {

class SoulSaveTest : public SoulScreensTest {
protected:
    // Every good of the three bags with what these screens change of it.
    using Held = std::tuple<int, int, int, int, int, int, int>;  // cell, kind, id, count, level, stage, worn
    static std::vector<Held> holdings() {
        std::vector<Held> out;
        for (int type : {GoodsManager::kEquipmentBag, GoodsManager::kItemBag, GoodsManager::kSoulPackage}) {
            GoodPackage& package = *GoodsManager::instance().getPackage(type);
            package.forEachGood([&](int32_t r, int32_t c, const std::shared_ptr<BaseGood>& g) {
                const bool fighter = g->getType() == BaseGood::eSoulFighter;
                out.emplace_back(type * 1000 + r * package.getColumnCount() + c, g->getType(),
                                 g->getProperty(BaseGood::kId), g->getProperty(BaseGood::kCount),
                                 fighter ? g->getProperty(BaseGood::kSoulLevel) : -1,
                                 fighter ? g->getProperty(BaseGood::kStage) : -1,
                                 fighter ? g->getProperty(BaseGood::kWorn) : -1);
                return true;
            });
        }
        return out;
    }
    // Each skill's level and slot.
    static std::map<int, std::pair<int, int>> skillStates() {
        std::map<int, std::pair<int, int>> out;
        for (const auto& [id, skill] : SkillManager::instance().getSkills()) out[id] = {skill->getLevel(), skill->getSlot()};
        return out;
    }
    template <typename Screen>
    Screen* push(Screen* screen) {
        stackLayer_->addUILayer(screen);
        stackLayer_->showUILayer(screen);
        frames(2);
        return screen;
    }
};

TEST_F(SoulSaveTest, WhatTheScreensChangeComesBackAfterAReload) {
    // The skill screen: the cut gains a level and goes on slot 2; closing
    // saves the levels.
    GUIskillLayer* skills = push(GUIskillLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    for (SkillGoods* cell : skills->getSkillCells())
        if (cell->getSkillId() == S::kCut) tapNode(cell->getFrame(), 2);
    ASSERT_EQ(skills->getSkillId(), S::kCut);
    tapNode(skills->getLevelUpButton(), 2);
    tapNode(skills->getSkillSlots()[2], 2);
    skills->close();
    frames(1);

    // The soul screens: scraps composed into fighter 3, fighter 2 bought,
    // fighter 0 raised a level, evolved and sent to battle.
    game().setHeroInfo(GameManager::kCopper, 5000);
    addFighter(0, 4, 0);
    addScraps(0, 2);
    addScraps(3, 10);
    GUIsoulLayer* cards = push(GUIsoulLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    for (SoulCard* card : cards->cards())
        if (card->getScrap() && card->getScrap()->getFighterId() == 3) cards->setSelectedCard(card->getIndex());
    cards->onCompose();
    setFinished(cards->getSoulCard(cards->getSelectIndex())->getComposeEffect()->getAniNode());
    frames(3);
    for (SoulCard* card : cards->cards())
        if (card->getScrap() && card->getScrap()->getFighterId() == 2) cards->setSelectedCard(card->getIndex());
    cards->onBuy();
    frames(2);
    GUIreminderLayer* box = nullptr;
    for (engine::Node* child : boxes_->getChildren())
        if (auto* b = dynamic_cast<GUIreminderLayer*>(child)) box = b;
    ASSERT_NE(box, nullptr);
    tapNode(box->getSureButton(), 3);
    ASSERT_EQ(ownedFighters().size(), 3u);

    for (SoulCard* card : cards->cards())
        if (card->getFighter() && card->getFighter()->getProperty(BaseGood::kId) == 0)
            cards->setSelectedCard(card->getIndex());
    frames(1);
    tapNode(cards->getIntroduceButton(), 2);
    auto* details = dynamic_cast<IntroduceLayer*>(stackLayer_->getChildByTag(kTagSoulDetails));
    ASSERT_NE(details, nullptr);
    tapNode(details->getButton(IntroduceLayer::kLevelUp), 1);
    tapNode(details->getButton(IntroduceLayer::kEvolution), 2);
    auto* evolution = dynamic_cast<EvolutionLayer*>(stackLayer_->getChildren().back());
    ASSERT_NE(evolution, nullptr);
    tapNode(evolution->getEvolveButton(), 40);
    tapNode(details->getButton(IntroduceLayer::kFight), 1);
    cards->close();

    auto fighters = ownedFighters();
    ASSERT_EQ(fighters.count(0), 1u);
    EXPECT_EQ(fighters[0]->getProperty(BaseGood::kSoulLevel), 5);
    EXPECT_EQ(fighters[0]->getProperty(BaseGood::kStage), 1);
    EXPECT_TRUE(fighters[0]->fighting_);
    EXPECT_EQ(skillStates().at(S::kCut), (std::pair<int, int>{1, 2}));

    // The save the close steps asked for, then a fresh load of the slot.
    ASSERT_TRUE(StorageManager::instance().saveAll());
    const auto heldBefore = holdings();
    const auto skillsBefore = skillStates();
    GoodsManager::instance().clearAllGoods(true);
    for (int slot = 0; slot < 6; ++slot) game().setHeroEquipment(GameManager::HeroEquipInfo(slot), nullptr);
    SkillManager::instance().resetHeroSkills();
    ASSERT_NE(skillStates(), skillsBefore);
    StorageManager::instance().loadAll();
    SkillManager::instance().initHeroSkills(0);
    EXPECT_EQ(holdings(), heldBefore);
    EXPECT_EQ(skillStates(), skillsBefore);
    EXPECT_TRUE(ownedFighters().at(0)->fighting_) << "back in battle";
    EXPECT_EQ(SkillManager::instance().getSlotSkillID(2), S::kCut);
}

}  // namespace
}  // namespace tw::uitest
