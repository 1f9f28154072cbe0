// The goods information popup on writer-made forms and the demo art:
// buttons, the dispatch to its calling screen, placement and touches,
// through the real view on the frame stepper.
#include "game/Game/Scene/GUIgoodWikiLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/RefPtr.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/Wiki/UIWiki.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Scene/GoodsTestKit.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using Op = BaseGood::GoodOperationType;
using Log = std::shared_ptr<std::vector<std::string>>;

// Drives the goods popup on a live scene by tapping, pressing keys and calling it directly, then
// checks its buttons, position, text and the order of events. The good and the calling screen
// write to one shared log, so a test can compare what each did and in which order. Most tests make
// a screen with screenOf(), then call open(), which shows the popup, lets it settle and empties
// the log before anything is tapped. Positions are worked out from the form elements, with form
// 10's element 65 as the popup's own origin.
class GoodsPopupTest : public UITest {
protected:
    // The bundle gets a font under the file name fonts/msyh.ttf before the goods art is loaded
    // into it. The shutdown comes first, so the art is loaded after it and not before.
    GoodsPopupTest() {
        GameLifetime::shutdown();
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        test::loadGoodsArt(bundle_);
    }
    // The nodes leave the scene before the UI resources are released, so no popup or button is
    // still on the scene when its forms and images go.
    ~GoodsPopupTest() override {
        scene_->removeAllChildren();
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }

    // A calling screen of the kind on the scene, the popup open on it.
    test::RecordingGoodsScreen* screenOf(GoodsScreenKind kind) {
        test::RecordingGoodsScreen* screen = test::RecordingGoodsScreen::create(kind, log_);
        scene_->addChild(screen);
        return screen;
    }
    // Needs the screen on the scene already. The two frames run before the log is cleared, so
    // whatever opening the popup writes there does not count and a test sees only what its own
    // input causes. A second call replaces good_, and if the popup is still open it is reused, not
    // made anew.
    GUIgoodWikiLayer* open(test::RecordingGoodsScreen* screen, BaseGood::GoodOperationGUIType kind,
                           const std::vector<Op>& operations) {
        good_ = test::ScriptedGood::make(operations, log_);
        showGoodsPopup(screen, screen->popup_, kind, good_, kPlaceInfo, true, true, 100);
        frames(2);
        log_->clear();
        return openPopup(screen->popup_);
    }
    // Takes the node's position as its lower left corner, so half the size is added before the
    // parent turns the point into screen coordinates. The node must have a parent: after a close
    // this can't be asked of the popup.
    static Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getParent()->convertToWorldSpace(node->getPosition() + Vec2(size.width / 2, size.height / 2));
    }
    static Vec2 corner(int form, int element) { return getUIElementPosition(FormID(form), element); }

    testsupport::BundleDir bundle_;
    // Shared by the good and the screen, which is what makes the order between their entries
    // visible.
    Log log_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<test::ScriptedGood> good_;
};

// Buttons share the width in equal columns on the row of element 67;
// compare makes no button, the unavailable one is shown but dead.
TEST_F(GoodsPopupTest, ButtonsShareThePopupWidthInTheGoodsOrder) {
    struct Case {
        std::vector<Op> operations;
        // Shorter than operations where a compare is among them, since that one makes no button.
        std::vector<int> elements;  // of the buttons made, in order
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{Op::eWear}, {67}},
        {{Op::eWear, Op::eCompare, Op::eSell}, {67, 70}},
        {{Op::eTakeOff, Op::eUnavailable, Op::eCompare, Op::eResolve}, {68, 75, 71}},
        {{Op::eStore, Op::eChooseRefine, Op::eCompose}, {26, 74, 69}},
    };
    test::RecordingGoodsScreen* screen = screenOf(GoodsScreenKind::kBag);
    // A popup at kPlaceInfo stands on element 65, so subtracting that corner turns the form's row
    // into a height inside the popup.
    const float y = corner(10, 67).y - corner(10, 65).y;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.elements));
        GUIgoodWikiLayer* popup = open(screen, BaseGood::eBagGUI, c.operations);
        ASSERT_NE(popup, nullptr);
        const std::vector<AniUIButton*>& buttons = popup->getOperationButtons();
        ASSERT_EQ(buttons.size(), c.elements.size());
        // The popup is 500 wide. Two buttons get columns of 250 with centres at 125 and 375; three
        // get about 166.7 with centres near 83.3, 250 and 416.7.
        const float column = 500.0f / static_cast<float>(buttons.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->getElementId(), c.elements[i]);
            EXPECT_EQ(buttons[i]->getParent(), popup);
            // The button's position is its left edge, so half its width is added to compare
            // centres: buttons of different widths still stand in the middle of their columns.
            EXPECT_FLOAT_EQ(buttons[i]->getPositionX() + buttons[i]->getContentSize().width / 2,
                            column * (static_cast<float>(i) + 0.5f));
            EXPECT_FLOAT_EQ(buttons[i]->getPositionY(), y);
            EXPECT_EQ(buttons[i]->getLocalZOrder(), GUIgoodWikiLayer::kButtonZ);
        }
        // The next case uses the same screen, and a popup left open would be refilled instead of
        // created.
        popup->close();
        EXPECT_EQ(openPopup(screen->popup_), nullptr);
    }
}

// One tap on an operation button: the good's operation, the calling
// screen's reaction while the popup is still up, the screen hears the
// close, the popup is gone. A screen of another kind only closes.
TEST_F(GoodsPopupTest, AButtonRunsTheGoodThenTheRightScreenThenCloses) {
    using K = GoodsScreenKind;
    struct Case {
        Op op;
        BaseGood::GoodOperationGUIType gui;
        // The kind of the screen the popup stands on, which may disagree with gui.
        K parent;
        bool reacts;
    };
    // Some rows differ in one value to show what decides. Selling reacts on a bag screen even with
    // the strengthen gui, but not on a storage screen with the bag gui. Taking out on the
    // unlimited package reacts with the unlimited gui and not with the limited one, so there the
    // gui counts as well.
    const std::vector<Case> cases = {
        {Op::eWear, BaseGood::eBagGUI, K::kBag, true},
        {Op::eTakeOff, BaseGood::eBagGUI, K::kBag, true},
        {Op::eSell, BaseGood::eStrengthenGUI, K::kBag, true},
        {Op::eSell, BaseGood::eBagGUI, K::kStorage, false},
        {Op::eResolve, BaseGood::eBagGUI, K::kBag, true},
        {Op::eResolve, BaseGood::eStrengthenGUI, K::kStrengthen, true},
        {Op::eCompose, BaseGood::eInlayGUI, K::kInlay, true},
        {Op::eCompose, BaseGood::eRefineGUI, K::kRefine, false},
        {Op::eChooseStrengthen, BaseGood::eStrengthenGUI, K::kStrengthen, true},
        {Op::eCancelStrengthen, BaseGood::eStrengthenGUI, K::kInlay, false},
        {Op::eChooseInlay, BaseGood::eInlayGUI, K::kInlay, true},
        {Op::eCancelInlay, BaseGood::eInlayGUI, K::kInlay, true},
        {Op::eCancelMaterial, BaseGood::eStrengthenGUI, K::kStrengthen, true},
        {Op::eChooseMaterial, BaseGood::eInlayGUI, K::kInlay, true},
        {Op::eChooseMaterial, BaseGood::eRefineGUI, K::kRefine, true},
        {Op::eChooseMaterial, BaseGood::eBagGUI, K::kBag, false},
        {Op::eChooseRefine, BaseGood::eRefineGUI, K::kRefine, true},
        {Op::eCancelRefine, BaseGood::eRefineGUI, K::kRefine, true},
        {Op::eStore, BaseGood::eLimitedStorageGUI, K::kStorage, true},
        {Op::eTakeOut, BaseGood::eUnlimitedStorageGUI, K::kUnlimitedPackage, true},
        {Op::eTakeOut, BaseGood::eLimitedStorageGUI, K::kUnlimitedPackage, false},
        {Op::eWear, BaseGood::eBagGUI, K::kOther, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("operation " + std::to_string(c.op) + " gui " + std::to_string(c.gui) + " parent " +
                     std::to_string(static_cast<int>(c.parent)));
        test::RecordingGoodsScreen* screen = screenOf(c.parent);
        GUIgoodWikiLayer* popup = open(screen, c.gui, {c.op});
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->getOperationButtons().size(), 1u);
        // Keeps the popup alive past its close, so that its parent can still be asked for below.
        engine::RefPtr<GUIgoodWikiLayer> held(popup);
        tap(middleOf(popup->getOperationButtons()[0]));
        // A row that reacts expects three entries: the operation, the screen's reaction, the
        // close. A row that does not, such as selling on a storage screen, expects the operation
        // and the close alone.
        std::vector<std::string> expected = {"op " + std::to_string(c.op)};
        if (c.reacts) expected.push_back("screen " + std::to_string(c.op) + " (popup up)");
        expected.push_back("closed");
        EXPECT_EQ(*log_, expected);
        EXPECT_EQ(popup->getParent(), nullptr);
        EXPECT_EQ(openPopup(screen->popup_), nullptr);
        // The extra hold is dropped and a frame run before the screen goes, so each case starts
        // without the previous popup or screen.
        held = nullptr;
        frames(1);
        screen->removeFromParent();
    }
}

// The two are idle in opposite ways: the unavailable operation has a button but an empty reaction,
// while compare has a reaction but no button, so it is called directly.
TEST_F(GoodsPopupTest, TheUnavailableButtonAndComparisonDoNothing) {
    test::RecordingGoodsScreen* screen = screenOf(GoodsScreenKind::kBag);
    GUIgoodWikiLayer* popup = open(screen, BaseGood::eBagGUI, {Op::eUnavailable});
    ASSERT_EQ(popup->getOperationButtons().size(), 1u);
    tap(middleOf(popup->getOperationButtons()[0]));
    EXPECT_TRUE(log_->empty());
    EXPECT_EQ(popup->getParent(), screen);
    EXPECT_FALSE(popup->getGUIFunction(Op::eUnavailable));
    // Compare's reaction exists and neither reacts nor closes.
    std::function<void()> compare = popup->getGUIFunction(Op::eCompare);
    ASSERT_TRUE(compare);
    compare();
    EXPECT_TRUE(log_->empty());
    EXPECT_EQ(popup->getParent(), screen);
    // The close button closes, telling the screen first.
    tap(middleOf(popup->getCloseButton()));
    EXPECT_EQ(*log_, std::vector<std::string>{"closed"});
    EXPECT_EQ(openPopup(screen->popup_), nullptr);
}

// The back key is the popup's close: the screen hears it, and the key
// goes no further down (the calling screen's own back key stays unused).
TEST_F(GoodsPopupTest, TheBackKeyClosesThePopupAlone) {
    test::RecordingGoodsScreen* screen = screenOf(GoodsScreenKind::kBag);
    int screenKeys = 0;
    screen->setBackKeyEnabled(true);
    // Counts the presses that get past the popup.
    screen->setBackKeyCallback([&screenKeys](engine::Ref*) { ++screenKeys; });
    GUIgoodWikiLayer* popup = open(screen, BaseGood::eBagGUI, {Op::eWear});
    ASSERT_NE(popup, nullptr);
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(*log_, std::vector<std::string>{"closed"});
    EXPECT_EQ(openPopup(screen->popup_), nullptr);
    EXPECT_EQ(screenKeys, 0);
    // This press shows that the screen's key was working all along, so the zero above means the
    // popup kept the first press for itself.
    key(SDLK_ESCAPE);
    EXPECT_EQ(screenKeys, 1) << "with the popup gone the key is the screen's";
}

TEST_F(GoodsPopupTest, PlacedByPlaceOrAtAPoint) {
    test::RecordingGoodsScreen* screen = screenOf(GoodsScreenKind::kOther);
    auto good = test::ScriptedGood::make({}, log_);
    struct Case {
        posType place;
        Vec2 at;
    };
    // The last row is a place outside the three named ones: a new popup then stays at the origin.
    const std::vector<Case> cases = {{kPlaceInfo, corner(10, 65)},
                                     {kPlaceSide, corner(10, 66)},
                                     {kPlaceWide, corner(47, 8)},
                                     {static_cast<posType>(3), Vec2::ZERO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.place));
        // Made without a screen, so this reference is what holds the popup.
        engine::RefPtr<GUIgoodWikiLayer> popup(GUIgoodWikiLayer::create(BaseGood::eBagGUI, good, c.place, false, true));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getPosition(), c.at);
        EXPECT_EQ(popup->getTag(), kTagGoodsInfo);
        EXPECT_EQ(popup->getContentSize(), engine::Size(500, 400));
    }
    // Another good in the open popup: the same text panel with the new
    // text; a place of 3 or more keeps it where it was.
    engine::WeakRef<GUIgoodWikiLayer> popup;
    // The reference is empty here, so this call creates the popup; the next one finds it open and
    // refills it.
    showGoodsPopup(screen, popup, BaseGood::eBagGUI, good, kPlaceSide, false, true, 100);
    UIWiki* wiki = popup->getWiki();
    ASSERT_NE(wiki, nullptr);
    auto other = test::ScriptedGood::make({}, log_, 2, 1, 1, "Shield");
    showGoodsPopup(screen, popup, BaseGood::eBagGUI, other, static_cast<posType>(7), false, true, 100);
    EXPECT_EQ(popup->getWiki(), wiki);
    // Checked before the brief popup below is made from the same good, which asks it for its text
    // again.
    EXPECT_EQ(other->wikiCalls, 1);
    EXPECT_EQ(other->lastDetail, 1) << "full information";
    EXPECT_EQ(popup->getPosition(), corner(10, 66));
    popup->setGoodAt(BaseGood::eBagGUI, good, Vec2(12, 34));
    EXPECT_EQ(popup->getPosition(), Vec2(12, 34));
    // The text panel sits on element 72's centre.
    const Vec2 centre = corner(10, 72) + Vec2(230, 140) - corner(10, 65);
    EXPECT_EQ(wiki->getPosition(), centre);
    EXPECT_EQ(wiki->getParent(), popup.get());
    // Without full information the good gives its brief text.
    engine::RefPtr<GUIgoodWikiLayer> brief(GUIgoodWikiLayer::create(BaseGood::eBagGUI, other, kPlaceInfo, false, false));
    EXPECT_EQ(other->lastDetail, 0);
    EXPECT_TRUE(brief->getOperationButtons().empty());
}

TEST_F(GoodsPopupTest, ShowingAnotherGoodReplacesTheButtons) {
    test::RecordingGoodsScreen* screen = screenOf(GoodsScreenKind::kBag);
    GUIgoodWikiLayer* popup = open(screen, BaseGood::eBagGUI, {Op::eWear, Op::eSell});
    // Held so that the replaced buttons can still be asked for their parent afterwards.
    std::vector<engine::RefPtr<AniUIButton>> old(popup->getOperationButtons().begin(),
                                                 popup->getOperationButtons().end());
    ASSERT_EQ(old.size(), 2u);
    auto other = test::ScriptedGood::make({Op::eResolve}, log_);
    screen->showGoodWiki(BaseGood::eBagGUI, other, kPlaceInfo);
    EXPECT_EQ(openPopup(screen->popup_), popup) << "the same popup";
    ASSERT_EQ(popup->getOperationButtons().size(), 1u);
    EXPECT_EQ(popup->getOperationButtons()[0]->getElementId(), 71);
    for (const auto& button : old) EXPECT_EQ(button->getParent(), nullptr);
}

// Inside the popup nothing below it sees a touch; outside, a touch goes on
// to the screen unless the popup swallows.
TEST_F(GoodsPopupTest, TouchesInsideStopOutsideGoOnUnlessSwallowed) {
    // Claims and counts every touch that gets down to it.
    struct Below : TWUILayer {
        Below() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}
        bool onTouchBegan(engine::Touch*, engine::Event*) override {
            ++touches;
            return true;
        }
        int touches = 0;
    };
    engine::RefPtr<Below> below(engine::makeRef<Below>(&Below::init));
    scene_->addChild(below.get(), 0);
    test::RecordingGoodsScreen* screen = screenOf(GoodsScreenKind::kOther);
    screen->setLocalZOrder(1);
    // No operations, so it is the popup's own area that stops the touch and not a button.
    GUIgoodWikiLayer* popup = open(screen, BaseGood::eBagGUI, {});
    const Vec2 inside = popup->getPosition() + Vec2(250, 200);
    // The upper right corner of the 500 x 400 popup: the border itself counts as inside.
    const Vec2 edge = popup->getPosition() + Vec2(500, 400);
    const Vec2 outside = popup->getPosition() + Vec2(-20, 200);
    for (const Vec2& p : {inside, edge}) {
        tap(p);
        EXPECT_EQ(below->touches, 0) << p.x << "," << p.y;
    }
    tap(outside);
    EXPECT_EQ(below->touches, 1);
    popup->setTouchSwallow(true);
    tap(outside);
    EXPECT_EQ(below->touches, 1);
    EXPECT_EQ(popup->getParent(), screen) << "a touch outside never closes it";
    // Swallowing can be turned off again on an open popup, and the touch then reaches the layer
    // below as before.
    popup->setTouchSwallow(false);
    tap(outside);
    EXPECT_EQ(below->touches, 2);
}

}  // namespace
}  // namespace tw::uitest
