// The soul fighter details over the real goods and pay managers: the
// statistics' places and texts, the skills' locks, the skill popup, the
// level-up effect, the bought level-up with the layer open and closed,
// and the ways back to the soul card screen (close, fight, the back key).
#include "game/Screens/bag/IntroduceLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/label/Label.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/bag/EvolutionLayer.h"
#include "game/Screens/bag/GUIsoulLayer.h"
#include "tests/game/Screens/bag/SoulTestKit.h"

namespace tw::uitest {
namespace {

class SoulDetailsTest : public SoulScreensTest {
protected:
    static void removeFighters() {
        for (auto& [id, owned] : ownedFighters()) GoodsManager::instance().removeGood(owned);
    }
    static std::string textOf(StringUIButton* label) { return label->getLabelNode()->getString(); }
    static int alignmentOf(StringUIButton* label) {
        return static_cast<int>(label->getLabelNode()->getLabel()->getHorizontalAlignment());
    }
    static AniUIButton* findButton(engine::Node* node, int form, int element) {
        for (engine::Node* child : node->getChildren()) {
            if (auto* b = dynamic_cast<AniUIButton*>(child); b && b->getFormId() == form && b->getElementId() == element)
                return b;
            if (AniUIButton* deeper = findButton(child, form, element)) return deeper;
        }
        return nullptr;
    }
};

// Eight statistics in three rows: captions and values at their widgets'
// x, rows two and three at their first caption's height; a value is the
// prefix and the number, a whole number without decimals. The values are
// centred until the first refresh makes them left-aligned.
TEST_F(SoulDetailsTest, TheStatisticsStandInThreeRows) {
    auto fighter = addFighter(0, 3);
    fighter->setProperty(BaseGood::kAttack, 1234);
    IntroduceLayer* details = openDetails(fighter);
    const FormID form(29);
    const float row2 = getUIElementPosition(form, 22).y, row3 = getUIElementPosition(form, 23).y;
    const std::vector<std::pair<int, float>> places = {{19, -1}, {20, -1}, {21, -1}, {19, row2},
                                                       {20, row2}, {21, row2}, {19, row3}, {20, row3}};
    ASSERT_EQ(details->getStatPositions().size(), 8u);
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::Vec2 widget = getUIElementPosition(form, places[i].first);
        const engine::Vec2 expected(widget.x, places[i].second < 0 ? widget.y : places[i].second);
        EXPECT_EQ(details->getStatPositions()[i], expected);
        EXPECT_EQ(details->getValueLabel(int(i))->getPosition(), expected);
    }
    // Display index to property 13, 14, 16, 18, 17, 19, 20, 21.
    const std::vector<std::string> values = {"+10", "+20", "+1234", "+60", "+50", "+70", "+80", "+90"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(textOf(details->getValueLabel(i)), values[size_t(i)]) << i;
        EXPECT_EQ(alignmentOf(details->getValueLabel(i)), 1) << i;
    }
    details->refreshInfo();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(alignmentOf(details->getValueLabel(i)), 0) << i;
}

// A skill opens at its unlock level exactly: a level below shows the lock
// text and no icon. Past a gap in the fighter's list the locks keep what
// they were made with.
TEST_F(SoulDetailsTest, SkillLocksOpenAtTheUnlockLevelAndStopAtAGap) {
    struct Case {
        int fighter, level;
        std::vector<bool> open;
    };
    // Fighter 0: skills opening at 1 and 5; fighter 1: at 1, none, at 10.
    for (const Case& c : {Case{0, 4, {true, false}}, Case{0, 5, {true, true}}, Case{1, 10, {true, true}},
                          Case{1, 0, {false, false}}}) {
        SCOPED_TRACE(std::to_string(c.fighter) + " at " + std::to_string(c.level));
        removeFighters();
        IntroduceLayer* details = openDetails(addFighter(c.fighter, c.level));
        ASSERT_EQ(details->getSkillIcons().size(), c.open.size());
        ASSERT_EQ(details->getSkillButtons().size(), c.open.size()) << "no widget for a missing skill";
        for (size_t k = 0; k < c.open.size(); ++k) {
            EXPECT_EQ(shown(details->getSkillIcons()[k]), c.open[k]) << k;
            EXPECT_EQ(shown(details->getSkillLabels()[k]), !c.open[k]) << k;
        }
        if (c.fighter == 0) EXPECT_EQ(textOf(details->getSkillLabels()[1]), "需要等级5 解锁");
        details->close();
        stackLayer_->removeUILayer(soul_.get());
        frames(1);
    }

    // Fighter 1 at 0, then raised to 10: the first lock opens, the one past
    // the gap stays as made.
    removeFighters();
    auto fighter = addFighter(1, 0);
    IntroduceLayer* details = openDetails(fighter);
    fighter->setProperty(BaseGood::kSoulLevel, 10);
    details->refreshInfo();
    EXPECT_TRUE(shown(details->getSkillIcons()[0]));
    EXPECT_FALSE(shown(details->getSkillIcons()[1]));
}

// A tap on an open skill shows its text beside the button; another skill's
// tap rebuilds it in place; a touch outside closes it (the touch is not
// taken) and a locked skill shows nothing.
TEST_F(SoulDetailsTest, TheSkillPopupOpensBesideItsSkill) {
    IntroduceLayer* details = openDetails(addFighter(0, 1));
    AniUIButton* open = details->getSkillButtons()[0];
    tapNode(open, 1);
    UIWiki* popup = details->getSkillPopup();
    ASSERT_NE(popup, nullptr);
    const engine::Vec2 right = open->getPosition() + engine::Vec2(open->getContentSize().width, 48);
    EXPECT_FLOAT_EQ(popup->getPositionX() - popup->getContentSize().width / 2, right.x);
    EXPECT_FLOAT_EQ(popup->getPositionY(), right.y);

    tapNode(popup, 1);
    EXPECT_EQ(details->getSkillPopup(), popup) << "a touch inside keeps it";
    tap(engine::Vec2(1000, 60));
    EXPECT_FALSE(popup->isVisible());
    frames(1);
    EXPECT_EQ(details->getSkillPopup(), nullptr);

    tapNode(details->getSkillButtons()[1], 1);
    EXPECT_EQ(details->getSkillPopup(), nullptr) << "skill 1 opens at level 5";
}

// A level-up plays its effect on the statistic it raised: growth slot (old
// level mod 8), display index (new level - 1) mod 8. Refused at the
// maximum with message 24, and nothing plays.
TEST_F(SoulDetailsTest, TheLevelUpEffectMarksTheRaisedStatistic) {
    struct Case {
        int level;
        int index;
    };
    auto fighter = addFighter(0, 0);
    IntroduceLayer* details = openDetails(fighter);
    for (const Case& c : {Case{8, 0}, Case{1, 1}, Case{0, 0}, Case{15, 7}}) {
        SCOPED_TRACE(c.level);
        fighter->setProperty(BaseGood::kSoulLevel, c.level);
        const int32_t copper = hero(GameManager::kCopper);
        tapNode(details->getButton(IntroduceLayer::kLevelUp), 1);
        EXPECT_EQ(fighter->getProperty(BaseGood::kSoulLevel), c.level + 1);
        EXPECT_EQ(hero(GameManager::kCopper), copper - 1000);
        game().setHeroInfo(GameManager::kCopper, 5000);
        const engine::Vec2 at = details->getStatPositions()[size_t(c.index)];
        EXPECT_EQ(details->getEffectPositions(), std::vector<engine::Vec2>{at});
        EXPECT_EQ(effectsOn(details).back(), at);
        EXPECT_EQ(textOf(details->getSoulCard()->getValueLabel()), std::to_string(c.level + 1));
    }
    fighter->setProperty(BaseGood::kSoulLevel, 20);
    messages.clear();
    const size_t effects = effectsOn(details).size();
    tapNode(details->getButton(IntroduceLayer::kLevelUp), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, GameInfo::kSoulLevelMax);
    EXPECT_EQ(effectsOn(details).size(), effects);
}

// Short of copper, the box sells the level-up as "DouHunShengJi": bought
// with the layer open, its fighter gains up to ten levels and the layer
// shows them with an effect on every value; bought after the layer closed
// (the store answering late, the back key closing the layer), the fighter
// of the purchase's start still gains them and nothing else happens.
TEST_F(SoulDetailsTest, ABoughtLevelUpWithTheLayerOpenOrClosed) {
    setStore("delay:5");
    for (bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "closed before the answer" : "open");
        removeFighters();
        auto fighter = addFighter(0, 4);
        game().setHeroInfo(GameManager::kCopper, 0);
        IntroduceLayer* details = openDetails(fighter);
        tapNode(details->getButton(IntroduceLayer::kLevelUp), 2);
        EXPECT_EQ(fighter->getProperty(BaseGood::kSoulLevel), 4);
        AniUIButton* buy = findButton(boxes_.get(), 61, 9);
        ASSERT_NE(buy, nullptr) << "the level-up box";
        tap(middleOf(buy));
        answerConfirmation(true);
        if (closeFirst) {
            // The wait pop-up takes the touches; the back key still closes.
            key(SDLK_ESCAPE);
            ASSERT_EQ(details_->getParent(), nullptr);
            EXPECT_TRUE(soul_->isVisible());
        }
        frames(12);
        EXPECT_EQ(fighter->getProperty(BaseGood::kSoulLevel), 14);
        if (!closeFirst) {
            EXPECT_EQ(details->getEffectPositions(), details->getStatPositions());
            EXPECT_EQ(effectsOn(details).size(), 8u);
            EXPECT_EQ(textOf(details->getSoulCard()->getValueLabel()), "14");
        } else {
            EXPECT_TRUE(details_->getEffectPositions().empty());
        }
        settle();
        if (details_->getParent()) details->close();
        stackLayer_->removeUILayer(soul_.get());
        frames(1);
        for (engine::Node* child : std::vector<engine::Node*>(boxes_->getChildren().begin(), boxes_->getChildren().end()))
            child->removeFromParent();
    }
}

// Close, Fight and the back key all return to the soul card screen: shown
// again, its selected card's stars and level refreshed; Fight sends the
// fighter to battle first.
TEST_F(SoulDetailsTest, EveryWayOutShowsTheSoulScreenAgain) {
    for (const char* way : {"close", "fight", "back key"}) {
        SCOPED_TRACE(way);
        removeFighters();
        auto fighter = addFighter(0, 2, 1);
        IntroduceLayer* details = openDetails(fighter);
        fighter->setProperty(BaseGood::kSoulLevel, 6);
        fighter->setProperty(BaseGood::kStage, 3);
        if (std::string(way) == "close")
            tapNode(details->getButton(IntroduceLayer::kClose), 1);
        else if (std::string(way) == "fight")
            tapNode(details->getButton(IntroduceLayer::kFight), 1);
        else
            key(SDLK_ESCAPE);
        EXPECT_EQ(details_->getParent(), nullptr);
        ASSERT_NE(soul_->getParent(), nullptr) << "the key went to the details only";
        EXPECT_TRUE(soul_->isVisible());
        EXPECT_EQ(stackLayer_->getTopZOrder(), soul_->getLocalZOrder());
        SoulCard* card = soul_->getSoulCard(1);
        EXPECT_EQ(textOf(card->getValueLabel()), "6");
        EXPECT_EQ(frameOf(card->getStars()[2]), 0);
        EXPECT_EQ(frameOf(card->getStars()[3]), 1);
        EXPECT_EQ(fighter->fighting_, std::string(way) == "fight");
        EXPECT_EQ(shown(card->getFightMark()), std::string(way) == "fight");
        stackLayer_->removeUILayer(soul_.get());
    }
}

// At the last stage evolution is refused with message 25; below it the
// evolution screen goes on top, the details staying visible beneath.
TEST_F(SoulDetailsTest, EvolutionOpensBelowTheLastStageOnly) {
    auto fighter = addFighter(0, 1, 5);
    IntroduceLayer* details = openDetails(fighter);
    messages.clear();
    tapNode(details->getButton(IntroduceLayer::kEvolution), 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, GameInfo::kSoulStageMax);
    EXPECT_EQ(messages[0].amount, 0);
    EXPECT_EQ(stackLayer_->getTopZOrder(), details->getLocalZOrder());

    fighter->setProperty(BaseGood::kStage, 4);
    tapNode(details->getButton(IntroduceLayer::kEvolution), 2);
    EXPECT_GT(stackLayer_->getTopZOrder(), details->getLocalZOrder());
    EXPECT_TRUE(details->isVisible());
    EXPECT_FALSE(details->isTouchEnabled());
}

}  // namespace
}  // namespace tw::uitest
