// The save-slot screen on a form 7 laid out like the demo's, drawn with the
// demo UI art, over the real game, pay and storage managers with a save
// database of its own and the simulated store; the states it switches to
// are fakes that record the switch.
#include "game/Screens/frontend/GameOnfile.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/2d/MenuItem.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Screens/frontend/GameStart.h"
#include "game/Game/Pay/StoreLedger.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"

namespace tw::uitest {
namespace {

using R = datafmt::UIWidgetRecord;

// Form 7 as the demo data lays it out: boxes of 360 x 420 at x 40, 460 and
// 880 (slots 0, 1, 2), the box elements placed in the middle one.
datafmt::UIFormFile slotForms(const test::DemoUIArt& art) {
    // All the other forms stay as reminderForms made them, so the reminder boxes the screen opens
    // have their layout too. Only form 7 is replaced.
    datafmt::UIFormFile file = test::reminderForms(&art);
    auto id = [](const char* name) { return static_cast<int16_t>(demoart::uiAnimationId(name)); };
    auto unused = [] { return R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1); };
    std::vector<R>& f = file.forms[7];
    // Elements 0, 1, 8 and 11 keep this 1 x 1 filler, which holds their places so that the indexes
    // after them stay right.
    f.assign(18, unused());
    // The element order is not the slot order: element 2 is the right box (slot 2), element 3 the
    // left one (slot 0) and element 4 the middle one (slot 1).
    f[2] = R::make(R::kButton, 2, id("ui.slot"), 0, 0, 0, 880, 110, 360, 420);
    f[3] = R::make(R::kButton, 2, id("ui.slot"), 0, 0, 0, 40, 110, 360, 420);
    f[4] = R::make(R::kButton, 2, id("ui.slot"), 0, 0, 0, 460, 110, 360, 420);
    f[5] = R::make(R::kButton, 3, id("ui.button.go"), 0, 0, 0, 1040, 600, 200, 72);
    f[6] = R::make(R::kButton, 3, id("ui.button.small"), 0, 0, 0, 700, 604, 140, 64);
    f[7] = R::make(R::kButton, 3, id("ui.button.back"), 0, 0, 0, 20, 652, 120, 56);
    f[9] = R::make(R::kButton, 3, id("ui.portrait"), 0, 0, 0, 460, 110, 360, 420);  // the card, its portrait at the top
    f[10] = R::make(R::kImage, 3, -1, 0, 0, 0, 520, 290, 240, 150);
    f[12] = R::make(R::kText, 3, -1, 0, 0, 0, 480, 480, 320, 40);
    f[13] = R::make(R::kButton, 3, id("ui.slot.mark"), 0, 0, 0, 592, 272, 96, 96);
    f[14] = R::make(R::kText, 3, -1, 0, 0, 0, 480, 442, 320, 36);
    f[15] = R::make(R::kText, 3, -1, 0, 0, 0, 480, 254, 320, 32);
    // The lock begins 120 to the right of the middle box's edge, 580 - 460. lockOf adds the same
    // 120 to each box's x to find the lock of every slot.
    f[16] = R::make(R::kButton, 4, id("ui.lock"), 0, 0, 0, 580, 260, 120, 120);
    f[17] = R::make(R::kButton, 5, id("ui.unlock"), 0, 0, 0, 540, 220, 200, 200);
    return file;
}

// Design point of the centre of a rectangle given top-left, as in the form.
engine::Vec2 slotPoint(int x, int y, int w, int h) { return engine::Vec2(x + w / 2.0f, 720 - (y + h / 2.0f)); }
// Left edges by slot number. They have to match the x of elements 3, 4 and 2 in the form, or the
// taps miss their boxes.
constexpr int kBoxX[3] = {40, 460, 880};
// Aims at the top of the card: for slot 1 this is x 640, y 720 - (130 + 60) = 530, well above the
// lock and the mark.
engine::Vec2 portraitOf(int slot) { return slotPoint(kBoxX[slot] + 120, 130, 120, 120); }
engine::Vec2 lockOf(int slot) { return slotPoint(kBoxX[slot] + 120, 260, 120, 120); }
// This is the same point as lockOf: for slot 1 both come to (640, 400). What a tap there does
// depends on whether the box shows its lock, and the two names only say which is meant.
engine::Vec2 boxOf(int slot) { return slotPoint(kBoxX[slot], 110, 360, 420); }
const engine::Vec2 kStartButton = slotPoint(1040, 600, 200, 72);
const engine::Vec2 kDeleteButton = slotPoint(700, 604, 140, 64);
const engine::Vec2 kBackButton = slotPoint(20, 652, 120, 56);

// One list serves both setting and clearing the creators, so no fake state can be left behind.
constexpr int kSwitchStates[] = {GameStateManager::kMainMenu, GameStateManager::kHeroSelect,
                                 GameStateManager::kLevelLoading};

// A test first fills the save database with saveGame or damageSlot and sets the number of open
// slots, then calls open(), which reads them. Afterwards switched_ tells which state was entered
// and started_ tells which game was asked for, while savedSlots() looks at the storage itself.
class OnfileTest : public PayFlowTest {
protected:
    OnfileTest() {
        // Loads the unedited layout. A test that needs another one calls this again before open().
        useSlotForms();
        bundle_.put("huifu.png", test::boxBackgroundPNG());

        // Begins with the shared test strings and replaces only those the checks compare or the
        // boxes show. "Lv" is the first half of "Lv 33", for example.
        std::map<int, std::string> strings = test::GoodsTestData::strings();
        strings[11] = "Lv";
        strings[42] = "FV";
        strings[122] = "Cancel";
        strings[123] = "OK";
        strings[2021] = "delete?";
        strings[GameOnfileLayer::kDamagedString] = "damaged";
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));

        for (int state : kSwitchStates)
            GameStateManager::setCreator(state, [this, state] {
                switched_.push_back(state);
                return engine::Scene::create();
            });
        GameStateManager::setStoreHeroStateHook([] {});
        // Takes the place of really starting a game: the first handler gets slot and role, the
        // second only a slot. A new game in slot 1 with role 1 is noted as "new 1 1", a saved one
        // in slot 2 as "saved 2".
        setGameStarts({[this](int32_t slot, int32_t role) { started_.push_back("new " + std::to_string(slot) + " " + std::to_string(role)); },
                       [this](int32_t slot) { started_.push_back("saved " + std::to_string(slot)); }});
        // The starting point of each test: role 100, with which an empty slot leads to the hero
        // selection, and only slot 0 open.
        game().setFixedHeroRole(100);
        game().setSaveFileCount(1);
        setNewGameSlot(0);
    }
    ~OnfileTest() override {
        for (int state : kSwitchStates) GameStateManager::setCreator(state, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
        // Drops the two handlers along with the creators above, as they too point at this fixture.
        setGameStarts({});
        setNewGameSlot(0);
        // A switch replaced the screen's scene: the fixture's goes with it.
        scene_ = testsupport::FrameStepper::director()->getRunningScene();
    }

    // The demo's layout, edited.
    void useSlotForms(const std::function<void(std::vector<R>& form7)>& edit = nullptr) {
        // The constructor has already loaded a layout, so a second call has to release it before
        // loading the edited one.
        UIResourceData& ui = UIResourceData::instance();
        ui.releaseAll();
        const test::DemoUIArt art = test::demoUIArt();
        datafmt::UIFormFile file = slotForms(art);
        // The edit gets the finished form 7 just before it is written out, so it can replace
        // single elements by index.
        if (edit) edit(file.forms[7]);
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeUIForm(file, bytes, error)) << error;
        bundle_.put(UIResourceData::kFormFile, bytes);
        const int count = static_cast<int>(art.ids.size());
        ui.loadUIForm(count, art.images, count);
        TWVectorT<int> ids = test::idList(art.ids);
        ui.loadUIAnimations(ids);
    }
    // A saved game in a slot: role and level as given.
    void saveGame(int slot, int role, int level) {
        // Goes through the game manager as a real save does, so the manager keeps the values of
        // the last game saved.
        game().setHeroInfo(GameManager::kSlot, slot);
        game().setHeroInfo(GameManager::kRole, role);
        game().setHeroInfo(GameManager::kLevel, level);
        ASSERT_TRUE(StorageManager::instance().saveRoleData());
    }
    // A slot whose summary cannot be decoded.
    void damageSlot(int slot) {
        // Writes straight into the table, past the storage manager, which would only produce
        // readable data. The slot needs no earlier save, since the statement inserts the row or
        // replaces it.
        SQLiteQuery damage(db_, "INSERT OR REPLACE INTO roleData(key, value) VALUES(:1, :2);");
        damage.bindBlob(1, IntCode::encode(uint32_t(slot)));
        // The length is given because the text begins with a zero byte; without it the string
        // would end there and be empty.
        damage.bindBlob(2, std::string("\x00\x09\x01", 3));
        db_->execute(damage);
        ASSERT_TRUE(db_->good());
    }
    // Asks the storage, not the screen, so a box that merely looks empty does not pass for a
    // deleted save.
    std::vector<int> savedSlots() {
        std::vector<int> slots;
        for (const auto& info : StorageManager::instance().getGameSaveInfoBeforeRoleSelect()) slots.push_back(info.slot);
        return slots;
    }
    GameOnfileLayer* open() {
        // A switch may have replaced the scene.
        scene_ = testsupport::FrameStepper::director()->getRunningScene();
        // Replaces layer_ without removing an earlier layer. After a switch the old one went with
        // its scene; a test that opens twice in the same scene has to remove the first itself.
        layer_ = GameOnfileLayer::create();
        scene_->addChild(layer_);
        frames(2);
        return layer_;
    }
    // Gives the action the portrait plays, which holds both the role and the choice, or -1 when
    // there is no portrait or it has no animation.
    int portraitAction(int slot) const {
        AniUIButton* portrait = layer_->box(slot)->getPortrait();
        return portrait && portrait->getAniNode() ? portrait->getAniNode()->getAction() : -1;
    }
    // The reminder box the screen put on its scene.
    GUIreminderLayer* sceneBox() const {
        for (engine::Node* child : scene_->getChildren())
            if (auto* box = dynamic_cast<GUIreminderLayer*>(child)) return box;
        return nullptr;
    }
    std::vector<bool> locks() const {
        std::vector<bool> out;
        for (int slot = 0; slot < 3; ++slot) out.push_back(layer_->box(slot)->isLockShown());
        return out;
    }

    // Owned by the scene. Once a switch has replaced the scene this pointer is stale until open()
    // sets it again.
    GameOnfileLayer* layer_ = nullptr;
    std::vector<int> switched_;
    std::vector<std::string> started_;
};

TEST_F(OnfileTest, TheOpenSlotCountLocksTheBoxesAfterIt) {
    for (int count : {1, 2, 3}) {
        SCOPED_TRACE("open slots " + std::to_string(count));
        game().setSaveFileCount(count);
        open();
        for (int slot = 0; slot < 3; ++slot) {
            // Slots count from 0 but the open number from 1: with 2 open, slot 1 gives 2 > 2 and
            // is free, while slot 2 gives 3 > 2 and is locked.
            EXPECT_EQ(layer_->box(slot)->isLockShown(), slot + 1 > count) << "slot " << slot;
            EXPECT_EQ(layer_->box(slot)->isLocked(), slot + 1 > count) << "slot " << slot;
        }
        layer_->removeFromParent();
    }
}

TEST_F(OnfileTest, TheFirstUsedSlotIsChosenAndAPortraitTapMovesTheChoice) {
    // Slot 0 stays empty on purpose, so that the first used slot differs from the first slot.
    saveGame(1, 2, 14);
    saveGame(2, 1, 33);
    game().setSaveFileCount(3);
    open();
    EXPECT_FALSE(layer_->box(0)->isUsed());
    EXPECT_TRUE(layer_->box(0)->getOwnButton()->isVisible());
    EXPECT_EQ(layer_->getSelectedSlot(), 1);
    // Chosen: role x 2 + 1; the other: role x 2.
    EXPECT_EQ(portraitAction(1), 5);
    // Slot 2 holds role 1 and is not chosen, so it plays 1 x 2 = 2.
    EXPECT_EQ(portraitAction(2), 2);
    EXPECT_EQ(layer_->box(2)->getLevelText()->getLabelNode()->getString(), "Lv 33");

    tap(portraitOf(2));
    frames(2);
    EXPECT_EQ(layer_->getSelectedSlot(), 2);
    // The tap swaps the two states: role 2 falls from 5 to 4 and role 1 rises from 2 to 3.
    EXPECT_EQ(portraitAction(1), 4);
    EXPECT_EQ(portraitAction(2), 3);

    tap(kStartButton);
    frames(2);
    EXPECT_EQ(switched_, (std::vector<int>{GameStateManager::kLevelLoading}));
    EXPECT_EQ(started_, (std::vector<std::string>{"saved 2"}));
}

TEST_F(OnfileTest, AfterADeleteStartWaitsForAnotherChoice) {
    saveGame(0, 0, 5);
    saveGame(1, 1, 7);
    game().setSaveFileCount(2);
    open();
    ASSERT_EQ(layer_->getSelectedSlot(), 0);
    tap(kDeleteButton);
    frames(2);
    GUIreminderLayer* question = sceneBox();
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->getSureButton(), nullptr);
    tap(middleOf(question->getSureButton()));
    frames(2);
    EXPECT_EQ(savedSlots(), (std::vector<int>{1}));
    EXPECT_FALSE(layer_->box(0)->isUsed());
    EXPECT_TRUE(layer_->box(0)->getOwnButton()->isVisible());
    EXPECT_FALSE(layer_->box(0)->getPortrait()->isVisible());
    // The choice does not pass to slot 1 although a game is saved there, so start cannot load a
    // game the player did not pick.
    EXPECT_EQ(layer_->getSelectedSlot(), -1);

    tap(kStartButton);
    frames(2);
    EXPECT_TRUE(switched_.empty()) << "nothing is chosen";
    tap(portraitOf(1));
    tap(kStartButton);
    frames(2);
    EXPECT_EQ(switched_, (std::vector<int>{GameStateManager::kLevelLoading}));
    EXPECT_EQ(started_, (std::vector<std::string>{"saved 1"}));
}

// The back key is the back button; with the delete question open it
// refuses the question and nothing else happens.
TEST_F(OnfileTest, TheBackKeyRefusesAnOpenQuestionThenGoesBack) {
    saveGame(0, 0, 5);
    open();
    tap(kDeleteButton);
    frames(2);
    ASSERT_NE(sceneBox(), nullptr);
    key(SDLK_ESCAPE);
    frames(2);
    EXPECT_EQ(sceneBox(), nullptr);
    EXPECT_EQ(savedSlots(), (std::vector<int>{0})) << "not deleted";
    EXPECT_TRUE(switched_.empty());
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(switched_, (std::vector<int>{GameStateManager::kMainMenu}));
}

// A slot the storage cannot read is shown as used, with the damaged line in
// place of its level, and its card without a portrait (the pair after the
// heroes'), chosen as a hero's card is; start refuses it, delete removes it.
TEST_F(OnfileTest, ADamagedSlotIsShownRefusedAndDeletable) {
    // Slot 1 holds a readable game beside the damaged one, so the test can move the choice away
    // and back and see that a delete leaves it alone.
    saveGame(1, 1, 7);
    damageSlot(0);
    game().setSaveFileCount(2);
    open();
    OnfileBox* damaged = layer_->box(0);
    EXPECT_TRUE(damaged->isUsed());
    EXPECT_TRUE(damaged->isDamaged());
    EXPECT_FALSE(damaged->getOwnButton()->isVisible());
    EXPECT_EQ(damaged->getHeroPlayer(), nullptr);
    EXPECT_EQ(damaged->getLevelText()->getLabelNode()->getString(), "damaged");
    EXPECT_TRUE(damaged->getPortrait()->getAniNode()->isVisible()) << "its card";
    EXPECT_EQ(layer_->getSelectedSlot(), 0);
    // kNoHeroPortrait stands where a hero's role would in the same formula, so the card has a
    // chosen and an unchosen action like any other.
    EXPECT_EQ(portraitAction(0), 2 * OnfileBox::kNoHeroPortrait + 1) << "chosen";

    tap(kStartButton);
    frames(2);
    EXPECT_TRUE(switched_.empty());
    EXPECT_TRUE(started_.empty()) << "nothing is loaded";
    ASSERT_NE(sceneBox(), nullptr) << "a message says why";
    // The message is taken off by hand, as it would otherwise lie over the portraits tapped next.
    sceneBox()->removeFromParent();

    tap(portraitOf(1));
    frames(1);
    EXPECT_EQ(portraitAction(0), 2 * OnfileBox::kNoHeroPortrait);
    tap(portraitOf(0));
    EXPECT_EQ(layer_->getSelectedSlot(), 0) << "its card takes the tap that chooses it";
    tap(kDeleteButton);
    frames(2);
    ASSERT_NE(sceneBox(), nullptr);
    tap(middleOf(sceneBox()->getSureButton()));
    frames(2);
    EXPECT_EQ(savedSlots(), (std::vector<int>{1}));
    EXPECT_FALSE(layer_->box(0)->isUsed());
}

// A portrait picture with no pair of actions after the heroes' shows
// nothing for a damaged slot; its place still takes the tap that chooses it.
TEST_F(OnfileTest, ADamagedSlotOnAPictureOfHeroesOnlyShowsNoPortrait) {
    useSlotForms([](std::vector<R>& f) {
        // "ui.checkbox": five actions, so no pair 6 and 7.
        f[9] = R::make(R::kButton, 3, static_cast<int16_t>(demoart::uiAnimationId("ui.checkbox")), 0, 0, 0, 460, 110,
                       360, 420);
    });
    // Role 0 needs only actions 0 and 1, which the five-action picture has. The undamaged slot
    // therefore still shows its portrait, and only the damaged one has nothing to play.
    saveGame(1, 0, 7);
    damageSlot(0);
    game().setSaveFileCount(2);
    open();
    EXPECT_FALSE(layer_->box(0)->getPortrait()->getAniNode()->isVisible());
    EXPECT_TRUE(layer_->box(1)->getPortrait()->getAniNode()->isVisible());
    // Moves the choice away first, so that the next tap on slot 0 has a change to show.
    tap(portraitOf(1));
    EXPECT_EQ(layer_->getSelectedSlot(), 1);
    tap(portraitOf(0));
    EXPECT_EQ(layer_->getSelectedSlot(), 0);
}

TEST_F(OnfileTest, EmptySlotsStartANewGameOrTheHeroSelection) {
    game().setSaveFileCount(3);
    open();
    tap(kStartButton);
    frames(2);
    EXPECT_EQ(switched_, (std::vector<int>{GameStateManager::kHeroSelect})) << "no game at all";

    // The list keeps growing over a test, so it is emptied before each new opening.
    switched_.clear();
    open();
    tap(boxOf(2));
    frames(2);
    EXPECT_EQ(switched_, (std::vector<int>{GameStateManager::kHeroSelect}));
    // Taking the switch alone is not enough: the tapped slot has to be remembered, or the hero
    // selection would start the game in another one.
    EXPECT_EQ(newGameSlot(), 2);

    switched_.clear();
    // With a fixed role there is nothing to select, so the same kind of tap skips the hero
    // selection and starts slot 1 with role 1.
    game().setFixedHeroRole(1);
    open();
    tap(boxOf(1));
    frames(2);
    EXPECT_EQ(switched_, (std::vector<int>{GameStateManager::kLevelLoading}));
    EXPECT_EQ(started_, (std::vector<std::string>{"new 1 1"}));
}

// The lock of slot 2 needs slot 1 open first; the lock of slot 1 buys the
// unlock through the store. The screen shows the pay manager's record of
// open slots and counts nothing itself.
struct BuyCase {
    // Becomes the end of the test's name, where googletest allows only letters, digits and
    // underscores.
    const char* name;
    // Chooses the pay keys the case runs with. The restore button is expected only when this is
    // true.
    bool itunes;
    const char* store;
    // Open slots expected after the purchase, starting from 1. The locks below have to agree with
    // it: 2 leaves only slot 2 locked.
    int count;
    std::vector<bool> locks;
};

class OnfileBuyTest : public OnfileTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(OnfileBuyTest, BuyingTheNextLock) {
    const BuyCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(GamePay::instance().initFromText(test::PayTestData::keys(c.itunes), error)) << error;
    setStore(c.store);
    open();
    EXPECT_EQ(layer_->getRestoreButton() != nullptr, c.itunes);

    // Only slot 0 is open here, so slot 2 is refused with a message before any payment begins.
    tap(lockOf(2));
    frames(2);
    EXPECT_EQ(results(), (std::vector<std::string>{"需开启前一存档"}));
    EXPECT_FALSE(pay().isPaying());
    EXPECT_EQ(layer_->getSelectedSlot(), 2) << "only the choice changes";
    settle();

    tap(lockOf(1));
    answerConfirmation(true);
    frames(5);
    EXPECT_EQ(game().getSaveFileCount(), c.count);
    EXPECT_EQ(locks(), c.locks);
    // Reads the count back from the database through an object of its own, so a number changed
    // only in memory would not pass.
    KVStorage2D saved(db_, StorageManager::kSaveFileCount);
    saved.load();
    // A declined purchase may leave nothing stored. getInt then fails and the check falls back to
    // 1, the count the test began with.
    int32_t stored = 0;
    EXPECT_EQ(saved.getInt(0, 0, stored) ? stored : 1, c.count);
}

// The first two cases get the same answer from the store and differ in their keys: one opens the
// next slot, the other all three at once.
INSTANTIATE_TEST_SUITE_P(Store, OnfileBuyTest,
                         ::testing::Values(BuyCase{"approved", false, "approve", 2, {false, false, true}},
                                           BuyCase{"approvedAllSlots", true, "approve", 3, {false, false, false}},
                                           BuyCase{"declined", false, "decline", 1, {false, true, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnfileTest, AJustUnlockedSlotIgnoresTapsUntilItsEffectEnds) {
    std::string error;
    ASSERT_TRUE(GamePay::instance().initFromText(test::PayTestData::keys(false), error)) << error;
    open();
    // Raised after the boxes were built, so slot 1 still shows its lock and unlockRestoredSlots
    // has something to open.
    game().setSaveFileCount(2);
    layer_->unlockRestoredSlots();
    OnfileBox* box = layer_->box(1);
    EXPECT_FALSE(box->isLockShown());
    EXPECT_TRUE(box->getUnlockEffect()->isVisible());
    // The two questions differ while the effect plays: the lock picture is already gone, yet the
    // box still counts as locked and takes no tap.
    EXPECT_TRUE(box->isLocked());
    tap(boxOf(1));
    frames(1);
    EXPECT_TRUE(switched_.empty());

    int frames_ = 0;
    // The limit of 200 frames turns an effect that never ends into a failed check below instead of
    // an endless loop.
    while (box->isLocked() && frames_ < 200) {
        frames(1);
        ++frames_;
    }
    ASSERT_FALSE(box->isLocked());
    EXPECT_TRUE(box->getUnlockEffect()->getAniNode()->isFinished());
    // The same point that did nothing during the effect now starts a new game in slot 1.
    tap(boxOf(1));
    frames(2);
    EXPECT_EQ(switched_, (std::vector<int>{GameStateManager::kHeroSelect}));
    EXPECT_EQ(newGameSlot(), 1);
}

// Restores give back what the ledger proves, once: a second restore leaves
// the record and the boxes as they were.
TEST_F(OnfileTest, ARestoreUnlocksOnceAndASecondChangesNothing) {
    std::string error;
    ASSERT_TRUE(GamePay::instance().initFromText(test::PayTestData::keys(false), error)) << error;
    // The ledger holds a single purchase before the screen opens. It is worth one more slot, so
    // the count goes from 1 to 2.
    ASSERT_TRUE(StoreLedger::write(dir_ / "store-ledger.txt", {{"CunDangJieSuo", "p.slots"}}, error)) << error;
    open();
    // Both rounds expect the same numbers. A restore that simply added a slot each time would
    // reach 3 in the second round.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        layer_->showRestoreConfirm();
        frames(2);
        PopupLayer* confirm = nullptr;
        for (engine::Node* child : scene_->getChildren())
            if (auto* popup = dynamic_cast<PopupLayer*>(child)) confirm = popup;
        ASSERT_NE(confirm, nullptr);
        engine::MenuItemImage* sure = nullptr;
        // The confirm item is found by its tag, 1, and not by its place in the list.
        for (engine::MenuItemImage* item : confirm->getMenuItems())
            if (item->getTag() == 1) sure = item;
        ASSERT_NE(sure, nullptr);
        tap(middleOf(sure));
        frames(4);
        EXPECT_EQ(game().getSaveFileCount(), 2);
        EXPECT_EQ(locks(), (std::vector<bool>{false, false, true}));
        // The waiting node has to be gone once the restore is done, in the second round as well,
        // where nothing was unlocked.
        EXPECT_EQ(scene_->getChildByTag(GamePayImpl::kRestoreWaitTag), nullptr);
    }
}

}  // namespace
}  // namespace tw::uitest
