// The dungeon selection on writer-made forms, hand-made entries and three
// missions (running, done, not started): the grid, the selection, the drop
// strip, the cost, the tabs, Enter and its offers, and the goods popup.
#include "game/Screens/world/GUIFuBenLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/Pay/PayManager.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Scene/GoodsTestKit.h"
#include "tests/game/Game/SceneObject/DungeonTestData.h"
#include "tests/support/Files.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using R = datafmt::UIWidgetRecord;

// Missions: 1 runs (an entry linked to it is the default), 2 is done (open),
// 3 not started (locked).
constexpr int kRunning = 1, kDone = 2, kNotStarted = 3;

// Each test gets a fresh game with form 15 written here, three missions and an empty screen stack.
// A test makes entries with entry() or entries(), opens the screen on them with open(), taps by
// world position and reads the result from the screen's getters, from screens_.calls and from
// enteredScene().
class DungeonScreenTest : public UITest {
protected:
    DungeonScreenTest() {
        // Drops whatever game state an earlier test in the same program left, before anything
        // below sets up its own.
        GameLifetime::shutdown();
        // The bundle gets DejaVu Sans under the name fonts/msyh.ttf, so the tests rely on that
        // system font being at this path.
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        const test::DemoUIArt art = test::loadGoodsArt(bundle_);
        datafmt::UIFormFile file = test::goodsForms(art);
        // Only slot 15 is replaced; the other goods forms stay, and the popup test reads a
        // position from form 47.
        file.forms[15] = form15(art);
        useForms(file);
        // The first number of each triple is the mission and the last its state: 1 running, 2
        // done, 0 not started.
        test::DungeonTestData::load({}, {{kRunning, 0, 1}, {kDone, 0, 2}, {kNotStarted, 0, 0}});
        ObjectWorldLink::install();
        // Looked up once here because entry() gives each entry this same picture.
        picture_ = demoart::uiAnimationId("ui.cell");
        GameManager& game = GameManager::instance();
        // From here on the quiet defaults: pack mode 0, the gift gate off and offer kind 7, so
        // neither opening the screen nor Enter makes an offer unless a test changes these.
        game.setPackMode(0);
        game.setFirstGiftGate(false);
        game.setDungeonOffer(7, 7);
        game.requestDungeonLayer(nullptr, nullptr, -1, false);
        PayManager::instance().setFirstPurchaseBought(false);
        setNoPopup("");
        stack_ = TWUIManageLayer::create();
        scene_->addChild(stack_);
        game.setUIManager(stack_);
    }
    ~DungeonScreenTest() override {
        // The screens go first, and a frame is run, while the object world, the forms and the game
        // they use still stand; only then are those taken down.
        scene_->removeAllChildren();
        frames(1);
        ObjectWorld::install(nullptr);
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }

    // A widget is found by its index in this list, so the positions f[n] are fixed and a record
    // must not be moved or dropped. Coordinates run rightwards and downwards from the top left.
    static std::vector<R> form15(const test::DemoUIArt& art) {
        // Fills the indices these tests have no use for: an image of 1 x 1 with no animation,
        // which keeps the later indices in place.
        auto unused = [] { return R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1); };
        const int16_t star = static_cast<int16_t>(demoart::uiAnimationId("ui.star"));
        const int16_t checkbox = static_cast<int16_t>(demoart::uiAnimationId("ui.checkbox"));
        // Takes the animation before the depth, while R::make wants the depth first; text() below
        // takes no animation at all.
        auto button = [](int16_t anim, int16_t z, int16_t x, int16_t y, int16_t w, int16_t h) {
            return R::make(R::kButton, z, anim, 0, 0, 0, x, y, w, h);
        };
        auto text = [](int16_t z, int16_t x, int16_t y, int16_t w, int16_t h) {
            return R::make(R::kText, z, -1, 0, 0, 0, x, y, w, h);
        };
        // 31 records give the indices 0 to 30, the last one used being f[30].
        std::vector<R> f(31, unused());
        f[1] = R::make(R::kButton, 1, -1, 0, 0, 0, 140, 60, 1000, 600);
        f[2] = button(art.corner, 3, 1090, 70, 48, 48);
        f[4] = text(3, 170, 80, 140, 30);
        f[5] = text(3, 170, 120, 140, 30);
        f[7] = text(3, 320, 80, 100, 30);
        f[8] = text(3, 320, 120, 100, 30);
        // Cells 220 x 110, 240 apart across and 120 down; the grid shows
        // two rows.
        f[9] = R::make(R::kCheckBox, 4, checkbox, 0, 0, 0, 200, 200, 220, 110);
        // The steps of the grid follow from these places: f[10] is 320 - 200 = 120 below f[9], and
        // f[13] is 440 - 200 = 240 to its right. The grid test expects exactly these numbers.
        f[10] = R::make(R::kCheckBox, 4, checkbox, 0, 0, 0, 200, 320, 220, 110);
        f[13] = R::make(R::kCheckBox, 4, checkbox, 0, 0, 0, 440, 200, 220, 110);
        f[15] = button(star, 2, 900, 600, 40, 40);
        f[16] = button(art.caption, 3, 950, 590, 120, 52);
        // Drop cells 96 wide, 120 apart; the strip shows four.
        f[18] = button(art.cell, 5, 200, 500, 96, 96);
        // Lies 320 - 200 = 120 right of f[18], the step between drop cells that the selection test
        // checks.
        f[19] = button(art.cell, 5, 320, 500, 96, 96);
        f[20] = text(6, 200, 600, 96, 24);
        f[22] = text(5, 0, 0, 120, 24);
        // The grid's view runs from y 190 to 440. Rows 110 high at 200 and 320 fit, and a third
        // would start at 440, just at the edge, so nine entries need scrolling.
        f[23] = R::make(R::kImage, 3, -1, 0, 0, 0, 180, 190, 720, 250);
        // The strip's view runs from x 180 to 680. Cells at 200, 320, 440 and 560 fit, the last
        // ending at 656; a fifth would start at 680, outside, which the popup test depends on.
        f[25] = R::make(R::kImage, 4, -1, 0, 0, 0, 180, 490, 500, 130);
        f[26] = button(art.caption, 3, 700, 80, 120, 40);
        f[27] = button(art.caption, 3, 830, 80, 120, 40);
        f[28] = R::make(R::kImage, 3, -1, 0, 0, 0, 700, 140, 40, 40);
        f[29] = text(3, 750, 140, 100, 30);
        f[30] = button(star, 6, 0, 0, 40, 40);
        return f;
    }

    // Sets the pay.nopopFreq key from a text of one line. A failed ASSERT leaves only this helper,
    // so the calling test goes on after it.
    static void setNoPopup(const std::string& value) {
        std::string error;
        ASSERT_TRUE(GamePay::instance().initFromText("pay.nopopFreq=" + value + "\n", error)) << error;
    }

    // An entry linked to the mission, with `drops` goods, the cost in copper
    // and the scene it leads to.
    TranScript entry(const std::string& name, int mission, int drops = 1, int copper = 0, int scene = 5,
                     int value = 100) const {
        // The price kind is 0 and the icon is that of money kind 0, so both must change together.
        // An amount of 0 makes an entry whose cost stays hidden. The goods are named after the
        // entry and counted from 0: the second of "two" is "two good 1".
        TranScript t;
        t.name = name;
        t.linkMission = mission;
        t.sceneId = scene;
        t.extraValue = value;
        t.listA = {picture_, 0};
        t.entryPrice.kind = 0;
        t.entryPrice.amount = copper;
        t.entryPrice.icon = GameManager::instance().getMoneyIcon(0);
        for (int i = 0; i < drops; ++i)
            t.dropGoods.push_back(test::ScriptedGood::make({}, log_, 1, 1, 1, name + " good " + std::to_string(i)));
        return t;
    }
    // Entries e0, e1 and so on, all open; the one at defaultAt is linked to the running mission,
    // which makes it the default. With -1 no index matches and the first entry is the default.
    std::vector<TranScript> entries(int n, int defaultAt = -1) const {
        std::vector<TranScript> list;
        for (int i = 0; i < n; ++i) list.push_back(entry("e" + std::to_string(i), i == defaultAt ? kRunning : kDone));
        return list;
    }

    // The lists are handed over before the screen goes on the stack. The two frames then let it
    // enter and do its delayed work, such as the drop icons, which come a tick after the refill.
    GUIFuBenLayer* open(const std::vector<TranScript>& first, const std::vector<TranScript>& second = {}) {
        GUIFuBenLayer* screen = GUIFuBenLayer::create(1);
        EXPECT_NE(screen, nullptr);
        screen->setTranScriptLists(first, second);
        stack_->addUILayer(screen);
        stack_->showUILayer(screen);
        frames(2);
        return screen;
    }
    // Takes the node's position as its lower left corner: a node of 220 x 110 at (200, 300) gives
    // (310, 355) in its parent, which is then turned into world space for tap().
    static Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getParent()->convertToWorldSpace(node->getPosition() + Vec2(size.width / 2, size.height / 2));
    }
    // Judges one point, edges included, and not the whole node: a cell partly cut off still counts
    // as inside when its middle is.
    static bool insideView(pel::UIScrollView* view, const Vec2& world) {
        const Vec2 local = view->convertToNodeSpace(world);
        const engine::Size size = view->getContentSize();
        return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
    }
    // The screen keeps drop cells it no longer needs and hides them, so the size of getDropCells()
    // is not the number shown.
    static int visibleDrops(GUIFuBenLayer* screen) {
        int n = 0;
        for (DropGoodsCell* cell : screen->getDropCells()) n += cell->getFrameButton()->isVisible() ? 1 : 0;
        return n;
    }
    // Entering writes the scene's id to system variable 1. Tests set it to -1 first, so that -1
    // afterwards means nothing was entered.
    static int32_t enteredScene() { return GameDataManager::instance().getSystemVariateValue(1); }
    // The tap goes to a place and not to the cell itself, so the cell must be in view to get it.
    // The second frame covers work left to the next tick.
    void tapCell(GUIFuBenLayer* screen, int i) {
        tap(middleOf(screen->getSceneCells()[static_cast<size_t>(i)]->getCheckBox()));
        frames(2);
    }
    void tapEnter(GUIFuBenLayer* screen) {
        tap(middleOf(screen->getEnterButton()));
        frames(1);
    }

    testsupport::BundleDir bundle_;
    // Notes in calls, in order, the screens the game asks for, with their arguments, such as
    // "relicPack 3".
    FakeScreens screens_;
    int picture_ = 0;
    // Shared by the scripted goods of all entries in a test.
    std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
};

// Below four entries the grid still has two rows of three; from four on it
// has ceil(n / 3) rows filled row by row, the first row on top.
TEST_F(DungeonScreenTest, GridPlacesCellsInRowsOfThree) {
    // With n entries, 2 still give 2 x 3 = 6 cells, the spare ones hidden. 7 give ceil(7 / 3) = 3
    // rows but only 7 cells, so the last row is not filled up.
    struct Case {
        int n, cells, rows;
    };
    for (const Case& c : {Case{2, 6, 2}, Case{7, 7, 3}, Case{9, 9, 3}}) {
        SCOPED_TRACE(c.n);
        GUIFuBenLayer* screen = open(entries(c.n));
        // A reference into the screen, good only until the screen is removed at the end of this
        // pass.
        const std::vector<SceneCell*>& cells = screen->getSceneCells();
        ASSERT_EQ(static_cast<int>(cells.size()), c.cells);
        const Vec2 first = cells[0]->getPosition();
        for (int i = 0; i < c.cells; ++i) {
            const Vec2 p = cells[static_cast<size_t>(i)]->getPosition();
            // Column i % 3 and row i / 3: cell 4 is in column 1 of row 1, so 240 right of the
            // first cell and 120 below it. Rows go down by taking away from y, since y grows
            // upwards here.
            EXPECT_FLOAT_EQ(p.x, first.x + 240.0f * static_cast<float>(i % 3)) << i;
            EXPECT_FLOAT_EQ(p.y, first.y - 120.0f * static_cast<float>(i / 3)) << i;
            EXPECT_EQ(cells[static_cast<size_t>(i)]->getCheckBox()->isVisible(), i < c.n) << i;
        }
        // The last row sits on the container's floor margin, the content
        // is tall enough for every row.
        const float height = screen->getSceneScroll()->getInnerContainerSize().height;
        // The last cell is in the lowest row; adding the steps above it, 2 x 120 = 240 for three
        // rows, gives the height of the first row, which the content must at least reach.
        EXPECT_GE(height, cells.back()->getPositionY() + 120.0f * static_cast<float>(c.rows - 1));
        EXPECT_EQ(cells[1]->getNameLabel()->getLabelNode()->getString(), "e1");
        stack_->removeUILayer(screen);
        frames(1);
    }
}

// The default is the first entry a running mission leads to (else the
// first entry); a default past the second row scrolls it into the second
// visible row.
TEST_F(DungeonScreenTest, DefaultSelectionAndItsScroll) {
    struct Case {
        std::vector<int> running;
        int selected;
        bool atTop;
    };
    // Index 1 is in row 0 and needs no scroll; index 7 is in row 7 / 3 = 2, past the two visible
    // rows. With two running entries the lower index wins, so {1, 5} selects 1.
    for (const Case& c : {Case{{}, 0, true}, Case{{1, 5}, 1, true}, Case{{7}, 7, false}, Case{{7, 8}, 7, false}}) {
        SCOPED_TRACE(c.selected);
        // Nine entries make three rows, one more than the view shows, so there is something to
        // scroll.
        std::vector<TranScript> list = entries(9);
        for (int r : c.running) list[static_cast<size_t>(r)].linkMission = kRunning;
        GUIFuBenLayer* screen = open(list);
        EXPECT_EQ(screen->getSelected(), c.selected);
        pel::UIScrollView* grid = screen->getSceneScroll();
        SceneCell* cell = screen->getSceneCells()[static_cast<size_t>(c.selected)];
        EXPECT_TRUE(insideView(grid, middleOf(cell->getCheckBox())));
        // The states are the reverse of what one expects of a check box: 0 is the selected cell, 1
        // the others.
        EXPECT_EQ(cell->getCheckBox()->getState(), 0);
        // Any cell but the selected one will do: cell 1 when 0 is selected, else cell 0.
        EXPECT_EQ(screen->getSceneCells()[c.selected == 0 ? 1 : 0]->getCheckBox()->getState(), 1);
        // Whether the first cell is still in view tells if the grid was scrolled away from its
        // top.
        EXPECT_EQ(insideView(grid, middleOf(screen->getSceneCells()[0]->getCheckBox())), c.atTop);
        EXPECT_EQ(screen->getValueLabel()->getLabelNode()->getString(), "100");
        stack_->removeUILayer(screen);
        frames(1);
    }
}

// Drop cells grow with the goods of the selected entry and hide down to one;
// the cost shows only for an entry with a price.
TEST_F(DungeonScreenTest, SelectingUpdatesDropsValueAndCost) {
    // After the mission come the number of drops, the copper, the scene and the value. Only "four"
    // has a price, 40, and each value differs so that the label shows which entry is selected.
    std::vector<TranScript> list = {entry("two", kDone, 2, 0, 5, 10), entry("four", kDone, 4, 40, 5, 20),
                                    entry("one", kDone, 1, 0, 5, 30)};
    GUIFuBenLayer* screen = open(list);
    EXPECT_EQ(visibleDrops(screen), 2);
    EXPECT_EQ(screen->getDropCells()[1]->getNameLabel()->getLabelNode()->getString(), "two good 1");
    // The icons come on the tick after the refill.
    AniPlayer* icon = screen->getDropCells()[1]->getIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getSource(), 1);
    EXPECT_EQ(icon->getCurFrame().animationId, demoart::uiAnimationId("ui.star"));
    EXPECT_FALSE(screen->getCostLabel()->isVisible());
    EXPECT_FALSE(screen->getCostIcon()->isVisible());

    tapCell(screen, 1);
    EXPECT_EQ(screen->getSelected(), 1);
    EXPECT_EQ(screen->getDropCells().size(), 4u);
    EXPECT_EQ(visibleDrops(screen), 4);
    EXPECT_FLOAT_EQ(screen->getDropCells()[3]->getPositionX() - screen->getDropCells()[2]->getPositionX(), 120.0f);
    EXPECT_EQ(screen->getValueLabel()->getLabelNode()->getString(), "20");
    EXPECT_TRUE(screen->getCostLabel()->isVisible());
    EXPECT_TRUE(screen->getCostIcon()->isVisible());
    EXPECT_EQ(screen->getCostLabel()->getLabelNode()->getString(), "40");
    EXPECT_EQ(screen->getSceneCells()[1]->getCheckBox()->getState(), 0);
    EXPECT_EQ(screen->getSceneCells()[0]->getCheckBox()->getState(), 1);

    // From four goods to one: three cells are hidden, not removed, so the count stays 4 while one
    // is visible.
    tapCell(screen, 2);
    EXPECT_EQ(screen->getDropCells().size(), 4u) << "cells stay";
    EXPECT_EQ(visibleDrops(screen), 1);
    EXPECT_FALSE(screen->getCostLabel()->isVisible());
    EXPECT_EQ(screen->getValueLabel()->getLabelNode()->getString(), "30");
}

// The active tab does nothing; the other rebuilds from its list on the next
// tick, with that list's default. An empty list shows no value, cost or
// strip and Enter does nothing.
TEST_F(DungeonScreenTest, TabsSwitchListsAndAnEmptyListOffersNothing) {
    // The running mission is on the second entry, so that index 1 after the switch comes from this
    // list's own default and not from the old selection.
    std::vector<TranScript> second = {entry("b0", kDone, 1, 0, 7, 50), entry("b1", kRunning, 3, 60, 7, 70)};
    GUIFuBenLayer* screen = open(entries(2), second);
    // Keeps the screen alive after it leaves the stack below.
    engine::RefPtr<GUIFuBenLayer> held(screen);
    // The cell's address is the sign that tapping the active tab left the grid alone.
    SceneCell* before = screen->getSceneCells()[0];
    tap(middleOf(screen->getTab(0)));
    frames(2);
    EXPECT_EQ(screen->getSceneCells()[0], before);

    tap(middleOf(screen->getTab(1)));
    frames(2);
    EXPECT_EQ(screen->getListMode(), 1);
    EXPECT_EQ(screen->getSelected(), 1);
    EXPECT_EQ(screen->getSceneCells()[1]->getNameLabel()->getLabelNode()->getString(), "b1");
    EXPECT_EQ(screen->getValueLabel()->getLabelNode()->getString(), "70");
    EXPECT_EQ(screen->getCostLabel()->getLabelNode()->getString(), "60");
    EXPECT_EQ(visibleDrops(screen), 3);

    // Back to the first list, then a screen whose second list is empty.
    stack_->removeUILayer(screen);
    frames(1);
    // Money in hand, so that a lack of copper cannot be the reason why Enter does nothing.
    GameManager::instance().setHeroInfo(heroinfo::kCopper, 1000);
    // Reaches the empty list in two ways: as the first list when the screen opens, and through the
    // second tab, which rebuilds a grid that had entries.
    for (bool viaTab : {false, true}) {
        SCOPED_TRACE(viaTab ? "after a tab switch" : "first list empty");
        GameDataManager::instance().setSystemVariateValue(1, -1);
        GUIFuBenLayer* empty = viaTab ? open(entries(2), {}) : open({}, entries(2));
        if (viaTab) {
            tap(middleOf(empty->getTab(1)));
            frames(2);
        }
        // Even no entries give the two rows of three, all of them hidden.
        ASSERT_EQ(empty->getSceneCells().size(), 6u);
        for (SceneCell* cell : empty->getSceneCells()) EXPECT_FALSE(cell->getCheckBox()->isVisible());
        EXPECT_FALSE(empty->getValueLabel()->isVisible());
        EXPECT_FALSE(empty->getCostLabel()->isVisible());
        EXPECT_FALSE(empty->getCostIcon()->isVisible());
        EXPECT_FALSE(empty->getDropScroll()->isVisible());
        tapEnter(empty);
        EXPECT_EQ(enteredScene(), -1);
        // The retry after an offer takes this way past the button, so it must cope with an empty
        // list too.
        empty->refreshCurrentEntry();
        EXPECT_EQ(enteredScene(), -1);
        stack_->removeUILayer(empty);
        frames(1);
    }
}

// One press of the back key closes the list and only it: the screen under
// it stays, and takes the next press.
TEST_F(DungeonScreenTest, TheBackKeyClosesTheListAlone) {
    // Held by the test, because the second press takes it off the stack and its parent is asked
    // for afterwards.
    engine::RefPtr<TWUILayer> under(TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    under->setBackKeyEnabled(true);
    stack_->addUILayer(under.get());
    stack_->showUILayer(under.get());
    engine::RefPtr<GUIFuBenLayer> screen(open(entries(3, 1)));
    // Having no parent shows that a screen was closed; the one below must still have the stack as
    // its own.
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(screen->getParent(), nullptr);
    EXPECT_EQ(under->getParent(), stack_);
    EXPECT_TRUE(under->isTouchEnabled()) << "the focus went back";
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(under->getParent(), nullptr);
}

// Enter: the first-purchase gift when the switch and the gate ask for it
// and it was not bought; else the gate's package in pack mode 1 unless the
// kind is negative or 7 or the key says no pop-ups; a package already
// bought enters at once. A shown offer's end enters through the retry.
TEST_F(DungeonScreenTest, EnterDecisionTable) {
    // giftSwitch goes to setFirstGiftGate() and gateGift to the last argument of
    // requestDungeonLayer(); the two are easily mixed up because of the first one's name.
    struct Case {
        const char* name;
        bool giftSwitch, gateGift, firstBought;
        int packMode, kind;
        const char* noPop;
        bool packBought;
        const char* offer;  // the screen made, "" for none
        bool entered;
    };
    // In "gift bought" the switch and the gate both ask for a gift that is already bought, and
    // Enter goes straight in: no package is offered, though pack mode 1 and kind 3 alone would
    // bring one, as "offer shown" proves.
    const Case cases[] = {
        {"gift not bought", true, true, false, 1, 3, "", false, "firstGift", false},
        {"gift bought", true, true, true, 1, 3, "", false, "", true},
        {"switch off", false, true, false, 0, 3, "", false, "", true},
        {"gate off", true, false, false, 0, 3, "", false, "", true},
        {"pack mode 0", false, false, false, 0, 3, "", false, "", true},
        {"kind 7", false, false, false, 1, 7, "", false, "", true},
        {"kind -1", false, false, false, 1, -1, "", false, "", true},
        {"no pop-ups", false, false, false, 1, 3, "true", false, "", true},
        {"not quite true", false, false, false, 1, 3, "True", false, "relicPack", false},
        {"offer shown", false, false, false, 1, 3, "", false, "relicPack", false},
        {"already bought", false, false, false, 1, 3, "", true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every setting is written anew in each pass, since the game is shared by all cases and
        // would carry the last one's values over.
        GameManager& game = GameManager::instance();
        game.setFirstGiftGate(c.giftSwitch);
        game.requestDungeonLayer(nullptr, nullptr, -1, c.gateGift);
        game.setPackMode(c.packMode);
        game.setDungeonOffer(c.kind, 0);
        PayManager::instance().setFirstPurchaseBought(c.firstBought);
        // The flag one past the first belongs to kind 3, the kind of each case that gets as far as
        // the package; a case of another kind would need another flag.
        PayManager::instance().setBuyFlag(PayManager::kFirstRelicFlag + 1, c.packBought);
        setNoPopup(c.noPop);
        GameDataManager::instance().setSystemVariateValue(1, -1);
        // Leads to scene 9 and not to entry()'s default of 5, so the number read back can only
        // come from this entry.
        GUIFuBenLayer* screen = open({entry("only", kDone, 1, 0, 9)});
        // The gift the opening itself offers goes first.
        if (auto* gift = dynamic_cast<TWUILayer*>(stack_->getChildByName("firstGift"))) stack_->removeUILayer(gift);
        frames(1);
        // Forgets what opening the screen asked for, so that only the calls made by Enter are
        // compared.
        screens_.calls.clear();
        tapEnter(screen);
        EXPECT_EQ(enteredScene(), c.entered ? 9 : -1);
        // This call is noted when a scene is entered and is no offer, so it is taken out before
        // the comparison.
        std::erase(screens_.calls, "resetRevivePrice");
        // A package is noted with its kind and the gift without one, so a name starting with r
        // gets " 3": "relicPack" becomes "relicPack 3", while "firstGift" stays as it is.
        const std::vector<std::string> offered =
            *c.offer ? std::vector<std::string>{c.offer + std::string(c.offer[0] == 'r' ? " 3" : "")}
                     : std::vector<std::string>{};
        EXPECT_EQ(screens_.calls, offered);
        if (std::string(c.offer) == "relicPack") {
            // Declined: pending action 1 retries the entry.
            game.resumePendingActionAfterCancel();
            EXPECT_EQ(enteredScene(), 9);
            // The earlier note of this call was erased above, so finding it last shows that the
            // retry made it.
            EXPECT_EQ(screens_.calls.back(), "resetRevivePrice") << "entered once";
        }
        // Takes away the screen and any offer over it, so the next case starts with an empty
        // stack.
        stack_->removeAllChildren();
        frames(1);
    }
}

TEST_F(DungeonScreenTest, OpeningOffersTheFirstGiftOnTheNextTickAndALockedEntryStaysShut) {
    GameManager& game = GameManager::instance();
    game.setFirstGiftGate(true);
    game.requestDungeonLayer(nullptr, nullptr, -1, true);
    // Built by hand because open() runs two frames, and the offer would already be made before the
    // test could see that there was none.
    GUIFuBenLayer* screen = GUIFuBenLayer::create(1);
    screen->setTranScriptLists({entry("locked", kNotStarted, 1, 0, 4)}, {});
    stack_->addUILayer(screen);
    EXPECT_TRUE(screens_.calls.empty());
    frames(2);
    EXPECT_EQ(screens_.calls, std::vector<std::string>{"firstGift"});
    EXPECT_TRUE(PayManager::instance().isFirstGiftFromDungeon());

    // With the gate off, the second screen opens without an offer, and any call noted from here on
    // would come from Enter.
    game.setFirstGiftGate(false);
    screens_.calls.clear();
    GameDataManager::instance().setSystemVariateValue(1, -1);
    GUIFuBenLayer* locked = open({entry("locked", kNotStarted, 1, 0, 4)});
    tapEnter(locked);
    EXPECT_EQ(enteredScene(), -1);
    EXPECT_TRUE(screens_.calls.empty());
    // Calls directly what runs when an offer ends. It enters scene 4, so the lock is checked by
    // the button's path only.
    locked->refreshCurrentEntry();
    EXPECT_EQ(enteredScene(), 4) << "the retry does not look at the lock";
    stack_->removeAllChildren();
    frames(1);
    EXPECT_FALSE(PayManager::instance().isFirstGiftFromDungeon()) << "cleared on exit";
}

// A drop cell opens the popup with its good (the next one refills it); a
// cell scrolled out of the strip's view does not.
TEST_F(DungeonScreenTest, DropCellsOpenTheGoodsPopupOnlyInView) {
    GUIFuBenLayer* screen = open({entry("five", kDone, 5)});
    const std::vector<DropGoodsCell*>& cells = screen->getDropCells();
    ASSERT_EQ(cells.size(), 5u);
    // Makes sure the fifth cell really is out of view; otherwise the tap below would prove
    // nothing.
    ASSERT_FALSE(insideView(screen->getDropScroll(), middleOf(cells[4]->getFrameButton())));
    tap(middleOf(cells[4]->getFrameButton()));
    frames(1);
    EXPECT_EQ(screen->getGoodsWiki(), nullptr);

    tap(middleOf(cells[1]->getFrameButton()));
    frames(1);
    GUIgoodWikiLayer* popup = screen->getGoodsWiki();
    ASSERT_NE(popup, nullptr);
    // The popup is a child of the screen and not a layer of its own on the stack.
    EXPECT_EQ(popup->getParent(), screen);
    EXPECT_EQ(popup->getPosition(), getUIElementPosition(FormID(47), 8)) << "the wide place";
    // Tapped while the popup is still open: the strip must go on taking touches, and the same
    // popup is used again.
    tap(middleOf(cells[0]->getFrameButton()));
    frames(1);
    EXPECT_EQ(screen->getGoodsWiki(), popup) << "refilled, not a second one";
}

}  // namespace
}  // namespace tw::uitest
