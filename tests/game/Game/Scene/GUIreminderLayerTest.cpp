// The message boxes on writer-made forms and the demo art's UI animations,
// text in DejaVu Sans, touches through the view and time on the frame
// stepper.
#include "game/Game/Scene/GUIreminderLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/label/Label.h"
#include "engine/ui/ScrollView.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Game/Wiki/WikiMarkup.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Scene/ReminderTestKit.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tools/demoart/DemoArt.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using Info = GUIreminderLayer::ReminderUIbuttonInfo;

// A good of no kind the game knows: its icon is the UI star.
class TestGood : public BaseGood {
public:
    // Count and quality go in as properties after construction, so one class serves the different
    // goods of the list test: make(2, 4) is a good with count 2 and quality 4.
    static std::shared_ptr<BaseGood> make(int count, int quality) {
        auto good = std::shared_ptr<TestGood>(new TestGood);
        good->setProperty(kCount, count);
        good->setProperty(kQuality, quality);
        return good;
    }
    std::shared_ptr<BaseGood> clone() const override { return nullptr; }
    std::shared_ptr<BaseGood> cloneFull() const override { return nullptr; }
    int32_t getType() const override { return eSundry; }
    // The same (1, 0, 0) frame id is passed straight to the item box and to confirmWithGood in the
    // tests below.
    CompactFrameID getIcon() const override { return CompactFrameID(1, 0, 0); }
    std::string getWiki(int32_t) override { return ""; }
    std::string getName() const override { return "test"; }
    std::string getDescription() const override { return ""; }
};

// Fixture for the box tests. It puts a font, the background k.png and the box art in place, loads
// the two captions the tests read back, and hangs an empty layer in the scene for the boxes to go
// on. The tests build a box, show() it, and touch it through middleOf().
class ReminderBoxTest : public UITest {
protected:
    ReminderBoxTest() {
        // Shut down here as well as in the destructor, so a test starts from fresh game state even
        // if something ran in this process before the fixture.
        GameLifetime::shutdown();
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        bundle_.put("k.png", test::boxBackgroundPNG());
        test::loadReminderArt(bundle_);
        // Loading the table happens under a stdout capture whose text is thrown away, so whatever
        // it prints stays out of the test log. The two capture calls have to stay paired around
        // the load.
        testing::internal::CaptureStdout();
        // 122 and 123 are the ids behind the captions that the sure-button test expects: "OK" on
        // the sure button and "Cancel" on the other one.
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable({{122, "Cancel"}, {123, "OK"}}));
        testing::internal::GetCapturedStdout();
        boxLayer_ = engine::Node::create();
        scene_->addChild(boxLayer_.get());
    }
    // The order matters: the nodes leave the scene first, then the UI resources they draw with are
    // released, and the game's shared state goes last.
    ~ReminderBoxTest() override {
        scene_->removeAllChildren();
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }

    // On the box layer, popped in.
    GUIreminderLayer* show(GUIreminderLayer* box) {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return the box.
        EXPECT_NE(box, nullptr);
        boxLayer_->addChild(box, 10);
        // A frame is 0.025 s here, so ten frames are 0.25 s, just past the 0.2 s pop-in. Touch
        // points worked out after this call therefore see the box at full size.
        frames(10);
        return box;
    }
    static std::string text() { return makeWikiText("Message", 25, 0xffffff, true, 2, false); }
    // The middle of a child of the box, in design points.
    static Vec2 middleOf(engine::Node* node) {
        // Works for children whose position is their lower-left corner, as the buttons' is. The
        // message panel is placed by its centre, so half its size must not be added again. The
        // conversion goes through the parent, which means the box's current scale counts: call
        // this once the pop-in is over.
        const engine::Size size = node->getContentSize();
        return node->getParent()->convertToWorldSpace(node->getPosition() + Vec2(size.width / 2, size.height / 2));
    }
    // The middle in the box's own coordinates, for layout checks. Unlike middleOf() it needs
    // neither a parent on the stage nor a finished pop-in.
    static float centreX(engine::Node* button) { return button->getPositionX() + button->getContentSize().width / 2; }

    testsupport::BundleDir bundle_;
    // The size behind the expected coordinates in these tests. Together with buttons 120 wide and
    // 52 high it gives, for example, a centred button's left edge at (400 - 120) / 2 = 140.
    const engine::Size small_{400, 200};
};

TEST_F(ReminderBoxTest, ARowOfButtonsSharesTheWidthAndEachClosesAfterItsCallback) {
    std::vector<std::string> log;
    // Declared before the callbacks that look at it and filled once the box exists. They capture
    // it by reference and run only on a tap, by which time it is set. It also keeps the box alive
    // after closing, so getParent() can still be asked.
    engine::RefPtr<GUIreminderLayer> held;
    auto record = [&](const char* name) {
        // The name is copied because the parameter is gone once record() returns, while log and
        // held outlive the callbacks and are taken by reference.
        return [&, name] { log.push_back(std::string(name) + (held->getParent() ? " open" : " closed")); };
    };
    std::vector<Info> infos = {{61, 10, record("a")}, {61, 10, record("b")}, {61, 8, record("c")}};
    GUIreminderLayer* box = GUIreminderLayer::createWithButtons(text(), infos, small_, "k.png");
    ASSERT_NE(box, nullptr);
    held = box;
    EXPECT_EQ(box->getMode(), GUIreminderLayer::kButtons);
    std::vector<engine::Node*> buttons;
    for (engine::Node* child : box->getChildren())
        if (dynamic_cast<AniUIButton*>(child)) buttons.push_back(child);
    ASSERT_EQ(buttons.size(), 3u) << "made with the box, before it enters";
    // Three buttons split 400 into equal shares of 133.33, each button centred in its own: 66.67,
    // then 200, then 333.33.
    EXPECT_NEAR(centreX(buttons[0]), 66.67f, 0.01f);
    EXPECT_NEAR(centreX(buttons[1]), 200.0f, 0.01f);
    EXPECT_NEAR(centreX(buttons[2]), 333.33f, 0.01f);
    EXPECT_EQ(buttons[0]->getPositionY(), 20) << "the margin";
    EXPECT_EQ(box->getLastListButton(), buttons[2]);
    // The buttons reach from 20 to 72 and the box ends at 200, so the message is centred at 136.
    EXPECT_FLOAT_EQ(box->getTextPanel()->getPositionY(), (200 + 20 + 52) / 2.0f) << "between the buttons and the top";

    show(box);
    tap(middleOf(buttons[1]));
    // Comparing the whole log also shows that neither neighbour's callback ran and that b ran just
    // once.
    EXPECT_EQ(log, std::vector<std::string>{"b open"}) << "the callback runs while the box is still up";
    EXPECT_EQ(box->getParent(), nullptr);
    held = nullptr;

    // An empty callback closes all the same.
    GUIreminderLayer* quiet =
        show(GUIreminderLayer::createWithButtons(text(), {{61, 10, nullptr}}, small_, "k.png"));
    engine::RefPtr<GUIreminderLayer> keep(quiet);
    // A single button has the full width as its share, so its centre is 400 / 2.
    EXPECT_NEAR(centreX(quiet->getLastListButton()), 200.0f, 0.01f);
    tap(middleOf(quiet->getLastListButton()));
    EXPECT_EQ(quiet->getParent(), nullptr);
}

TEST_F(ReminderBoxTest, ATimedTipCountsItsSecondFromEnteringTheStage) {
    // Held by the test from the start, since the box has no parent to keep it during the frames
    // before it is shown.
    engine::RefPtr<GUIreminderLayer> box = GUIreminderLayer::createTimedTip(text(), 1, small_, "k.png");
    EXPECT_EQ(box->getMode(), GUIreminderLayer::kTimedTip);
    // 60 frames are 1.5 s, longer than the tip's one second. A timer started at creation would
    // have run out before the box was added.
    frames(60);  // made, not yet shown: nothing counts
    boxLayer_->addChild(box.get(), 10);
    EXPECT_FLOAT_EQ(box->getScale(), 0.01f) << "pops in from almost nothing";
    // Nine frames are 0.225 s, the first check after the 0.2 s pop-in has ended.
    frames(9);
    EXPECT_NEAR(box->getScale(), 1.0f, 1e-4) << "in 0.2 s";
    // 9 + 29 = 38 frames, and 38 x 0.025 = 0.95 s. The four frames further down make it 42, or
    // 1.05 s, so the two checks bracket the one-second limit closely.
    frames(29);
    EXPECT_EQ(box->getParent(), boxLayer_.get()) << "0.95 s after entering";
    frames(4);
    EXPECT_EQ(box->getParent(), nullptr) << "1.05 s after entering";

    // No seconds: it stays.
    engine::RefPtr<GUIreminderLayer> lasting = GUIreminderLayer::createTimedTip(text(), 0, small_, "k.png");
    boxLayer_->addChild(lasting.get(), 10);
    // Five seconds, far beyond the one-second tip above. Zero has to mean no time limit, not a
    // limit that is reached at once.
    frames(200);
    EXPECT_EQ(lasting->getParent(), boxLayer_.get());
}

TEST_F(ReminderBoxTest, TheSureButtonRunsItsActionThenCloses) {
    std::vector<std::string> log;
    engine::RefPtr<GUIreminderLayer> box;
    // The box is declared on its own line first, because the action passed to its factory refers
    // to it. The action runs on the tap, after the assignment.
    box = GUIreminderLayer::createWithSureButton(
        text(), [&](engine::Ref* sender) {
            log.push_back(box->getParent() ? "sure, open" : "sure, closed");
            EXPECT_EQ(sender, box->getSureButton());
        },
        small_, "k.png");
    // Set only to catch a wrong call: if the sure path also ran the cancel callback, the log would
    // hold a second entry and the comparison below would fail.
    box->cancelCallback_ = [&](engine::Ref*) { log.push_back("cancel"); };
    show(box.get());
    ASSERT_NE(box->getSureButton(), nullptr);
    EXPECT_EQ(box->getSureLabel()->getString(), "OK");
    EXPECT_EQ(box->getCloseLabel()->getString(), "Cancel");
    tap(middleOf(box->getSureButton()));
    EXPECT_EQ(log, std::vector<std::string>{"sure, open"});
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(ReminderBoxTest, WithoutASureActionTheBoxStaysAndTheOtherButtonStillCloses) {
    int cancelled = 0;
    GUIreminderLayer* box = GUIreminderLayer::createWithSureButton(text(), nullptr, small_, "k.png");
    box->cancelCallback_ = [&](engine::Ref*) { ++cancelled; };
    engine::RefPtr<GUIreminderLayer> held(show(box));
    tap(middleOf(box->getSureButton()));
    // Two extra frames, so that a close put off to a later frame would also be noticed.
    frames(2);
    EXPECT_EQ(box->getParent(), boxLayer_.get()) << "an empty sure action does nothing";
    // The tap on the sure button must leave the box usable: the other button still runs its
    // callback once and closes it.
    tap(middleOf(box->getCloseButton()));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(box->getParent(), nullptr);
}

// Where the buttons and the message go, by mode, in a 400 x 200 box.
TEST_F(ReminderBoxTest, ButtonsAndMessagePlacedByMode) {
    // One row of expected positions per kind of box. The RefPtr keeps the later boxes alive while
    // the earlier ones are shown and stepped through frames.
    struct Case {
        engine::RefPtr<GUIreminderLayer> box;
        Vec2 close;     // closeButton_'s corner; (-1, -1) none
        Vec2 sure;      // sureButton_'s corner
        float textY;    // the message's y
    };
    const CompactFrameID star(1, 0, 0);
    // A lone close button sits at (400 - 120) / 2 = 140. A pair is centred on the thirds of the
    // width: sure at 133.33 - 60 = 73.33, close at 266.67 - 60 = 206.67. The message is centred in
    // the space above the buttons, at 146 or 136, except in the item box, where it stays at half
    // the height, 100.
    const Case cases[] = {
        {GUIreminderLayer::createWithCloseButton(text(), small_, "k.png"), {140, 40}, {-1, -1}, (200 + 40 + 52) / 2.0f},
        {GUIreminderLayer::createWithSureButton(text(), [](engine::Ref*) {}, small_, "k.png"),
         {400 * 2 / 3.0f - 60, 20}, {400 / 3.0f - 60, 20}, (200 + 20 + 52) / 2.0f},
        {GUIreminderLayer::createWithSureAndItem(text(), star, 7, [](engine::Ref*) {}, small_, "k.png"),
         {400 * 2 / 3.0f - 60, 20}, {400 / 3.0f - 60, 20}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->getMode());
        GUIreminderLayer* box = show(c.box.get());
        // Checks both directions: a box with an expected corner must have a sure button, and one
        // marked with -1 must not.
        EXPECT_EQ(box->getSureButton() != nullptr, c.sure.x >= 0);
        if (box->getSureButton()) {
            EXPECT_NEAR(box->getSureButton()->getPositionX(), c.sure.x, 0.01f);
            EXPECT_NEAR(box->getSureButton()->getPositionY(), c.sure.y, 0.01f);
        }
        ASSERT_NE(box->getCloseButton(), nullptr);
        EXPECT_NEAR(box->getCloseButton()->getPositionX(), c.close.x, 0.01f);
        EXPECT_NEAR(box->getCloseButton()->getPositionY(), c.close.y, 0.01f);
        EXPECT_FLOAT_EQ(box->getTextPanel()->getPositionY(), c.textY);
        EXPECT_FLOAT_EQ(box->getTextPanel()->getPositionX(), 200);
        // Taken down before the next case, so the boxes are measured one at a time on the layer.
        box->removeFromParent();
    }
}

// The item box's sure button carries an icon and a number in place of its caption. The caption
// label still exists but is hidden.
TEST_F(ReminderBoxTest, TheItemBoxShowsIconAndNumberOnTheSureButton) {
    GUIreminderLayer* box = GUIreminderLayer::createWithSureAndItem(text(), CompactFrameID(1, 0, 0), 7,
                                                                    [](engine::Ref*) {}, small_, "k.png");
    engine::RefPtr<GUIreminderLayer> held(show(box));
    AniUIButton* sure = box->getSureButton();
    const Vec2 at = sure->getPosition();
    EXPECT_FALSE(box->getSureLabel()->isVisible());
    ASSERT_NE(box->getCountLabel(), nullptr);
    EXPECT_EQ(box->getCountLabel()->getString(), "7");
    // The number sits three quarters along the 120-wide button and the icon one quarter along, so
    // 90 and 30 from its left edge. The icon's 26 is half the button's height of 52.
    EXPECT_FLOAT_EQ(box->getCountLabel()->getPositionX(), at.x + 0.75f * 120);
    EXPECT_EQ(box->getItemAni()->getPosition(), Vec2(at.x + 0.25f * 120, at.y + 26));

    // Held: the icon and the number shrink; the other caption does not.
    touchDown(middleOf(sure));
    frames(1);
    // Both lose 0.2 while held, each from its own resting size: the icon goes from 0.8 to 0.6 and
    // the number from 1.0 to 0.8.
    EXPECT_FLOAT_EQ(box->getItemAni()->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(box->getCountLabel()->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(box->getCloseLabel()->getScale(), 1.0f);
    // The touch is cancelled, not released: a release on the sure button would be a tap, which
    // closes the box before the resting sizes can be read.
    touchCancel(middleOf(sure));
    // The test clears the flag itself and steps a frame before it looks at the sizes again.
    sure->pressed_ = false;
    frames(1);
    EXPECT_FLOAT_EQ(box->getItemAni()->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(box->getCountLabel()->getScale(), 1.0f);
}

TEST_F(ReminderBoxTest, GoodsListSitsBetweenTheMessageAndTheCloseButton) {
    GUIreminderLayer* box = show(GUIreminderLayer::createWithCloseButton(text(), small_, "k.png"));
    engine::RefPtr<GUIreminderLayer> held(box);
    // Arguments are count, then quality. The three goods cover a single item, which shows no
    // number, and two larger counts, with qualities out of order so that a frame picked by
    // position would not pass.
    box->showGoodsList({TestGood::make(1, 2), TestGood::make(2, 4), TestGood::make(5, 1)});
    pel::UIScrollView* list = box->getGoodsListView();
    ASSERT_NE(list, nullptr);
    // The message's height depends on the font, so it is measured and the other figures are
    // derived from it. It is read after showGoodsList(), which also moves the message.
    const float textHeight = box->getTextPanel()->getContentSize().height;
    EXPECT_FLOAT_EQ(list->getPositionX(), 40);
    EXPECT_FLOAT_EQ(list->getContentSize().width, 340);
    EXPECT_FLOAT_EQ(list->getPositionY(), 40 + 52) << "on the close button's top";
    // The list starts at 92 and takes what is left of the 200 once the message's height is set
    // aside: 108 - textHeight.
    EXPECT_FLOAT_EQ(list->getContentSize().height, 200 - 92 - textHeight);
    EXPECT_FLOAT_EQ(box->getTextPanel()->getPositionY(), 200 - textHeight / 2 - 10) << "the message moves up";
    EXPECT_EQ(list->getDirection(), engine::ui::ScrollView::Direction::HORIZONTAL);

    const auto& cells = list->getInnerContainer()->getChildren();
    ASSERT_EQ(cells.size(), 3u);
    // A cell takes 116: 96 for itself and 20 of gap. Three come to 348, a little more than the 340
    // of the view, so the row can be scrolled.
    EXPECT_EQ(list->getInnerContainerSize(), engine::Size(3 * 116, list->getContentSize().height));
    for (size_t i = 0; i < cells.size(); ++i) {
        auto* cell = dynamic_cast<ReminderBox*>(cells.at(i));
        ASSERT_NE(cell, nullptr);
        // Cells start at x = 0, 116 and 232. Taking 48, half a cell, off the middle of the list
        // centres them vertically.
        EXPECT_EQ(cell->getPosition(), Vec2(116.0f * i, list->getContentSize().height / 2 - 48));
        EXPECT_EQ(cell->getContentSize(), engine::Size(96, 96));
        EXPECT_EQ(cell->getFrame()->getAniNode()->getFrameIndex(), std::vector<int>({2, 4, 1})[i])
            << "the frame of the quality";
        EXPECT_FALSE(cell->isSwallowTouches()) << "the list under it scrolls";
        std::vector<std::string> numbers;
        for (engine::Node* child : cell->getChildren())
            if (auto* number = dynamic_cast<StringUIButton*>(child)) numbers.push_back(number->getLabelNode()->getString());
        const std::vector<std::vector<std::string>> expected = {{}, {"2"}, {"5"}};
        // The whole list of numbers is compared, so a cell with a number too many fails just as
        // one with a wrong number does.
        EXPECT_EQ(numbers, expected[i]) << "a number from two up";
    }
}

TEST_F(ReminderBoxTest, TheCornerButtonPopsTheBoxOffAStackOrRemovesIt) {
    TWUIManageLayer* stack = TWUIManageLayer::create();
    scene_->addChild(stack);
    // A plain layer goes in first, at 1, so the box lands at 2 and popping it leaves something
    // whose order can be checked.
    stack->addUILayer(TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    GUIreminderLayer* box = GUIreminderLayer::createWithCloseButton(text(), small_, "k.png");
    engine::RefPtr<GUIreminderLayer> held(box);
    box->addExitButton();
    stack->addUILayer(box);
    // The box reaches the stage through the stack and not through show(), so the pop-in has to be
    // stepped here before middleOf() is used.
    frames(10);
    EXPECT_EQ(stack->getTopZOrder(), 2);
    // The corner button is one of several buttons among the children, so it is picked out by its
    // element id.
    AniUIButton* corner = nullptr;
    for (engine::Node* child : box->getChildren())
        if (auto* b = dynamic_cast<AniUIButton*>(child); b && b->getElementId() == GUIreminderLayer::kCornerCloseButton)
            corner = b;
    ASSERT_NE(corner, nullptr);
    // The button is 48 square and placed by its lower-left corner. At (342, 142) its right and top
    // edges are 10 inside the box.
    EXPECT_EQ(corner->getPosition(), Vec2(400 - 48 - 10, 200 - 48 - 10)) << "the top-right corner";
    tap(middleOf(corner));
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(stack->getTopZOrder(), 1) << "popped: the stack's top drops";

    GUIreminderLayer* loose = GUIreminderLayer::createWithCloseButton(text(), small_, "k.png");
    loose->addExitButton();
    // The same button on a box that no stack manages: the close has to fall back to removing the
    // box from its parent. The reference also keeps the box, and with it the child list walked
    // below, while the tap closes it.
    engine::RefPtr<GUIreminderLayer> keep(show(loose));
    for (engine::Node* child : loose->getChildren())
        if (auto* b = dynamic_cast<AniUIButton*>(child); b && b->getElementId() == GUIreminderLayer::kCornerCloseButton)
            tap(middleOf(b));
    EXPECT_EQ(loose->getParent(), nullptr);
}

// A frame image that cannot be read leaves a working box without a frame;
// the exit box and the game manager's callers use what they are given.
TEST_F(ReminderBoxTest, AMissingBackgroundStillMakesABox) {
    // No file of this name was put in the bundle, so the background cannot be loaded. The box must
    // still open, lay out its close button and react to it.
    GUIreminderLayer* box = GUIreminderLayer::createWithCloseButton(text(), small_, "missing.png");
    ASSERT_NE(box, nullptr);
    engine::RefPtr<GUIreminderLayer> held(show(box));
    ASSERT_NE(box->getCloseButton(), nullptr);
    tap(middleOf(box->getCloseButton()));
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(ReminderBoxTest, AnOpenBoxSwallowsTouches) {
    int below = 0;
    auto* under = engine::EventListenerTouchOneByOne::create();
    // Claims a touch that gets this far, and counts it. At fixed priority 10 it comes after the
    // box's own listener, so the count stays at zero as long as the box swallows touches.
    under->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    director_->getEventDispatcher()->addEventListenerWithFixedPriority(under, 10);
    GUIreminderLayer* box = show(GUIreminderLayer::createWithCloseButton(text(), small_, "k.png"));
    // Needed past the removal: the name is read from the box after it has left its parent.
    engine::RefPtr<GUIreminderLayer> held(box);
    box->setName("named");
    tap(Vec2(20, 20));  // far outside the box
    EXPECT_EQ(below, 0) << "swallowed wherever it lands";
    box->removeFromParent();
    EXPECT_EQ(box->getName(), "") << "a caller that finds its box by name no longer does";
    tap(Vec2(20, 20));
    EXPECT_EQ(below, 1);
    // The callback refers to the local counter, so the listener must be off the dispatcher before
    // the test returns.
    director_->getEventDispatcher()->removeEventListener(under);
}

// The back key does what the box's close does: a tip or a close-button box
// goes, a question is refused (its second button's callback, never the
// sure one), a row of the caller's buttons keeps the key unless it has its
// corner close button, which the key presses. Whatever it does, nothing
// under the box gets the key.
TEST_F(ReminderBoxTest, TheBackKeyIsTheBoxsClose) {
    // make() is handed the counter of the current round, so a sure action counts into that round
    // alone. closes and refused are what the back key is expected to do.
    struct Case {
        const char* name;
        std::function<GUIreminderLayer*(int& sure)> make;
        bool closes;
        bool refused;
    };
    const Case cases[] = {
        {"timed tip", [&](int&) { return GUIreminderLayer::createTimedTip(text(), 0, small_, "k.png"); }, true, false},
        {"close button", [&](int&) { return GUIreminderLayer::createWithCloseButton(text(), small_, "k.png"); }, true,
         false},
        {"sure button",
         [&](int& sure) {
             return GUIreminderLayer::createWithSureButton(text(), [&](engine::Ref*) { ++sure; }, small_, "k.png");
         },
         true, true},
        {"buttons", [&](int&) { return GUIreminderLayer::createWithButtons(text(), {{61, 10, nullptr}}, small_, "k.png"); },
         false, false},
        // An offer: its corner close button is its refusal.
        {"buttons and the corner close",
         [&](int&) {
             GUIreminderLayer* box = GUIreminderLayer::createWithButtons(text(), {{61, 10, nullptr}}, small_, "k.png");
             box->addExitButton();
             return box;
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared ahead of the box's reference, so the counters outlive the callbacks that write
        // to them.
        int below = 0, sure = 0, refused = 0;
        auto* under = engine::EventListenerKeyboard::create();
        // Stands for whatever lies under the box. It listens for the release of the key, again at
        // a priority that comes after the box.
        under->onKeyReleased = [&](engine::EventKeyboard::KeyCode, engine::Event*) { ++below; };
        director_->getEventDispatcher()->addEventListenerWithFixedPriority(under, 10);
        GUIreminderLayer* box = c.make(sure);
        // Set on all the kinds of box, though only the sure-button box should call it. For the
        // others the count must stay at zero, even where the key closes them.
        box->cancelCallback_ = [&](engine::Ref*) { ++refused; };
        engine::RefPtr<GUIreminderLayer> held(show(box));
        frames(12);
        key(SDLK_ESCAPE);
        EXPECT_EQ(box->getParent() == nullptr, c.closes);
        EXPECT_EQ(refused, c.refused ? 1 : 0);
        EXPECT_EQ(sure, 0);
        // Holds for the plain row of buttons too: that box stays open and still keeps the key to
        // itself.
        EXPECT_EQ(below, 0) << "the box took the key";
        // Takes down the box that ignored the key, so that the second press below finds no box in
        // any of the cases.
        box->removeFromParent();
        key(SDLK_ESCAPE);
        EXPECT_EQ(below, 1) << "with the box gone the key goes on";
        director_->getEventDispatcher()->removeEventListener(under);
    }
}

// The boxes the goods ask the game for, on the game manager's box layer.
TEST_F(ReminderBoxTest, GoodsBoxesGoOnTheBoxLayer) {
    GameManager& game = GameManager::instance();
    // The manager puts its boxes on the layer it is given, so the fixture's layer is where the
    // test can find them.
    game.setBoxLayer(boxLayer_.get());
    int sold = 0;
    GoodsGame::get().confirmWithGood(2012, CompactFrameID(1, 0, 0), 2, [&sold] { ++sold; });
    game.showSoulLevelUpOffer();
    // Gathered in child order, so the confirmation asked for first is boxes[0] and the offer is
    // boxes[1].
    std::vector<GUIreminderLayer*> boxes;
    for (engine::Node* child : boxLayer_->getChildren())
        if (auto* box = dynamic_cast<GUIreminderLayer*>(child)) boxes.push_back(box);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->getMode(), GUIreminderLayer::kSureAndItem);
    EXPECT_EQ(boxes[1]->getMode(), GUIreminderLayer::kButtons);
    EXPECT_EQ(boxes[1]->getContentSize().width, 500.0f);
    EXPECT_EQ(boxes[1]->getContentSize().height, 300.0f);
    int buyButtons = 0;
    // The cast's result counts as 1 for a button and 0 for any other child, such as the message
    // panel.
    for (engine::Node* child : boxes[1]->getChildren()) buyButtons += dynamic_cast<AniUIButton*>(child) != nullptr;
    EXPECT_EQ(buyButtons, 3) << "two buy buttons and the corner close button";
    EXPECT_EQ(sold, 0) << "nothing sold before the answer";
}

}  // namespace
}  // namespace tw::uitest
