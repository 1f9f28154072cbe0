/*
 * Drives the story texts and the tutorial steps of the game manager frame by frame, from small XML
 * files written into the test bundle. Both show on a TeachLayer over the box layer and hold the
 * scripts while they run. The logic calls only post the adding and removing of that layer, so a
 * test must run the posted functions before it looks for the layer. Story texts end by a fade or a
 * tap, tutorial steps by a touch or a number of frames. Files with mistakes are expected to be
 * reported on standard output, by name, and skipped without harm.
 */
#include <gtest/gtest.h>

#include "game/Component/UI/UIResourceData.h"
#include "game/Game/Scene/TeachLayer.h"
#include "tests/game/Game/Script/ScriptTestSupport.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/UIFormFormats.h"

namespace tw::test {
namespace {

// The groups only nest the lines in the file; the game manager reads them as one run of texts. The
// text goes into the attribute without escaping, so it must hold no quotes or markup.
std::string storyFile(const std::vector<std::vector<std::string>>& groups) {
    std::string xml = "<story>";
    for (const auto& group : groups) {
        xml += "<group>";
        for (const std::string& line : group) xml += "<line Value=\"" + line + "\"/>";
        xml += "</group>";
    }
    return xml + "</story>";
}

// The defaults make a valid step that waits for a touch, which is what a wait of 0 means. The
// fields are strings so that a test can also write malformed values.
struct Step {
    std::string rect = "100,200,300,100", pos = "50,60", width = "320", info = "tap here", wait = "0";
};
std::string teachFile(const std::vector<Step>& steps) {
    std::string xml = "<teach><steps>";
    for (const Step& s : steps)
        xml += "<step Rect=\"" + s.rect + "\" Pos=\"" + s.pos + "\" Width=\"" + s.width + "\" Info=\"" + s.info +
               "\" WaitTime=\"" + s.wait + "\"/>";
    return xml + "</steps></teach>";
}

class GameManagerStoryTest : public ScriptTest {
protected:
    GameManagerStoryTest() {
        boxes_ = engine::Node::create();
        scene_->addChild(boxes_, 10);
        game().setBoxLayer(boxes_);
    }
    // One frame of the story texts, then the posted functions.
    void storyFrame() {
        game().doShowStoryStringLogic();
        runPosted();
    }
    // The opacity is that of the layer's first child, not of the layer. -1 stands for no layer or
    // an empty one, which no real opacity can be.
    int storyOpacity() {
        TeachLayer* layer = dynamic_cast<TeachLayer*>(boxes_->getChildByName("storyLayer"));
        if (!layer || layer->getChildren().empty()) return -1;
        return layer->getChildren().at(0)->getOpacity();
    }
    TeachLayer* storyLayer() { return dynamic_cast<TeachLayer*>(boxes_->getChildByName("storyLayer")); }

    engine::Node* boxes_ = nullptr;
};

// The opacity climbs for 100 frames and falls for 100, with fractions cut off: frame 1 gives 255 /
// 100 = 2, frame 50 gives 127, frame 100 the full 255, frame 101 gives 255 * 99 / 100 = 252.
TEST_F(GameManagerStoryTest, StoryTextsFadeInAndOutOver200Frames) {
    bundle_.put("story/5.xml", storyFile({{"one", "two"}, {"three"}}));
    game().initStoryData(5);
    EXPECT_EQ(game().getStoryStrings(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(game().getScriptPause()) << "story texts hold the scripts";
    std::map<int, int> seen;
    for (int frame = 1; frame <= 200; ++frame) {
        storyFrame();
        if (frame == 1 || frame == 50 || frame == 100 || frame == 101 || frame == 199) seen[frame] = storyOpacity();
        if (frame == 200) {
            TeachLayer* layer = storyLayer();
            ASSERT_NE(layer, nullptr);
            seen[200] = layer->getChildren().at(0)->getOpacity();
        }
    }
    EXPECT_EQ(seen, (std::map<int, int>{{1, 2}, {50, 127}, {100, 255}, {101, 252}, {199, 2}, {200, 0}}));
    // The finished text leaves the front of the list on frame 200 itself, so two of the three
    // remain.
    EXPECT_EQ(game().getStoryStrings().size(), 2u);
    storyFrame();
    EXPECT_EQ(storyOpacity(), 2) << "the next text starts on the next frame";
    EXPECT_EQ(boxes_->getChildren().size(), 1u) << "one layer for every text";
}

TEST_F(GameManagerStoryTest, ATapEndsALineAndTheLastTextTakesTheLayerAway) {
    bundle_.put("story/6.xml", storyFile({{"one", "two"}}));
    game().initStoryData(6);
    storyFrame();
    storyFrame();
    TeachLayer* layer = storyLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->touchRect_.equals(engine::Rect(0, 0, 1280, 720)));
    ASSERT_TRUE(layer->callback_);
    // Without the tap this text would run for 200 frames; with it the next frame takes it to
    // opacity 0 and drops it.
    layer->callback_();  // what a touch on the screen runs
    storyFrame();
    EXPECT_EQ(storyOpacity(), 0);
    EXPECT_EQ(game().getStoryStrings(), (std::vector<std::string>{"two"}));
    // The second text needs a frame of its own to begin before its tap can end it.
    storyFrame();
    storyLayer()->callback_();
    storyFrame();
    EXPECT_TRUE(game().getStoryStrings().empty());
    EXPECT_EQ(storyLayer(), nullptr) << "removed by the posted function";
    EXPECT_FALSE(game().getScriptPause());
}

// The story layer is held from its creation to its posted add: a frame
// pool drained between them does not free it.
TEST_F(GameManagerStoryTest, TheStoryLayerSurvivesUntilItsPostedAdd) {
    bundle_.put("story/7.xml", storyFile({{"one"}}));
    game().initStoryData(7);
    game().doShowStoryStringLogic();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    runPosted();
    ASSERT_NE(storyLayer(), nullptr);
    EXPECT_EQ(storyLayer()->getParent(), boxes_);
}

// File 8 breaks off before its closing tags, 404 does not exist, and 9 has one line without a
// Value. Only that line is lost: the good one after it is kept.
TEST_F(GameManagerStoryTest, MalformedStoryFilesAddNothing) {
    bundle_.put("story/8.xml", "<story><group><line Value=\"x\"/>");
    bundle_.put("story/9.xml", "<story><group><line/><line Value=\"kept\"/></group></story>");
    testing::internal::CaptureStdout();
    game().initStoryData(8);
    game().initStoryData(404);
    game().initStoryData(9);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game().getStoryStrings(), (std::vector<std::string>{"kept"}));
    EXPECT_NE(log.find("story/8.xml"), std::string::npos);
    EXPECT_NE(log.find("story/404.xml: missing"), std::string::npos);
    EXPECT_NE(log.find("has no Value"), std::string::npos);
}

// Three steps in a row: one that waits for a touch, one of 60 frames and one of a single frame.
// They cover both ways a step can end and the passage from one to the other.
TEST_F(GameManagerStoryTest, TutorialStepsShowTheirRectangleAndEndByTouchOrTime) {
    Step touch, timed, once;
    timed.wait = "60";
    once.wait = "1";
    bundle_.put("teach/3.xml", teachFile({touch, timed, once}));
    game().initTeachDataByID(3);
    EXPECT_EQ(game().getTeachLayer(), nullptr) << "it starts on the next scheduler update";
    runPosted();
    TeachLayer* layer = game().getTeachLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), boxes_);
    // The file measures y from the top and the layer from the bottom of a screen 720 high: 720 -
    // 200 - 100 = 420.
    EXPECT_TRUE(layer->touchRect_.equals(engine::Rect(100, 420, 300, 100)));
    EXPECT_TRUE(game().getScriptPause());
    for (int i = 0; i < 100; ++i) game().doTeachLogic();
    // The step on screen is already out of the list, so two of three are left however many frames
    // pass.
    EXPECT_EQ(game().getTeachSteps().size(), 2u) << "a touch step waits for its touch";
    ASSERT_TRUE(layer->callback_);
    // The touch moves to the next step at once, with no frame between, as the wait and the cleared
    // callback show.
    layer->callback_();
    EXPECT_EQ(game().getTeachWaitFrames(), 60);
    EXPECT_FALSE(layer->callback_) << "a timed step takes no touch";
    int frames = 0;
    // The limit of 100 makes a step that does not end fail the test instead of hanging it.
    while (game().getTeachSteps().size() == 1u && frames < 100) {
        game().doTeachLogic();
        ++frames;
    }
    EXPECT_EQ(frames, 59) << "wait 60 ends on the 59th frame";
    game().doTeachLogic();
    runPosted();
    EXPECT_EQ(game().getTeachLayer(), nullptr) << "wait 1 ends on its first frame; the tutorial is over";
    EXPECT_FALSE(game().getScriptPause());
}

// The stick at home (60, 420, 240, 240); a following stick has no home on
// screen, so a step over the home lights the bottom-left quarter instead.
TEST(TeachRect, AFollowingStickMovesTheLightOffItsHome) {
    // The first step overlaps the home from x 60 to 260 and y 460 to 660, so it gives way to the
    // quarter when the stick follows. The attack key starts at x 1025, beyond the home's right
    // edge at 300, and stays as it is.
    const engine::Rect home(60, 420, 240, 240), quarter(0, 360, 640, 360);
    struct Case {
        engine::Rect step;
        bool follow;
        engine::Rect lit;
    } cases[] = {
        {{20, 460, 240, 240}, false, {20, 460, 240, 240}},
        {{20, 460, 240, 240}, true, quarter},
        {{1025, 455, 140, 140}, true, {1025, 455, 140, 140}},  // the attack key
        {{1025, 455, 140, 140}, false, {1025, 455, 140, 140}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(GameManager::teachRectFor(c.step, home, c.follow).equals(c.lit))
            << c.step.origin.x << " follow " << c.follow;
}

// The rule at work: with follow on, the step's gate takes touches where the
// stick will come, the quarter in GL points.
TEST_F(GameManagerStoryTest, WithTheStickFollowingTheStepLightsWhereAPressTakesIt) {
    using R = datafmt::UIWidgetRecord;
    auto load = [](const datafmt::UIFormFile& file) {
        std::string bytes, error;
        ASSERT_TRUE(datafmt::writeUIForm(file, bytes, error)) << error;
        auto in = testsupport::streamOf(bytes);
        testing::internal::CaptureStdout();
        const bool ok = UIResourceData::instance().readUIFormFile(*in, error);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ok) << error;
    };
    datafmt::UIFormFile forms;
    // 15 forms and 44 widgets are needed for form 14, widget 43 to exist. It alone has a real
    // rectangle, the stick's home; the rest are fillers.
    forms.forms.resize(15);
    forms.forms[14].assign(44, R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1));
    forms.forms[14][43] = R::make(R::kImage, 0, -1, 0, 0, 0, 60, 420, 240, 240);
    load(forms);
    Step stick;
    stick.rect = "20,460,240,240";
    stick.wait = "90";
    bundle_.put("teach/4.xml", teachFile({stick, stick}));
    game().setJoyStickFollow(false);
    game().initTeachDataByID(4);
    runPosted();
    ASSERT_NE(game().getTeachLayer(), nullptr);
    // From the top to GL points: 720 - 460 - 240 = 20. The quarter below starts at 360 and is 360
    // high, so its y becomes 0.
    EXPECT_TRUE(game().getTeachLayer()->touchRect_.equals(engine::Rect(20, 20, 240, 240)));
    game().setJoyStickFollow(true);
    game().nextTeachStep();
    EXPECT_TRUE(game().getTeachLayer()->touchRect_.equals(engine::Rect(0, 0, 640, 360)));
    game().setJoyStickFollow(false);
    // The resource data is a singleton, so empty forms are loaded to keep this home out of other
    // tests.
    load(datafmt::UIFormFile());
}

TEST_F(GameManagerStoryTest, MalformedTutorialStepsAreSkippedNamingFileAndStep) {
    Step good, threeNumbers, onePos, noInfo;
    threeNumbers.rect = "1,2,3";
    onePos.pos = "5";
    std::string xml = teachFile({good, threeNumbers, onePos});
    // teachFile() writes every attribute, so the step without Info is put in by hand as the last
    // one. Steps are numbered from 0, the good one being step 0.
    xml.insert(xml.find("</steps>"), "<step Rect=\"1,2,3,4\" Pos=\"1,2\" Width=\"3\" WaitTime=\"0\"/>");
    bundle_.put("teach/4.xml", xml);
    testing::internal::CaptureStdout();
    game().initTeachDataByID(4);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game().getTeachSteps().size(), 1u);
    EXPECT_NE(log.find("teach/4.xml step 1: Rect is not four numbers"), std::string::npos) << log;
    EXPECT_NE(log.find("teach/4.xml step 2: Pos is not two numbers"), std::string::npos) << log;
    EXPECT_NE(log.find("teach/4.xml step 3: an attribute is missing"), std::string::npos) << log;
}

// With nowhere to show them, the steps are dropped rather than kept waiting. Otherwise the scripts
// would stay held by a tutorial nobody can end.
TEST_F(GameManagerStoryTest, WithoutABoxLayerATutorialShowsNothing) {
    bundle_.put("teach/5.xml", teachFile({Step{}}));
    game().setBoxLayer(nullptr);
    EXPECT_EQ(game().createTeachLayer(), nullptr);
    testing::internal::CaptureStdout();
    game().initTeachDataByID(5);
    runPosted();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game().getTeachLayer(), nullptr);
    EXPECT_TRUE(game().getTeachSteps().empty());
    game().doTeachLogic();
    EXPECT_FALSE(game().getScriptPause());
}

}  // namespace
}  // namespace tw::test
