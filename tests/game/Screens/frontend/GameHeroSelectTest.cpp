// The hero selection on a form 1 laid out like the demo's with the demo UI
// art, over the real game manager; the skeleton files are absent (the
// player draws nothing and says so), the states it switches to are fakes.
#include "game/Screens/frontend/GameHeroSelect.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "game/Component/Animation/SkeletonAnimation.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Screens/frontend/GUIsuitShowLayer.h"
#include "game/Screens/frontend/GameOnfile.h"
#include "game/Screens/frontend/GameStart.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"

namespace tw::uitest {
namespace {

using R = datafmt::UIWidgetRecord;

// Starts from the reminder forms and replaces two of them, form 1 for the hero selection and form
// 52 for the suit display. The remaining forms stay as reminderForms made them, so the message box
// a refused hero raises still has its layout.
datafmt::UIFormFile heroForms(const test::DemoUIArt& art) {
    datafmt::UIFormFile file = test::reminderForms(&art);
    auto id = [](const char* name) { return static_cast<int16_t>(demoart::uiAnimationId(name)); };
    std::vector<R>& f = file.forms[1];
    // Fills all fifteen places first, so that indices 0 to 14 exist. Places not set below remain 1
    // by 1 images with animation -1. A widget is known by its index here, so reordering these
    // lines' indices changes which widget is which.
    f.assign(15, R::make(R::kImage, 1, -1, 0, 0, 0, 0, 0, 1, 1));
    f[5] = R::make(R::kImage, 2, -1, 0, 0, 0, 340, 470, 600, 60);
    f[7] = R::make(R::kButton, 3, id("ui.button.small"), 0, 0, 0, 40, 560, 140, 64);
    f[8] = R::make(R::kButton, 3, id("ui.button.small"), 0, 0, 0, 200, 560, 140, 64);
    f[9] = R::make(R::kCheckBox, 3, id("ui.checkbox"), 0, 0, 0, 980, 140, 240, 96);
    f[10] = R::make(R::kCheckBox, 3, id("ui.checkbox"), 0, 0, 0, 980, 260, 240, 96);
    f[11] = R::make(R::kCheckBox, 3, id("ui.checkbox"), 0, 0, 0, 980, 380, 240, 96);
    f[12] = R::make(R::kButton, 3, id("ui.button.go"), 0, 0, 0, 1040, 560, 200, 72);
    f[13] = R::make(R::kButton, 2, id("ui.portrait"), 0, 0, 0, 40, 140, 120, 120);
    f[14] = R::make(R::kButton, 3, id("ui.button.back"), 0, 0, 0, 20, 652, 120, 56);
    // The suit display's form: one page place, a box, its first place.
    std::vector<R>& s = file.forms[52];
    s.assign(12, R::make(R::kImage, 1, -1, 0, 0, 0, 0, 0, 1, 1));
    // The last four numbers are x, y, width and height from the top left. This box spans x 100 to
    // 1180; place 3 covers x 460 to 780 and place 4 x 120 to 440, so both lie inside it with 20
    // between them.
    s[2] = R::make(R::kImage, 2, -1, 0, 0, 0, 100, 100, 1080, 500);
    s[3] = R::make(R::kImage, 3, -1, 0, 0, 0, 460, 150, 320, 400);
    s[4] = R::make(R::kImage, 3, -1, 0, 0, 0, 120, 150, 320, 400);
    return file;
}

// Turns a form rectangle, measured from the top left, into its centre with the origin at the
// bottom left of a 720 high screen. The start button at 1040, 560, sized 200 by 72, gives x 1140
// and y 720 - 596 = 124.
engine::Vec2 heroPoint(int x, int y, int w, int h) { return engine::Vec2(x + w / 2.0f, 720 - (y + h / 2.0f)); }
// These points repeat the rectangles written in heroForms. Move a widget there and its point here
// must move too, or the taps miss it.
const engine::Vec2 kBoxes[3] = {heroPoint(980, 140, 240, 96), heroPoint(980, 260, 240, 96), heroPoint(980, 380, 240, 96)};
const engine::Vec2 kStart = heroPoint(1040, 560, 200, 72);
const engine::Vec2 kSuits = heroPoint(200, 560, 140, 64);
const engine::Vec2 kBack = heroPoint(20, 652, 120, 56);

// Builds the hero selection on real UI data, but replaces the state creators and the game start
// with recorders, so a test reads switched_ and started_ instead of entering a level.
class HeroSelectTest : public PayFlowTest {
protected:
    HeroSelectTest() {
        UIResourceData& ui = UIResourceData::instance();
        // The resource data is a shared instance, so what an earlier test loaded is dropped before
        // this form and art go in.
        ui.releaseAll();
        const test::DemoUIArt art = test::demoUIArt();
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeUIForm(heroForms(art), bytes, error)) << error;
        bundle_.put(UIResourceData::kFormFile, bytes);
        const int count = static_cast<int>(art.ids.size());
        ui.loadUIForm(count, art.images, count);
        TWVectorT<int> ids = test::idList(art.ids);
        ui.loadUIAnimations(ids);
        std::map<int, std::string> strings = test::GoodsTestData::strings();
        strings[122] = "Cancel";
        strings[123] = "OK";
        strings[2018] = "closed";
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));
        for (int state : {GameStateManager::kSaveSlots, GameStateManager::kLevelLoading})
            GameStateManager::setCreator(state, [this, state] {
                // Records the state and hands back an empty scene, which lets the switch complete
                // without the real screen.
                switched_.push_back(state);
                return engine::Scene::create();
            });
        GameStateManager::setStoreHeroStateHook([] {});
        setGameStarts({[this](int32_t slot, int32_t role) { started_.push_back({slot, role}); }, nullptr});
        // Slot 2 is the value the first test expects back in started_, as the pair 2, 1.
        setNewGameSlot(2);
    }
    // The creators and the start hook capture this, so they must be cleared before the fixture is
    // gone.
    ~HeroSelectTest() override {
        for (int state : {GameStateManager::kSaveSlots, GameStateManager::kLevelLoading})
            GameStateManager::setCreator(state, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
        setGameStarts({});
        setNewGameSlot(0);
        // A state switch may have replaced the scene the test began with; scene_ is set to the
        // running one before the base class's destructor runs.
        scene_ = testsupport::FrameStepper::director()->getRunningScene();
    }
    void open() {
        testing::internal::CaptureStdout();  // the absent skeletons' lines
        layer_ = GameHeroSelectLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        scene_->addChild(layer_);
        frames(2);
        // The text is thrown away, but the capture has to end here: gtest allows one stdout
        // capture at a time.
        testing::internal::GetCapturedStdout();
    }
    // Every box's animation at rest, as after its change has played.
    void settleBoxes() {
        for (int hero = 0; hero < 3; ++hero) setFinished(layer_->getHeroBox(hero)->getAniNode());
    }
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (int hero = 0; hero < 3; ++hero) out.push_back(layer_->getSkeleton(hero)->isVisible());
        return out;
    }
    // Counts direct children of the scene only, each successful cast adding one.
    int messages() const {
        int n = 0;
        for (engine::Node* child : scene_->getChildren()) n += dynamic_cast<GUIreminderLayer*>(child) != nullptr;
        return n;
    }
    void closeMessages() {
        // Walks a copy of the child list, because removeFromParent changes the list being walked.
        for (engine::Node* child : std::vector<engine::Node*>(scene_->getChildren().begin(), scene_->getChildren().end()))
            if (dynamic_cast<GUIreminderLayer*>(child)) child->removeFromParent();
    }

    GameHeroSelectLayer* layer_ = nullptr;
    std::vector<int> switched_;
    std::vector<std::pair<int32_t, int32_t>> started_;  // slot, role
};

TEST_F(HeroSelectTest, HeroOneIsShownOnOpeningAndADoubleStartStartsOnce) {
    open();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(layer_->getSelectedHero(), 1);
    EXPECT_EQ(layer_->getDescriptionPanel()->getAniNode()->getFrameIndex(), 1);
    // State 0 is the chosen box and 1 an unchosen one, as the next test shows when hero 0 takes
    // over.
    EXPECT_EQ(layer_->getHeroBox(1)->getState(), 0);
    for (int hero = 0; hero < 3; ++hero)
        EXPECT_EQ(layer_->getSkeleton(hero)->isBroken(), true) << "no skeleton files in this test";

    tap(kStart);
    // The second tap comes before the frames below, and the one-entry lists prove that it added
    // neither a switch nor a start.
    tap(kStart);
    frames(2);
    EXPECT_EQ(switched_, (std::vector<int>{GameStateManager::kLevelLoading}));
    EXPECT_EQ(started_, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}})) << "hero 1 in the slot the save slots chose";
}

TEST_F(HeroSelectTest, TheChosenBoxStaysChosenAndAnotherTakesOver) {
    open();
    settleBoxes();
    // Box 1 is already chosen, so this tap must not toggle it off.
    tap(kBoxes[1]);
    frames(1);
    EXPECT_EQ(layer_->getHeroBox(1)->getState(), 0);
    EXPECT_EQ(layer_->getSelectedHero(), 1);

    settleBoxes();
    tap(kBoxes[0]);
    frames(1);
    settleBoxes();
    frames(1);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(layer_->getSelectedHero(), 0);
    // Box 1 was not tapped this time; choosing box 0 released it.
    EXPECT_EQ(layer_->getHeroBox(1)->getState(), 1);
    EXPECT_EQ(layer_->getDescriptionPanel()->getAniNode()->getFrameIndex(), 0);
}

TEST_F(HeroSelectTest, TheClosedHeroIsRefusedEveryTime) {
    open();
    settleBoxes();
    tap(kBoxes[2]);
    frames(1);
    settleBoxes();
    frames(1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(layer_->getDescriptionPanel()->isVisible());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("start " + std::to_string(round + 1));
        tap(kStart);
        frames(2);
        EXPECT_EQ(messages(), 1);
        EXPECT_TRUE(switched_.empty());
        EXPECT_TRUE(started_.empty());
        // Closing the box between rounds makes the second count of 1 prove a new message, not the
        // first one left standing.
        closeMessages();
    }
    tap(kSuits);
    frames(2);
    EXPECT_EQ(messages(), 1) << "its suits are refused the same way";
    for (engine::Node* child : scene_->getChildren()) EXPECT_EQ(dynamic_cast<GUIsuitShowLayer*>(child), nullptr);
}

TEST_F(HeroSelectTest, TheSuitsOpenOverTheScreenAndBackGoesToTheSlots) {
    open();
    tap(kSuits);
    frames(2);
    GUIsuitShowLayer* suits = nullptr;
    for (engine::Node* child : scene_->getChildren())
        if (auto* s = dynamic_cast<GUIsuitShowLayer*>(child)) suits = s;
    ASSERT_NE(suits, nullptr);
    EXPECT_EQ(suits->getHeroRole(), 1);
    // Holds a reference, since the back key takes the layer off the scene and getParent is still
    // called on it afterwards.
    engine::RefPtr<GUIsuitShowLayer> held(suits);
    // The back key closes the suits, and only them.
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(suits->getParent(), nullptr);
    // The hero selection underneath also answers the back key, so an empty list shows that the
    // press did not reach it.
    EXPECT_TRUE(switched_.empty());

    tap(kBack);
    frames(2);
    EXPECT_EQ(switched_, (std::vector<int>{GameStateManager::kSaveSlots}));
    EXPECT_TRUE(started_.empty()) << "nothing started";
}

// With nothing open over the screen the back key is the back button.
TEST_F(HeroSelectTest, TheBackKeyGoesBackToTheSlots) {
    open();
    key(SDLK_ESCAPE);
    frames(1);
    // Comparing the whole list also catches one press switching twice.
    EXPECT_EQ(switched_, (std::vector<int>{GameStateManager::kSaveSlots}));
    EXPECT_TRUE(started_.empty());
}

}  // namespace
}  // namespace tw::uitest
