// The hub and the fight HUD on the demo data with the game's own screen
// creators: every widget that opens a screen, tapped as a player taps it,
// puts that screen on top, and the back key (or the pop-up's own button)
// takes it off again and leaves the hub or the HUD on top. Beside it, the
// screen table as the sources declare it: every creator is registered, and
// no body that stops for a missing operation names a screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/2d/MenuItem.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/PopupLayer.h"
#include "game/Screens/ScreenRegistry.h"
#include "game/Screens/bag/GUInoLimitPackageLayer.h"
#include "game/Screens/bag/GUIparcelLayer.h"
#include "game/Screens/bag/GUIskillLayer.h"
#include "game/Screens/bag/GUIsoulLayer.h"
#include "game/Screens/bag/GUIstorageLayer.h"
#include "game/Screens/frontend/GUIOptionLayer.h"
#include "game/Screens/goods/GUIassignmentLayer.h"
#include "game/Screens/goods/GUIrewardLayer.h"
#include "game/Screens/growth/GUIRefineLayer.h"
#include "game/Screens/growth/GUIinlayLayer.h"
#include "game/Screens/growth/GUIintencifyLayer.h"
#include "game/Screens/store/GUIOutfitLayer.h"
#include "game/Screens/store/GUIfightValUpLayer.h"
#include "game/Screens/store/GUIfirstGift.h"
#include "game/Screens/store/GUIgodFightLayer.h"
#include "game/Screens/store/GUInewbieGift.h"
#include "game/Screens/store/GUIpropLayer.h"
#include "game/Screens/store/GUIstoreLayer.h"
#include "game/Screens/world/GUIfightLayer.h"
#include "game/Screens/world/MainCityLayer.h"
#include "tests/game/Screens/world/DemoGameKit.h"

namespace tw::uitest {
namespace {

using H = MainCityLayer;
using F = GUIfightLayer;

template <typename T>
bool isA(engine::Node* node) {
    return dynamic_cast<T*>(node) != nullptr;
}

struct WidgetRow {
    const char* name;
    int element;
    bool (*isScreen)(engine::Node*);
    // The screen the first one's close leaves on top, if any.
    bool (*thenScreen)(engine::Node*) = nullptr;
};

class HubWiringTest : public DemoGameTest {
protected:
    HubWiringTest() {
        // The real hub and HUD, and the screens the game registers.
        GameRunScene::setModeScreenMaker(nullptr);
        screens_.reset();
        registerScreens();
        // The shell's own box (its tests are the shell's); here it only counts.
        screenTable().exitBox = [this] { ++exitBoxes_; };
    }
    ~HubWiringTest() override {
        screenTable() = ScreenTable();
        for (int state : {GameStateManager::kPreLoad, GameStateManager::kMainMenu, GameStateManager::kDeveloperMenu,
                          GameStateManager::kHeroSelect, GameStateManager::kLogin, GameStateManager::kSaveSlots})
            GameStateManager::setCreator(state, nullptr);
    }

    // Through the loading scene into the game scene, its fade over.
    GameRunScene* go(const std::string& key, int mode) {
        game().setNextSceneID(sceneNamed(key));
        GameStateManager::instance().setGameState(GameStateManager::kLevelLoading, false);
        EXPECT_TRUE(framesUntil([mode] { return gameScene() != nullptr && game().getGameMode() == mode; }, 120))
            << "never reached " << key;
        return gameScene();
    }
    static TWUIManageLayer* stack() { return game().getUIManager(); }
    // The screen of the stack's highest z-order.
    static TWUILayer* top() {
        TWUILayer* found = nullptr;
        if (!stack()) return nullptr;
        for (engine::Node* child : stack()->getChildren())
            if (!found || child->getLocalZOrder() > found->getLocalZOrder()) found = dynamic_cast<TWUILayer*>(child);
        return found;
    }
    static engine::Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        engine::Vec2 anchor(node->getAnchorPoint().x * size.width, node->getAnchorPoint().y * size.height);
        if (node->isIgnoreAnchorPointForPosition()) anchor = engine::Vec2::ZERO;
        return node->getParent()->convertToWorldSpace(node->getPosition() - anchor +
                                                      engine::Vec2(size.width / 2, size.height / 2));
    }
    // One row: the widget tapped opens its screen on top; the back key
    // takes it off, and the mode screen is on top again, taking touches.
    void opensAndCloses(const WidgetRow& row, engine::Node* widget, TWUILayer* modeScreen) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(widget, nullptr) << "no widget " << row.element;
        ASSERT_TRUE(widget->isVisible()) << "widget " << row.element << " is hidden";
        tap(middleOf(widget));
        frames(2);
        TWUILayer* opened = top();
        ASSERT_NE(opened, modeScreen) << "widget " << row.element << " opened nothing";
        EXPECT_TRUE(row.isScreen(opened)) << "widget " << row.element << " opened " << typeid(*opened).name();
        engine::WeakRef<TWUILayer> weak(opened);
        key(SDLK_ESCAPE);
        frames(2);
        if (row.thenScreen) {
            TWUILayer* next = top();
            ASSERT_NE(next, modeScreen) << "its close opened nothing after it";
            EXPECT_TRUE(row.thenScreen(next)) << "its close opened " << typeid(*next).name();
            EXPECT_EQ(weak.get() ? weak->getParent() : nullptr, nullptr) << "the back key left it on the stack";
            weak = engine::WeakRef<TWUILayer>(next);
            key(SDLK_ESCAPE);
            frames(2);
        }
        EXPECT_EQ(weak.get() ? weak->getParent() : nullptr, nullptr) << "the back key left it on the stack";
        EXPECT_EQ(top(), modeScreen);
        EXPECT_TRUE(modeScreen->isTouchEnabled()) << "the mode screen has the focus again";
        EXPECT_EQ(exitBoxes_, 0) << "the back key that closed a screen reached the hub too";
        exitBoxes_ = 0;
    }

    int exitBoxes_ = 0;
};

TEST_F(HubWiringTest, EveryHubWidgetAndHudButtonOpensItsScreenWhichClosesAgain) {
    // The soul cards are on the bar of a hero chosen on the hero selection
    // and open with their variable; the unlimited package shows while it
    // holds a good; pack mode 0 opens the store itself.
    game().setFixedHeroRole(H::kChosenRole);
    GameDataManager::instance().setSystemVariateValue(H::kSoulCardVariable, 1);
    std::shared_ptr<BaseGood> good = createGoodByType(BaseGood::eSundry, 0);
    ASSERT_NE(good, nullptr);
    GoodsManager::instance().addGoodToNoLimitedStorage(good);
    game().setPackMode(0);
    GoodsManager::instance().loadPayTables(0);

    GameRunScene* town = go("town", GameManager::kHubMode);
    ASSERT_NE(town, nullptr);
    // The 2 s input block has its own test; the rows need not wait for it.
    if (engine::Node* blocker = town->getChildByTag(kTagInputBlocker)) blocker->removeFromParent();
    auto* hub = dynamic_cast<MainCityLayer*>(top());
    ASSERT_NE(hub, nullptr);
    // A second in, the hub says goods wait in the unlimited storage, in a
    // tip that takes every touch until it goes a second later.
    auto reminder = [] {
        for (engine::Node* child : game().getBoxLayer()->getChildren())
            if (dynamic_cast<GUIreminderLayer*>(child)) return true;
        return false;
    };
    ASSERT_TRUE(framesUntil(reminder, 50)) << "no reminder of the unlimited storage";
    ASSERT_TRUE(framesUntil([&] { return !reminder(); }, 50));
    const WidgetRow hubRows[] = {
        {"bag", H::kBag, &isA<GUIparcelLayer>},
        {"skills", H::kSkills, &isA<GUIskillLayer>},
        {"soul cards", H::kSoulCards, &isA<GUIsoulLayer>},
        {"strengthen", H::kStrengthen, &isA<GUIintencifyLayer>},
        {"inlay", H::kInlay, &isA<GUIinlayLayer>},
        {"refine", H::kRefine, &isA<GUIRefineLayer>},
        {"storage", H::kStorage, &isA<GUIstorageLayer>},
        {"unlimited package", H::kUnlimitedPackage, &isA<GUInoLimitPackageLayer>},
        {"outfit", H::kOutfit, &isA<GUIOutfitLayer>},
        {"god fight", H::kGodFight, &isA<GUIgodFightLayer>},
        {"store", H::kStore, &isA<GUIstoreLayer>},
        {"first gift", H::kFirstGift, &isA<GUIfirstGift>},
        {"newbie gift", H::kNewbieGift, &isA<GUInewbieGift>},
        {"power up", H::kPowerUp, &isA<GUIfightValUpLayer>},
        {"options", H::kOptions, &isA<GUIOptionLayer>},
        {"missions", H::kMissions, &isA<GUIassignmentLayer>},
        {"rewards", H::kRewards, &isA<GUIrewardLayer>},
    };
    for (const WidgetRow& row : hubRows) opensAndCloses(row, hub->getWidget(row.element), hub);
    // In pack mode 1 the second quick purchase offers the props pack, and
    // so does the store first, which opens when the offer is declined.
    game().setPackMode(1);
    GoodsManager::instance().loadPayTables(1);
    opensAndCloses({"props pack", H::kQuickPurchase2, &isA<GUIpropLayer>}, hub->getWidget(H::kQuickPurchase2), hub);
    opensAndCloses({"store after the props pack", H::kStore, &isA<GUIpropLayer>, &isA<GUIstoreLayer>},
                   hub->getWidget(H::kStore), hub);
    game().setPackMode(0);
    GoodsManager::instance().loadPayTables(0);
    // On top, the hub's own back key asks for the exit box.
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(exitBoxes_, 1);
    EXPECT_EQ(top(), hub);
    exitBoxes_ = 0;

    // The HUD: a skill point lights the skills' shortcut; the bag's shows
    // when the bag is full, as the game's switch says here.
    game().setHeroInfo(GameManager::kSkillPoints, 1);
    ASSERT_NE(go("camp", GameManager::kLevelMode), nullptr);
    auto* hud = dynamic_cast<GUIfightLayer*>(top());
    ASSERT_NE(hud, nullptr) << (top() ? typeid(*top()).name() : "no screen") << " mode " << game().getGameMode();
    game().setFightPackageVisible(true);
    frames(1);
    opensAndCloses({"HUD bag", F::kPackageButton, &isA<GUIparcelLayer>}, hud->getPackageButton(), hud);
    opensAndCloses({"HUD skills", F::kSkillButton, &isA<GUIskillLayer>}, hud->getSkillButton(), hud);

    // The way out asks first, in a pop-up of its own over the HUD; "No"
    // takes the pop-up away and the level goes on.
    SCOPED_TRACE("HUD exit");
    ASSERT_NE(hud->getExitButton(), nullptr);
    ASSERT_TRUE(hud->getExitButton()->isVisible());
    auto popup = [hud]() -> PopupLayer* {
        for (engine::Node* child : hud->getChildren())
            if (auto* p = dynamic_cast<PopupLayer*>(child)) return p;
        return nullptr;
    };
    tap(middleOf(hud->getExitButton()));
    frames(12);
    PopupLayer* ask = popup();
    ASSERT_NE(ask, nullptr);
    engine::MenuItemImage* no = nullptr;
    for (engine::MenuItemImage* item : ask->getMenuItems())
        if (item->getTag() == F::kExitNoTag) no = item;
    ASSERT_NE(no, nullptr);
    tap(middleOf(no));
    frames(2);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(top(), hud);
    EXPECT_EQ(gameScene() != nullptr ? game().getGameMode() : -1, GameManager::kLevelMode);
}

// ---- the table as the sources declare it ----

std::string sourceRoot() { return testsupport::dataPath("../.."); }

// The creators the screen table declares: its std::function members, the
// open screens' hooks (OpenScreen<...>) left out.
std::vector<std::string> declaredCreators() {
    const std::string header = testsupport::readFile(sourceRoot() + "/game/Component/UI/ScreenTable.h");
    EXPECT_FALSE(header.empty());
    const size_t begin = header.find("struct ScreenTable {");
    const size_t end = header.find("\n};", begin);
    EXPECT_NE(begin, std::string::npos);
    const std::string body = header.substr(begin, end - begin);
    std::vector<std::string> names;
    const std::regex member(R"(^\s*std::function<.*>\s+(\w+);)");
    std::string line;
    for (size_t at = 0; at < body.size();) {
        const size_t next = body.find('\n', at);
        line = body.substr(at, next == std::string::npos ? std::string::npos : next - at);
        std::smatch m;
        if (std::regex_search(line, m, member)) names.push_back(m[1]);
        at = next == std::string::npos ? body.size() : next + 1;
    }
    return names;
}

struct CreatorRow {
    const char* name;
    bool (*filled)(const ScreenTable&);
};

TEST(ScreenTableWiring, RegisterScreensFillsEveryCreatorTheTableDeclares) {
    // The shell sets the exit box itself when it starts (tested with the
    // shell); every other creator is the screens module's.
#define ROW(member) {#member, [](const ScreenTable& t) { return static_cast<bool>(t.member); }}
    const CreatorRow rows[] = {
        ROW(settlement), ROW(finish),     ROW(timeModeFail),   ROW(revive),       ROW(newbieGift),
        ROW(firstGift),  ROW(relicPack),  ROW(propsPack),      ROW(rechargeGift), ROW(store),
        ROW(powerUpHub), ROW(dungeonSelect), ROW(demonTower),  ROW(resetRevivePrice), ROW(bag),
        ROW(skills),     ROW(soulCardScreen), ROW(strengthen), ROW(inlay),        ROW(refine),
        ROW(storage),    ROW(unlimitedPackage), ROW(outfit),   ROW(godFight),
    };
#undef ROW
    const std::set<std::string> shells = {"exitBox"};
    std::set<std::string> known(shells);
    for (const CreatorRow& row : rows) known.insert(row.name);
    const std::vector<std::string> declared = declaredCreators();
    ASSERT_GT(declared.size(), 20u) << "the header's members were not found";
    for (const std::string& name : declared)
        EXPECT_TRUE(known.count(name)) << "ScreenTable::" << name << " is new: give it a creator in registerScreens "
                                       << "and a row here";
    for (const CreatorRow& row : rows)
        EXPECT_NE(std::find(declared.begin(), declared.end(), row.name), declared.end())
            << row.name << " is no longer declared";

    screenTable() = ScreenTable();
    registerScreens();
    for (const CreatorRow& row : rows) EXPECT_TRUE(row.filled(screenTable())) << row.name << " is not registered";
    screenTable() = ScreenTable();
    for (int state : {GameStateManager::kPreLoad, GameStateManager::kMainMenu, GameStateManager::kDeveloperMenu,
                      GameStateManager::kHeroSelect, GameStateManager::kLogin, GameStateManager::kSaveSlots,
                      GameStateManager::kLevelLoading, GameStateManager::kGameScene})
        GameStateManager::setCreator(state, nullptr);
}

// Every class a header under game/Screens declares.
std::set<std::string> screenClasses() {
    namespace fs = std::filesystem;
    std::set<std::string> names;
    const std::regex declared(R"((^|\n)class (\w+)[^;{]*\{)");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot() + "/game/Screens")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
        const std::string text = testsupport::readFile(entry.path().string());
        for (std::sregex_iterator m(text.begin(), text.end(), declared), end; m != end; ++m) names.insert((*m)[2]);
    }
    return names;
}

// What the missing-operation calls of one source name of `names`, as words
// ("bag" names the bag, "baggage" does not; "screen::" any call of the
// table's).
std::vector<std::string> missingCallsNaming(const std::string& text, const std::vector<std::string>& names) {
    static const std::regex call(R"((TW_MISSING|missingOperation)\s*\(([^;]*))");
    std::vector<std::string> hits;
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
        const std::string what = (*m)[2];
        for (const std::string& name : names) {
            const std::regex named("\\b" + name + (name.back() == ':' ? "" : "\\b"));
            if (std::regex_search(what, named)) hits.push_back(name + " in " + what);
        }
    }
    return hits;
}

// A body that stops for a missing operation names what it misses; none
// under game/ may name a screen, a screen's class or a creator of the table:
// those are all built.
TEST(ScreenTableWiring, NoMissingOperationNamesAScreen) {
    const std::set<std::string> classes = screenClasses();
    // The screens the hub, the HUD and the table reach, as their headers
    // declare them.
    for (const char* name :
         {"MainCityLayer", "GUIfightLayer", "GUIparcelLayer", "GUIstorageLayer", "GUInoLimitPackageLayer",
          "GUIskillLayer", "GUIsoulLayer", "IntroduceLayer", "EvolutionLayer", "GUIintencifyLayer", "GUIinlayLayer",
          "GUIRefineLayer", "GUIresolverAndCompose", "GUIstoreLayer", "GUIOutfitLayer", "GUIgodFightLayer",
          "GUIfirstGift", "GUInewbieGift", "GUIrelicLayer", "GUIpropLayer", "GUIChongZhiHaoLiLayer",
          "GUIfightValUpLayer", "GUIOptionLayer", "GUIassignmentLayer", "GUIrewardLayer", "GUIfinishLayer",
          "GUIstatementLayer", "GUIreliveLayer", "GUItimeModeFail", "GUIFuBenLayer", "GUItownDemonTower",
          "GUImapLayer"})
        EXPECT_TRUE(classes.count(name)) << name << " is not declared under game/Screens";
    std::vector<std::string> names = declaredCreators();
    names.insert(names.end(), classes.begin(), classes.end());
    names.insert(names.end(), {"ScreenTable", "screen::"});

    // The scan itself, on two lines of its own.
    EXPECT_EQ(missingCallsNaming("TW_MISSING(\"GUIsoulLayer::setSelectedCard\");\n"
                                 "  ::tw::missingOperation(\"baggage weight\", __FILE__, __LINE__);",
                                 names),
              std::vector<std::string>{"GUIsoulLayer in \"GUIsoulLayer::setSelectedCard\")"});

    namespace fs = std::filesystem;
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot() + "/game")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        ++files;
        const std::string path = entry.path().string();
        // The seam's own declaration and body.
        if (path.find("game/Base/exit/Missing.") != std::string::npos) continue;
        for (const std::string& hit : missingCallsNaming(testsupport::readFile(path), names))
            ADD_FAILURE() << path.substr(sourceRoot().size()) << ": a missing operation names " << hit;
    }
    EXPECT_GT(files, 300) << "the game's sources were not found under " << sourceRoot();
}

}  // namespace
}  // namespace tw::uitest
