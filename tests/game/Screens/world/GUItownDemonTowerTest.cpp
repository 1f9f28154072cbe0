// The demon tower's entry over the real game, goods and pay managers (the
// pay flow's fixture): what Enter consumes and starts, the pay-package offer
// of pack mode 1 and the retry its pending action runs.
#include "game/Screens/world/GUItownDemonTower.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UINodes.h"
#include "engine/label/Label.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Screens/ScreenRegistry.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"
#include "tests/support/LogCapture.h"

namespace tw::uitest {
namespace {

using G = test::GoodsTestData;

constexpr int kScene = 14;
constexpr int kTowerKind = 3;

class DemonTowerTest : public PayFlowTest {
protected:
    DemonTowerTest() {
        // Form 61 with the tower's elements beside the message boxes' ones.
        const test::DemoUIArt art = test::demoUIArt();
        datafmt::UIFormFile file = test::reminderForms(&art);
        using R = datafmt::UIWidgetRecord;
        auto ui = [](const char* name) { return static_cast<int16_t>(demoart::uiAnimationId(name)); };
        std::vector<R>& form = file.forms[GUItownDemonTower::kForm];
        form[1] = R::make(R::kImage, 1, ui("ui.panel.box"), 0, 0, 0, 320, 160, 640, 400);
        form[2] = R::make(R::kText, 2, -1, 0, 0, 0, 440, 180, 400, 56);
        form[3] = R::make(R::kButton, 3, ui("ui.button.back"), 0, 0, 0, 400, 478, 120, 56);
        form[4] = R::make(R::kButton, 3, ui("ui.button.go"), 0, 0, 0, 700, 470, 200, 72);
        form[5] = R::make(R::kText, 3, -1, 0, 0, 0, 660, 330, 80, 48);
        form[6] = R::make(R::kImage, 3, -1, 0, 0, 0, 560, 300, 96, 96);
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeUIForm(file, bytes, error)) << error;
        bundle_.put(UIResourceData::kFormFile, bytes);
        testing::internal::CaptureStdout();
        const int count = static_cast<int>(art.ids.size());
        UIResourceData::instance().loadUIForm(count, art.images, count);
        testing::internal::GetCapturedStdout();
        GameDataManager::instance().setSystemVariateValue(1, 3);
        game().setGameTimer(900);
        game().setFreshEntry(false);
        game().setDungeonOffer(7, 7);
    }

    static void giveStones(int count) {
        if (count < 1) return;
        std::shared_ptr<BaseGood> stones = createGoodByType(1, G::kStone);
        stones->setProperty(BaseGood::kCount, count);
        ASSERT_EQ(GoodsManager::instance().addGoodToPackage(stones, true), 0);
    }
    // The tower as a tower map item opens it: 3 stones to enter `scene`.
    GUItownDemonTower* open(int scene) {
        GUItownDemonTower* tower = GUItownDemonTower::create();
        tower->initRewardItem(GoodsCountInfo(createGoodByType(1, G::kStone), 3), scene);
        held_ = tower;
        EXPECT_TRUE(screen::push(stackLayer_.get(), tower));
        frames(2);
        return tower;
    }
    bool entered() const {
        return GameDataManager::instance().getSystemVariateValue(1) == kScene && game().isFreshEntry() &&
               game().getGameTimer() == 0;
    }
    bool onStage() const { return held_->getParent() != nullptr; }
    std::vector<int32_t> messageCodes() const {
        std::vector<int32_t> codes;
        for (const Message& m : messages) codes.push_back(m.code);
        return codes;
    }

    engine::RefPtr<GUItownDemonTower> held_;  // kept, so that a popped screen can still be asked
};

// Enter with a stock of stones and a scene: only a full stock and a valid
// scene consume anything, and the screen closes in every case.
TEST_F(DemonTowerTest, EnterConsumesTheEntryGoodsOnlyWhenTheTowerStarts) {
    struct Case {
        const char* name;
        int stock;
        int scene;
        int left;
        bool starts;
        std::vector<int32_t> messages;
        int logLines;
    };
    const Case cases[] = {
        {"two of three held", 2, kScene, 2, false, {27}, 0},
        {"exactly three held", 3, kScene, 0, true, {}, 0},
        {"one more held", 4, kScene, 1, true, {}, 0},
        {"no scene", 3, -1, 3, false, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        giveStones(c.stock);
        GUItownDemonTower* tower = open(c.scene);
        EXPECT_EQ(tower->getTag(), 23);
        messages.clear();
        screens_->calls.clear();
        {
            testsupport::LogCapture log;
            tap(middleOf(tower->getEnterButton()));
            EXPECT_EQ(log.linesWith(GUItownDemonTower::kInvalidSceneLog), c.logLines);
        }
        EXPECT_EQ(itemCount(G::kStone), c.left);
        EXPECT_EQ(messageCodes(), c.messages);
        EXPECT_EQ(entered(), c.starts);
        EXPECT_EQ(screens_->calls, c.starts ? std::vector<std::string>{"resetRevivePrice"} : std::vector<std::string>{});
        EXPECT_FALSE(onStage()) << "closed whatever the outcome";
        frames(1);
        // Empty the bag and undo the entry for the next row.
        if (c.left > 0) {
            std::shared_ptr<BaseGood> stones = createGoodByType(1, G::kStone);
            GoodsManager::instance().removeGood(stones, c.left, 1);
        }
        GameDataManager::instance().setSystemVariateValue(1, 3);
        game().setGameTimer(900);
        game().setFreshEntry(false);
    }
}

// Pack mode 1: the map item's offer kind decides whether an offer comes
// first; with one, the screen waits under it and its pending action enters
// without a second tap, bought or declined.
TEST_F(DemonTowerTest, PackModeOneOffersFirstAndThePendingActionEnters) {
    setPackMode(1);
    struct Case {
        int kind;
        bool bought;
        std::vector<std::string> offer;
    };
    const Case cases[] = {
        {7, false, {}},
        {-1, false, {}},
        {kTowerKind, false, {"relicPack 3"}},
        {kTowerKind, true, {"relicPack 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.bought ? " bought" : ""));
        game().setDungeonOffer(c.kind, 5);
        giveStones(3);
        GUItownDemonTower* tower = open(kScene);
        screens_->calls.clear();
        tap(middleOf(tower->getEnterButton()));
        EXPECT_EQ(screens_->calls, c.offer.empty() ? std::vector<std::string>{"resetRevivePrice"} : c.offer);
        if (!c.offer.empty()) {
            EXPECT_TRUE(onStage()) << "waits under the offer";
            EXPECT_FALSE(entered());
            EXPECT_EQ(itemCount(G::kStone), 3);
            EXPECT_EQ(game().getPendingAction(), 1);
            if (c.bought)
                game().resumePendingActionAfterBuy();
            else
                game().resumePendingActionAfterCancel();
        }
        EXPECT_TRUE(entered());
        EXPECT_EQ(itemCount(G::kStone), 0);
        EXPECT_FALSE(onStage());
        // The closed screen no longer answers the retry.
        EXPECT_FALSE(screen::retryDemonTower());
        if (auto* offer = dynamic_cast<TWUILayer*>(stackLayer_->getChildByName("relicPack")))
            stackLayer_->removeUILayer(offer);
        frames(1);
        GameDataManager::instance().setSystemVariateValue(1, 3);
        game().setGameTimer(900);
        game().setFreshEntry(false);
    }
}

TEST_F(DemonTowerTest, CloseAndTheBackKeyLeaveWithoutEntering) {
    giveStones(3);
    GUItownDemonTower* tower = open(kScene);
    EXPECT_TRUE(tower->isSwallowTouches());
    tap(middleOf(tower->getCloseButton()));
    EXPECT_FALSE(onStage());
    frames(1);
    open(kScene);
    key(SDLK_ESCAPE);
    frames(2);
    EXPECT_FALSE(onStage());
    EXPECT_FALSE(entered());
    EXPECT_EQ(itemCount(G::kStone), 3);
}

// The screen shows the entry count on element 5 and the good's icon.
TEST_F(DemonTowerTest, TheCountAndIconOfTheEntryGood) {
    GUItownDemonTower* tower = open(kScene);
    std::vector<std::string> texts;
    int icons = 0;
    for (engine::Node* child : tower->getChildren()) {
        if (auto* label = dynamic_cast<StringUIButton*>(child);
            label && label->getElementId() == GUItownDemonTower::kCount)
            texts.push_back(label->getLabelNode()->getString());
        if (auto* button = dynamic_cast<AniUIButton*>(child);
            button && button->getElementId() == GUItownDemonTower::kIcon)
            ++icons;
    }
    EXPECT_EQ(texts, std::vector<std::string>{"3"});
    EXPECT_EQ(icons, 1);
}

// The game's tower map items open this screen through the screen table.
TEST_F(DemonTowerTest, TheScreenTableMakesTheTower) {
    registerScreens();
    std::shared_ptr<BaseGood> none;
    engine::RefPtr<TWUILayer> made(screen::demonTower(GoodsCountInfo(none, 2), 9));
    auto* tower = dynamic_cast<GUItownDemonTower*>(made.get());
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->getEntryItem().count, 2);
    EXPECT_EQ(tower->getSceneId(), 9);
    for (int state : {GameStateManager::kPreLoad, GameStateManager::kMainMenu, GameStateManager::kDeveloperMenu})
        GameStateManager::setCreator(state, nullptr);
}

}  // namespace
}  // namespace tw::uitest
