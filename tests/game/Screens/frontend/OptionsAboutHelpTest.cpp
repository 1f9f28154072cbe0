// The options, about and help screens on forms laid out like the demo's,
// over the real game, sound and storage managers with a save database of
// their own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/frontend/GUIOptionLayer.h"
#include "game/Screens/frontend/GUIabout.h"
#include "game/Screens/frontend/GUIhelp.h"
#include "game/Screens/frontend/GUIsuitShowLayer.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"

namespace tw::uitest {
namespace {

using R = datafmt::UIWidgetRecord;

// Builds the form file the screens are laid out from: the reminder forms, with four of them
// replaced. The last four numbers of a record are left, top, width and height, y growing
// downwards. The tests pass the same numbers to boxPoint, so a widget moved here has to be moved
// in their taps too.
datafmt::UIFormFile menuBoxForms(const test::DemoUIArt& art) {
    datafmt::UIFormFile file = test::reminderForms(&art);
    // Gives the file exactly 61 forms, so the kForm indexes below need to stay under 61.
    file.forms.resize(61);
    auto id = [](const char* name) { return static_cast<int16_t>(demoart::uiAnimationId(name)); };
    // A record of 1 by 1 without an animation. It fills the indexes no test needs, so that the
    // records which matter keep their fixed places.
    auto unused = [] { return R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1); };
    std::vector<R>& o = file.forms[GUIOptionLayer::kForm];
    o.assign(15, unused());
    o[1] = R::make(R::kImage, 0, id("ui.panel"), 0, 0, 0, 280, 120, 720, 480);
    o[2] = R::make(R::kText, 1, -1, 0, 0, 0, 440, 140, 400, 48);
    // The switches at o[3] and o[5] share their left edge and size, and their tops lie 300 - 220 =
    // 80 apart. switchOf carries that step on to rows 2 and 3, which have no switch record of
    // their own.
    o[3] = R::make(R::kButton, 2, id("ui.toggle"), 0, 0, 0, 760, 220, 96, 48);
    o[5] = R::make(R::kImage, 2, -1, 0, 0, 0, 760, 300, 96, 48);
    for (int e : {7, 8, 9, 10}) o[size_t(e)] = R::make(R::kText, 1, -1, 0, 0, 0, 360, 220, 360, 48);
    o[11] = R::make(R::kButton, 2, id("ui.button.small"), 0, 0, 0, 340, 526, 140, 64);
    // The tests tap o[11] to ask for the quit box and o[12] to open the help.
    o[12] = R::make(R::kButton, 2, id("ui.button.small"), 0, 0, 0, 800, 526, 140, 64);
    o[13] = R::make(R::kImage, 3, id("ui.tick"), 0, 0, 0, 784, 220, 48, 48);
    o[14] = R::make(R::kButton, 3, id("ui.close"), 0, 0, 0, 940, 128, 48, 48);
    std::vector<R>& h = file.forms[GUIhelp::kForm];
    h.assign(6, unused());
    h[1] = R::make(R::kImage, 0, id("ui.panel"), 0, 0, 0, 280, 120, 720, 480);
    // The help test reaches the lower entries by adding 62 a row to this top edge: the height of
    // 52 and 10 between entries.
    h[2] = R::make(R::kButton, 1, id("ui.entry"), 0, 0, 0, 310, 150, 240, 52);
    h[3] = R::make(R::kImage, 1, -1, 0, 0, 0, 570, 150, 400, 420);
    h[4] = R::make(R::kButton, 3, id("ui.close"), 0, 0, 0, 940, 128, 48, 48);
    h[5] = R::make(R::kImage, 1, -1, 0, 0, 0, 310, 150, 240, 420);
    std::vector<R>& suits = file.forms[GUIsuitShowLayer::kForm];
    suits.assign(12, unused());
    suits[2] = R::make(R::kImage, 1, -1, 0, 0, 0, 300, 150, 680, 420);
    // The first two places of a page have their left edges at 310 (suits[4]) and 530 (suits[3]).
    // The difference of 220 is the step the paging test checks.
    suits[3] = R::make(R::kImage, 1, -1, 0, 0, 0, 530, 170, 210, 380);
    suits[4] = R::make(R::kImage, 1, -1, 0, 0, 0, 310, 170, 210, 380);
    suits[6] = R::make(R::kText, 2, -1, 0, 0, 0, 530, 500, 210, 36);
    suits[11] = R::make(R::kImage, 2, -1, 0, 0, 0, 560, 300, 150, 160);
    std::vector<R>& a = file.forms[GUIabout::kForm];
    a.assign(4, unused());
    a[1] = R::make(R::kImage, 0, id("ui.panel"), 0, 0, 0, 280, 120, 720, 480);
    a[2] = R::make(R::kImage, 1, -1, 0, 0, 0, 300, 150, 680, 420);
    a[3] = R::make(R::kButton, 3, id("ui.close"), 0, 0, 0, 940, 128, 48, 48);
    return file;
}

// The centre of a form rectangle as a touch point, with y turned round because touches count it
// from the bottom of a 720 high screen. For the first switch, (760, 220, 96, 48) gives x = 760 +
// 48 = 808 and y = 720 - (220 + 24) = 476.
engine::Vec2 boxPoint(int x, int y, int w, int h) { return engine::Vec2(x + w / 2.0f, 720 - (y + h / 2.0f)); }
// Row 3 has its top at 220 + 3 * 80 = 460, so its point is (808, 236).
engine::Vec2 switchOf(int row) { return boxPoint(760, 220 + 80 * row, 96, 48); }
// The options, help and about forms all have their close button on this rectangle, so one point
// closes whichever of them takes the touch.
const engine::Vec2 kBoxClose = boxPoint(940, 128, 48, 48);

// Adds the help and suit tables and the four box forms to the pay fixture, whose scene, stack
// layer, database and touch helpers the tests use. All of it is loaded in the constructor, before
// a test body creates its first screen.
class MenuBoxTest : public PayFlowTest {
protected:
    MenuBoxTest() {
        std::vector<datafmt::DataTable> tables = test::PayTestData::tables();
        // Tables 31 and 37 are written below, so at least 38 are needed. The maximum keeps the
        // resize from cutting a longer list.
        tables.resize(std::max<size_t>(tables.size(), 38));
        datafmt::DataTable& help = tables[37];
        help.types = {0, 0};
        // Column 0 holds the text and column 1 the title. The rows go in as A, B, C, which lets
        // the help test tell the order of the list from the order of the table.
        for (const char* name : {"A", "B", "C"})
            help.rows.push_back(test::GoodsTestData::row(help, {{0, test::GoodsTestData::s(std::string("text ") + name)},
                                                                {1, test::GoodsTestData::s(name)}}));
        // Seven suits of the swordsman, one of the mage.
        tables.resize(std::max<size_t>(tables.size(), 38));
        // Column 1 is the role: rows 0 to 6 get 0 and row 7 gets 1. Asking for role 0 must
        // therefore give seven suits out of eight.
        datafmt::DataTable& suitTable = tables[31];
        suitTable.types = {0, 1, 2, 2, 2, 2, 1};
        for (int k = 0; k < 8; ++k)
            suitTable.rows.push_back(test::GoodsTestData::row(
                suitTable, {{0, test::GoodsTestData::s("suit " + std::to_string(k))}, {1, test::GoodsTestData::i(k == 7 ? 1 : 0)},
                            {2, test::GoodsTestData::p(2, 0)}, {3, test::GoodsTestData::p(2, 1)},
                            {4, test::GoodsTestData::p(2, 2)}, {5, test::GoodsTestData::p(2, 3)}}));
        // The tables go in before the goods manager builds its own lists from them.
        loadData(tables);
        GoodsManager::instance().loadTables();

        // Drops the forms and animations held so far, then loads the new ones. The form file has
        // to be in the bundle before loadUIForm asks for it.
        UIResourceData& ui = UIResourceData::instance();
        ui.releaseAll();
        const test::DemoUIArt art = test::demoUIArt();
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeUIForm(menuBoxForms(art), bytes, error)) << error;
        bundle_.put(UIResourceData::kFormFile, bytes);
        const int count = static_cast<int>(art.ids.size());
        ui.loadUIForm(count, art.images, count);
        TWVectorT<int> ids = test::idList(art.ids);
        ui.loadUIAnimations(ids);
    }
    // Reads an option back through a key-value store of its own, loaded afresh from the database,
    // so the answer does not come from the screen or the managers. The key is the row number. A
    // missing key gives -1, which keeps "not saved" apart from a saved 0.
    int32_t savedOption(int key) {
        KVStorage2D kv(db_, StorageManager::kGameConfigData);
        kv.load();
        int32_t value = -1;
        return kv.getInt(0, static_cast<unsigned>(key), value) ? value : -1;
    }
    // Looks through the direct children of the scene only and gives the first match, or null. A
    // screen pushed on the stack layer is not found this way, so the stack test walks that layer
    // itself.
    template <typename Screen>
    Screen* find() const {
        for (engine::Node* child : scene_->getChildren())
            if (auto* s = dynamic_cast<Screen*>(child)) return s;
        return nullptr;
    }
};

// What each row reads, as the mark shows it: row 2's mark shows while the
// joystick does not follow.
struct OptionRow {
    const char* name;
    // Serves three times: as the index of the mark, as the place of the switch and as the key the
    // option is saved under.
    int row;
    std::function<bool()> value;
};

TEST_F(MenuBoxTest, EveryToggleActsAtOnceIsSavedAtOnceAndTwiceComesBack) {
    // All four settings get a known value before the screen is created, since the marks expected
    // below follow from them.
    SoundManager& sound = SoundManager::instance();
    sound.turnOnEffect();
    sound.turnOffMusic();
    game().setJoyStickFollow(true);
    game().setVibrationOn(false);
    GUIOptionLayer* options = GUIOptionLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    scene_->addChild(options, 10);
    frames(2);
    const std::vector<OptionRow> rows = {
        {"effects", 0, [&] { return sound.isEffectOn(); }},
        {"music", 1, [&] { return sound.isMusicOn(); }},
        {"joystick", 2, [&] { return game().isJoyStickFollow(); }},
        {"vibration", 3, [&] { return game().isVibrationOn(); }},
    };
    // Effects are on, so mark 0 shows; music and vibration are off, so marks 1 and 3 do not. The
    // joystick follows, and its mark is the inverted one, so mark 2 is hidden as well.
    const std::vector<bool> marks = {true, false, false, false};
    for (const OptionRow& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(options->getMark(r.row)->isVisible(), marks[size_t(r.row)]);
        const bool before = r.value();
        // Down on the switch, released elsewhere: the row acts on the touch.
        touchDown(switchOf(r.row));
        touchUp(boxPoint(100, 100, 1, 1));
        EXPECT_EQ(r.value(), !before);
        // Compared with the row's own first mark and not with its value, so the check also holds
        // for the inverted row 2.
        EXPECT_EQ(options->getMark(r.row)->isVisible(), !marks[size_t(r.row)]);
        // What is saved is the value and not the mark: the joystick starts as following, so its
        // first toggle stores 0 while its mark appears.
        EXPECT_EQ(savedOption(r.row), before ? 0 : 1) << "saved with the toggle, the screen still open";
        tap(switchOf(r.row));
        EXPECT_EQ(r.value(), before);
        EXPECT_EQ(options->getMark(r.row)->isVisible(), marks[size_t(r.row)]);
        EXPECT_EQ(savedOption(r.row), before ? 1 : 0);
    }
    // Closing saves the values as they are.
    sound.turnOnMusic();
    tap(kBoxClose);
    frames(2);
    EXPECT_EQ(find<GUIOptionLayer>(), nullptr);
    // The loop left the music off with a 0 stored, and turnOnMusic went past the screen's switch.
    // The 1 found here shows that closing wrote the current value.
    EXPECT_EQ(savedOption(1), 1);
}

// A box taken off the scene and put back (as a scene change does) enters
// again: its widgets are there already and nothing is built twice.
TEST_F(MenuBoxTest, EnteringAgainBuildsNothingTwice) {
    struct Case {
        const char* name;
        std::function<TWUILayer*()> make;
    };
    const std::vector<Case> cases = {
        {"options", [] { return GUIOptionLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE); }},
        {"about", [] { return GUIabout::create(); }},
        {"help", [] { return GUIhelp::create(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference held here keeps the box alive while it has no parent; without it,
        // removeFromParent could destroy the box before it is added again.
        engine::RefPtr<TWUILayer> box(c.make());
        ASSERT_NE(box, nullptr);
        scene_->addChild(box.get(), 10);
        frames(1);
        const size_t built = box->getChildrenCount();
        // Makes sure the first enter built something, as the comparison after the second enter
        // would say nothing about an empty box.
        EXPECT_GT(built, 1u);
        box->removeFromParent();
        scene_->addChild(box.get(), 10);
        frames(1);
        EXPECT_EQ(box->getChildrenCount(), built);
        EXPECT_TRUE(box->isBackKeyEnabled()) << "what every enter does still runs";
        box->removeFromParent();
        frames(1);
    }
}

// The program's end takes the screens down after the game's state: the
// options leave without saving, what their toggles saved stays.
TEST_F(MenuBoxTest, OptionsOpenAtTheEndLeaveWithoutTheGamesState) {
    GUIOptionLayer* options = GUIOptionLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    scene_->addChild(options, 10);
    frames(2);
    tap(switchOf(3));
    // Read before the screen goes, so that the last check compares the database with what the
    // toggle itself had stored.
    const int32_t vibration = savedOption(3);
    StorageManager& storage = StorageManager::instance();
    SaveOwners* owners = storage.owners();
    // No owners stands for the game's state being gone. They are missing only while the screen is
    // removed and are put back at once, so the rest of the test has the manager as before.
    storage.setOwners(nullptr);
    options->removeFromParent();
    storage.setOwners(owners);
    EXPECT_EQ(find<GUIOptionLayer>(), nullptr);
    EXPECT_EQ(savedOption(3), vibration);
}

// The quit box ends the process without the screen leaving the stage: a
// second connection to the database, as the next start opens it, already
// holds the last toggle.
TEST_F(MenuBoxTest, ATogglesSurvivesAnEndWithoutLeaving) {
    // Starting from off makes the single tap below store a 1.
    game().setVibrationOn(false);
    GUIOptionLayer* options = GUIOptionLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    scene_->addChild(options, 10);
    frames(2);
    tap(switchOf(3));
    // A separate SQLite connection sees only what has been committed, so a toggle still waiting in
    // an open transaction on the game's connection would not be found.
    auto next = std::make_shared<SQLite>();
    ASSERT_EQ(next->open(dir_ / "archives.bin", testsupport::testKeys().passphrase), SQLITE_OK);
    KVStorage2D kv(next, StorageManager::kGameConfigData);
    kv.load();
    int32_t vibration = -1;
    ASSERT_TRUE(kv.getInt(0, 3, vibration));
    EXPECT_EQ(vibration, 1);
    // The quit button is tapped with the options still on the scene, and the recorded call shows
    // that it asks for the box.
    tap(boxPoint(340, 526, 140, 64));
    frames(1);
    EXPECT_EQ(screens_->calls, (std::vector<std::string>{"exitBox"}));
}

TEST_F(MenuBoxTest, TheAboutTextHasSevenLinesOrEightForThePartner) {
    struct Case {
        const char* version;
        const char* partner;
        const char* shownVersion;
        size_t lines;
    };
    // An empty version is shown as 1.0.0. The eighth line needs the partner's name exactly: a
    // trailing space or a capital letter leaves seven.
    for (const Case& c : {Case{"", "", "1.0.0", 7}, Case{"2.3.4", "arcpay", "2.3.4", 8}, Case{"", "arcpay ", "1.0.0", 7},
                          Case{"", "Arcpay", "1.0.0", 7}}) {
        SCOPED_TRACE(std::string("version '") + c.version + "', partner '" + c.partner + "'");
        const std::string text = GUIabout::aboutText(c.version, c.partner);
        size_t lines = 0;
        // Counts the line-feed marks in the text, one for each line; going on from at + 1 keeps
        // the search from finding the same mark again.
        for (size_t at = text.find("[absLF ]"); at != std::string::npos; at = text.find("[absLF ]", at + 1)) ++lines;
        EXPECT_EQ(lines, c.lines);
        EXPECT_NE(text.find(std::string("[游戏版本: ") + c.shownVersion + "]"), std::string::npos);
    }
    GUIabout* about = GUIabout::create();
    scene_->addChild(about, 10);
    frames(2);
    ASSERT_NE(about->getTextPanel(), nullptr);
    EXPECT_FALSE(about->getTextPanel()->draggable_);
    const engine::Vec2 at = about->getTextPanel()->getPosition();
    // The press lands inside the text area, which spans 300 to 980 across and 150 to 570 in
    // height, and moves 160 down. A panel that could be dragged would have moved.
    touchDown(engine::Vec2(640, 360));
    touchMove(engine::Vec2(640, 200));
    touchUp(engine::Vec2(640, 200));
    frames(2);
    EXPECT_EQ(about->getTextPanel()->getPosition(), at) << "a drag leaves the text";
    tap(kBoxClose);
    frames(1);
    EXPECT_EQ(find<GUIabout>(), nullptr);
}

// Sorts by the negated y, because y grows upwards and the topmost entry has to come first. The
// order in which the boxes were added to the container plays no part.
std::vector<std::string> titlesFromTop(GUIhelp* help) {
    std::vector<std::pair<float, std::string>> boxes;
    for (engine::Node* child : help->getListView()->getInnerContainer()->getChildren())
        if (auto* box = dynamic_cast<HelpBox*>(child)) boxes.push_back({-child->getPositionY(), box->getTitle()});
    std::sort(boxes.begin(), boxes.end());
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(b.second);
    return out;
}

// Places each highlight by the index of its box and not by child order. The size is fixed to the
// three help rows: an index outside 0 to 2 makes at() throw, and a box that is missing reads as
// false.
std::vector<bool> highlights(GUIhelp* help) {
    std::vector<bool> out(3);
    for (engine::Node* child : help->getListView()->getInnerContainer()->getChildren())
        if (auto* box = dynamic_cast<HelpBox*>(child)) out.at(size_t(box->getIndex())) = box->getHighlight()->isVisible();
    return out;
}

TEST_F(MenuBoxTest, HelpListsTheLastRowFirstAndHighlightsAChoiceOnTheNextFrame) {
    game().setUIManager(nullptr);  // as on the main menu
    GUIhelp* help = GUIhelp::create();
    scene_->addChild(help, 10);
    frames(2);
    EXPECT_EQ(titlesFromTop(help), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(help->getCurrentIndex(), 0);
    EXPECT_EQ(highlights(help), (std::vector<bool>{true, false, false}));
    ASSERT_NE(help->getTextPanel(), nullptr);
    UIWiki* panel = help->getTextPanel();

    // The entry under C: A, the third from the top.
    tap(boxPoint(310, 150 + 2 * 62, 240, 52));
    // Indexes count from the top of the list, so A, the first row of the table, is 2. The index is
    // checked before a frame has run and the highlight only after one.
    EXPECT_EQ(help->getCurrentIndex(), 2);
    frames(1);
    EXPECT_EQ(highlights(help), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(help->getTextPanel(), panel) << "the panel is rebuilt in place";

    tap(kBoxClose);
    frames(1);
    EXPECT_EQ(find<GUIhelp>(), nullptr) << "without a screen stack it leaves its parent";
}

TEST_F(MenuBoxTest, OptionsOpenHelpOnTheStackWhenThereIsOne) {
    GUIOptionLayer* options = GUIOptionLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    // The options are put on the stack layer and not on the scene, which gives the help button a
    // stack to push on.
    stackLayer_->addUILayer(options);
    stackLayer_->showUILayer(options);
    frames(2);
    tap(boxPoint(800, 526, 140, 64));
    frames(2);
    GUIhelp* help = nullptr;
    for (engine::Node* child : stackLayer_->getChildren())
        if (auto* h = dynamic_cast<GUIhelp*>(child)) help = h;
    ASSERT_NE(help, nullptr) << "pushed on the stack";
    // Both boxes have their close button at this point. The first tap must close the help alone,
    // and the second then reaches the options below it.
    tap(kBoxClose);
    frames(2);
    for (engine::Node* child : stackLayer_->getChildren()) EXPECT_EQ(dynamic_cast<GUIhelp*>(child), nullptr);
    tap(kBoxClose);
    frames(2);
    for (engine::Node* child : stackLayer_->getChildren()) EXPECT_EQ(dynamic_cast<GUIOptionLayer*>(child), nullptr);
}

TEST_F(MenuBoxTest, SevenSuitsMakePagesOfThreeThreeAndOneAtTheSameThreePlaces) {
    // Checks the data first: if the table gave another number of suits, the page counts below
    // would fail for the wrong reason.
    ASSERT_EQ(GoodsManager::instance().getEquipmentSetShowInfos(0).size(), 7u);
    GUIsuitShowLayer* suits = GUIsuitShowLayer::create(0);
    scene_->addChild(suits);
    frames(2);
    ASSERT_NE(suits->getPageView(), nullptr);
    auto& pages = suits->getPageView()->getPages();
    ASSERT_EQ(pages.size(), 3u);
    std::vector<size_t> counts;
    std::vector<std::vector<float>> xs;
    for (engine::ui::Layout* page : pages) {
        counts.push_back(page->getChildrenCount());
        std::vector<float> x;
        // The positions are those of the boxes within their page, which is why the lists of two
        // pages can be compared directly.
        for (engine::Node* box : page->getChildren()) x.push_back(box->getPositionX());
        xs.push_back(x);
    }
    EXPECT_EQ(counts, (std::vector<size_t>{3, 3, 1}));
    EXPECT_EQ(xs[0], xs[1]);
    // The last page holds one box, 7 - 2 * 3 = 1, and it stands at the first place instead of
    // being centred.
    EXPECT_EQ(xs[2][0], xs[0][0]);
    EXPECT_FLOAT_EQ(xs[0][1] - xs[0][0], 220) << "the step from the first place to the second";
    EXPECT_EQ(suits->getTag(), GUIsuitShowLayer::kTag);
}

}  // namespace
}  // namespace tw::uitest
