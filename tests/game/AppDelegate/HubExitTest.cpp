// The hub's way out through the shell's exit box, as the launch links it:
// the back key in the hub opens the back-to-main-menu box, whose yes saves
// the slot in play and asks for the main menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/AppDelegate/AppExit.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Screens/world/MainCityLayer.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"
#include "tests/game/Screens/world/HubTestKit.h"

namespace tw::uitest {
namespace {

class HubExitTest : public PayFlowTest {
protected:
    HubExitTest() {
        datafmt::UIFormFile file = test::reminderForms(nullptr);
        test::addHubForms(file, -1);
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeUIForm(file, bytes, error)) << error;
        bundle_.put(UIResourceData::kFormFile, bytes);
        test::putHubPictures(bundle_);
        UIResourceData::instance().releaseAll();
        testing::internal::CaptureStdout();
        UIResourceData::instance().loadUIForm(1, 1, 1);
        testing::internal::GetCapturedStdout();
        screenTable().exitBox = [] { AppExit::instance().exitBox(); };
        GameStateManager::setStoreHeroStateHook([] {});
        GameStateManager::setCreator(GameStateManager::kMainMenu, [this] {
            states_.push_back(GameStateManager::kMainMenu);
            return engine::Scene::create();
        });
        hero_ = SceneObject::create();
        game().setHeroObject(hero_.get());
    }
    ~HubExitTest() override {
        GameStateManager::setCreator(GameStateManager::kMainMenu, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
    }
    GUIreminderLayer* exitBox() const {
        return dynamic_cast<GUIreminderLayer*>(scene_->getChildByName(AppExit::kExitBoxName));
    }

    engine::RefPtr<SceneObject> hero_;
    std::vector<int> states_;
};

TEST_F(HubExitTest, TheBackKeyAsksAndYesSavesAndGoesToTheMainMenu) {
    MainCityLayer* hub = MainCityLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    ASSERT_NE(hub, nullptr);
    hub->setTag(kTagHub);
    screen::push(stackLayer_.get(), hub);
    frames(1);
    ASSERT_TRUE(StorageManager::instance().getGameSaveInfoBeforeRoleSelect().empty()) << "nothing saved yet";

    key(SDLK_ESCAPE);
    GUIreminderLayer* box = exitBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMode(), GUIreminderLayer::kSureButton);
    EXPECT_TRUE(states_.empty()) << "the box asks first";
    frames(12);
    ASSERT_NE(box->getSureButton(), nullptr);
    tap(middleOf(box->getSureButton()));  // no frame after: the switch would take the scene
    EXPECT_EQ(states_, std::vector<int>{GameStateManager::kMainMenu});
    const std::vector<StorageManager::GameSaveInfo> slots = StorageManager::instance().getGameSaveInfoBeforeRoleSelect();
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].slot, 0);
    EXPECT_EQ(slots[0].role, 0);
    EXPECT_EQ(slots[0].level, 10);
}

// Over a purchase's confirmation the back key refuses the purchase and
// stops there: no exit box on top of it. The next back key is the hub's.
TEST_F(HubExitTest, TheBackKeyOverAConfirmationRefusesItAndAsksNothingMore) {
    MainCityLayer* hub = MainCityLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    ASSERT_NE(hub, nullptr);
    hub->setTag(kTagHub);
    screen::push(stackLayer_.get(), hub);
    frames(1);
    int sure = 0, refused = 0;
    engine::Node* confirm = GamePay::makeConfirmBox([&] { ++sure; }, [&] { ++refused; });
    ASSERT_NE(confirm, nullptr);
    engine::RefPtr<engine::Node> held(confirm);
    scene_->addChild(confirm, GamePay::kConfirmZ);
    frames(12);
    key(SDLK_ESCAPE);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(sure, 0);
    EXPECT_EQ(confirm->getParent(), nullptr);
    EXPECT_EQ(exitBox(), nullptr) << "nothing opened over it";
    key(SDLK_ESCAPE);
    EXPECT_NE(exitBox(), nullptr) << "then the hub asks";
    EXPECT_TRUE(states_.empty());
}

}  // namespace
}  // namespace tw::uitest
