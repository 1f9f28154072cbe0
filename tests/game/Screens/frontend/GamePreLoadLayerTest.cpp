// The start-up screen on the demo logo, its stages replaced by a recorder
// and the main menu by a fake scene, time on the frame stepper.
#include "game/Screens/frontend/GamePreLoadLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/label/Label.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/Animation/SkeletonAnimation.h"
#include "game/Game/GameState/GameStateManager.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"
#include "tests/support/SceneTest.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class PreLoadTest : public testsupport::SceneTest {
protected:
    PreLoadTest() {
        GameLifetime::shutdown();
        GameStateManager::setCreator(GameStateManager::kMainMenu, [this] {
            ++menus_;
            return engine::Scene::create();
        });
        GameStateManager::setStoreHeroStateHook([] {});
        GamePreLoadLayer::setStageRunner([this](int tick, std::string&) {
            stages_[layer_ ? layer_->getLoadingTick() : -1] = tick;
            return true;
        });
    }
    ~PreLoadTest() override {
        GamePreLoadLayer::setStageRunner(nullptr);
        GameStateManager::setCreator(GameStateManager::kMainMenu, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
        GameLifetime::shutdown();
    }
    static fs::path demoData() {
        return fs::path(testsupport::builtProgram("vantor2-gallery")).parent_path().parent_path() / "data";
    }
    // The demo logo (the built data set), served from a bundle.
    void putDemoLogo() {
        for (const char* file : {"spine/logo/logo.json", "spine/logo/logo.atlas", "spine/logo/logo.png"}) {
            const std::string bytes = testsupport::readFile((demoData() / file).string());
            ASSERT_FALSE(bytes.empty()) << file << ": the demo data set is not built";
            bundle_.put(file, bytes);
        }
    }
    GamePreLoadLayer* open() {
        engine::Scene* scene = GamePreLoadLayer::createScene();
        runScene(scene);
        layer_ = nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GamePreLoadLayer*>(child)) layer_ = layer;
        return layer_;
    }
    // The screen opened on the logo the bundle holds; null unless it plays.
    SkeletonAnimation* openOnItsLogo() {
        if (!open()) return nullptr;
        SkeletonAnimation* logo = nullptr;
        for (engine::Node* child : layer_->getChildren())
            if (auto* s = dynamic_cast<SkeletonAnimation*>(child)) logo = s;
        EXPECT_NE(logo, nullptr);
        if (logo) EXPECT_FALSE(logo->isBroken()) << logo->failure();
        return logo && !logo->isBroken() ? logo : nullptr;
    }
    std::string status() const { return layer_->getLoadingLabel()->getString(); }

    testsupport::BundleDir bundle_;
    GamePreLoadLayer* layer_ = nullptr;
    std::map<int, int> stages_;  // loading call (1-based) -> stage tick
    int menus_ = 0;
};

TEST_F(PreLoadTest, NothingLoadsWhileTheLogoPlaysThenTheStagesRunOnTheirCalls) {
    putDemoLogo();
    SkeletonAnimation* logo = openOnItsLogo();
    ASSERT_NE(logo, nullptr);

    // The logo takes about two seconds: nothing loads in that time.
    int frames = 0;
    while (!layer_->isLoading() && frames < 300) {
        step();
        ++frames;
    }
    ASSERT_TRUE(layer_->isLoading());
    EXPECT_GT(frames * testsupport::FrameStepper::kFrame, 1.5) << "loading began before the logo ended";
    EXPECT_TRUE(stages_.empty());
    EXPECT_EQ(status(), "");

    // From here every frame is one loading call; the texts are read after each.
    std::map<int, std::string> texts;
    const int before = layer_->getLoadingTick();
    while (layer_->getLoadingTick() < GamePreLoadLayer::kFinishCall - 1) {
        step();
        texts[layer_->getLoadingTick()] = status();
        ASSERT_EQ(menus_, 0) << "switched on call " << layer_->getLoadingTick();
    }
    EXPECT_LE(before, 1);
    EXPECT_EQ(stages_, (std::map<int, int>{{5, 4}, {10, 9}, {20, 19}, {30, 29}, {50, 49}, {70, 69}, {90, 89}}));
    EXPECT_EQ(texts[4], "");
    EXPECT_EQ(texts[5], "加载数据编辑器数据及外部文本...");
    EXPECT_EQ(texts[9], "加载数据编辑器数据及外部文本...");
    EXPECT_EQ(texts[10], "加载任务数据...");
    EXPECT_EQ(texts[20], "加载AI数据...");
    EXPECT_EQ(texts[30], "加载全局数据...");
    EXPECT_EQ(texts[50], "加载UI数据资源...");
    for (int call = 70; call <= 99; ++call) EXPECT_EQ(texts[call], "加载UI动画资源...") << "call " << call;

    step();  // the hundredth call
    EXPECT_EQ(menus_, 1);
    EXPECT_EQ(GameStateManager::instance().getState(), GameStateManager::kMainMenu);
    step(3);
    EXPECT_EQ(menus_, 1) << "the switch is asked once";
    EXPECT_EQ(stages_.size(), 7u);
}

// A broken logo costs the logo, never the start-up: the player reports its
// end all the same.
TEST_F(PreLoadTest, ABrokenLogoStillLetsTheLoadingStart) {
    bundle_.put("spine/logo/logo.json", "{\"bones\": [");
    ASSERT_NE(open(), nullptr);
    for (engine::Node* child : layer_->getChildren())
        if (auto* logo = dynamic_cast<SkeletonAnimation*>(child)) EXPECT_TRUE(logo->isBroken());
    step(3);
    EXPECT_TRUE(layer_->isLoading());
    step(GamePreLoadLayer::kFinishCall + 2);
    EXPECT_EQ(stages_.size(), 7u);
    EXPECT_EQ(menus_, 1);
}

// A logo that plays far longer than its watchdog: the loading starts on
// the watchdog's frame all the same, not one frame before.
TEST_F(PreLoadTest, ALogoThatNeverEndsIsCutShortByTheWatchdog) {
    putDemoLogo();
    std::string json = testsupport::readFile((demoData() / "spine/logo/logo.json").string());
    const std::string last = "\"time\": 2,";
    const size_t at = json.find(last);
    ASSERT_NE(at, std::string::npos) << "the demo logo's last key";
    json.replace(at, last.size(), "\"time\": 200,");
    bundle_.put("spine/logo/logo.json", json);
    SkeletonAnimation* logo = openOnItsLogo();
    ASSERT_NE(logo, nullptr);

    int frames = 0;
    while (!layer_->isLoading() && frames < GamePreLoadLayer::kLogoFrameLimit + 10) {
        step();
        ++frames;
    }
    ASSERT_TRUE(layer_->isLoading()) << "still on the logo after " << frames << " frames";
    EXPECT_EQ(frames, GamePreLoadLayer::kLogoFrameLimit) << "the watchdog counts one a frame";
    EXPECT_TRUE(stages_.empty());
    step(GamePreLoadLayer::kFinishCall + 2);
    EXPECT_EQ(stages_.size(), 7u);
    EXPECT_EQ(menus_, 1);
}

}  // namespace
}  // namespace tw
