// Equipment against the game manager: presets, the worn map, the
// operation menu of every screen.

#include <gtest/gtest.h>

#include "game/Base/storage/IntCode.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"

namespace {

using tw::BaseGood;
using tw::Equipment;
using tw::GameInfo;
using tw::GameManager;
using tw::GoodsManager;
using tw::test::GoodsTestData;
using EquipmentWearTest = tw::test::GoodsGameTest;
using Ops = std::vector<BaseGood::GoodOperationType>;

// Looks the slot up through the GameManager singleton, so it reads the manager's own map and not
// the piece's kWorn flag. An empty slot gives nullptr.
std::shared_ptr<BaseGood> wornIn(int slot) {
    return GameManager::instance().getHeroEquipmentByDetailType(GameManager::HeroEquipInfo(slot));
}

TEST_F(EquipmentWearTest, WearingSwappingAndTakingOff) {
    // Both pieces belong to slot 0, so wearing one has to displace the other.
    auto sword = piece(GoodsTestData::kSword);
    auto blade = piece(GoodsTestData::kFixedBlade);
    goods().addGoodToPackage(sword, false);
    goods().addGoodToPackage(blade, false);

    EXPECT_FALSE(sword->isEquipped());
    // doEquipOperation is a toggle: it wears a piece that is off and takes off one that is worn. 0
    // means it went through.
    EXPECT_EQ(sword->doEquipOperation(), 0);
    EXPECT_EQ(wornIn(0), sword);
    // The worn state lives in two places, the manager's slot map and this property of the piece.
    // Each step below checks both, because they have to change together.
    EXPECT_EQ(sword->getProperty(BaseGood::kWorn), 1);
    EXPECT_TRUE(sword->isEquipped());
    // True for a piece whose slot is held by a different piece; the blade itself is still off.
    EXPECT_TRUE(blade->isOtherEquipped());
    EXPECT_FALSE(blade->isEquipped());

    // Another piece in the same slot: exactly one stays worn.
    EXPECT_EQ(blade->doEquipOperation(), 0);
    EXPECT_EQ(wornIn(0), blade);
    // Swapping also clears the flag of the displaced piece, from 1 back to 0, although the call
    // was made on the blade.
    EXPECT_EQ(sword->getProperty(BaseGood::kWorn), 0);
    EXPECT_EQ(blade->getProperty(BaseGood::kWorn), 1);

    // The worn piece again takes it off; once more puts it back on.
    EXPECT_EQ(blade->doEquipOperation(), 0);
    EXPECT_EQ(wornIn(0), nullptr);
    EXPECT_EQ(blade->getProperty(BaseGood::kWorn), 0);
    EXPECT_EQ(blade->doEquipOperation(), 0);
    EXPECT_EQ(wornIn(0), blade);

    // Pieces of other slots live side by side.
    auto ring = piece(GoodsTestData::kRing);
    // The ring was not put in the bag first; wearing it works all the same.
    ring->doEquipOperation();
    EXPECT_EQ(wornIn(4), ring);
    EXPECT_EQ(wornIn(0), blade);
    // Refusals are reported as messages, so an empty list shows that none of the operations above
    // was refused.
    EXPECT_TRUE(messages.empty());
}

TEST_F(EquipmentWearTest, WrongHeroOrTooLowALevelChangesNothing) {
    auto staff = piece(GoodsTestData::kStaff);      // role 1
    auto heavy = piece(GoodsTestData::kHeavyBlade);  // level 30
    // A refusal returns its reason code, and the slot map and the worn flag stay as they were.
    EXPECT_EQ(staff->doEquipOperation(), GameInfo::kWrongHero);
    EXPECT_EQ(heavy->doEquipOperation(), GameInfo::kLevelTooLow);
    EXPECT_EQ(wornIn(0), nullptr);
    EXPECT_EQ(staff->getProperty(BaseGood::kWorn), 0);
    // Each refused call also posts one message, a pair of the same code and 0, in the order of the
    // calls.
    EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{{GameInfo::kWrongHero, 0}, {GameInfo::kLevelTooLow, 0}}));
}

TEST_F(EquipmentWearTest, PresetsFixLevelGradesSlotsAndRareCount) {
    // Presets are held by the game manager and applied while a piece is being created, so they
    // have to be set before the call to piece().
    game().setEquipPreset(GameManager::kPresetStrengthenLevel, 3);
    game().setEquipPreset(GameManager::kPresetGradeCode, 2);
    game().setEquipPreset(GameManager::kPresetGemSlots, 4);
    game().setEquipPreset(GameManager::kPresetRareCount, 1);
    auto sword = piece(GoodsTestData::kSword);
    EXPECT_EQ(sword->getProperty(BaseGood::kStrengthenLevel), 3);
    // One grade is kept per strengthen level: level 3 gives three entries. Preset code 2 stands
    // for grade 2, as 4 - 2 = 2.
    EXPECT_EQ(sword->getStrengthenQualities(), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(sword->getName(), "sword +3");
    EXPECT_EQ(sword->getProperty(BaseGood::kGemSlots), 4);
    EXPECT_EQ(sword->getRareAttributes().size(), 1u);

    // Grade codes 1 to 4 stand for grades 3 to 0; others for 3.
    for (auto [code, grade] : {std::pair{1, 3}, {3, 1}, {4, 0}, {9, 3}}) EXPECT_EQ(Equipment::gradeOfPresetCode(code), grade);

    // Loading a saved piece applies no preset: its saved grades stand alone.
    tw::BaseGood::SavedRow row;
    // Keys and values of a saved row are both encoded, so a plain integer on either side would not
    // stand for the same number.
    row[tw::IntCode::encode(BaseGood::kType)] = tw::IntCode::encode(2);
    row[tw::IntCode::encode(BaseGood::kId)] = tw::IntCode::encode(GoodsTestData::kSword);
    row[tw::IntCode::encode(BaseGood::kStrengthenLevel)] = tw::IntCode::encode(1);
    row[tw::IntCode::encode(0x1000000)] = tw::IntCode::encode(0);
    auto loaded = std::static_pointer_cast<Equipment>(tw::createGoodByType(2, GoodsTestData::kSword, row));
    // One saved level gives one grade, the saved 0. The presets set above are still in force; had
    // they been applied, there would be three grades of 2 and a rare attribute.
    EXPECT_EQ(loaded->getStrengthenQualities(), (std::vector<int>{0}));
    EXPECT_EQ(loaded->getProperty(BaseGood::kStrengthenLevel), 1);
    EXPECT_TRUE(loaded->getRareAttributes().empty());

    // Presets below 1 are not in force.
    game().setEquipPreset(GameManager::kPresetStrengthenLevel, 0);
    // Only the level preset is switched off here; a new piece then starts at level 0 instead of 3.
    EXPECT_EQ(piece(GoodsTestData::kSword)->getProperty(BaseGood::kStrengthenLevel), 0);
}

// The operation menu, as one table of screen x state -> operations.
TEST_F(EquipmentWearTest, OperationsOfferedPerScreenAndState) {
    using B = BaseGood;
    // The state is a function and not a ready piece, because each piece must be built after the
    // loop has reset the managers.
    struct Case {
        const char* name;
        B::GoodOperationGUIType screen;
        std::function<std::shared_ptr<Equipment>()> state;
        // Compared as a vector, so the order of the operations counts as well as their presence.
        Ops offered;
    };
    auto inBag = [](int id) {
        auto p = piece(id);
        GoodsManager::instance().addGoodToPackage(p, false);
        return p;
    };
    // Switches the mode from inside a state function. The same unworn sword offers only eWear in a
    // level, but eWear, eSell and eResolve in the hub.
    auto hub = [] { GameManager::instance().setGameMode(GameManager::kHubMode); };
    const Case cases[] = {
        {"bag in a level, not worn", B::eBagGUI, [&] { return inBag(GoodsTestData::kSword); }, {B::eWear}},
        {"bag in a level, worn", B::eBagGUI,
         [&] { auto p = inBag(GoodsTestData::kSword); p->doEquipOperation(); return p; }, {B::eTakeOff}},
        {"bag in the hub, slot empty", B::eBagGUI, [&] { hub(); return inBag(GoodsTestData::kSword); },
         {B::eWear, B::eSell, B::eResolve}},
        {"bag in the hub, another piece worn", B::eBagGUI,
         [&] { hub(); inBag(GoodsTestData::kFixedBlade)->doEquipOperation(); return inBag(GoodsTestData::kSword); },
         {B::eCompare, B::eWear, B::eSell, B::eResolve}},
        {"bag in the hub, worn", B::eBagGUI,
         [&] { hub(); auto p = inBag(GoodsTestData::kSword); p->doEquipOperation(); return p; }, {B::eTakeOff}},
        {"strengthen, can grow", B::eStrengthenGUI, [&] { return inBag(GoodsTestData::kSword); }, {B::eChooseStrengthen}},
        {"strengthen, at its highest level", B::eStrengthenGUI,
         [&] { auto p = inBag(GoodsTestData::kSword); p->setProperty(B::kStrengthenLevel, 5); return p; }, {B::eUnavailable}},
        {"strengthen, chosen at its highest level", B::eStrengthenGUI,
         [&] {
             auto p = inBag(GoodsTestData::kSword);
             p->setProperty(B::kStrengthenLevel, 5);
             // Being chosen takes precedence over the level: at level 5 an unchosen piece is
             // eUnavailable, while the chosen one can still be cancelled.
             GoodsManager::instance().setStrengthenEquip(p);
             return p;
         },
         {B::eCancelStrengthen}},
        {"inlay, no open slot", B::eInlayGUI,
         [&] { auto p = inBag(GoodsTestData::kSword); p->setProperty(B::kGemSlots, 0); return p; }, {B::eChooseInlay}},
        {"inlay, second of two slots empty", B::eInlayGUI,
         [&] {
             auto p = inBag(GoodsTestData::kSword);
             p->setProperty(B::kGemSlots, 2);
             // Only the first of two slots is filled, so one more gem fits and the piece can still
             // be chosen.
             p->setProperty(B::kGem1, GoodsTestData::kRuby);
             return p;
         },
         {B::eChooseInlay}},
        {"inlay, both slots filled", B::eInlayGUI,
         [&] {
             auto p = inBag(GoodsTestData::kSword);
             p->setProperty(B::kGemSlots, 2);
             p->setProperty(B::kGem1, GoodsTestData::kRuby);
             // Gem slots are consecutive property keys, so kGem1 + 1 is the second slot. Two gems
             // in two slots leave no room, which makes the piece eUnavailable; a piece with no
             // slots at all is still offered eChooseInlay.
             p->setProperty(B::kGem1 + 1, GoodsTestData::kSapphire);
             return p;
         },
         {B::eUnavailable}},
        {"inlay, chosen", B::eInlayGUI,
         [&] { auto p = inBag(GoodsTestData::kSword); GoodsManager::instance().setMountEquip(p); return p; },
         {B::eCancelInlay}},
        {"refine, no rare attribute", B::eRefineGUI, [&] { return inBag(GoodsTestData::kArmour); }, {}},
        {"refine, rare attributes", B::eRefineGUI, [&] { return inBag(GoodsTestData::kRing); }, {B::eChooseRefine}},
        {"refine, chosen", B::eRefineGUI,
         [&] { auto p = inBag(GoodsTestData::kRing); GoodsManager::instance().setRefineEquip(p); return p; },
         {B::eCancelRefine}},
        {"limited storage, in the bag", B::eLimitedStorageGUI, [&] { return inBag(GoodsTestData::kSword); }, {B::eStore}},
        {"limited storage, worn", B::eLimitedStorageGUI,
         [&] { auto p = inBag(GoodsTestData::kSword); p->doEquipOperation(); return p; }, {}},
        {"limited storage, stored", B::eLimitedStorageGUI,
         [&] { auto p = inBag(GoodsTestData::kSword); p->store(); return p; }, {B::eTakeOut}},
        {"unlimited storage, not in it", B::eUnlimitedStorageGUI, [&] { return inBag(GoodsTestData::kSword); }, {}},
        {"unlimited storage, in it", B::eUnlimitedStorageGUI,
         [&] { auto p = piece(GoodsTestData::kSword); GoodsManager::instance().addGoodToNoLimitedStorage(p); return p; },
         {B::eTakeOut}},
        {"a screen beyond the six", B::GoodOperationGUIType(6), [&] { return inBag(GoodsTestData::kSword); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The managers are shared by all cases, so everything a state function may touch is put
        // back: goods, the three selections, the worn slots and the mode. A blade left worn, for
        // instance, would add eCompare to a later hub case that expects an empty slot.
        goods().clearAllGoods(true);
        goods().resetStrengthenData();
        goods().clearMountData();
        goods().setRefineEquip(nullptr);
        for (int slot = 0; slot < 6; ++slot) game().setHeroEquipment(GameManager::HeroEquipInfo(slot), nullptr);
        // Must come before c.state(), since the hub cases change the mode there.
        game().setGameMode(GameManager::kLevelMode);
        auto p = c.state();
        EXPECT_EQ(p->getOperationTypes(c.screen), c.offered);
    }
}

TEST_F(EquipmentWearTest, OperationFunctionsOfTheMenu) {
    auto sword = piece(GoodsTestData::kSword);
    goods().addGoodToPackage(sword, false);
    using B = BaseGood;
    // The bag menu in the hub can offer compare and resolve, yet neither has a function here, so a
    // caller has to test the result before calling it.
    EXPECT_FALSE(sword->getOperationFunction(B::eBagGUI, B::eCompare));
    EXPECT_FALSE(sword->getOperationFunction(B::eBagGUI, B::eResolve));
    // An operation is looked up together with its screen: eWear has a function on the bag screen
    // and none on this one. A screen value out of range gives none either.
    EXPECT_FALSE(sword->getOperationFunction(B::eStrengthenGUI, B::eWear));
    EXPECT_FALSE(sword->getOperationFunction(B::GoodOperationGUIType(7), B::eWear));

    // The returned function is called at once and passes on the result of the operation, 0 for
    // success.
    EXPECT_EQ(sword->getOperationFunction(B::eBagGUI, B::eWear)(), 0);
    EXPECT_TRUE(sword->isEquipped());
    EXPECT_EQ(sword->getOperationFunction(B::eBagGUI, B::eTakeOff)(), 0);
    EXPECT_FALSE(sword->isEquipped());

    // Each row pairs the two operations of a screen with a reader for the selection they change in
    // the goods manager.
    const struct {
        B::GoodOperationGUIType screen;
        B::GoodOperationType choose, cancel;
        std::function<std::shared_ptr<BaseGood>()> selected;
    } selections[] = {
        {B::eStrengthenGUI, B::eChooseStrengthen, B::eCancelStrengthen, [] { return GoodsManager::instance().getStrengthenEquip(); }},
        {B::eInlayGUI, B::eChooseInlay, B::eCancelInlay, [] { return GoodsManager::instance().getMountEquip(); }},
        {B::eRefineGUI, B::eChooseRefine, B::eCancelRefine, [] { return GoodsManager::instance().getRefineEquip(); }},
    };
    for (const auto& s : selections) {
        EXPECT_EQ(sword->getOperationFunction(s.screen, s.choose)(), 0);
        EXPECT_EQ(s.selected(), sword);
        // Cancelling clears the selection, so the same sword serves every row and leaves nothing
        // chosen for the next.
        EXPECT_EQ(sword->getOperationFunction(s.screen, s.cancel)(), 0);
        EXPECT_EQ(s.selected(), nullptr);
    }
    // Choosing a piece on the inlay screen starts its gems afresh.
    goods().setMountUseGood(make(BaseGood::eSundry, GoodsTestData::kRuby));
    sword->getOperationFunction(B::eInlayGUI, B::eChooseInlay)();
    EXPECT_EQ(goods().getMountUseGood(), nullptr);

    // Selling pays into the hero's copper. The figure checked is the total after the sale, so it
    // depends on the starting amount as well as on the price.
    EXPECT_EQ(sword->getOperationFunction(B::eBagGUI, B::eSell)(), 0);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1050);
}

}  // namespace
