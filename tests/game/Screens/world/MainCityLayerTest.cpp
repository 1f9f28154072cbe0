// The hub on writer-made forms over the real game, goods and pay managers
// (the pay flow's fixture), a hero object of its own and recording screen
// fakes: what it builds for each start role, which widget opens which
// screen, the feature gates, the level challenge, the experience display,
// the highlights and the bar, the unlimited package, the stick and its
// keys, the back key and the quick purchases.
#include "game/Screens/world/MainCityLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/label/Label.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "game/Component/UI/DynamicButtonBar.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIJoyStick.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Goods/ShopRecords.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Screens/frontend/GUIOptionLayer.h"
#include "game/Screens/goods/GUIassignmentLayer.h"
#include "game/Screens/goods/GUIrewardLayer.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"
#include "tests/game/Game/Scene/GoodsTestKit.h"
#include "tests/game/Screens/world/HubTestKit.h"
#include "tools/datacheck/Requirements.h"

namespace tw::uitest {
namespace {

using G = test::GoodsTestData;
using H = MainCityLayer;
using R = datafmt::UIWidgetRecord;

// The level challenges: the hero (level 10) is offered the level-8 one.
constexpr int kChallengeScene = 4, kChallengePrice = 300;
// Loaded as string 2023. The gate tests recognise a closed feature by finding this text in a box,
// so it must differ from the other strings a box may show.
const char* const kNotOpen = "not open yet";
const char* const kCapText = "top level";

// Builds the world each hub test starts from: data tables, strings, forms, pictures, a hero object
// and hooks that record state switches. Tests adjust managers and variables first and then call
// open(), which puts a real MainCityLayer on the stack layer. From there they tap elements through
// tapElement() and read the outcome from top(), the box helpers, states_, the recorded screen
// calls or the pay manager.
class HubTest : public PayFlowTest {
protected:
    // The order matters: tables and strings are loaded before the goods manager loads its own, the
    // form file is completed before useForms() takes it, and the hero is ready before any test
    // opens a hub.
    HubTest() {
        std::vector<datafmt::DataTable> t = test::PayTestData::tables();
        // Index 45 has to exist before it is written below. The references into t are taken after
        // this call, since a resize can move the tables and leave earlier references dangling.
        t.resize(46);
        datafmt::DataTable& rewards = t[30];
        // One entry per column: 0 goes with a text column and 1 with a number, so column 0 takes
        // the title and the others numbers. A row that breaks this pattern would not fit its
        // table.
        rewards.types = {0, 1, 1, 1, 1, 1};
        // Column 2 is the level of the reward. At 5 it is claimable for the level-10 hero and out
        // of reach for the level-1 hero of NothingToClaimAndSkillPointsAtEntry.
        rewards.rows.push_back(G::row(rewards, {{0, G::s("level 5")}, {1, G::i(0)}, {2, G::i(5)}, {4, G::i(-1)}},
                                      {{1, G::kPotion, 1, 1}}));
        datafmt::DataTable& challenges = t[45];
        challenges.types = {1, 1, 1, 1, 0, 1};
        // Column 0 is the level, 2 the price, 4 the text and 5 the scene. This level-1 row also
        // fits a level-10 hero, but its price and scene differ from the next row's, so a wrong
        // choice shows up in the tests.
        challenges.rows.push_back(G::row(challenges, {{0, G::i(1)}, {2, G::i(100)}, {4, G::s("first trial")},
                                                      {5, G::i(3)}}));
        // The row a level-10 hero must be offered, since 8 is the highest level not above 10. The
        // bracket in the text stays open: WithoutTicketsTheChallengeAsksAndItsOkPays looks for it
        // unchanged in the box.
        challenges.rows.push_back(G::row(challenges, {{0, G::i(8)}, {2, G::i(kChallengePrice)},
                                                      {4, G::s("adept trial [rank 8")}, {5, G::i(kChallengeScene)}}));
        // A sixth ingot pack, the one quick purchase 1 buys in pack mode 1.
        datafmt::DataTable& ingots = t[41];
        ingots.rows.push_back(G::row(ingots, {{0, G::s("ingot pack 5")}, {3, G::i(test::PayTestData::kIngots300Row)}},
                                     {{1, G::kIngot, 300, 0}}));
        loadData(t);
        std::map<int, std::string> strings = G::strings();
        strings[122] = "Cancel";
        strings[123] = "OK";
        strings[H::kLevelCaptionText] = "Level";
        strings[H::kFightCaptionText] = "Fight";
        strings[H::kXPSeparatorText] = "/";
        strings[H::kLevelCapText] = kCapText;
        strings[2023] = kNotOpen;
        strings[H::kReminderTitleText] = "goods are waiting";
        strings[H::kReminderLineText] = "take them out";
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));
        GoodsManager::instance().loadTables();
        // Gift packs are the starting mode; the purchase tests switch to 1 for ingot packs before
        // they open the hub.
        setPackMode(0);

        // The demo art the pay fixture loaded stays; only the forms change.
        test::DemoUIArt art;
        art.caption = static_cast<int16_t>(demoart::uiAnimationId("ui.button"));
        art.offer = static_cast<int16_t>(demoart::uiAnimationId("ui.buy"));
        art.corner = static_cast<int16_t>(demoart::uiAnimationId("ui.close"));
        art.cell = static_cast<int16_t>(demoart::uiAnimationId("ui.cell"));
        datafmt::UIFormFile file = test::goodsForms(art);
        // The goods forms come first as the base and single forms are then replaced in it.
        // addOptionsForm() indexes the list without growing it, so the base must already reach
        // that form; addHubForms() grows a short list itself.
        file.forms[GUIreminderLayer::kButtonForm] = test::reminderForms(&art).forms[GUIreminderLayer::kButtonForm];
        addOptionsForm(file);
        test::addHubForms(file, static_cast<int16_t>(demoart::uiAnimationId("ui.button.small")));
        useForms(file);
        test::putHubPictures(bundle_);

        // The fixture's RefPtr holds the hero for the whole test, while the game manager is handed
        // the raw pointer.
        hero_ = SceneObject::create();
        // 30 gained out of a span of 100: 130 - 100 over 200 - 100, so a hub opens with its bar at
        // 30 percent.
        setExperience(130, 200, 100);
        hero_->setObjPropertyValue(SceneObject::kLevel, 10);
        game().setHeroObject(hero_.get());
        // With this start role the hub also builds the soul card widgets, so tests can tap every
        // element unless they set another role.
        game().setFixedHeroRole(H::kChosenRole);
        game().setHeroInfo(GameManager::kSkillPoints, 0);
        game().setHeroInfo(GameManager::kFightValue, 321);
        // One stick record, the one stick() reads as number 0.
        JoyStateManager::instance().initJoys(1);
        GameStateManager::setStoreHeroStateHook([] {});
        // Entering level loading is logged and answered with a bare scene, so a test can tell that
        // a switch was asked for without running the loading screen.
        GameStateManager::setCreator(GameStateManager::kLevelLoading, [this] {
            states_.push_back(GameStateManager::kLevelLoading);
            return engine::Scene::create();
        });
    }
    ~HubTest() override {
        // The creator captured this fixture. Left in place, it would write to states_ of a
        // destroyed object at the next switch to level loading.
        GameStateManager::setCreator(GameStateManager::kLevelLoading, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
    }

    // Rebuilds the options form with enough elements for GUIOptionLayer to open from the hub. The
    // list must already contain the form's index.
    static void addOptionsForm(datafmt::UIFormFile& file) {
        auto id = [](const char* name) { return static_cast<int16_t>(demoart::uiAnimationId(name)); };
        std::vector<R>& o = file.forms[GUIOptionLayer::kForm];
        // Fills all 15 places with 1 x 1 images that draw nothing, so the indices not set below,
        // 0, 4 and 6, still exist.
        o.assign(15, R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1));
        o[1] = R::make(R::kImage, 0, id("ui.panel"), 0, 0, 0, 280, 120, 720, 480);
        o[2] = R::make(R::kText, 1, -1, 0, 0, 0, 440, 140, 400, 48);
        o[3] = R::make(R::kButton, 2, id("ui.toggle"), 0, 0, 0, 760, 220, 96, 48);
        o[5] = R::make(R::kImage, 2, -1, 0, 0, 0, 760, 300, 96, 48);
        // The four texts share one place, which is fine here because the tests look at the type of
        // the opened layer and not at its layout.
        for (int e : {7, 8, 9, 10}) o[size_t(e)] = R::make(R::kText, 1, -1, 0, 0, 0, 360, 220, 360, 48);
        o[11] = R::make(R::kButton, 2, id("ui.button.small"), 0, 0, 0, 340, 526, 140, 64);
        o[12] = R::make(R::kButton, 2, id("ui.button.small"), 0, 0, 0, 800, 526, 140, 64);
        o[13] = R::make(R::kImage, 3, id("ui.tick"), 0, 0, 0, 784, 220, 48, 48);
        o[14] = R::make(R::kButton, 3, id("ui.close"), 0, 0, 0, 940, 128, 48, 48);
    }

    // Takes the hero's experience, the threshold of the next level and the threshold the present
    // level began at. The display works with differences: gained is e - start and the span is next
    // - start.
    void setExperience(int e, int next, int start) {
        hero_->setObjPropertyValue(SceneObject::kExperience, e);
        hero_->setObjPropertyValue(SceneObject::kExperienceThreshold, next);
        hero_->setObjPropertyValue(SceneObject::kPreviousThreshold, start);
    }
    // Initialises the pay settings again from the fixture's keys, with the newbie key added when
    // value is given; null leaves the key out, which is a case of its own. A failed ASSERT leaves
    // this helper but not the test that called it.
    static void setNewbieSwitch(const char* value) {
        std::string keys = test::PayTestData::keys();
        if (value) keys += std::string("XinShouLiBao.include=") + value + "\n";
        std::string error;
        ASSERT_TRUE(GamePay::instance().initFromText(keys, error)) << error;
    }
    static void setVariable(int index, int value) { GameDataManager::instance().setSystemVariateValue(index, value); }

    // Creates a hub, adds and shows it on the stack layer and runs one frame, so callers get a hub
    // whose per-frame work has run once. Time-based checks have to count that frame too. Whatever
    // the hub reads while it is built must be set before this call.
    MainCityLayer* open() {
        MainCityLayer* hub = MainCityLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        EXPECT_NE(hub, nullptr);
        hub->setTag(kTagHub);
        stackLayer_->addUILayer(hub);
        stackLayer_->showUILayer(hub);
        frames(1);
        return hub;
    }
    // Removes the screen and lets a frame pass, so that the layer below is on top again for the
    // next step. Callers do not use the pointer afterwards.
    void close(TWUILayer* screen) {
        stackLayer_->removeUILayer(screen);
        frames(1);
    }
    // Finds the screen in front by the highest local z-order among the stack layer's children.
    // With equal orders the earlier child stays, and an empty stack gives null.
    TWUILayer* top() const {
        TWUILayer* found = nullptr;
        for (engine::Node* child : stackLayer_->getChildren())
            if (!found || child->getLocalZOrder() > found->getLocalZOrder()) found = dynamic_cast<TWUILayer*>(child);
        return found;
    }
    // Taps the middle of the element's grid cell and runs a frame. Tests that start a level call
    // tap() directly, because that frame would carry out the state switch.
    void tapElement(int element) {
        tap(test::hubElementMiddle(element));
        frames(1);
    }
    // What the box layer's boxes say, every label of them.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        // A std::function, since the lambda calls itself for the children. It collects labels at
        // any depth and does not look at visibility, so a hidden label counts as well.
        std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
            if (auto* label = dynamic_cast<engine::Label*>(node)) out.push_back(label->getString());
            for (engine::Node* child : node->getChildren()) walk(child);
        };
        // Only reminder boxes directly on the box layer are searched; text elsewhere on screen
        // cannot satisfy boxSays().
        for (engine::Node* child : boxes_->getChildren())
            if (dynamic_cast<GUIreminderLayer*>(child)) walk(child);
        return out;
    }
    // Matches part of a label, so the text may stand inside a longer sentence.
    bool boxSays(const std::string& text) const {
        for (const std::string& s : boxTexts())
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
    // Returns the first box of the given mode, or null. Tests use the null as proof that no such
    // box was opened or that a timed one has gone.
    GUIreminderLayer* box(int mode) const {
        for (engine::Node* child : boxes_->getChildren())
            if (auto* b = dynamic_cast<GUIreminderLayer*>(child); b && b->getMode() == mode) return b;
        return nullptr;
    }
    // A widget that was not built counts as not shown, so the visibility checks need no null test
    // of their own.
    static bool shown(UIButton* widget) { return widget && widget->isVisible(); }
    // Keys as SDL reports them to the view, down or up alone.
    void keyEvent(int sdlKey, bool down) {
        // Zeroed first, so the fields not set below, such as the repeat flag, read as 0 and a down
        // event is a fresh press.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sdlKey;
        view_->handleEvent(e);
    }
    static const JoyStateManager::JoyState& stick() { return JoyStateManager::instance().getJoyState(0); }

    // Source of the level and the experience values on the panel; copper, ingots and fight value
    // come from the game manager's hero info instead.
    engine::RefPtr<SceneObject> hero_;
    // One entry for each time the level-loading creator ran, so an empty list means no challenge
    // was started.
    std::vector<int> states_;
};

// ---- what the hub builds ----

struct BuildRow {
    const char* name;
    // kChosenRole is the case with soul cards; the rows with 0 and 1 stand for a fixed hero and
    // expect none.
    int32_t startRole;
    const char* newbieSwitch;  // null: no such key
    bool soulCards;
    bool newbieGift;
};

// Opens a hub per row and compares its widgets, the bar's slots and the newbie gift with the
// expected flags. The gift is hidden by the exact value "false" alone: no key, "true" and even
// "False" leave it on.
TEST_F(HubTest, TheStartRoleAndTheNewbieSwitchDecideTheWidgetsAndTheBar) {
    const BuildRow rows[] = {
        {"chosen hero, no newbie key", H::kChosenRole, nullptr, true, true},
        {"fixed hero, newbie gift off", 0, "false", false, false},
        {"fixed hero, newbie key true", 1, "true", false, true},
        {"chosen hero, only the exact false hides", H::kChosenRole, "False", true, true},
    };
    for (const BuildRow& row : rows) {
        SCOPED_TRACE(row.name);
        game().setFixedHeroRole(row.startRole);
        setNewbieSwitch(row.newbieSwitch);
        MainCityLayer* hub = open();
        for (int e : H::usedElements()) {
            if (e == H::kCopper || e == H::kIngots || e == H::kLevel || e == H::kFightValue) continue;  // labels
            const bool soulOnly = e == H::kSoulCards || e == H::kSoulCardLabel;
            // Elements other than the two soul card ones must exist in every row; those two must
            // exist exactly when the row has soul cards.
            EXPECT_EQ(hub->getWidget(e) != nullptr, !soulOnly || row.soulCards) << "element " << e;
        }
        const std::vector<int> slots = H::barElements(row.soulCards);
        // The two layouts differ by two slots, as many as there are soul-only elements.
        ASSERT_EQ(slots.size(), row.soulCards ? 22u : 20u);
        const std::vector<UIButton*>& bar = hub->getFunctionBar()->getButtons();
        // Stops the test on a mismatch, because the loop below indexes the bar with the slots'
        // positions.
        ASSERT_EQ(bar.size(), slots.size());
        for (size_t i = 0; i < slots.size(); ++i) {
            // Compares pointers: the bar must arrange the hub's own widgets and not a second set.
            EXPECT_EQ(bar[i], hub->getWidget(slots[i])) << "slot " << i;
            // Slot i is widget i's own place, so the laid-out bar keeps the form.
            EXPECT_EQ(hub->getFunctionBar()->getUnfoldedPositions()[i], getUIElementPosition(FormID(H::kForm), slots[i]))
                << "slot " << i;
        }
        for (int e : {H::kBag, H::kSkills, H::kStrengthen, H::kRefine, H::kInlay})
            EXPECT_TRUE(shown(hub->getWidget(e))) << "the first layout shows element " << e;
        // The loop above already required this widget to exist, so false here means hidden and not
        // absent. Element 9 follows the same switch.
        EXPECT_EQ(shown(hub->getWidget(H::kNewbieGift)), row.newbieGift);
        EXPECT_EQ(shown(hub->getWidget(9)), row.newbieGift);
        close(hub);
    }
}

TEST_F(HubTest, TheHeroPanelShowsTheHeroValues) {
    game().setHeroInfo(GameManager::kRole, 1);
    MainCityLayer* hub = open();
    for (int e : {H::kPortrait, H::kPortraitFrame}) {
        auto* portrait = dynamic_cast<AniUIButton*>(hub->getWidget(e));
        ASSERT_NE(portrait, nullptr);
        EXPECT_EQ(portrait->getAniNode()->getFrameIndex(), 1) << "the role's frame, element " << e;
    }
    // Copper 1000 and ingots 100 are the pay fixture's starting amounts; 321 and level 10 below
    // were set in the constructor.
    EXPECT_EQ(hub->getCopperLabel()->getString(), "1000");
    EXPECT_EQ(hub->getIngotLabel()->getString(), "100");
    EXPECT_EQ(hub->getFightValueLabel()->getString(), "321");
    EXPECT_EQ(hub->getLevelLabel()->getString(), "10");
    auto* caption = dynamic_cast<StringUIButton*>(hub->getWidget(H::kLevelCaption));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getLabelNode()->getString(), "Level");

    // Every frame's logic follows the hero; without one, nothing changes.
    game().setHeroInfo(GameManager::kCopper, 4321);
    game().setHeroInfo(GameManager::kIngots, 7);
    game().setHeroInfo(GameManager::kFightValue, 999);
    // The level is changed on the hero object and the three values above in the hero info, so one
    // logic pass has to read both sources.
    hero_->setObjPropertyValue(SceneObject::kLevel, 11);
    stackLayer_->doLayersLogic();
    EXPECT_EQ(hub->getCopperLabel()->getString(), "4321");
    EXPECT_EQ(hub->getIngotLabel()->getString(), "7");
    EXPECT_EQ(hub->getFightValueLabel()->getString(), "999");
    EXPECT_EQ(hub->getLevelLabel()->getString(), "11");
    game().setHeroObject(nullptr);
    // A changed value that must not reach the label: with no hero object the logic leaves 4321
    // standing.
    game().setHeroInfo(GameManager::kCopper, 5);
    stackLayer_->doLayersLogic();
    EXPECT_EQ(hub->getCopperLabel()->getString(), "4321");
}

// ---- the experience bar and text ----

struct ExperienceRow {
    const char* name;
    int e, next, start;
    float percent;
    std::string text;
};

// Sets six combinations of experience and thresholds on one open hub and checks the percentage,
// the bar node and the text. Two of the cases with a zero span show the cap and one does not: 50
// with both thresholds at 100 is below them and gives 0/0, while 400 or 500 with both at 400 gives
// a full bar and the cap text. At 250 in a span from 100 to 200 the bar stops at 100 percent but
// the text still says 150/100.
TEST_F(HubTest, TheExperienceBarAndTextGuardTheSpan) {
    MainCityLayer* hub = open();
    const std::string word = H::kXPWord;
    const ExperienceRow rows[] = {
        {"a level under way", 130, 200, 100, 30.0f, word + "30/100"},
        {"nothing gained yet", 100, 200, 100, 0.0f, word + "0/100"},
        {"an empty span", 50, 100, 100, 0.0f, word + "0/0"},
        {"the level cap", 500, 400, 400, 100.0f, word + kCapText},
        {"the cap reached from below", 400, 400, 400, 100.0f, word + kCapText},
        {"past the next level", 250, 200, 100, 100.0f, word + "150/100"},
    };
    for (const ExperienceRow& row : rows) {
        SCOPED_TRACE(row.name);
        setExperience(row.e, row.next, row.start);
        stackLayer_->doLayersLogic();
        frames(1);
        EXPECT_FLOAT_EQ(hub->getXPPercent(), row.percent);
        ASSERT_NE(hub->getXPBar()->getFrontBar(), nullptr);
        EXPECT_FLOAT_EQ(hub->getXPBar()->getFrontBar()->getPercentage(), row.percent);
        EXPECT_EQ(hub->getXPText()->getLabelNode()->getString(), row.text);
    }
}

// ---- what the widgets open ----

struct OpenRow {
    int element;
    const char* call;  // the fake's record
};

// Taps each feature once and expects one recorded call and the matching screen on top. The screen
// is closed before the next tap, since it would otherwise lie over the hub.
TEST_F(HubTest, EachFeatureOpensItsScreen) {
    // Opens the soul card gate; at 0 the tap would bring the "not open yet" box instead.
    setVariable(H::kSoulCardVariable, 1);
    // The unlimited package's button is visible only while its storage holds something, so it
    // needs a good before it can be tapped.
    GoodsManager::instance().addGoodToNoLimitedStorage(createGoodByType(1, G::kStone));
    MainCityLayer* hub = open();
    const OpenRow rows[] = {
        {H::kBag, "bag"},           {H::kSkills, "skills"},       {H::kSoulCards, "soulCardScreen"},
        {H::kStrengthen, "strengthen"}, {H::kInlay, "inlay"},     {H::kRefine, "refine"},
        {H::kStorage, "storage"},   {H::kUnlimitedPackage, "unlimitedPackage"},
        {H::kOutfit, "outfit"},     {H::kGodFight, "godFight"},   {H::kStore, "store"},
        {H::kFirstGift, "firstGift"}, {H::kNewbieGift, "newbieGift plain"}, {H::kPowerUp, "powerUpHub"},
    };
    for (const OpenRow& row : rows) {
        SCOPED_TRACE(row.call);
        screens_->calls.clear();
        tapElement(row.element);
        EXPECT_EQ(screens_->calls, std::vector<std::string>{row.call});
        TWUILayer* screen = top();
        // An ASSERT, because close() below would otherwise remove the hub itself and spoil the
        // remaining rows.
        ASSERT_NE(screen, hub) << "nothing on the stack";
        // The screen's name is the record up to its first space: "newbieGift plain" gives
        // "newbieGift". Without a space find() returns npos and the whole record is compared.
        EXPECT_EQ(screen->getName(), std::string(row.call).substr(0, std::string(row.call).find(' ')));
        close(screen);
    }
    // The screens that exist open themselves.
    screens_->calls.clear();
    tapElement(H::kOptions);
    EXPECT_NE(dynamic_cast<GUIOptionLayer*>(top()), nullptr);
    close(top());
    tapElement(H::kMissions);
    EXPECT_NE(dynamic_cast<GUIassignmentLayer*>(top()), nullptr);
    close(top());
    tapElement(H::kRewards);
    EXPECT_NE(dynamic_cast<GUIrewardLayer*>(top()), nullptr);
    close(top());
    EXPECT_TRUE(screens_->calls.empty());
    // The store's mark went with the first tap on the store and stays gone.
    EXPECT_FALSE(hub->getStoreMark()->isVisible());
}

// With both variables at 0 each feature answers with the timed box. No screen opens, no level
// starts and the three tickets stay.
TEST_F(HubTest, SoulCardsAndTheLevelChallengeWaitForTheirVariables) {
    setVariable(H::kSoulCardVariable, 0);
    setVariable(H::kChallengeVariable, 0);
    setVariable(LevelChallengeInfo::kTicketVariable, 3);
    MainCityLayer* hub = open();
    tapElement(H::kSoulCards);
    EXPECT_TRUE(screens_->calls.empty());
    EXPECT_EQ(top(), hub);
    ASSERT_NE(box(GUIreminderLayer::kTimedTip), nullptr);
    EXPECT_TRUE(boxSays(kNotOpen));
    // The second feature shows the same text, so the first box has to be gone or it would satisfy
    // the last check.
    frames(60);  // the timed box goes
    ASSERT_EQ(box(GUIreminderLayer::kTimedTip), nullptr);

    tapElement(H::kLevelChallenge);
    EXPECT_TRUE(states_.empty());
    EXPECT_EQ(GameDataManager::instance().getSystemVariateValue(LevelChallengeInfo::kTicketVariable), 3);
    EXPECT_TRUE(boxSays(kNotOpen));
}

// With a ticket in hand the challenge starts without a question: one ticket goes, 2 to 1, and the
// copper stays at 1000.
TEST_F(HubTest, AChallengeTicketStartsTheChallengeAtOnce) {
    setVariable(H::kChallengeVariable, 1);
    setVariable(LevelChallengeInfo::kTicketVariable, 2);
    open();
    // No frame after this: the state switch would take the scene away.
    tap(test::hubElementMiddle(H::kLevelChallenge));
    EXPECT_EQ(states_, std::vector<int>{GameStateManager::kLevelLoading});
    EXPECT_EQ(game().getNextSceneID(), kChallengeScene) << "the level-8 challenge of a level-10 hero";
    EXPECT_TRUE(game().isChallengeMode());
    EXPECT_EQ(GameDataManager::instance().getSystemVariateValue(LevelChallengeInfo::kTicketVariable), 1);
    EXPECT_EQ(hero(GameManager::kCopper), 1000);
    EXPECT_EQ(box(GUIreminderLayer::kSureButton), nullptr);
}

// Intended: with an empty challenge table there is no row 0 to fall back
// on, so the button starts nothing and takes no ticket.
TEST_F(HubTest, NoChallengeRowStartsNothing) {
    std::vector<datafmt::DataTable> t = test::PayTestData::tables();
    t.resize(46);
    // The challenge table keeps its column types but has no rows. The gate is open and tickets are
    // there, so the empty table is the one thing that can stop the start.
    t[45].types = {1, 1, 1, 1, 0, 1};
    test::GoodsTestData::load(t);
    setVariable(H::kChallengeVariable, 1);
    setVariable(LevelChallengeInfo::kTicketVariable, 2);
    open();
    tapElement(H::kLevelChallenge);
    EXPECT_TRUE(states_.empty());
    EXPECT_EQ(GameDataManager::instance().getSystemVariateValue(LevelChallengeInfo::kTicketVariable), 2);
    EXPECT_EQ(box(GUIreminderLayer::kSureButton), nullptr);
}

// With no tickets the tap only asks. Pressing OK takes the record's price, 1000 - 300 = 700
// copper, and starts the level-8 challenge.
TEST_F(HubTest, WithoutTicketsTheChallengeAsksAndItsOkPays) {
    setVariable(H::kChallengeVariable, 1);
    setVariable(LevelChallengeInfo::kTicketVariable, 0);
    open();
    tapElement(H::kLevelChallenge);
    EXPECT_TRUE(states_.empty()) << "nothing before the box is answered";
    GUIreminderLayer* ask = box(GUIreminderLayer::kSureButton);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->getLocalZOrder(), kZBox);
    EXPECT_TRUE(boxSays("adept trial [rank 8")) << "the record's text as written";
    frames(12);
    ASSERT_NE(ask->getSureButton(), nullptr);
    tap(middleOf(ask->getSureButton()));  // and no frame after it
    EXPECT_EQ(states_, std::vector<int>{GameStateManager::kLevelLoading});
    EXPECT_EQ(game().getNextSceneID(), kChallengeScene);
    EXPECT_EQ(hero(GameManager::kCopper), 1000 - kChallengePrice);
}

// ---- highlights and the bar ----

TEST_F(HubTest, TheRewardAndSkillLightsUnfoldTheBar) {
    // A level-10 hero has the level-5 reward to claim, and no skill points.
    MainCityLayer* hub = open();
    dynamicButtonManagement* bar = hub->getFunctionBar();
    frames(2);
    EXPECT_TRUE(hub->getAwardLight(0)->isVisible());
    EXPECT_TRUE(hub->getAwardLight(1)->isVisible());
    EXPECT_FALSE(hub->getSkillLight(0)->isVisible()) << "the bar's layout leaves the highlight off";
    EXPECT_FALSE(hub->getSkillLight(1)->isVisible());

    // Expects an unfolded bar, as the toggle would unfold a folded one. Ten frames let the
    // movement finish, and the ASSERT stops a wrong state from being taken as the start of the
    // next step.
    auto fold = [&] {
        tapElement(H::kBarToggle);
        frames(10);
        ASSERT_EQ(bar->state_, dynamicButtonManagement::kFolded);
    };
    fold();
    game().setMainCityAwardLight(false);
    // Checked with no frame in between, so even the beginning of an unfold would be noticed.
    EXPECT_EQ(bar->state_, dynamicButtonManagement::kFolded) << "switching a light off leaves the bar";
    EXPECT_FALSE(hub->getAwardLight(0)->isVisible());
    game().setMainCityAwardLight(true);
    // Switching the light on starts the unfold at once; the frames after it only complete the
    // movement.
    EXPECT_EQ(bar->state_, dynamicButtonManagement::kUnfolding);
    frames(10);
    EXPECT_EQ(bar->state_, dynamicButtonManagement::kUnfolded);
    EXPECT_TRUE(hub->getAwardLight(0)->isVisible());

    fold();
    game().setMainCitySkillLight(true);
    frames(10);
    EXPECT_EQ(bar->state_, dynamicButtonManagement::kUnfolded);
    EXPECT_TRUE(hub->getSkillLight(0)->isVisible());
    EXPECT_TRUE(hub->getSkillLight(1)->isVisible());
    // The light goes off while the bar is unfolded. The fold and unfold that follow make sure that
    // the bar does not bring the highlight back along with its buttons.
    game().setMainCitySkillLight(false);
    fold();
    tapElement(H::kBarToggle);
    frames(10);
    EXPECT_EQ(bar->state_, dynamicButtonManagement::kUnfolded);
    EXPECT_FALSE(hub->getSkillLight(0)->isVisible()) << "an unfold shows what it holds, but not this";

    // The tutorial's unfold acts only on a folded bar.
    fold();
    game().unfoldMainCityButtons();
    EXPECT_EQ(bar->state_, dynamicButtonManagement::kUnfolding);
}

TEST_F(HubTest, NothingToClaimAndSkillPointsAtEntry) {
    // The reward light goes by the level in the hero info: the hero object still says 10 here, and
    // the light must be off. Level 1 is below the reward's level 5.
    game().setHeroInfo(GameManager::kLevel, 1);
    // Points present on entry must light both skill highlights with no call to
    // setMainCitySkillLight().
    game().setHeroInfo(GameManager::kSkillPoints, 2);
    MainCityLayer* hub = open();
    frames(2);
    EXPECT_FALSE(hub->getAwardLight(0)->isVisible());
    EXPECT_FALSE(hub->getAwardLight(1)->isVisible());
    EXPECT_TRUE(hub->getSkillLight(0)->isVisible());
    EXPECT_TRUE(hub->getSkillLight(1)->isVisible());
}

TEST_F(HubTest, TheUnlimitedPackageFollowsItsStorageEveryFrame) {
    MainCityLayer* hub = open();
    const int group[] = {H::kUnlimitedPackage, H::kUnlimitedPlate, H::kUnlimitedMarkA, H::kUnlimitedMarkB};
    // The four widgets have to switch together, so each check covers the whole group.
    auto groupShown = [&](bool visible) {
        for (int e : group) EXPECT_EQ(shown(hub->getWidget(e)), visible) << "element " << e;
    };
    groupShown(false);
    // With open()'s own frame this makes 46, the same count after which the filled storage below
    // has shown its reminder.
    frames(45);
    EXPECT_EQ(box(GUIreminderLayer::kTimedTip), nullptr) << "no reminder for an empty storage";

    std::shared_ptr<BaseGood> stone = createGoodByType(1, G::kStone);
    GoodsManager::instance().addGoodToNoLimitedStorage(stone);
    frames(1);
    groupShown(true);
    // Removes the entry the storage itself holds, taken from its front, and empties it again.
    GoodsManager::instance().removeGoodFromNoLimitedStorage(GoodsManager::instance().getNoLimitedStorage().front());
    frames(1);
    groupShown(false);

    // Goods there when the hub opens: shown from the first frame, and the
    // reminder one second later.
    close(hub);
    GoodsManager::instance().addGoodToNoLimitedStorage(stone);
    hub = open();
    groupShown(true);
    // Together with the 15 frames below this brackets the reminder: not there after 31 frames
    // counting open()'s, there after 46.
    frames(30);
    EXPECT_EQ(box(GUIreminderLayer::kTimedTip), nullptr);
    frames(15);
    ASSERT_NE(box(GUIreminderLayer::kTimedTip), nullptr);
    EXPECT_TRUE(boxSays("goods are waiting"));
    EXPECT_TRUE(boxSays("take them out"));
}

// ---- the stick, the keys and the back key ----

TEST_F(HubTest, DirectionKeysSteerTheStickAndAReleaseFallsBackToAKeyStillHeld) {
    open();
    struct Step {
        int key;
        bool down;
        int32_t state;
        float angle;
    };
    const Step steps[] = {
        {SDLK_a, true, 3, -90}, {SDLK_d, true, 3, 90}, {SDLK_d, false, 3, -90}, {SDLK_a, false, 2, 0},
        {SDLK_w, true, 3, 0},   {SDLK_q, false, 3, 0},  {SDLK_w, false, 2, 0},
    };
    for (const Step& s : steps) {
        keyEvent(s.key, s.down);
        // The cast to char works because SDL's codes for letter keys are their ASCII values.
        SCOPED_TRACE(std::string(s.down ? "down " : "up ") + char(s.key));
        EXPECT_EQ(stick().state, s.state);
        EXPECT_FLOAT_EQ(stick().angle, s.angle);
    }
    // Another screen over the hub: no steering.
    tapElement(H::kBag);
    keyEvent(SDLK_a, true);
    EXPECT_EQ(stick().state, 2);
    // Lets the key go again so that it does not stay held past the check.
    keyEvent(SDLK_a, false);
}

TEST_F(HubTest, TheStickWritesRecordZeroAndTakesTheFollowOption) {
    MainCityLayer* hub = open();
    UIJoyStick* joy = hub->getJoyStick();
    ASSERT_NE(joy, nullptr);
    EXPECT_EQ(joy->getCentre(), test::hubStickCentre());
    touchDown(test::hubStickCentre());
    // 60 to the right of the centre with a radius of 120 gives the ratio 0.5 and the angle 90
    // expected below.
    touchMove(test::hubStickCentre() + engine::Vec2(60, 0));
    frames(3);
    EXPECT_EQ(stick().state, 3);
    EXPECT_FLOAT_EQ(stick().angle, joy->getAngle());
    EXPECT_NEAR(stick().angle, 90.0f, 0.1f);
    EXPECT_FLOAT_EQ(stick().ratio, 0.5f);
    touchUp(test::hubStickCentre() + engine::Vec2(60, 0));
    // No frame runs after the release, so the stick has to write its record in the touch handler
    // itself.
    EXPECT_EQ(stick().state, 2);

    EXPECT_TRUE(joy->isVisible());
    game().setJoyStickFollow(true);
    EXPECT_FALSE(joy->isVisible()) << "a following stick hides until touched";
    close(hub);
    // The option is kept outside the hub and outlives it, so it is set back by hand.
    game().setJoyStickFollow(false);
}

TEST_F(HubTest, TheBackKeyOpensTheExitBoxOnlyWhileTheHubIsOnTop) {
    open();
    // Each press expects the exit box again, so the box opened by the press before must not count
    // as a screen over the hub.
    for (int key : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_RETURN}) {
        screens_->calls.clear();
        // The loop variable hides the fixture's key() method, hence the this->.
        this->key(key);
        EXPECT_EQ(screens_->calls, std::vector<std::string>{"exitBox"}) << key;
    }
    tapElement(H::kBag);
    // Opening the bag was recorded too, so the list is cleared before the key that must add
    // nothing.
    screens_->calls.clear();
    this->key(SDLK_ESCAPE);
    EXPECT_TRUE(screens_->calls.empty());
}

// A screen above the hub veils the town and every widget of the hub, the
// buttons it leaves uncovered too, until the hub has the focus again; a box
// on the box layer leaves the hub the focus and no veil.
TEST_F(HubTest, AScreenAboveVeilsTheHubUntilItCloses) {
    // Keeps the level challenge closed, so that the tap at the end brings a box and not a switch
    // of state.
    setVariable(H::kChallengeVariable, 0);
    MainCityLayer* hub = open();
    const engine::Vec2 at = test::hubElementMiddle(H::kStore);
    // Draws the scene anew and reads the pixel in the middle of the store's button; call it after
    // each change to see its effect.
    auto store = [&] {
        render();
        return pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    };
    const testsupport::RGBA bare = store();
    // The button has to be bright enough for darkening to show. On a near-black pixel the veiled
    // colour would hardly differ from the bare one.
    ASSERT_GT(bare.r + bare.g + bare.b, 300) << "the store's button is drawn there";
    EXPECT_FALSE(hub->getVeil()->isVisible());

    // A screen that draws nothing of its own.
    TWUILayer* above = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    stackLayer_->addUILayer(above);
    stackLayer_->showUILayer(above);
    frames(1);
    EXPECT_TRUE(hub->getVeil()->isVisible());
    const testsupport::RGBA veiled = store();
    // Black at 150 of 255 over the button.
    EXPECT_TRUE(testsupport::near(veiled, bare.r * 105 / 255, bare.g * 105 / 255, bare.b * 105 / 255, 3)) << veiled;

    close(above);
    EXPECT_FALSE(hub->getVeil()->isVisible());
    // Compared exactly, so no trace of the veil may remain after closing.
    EXPECT_EQ(store(), bare);

    tapElement(H::kLevelChallenge);
    ASSERT_TRUE(boxSays(kNotOpen));
    frames(1);
    EXPECT_FALSE(hub->getVeil()->isVisible());
}

// ---- purchases ----

TEST_F(HubTest, QuickPurchaseOneTestsThePayingFlagFirst) {
    setPackMode(1);
    open();
    // Stands for a purchase in progress. Both values differ from what the button would choose, so
    // an overwrite would be seen.
    pay().setCurPackageIndex(2);
    pay().setPayPointName("YuanBao60");
    pay().setPaying(true);
    tapElement(H::kQuickPurchase1);
    EXPECT_EQ(pay().getCurPackageIndex(), 2) << "a tap during a purchase changes what it grants";
    EXPECT_EQ(pay().getPayPointName(), "YuanBao60");
    EXPECT_FALSE(pay().purchase().has_value());

    pay().setPaying(false);
    tapElement(H::kQuickPurchase1);
    // An ASSERT, as the optional is dereferenced on the next lines.
    ASSERT_TRUE(pay().purchase().has_value());
    EXPECT_EQ(pay().purchase()->payPoint, "YuanBao300");
    EXPECT_EQ(pay().purchase()->packIndex, H::kQuickIngotPack);
    // Declines the purchase and lets the pay flow settle, so that none is left open at the end of
    // the test.
    answerConfirmation(false);
    settle();
}

struct PurchaseRow {
    const char* name;
    int packMode;
    int element;
    const char* payPoint;  // the purchase started, or null
    // Compared only when payPoint is set; the 0 in the other rows is a filler.
    int packIndex;
    const char* screen;  // the screen opened, or null
};

// Runs each button in its pack mode with a new hub per row. A row expects either a purchase or an
// opened screen, and the other outcome must stay out.
TEST_F(HubTest, TheQuickPurchasesAndTheStoreByPackMode) {
    const PurchaseRow rows[] = {
        // The last gift pack of the experience pack's name is pack 2.
        {"quick purchase 1, gift packs", 0, H::kQuickPurchase1, "ChaoZhiLiBao", 2, nullptr},
        {"quick purchase 2, gift packs", 0, H::kQuickPurchase2, "ChaoZhiLiBao", 2, nullptr},
        {"quick purchase 2, ingot packs", 1, H::kQuickPurchase2, nullptr, 0, "propsPack"},
        {"the store, gift packs", 0, H::kStore, nullptr, 0, "store"},
        {"the store, ingot packs: the props pack first", 1, H::kStore, nullptr, 0, "propsPack"},
    };
    for (const PurchaseRow& row : rows) {
        SCOPED_TRACE(row.name);
        setPackMode(row.packMode);
        // Cleared for every row, so that the 3 checked for the store can come only from that row's
        // tap.
        game().setPendingAction(0);
        MainCityLayer* hub = open();
        screens_->calls.clear();
        tapElement(row.element);
        if (row.payPoint) {
            ASSERT_TRUE(pay().purchase().has_value());
            EXPECT_EQ(pay().purchase()->payPoint, row.payPoint);
            EXPECT_EQ(pay().purchase()->packIndex, row.packIndex);
            answerConfirmation(false);
            settle();
        } else {
            EXPECT_FALSE(pay().purchase().has_value());
        }
        EXPECT_EQ(screens_->calls, row.screen ? std::vector<std::string>{row.screen} : std::vector<std::string>{});
        if (row.element == H::kStore && row.packMode == 1)
            EXPECT_EQ(game().getPendingAction(), 3) << "the store opens after the offer";
        // Purchase rows leave the hub on top and need one close; rows that opened a screen close
        // that first and then the hub.
        if (top() != hub) close(top());
        close(hub);
    }
}

// ---- the form ----

TEST(HubForm, TheCheckerAsksForEveryElementTheHubReads) {
    // Stays 0 if the checker has no entry for the hub's form, and the comparison below then fails.
    int needed = 0;
    for (const datacheck::RequiredForm& f : datacheck::requiredForms())
        if (f.form == MainCityLayer::kForm) needed = f.widgets;
    const std::vector<int>& used = MainCityLayer::usedElements();
    // max_element() on an empty list returns its end, which must not be dereferenced.
    ASSERT_FALSE(used.empty());
    // Strictly less, since indices start at 0: a highest index of 20 needs at least 21 widgets.
    EXPECT_LT(*std::max_element(used.begin(), used.end()), needed);
    for (bool soul : {false, true})
        for (int e : MainCityLayer::barElements(soul))
            EXPECT_NE(std::find(used.begin(), used.end(), e), used.end()) << "bar element " << e;
}

}  // namespace
}  // namespace tw::uitest
