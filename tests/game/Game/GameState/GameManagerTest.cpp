/*
 * Checks the game manager's own state and rules against small game data, with no scene running:
 * hero values, money, boss IDs, equipment looks and level tables. Messages go to a recording
 * handler and sounds to a recording audio, so a test reads from two lists what the player would
 * have seen and heard. Some tests go further, through the encrypted save and back, or through the
 * resource loader's calls into the game manager. The last ones follow the hero as a scene is left
 * or freed. Each test starts and ends with a shutdown, since the state sits in singletons.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Base/tools/DebugLog.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Storage/StorageManager.h"
#include "tests/game/Game/SmallGameData.h"
#include "tests/game/Game/Sound/RecordingAudio.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"

namespace {

using tw::GameInfo;
using tw::GameManager;

class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() {
        testsupport::testKeys();  // before the file manager takes the data folder's
        tw::GameLifetime::shutdown();
        tw::test::SmallGameData::load();
        // The handler writes into this fixture, so it must not be called once the fixture is gone.
        game().setMessageHandler([this](GameInfo::info code, int32_t amount) { messages_.push_back({code, amount}); });
    }
    // The shutdown runs in the body, while messages_ and audio_ still exist; members are destroyed
    // only after it.
    ~GameManagerTest() override {
        tw::setDebugLogEnabled(false);
        tw::GameLifetime::shutdown();
    }

    static GameManager& game() { return GameManager::instance(); }
    // Counts the exact call, so other effects played on the way do not disturb the number.
    size_t moneySounds() const {
        size_t n = 0;
        for (const std::string& call : audio_.calls) n += call == "effect getgold.mp3";
        return n;
    }

    tw::test::RecordingAudio audio_;
    std::vector<std::pair<int, int>> messages_;
};

// A value is stored with a bias added and read with it taken off. Since the bias is not 0, the
// stored number differs from the true one for every value, the extremes included.
TEST_F(GameManagerTest, HeroValuesAreHeldWithTheBiasAndReadWithout) {
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), -1) << "never written";
    EXPECT_NE(game().getValueBias(), 0);
    for (int32_t value : {0, 1, -1, 123456, INT_MAX, INT_MIN}) {
        game().setHeroInfo(GameManager::kCopper, value);
        EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), value);
        EXPECT_NE(game().getStoredHeroInfo(GameManager::kCopper), value) << "held in the clear";
        // Compared as unsigned numbers because INT_MAX plus a positive bias, or INT_MIN plus a
        // negative one, leaves the signed range, whereas unsigned sums wrap in a defined way.
        EXPECT_EQ(uint32_t(game().getStoredHeroInfo(GameManager::kCopper)), uint32_t(value) + uint32_t(game().getValueBias()));
    }
    // An unwritten value reads as -1 and the change is added to that: -1 + 4 = 3. A caller that
    // wants to count from 0 has to write the 0 first.
    game().changeHeroInfo(GameManager::kSkillPoints, 4, false);
    EXPECT_EQ(game().getHeroInfo(GameManager::kSkillPoints), 3) << "an unwritten value starts from -1";
}

// The sound and the save request come together, and only if the key is money, the change is not 0
// and the caller asked for notice. Spending counts like earning, as the -3 shows. The value itself
// changes in every case.
TEST_F(GameManagerTest, MoneyChangesSoundAndAskForASaveOnlyWhenTheyShould) {
    const struct {
        GameManager::HeroInfo key;
        int delta;
        bool notify;
        bool sounds;
    } cases[] = {
        {GameManager::kCopper, 0, true, false},      {GameManager::kCopper, 5, false, false},
        {GameManager::kExperience, 5, true, false},  {GameManager::kCopper, 5, true, true},
        {GameManager::kIngots, -3, true, true},
    };
    for (const auto& c : cases) {
        game().setHeroInfo(c.key, 10);
        // Cleared after the starting value is written, so that only the change under test can
        // leave a request or a sound behind.
        game().clearSaveRequest();
        audio_.calls.clear();
        game().changeHeroInfo(c.key, c.delta, c.notify);
        EXPECT_EQ(game().getHeroInfo(c.key), 10 + c.delta);
        EXPECT_EQ(moneySounds(), c.sounds ? 1u : 0u) << "key " << c.key << " delta " << c.delta;
        EXPECT_EQ(game().isSaveRequested(), c.sounds) << "key " << c.key << " delta " << c.delta;
    }
}

// Kind 0 is paid in copper and kind 1 in ingots. The message carries the amount missing, price
// less holdings: 100 - 99 = 1, and with a debt of 5 it is 10 + 5 = 15. Having exactly the price is
// enough. An unknown kind is refused without a message, whatever the hero has.
TEST_F(GameManagerTest, MoneyChecksNameWhatIsMissing) {
    const struct {
        int kind, have, amount;
        bool enough;
        int code, missing;
    } cases[] = {
        {0, 100, 100, true, 0, 0},   {0, 99, 100, false, GameInfo::kNotEnoughCopper, 1},
        {1, 10, 30, false, GameInfo::kNotEnoughIngots, 20}, {1, 0, 0, true, 0, 0},
        {2, 100, 1, false, 0, 0},    {0, -5, 10, false, GameInfo::kNotEnoughCopper, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " have " << c.have << " price " << c.amount);
        messages_.clear();
        // Both purses hold the same sum, so the message code can only come from the kind of price
        // and not from which purse is short.
        game().setHeroInfo(GameManager::kCopper, c.have);
        game().setHeroInfo(GameManager::kIngots, c.have);
        tw::MoneyInfo price;
        price.kind = c.kind;
        price.amount = c.amount;
        EXPECT_EQ(game().checkMoneyEnough(price), c.enough);
        if (c.code) {
            EXPECT_EQ(messages_, (std::vector<std::pair<int, int>>{{c.code, c.missing}}));
        } else {
            EXPECT_TRUE(messages_.empty());
        }
    }
}

// A price of 0 and an unknown kind are both passed over in silence: no value changes, no sound is
// played and no save is asked for. That is why the count of sounds stays at 1 to the end.
TEST_F(GameManagerTest, SpendingTakesThePriceOfItsKind) {
    game().setHeroInfo(GameManager::kCopper, 100);
    game().setHeroInfo(GameManager::kIngots, 50);
    tw::MoneyInfo price;
    price.kind = 1;
    price.amount = 20;
    game().spendMoney(price);
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 30);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 100);
    EXPECT_EQ(moneySounds(), 1u);
    EXPECT_TRUE(game().isSaveRequested());

    game().clearSaveRequest();
    price.amount = 0;
    game().spendMoney(price);
    price.kind = 3;
    price.amount = 5;
    game().spendMoney(price);
    EXPECT_EQ(moneySounds(), 1u);
    EXPECT_FALSE(game().isSaveRequested());
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 30);
}

// The bias is for memory only. The database gets the plain number, and loading puts the bias back
// on, so a save can be read by a later run whatever bias that run uses.
TEST_F(GameManagerTest, TheSaveHoldsTheTrueValues) {
    testsupport::TempDir dir;
    auto db = std::make_shared<tw::SQLite>();
    ASSERT_EQ(db->open((dir / "archives.bin"), testsupport::testKeys().passphrase), SQLITE_OK);
    tw::StorageManager& storage = tw::StorageManager::instance();
    storage.setDatabase(db);
    // The storage must write through this game manager's owners; with others the save below would
    // not hold the values set here.
    ASSERT_EQ(storage.owners(), &game().saveOwners());
    game().setHeroInfo(GameManager::kSlot, 1);
    game().setHeroInfo(GameManager::kCopper, 777);
    ASSERT_TRUE(storage.saveRoleData());

    // Reads the table through a store of its own instead of the game manager, so the check sees
    // what is in the database and not what memory still holds. The row is 1, the slot chosen
    // above.
    tw::KVStorage2D role(db, "roleData");
    role.load();
    int32_t copper = 0;
    ASSERT_TRUE(role.getInt(1, GameManager::kCopper, copper));
    EXPECT_EQ(copper, 777);

    // Overwritten first, so that 777 can only have come back from the database.
    game().setHeroInfo(GameManager::kCopper, 0);
    storage.loadRoleData();
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 777);
}

// The game's own save owners hand each switch and purchase flag to its own
// place: saved with values that all differ from their neighbours, flipped,
// loaded back.
TEST_F(GameManagerTest, TheSwitchesAndPurchasesGoThroughTheSave) {
    testsupport::TempDir dir;
    auto db = std::make_shared<tw::SQLite>();
    ASSERT_EQ(db->open((dir / "archives.bin"), testsupport::testKeys().passphrase), SQLITE_OK);
    tw::StorageManager& storage = tw::StorageManager::instance();
    storage.setDatabase(db);
    tw::PayManager& pay = tw::PayManager::instance();
    const std::array<bool, tw::PayManager::kBuyFlagCount> bought = {true, false, false, true, false, true};
    // Collects all the flags into one array, so a single comparison shows if a flag came back in
    // another's place.
    auto flags = [&] {
        std::array<bool, tw::PayManager::kBuyFlagCount> now{};
        for (int i = 0; i < tw::PayManager::kBuyFlagCount; ++i) now[size_t(i)] = pay.getBuyFlag(i);
        return now;
    };
    game().setHeroInfo(GameManager::kSlot, 2);
    game().setJoyStickFollow(false);
    game().setVibrationOn(true);
    for (int i = 0; i < tw::PayManager::kBuyFlagCount; ++i) pay.setBuyFlag(i, bought[size_t(i)]);
    ASSERT_TRUE(storage.saveGameConfigData());
    ASSERT_TRUE(storage.savePayData());

    // Each switch and flag is turned to the opposite of what was saved, so a load that skips one
    // of them fails.
    game().setJoyStickFollow(true);
    game().setVibrationOn(false);
    for (int i = 0; i < tw::PayManager::kBuyFlagCount; ++i) pay.setBuyFlag(i, !bought[size_t(i)]);
    storage.loadGameConfigData();
    storage.loadPayData();
    EXPECT_FALSE(game().isJoyStickFollow());
    EXPECT_TRUE(game().isVibrationOn());
    EXPECT_EQ(flags(), bought);
}

// Slots 0 to 4 have three runs of keys: looks from 14, colours from 19, effects from 24. Look slot
// 2 is therefore key 16 and effect slot 4 is key 28. Looks and effects hold the first number in
// the high 16 bits. A colour holds it in the top byte and keeps only the low 24 bits of the
// colour, so the AB is dropped.
TEST_F(GameManagerTest, EquipmentLookValuesPackSlotAndValue) {
    game().setEquipLookInfo(2, 3, 7);
    game().setEquipColorInfo(0, 2, int32_t(0xAB123456));
    game().setEquipEffectInfo(4, 1, 9);
    EXPECT_EQ(game().getHeroInfo(GameManager::HeroInfo(16)), (3 << 16) | 7);
    EXPECT_EQ(game().getHeroInfo(GameManager::HeroInfo(19)), (2 << 24) | 0x123456);
    EXPECT_EQ(game().getHeroInfo(GameManager::HeroInfo(28)), (1 << 16) | 9);
    // Without the range check, colour slot 5 would be 19 + 5 = 24, the key of effect slot 0. That
    // key must still read as never written.
    game().setEquipColorInfo(5, 1, 1);
    game().setEquipLookInfo(-1, 1, 1);
    EXPECT_EQ(game().getHeroInfo(GameManager::HeroInfo(24)), -1) << "slots outside 0-4 change nothing";
    game().clearEquipLookInfo();
    // Clearing writes 0 to all fifteen keys, also to those that still read -1 before.
    for (int key = 14; key <= 28; ++key) EXPECT_EQ(game().getHeroInfo(GameManager::HeroInfo(key)), 0) << key;
}

// An ID registered twice has to be removed twice, as with two bosses of one kind where the first
// falls. Removing an ID that was not registered changes nothing.
TEST_F(GameManagerTest, BossIDsAreRemovedOneAtATime) {
    game().registerBossID(5);
    game().registerBossID(7);
    game().registerBossID(5);
    game().removeBossID(5);
    EXPECT_TRUE(game().isBossID(5));
    game().removeBossID(5);
    game().removeBossID(42);
    EXPECT_FALSE(game().isBossID(5));
    EXPECT_TRUE(game().isBossID(7));
}

TEST_F(GameManagerTest, LevelCurveAndMoneyIconsComeFromTheTables) {
    game().setHeroInfo(GameManager::kRole, 0);
    // 1 L^4 + 2 L^3 + 3 L^2 + 4 L + 5.
    EXPECT_EQ(game().getLevelCurveValue(0), 5);
    // At level 2 the terms are 1 * 16, 2 * 8, 3 * 4, 4 * 2 and 5, together 57.
    EXPECT_EQ(game().getLevelCurveValue(2), 16 + 16 + 12 + 8 + 5);
    EXPECT_EQ(game().getLevelCurveValue(10), 10000 + 2000 + 300 + 40 + 5);
    game().setHeroInfo(GameManager::kRole, 1);
    // Role 1 has coefficients of its own, 2 to 6, so at level 1 the value is simply their sum, 20.
    EXPECT_EQ(game().getLevelCurveValue(1), 2 + 3 + 4 + 5 + 6);

    const tw::CompactFrameID copper = game().getMoneyIcon(0);
    EXPECT_EQ(copper.source, 1);
    EXPECT_EQ(copper.animationId, 10);
    EXPECT_EQ(copper.actionId.raw(), 3u);
    EXPECT_EQ(game().getMoneyIcon(1).actionId.raw(), 4u);
    // A kind of money without an icon gives animation -1 rather than one of the others' pictures.
    EXPECT_EQ(game().getMoneyIcon(2).animationId, -1);
}

// Cells are opened in fours, counted from the pieces that find no room. 3 pieces with 1 cell empty
// lack 2 and open 4; 9 with none open 12. A lack of exactly 4 opens 8, one four more than the bare
// need. With no lack, or with cells to spare, nothing is opened.
TEST_F(GameManagerTest, BagCellsToUnlockForReceivedEquipment) {
    const int cases[][3] = {{3, 1, 4}, {5, 1, 8}, {4, 0, 8}, {1, 1, 0}, {0, 0, 0}, {2, 5, 0}, {9, 0, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(GameManager::cellsToUnlockFor(c[0], c[1]), c[2]) << c[0] << " pieces, " << c[1] << " empty";
}

TEST_F(GameManagerTest, TheLoadersReachTheGameManager) {
    // Begins in another mode than any the loader sets below, so the first change is visible.
    game().setGameMode(GameManager::kHubMode);
    tw::ResourceLoader::applySceneMode(2);
    EXPECT_EQ(game().getGameMode(), GameManager::kWorldMapMode);
    tw::ResourceLoader::applySceneMode(3);
    EXPECT_EQ(game().getGameMode(), GameManager::kWorldMapMode) << "scene mode 3 changes nothing";
    tw::ResourceLoader::applySceneMode(4);
    EXPECT_EQ(game().getGameMode(), GameManager::kLevelMode);

    // The level's animation list asks the game manager who plays: the hero
    // role's figure (role table column 19: 2 for role 0, 3 for role 1).
    std::string error;
    tw::GlobalResourceTables tables;
    ASSERT_TRUE(tw::ResourceLoader::loadGlobalData(*testsupport::streamOf(tw::test::SmallGameData::files()["config.bin"]),
                                                   tables, error))
        << error;
    // The animation lists are read from these global tables. They are not part of the fixture, so
    // the test puts empty ones back when it is done.
    tw::ResourceLoader::globals() = tables;
    auto figures = [] {
        std::vector<int> ids;
        tw::AniData::IdList list = tw::AniData::loadLevelAnimations(0);
        for (int i = 0; i < list.getSizeInt32(); ++i) ids.push_back(list[uint32_t(i)]);
        return ids;
    };
    // The role is changed between two identical calls, so the last figure must be asked for each
    // time and not remembered from the first.
    game().setHeroInfo(GameManager::kRole, 1);
    EXPECT_EQ(figures(), (std::vector<int>{0, 1, 3}));
    game().setHeroInfo(GameManager::kRole, 0);
    EXPECT_EQ(figures(), (std::vector<int>{0, 1, 2}));
    tw::ResourceLoader::globals() = tw::GlobalResourceTables();

    game().setLockMode(3);
    game().setLockRect(engine::Rect(10, 20, 300, 400));
    game().setNextScene(4, engine::Vec2(32, 64), 1);
    EXPECT_EQ(game().getNextSceneID(), 4);
    EXPECT_TRUE(game().getLockRect().equals(engine::Rect())) << "a scene change drops the lock";
}

bool sameSoulInfo(const GameManager::SoulInfo& a, const GameManager::SoulInfo& b) {
    return a.valid == b.valid && a.state == b.state && a.charge == b.charge && a.mergedTimeLeft == b.mergedTimeLeft;
}

// With a hero, HP and MP are stored in every case. Property 15 and the soul's state are carried on
// only out of a level still running. The skill page goes back to 0 outside levels, and challenge
// mode is dropped only when a level has ended; the ended mark alone, on the world map, does not
// drop it.
TEST_F(GameManagerTest, LeavingASceneStoresTheHeroByHowItEnds) {
    const GameManager::SoulInfo carried{true, 2, 30, 40};
    // Sets every value to something the hero's own numbers are not (HP 1 against 120, property 77
    // against 9), so each case shows what was stored, cleared or left alone, with nothing carried
    // over from the case before.
    auto prepare = [&](int mode, bool ended) {
        game().setGameMode(mode);
        game().startLevelEndEffect(ended);
        game().setHeroInfo(GameManager::kHP, 1);
        game().setHeroInfo(GameManager::kMP, 1);
        game().setHeroInfo(GameManager::kCarriedProperty15, 77);
        game().setSkillPage(1);
        game().setChallengeMode(true);
        game().setSoulInfo(carried);
    };

    // Without a hero nothing is touched, whatever the scene.
    prepare(GameManager::kLevelMode, true);
    game().storeHeroStateOnLeave();
    EXPECT_EQ(game().getHeroInfo(GameManager::kHP), 1);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCarriedProperty15), 77);
    EXPECT_TRUE(game().isChallengeMode());
    EXPECT_TRUE(sameSoulInfo(game().getSoulInfo(), carried));

    // The hero has no parent here, so this reference is what keeps it alive through the cases.
    engine::RefPtr<tw::SceneObject> hero(tw::SceneObject::create());
    hero->setObjPropertyValue(0, 120);  // HP
    hero->setObjPropertyValue(2, 45);   // MP
    hero->setObjPropertyValue(15, 9);
    game().setHeroObject(hero.get());
    const struct {
        const char* scene;
        int mode;
        bool ended;
        int carriedProperty;
        int skillPage;
        bool challenge;
        bool soulKept;
    } cases[] = {
        {"level running", GameManager::kLevelMode, false, 9, 1, true, true},
        {"level ended", GameManager::kLevelMode, true, 0, 1, false, false},
        {"hub", GameManager::kHubMode, false, 0, 0, true, false},
        {"world map after a level", GameManager::kWorldMapMode, true, 0, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        prepare(c.mode, c.ended);
        game().storeHeroStateOnLeave();
        EXPECT_EQ(game().getHeroInfo(GameManager::kHP), 120);
        EXPECT_EQ(game().getHeroInfo(GameManager::kMP), 45);
        EXPECT_EQ(game().getHeroInfo(GameManager::kCarriedProperty15), c.carriedProperty);
        EXPECT_EQ(game().getSkillPage(), c.skillPage);
        EXPECT_EQ(game().isChallengeMode(), c.challenge);
        EXPECT_TRUE(sameSoulInfo(game().getSoulInfo(), c.soulKept ? carried : GameManager::SoulInfo()));
    }
    game().setHeroObject(nullptr);
}

// The game manager points into the running scene without keeping it: once
// the scene goes with its hero and box layer, they read null, and storing
// the hero on the way out reads nothing from a freed hero.
TEST_F(GameManagerTest, TheHeroAndTheBoxLayerGoWithTheirScene) {
    engine::RefPtr<engine::Node> scene(engine::Node::create());
    tw::SceneObject* hero = tw::SceneObject::create();
    hero->setObjPropertyValue(0, 120);  // HP
    scene->addChild(hero);
    engine::Node* boxes = engine::Node::create();
    scene->addChild(boxes);
    game().setHeroObject(hero);
    game().setBoxLayer(boxes);
    // New nodes are also held by the pool until it is drained. Without this, dropping the scene
    // would not free them, and the null checks below would prove nothing.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();  // only the scene holds them now
    ASSERT_EQ(game().getHeroObject(), hero);
    ASSERT_EQ(game().getBoxLayer(), boxes);

    game().setGameMode(GameManager::kHubMode);
    // Differs from the hero's 120, so storing from the hero would be seen.
    game().setHeroInfo(GameManager::kHP, 1);
    scene = nullptr;
    EXPECT_EQ(game().getHeroObject(), nullptr);
    EXPECT_EQ(game().getBoxLayer(), nullptr);
    game().storeHeroStateOnLeave();
    EXPECT_EQ(game().getHeroInfo(GameManager::kHP), 1) << "nothing stored from the hero that went";
}

// The mark of a fresh entry is cleared by each call, whether a fighter comes of it or not. With a
// hero but nothing in the soul fighter slot, neither a level nor the world map makes one.
TEST_F(GameManagerTest, NoSoulFighterIsMadeWithoutAHeroOrOutsideTheHubWithoutOne) {
    // No hero: only the fresh-entry mark goes, even in the hub.
    game().setGameMode(GameManager::kHubMode);
    game().setFreshEntry(true);
    game().createSoulObject();
    EXPECT_FALSE(game().isFreshEntry());
    EXPECT_EQ(game().getSoulObject(), nullptr);

    engine::RefPtr<tw::SceneObject> hero(tw::SceneObject::create());
    game().setHeroObject(hero.get());
    ASSERT_EQ(game().getHeroEquipmentByDetailType(GameManager::kSoulFighterSlot), nullptr);
    for (int mode : {GameManager::kLevelMode, GameManager::kWorldMapMode}) {
        game().setGameMode(mode);
        game().setFreshEntry(true);
        game().createSoulObject();
        EXPECT_FALSE(game().isFreshEntry());
        EXPECT_EQ(game().getSoulObject(), nullptr) << mode;
        // The object manager is asked as well, since a fighter could have been made and listed
        // there without the game manager pointing to it.
        EXPECT_TRUE(tw::GameObjectManager::instance().getActorObjects().empty()) << mode;
    }
    game().setHeroObject(nullptr);
}

// Two equal calls, and the output must be exactly one line: the call made while the option is off
// leaves no trace. The debug log is turned on for the engine's line to appear, and the fixture
// turns it off again.
TEST_F(GameManagerTest, VibrationFollowsTheOption) {
    tw::setDebugLogEnabled(true);
    testing::internal::CaptureStdout();
    game().vibrate(500);
    game().setVibrationOn(true);
    game().vibrate(500);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "engine: vibrate 500: no vibration on this platform\n");
}

}  // namespace
