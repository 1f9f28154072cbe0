#include <gtest/gtest.h>

#include "engine/label/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/Script/GUIDilogLayer.h"
#include "game/Game/Scene/GUIskip.h"
#include "game/Game/Wiki/UIWiki.h"
#include "tests/game/Game/Scene/ReminderTestKit.h"
#include "tests/game/Game/Script/ScriptTestSupport.h"

namespace tw::test {
namespace {

// Forms 37 (the box, as the demo data lays it out) and 61 (the skip
// button) drawn with the demo UI art.
void loadDialogForms(testsupport::BundleDir& bundle) {
    using R = datafmt::UIWidgetRecord;
    const DemoUIArt art = demoUIArt();
    bundle.put(UIResourceData::kArchive, art.bytes);
    datafmt::UIFormFile file;
    file.forms.resize(62);
    auto unused = [] { return R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1); };
    file.forms[37] = {unused(),
                      R::make(R::kImage, 2, -1, 0, 0, 0, 40, 380, 240, 320),
                      R::make(R::kImage, 2, -1, 0, 0, 0, 1000, 380, 240, 320),
                      R::make(R::kImage, 1, -1, 0, 0, 0, 40, 520, 1200, 180),
                      R::make(R::kText, 3, -1, 0, 0, 0, 300, 560, 680, 120),
                      R::make(R::kText, 3, -1, 0, 0, 0, 1000, 470, 200, 40),
                      R::make(R::kText, 3, -1, 0, 0, 0, 80, 470, 200, 40),
                      R::make(R::kButton, 3, art.caption, 0, 0, 0, 1100, 640, 140, 64),
                      R::make(R::kText, 2, -1, 0, 0, 0, 240, 540, 800, 100)};
    file.forms[61].assign(14, unused());
    file.forms[61][12] = R::make(R::kButton, 3, art.caption, 0, 0, 0, 1120, 24, 140, 64);
    std::string bytes, error;
    EXPECT_TRUE(datafmt::writeUIForm(file, bytes, error)) << error;
    bundle.put(UIResourceData::kFormFile, bytes);
    testing::internal::CaptureStdout();
    UIResourceData& ui = UIResourceData::instance();
    const int count = static_cast<int>(art.ids.size());
    ui.loadUIForm(count, art.images, count);
    TWVectorT<int> ids = idList(art.ids);
    ui.loadUIAnimations(ids);
    testing::internal::GetCapturedStdout();
}

class GUIDilogLayerTest : public ScriptTest {
protected:
    GUIDilogLayerTest() {
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        bundle_.put("dilog.png", boxBackgroundPNG());
        bundle_.put("k.png", boxBackgroundPNG());
        loadDialogForms(bundle_);
        boxes_ = engine::Node::create();
        scene_->addChild(boxes_, 10);
        game().setBoxLayer(boxes_);
        stack_ = TWUIManageLayer::create();
        boxes_->addChild(stack_);
        hud_ = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        hud_->setTag(1);
        stack_->addUILayer(hud_);
        // Actor 0 the hero's stand-in, 1 the bandit (name 0), 2 nameless.
        level_.set({{0, 0, 0}}, {actorWords(0, {100, 100}, {}, {{23, 0}}), actorWords(0, {300, 100}, {}, {{23, 0}}),
                                 actorWords(0, {500, 100}, {}, {{23, -1}})});
        ResourceLoader::scene().stringSections[0].init(1);
        ResourceLoader::scene().stringSections[0][0] = "Bandit";
        manager().createLevelObjects();
    }
    ~GUIDilogLayerTest() override { UIResourceData::instance().releaseAll(); }

    void queue(const std::string& commands, std::vector<std::string> lines) {
        loadScripts({}, std::move(lines));
        scripts().prepareCommands(nullptr, listOf(commandBytes(commands)));
        scripts().decodeCommands();
    }
    // The frame's script step, then the posted functions.
    void frame() {
        scripts().runQueue();
        runPosted();
    }
    GUIDilogLayer* box() const { return scripts().findDialogLayer(); }
    void touchBox() {
        GUIDilogLayer* b = box();
        ASSERT_NE(b, nullptr);
        b->onTouchEnded(nullptr, nullptr);
        runPosted();
    }

    LevelData level_;
    engine::Node* boxes_ = nullptr;
    TWUIManageLayer* stack_ = nullptr;
    TWUILayer* hud_ = nullptr;
};

// Three lines: two on the hero's side, one on the other. The portrait of a
// side is made once; between lines the box stays on the stack, hidden,
// with every screen hidden; the last touch takes it away and the screens
// come back.
TEST_F(GUIDilogLayerTest, APortraitRunOfThreeLines) {
    queue("dialog 0 1 0 1 0\ndialog 0 1 0 1 1\ndialog 0 1 1 1 2", {"one", "two", "three"});
    frame();
    GUIDilogLayer* b = box();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(game().isScriptQueuePaused());
    EXPECT_TRUE(game().getDialog().follows);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(hud_->isVisible()) << "every other screen hides";
    EXPECT_TRUE(b->isTouchEnabled()) << "the box has the focus";
    AniPlayer* portrait = b->getHeroPortrait();
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(b->getTextPanel(), nullptr);
    EXPECT_TRUE(b->getBackground()->isVisible());

    touchBox();
    EXPECT_FALSE(game().isScriptQueuePaused());
    EXPECT_EQ(box(), b) << "another line follows: the box stays";
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(hud_->isVisible());

    frame();
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->getHeroPortrait(), portrait) << "made once";
    EXPECT_TRUE(portrait->isVisible());
    touchBox();

    frame();
    EXPECT_FALSE(game().getDialog().follows);
    EXPECT_FALSE(portrait->isVisible()) << "the other side speaks";
    ASSERT_NE(b->getNpcPortrait(), nullptr);
    EXPECT_TRUE(b->getNpcPortrait()->isVisible());
    EXPECT_EQ(b->getNpcPortrait()->getRotation3D().y, 180) << "mirrored";
    touchBox();
    EXPECT_EQ(box(), nullptr) << "the last line takes the box away";
    EXPECT_TRUE(hud_->isVisible()) << "the screens come back";
    EXPECT_TRUE(hud_->isTouchEnabled());
    EXPECT_FALSE(game().getScriptPause());
}

// The portrait is taken from the source its line names (the UI animations
// here, the level ones for a script's line), when it is made and when a
// later line of the same side switches it.
TEST_F(GUIDilogLayerTest, ThePortraitComesFromItsLinesSource) {
    const DemoUIArt art = demoUIArt();
    GUIDilogLayer* b = GUIDilogLayer::create(1);
    ASSERT_NE(b, nullptr);
    stack_->addUILayer(b);
    stack_->showUILayer(b);
    auto show = [&](int32_t source, int32_t animation, int32_t action) {
        GameManager::DialogRecord& line = game().getDialog();
        line = GameManager::DialogRecord();
        line.side = 0;
        line.follows = true;
        line.portraitAni = {source, animation, action};
        line.text = "[text line]";
        b->refreshDialog();
        runPosted();
    };
    show(1, art.caption, 0);
    AniPlayer* portrait = b->getHeroPortrait();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->getSource(), 1);
    EXPECT_EQ(portrait->getCurFrame().animationId, art.caption);
    EXPECT_GT(portrait->getActionFrameCount(0), 0) << "found among the UI animations";

    show(0, 0, 0);
    EXPECT_EQ(b->getHeroPortrait(), portrait);
    EXPECT_EQ(portrait->getSource(), 0) << "the switch reads the line's source";
    EXPECT_EQ(portrait->getCurFrame().animationId, 0);

    show(1, art.offer, 0);
    EXPECT_EQ(portrait->getSource(), 1);
    EXPECT_EQ(portrait->getCurFrame().animationId, art.offer);
    EXPECT_GT(portrait->getActionFrameCount(0), 0);
}

TEST_F(GUIDilogLayerTest, TextOnlyAfterAPortraitLine) {
    queue("dialog 0 1 0 1 0\ndialog 0 2 2 0 1", {"with portrait", "alone"});
    frame();
    GUIDilogLayer* b = box();
    ASSERT_NE(b, nullptr);
    touchBox();
    frame();
    EXPECT_EQ(game().getDialog().speakerName, "???") << "name -1";
    ASSERT_NE(b->getPlainPanel(), nullptr);
    EXPECT_TRUE(b->getPlainPanel()->isVisible());
    EXPECT_FALSE(b->getHeroPortrait()->isVisible());
    EXPECT_FALSE(b->getTextPanel()->isVisible());
    EXPECT_FALSE(b->getBackground()->isVisible());
    ASSERT_NE(b->getPlainMark(), nullptr);
    touchBox();
    EXPECT_EQ(box(), nullptr);
    EXPECT_TRUE(hud_->isVisible());
}

// A screen that left the stack by itself (not through the stack) leaves the
// stack's top behind it, so the box's z-order - 1 names no screen. Closing
// the last line still gives the focus back to the screen left on top.
TEST_F(GUIDilogLayerTest, TheLastLineGivesTheFocusToTheTopScreenLeft) {
    TWUILayer* gone = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    stack_->addUILayer(gone);
    EXPECT_FALSE(hud_->isTouchEnabled());
    gone->removeFromParent();
    queue("dialog 0 1 0 1 0", {"one"});
    frame();
    ASSERT_NE(box(), nullptr);
    EXPECT_NE(box()->getLocalZOrder() - 1, hud_->getLocalZOrder());
    touchBox();
    EXPECT_EQ(box(), nullptr);
    EXPECT_TRUE(hud_->isVisible());
    EXPECT_EQ(stack_->getTopZOrder(), hud_->getLocalZOrder());
    EXPECT_TRUE(hud_->isTouchEnabled()) << "the HUD under the box has no focus";
}

// A long text-only line wraps at its panel's width (form element 8, 800
// wide), not at the 450 of a panel that grows both ways.
TEST_F(GUIDilogLayerTest, ATextOnlyLineUsesItsPanelsWidth) {
    std::string longLine;
    for (int i = 0; i < 30; ++i) longLine += "word ";
    queue("dialog 0 2 2 0 0", {"[text " + longLine + "]"});
    frame();
    GUIDilogLayer* b = box();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->getPlainPanel(), nullptr);
    ASSERT_FALSE(b->getPlainPanel()->lines().empty());
    auto* label = dynamic_cast<engine::Label*>(b->getPlainPanel()->lines().at(0)->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getDimensions().width, 790);
    EXPECT_GT(label->getContentSize().width, 450) << "the line uses the panel";
    EXPECT_GT(label->getStringNumLines(), 1);
    touchBox();
}

// Screens hidden by a script step before the dialogue stay hidden after it.
TEST_F(GUIDilogLayerTest, HiddenScreensStayHidden) {
    queue("variable showUI 1 0\ndialog 0 1 0 1 0", {"one"});
    frame();
    EXPECT_FALSE(hud_->isVisible());
    touchBox();
    EXPECT_EQ(box(), nullptr);
    EXPECT_FALSE(hud_->isVisible());
}

// The skip button goes up with the queue, is held until its posted add and
// survives the frame's pool drain in between; skipping closes the dialogue.
TEST_F(GUIDilogLayerTest, TheSkipButtonAndSkipping) {
    queue("dialog 0 1 0 1 0\ndialog 0 1 0 1 0\ndelay 30", {"one"});
    scripts().runQueue();
    engine::Node* skip = game().getSkipLayer();
    ASSERT_NE(skip, nullptr);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    runPosted();
    ASSERT_EQ(game().getSkipLayer(), skip);
    EXPECT_EQ(skip->getParent(), boxes_);
    EXPECT_EQ(skip->getTag(), 27);
    ASSERT_NE(static_cast<GUIskip*>(skip)->getButton(), nullptr);

    game().skipScriptedScene();
    EXPECT_EQ(box(), nullptr);
    EXPECT_FALSE(game().isScriptQueuePaused());
    EXPECT_TRUE(hud_->isVisible());
    EXPECT_FALSE(skip->isVisible());
    frame();
    EXPECT_TRUE(game().scriptQueue().empty()) << "the rest runs through";
    EXPECT_EQ(game().getScriptDelay(), 0);
}

TEST_F(GUIDilogLayerTest, ASkipButtonWithoutABoxLayerIsDropped) {
    game().setBoxLayer(nullptr);
    scripts().showSkipButton(nullptr);
    ASSERT_NE(game().getSkipLayer(), nullptr);
    runPosted();
    EXPECT_EQ(game().getSkipLayer(), nullptr);
    data().setSystemVariateValue(97, 1);
    game().setBoxLayer(boxes_);
    scripts().showSkipButton(nullptr);
    EXPECT_EQ(game().getSkipLayer(), nullptr) << "variable 97 switches skipping off";
}

}  // namespace
}  // namespace tw::test
