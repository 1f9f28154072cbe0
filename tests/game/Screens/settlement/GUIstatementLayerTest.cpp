// The settlement on the demo art's forms: the entrance on the frame stepper,
// touches through the view, box openings ended with the kit's finished
// flags and the draws faked.
#include "game/Screens/settlement/GUIstatementLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Screens/goods/GoodsCell.h"
#include "tests/game/Screens/settlement/SettlementTestKit.h"
#include "tests/support/FrameStepper.h"

namespace tw::uitest {
namespace {

using engine::Vec2;

// The documented rules, written out: free small openings while some are
// left, the big box free only at grade 3, else the offer while any box is
// closed; an opening or opened box is never started again.
TEST(BoxTouchDecision, GradeOpeningsStateAndKindDecide) {
    const BoxState states[] = {BoxState::kClosed, BoxState::kOpening, BoxState::kOpened};
    const char* stateNames[] = {"closed", "opening", "opened"};
    // Runs through all 192 combinations of grade, openings left, state, box kind and other boxes,
    // so a changed rule fails with the exact case in the trace.
    for (int grade = 0; grade <= 3; ++grade)
        for (int left = 0; left <= 3; ++left)
            for (int s = 0; s < 3; ++s)
                for (bool big : {false, true})
                    for (bool othersClosed : {true, false}) {
                        const BoxState state = states[s];
                        SCOPED_TRACE("grade " + std::to_string(grade) + ", " + std::to_string(left) + " left, " +
                                     stateNames[s] + (big ? " big" : " small") +
                                     (othersClosed ? ", others closed" : ", nothing else closed"));
                        // A closed box counts itself, so the sweep never claims that nothing is
                        // closed while the touched box is.
                        const bool anyClosed = othersClosed || state == BoxState::kClosed;
                        const BoxTouch t = decideBoxTouch(grade, left, state, big, anyClosed);
                        // Examples: a closed small box with 1 left starts and leaves 0; a closed
                        // big box at grade 2 does not start, leaves the 1 untouched and offers the
                        // purchase instead.
                        const bool free = big ? grade == 3 : left > 0;
                        EXPECT_EQ(t.startOpening, free && state == BoxState::kClosed);
                        // The big box never uses up an opening, even when it is opened free at
                        // grade 3.
                        EXPECT_EQ(t.openingsLeft, t.startOpening && !big ? left - 1 : left);
                        EXPECT_EQ(t.offerPurchase, !free && state != BoxState::kOpened && anyClosed);
                    }
    // The fault this mends: an opening box with nothing closed anywhere
    // offered (and charged) a purchase that opened nothing.
    EXPECT_FALSE(decideBoxTouch(0, 0, BoxState::kOpening, false, false).offerPurchase);
    EXPECT_FALSE(decideBoxTouch(2, 0, BoxState::kOpening, true, false).offerPurchase);
}

// A test usually goes through the same steps: open puts the screen on the stack, activate waits
// out the entrance, taps start boxes, and endOpenings finishes their animations so that the goods
// are drawn and the screen may close.
class StatementTest : public SettlementScreenTest {
protected:
    StatementTest() {
        GameManager& game = GameManager::instance();
        // Offers and messages are hung into this layer, which is where offersShown counts them.
        game.setBoxLayer(boxLayer_.get());
        MoneyInfo price;
        price.kind = 1;
        // With 100 ingots in hand one purchase leaves 70 and a second would leave 40, so the
        // balance tells how often a test was charged.
        price.amount = 30;
        price.icon = CompactFrameID(1, 0, 0);
        game.setLevelBoxPrice(price);
        game.setHeroInfo(heroinfo::kIngots, 100);
        GameStateManager::setCreator(GameStateManager::kLevelLoading, [this] {
            ++loadingScenes;
            return engine::Scene::create();
        });
        GameStateManager::setStoreHeroStateHook([] {});
    }
    // The creator captures this fixture and must not outlive it. A challenge's end changes the
    // running scene, so scene_ is brought up to date for the base destructor.
    ~StatementTest() override {
        GameStateManager::setCreator(GameStateManager::kLevelLoading, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
        scene_ = testsupport::FrameStepper::director()->getRunningScene();
    }

    // The screen on the stack with the given record; each draw takes the
    // next good of goods_ (none left: nothing drawn).
    GUIstatementLayer* open(int grade, int openings) {
        GameManager::StatementInfo info;
        info.grade = grade;
        // The stars in the record are the number of free openings: 3 makes the label start at "3".
        info.stars = openings;
        info.maxCombo = 12;
        info.heroHitCount = 3;
        info.hpPercent = 75;
        GUIstatementLayer* screen = GUIstatementLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        // The record and the draw are both set before the screen is shown, so nothing of the
        // entrance runs without them.
        screen->presetStatementInfo(info);
        screen->setRewardDraw([this](bool big) {
            // Logs the kind of box for each draw, true for the big one, before looking at the
            // queue; empty draws are logged too.
            draws.push_back(big);
            std::shared_ptr<BaseGood> good;
            if (!goods.empty()) {
                good = goods.front();
                goods.pop_front();
            }
            return good;
        });
        stack->addUILayer(screen);
        stack->showUILayer(screen);
        // Holds one screen at a time and keeps it alive after it has left the stack, so that a
        // test can still check its parent.
        held = screen;
        return screen;
    }
    // Frames until the boxes react; the count, or -1 after 300.
    int activate(GUIstatementLayer* screen) {
        // The limit keeps a stuck entrance from hanging the run. The -1 then fails the callers'
        // check for a count above 0.
        for (int n = 1; n <= 300; ++n) {
            frames(1);
            if (screen->isBoxesActive()) return n;
        }
        return -1;
    }
    // Lists the boxes in the order of getSmallBoxes with the big box last, whatever order they
    // were started in. Tests that compare element numbers depend on this.
    std::vector<AniUIButton*> opening(GUIstatementLayer* screen) {
        std::vector<AniUIButton*> list;
        for (AniUIButton* box : screen->getSmallBoxes())
            if (screen->boxState(box) == BoxState::kOpening) list.push_back(box);
        if (screen->boxState(screen->getBigBox()) == BoxState::kOpening) list.push_back(screen->getBigBox());
        return list;
    }
    // Ends every running opening, then lets the cells fade in.
    void endOpenings(GUIstatementLayer* screen) {
        // Works on a list taken beforehand, so finishing one box cannot disturb the walk over the
        // others.
        for (AniUIButton* box : opening(screen)) setFinished(box->getAniNode());
        frames(30);
    }
    // Counts every reminder box, so an offer and a message about missing ingots look the same
    // here.
    int offersShown() const {
        int n = 0;
        for (engine::Node* child : boxLayer_->getChildren())
            if (dynamic_cast<GUIreminderLayer*>(child)) ++n;
        return n;
    }
    static std::string openingsText(GUIstatementLayer* screen) {
        return screen->getOpeningsLabel()->getLabelNode()->getString();
    }

    std::vector<bool> draws;
    // Taken from the front: the first box whose opening ends gets the first good.
    std::deque<std::shared_ptr<BaseGood>> goods;
    engine::RefPtr<GUIstatementLayer> held;
    int loadingScenes = 0;
};

TEST_F(StatementTest, TheEntranceEndsWithTheBoxesActiveAfterFourToFourPointSixSeconds) {
    for (int grade = 0; grade <= 3; ++grade) {
        SCOPED_TRACE("grade " + std::to_string(grade));
        // Emptied for each grade, so that the first sound found below belongs to this screen and
        // not to the one before.
        sounds_.clear();
        GUIstatementLayer* screen = open(grade, 1);
        frames(1);
        EXPECT_EQ(screen->getTag(), GUIstatementLayer::kTag);
        ASSERT_FALSE(sounds_.empty());
        EXPECT_EQ(sounds_.front(), SoundManager::kSettlementMusic);
        EXPECT_EQ(screen->getStarCount(), grade + 1);
        EXPECT_FALSE(screen->getFinishButton()->isVisible());
        // 3.8 s plus 0.2 s a star; each of the six links of the chain starts
        // its step on the frame after the last one ended.
        const int n = activate(screen) + 1;
        // For grade 2 the plan is 3.8 + 0.6 = 4.4 seconds, and the entrance may end up to six
        // ticks later. The 1e-9 absorbs rounding in the product.
        const double seconds = n * kTick, planned = 3.8 + 0.2 * (grade + 1);
        EXPECT_GE(seconds, planned);
        EXPECT_LE(seconds, planned + 6 * kTick + 1e-9);
        EXPECT_TRUE(screen->getFinishButton()->isVisible());
        EXPECT_TRUE(screen->getBuyButton()->isVisible());
        // The badge shows frame 3 - grade; stars 13, 15, 14, 16 in that order.
        int starsShown = 0;
        for (engine::Node* child : screen->getChildren()) {
            auto* button = dynamic_cast<AniUIButton*>(child);
            if (!button) continue;
            if (button->getElementId() == GUIstatementLayer::kBadge)
                EXPECT_EQ(button->getAniNode()->getFrameIndex(), 3 - grade);
            const int e = button->getElementId();
            if (e >= 13 && e <= 16 && button->isVisible()) {
                ++starsShown;
                static const int kRank[] = {0, 2, 1, 3};  // place of 13, 14, 15, 16 in the showing order
                // The rank may not exceed the grade: grade 1 allows ranks 0 and 1, which are
                // elements 13 and 15.
                EXPECT_LE(kRank[e - 13], grade) << "star element " << e;
                EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
            }
        }
        // The check in the loop only excludes wrong stars; this one makes sure that none of the
        // right ones is absent.
        EXPECT_EQ(starsShown, grade + 1);
        // The screen ends where it started after its shakes.
        EXPECT_NEAR(screen->getPositionX(), 0, 1e-3);
        EXPECT_NEAR(screen->getPositionY(), 0, 1e-3);
        // Removed by hand because nothing was opened or finished; the next grade then starts on a
        // stack without this screen.
        stack->removeUILayer(screen);
        held = nullptr;
        frames(1);
    }
}

TEST_F(StatementTest, NothingReactsBeforeTheBigBoxHasLanded) {
    GUIstatementLayer* screen = open(3, 3);
    frames(150);  // boxes on their place, the big box still arriving
    ASSERT_FALSE(screen->isBoxesActive());
    // Tries everything that can be touched while the entrance runs: the small boxes, the big one,
    // finish and buy.
    for (AniUIButton* box : screen->getSmallBoxes()) tap(middleOf(box));
    tap(middleOf(screen->getBigBox()));
    tap(middleOf(screen->getFinishButton()));
    tap(middleOf(screen->getBuyButton()));
    frames(1);
    EXPECT_TRUE(opening(screen).empty());
    EXPECT_FALSE(screen->isFinishRequested());
    EXPECT_EQ(offersShown(), 0);
    EXPECT_EQ(GameManager::instance().getHeroInfo(heroinfo::kIngots), 100);
    // The entrance must still reach its end after the early touches.
    EXPECT_GT(activate(screen), 0);
}

TEST_F(StatementTest, FreeOpeningsCountDownAndThenTheNextClosedBoxOffersThePurchase) {
    GUIstatementLayer* screen = open(3, 3);
    ASSERT_GT(activate(screen), 0);
    const std::vector<AniUIButton*> boxes = screen->getSmallBoxes();
    EXPECT_EQ(openingsText(screen), "3");
    // Each tap uses one opening at once, not at the end of the animation: the label goes from 3 to
    // 2, 1 and 0 while the boxes are still opening.
    for (int k = 0; k < 3; ++k) {
        tap(middleOf(boxes[k]));
        EXPECT_EQ(screen->boxState(boxes[k]), BoxState::kOpening);
        EXPECT_EQ(openingsText(screen), std::to_string(2 - k));
    }
    // With none left, a touch on an opening box offers the purchase like a
    // closed box, as long as some box is still closed.
    tap(middleOf(boxes[0]));
    EXPECT_EQ(screen->getOpeningsLeft(), 0);
    EXPECT_EQ(screen->boxState(boxes[0]), BoxState::kOpening);
    EXPECT_EQ(offersShown(), 1);
    boxLayer_->removeAllChildren();  // the offer blocks what is under it
    // Grade 3: the big box is free.
    tap(middleOf(screen->getBigBox()));
    EXPECT_EQ(screen->boxState(screen->getBigBox()), BoxState::kOpening);
    EXPECT_EQ(offersShown(), 0);
    // The fourth small box is the one left closed. It stays closed under the touch, because an
    // offer opens nothing until it is accepted.
    tap(middleOf(boxes[3]));
    EXPECT_EQ(screen->boxState(boxes[3]), BoxState::kClosed);
    EXPECT_EQ(offersShown(), 1);
}

TEST_F(StatementTest, FinishOpensTheFreeBoxesInTheOrder32343335AndTheBigBoxOnlyAtGradeThree) {
    struct Case {
        int grade, openings;
        std::vector<int> elements;
    };
    // The third number of each case is what finish must start: as many small boxes as there are
    // openings, and element 10, the big box, at grade 3 alone. Box 35 is in no list, since no case
    // has four openings.
    const Case cases[] = {{0, 1, {32}}, {1, 2, {32, 34}}, {2, 3, {32, 34, 33}}, {3, 3, {32, 34, 33, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("grade " + std::to_string(c.grade));
        GUIstatementLayer* screen = open(c.grade, c.openings);
        ASSERT_GT(activate(screen), 0);
        tap(middleOf(screen->getFinishButton()));
        std::vector<int> opened;
        for (AniUIButton* box : opening(screen)) opened.push_back(box->getElementId());
        EXPECT_EQ(opened, c.elements);
        EXPECT_EQ(screen->getOpeningsLeft(), 0);
        // Finish uses free openings only and never touches the ingots.
        EXPECT_EQ(GameManager::instance().getHeroInfo(heroinfo::kIngots), 100);
        endOpenings(screen);
        EXPECT_EQ(screen->getParent(), nullptr) << "closed once the boxes have shown their goods";
        // Lets go of the closed screen before the next case opens its own.
        held = nullptr;
    }
}

TEST_F(StatementTest, OpenAllIsChargedOnceAndNeverWhenNothingIsClosed) {
    GUIstatementLayer* screen = open(1, 2);
    ASSERT_GT(activate(screen), 0);
    tap(middleOf(screen->getBuyButton()));
    // All five boxes start, four small and the big one, although grade 1 does not open the big one
    // free. The price of 30 is taken once for all of them, and the two free openings are gone as
    // well.
    EXPECT_EQ(opening(screen).size(), 5u);
    EXPECT_EQ(GameManager::instance().getHeroInfo(heroinfo::kIngots), 70);
    EXPECT_EQ(screen->getOpeningsLeft(), 0);
    EXPECT_EQ(openingsText(screen), "0");
    // With nothing left closed there is nothing to sell, so the button goes; finish stays, as it
    // is still needed to leave.
    EXPECT_FALSE(screen->getBuyButton()->isVisible());
    EXPECT_TRUE(screen->getFinishButton()->isVisible());
    // Every box is opening: touching them offers nothing.
    for (AniUIButton* box : screen->getSmallBoxes()) tap(middleOf(box));
    tap(middleOf(screen->getBigBox()));
    EXPECT_EQ(offersShown(), 0);
    EXPECT_EQ(GameManager::instance().getHeroInfo(heroinfo::kIngots), 70);
}

TEST_F(StatementTest, TheOfferChargesThePriceItWasMadeWithOrSaysWhatIsMissing) {
    GUIstatementLayer* screen = open(0, 1);
    ASSERT_GT(activate(screen), 0);
    GameManager& game = GameManager::instance();
    // The price is 30, so 20 ingots leave the hero 10 short.
    game.setHeroInfo(heroinfo::kIngots, 20);
    tap(middleOf(screen->getBigBox()));  // below grade 3: the offer
    ASSERT_EQ(offersShown(), 1);
    // The offer is the newest child of the layer. The pointer is kept to tell it from the message
    // that takes its place, since the count stays at 1 in both cases.
    auto* offer = dynamic_cast<GUIreminderLayer*>(boxLayer_->getChildren().back());
    // Waits until the offer has come up and takes touches.
    frames(10);
    tap(middleOf(offer->getSureButton()));
    frames(2);
    EXPECT_EQ(offersShown(), 1) << "the offer closed, message 22 (10 ingots short) opened";
    EXPECT_NE(offer, boxLayer_->getChildren().back());
    EXPECT_TRUE(opening(screen).empty());
    EXPECT_EQ(game.getHeroInfo(heroinfo::kIngots), 20);
    EXPECT_TRUE(screen->getBuyButton()->isVisible());
    boxLayer_->removeAllChildren();
    // Topped up: the box price copied into the buy button's click is charged.
    game.setHeroInfo(heroinfo::kIngots, 45);
    tap(middleOf(screen->getBuyButton()));
    EXPECT_EQ(opening(screen).size(), 5u);
    // 45 - 30 = 15: one charge, and no part of the failed attempt before it.
    EXPECT_EQ(game.getHeroInfo(heroinfo::kIngots), 15);
    EXPECT_TRUE(game.isSaveRequested());
}

TEST_F(StatementTest, APurchaseAfterFinishOpensEveryClosedBox) {
    GUIstatementLayer* screen = open(0, 1);
    ASSERT_GT(activate(screen), 0);
    // With grade 0 and one opening, finish starts a single small box and leaves four boxes closed.
    tap(middleOf(screen->getFinishButton()));
    ASSERT_EQ(opening(screen).size(), 1u);
    // Bought while the first box is still opening: the four closed ones join it, and the running
    // one is not started again.
    tap(middleOf(screen->getBuyButton()));
    EXPECT_EQ(opening(screen).size(), 5u);
    EXPECT_EQ(GameManager::instance().getHeroInfo(heroinfo::kIngots), 70);
    endOpenings(screen);
    // Five draws, one for each box and the big one last, show that the box opened by finish did
    // not draw twice.
    EXPECT_EQ(draws, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(screen->getParent(), nullptr);
}

TEST_F(StatementTest, TheScreenClosesWhenTheLastBoxYieldsNothingAndChallengesGoBackToTown) {
    // The ordinary level comes first on purpose: loadingScenes is never reset, so 0 is expected in
    // the first round and 1 after the challenge.
    for (bool challenge : {false, true}) {
        SCOPED_TRACE(challenge ? "challenge" : "ordinary level");
        GameManager& game = GameManager::instance();
        game.setChallengeMode(challenge);
        // Puts the level into its ended state, so that the closing of the screen can be seen to
        // clear it.
        game.startLevelEndEffect(true);
        ASSERT_TRUE(game.isLevelEndedForAI());
        goods.clear();  // every draw yields nothing
        GUIstatementLayer* screen = open(2, 3);
        ASSERT_GT(activate(screen), 0);
        tap(middleOf(screen->getSmallBoxes()[1]));
        // One box was opened by hand, so finish starts the remaining two of the three.
        tap(middleOf(screen->getFinishButton()));
        EXPECT_EQ(opening(screen).size(), 3u);
        // endOpenings is not used here because it runs 30 frames at once, and this test has to
        // stop after the first one.
        for (AniUIButton* box : opening(screen)) setFinished(box->getAniNode());
        frames(1);  // the draws, and the close posted
        EXPECT_TRUE(screen->isDisplaySettled());
        // The close was only posted in the frame before; the screen leaves the stack in this one.
        frames(1);
        EXPECT_EQ(screen->getParent(), nullptr);
        EXPECT_FALSE(game.isLevelEndedForAI());
        EXPECT_EQ(loadingScenes, challenge ? 1 : 0);
        EXPECT_EQ(game.getLevelFlow(),
                  challenge ? GameManager::LevelFlow::kHub : GameManager::LevelFlow::kPlaying);
        held = nullptr;
        // The mode lives in the game manager and not in the screen, so it is put back before the
        // next round or test.
        game.setChallengeMode(false);
        frames(1);
    }
}

TEST_F(StatementTest, ACellTappedShowsItsGoodInTheOnePopupUntilThePopupClosesItself) {
    auto log = std::make_shared<std::vector<std::string>>();
    // Scripted goods count how often the popup asks for their description, which shows below which
    // good it was filled with.
    auto sword = test::ScriptedGood::make({}, log, 2, 1, 1, "Sword");
    auto shield = test::ScriptedGood::make({}, log, 4, 1, 1, "Shield");
    goods = {sword, shield};
    GUIstatementLayer* screen = open(1, 2);
    ASSERT_GT(activate(screen), 0);
    // The order of the taps decides the goods: the first box draws the sword, the second the
    // shield.
    tap(middleOf(screen->getSmallBoxes()[0]));
    tap(middleOf(screen->getSmallBoxes()[1]));
    endOpenings(screen);
    std::vector<StatementBox*> cells;
    for (engine::Node* child : screen->getChildren())
        if (auto* cell = dynamic_cast<StatementBox*>(child)) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 2u);
    // Each cell is drawn 100 above its item order.
    EXPECT_EQ(cells[0]->getLocalZOrder(), cells[0]->getItemZOrder() + 100);
    EXPECT_EQ(cells[0]->getOpacity(), 255) << "faded in";
    // Each cell sits over the box it came from.
    EXPECT_NEAR(middleOf(cells[0]).x, middleOf(screen->getSmallBoxes()[0]).x, 1);

    tap(middleOf(cells[0]));
    GUIgoodWikiLayer* popup = screen->getGoodInfoLayer();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), screen);
    // The goods are only looked at here, so the popup comes without buttons to act on them.
    EXPECT_TRUE(popup->getOperationButtons().empty());
    EXPECT_EQ(sword->wikiCalls, 1);
    tap(middleOf(cells[1]));
    EXPECT_EQ(screen->getGoodInfoLayer(), popup) << "the same popup shows the second good";
    EXPECT_EQ(shield->wikiCalls, 1);

    // A weak reference does not keep the popup alive, so it shows whether the closed popup is
    // really freed and not just forgotten by the screen.
    engine::WeakRef<GUIgoodWikiLayer> first(popup);
    popup->close();
    frames(1);
    EXPECT_EQ(screen->getGoodInfoLayer(), nullptr);
    EXPECT_EQ(first.get(), nullptr);
    // After the close a tap makes a popup again, and the sword is asked for its description a
    // second time.
    tap(middleOf(cells[0]));
    ASSERT_NE(screen->getGoodInfoLayer(), nullptr);
    EXPECT_EQ(sword->wikiCalls, 2);
}

// The settlement never closes on the back key; over its goods popup the
// key closes the popup, one press one popup.
TEST_F(StatementTest, TheBackKeyClosesOnlyTheGoodsPopupOverIt) {
    goods = {test::ScriptedGood::make({}, std::make_shared<std::vector<std::string>>(), 2, 1, 1, "Sword")};
    GUIstatementLayer* screen = open(1, 2);
    ASSERT_GT(activate(screen), 0);
    // Pressed with nothing over the settlement: the key must have no effect at all.
    key(SDLK_ESCAPE);
    frames(2);
    EXPECT_EQ(screen->getParent(), stack);

    tap(middleOf(screen->getSmallBoxes()[0]));
    endOpenings(screen);
    // One good was queued and one box opened, so there is exactly one cell to find.
    StatementBox* cell = nullptr;
    for (engine::Node* child : screen->getChildren())
        if (auto* c = dynamic_cast<StatementBox*>(child)) cell = c;
    ASSERT_NE(cell, nullptr);
    tap(middleOf(cell));
    ASSERT_NE(screen->getGoodInfoLayer(), nullptr);
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(screen->getGoodInfoLayer(), nullptr);
    EXPECT_EQ(screen->getParent(), stack);
    // A second press, now without a popup, must again leave the settlement where it is.
    key(SDLK_ESCAPE);
    frames(2);
    EXPECT_EQ(screen->getParent(), stack);
    // Two openings less the one box tapped above leaves 1.
    EXPECT_EQ(screen->getOpeningsLeft(), 1) << "the key opened nothing";
}

// A screen left open over the level (the mission's finish box) is not drawn
// under the settlement: it waits hidden and comes back, with the focus,
// when the settlement closes. The level's own screen stays under the dim.
TEST_F(StatementTest, AScreenLeftOpenUnderItWaitsHiddenUntilItCloses) {
    // Three layers for three cases: the level's own screen, told by its tag, stays visible; the
    // finish box is hidden and restored; the third is hidden already and must stay so.
    engine::RefPtr<TWUILayer> hud(TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    hud->setTag(kTagFightHUD);
    engine::RefPtr<TWUILayer> finishBox(TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    finishBox->setTag(kTagMissions + 100);
    engine::RefPtr<TWUILayer> hiddenBefore(TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    // Shown in this order, hiddenBefore ends up on top of the three. That is why it is the one to
    // get the focus back at the end.
    for (TWUILayer* layer : {hud.get(), finishBox.get(), hiddenBefore.get()}) {
        stack->addUILayer(layer);
        stack->showUILayer(layer);
    }
    hiddenBefore->setVisible(false);
    // With no goods to show, the screen closes soon after the opening ends.
    goods.clear();
    GUIstatementLayer* screen = open(0, 1);
    frames(1);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_FALSE(finishBox->isVisible());
    EXPECT_FALSE(hiddenBefore->isVisible());
    ASSERT_GT(activate(screen), 0);
    tap(middleOf(screen->getFinishButton()));
    for (AniUIButton* box : opening(screen)) setFinished(box->getAniNode());
    frames(3);
    ASSERT_EQ(screen->getParent(), nullptr);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_TRUE(finishBox->isVisible());
    EXPECT_FALSE(hiddenBefore->isVisible()) << "only what the settlement hid comes back";
    EXPECT_TRUE(hiddenBefore->isTouchEnabled()) << "the top screen has the focus again";
    // Being visible again does not bring touches back: those go to the top screen alone.
    EXPECT_FALSE(finishBox->isTouchEnabled());
    // Taken off from the top down, so that none of these layers is left on the stack when the test
    // ends.
    for (TWUILayer* layer : {hiddenBefore.get(), finishBox.get(), hud.get()}) stack->removeUILayer(layer);
}

}  // namespace
}  // namespace tw::uitest
