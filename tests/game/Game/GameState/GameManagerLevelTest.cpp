// The level's life: the settlement record, the reward picks, the timer
// text, the hero's death and the bosses, and the level-flow states a level
// passes through on a seeded engine with the screens faked.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/storage/SQLite.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/FrameRate.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Game/Script/StoryLink.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Game/GameState/LevelTestSupport.h"
#include "tests/game/Game/GameState/MapTestSupport.h"
#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tests/support/SceneTest.h"

namespace tw {
namespace {

using test::GoodsTestData;
using Flow = GameManager::LevelFlow;

// Reward lists of table 17.
enum Reward {
    // The values are used as row numbers of table 17, so they must follow the order of the list()
    // calls in levelTables(): the first call makes row 0, kMixed, and the last makes row 4,
    // kOnlyStone. The numbers in the notes beside them are the weights a pick draws with.
    kMixed = 0,     // stone 10, potion 30, sword 20, staff 40, scrap 50, an unknown type
    kOnlyHeavy = 1, // the heavy blade (quality 3) alone
    kEmpty = 2,
    kWeightless = 3,  // the copper, which weighs nothing
    kOnlyStone = 4,
};

// Starts from the shared goods tables and overwrites the cells that decide a pick, so the weights
// the tests expect are set here and do not depend on the shared data. Column 3 holds the weight in
// tables 1 and 2, column 8 in table 14. The copper's weight is left as the shared tables have it.
std::vector<datafmt::DataTable> levelTables() {
    std::vector<datafmt::DataTable> t = GoodsTestData::tables();
    auto setCell = [&](int table, int row, int column, int value) {
        t[size_t(table)].rows[size_t(row)].cells[size_t(column)] = datafmt::DataCell::integer(value);
    };
    setCell(1, GoodsTestData::kStone, 3, 10);
    setCell(1, GoodsTestData::kPotion, 3, 30);
    setCell(2, GoodsTestData::kSword, 3, 20);
    setCell(2, GoodsTestData::kStaff, 3, 40);
    setCell(2, GoodsTestData::kHeavyBlade, 3, 70);
    for (int f = 0; f < GoodsTestData::kFighters; ++f) setCell(14, f, 8, 50);
    // Makes the indices 17 and 19 valid. It has to come before the references to those tables are
    // taken, because a resize can move the elements and leave an earlier reference dangling.
    // setCell is not affected, since it looks its table up on each call.
    t.resize(33);
    datafmt::DataTable& rewards = t[17];
    rewards.types = {1};
    // Appends one reward row. An item names its goods table and the row in it, so {1, kPotion, 0,
    // 0} is the potion of table 1; the last two numbers stay 0 in these lists.
    auto list = [&](std::vector<std::array<int16_t, 4>> items) {
        datafmt::DataRow row;
        row.cells = {datafmt::DataCell::integer(0)};
        row.list = std::move(items);
        rewards.rows.push_back(row);
    };
    list({{1, GoodsTestData::kStone, 0, 0},
          {1, GoodsTestData::kPotion, 0, 0},
          {2, GoodsTestData::kSword, 0, 0},
          {2, GoodsTestData::kStaff, 0, 0},
          {14, 2, 0, 0},
          {9, 0, 0, 0}});
    list({{2, GoodsTestData::kHeavyBlade, 0, 0}});
    list({});
    list({{1, GoodsTestData::kCopper, 0, 0}});
    list({{1, GoodsTestData::kStone, 0, 0}});

    // Dungeon entries: name, scene, the boxes' lists and the box price.
    datafmt::DataTable& entries = t[19];
    // The column types must be set before the first entry() call, because row() reads them from
    // the table it is given. Columns 3 to 6 get the type used for references to another table's
    // row; an entry fills 5 with its small box's list and 6 with its big box's.
    entries.types = GoodsTestData::types(13);
    entries.types[0] = 0;
    for (int c : {3, 4, 5, 6}) entries.types[size_t(c)] = 2;
    // Columns that are not named here keep whatever GoodsTestData::row() gives them. The two
    // references point into table 17, so small and big are Reward values.
    auto entry = [&](const char* name, int scene, int16_t small, int16_t big, int price) {
        entries.rows.push_back(GoodsTestData::row(entries, {{0, GoodsTestData::s(name)},
                                                            {2, GoodsTestData::i(scene)},
                                                            {5, GoodsTestData::p(17, small)},
                                                            {6, GoodsTestData::p(17, big)},
                                                            {12, GoodsTestData::i(price)}}));
    };
    entry("gate", 3, kOnlyHeavy, kEmpty, 12);
    entry("pass", 4, kEmpty, kOnlyHeavy, 7);
    // Leads to scene 4 like the entry before it, but with other boxes and another price. A lookup
    // that took the last match would show 99 instead of 7.
    entry("pass again", 4, kOnlyHeavy, kOnlyHeavy, 99);
    return t;
}

// The level scene: the game root with its cover layer, the screen stack,
// the hero (role 0, HP 100 of 100) and fakes for the screens and the game
// states.
class GameManagerLevelTest : public testsupport::SceneTest {
protected:
    GameManagerLevelTest() {
        testsupport::testKeys();
        // Drops what an earlier test left in the game's singletons before the tables, variables
        // and map of this one are loaded. Run later, it could take the fresh data away again.
        GameLifetime::shutdown();
        GoodsTestData::load(levelTables());
        test::loadLevelSystemVariables();
        // A level has its map: the frame's end effect waits without one.
        test::MapFixture().load(mapFiles_);
        linkGameUI();
        linkStoryScripts();
        linkGameStates();
        engine::Scene* scene = engine::Scene::create();
        runScene(scene);
        root_ = engine::Node::create();
        cover_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255));
        cover_->setVisible(false);
        scene->addChild(root_);
        scene->addChild(cover_);
        GameObjectManager::instance().setObjectRoot(root_, cover_);
        stack_ = TWUIManageLayer::create();
        scene->addChild(stack_);
        // Replaces the scenes of the two states a level is left for. Each creator notes its state
        // number and returns an empty scene, so a test can read from states where the game went
        // without building the real screens.
        for (int state : {GameStateManager::kMainMenu, GameStateManager::kLevelLoading})
            GameStateManager::setCreator(state, [this, state] {
                states.push_back(state);
                return engine::Scene::create();
            });
        game().setGameMode(GameManager::kLevelMode);
        game().setHeroInfo(GameManager::kRole, 0);
        game().setHeroInfo(GameManager::kHubScene, 7);
        // Notes the name of each state the level enters, not the one it leaves, so flows reads as
        // the path taken.
        game().setLevelFlowHook([this](Flow, Flow to) { flows.push_back(GameManager::levelFlowName(to)); });
        // Kept off the stage: the fighters' own tick is not what is tested.
        hero_ = SceneObject::create();
        // The hero is given no parent node, so this reference is what keeps it alive for the
        // length of the test while hero_ is used as a plain pointer.
        heroHold_ = hero_;
        hero_->setObjCategory(GameObject::kCategoryScene);
        // The hero has its HP before the game is initialised and is handed over afterwards, so the
        // manager meets a living hero from the first frame on.
        setHP(100, 100);
        game().initBeforeRunGame();
        game().setHeroObject(hero_);
        game().setUIManager(stack_);
        // The hook was already in place while the level was initialised. Clearing here makes flows
        // start with the first change a test causes itself.
        flows.clear();
    }
    ~GameManagerLevelTest() override {
        // The creators capture this fixture, so they are taken out while it still exists; left in
        // place, the next change of state would write into a destroyed vector. The scene's
        // children go before the shutdown for a like reason: nodes may still refer to the
        // managers.
        for (int state : {GameStateManager::kMainMenu, GameStateManager::kLevelLoading})
            GameStateManager::setCreator(state, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
        if (engine::Scene* running = director_->getRunningScene()) running->removeAllChildren();
        setUIServices(UIServices());
        GameLifetime::shutdown();
    }

    static GameManager& game() { return GameManager::instance(); }
    void setHP(int hp, int maxHP) {
        // Property 0 is the current HP and property 1 its maximum. They are written directly, so
        // setting 0 here does not run the hero's death; a test calls onHeroDead() for that.
        hero_->setObjPropertyValue(0, hp);
        hero_->setObjPropertyValue(1, maxHP);
    }
    // The names of the screens on the stack, bottom first.
    std::vector<std::string> stackNames() const {
        std::vector<std::string> names;
        // Relies on the faked screens carrying the name they are logged under, which lets a test
        // compare the order on the stack with the order of the calls.
        for (engine::Node* child : stack_->getChildren()) names.push_back(child->getName());
        return names;
    }

    // Filled by the constructor's map load. It is a member and not a local there, so that it lasts
    // as long as the level that uses the map.
    testsupport::BundleDir mapFiles_;
    uitest::FakeScreens screens_;
    engine::Node* root_ = nullptr;
    engine::LayerColor* cover_ = nullptr;
    TWUIManageLayer* stack_ = nullptr;
    SceneObject* hero_ = nullptr;
    engine::RefPtr<SceneObject> heroHold_;
    // State numbers in the order their scenes were created.
    std::vector<int> states;
    std::vector<std::string> flows;
};

TEST_F(GameManagerLevelTest, GradesFollowTheHeroesHPAndAChallengeSetsItsOwn) {
    const struct {
        // The rows sit on both sides of each limit. The grade steps down at 80, 60 and 40 %, each
        // limit belonging to the lower grade: 81 gives 3, 80 gives 2, 60 gives 1 and 40 gives 0.
        // The stars use just the limits 60 and 40, so 80 % still earns 3 stars with grade 2.
        int hp, maxHP;
        bool challenge;
        // Read for a challenge only. Rating 0 gives grade 3 and rating 3 gives grade 0, while the
        // stars and the perfect mark go on following the HP: 10 of 100 has grade 3 but 1 star and
        // is not perfect, and a full hero with grade 0 is perfect.
        int rating;
        int grade, stars;
        bool perfect;
    } cases[] = {
        {81, 100, false, 0, 3, 3, true},  {80, 100, false, 0, 2, 3, false}, {61, 100, false, 0, 2, 3, false},
        {60, 100, false, 0, 1, 2, false}, {41, 100, false, 0, 1, 2, false}, {40, 100, false, 0, 0, 1, false},
        {0, 0, false, 0, 0, 1, false},  // no maximum: 0 %
        {10, 100, true, 0, 3, 1, false},  // a challenge of rating 0 reports grade 3 whatever the HP
        {100, 100, true, 3, 0, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << "/" << c.maxHP << (c.challenge ? " challenge" : ""));
        setHP(c.hp, c.maxHP);
        game().setChallengeMode(c.challenge);
        game().setChallengeRating(c.rating);
        const GameManager::StatementInfo info = game().getStatementInfo();
        EXPECT_EQ(info.grade, c.grade);
        EXPECT_EQ(info.stars, c.stars);
        EXPECT_EQ(info.perfect, c.perfect);
        // The percentage is a whole-number division, and a maximum of 0 is caught before it, so
        // the hero without a maximum reports 0 and causes no division by zero.
        EXPECT_EQ(info.hpPercent, c.maxHP ? c.hp * 100 / c.maxHP : 0);
    }
}

TEST_F(GameManagerLevelTest, GameTimeIsHoursMinutesAndSeconds) {
    // Each array is the timer in seconds followed by the expected hours, minutes and seconds: 3725
    // = 3600 + 2 * 60 + 5. The last case is 61 hours, 1 minute and 1 second, and its hours come
    // out as 1, because they wrap at 60 like the minutes.
    for (auto [t, h, m, s] : {std::array{3725, 1, 2, 5}, std::array{0, 0, 0, 0}, std::array{59, 0, 0, 59},
                              std::array{3600 * 61 + 61, 1, 1, 1}}) {
        game().setGameTimer(t);
        const engine::Vec3 time = game().getGameTime();
        EXPECT_EQ(engine::Vec3(float(h), float(m), float(s)), time) << t;
    }
}

// The item a weighted pick lands on for a draw r over the weights.
int itemFor(int r, const std::vector<int>& weights) {
    int s = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Each item owns the half-open range from s to s + weight, so an item of weight 0 owns
        // nothing and is never returned. With the weights 10, 30, 20 a draw of 9 is item 0, 10 is
        // item 1 and 40 is item 2. A draw at or past the total falls through to -1.
        if (s <= r && r < s + weights[i]) return int(i);
        s += weights[i];
    }
    return -1;
}

TEST_F(GameManagerLevelTest, RewardPicksWeighTheirCandidatesWithOneDrawEach) {
    // Items of the mixed list: stone, potion, sword (role 0), staff (role 1),
    // scrap 2, an unknown type.
    const struct {
        const char* name;
        bool drop;
        bool lowOnly;
        // 100 stands for no fixed role. The first case still leaves out the staff, since a drop
        // goes by the role of the hero, which the fixture sets to 0; a box goes by this value
        // instead.
        int fixedRole;
        // In the order of the mixed list, with 0 for an item the pick must pass over. The totals
        // are 110, 150 and 80, and the draw ranges over the total of the remaining candidates, so
        // leaving an item out shifts the ranges of those after it.
        std::vector<int> weights;
    } cases[] = {
        {"drop for role 0", true, false, 100, {10, 30, 20, 0, 50, 0}},
        {"box, any role", false, false, 100, {10, 30, 20, 40, 50, 0}},
        {"box, fixed role 1", false, false, 1, {10, 30, 0, 40, 0, 0}},
    };
    // Table and row of the good for each position of the weights. The order must match the mixed
    // list, because the index found by itemFor() is used on both.
    const std::pair<int, int> made[] = {{1, GoodsTestData::kStone}, {1, GoodsTestData::kPotion},
                                        {2, GoodsTestData::kSword}, {2, GoodsTestData::kStaff},
                                        {14, 2},                    {9, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game().setFixedHeroRole(c.fixedRole);
        int total = 0;
        for (int w : c.weights) total += w;
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
            // Seeds, makes the expected draw, then seeds again so that the pick under test starts
            // from the same point of the sequence. This holds only while the pick takes its draw
            // first and over 0 to total - 1; an extra draw before it or another range would change
            // the item. For the drop, a draw of 45 lands in 40 to 59, the sword.
            engine::RandomHelper::seed(seed);
            const int r = Tools::Random(0, total - 1);
            engine::RandomHelper::seed(seed);
            std::shared_ptr<BaseGood> good =
                c.drop ? game().createDropGood(kMixed) : game().createBoxRewardGood(kMixed, c.lowOnly);
            const int item = itemFor(r, c.weights);
            // Since r is below the total, a range must contain it. The check also keeps -1 from
            // being used as an index into made below.
            ASSERT_NE(item, -1);
            ASSERT_TRUE(good) << "seed " << seed;
            EXPECT_EQ(good->getProperty(BaseGood::kId), made[item].second) << "seed " << seed;
        }
    }
}

TEST_F(GameManagerLevelTest, RewardPicksWithNothingToPickGiveNothing) {
    // Lifts the role limit, so the empty results of the box picks come from the quality or the
    // list and not from the role.
    game().setFixedHeroRole(100);
    EXPECT_FALSE(game().createBoxRewardGood(kOnlyHeavy, true)) << "quality 3 is left out of a low-quality pick";
    EXPECT_TRUE(game().createBoxRewardGood(kOnlyHeavy, false));
    EXPECT_FALSE(game().createBoxRewardGood(kEmpty, false));
    EXPECT_FALSE(game().createDropGood(kEmpty));
    // The list has an item, but the weights add up to 0 and leave no range to draw from. The pick
    // has to answer with nothing here, just as for an empty list.
    EXPECT_FALSE(game().createDropGood(kWeightless));
    // The same list gave a good to a box a few lines above. With the hero's role now 1, the blade
    // is no candidate for a drop.
    game().setHeroInfo(GameManager::kRole, 1);
    EXPECT_FALSE(game().createDropGood(kOnlyHeavy)) << "another role's equipment does not drop";
}

// Two boxes drawing the same good: the bag holds one stack of both, and
// each box's good still counts only its own draw (its settlement cell and
// pop-up show that).
TEST_F(GameManagerLevelTest, EachBoxKeepsItsOwnCountWhenTwoDrawTheSameGood) {
    game().setFixedHeroRole(100);
    GoodsManager& goods = GoodsManager::instance();
    goods.createPackage(GoodsManager::kItemBag, 5, 4);
    // With 8 open cells there is room for two separate stacks, so finding a single one below means
    // the draws were merged and not that the bag was full.
    goods.setPackageUnlockCellCount(GoodsManager::kItemBag, 8);
    // Both boxes draw from a list with one good in it, so the result is the same whatever the
    // random sequence, and no seed is needed.
    game().setLevelRewardInfo(kOnlyStone, kOnlyStone, "quarry");
    const std::shared_ptr<BaseGood> first = game().giveSmallBoxReward();
    const std::shared_ptr<BaseGood> second = game().giveBigBoxReward();
    ASSERT_TRUE(first && second);
    // Read after both draws on purpose. If the bag stacked onto the very object handed out for the
    // first box, this count would have become 2.
    EXPECT_EQ(first->getProperty(BaseGood::kCount), 1);
    EXPECT_EQ(second->getProperty(BaseGood::kCount), 1);
    const std::vector<GoodsCountInfo> held = goods.getGoodsCountInfoFromPackage(GoodsManager::kItemBag);
    ASSERT_EQ(held.size(), 1u) << "one stack";
    EXPECT_EQ(held[0].good->getProperty(BaseGood::kId), GoodsTestData::kStone);
    EXPECT_EQ(held[0].count, 2) << "both draws are in the bag";
}

// A level entered without its entry takes the first entry leading to its
// scene; a scene no entry leads to keeps what was set.
TEST_F(GameManagerLevelTest, ALevelTakesTheBoxesAndPriceOfTheEntryLeadingToItsScene) {
    game().setFixedHeroRole(100);
    // Both kinds of bag are opened, since the lists used here hold equipment and a reward has to
    // find a place.
    for (int type : {GoodsManager::kEquipmentBag, GoodsManager::kItemBag}) {
        GoodsManager::instance().createPackage(type, 5, 4);
        GoodsManager::instance().setPackageUnlockCellCount(type, 8);
    }
    // The order of the rows matters. Scene 9 has no entry and expects the boxes and the price that
    // the row for scene 4 left behind, so the game is not reset between them.
    const struct {
        int scene;
        bool found;
        bool smallDraws, bigDraws;
        int price;
    } cases[] = {
        {3, true, true, false, 12},
        {4, true, false, true, 7},  // the first of the two entries
        {9, false, false, true, 7},  // as the last case left it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        EXPECT_EQ(game().setLevelRewardsOfScene(c.scene), c.found);
        // A box whose list is empty gives a null good, which is how the test tells which list each
        // box was given: scene 3 has the blade in the small box and nothing in the big one, scene
        // 4 the other way round.
        EXPECT_EQ(game().giveSmallBoxReward() != nullptr, c.smallDraws);
        EXPECT_EQ(game().giveBigBoxReward() != nullptr, c.bigDraws);
        const MoneyInfo price = game().getLevelBoxPrice();
        EXPECT_EQ(price.kind, 1);
        EXPECT_EQ(price.amount, c.price);
        EXPECT_EQ(price.icon.animationId, game().getMoneyIcon(1).animationId);
        EXPECT_EQ(price.icon.actionId.raw(), game().getMoneyIcon(1).actionId.raw());
    }
    // The comparison inside the loop would also hold if both icons were the unset -1. This makes
    // sure there is a real icon to compare.
    EXPECT_NE(game().getMoneyIcon(1).animationId, -1) << "the ingot icon is configured";
}

TEST_F(GameManagerLevelTest, AFirstDeathOffersTheGiftUnderTheReviveScreenASecondOnlyTheRevive) {
    // Variable 94 is the switch of the gift, and 19 is the highest paid total that still gets it.
    // The gift is asked for before the revive screen, so the later one ends up on top of the
    // stack.
    GameDataManager::instance().setSystemVariateValue(94, 1);
    game().setHeroInfo(GameManager::kPaidTotal, 19);
    game().onHeroDead();
    EXPECT_EQ(screens_.calls, (std::vector<std::string>{"newbieGift", "revive"}));
    EXPECT_EQ(stackNames().back(), "revive") << "the revive screen is on top";
    EXPECT_EQ(game().getLevelFlow(), Flow::kHeroDead);

    screens_.calls.clear();
    game().setReviveOfferStage(1);  // the offer was declined
    game().onHeroDead();
    EXPECT_EQ(screens_.calls, (std::vector<std::string>{"revive"}));

    screens_.calls.clear();
    // Stage 0 offers gift and revive, stage 1 the revive alone and stage 2 nothing, so a death at
    // this stage asks for no screen at all.
    game().setReviveOfferStage(2);
    game().onHeroDead();
    EXPECT_TRUE(screens_.calls.empty());
}

// A death while a purchase runs shows nothing over the store's waiting
// pop-up and answers "not yet"; once it is over the death is taken.
TEST_F(GameManagerLevelTest, ADeathWaitsForTheRunningPurchase) {
    GameDataManager::instance().setSystemVariateValue(94, 1);
    game().setHeroInfo(GameManager::kPaidTotal, 0);
    // The gift's conditions are met, so it is the running purchase alone that holds the death
    // back. The false answer leaves the level flow as it was, which lets the caller report the
    // same death again later.
    PayManager::instance().setPaying(true);
    EXPECT_FALSE(game().onHeroDead());
    EXPECT_TRUE(screens_.calls.empty());
    EXPECT_NE(game().getLevelFlow(), Flow::kHeroDead);
    PayManager::instance().setPaying(false);
    EXPECT_TRUE(game().onHeroDead());
    EXPECT_EQ(screens_.calls, (std::vector<std::string>{"newbieGift", "revive"}));
}

TEST_F(GameManagerLevelTest, TheNewbieGiftNeedsItsSwitchAndLittlePaid) {
    // The limit lies between 19 and 20. The rows share one game with no revive between them, and
    // the last still expects the gift, so a death by itself must not use up the offer. Since the
    // revive screen is asked for each time, front() and back() always have an entry.
    for (auto [variable, paid, gift] : {std::tuple{0, 0, false}, std::tuple{1, 20, false}, std::tuple{1, 19, true}}) {
        screens_.calls.clear();
        GameDataManager::instance().setSystemVariateValue(94, variable);
        game().setHeroInfo(GameManager::kPaidTotal, paid);
        game().onHeroDead();
        EXPECT_EQ(screens_.calls.front() == "newbieGift", gift) << variable << " " << paid;
        EXPECT_EQ(screens_.calls.back(), "revive");
    }
}

TEST_F(GameManagerLevelTest, RevivingRefillsTheHero) {
    setHP(0, 250);
    // Properties 2 and 3 are a second pair of current value and maximum. The revive fills it like
    // the HP, from 3 to 90, and both maxima differ from the fixture's 100, so a fixed refill value
    // would be noticed.
    hero_->setObjPropertyValue(2, 3);
    hero_->setObjPropertyValue(3, 90);
    game().onHeroDead();
    game().reliveHero();
    EXPECT_EQ(hero_->getObjPropertyValue(0), 250);
    EXPECT_EQ(hero_->getObjPropertyValue(2), 90);
    EXPECT_EQ(game().getLevelFlow(), Flow::kPlaying);
}

TEST_F(GameManagerLevelTest, LeavingForTheHubOrTheMainMenu) {
    // A timer still running must not follow the hero into the hub, so leaving sets it to 0.
    game().setGameTimer(300);
    game().backToMainCity();
    EXPECT_EQ(game().getGameTimer(), 0);
    EXPECT_TRUE(game().isLevelEnded());
    EXPECT_EQ(game().getNextSceneID(), 7) << "the hub the hero came from";
    EXPECT_EQ(states, (std::vector<int>{GameStateManager::kLevelLoading}));
    EXPECT_EQ(game().getLevelFlow(), Flow::kHub);

    // A save that fails keeps the game: the player stays in it.
    const std::shared_ptr<SQLite> held = StorageManager::instance().database();
    // Without a database the save cannot succeed. The pointer in held keeps the database alive
    // meanwhile, so it can be put back afterwards. Role 2 serves as a mark: it is still there
    // after the failed exit, which shows that the game was not reset.
    StorageManager::instance().setDatabase(nullptr);
    game().setHeroInfo(GameManager::kRole, 2);
    game().setSaveAllowed(true);
    game().saveAndExitToMainMenu();
    StorageManager::instance().setDatabase(held);
    EXPECT_EQ(states, (std::vector<int>{GameStateManager::kLevelLoading}));
    EXPECT_EQ(game().getHeroInfo(GameManager::kRole), 2);

    // With saving forbidden the exit does not wait for a save to succeed. It goes to the main menu
    // and resets the game.
    game().setSaveAllowed(false);
    game().saveAndExitToMainMenu();
    EXPECT_EQ(states.back(), GameStateManager::kMainMenu);
    EXPECT_EQ(game().getLevelFlow(), Flow::kExit);
    EXPECT_EQ(game().getHeroInfo(GameManager::kRole), -1) << "the game is reset";
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// One event of a level and what follows it.
struct FlowRow {
    const char* event;
    // May be null for a row that just lets frames pass.
    std::function<void(GameManager&)> apply;  // then frames of the frame logic
    // With 0 frames the row is checked right after its event, which is needed for the events that
    // leave the level.
    int frames;
    Flow next;
    // The calls are cleared before each row, so "" means nothing was asked for during this row,
    // although a screen from an earlier one may still be open.
    const char* screen;  // the last screen asked for; "" none
    bool saveRequested;
    int timer;
    bool endedForAI;
};

class LevelFlowTest : public GameManagerLevelTest {
protected:
    // Runs the rows in order, each from where the one before left the level.
    void run(const std::vector<FlowRow>& rows) {
        for (const FlowRow& row : rows) {
            SCOPED_TRACE(row.event);
            // Each row is judged by its own screens, while the level itself carries over: timer,
            // save request and flow state are as the row before left them.
            screens_.calls.clear();
            if (row.apply) row.apply(game());
            for (int i = 0; i < row.frames; ++i) game().runFrameLogic();
            // Compared by name, so a failing row prints the state in words.
            EXPECT_EQ(GameManager::levelFlowName(game().getLevelFlow()), std::string(GameManager::levelFlowName(row.next)));
            EXPECT_EQ(screens_.calls.empty() ? std::string() : screens_.calls.back(), row.screen);
            EXPECT_EQ(game().isSaveRequested(), row.saveRequested);
            EXPECT_EQ(game().getGameTimer(), row.timer);
            EXPECT_EQ(game().isLevelEndedForAI(), row.endedForAI);
        }
    }
    // The fade-in plays out on the scene's clock.
    void fadeIn() { step(200); }
};

TEST_F(LevelFlowTest, DeathReviveAndGivingUp) {
    run({
        {"scene set up", nullptr, 1, Flow::kPreparing, "", false, 0, false},
        {"fade-in over", [this](GameManager&) { fadeIn(); }, 1, Flow::kLoaded, "", false, 0, false},
        {"first frame", nullptr, 1, Flow::kPlaying, "", false, 0, false},
        {"a delay of 2 holds the story", [](GameManager& g) { g.setScriptDelay(2); }, 1, Flow::kStory, "", false, 0,
         false},
        {"the delay runs out", nullptr, 2, Flow::kPlaying, "", false, 0, false},
        {"a save asked for in the level waits", [](GameManager& g) { g.requestSave(); }, 3, Flow::kPlaying, "", true,
         0, false},
        {"the hero's die action ended", [](GameManager& g) { g.onHeroDead(); }, 1, Flow::kHeroDead, "revive", true,
         0, false},
        {"revived", [](GameManager& g) { g.reliveHero(); }, 1, Flow::kPlaying, "", true, 0, false},
        {"dead again, the offer declined", [](GameManager& g) {
             // Marks the offer as declined before the second death, which then asks for the revive
             // screen alone.
             g.setReviveOfferStage(1);
             g.onHeroDead();
         },
         1, Flow::kHeroDead, "revive", true, 0, false},
        {"giving up: back to the hub", [](GameManager& g) { g.backToMainCity(); }, 0, Flow::kHub, "", true, 0, false},
    });
    EXPECT_EQ(states, (std::vector<int>{GameStateManager::kLevelLoading}));
    // The preparing state is missing because the level was already in it when the fixture cleared
    // flows. The story appears once: a delay of 2 takes one frame to enter it and two more to
    // return to playing.
    EXPECT_EQ(flows, (std::vector<std::string>{"loaded", "playing", "story", "playing", "hero dead", "playing",
                                               "hero dead", "hub"}));
}

TEST_F(LevelFlowTest, TheLastBossEndsTheLevelWithTheSettlement) {
    run({
        {"playing", [this](GameManager&) { fadeIn(); }, 2, Flow::kPlaying, "", false, 0, false},
        {"a timer of 1000 s runs", [](GameManager& g) { g.setGameTimer(1000); }, kFramesPerSecond, Flow::kPlaying, "",
         false, 999, false},
        {"the last boss died", [](GameManager& g) {
             // Boss 4 is the one registered, so its death leaves the list empty and ends the
             // level. The running timer drops from 999 to 0 at once and cannot end the level a
             // second time. Counting this row's frame, 1 + 348 + 1 = 350 frames lead to the
             // settlement, which is asked for once and not again in the frames after.
             g.registerBossID(4);
             g.onBossDead(4);
         },
         1, Flow::kEndEffect, "", false, 0, true},
        {"the effect's 349th frame", nullptr, 348, Flow::kEndEffect, "", false, 0, true},
        {"its 350th", nullptr, 1, Flow::kSettlement, "settlement", false, 0, true},
        {"the settlement stays", nullptr, 5, Flow::kSettlement, "", false, 0, true},
        {"exit", [](GameManager& g) {
             // Saving is switched off so that the exit does not depend on a database in this test.
             g.setSaveAllowed(false);
             g.saveAndExitToMainMenu();
         },
         0, Flow::kExit, "", false, 0, true},
    });
    EXPECT_EQ(states, (std::vector<int>{GameStateManager::kMainMenu}));
}

TEST_F(LevelFlowTest, TimersEndAChallengeWithTheSettlementAndAnyOtherLevelWithTheTimeFail) {
    run({
        {"a challenge of 3 s", [this](GameManager& g) {
             // The timer is set before the level is playing, and the frames in which it gets there
             // count too: the first second is over after kFramesPerSecond frames, the next exactly
             // as many later. Going from 2 to 1 ends the challenge, and the timer then reads 0.
             fadeIn();
             g.setChallengeMode(true);
             g.setGameTimer(3);
         },
         kFramesPerSecond, Flow::kPlaying, "", false, 2, false},
        {"a frame short of the next second", nullptr, kFramesPerSecond - 1, Flow::kPlaying, "", false, 2, false},
        {"the timer reaches 1", nullptr, 1, Flow::kEndEffect, "", false, 0, true},
        {"the effect plays out", nullptr, 350, Flow::kSettlement, "settlement", false, 0, true},
    });
}

TEST_F(LevelFlowTest, ANormalTimedLevelFailsWhenItsTimeRunsOut) {
    run({
        {"a timed level of 3 s", [this](GameManager& g) {
             // The same times as the challenge, without the challenge mode. At 1 the level fails
             // instead of playing the end effect, is not ended for the AI, and the timer keeps
             // running: the row with the death takes 1 frame, the last kFramesPerSecond - 1, and
             // that full second brings it to 0 with no second screen.
             fadeIn();
             g.setGameTimer(3);
         },
         kFramesPerSecond, Flow::kPlaying, "", false, 2, false},
        {"a frame short of the next second", nullptr, kFramesPerSecond - 1, Flow::kPlaying, "", false, 2, false},
        {"the timer reaches 1", nullptr, 1, Flow::kTimeFail, "timeModeFail", false, 1, false},
        {"a death after that offers nothing", [](GameManager& g) { g.onHeroDead(); }, 1, Flow::kTimeFail, "", false,
         1, false},
        {"the last second runs out", nullptr, kFramesPerSecond - 1, Flow::kTimeFail, "", false, 0, false},
    });
}

TEST_F(GameManagerLevelTest, OnlyTheLastBossKillsTheRestAndEndsTheLevel) {
    // Ranks 0 and 1 are normal and elite monsters, 2 is a boss and 3 no monster. The data ID is
    // the number a boss is registered under, and the object must be added to the manager to be
    // reached when the rest are killed.
    auto fighter = [&](int actor, int rank) {
        SceneObject* o = SceneObject::create();
        o->setObjCategory(GameObject::kCategoryScene);
        o->setObjDataID(IDBase<unsigned int>(static_cast<unsigned int>(actor)));
        o->setMonsterRank(rank);
        o->setObjPropertyValue(0, 50);
        GameObjectManager::instance().addObject(o);
        return o;
    };
    SceneObject* normal = fighter(1, 0);
    SceneObject* elite = fighter(2, 1);
    SceneObject* first = fighter(3, 2);
    SceneObject* last = fighter(4, 2);
    SceneObject* npc = fighter(5, 3);
    game().registerBossID(3);
    game().registerBossID(4);

    // Boss 4 is still registered, so this death takes 3 off the list and changes nothing else.
    game().onBossDead(3);
    EXPECT_FALSE(game().isBossID(3));
    EXPECT_TRUE(game().isBossID(4));
    EXPECT_FALSE(game().isLevelEndedForAI());
    EXPECT_EQ(normal->getObjPropertyValue(0), 50) << "the first boss only leaves the list";

    game().onBossDead(4);
    EXPECT_FALSE(game().isBossID(4));
    EXPECT_TRUE(game().isLevelEndedForAI());
    // The last boss starts the end effect by setting its counter to 500. Monsters of rank 0 and 1
    // drop to 0 HP; the bosses keep their 50 because onBossDead() does not touch their HP.
    EXPECT_EQ(game().getEndEffectCounter(), 500);
    EXPECT_EQ(normal->getObjPropertyValue(0), 0);
    EXPECT_EQ(elite->getObjPropertyValue(0), 0);
    EXPECT_EQ(first->getObjPropertyValue(0), 50) << "bosses are left alone";
    EXPECT_EQ(last->getObjPropertyValue(0), 50);
    EXPECT_EQ(npc->getObjPropertyValue(0), 50) << "so are objects that are not monsters";
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The program's end saves a game in play, as a scene change would; nothing
// else (the front end, a slot loaded only to deliver a purchase, a game
// whose story forbids saving) is written.
TEST_F(GameManagerLevelTest, TheProgramsEndSavesOnlyAGameInPlay) {
    // The state is set to the game scene below, and an empty scene keeps that from building the
    // real one. The creator is taken out again at the end, as the fixture clears just the two it
    // set.
    GameStateManager::setCreator(GameStateManager::kGameScene, [] { return engine::Scene::create(); });
    // Declared before the database, so it is destroyed after it and the file is no longer held
    // open by db when the directory goes.
    testsupport::TempDir dir;
    auto db = std::make_shared<SQLite>();
    ASSERT_EQ(db->open(dir / "archives.bin", testsupport::testKeys().passphrase), SQLITE_OK);
    StorageManager& storage = StorageManager::instance();
    storage.setDatabase(db);
    const struct {
        const char* name;
        int state;
        bool inPlay, allowed, saved;
    } cases[] = {
        {"a level or the hub", GameStateManager::kGameScene, true, true, true},
        {"between two scenes", GameStateManager::kLevelLoading, true, true, true},
        {"saving forbidden", GameStateManager::kGameScene, true, false, false},
        {"the main menu with a slot held", GameStateManager::kMainMenu, true, true, false},
        {"no game", GameStateManager::kGameScene, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game().setHeroInfo(GameManager::kSlot, 0);
        game().setHeroInfo(GameManager::kCopper, 7);
        // The case before may have forbidden saving, so it is allowed again for the baseline save
        // of 7 copper. The 500 set afterwards exists in memory alone until the program's end
        // writes it.
        game().setSaveAllowed(true);
        ASSERT_TRUE(storage.saveAll());
        GameStateManager::instance().setGameState(c.state, false);
        game().setHeroInfo(GameManager::kCopper, 500);
        game().setSaveAllowed(c.allowed);
        if (!c.inPlay) game().resetGameData();
        // Having nothing to write counts as success, so the answer is true in each row, saved or
        // not. The file is what tells them apart.
        EXPECT_TRUE(game().saveOnProgramExit());
        // A reset may have cleared the slot, and loading needs it. The -5 is a value no row
        // expects, so the 7 or 500 read below must come from the file.
        game().setHeroInfo(GameManager::kSlot, 0);
        game().setHeroInfo(GameManager::kCopper, -5);
        storage.loadRoleData();
        EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), c.saved ? 500 : 7);
    }
    // A save that fails says so.
    storage.setDatabase(nullptr);
    game().setSaveAllowed(true);
    GameStateManager::instance().setGameState(GameStateManager::kGameScene, false);
    EXPECT_FALSE(game().saveOnProgramExit());
    GameStateManager::setCreator(GameStateManager::kGameScene, nullptr);
}

}  // namespace
}  // namespace tw
