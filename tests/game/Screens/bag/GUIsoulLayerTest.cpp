// The soul card screen over the real goods: the list's order, the buttons
// each kind of card offers, the page marks, what selects a card, sending to
// battle and back, composing and buying (each rebuilding the list with the
// new fighter selected), and the close step of the button and the back key.
#include "game/Screens/bag/GUIsoulLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Screens/ScreenRegistry.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Screens/bag/GUIskillLayer.h"
#include "game/Screens/bag/IntroduceLayer.h"
#include "tests/game/Screens/bag/SoulTestKit.h"

namespace tw::uitest {
namespace {

class SoulCardScreenTest : public SoulScreensTest {
protected:
    GUIsoulLayer* open() {
        GUIsoulLayer* screen = GUIsoulLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        EXPECT_NE(screen, nullptr);
        held_ = screen;
        stackLayer_->addUILayer(screen);
        stackLayer_->showUILayer(screen);
        frames(2);
        return screen;
    }
    // Table 11 (and 14) with n fighters, each its own card icon and scraps.
    static void loadFighters(int n) {
        std::vector<datafmt::DataTable> t = tables();
        datafmt::DataTable& fighters = t[tables::kSoulFighter];
        datafmt::DataTable& scraps = t[tables::kSoulScrap];
        for (int f = static_cast<int>(fighters.rows.size()); f < n; ++f) {
            datafmt::DataRow fighter = fighters.rows[size_t(f % G::kFighters)];
            fighter.cells[38] = G::p(7, int16_t(f));
            fighter.cells[66] = G::p(14, int16_t(f));
            fighters.rows.push_back(fighter);
            datafmt::DataRow scrap = scraps.rows[size_t(f % G::kFighters)];
            scrap.cells[5] = G::p(11, int16_t(f));
            scraps.rows.push_back(scrap);
        }
        fighters.rows.resize(size_t(n));
        scraps.rows.resize(size_t(n));
        loadData(t);
    }
    // The cards as (kind, id, count), in list order.
    static std::vector<std::tuple<int, int, int>> listed(GUIsoulLayer* screen) {
        std::vector<std::tuple<int, int, int>> out;
        for (SoulCard* card : screen->cards())
            out.emplace_back(card->getGood()->getType(), card->getGood()->getProperty(BaseGood::kId), card->getCount());
        return out;
    }
    static std::string buttons(GUIsoulLayer* screen) {
        std::string out;
        const std::pair<const char*, AniUIButton*> all[] = {
            {"battle ", screen->getBattleButton()}, {"leave ", screen->getLeaveButton()},
            {"details ", screen->getIntroduceButton()}, {"compose ", screen->getComposeButton()},
            {"buy ", screen->getBuyButton()}};
        for (const auto& [name, button] : all)
            if (shown(button)) out += name;
        return out;
    }
    // Picks a card with a tap of its frame.
    void pick(SoulCard* card) {
        ASSERT_NE(card, nullptr);
        tapNode(card->getFrameButton(), 1);
    }

    engine::RefPtr<GUIsoulLayer> held_;
};

// Owned fighters first, the one in battle at the front; then the scraps
// held of fighters not owned; then the other fighters' scraps at 0. The
// texts say level against the maximum, or scraps against the need.
TEST_F(SoulCardScreenTest, TheListOrderAndTheCardTexts) {
    addFighter(2, 7);
    addFighter(4, 3)->goToBattle();
    addScraps(1, 3);
    GUIsoulLayer* screen = open();
    using T = std::tuple<int, int, int>;
    EXPECT_EQ(listed(screen), (std::vector<T>{T{11, 4, 1}, T{11, 2, 1}, T{14, 1, 3}, T{14, 0, 0}, T{14, 3, 0}}));
    const std::vector<SoulCard*> cards = screen->cards();
    for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i]->getIndex(), int(i) + 1);
    EXPECT_EQ(cards[1]->getTitleLabel()->getLabelNode()->getString(), "等级：");
    EXPECT_EQ(cards[1]->getValueLabel()->getLabelNode()->getString(), "7");
    EXPECT_EQ(cards[1]->getLimitLabel()->getLabelNode()->getString(), "/20");
    EXPECT_EQ(cards[2]->getTitleLabel()->getLabelNode()->getString(), "魂魄");
    EXPECT_EQ(cards[2]->getValueLabel()->getLabelNode()->getString(), "3");
    EXPECT_EQ(cards[2]->getLimitLabel()->getLabelNode()->getString(), "/10");
    EXPECT_TRUE(shown(cards[0]->getFightMark()));
    EXPECT_FALSE(shown(cards[1]->getFightMark()));
    EXPECT_TRUE(shown(cards[2]->getScrapMark()));
    EXPECT_FALSE(shown(cards[1]->getScrapMark()));
    // Cards three to a page, one step apart.
    EXPECT_EQ(cards[1]->getPosition().x - cards[0]->getPosition().x, 360.0f);
    EXPECT_EQ(cards[3]->getPosition(), cards[0]->getPosition());
}

// What each kind of card offers, and its stars: a fighter out of battle or
// in it, scraps below, at and above the need, a fighter with neither.
TEST_F(SoulCardScreenTest, EachKindOfCardHasItsButtons) {
    addFighter(0, 1, 0);
    addFighter(1, 1, 5)->goToBattle();
    addScraps(2, 9);
    addScraps(3, 10);
    addScraps(4, 12);
    GUIsoulLayer* screen = open();
    struct Case {
        int index;
        const char* buttons;
        std::vector<int> stars;  // frames; empty: none shown
    };
    const Case cases[] = {
        {1, "leave details ", {0, 0, 0, 0, 0}},  // stage 5, in battle
        {2, "battle details ", {1, 1, 1, 1, 1}},  // stage 0
        {3, "buy ", {}},                          // 9 of 10
        {4, "compose ", {}},                      // exactly 10
        {5, "compose ", {}},                      // 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        SoulCard* card = screen->getSoulCard(c.index);
        // Cards 4 and 5 are on the second page.
        if (c.index == 4) tapNode(screen->getNextPageButton(), 12);
        pick(card);
        ASSERT_EQ(screen->getSelectIndex(), c.index);
        EXPECT_TRUE(shown(card->getSelectMark()));
        EXPECT_EQ(frameOf(card->getFrameButton()), 1);
        EXPECT_EQ(buttons(screen), c.buttons);
        std::vector<int> stars;
        for (AniUIButton* star : card->getStars())
            if (shown(star)) stars.push_back(frameOf(star));
        EXPECT_EQ(stars, c.stars);
        EXPECT_EQ(shown(card->getStarBack()), !c.stars.empty());
    }
    EXPECT_FALSE(shown(screen->getSoulCard(1)->getSelectMark())) << "one card selected at a time";

    // A fighter neither owned nor in scraps: the buy card of a fresh list.
    loadFighters(6);
    GUIsoulLayer* more = open();
    SoulCard* fresh = more->getSoulCard(6);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getCount(), 0);
    more->setSelectedCard(6);
    frames(1);
    EXPECT_EQ(buttons(more), "buy ");
    EXPECT_EQ(fresh->getValueLabel()->getLabelNode()->getString(), "0");
}

// A mark per page up to three; the current page's mark shows frame 1; a
// page past the third leaves the frames as they were.
TEST_F(SoulCardScreenTest, PageMarksFollowThePages) {
    struct Case {
        int cards;
        std::vector<bool> marks;
    };
    for (const Case& c : {Case{3, {true, false, false}}, Case{4, {true, true, false}},
                          Case{7, {true, true, true}}, Case{10, {true, true, true}}}) {
        SCOPED_TRACE(c.cards);
        loadFighters(c.cards);
        GUIsoulLayer* screen = open();
        ASSERT_EQ(screen->cards().size(), size_t(c.cards));
        std::vector<bool> marks;
        for (int k = 1; k <= 3; ++k) marks.push_back(shown(screen->getPageMark(k)));
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(frameOf(screen->getPageMark(1)), 1);
        EXPECT_EQ(frameOf(screen->getPageMark(2)), 0);
        const int pages = (c.cards + 2) / 3;
        tapNode(screen->getNextPageButton(), 12);
        EXPECT_EQ(screen->getPageView()->getCurPageIndex(), pages > 1 ? 1 : 0);
        if (pages > 1) EXPECT_EQ(frameOf(screen->getPageMark(2)), 1);
        if (pages == 4) {
            tapNode(screen->getPageMark(3), 12);
            tapNode(screen->getNextPageButton(), 12);
            ASSERT_EQ(screen->getPageView()->getCurPageIndex(), 3);
            EXPECT_EQ(frameOf(screen->getPageMark(3)), 1) << "the fourth page has no mark";
            tapNode(screen->getPreviousPageButton(), 12);
            EXPECT_EQ(screen->getPageView()->getCurPageIndex(), 2);
        }
        stackLayer_->removeUILayer(screen);
    }
}

// A card of a page scrolled out of sight was not hit: a tap where it lies
// selects nothing. The details' copy of the card takes no tap either.
TEST_F(SoulCardScreenTest, OnlyCardsInSightCanBePicked) {
    addFighter(0, 4);
    GUIsoulLayer* screen = open();
    SoulCard* offPage = screen->getSoulCard(4);
    ASSERT_NE(offPage, nullptr);
    const engine::Vec2 left = offPage->getFrameButton()->convertToWorldSpace(engine::Vec2::ZERO);
    ASSERT_GT(left.x, 1180.0f) << "the fixture's fourth card starts past the view's right edge";
    tap(left + engine::Vec2(30, 60));
    frames(1);
    EXPECT_EQ(screen->getSelectIndex(), 1);

    screen->onIntroduce();
    frames(2);
    auto* details = dynamic_cast<IntroduceLayer*>(stackLayer_->getChildByTag(kTagSoulDetails));
    ASSERT_NE(details, nullptr);
    ASSERT_NE(details->getSoulCard(), nullptr);
    screen->setSelectedCard(2);  // what a tap of the copy would have to undo
    tapNode(details->getSoulCard()->getFrameButton(), 1);
    EXPECT_EQ(screen->getSelectIndex(), 2);
}

// Sending a fighter to battle moves the mark at once (in from three times
// its size) and swaps the two buttons; taking it out hides the mark. The
// order stays until the list is built again.
TEST_F(SoulCardScreenTest, BattleAndLeaveMoveTheMark) {
    auto first = addFighter(0);
    auto second = addFighter(1);
    first->goToBattle();
    GUIsoulLayer* screen = open();
    pick(screen->getSoulCard(2));
    EXPECT_EQ(buttons(screen), "battle details ");
    tapNode(screen->getBattleButton(), 1);
    EXPECT_TRUE(second->fighting_);
    EXPECT_FALSE(first->fighting_);
    AniUIButton* mark = screen->getSoulCard(2)->getFightMark();
    EXPECT_TRUE(shown(mark));
    EXPECT_GT(mark->getScale(), 1.5f);
    EXPECT_FALSE(shown(screen->getSoulCard(1)->getFightMark()));
    EXPECT_EQ(buttons(screen), "leave details ");
    frames(14);
    EXPECT_FLOAT_EQ(mark->getScale(), 1.0f);
    EXPECT_EQ(screen->getSoulCard(2)->getGood(), second) << "no rebuild";

    tapNode(screen->getLeaveButton(), 1);
    EXPECT_FALSE(second->fighting_);
    EXPECT_FALSE(shown(mark));
    EXPECT_EQ(buttons(screen), "battle details ");
}

// Composing takes the scraps and makes the fighter; the card plays its
// effect, which holds its last frame, and once it has played the list is
// rebuilt over two frames with the new fighter selected.
TEST_F(SoulCardScreenTest, ComposeRebuildsWithTheNewFighterSelected) {
    addFighter(0);
    addScraps(3, 12);
    GUIsoulLayer* screen = open();
    SoulCard* card = screen->getSoulCard(2);
    ASSERT_NE(card->getScrap(), nullptr);
    pick(card);
    tapNode(screen->getComposeButton(), 1);
    EXPECT_EQ(scrapsHeld(3), 2);
    ASSERT_TRUE(ownedFighters().count(3));
    EXPECT_TRUE(shown(card->getComposeEffect()));
    EXPECT_FALSE(shown(card->getScrapMark()));
    AniPlayer* effect = card->getComposeEffect()->getAniNode()->getPlayer();
    EXPECT_NE(effect->playFlags_ & AniPlayer::kHold, 0u);
    EXPECT_EQ(screen->getSoulCard(2), card) << "no rebuild while the effect plays";

    setFinished(card->getComposeEffect()->getAniNode());
    frames(1);
    EXPECT_TRUE(screen->isRefreshPending());
    frames(2);
    EXPECT_FALSE(screen->isRefreshPending());
    SoulCard* made = screen->getSoulCard(screen->getSelectIndex());
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->getFighter(), nullptr);
    EXPECT_EQ(made->getFighter()->getProperty(BaseGood::kId), 3);
    EXPECT_EQ(screen->getSelectIndex(), 2);
    EXPECT_EQ(buttons(screen), "battle details ");

    // Too few scraps: message 26, nothing else.
    messages.clear();
    addScraps(4, 3);
    screen->setSelectedCard(5);
    ASSERT_NE(screen->getSoulCard(5)->getScrap(), nullptr);
    screen->onCompose();
    frames(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, GameInfo::kSoulMaterialShort);
    EXPECT_FALSE(shown(screen->getSoulCard(5)->getComposeEffect()));
}

// Buying asks first, with the fighter's price; the sure button pays the
// ingots, and the list is rebuilt with the bought fighter selected.
// Without the ingots nothing is bought.
TEST_F(SoulCardScreenTest, BuyingConfirmsThenRebuildsWithTheFighterSelected) {
    addFighter(1);
    GUIsoulLayer* screen = open();
    SoulCard* card = screen->getSoulCard(3);
    ASSERT_NE(card->getScrap(), nullptr);
    ASSERT_EQ(card->getScrap()->getFighterId(), 2);
    pick(card);
    ASSERT_EQ(buttons(screen), "buy ");
    tapNode(screen->getBuyButton(), 2);
    GUIreminderLayer* box = nullptr;
    for (engine::Node* child : boxes_->getChildren())
        if (auto* b = dynamic_cast<GUIreminderLayer*>(child)) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(ownedFighters().count(2)) << "nothing bought before the answer";
    tapNode(box->getSureButton(), 1);
    EXPECT_EQ(hero(GameManager::kIngots), 100 - 32);
    ASSERT_TRUE(ownedFighters().count(2));
    frames(3);
    SoulCard* bought = screen->getSoulCard(screen->getSelectIndex());
    ASSERT_NE(bought->getFighter(), nullptr);
    EXPECT_EQ(bought->getFighter()->getProperty(BaseGood::kId), 2);

    game().setHeroInfo(GameManager::kIngots, 5);
    messages.clear();
    const size_t before = screen->cards().size();
    screen->setSelectedCard(5);
    ASSERT_NE(screen->getSoulCard(5)->getScrap(), nullptr);
    screen->onBuy();
    frames(2);
    for (engine::Node* child : boxes_->getChildren())
        if (auto* b = dynamic_cast<GUIreminderLayer*>(child); b && b != box) box = b;
    tapNode(box->getSureButton(), 3);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().code, GameInfo::kNotEnoughIngots);
    EXPECT_EQ(screen->cards().size(), before);
    EXPECT_FALSE(screen->isRefreshPending());
}

// The close button and the back key both close the screen and ask for a
// save.
TEST_F(SoulCardScreenTest, CloseAndTheBackKeyAskForASave) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        GUIsoulLayer* screen = open();
        game().clearSaveRequest();
        if (backKey)
            key(SDLK_ESCAPE);
        else
            tapNode(screen->getCloseButton(), 0);
        EXPECT_EQ(held_->getParent(), nullptr);
        EXPECT_TRUE(game().isSaveRequested());
    }
}

// The game opens the screen through the table; a fighter it gains while
// the screen is open is selected through the screen's hook.
TEST_F(SoulCardScreenTest, TheScreenTableMakesItAndItsHookSelects) {
    registerScreens();
    TWUILayer* made = screen::soulCardScreen();
    ASSERT_NE(dynamic_cast<GUIsoulLayer*>(made), nullptr);
    EXPECT_EQ(made->getTag(), kTagSoulCards);
    EXPECT_NE(dynamic_cast<GUIskillLayer*>(screen::skills()), nullptr);
    for (int state : {GameStateManager::kPreLoad, GameStateManager::kMainMenu, GameStateManager::kDeveloperMenu,
                      GameStateManager::kHeroSelect, GameStateManager::kLogin, GameStateManager::kSaveSlots})
        GameStateManager::setCreator(state, nullptr);
    screenTable() = ScreenTable();
    EXPECT_FALSE(screen::selectSoulCard(3));
    GUIsoulLayer* screen = open();
    EXPECT_TRUE(screen::selectSoulCard(3));
    EXPECT_EQ(screen->getSelectIndex(), 3);
    stackLayer_->removeUILayer(screen);
    EXPECT_FALSE(screen::selectSoulCard(2));
}

}  // namespace
}  // namespace tw::uitest
