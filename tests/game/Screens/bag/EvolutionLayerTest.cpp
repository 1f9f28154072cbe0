// The evolution screen above the details: the stage marks, the next
// stage's material count and price with the price's own money icon, a
// success (its mark, the close 0.8 s later, the details refreshed, no
// second payment meanwhile), the refusals, and a close during the effect.
#include "game/Screens/bag/EvolutionLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UINodes.h"
#include "tests/game/Screens/bag/SoulTestKit.h"

namespace tw::uitest {
namespace {

// The test fighters' steps: stage 0 copper 500 and 2 scraps, 1 ingots 50
// and 3, 2 copper 800 and 4, 3 a price in no money, 4 ingots 60 and 5.
class EvolutionTest : public SoulScreensTest {
protected:
    EvolutionLayer* openEvolution(const std::shared_ptr<SoulFighter>& fighter) {
        IntroduceLayer* details = openDetails(fighter);
        tapNode(details->getButton(IntroduceLayer::kEvolution), 2);
        auto* top = dynamic_cast<EvolutionLayer*>(stackLayer_->getChildren().back());
        EXPECT_NE(top, nullptr);
        evolution_ = top;
        return top;
    }
    static std::vector<int> markFrames(EvolutionLayer* layer) {
        std::vector<int> frames;
        for (AniUIButton* mark : layer->getStageMarks()) frames.push_back(frameOf(mark));
        return frames;
    }
    static std::string textOf(StringUIButton* label) { return label->getLabelNode()->getString(); }
    static engine::Vec2 centreOf(engine::Node* node) {
        return node->getPosition() + engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2);
    }
    // The details' card star of stage n + 1, lit (0) or not (1).
    int detailsStar(int n) const { return frameOf(details_->getSoulCard()->getStars()[size_t(n)]); }

    engine::RefPtr<EvolutionLayer> evolution_;
};

// Marks of the stages reached show frame 0, the others frame 1; the count
// is what the next stage needs (not what is held), the price its amount
// with the icon of its own money.
TEST_F(EvolutionTest, MarksMaterialAndPriceOfTheNextStage) {
    struct Case {
        int stage;
        std::vector<int> marks;
        const char* count;
        const char* price;
        int moneyKind;
    };
    const Case cases[] = {
        {0, {1, 1, 1, 1, 1}, "2", "500", 0},
        {1, {0, 1, 1, 1, 1}, "3", "50", 1},
        {2, {0, 0, 1, 1, 1}, "4", "800", 0},
        {6, {0, 0, 0, 0, 0}, "0", "0", -1},  // past the five marks
    };
    addScraps(0, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        for (auto& [id, owned] : ownedFighters()) GoodsManager::instance().removeGood(owned);
        auto fighter = addFighter(0, 1, c.stage);
        fighter->setProperty(BaseGood::kMaxStage, 8);
        EvolutionLayer* layer = openEvolution(fighter);
        ASSERT_EQ(layer->getStageMarks().size(), 5u);
        EXPECT_EQ(markFrames(layer), c.marks);
        EXPECT_EQ(textOf(layer->getCountLabel()), c.count);
        EXPECT_EQ(textOf(layer->getPriceLabel()), c.price);
        if (c.moneyKind >= 0) {
            const CompactFrameID icon = game().getMoneyIcon(c.moneyKind);
            ASSERT_NE(layer->getMoneyIcon(), nullptr);
            EXPECT_EQ(layer->getMoneyIcon()->getCurFrame().animationId, icon.animationId);
            EXPECT_EQ(layer->getMoneyIcon()->curAction(), static_cast<int>(icon.actionId.raw()));
        }
        EXPECT_FLOAT_EQ(layer->getMaterialIcon()->getScale(), 0.5f);
        layer->close();
        details_->close();
        stackLayer_->removeUILayer(soul_.get());
        frames(1);
    }
}

// A success pays once, plays the new stage's mark and closes 0.8 s later,
// refreshing the details beneath; a press meanwhile spends nothing.
TEST_F(EvolutionTest, ASuccessClosesLaterAndPaysOnce) {
    auto fighter = addFighter(0, 1, 2);
    addScraps(0, 9);
    EvolutionLayer* layer = openEvolution(fighter);
    ASSERT_EQ(detailsStar(2), 1);
    tapNode(layer->getEvolveButton(), 1);
    EXPECT_EQ(fighter->getProperty(BaseGood::kStage), 3);
    EXPECT_EQ(hero(GameManager::kCopper), 200);
    EXPECT_EQ(scrapsHeld(0), 5);
    ASSERT_NE(layer->getLandingMark(), nullptr);
    EXPECT_EQ(layer->getLandingMark()->getPosition(), centreOf(layer->getStageMarks()[2]));
    EXPECT_TRUE(layer->hasEvolved());

    // The next stage would be paid now (a price in no money refuses quietly,
    // so the ingots step is put in its place to prove nothing is spent).
    fighter->setProperty(BaseGood::kStage, 1);
    tapNode(layer->getEvolveButton(), 1);
    layer->onEvolveClicked();
    EXPECT_EQ(hero(GameManager::kIngots), 100);
    EXPECT_EQ(scrapsHeld(0), 5);
    fighter->setProperty(BaseGood::kStage, 3);

    frames(28);  // 0.7 s
    EXPECT_NE(evolution_->getParent(), nullptr);
    EXPECT_EQ(detailsStar(2), 1);
    frames(6);
    EXPECT_EQ(evolution_->getParent(), nullptr);
    EXPECT_EQ(detailsStar(2), 0) << "the details refreshed";
    EXPECT_EQ(stackLayer_->getTopZOrder(), details_->getLocalZOrder());
}

// A refusal shows its reason, keeps the layer open and refreshes the
// details: copper short (13 with what is missing), scraps short (26), a
// price in no money (nothing shown).
TEST_F(EvolutionTest, ARefusalStaysAndRefreshesTheDetails) {
    struct Case {
        const char* name;
        int stage, copper, scraps;
        std::vector<std::pair<int, int>> messages;
    };
    const Case cases[] = {
        {"copper short", 0, 300, 9, {{GameInfo::kNotEnoughCopper, 200}}},
        {"scraps short", 0, 1000, 1, {{GameInfo::kSoulMaterialShort, 0}}},
        {"no money", 3, 1000, 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& [id, owned] : ownedFighters()) GoodsManager::instance().removeGood(owned);
        GoodsManager::instance().removeGood(createGoodByType(BaseGood::eSoulScrap, 0), scrapsHeld(0), 1);
        auto fighter = addFighter(0, 1, c.stage);
        addScraps(0, c.scraps);
        game().setHeroInfo(GameManager::kCopper, c.copper);
        EvolutionLayer* layer = openEvolution(fighter);
        fighter->setProperty(BaseGood::kSoulLevel, 9);
        messages.clear();
        tapNode(layer->getEvolveButton(), 1);
        std::vector<std::pair<int, int>> shownMessages;
        for (const Message& m : messages) shownMessages.emplace_back(m.code, m.amount);
        EXPECT_EQ(shownMessages, c.messages);
        EXPECT_EQ(fighter->getProperty(BaseGood::kStage), c.stage);
        EXPECT_EQ(hero(GameManager::kCopper), c.copper);
        EXPECT_EQ(scrapsHeld(0), c.scraps);
        EXPECT_EQ(textOf(details_->getSoulCard()->getValueLabel()), "9") << "the details refreshed";
        frames(40);
        EXPECT_NE(evolution_->getParent(), nullptr);
        EXPECT_FALSE(layer->hasEvolved());
        layer->close();
        details_->close();
        stackLayer_->removeUILayer(soul_.get());
        frames(1);
    }
}

// Closed during the effect, the layer goes at once and the effect's last
// step never runs: the details are not refreshed by it.
TEST_F(EvolutionTest, ClosingDuringTheEffectEndsIt) {
    auto fighter = addFighter(0, 1, 0);
    addScraps(0, 2);
    EvolutionLayer* layer = openEvolution(fighter);
    tapNode(layer->getEvolveButton(), 1);
    ASSERT_EQ(fighter->getProperty(BaseGood::kStage), 1);
    tapNode(layer->getCloseButton(), 1);
    EXPECT_EQ(evolution_->getParent(), nullptr);
    frames(40);
    EXPECT_EQ(detailsStar(0), 1) << "not refreshed by the effect";
}

// The effect lands on the mark of the stage reached; a stage past the
// fifth has no mark of its own and lands on the last.
TEST_F(EvolutionTest, TheEffectLandsOnTheStagesMark) {
    auto fighter = addFighter(0, 1, 0);
    EvolutionLayer* layer = openEvolution(fighter);
    for (int stage : {1, 5, 6, 9}) {
        SCOPED_TRACE(stage);
        layer->playEvolutionEffect(stage);
        const size_t mark = size_t(std::min(stage, 5) - 1);
        EXPECT_EQ(layer->getLandingMark()->getPosition(), centreOf(layer->getStageMarks()[mark]));
        EXPECT_FLOAT_EQ(layer->getLandingMark()->getScale(), EvolutionLayer::kMarkScale);
    }
}

}  // namespace
}  // namespace tw::uitest
