/*
 * Runs the main menu and decides what its start button leads to. The scene arranges the menu's
 * animations, adds the menu layer and starts the music; the layer builds its widgets on its first
 * enter and ties each button to a callback. Start carries the saves flag and fixed role seen at
 * that enter into runMenuStart, which asks decideMenuStart for a branch and then shows the offer,
 * switches the game state or begins a new game. A separate developer layer replaces the running
 * scene directly from a small table.
 */
#include "game/Screens/frontend/GameMainMenu.h"

#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/particles/ParticleSystemQuad.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/label/Label.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Screens/frontend/GUIOptionLayer.h"
#include "game/Screens/frontend/GUIabout.h"
#include "game/Screens/frontend/GamePreLoadLayer.h"
#include "game/Screens/frontend/SceneUIAnimations.h"

namespace tw {

namespace {

constexpr int kNoFixedRole = 100;
constexpr int kRechargeGiftKind = 6;
constexpr int kPendingMenuStart = 4;
constexpr SoundHandle kMenuMusic = 5001;
constexpr int kMenuBoxZ = 10;
constexpr const char* kMenuParticles = "partical/particle_texture.plist";
constexpr float kPlatformRest = 2.0f;

// The heroes' figures, decoded now: both when the hero selection may
// follow, else the fixed role's.
void preloadHeroFigures(int fixedRole) {
    const GameDataManager& data = GameDataManager::instance();
    std::vector<int> figures;
    // Without a fixed role both rows 0 and 1 are read. With one, count is 1, so only the first row
    // counts: a fixed role of 1 gives {1, 1} but loads row 1 once.
    const int rows[] = {fixedRole == kNoFixedRole ? 0 : fixedRole, 1};
    const int count = fixedRole == kNoFixedRole ? 2 : 1;
    for (int k = 0; k < count; ++k) {
        // A role without figure data is skipped, not treated as an error; of several figure ids
        // only the first is loaded.
        const std::vector<int>* figure = data.getPairData(tables::kRole, rows[k], tables::role::kFigure);
        if (figure && !figure->empty()) figures.push_back((*figure)[0]);
    }
    if (figures.empty()) return;
    AniData::IdList ids;
    ids.init(static_cast<uint32_t>(figures.size()));
    for (size_t k = 0; k < figures.size(); ++k) ids[static_cast<uint32_t>(k)] = figures[k];
    // The flag is global to the loader, so it is cleared just for this load and put back to
    // whatever it was. An early return between the two assignments would leave it cleared for
    // later loads.
    const bool deferred = deferMLGCompletion;
    deferMLGCompletion = false;
    AniData::releaseLevelAnimationsAtShutdown();
    GlobalResourceTables& global = ResourceLoader::globals();
    AniData::loadAnimations(AniData::kSplitArchive, ids, global.levelAnimations, global.levelMLGs, true);
    deferMLGCompletion = deferred;
}

}  // namespace

// The order of the tests is the rule. With saves, role 100 and pack mode 1, an empty noPopFreq
// gives kRechargeOffer, while "true" gives kSaveSlots; with no saves, pack mode 0 and role 2 the
// result is kNewGame. It reads no shared state, so the same arguments give the same answer.
MenuStart decideMenuStart(bool hasSaves, int fixedRole, int packMode, const std::string& noPopFreq) {
    if (packMode == 1 && noPopFreq != "true") return MenuStart::kRechargeOffer;
    if (hasSaves) return MenuStart::kSaveSlots;
    return fixedRole == kNoFixedRole ? MenuStart::kHeroSelect : MenuStart::kNewGame;
}

// The pay hook runs before the decision, whichever branch follows. Pack mode and the pay key are
// read at the click, unlike the two arguments, which date from the menu's enter.
void runMenuStart(bool hasSaves, int fixedRole) {
    GamePay& pay = GamePay::instance();
    pay.onMainMenuStart();
    GameManager& game = GameManager::instance();
    GameStateManager& states = GameStateManager::instance();
    switch (decideMenuStart(hasSaves, fixedRole, game.getPackMode(), pay.getKeyValue("pay.nopopFreq"))) {
        case MenuStart::kRechargeOffer:
            // The game manager runs the rest of the start once the offer
            // is bought or closed.
            game.showPayPackageLayer(kRechargeGiftKind, kPendingMenuStart);
            return;
        case MenuStart::kSaveSlots: states.setGameState(GameStateManager::kSaveSlots, false); return;
        case MenuStart::kHeroSelect: states.setGameState(GameStateManager::kHeroSelect, false); return;
        case MenuStart::kNewGame:
            // Reached only when the menu saw no saves, so slot 0 is used. The new game is set up
            // before the switch to the loading state.
            game.startNewGame(0, fixedRole);
            states.setGameState(GameStateManager::kLevelLoading, false);
            return;
    }
}

// ---- the scene ----

GameMainMenu* GameMainMenu::create() {
    return engine::createWith<GameMainMenu>([](GameMainMenu* s) { return s->init(); });
}

// The animations are arranged before the layer is created, because the layer's buttons are built
// from them.
void GameMainMenu::onEnter() {
    engine::Scene::onEnter();
    keepSceneUIAnimations(frontSceneUIAnimations(GameStateManager::kMainMenu));
    if (GameMainMenuLayer* layer = GameMainMenuLayer::create()) addChild(layer);
    SoundManager::instance().playSound(kMenuMusic);
}

// ---- the menu layer ----

GameMainMenuLayer::GameMainMenuLayer() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {
    swallowTouches_ = false;
}

GameMainMenuLayer* GameMainMenuLayer::create() { return engine::createWith<GameMainMenuLayer>(&TWUILayer::init); }

void GameMainMenuLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    // The widgets are built once; entering again must not add a second set. The back key is
    // enabled above this test, so that is repeated on each enter.
    if (!firstEnter()) return;

    // What start decides on is what the menu saw when it entered.
    const bool hasSaves = !StorageManager::instance().getGameSaveInfoBeforeRoleSelect().empty();
    const int fixedRole = GameManager::instance().getFixedHeroRole();
    preloadHeroFigures(fixedRole);
    const FormID form(kForm);
    AniUIButton* start =
        createAniButton(form, kStart, this, {.touchEnabled = true, .loop = true, .pressFeedback = true});
    // Both values are captured by copy, and the callback does not touch the layer.
    start->setClickCallback([hasSaves, fixedRole](engine::Ref*) { runMenuStart(hasSaves, fixedRole); });

    // Decorations: shown, never touched.
    for (int element = kFirstDecoration; element <= kLastDecoration; ++element) {
        // Runs over elements 1 to 5 without touchEnabled. Only element 2 gets past the next test
        // to the blinking action.
        AniUIButton* decoration = createAniButton(form, element, this, {.swallow = true, .pressFeedback = true});
        if (element != kBlinking) continue;
        decoration->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // One second down to opacity 0 and one second back to 255, so a full blink takes two
        // seconds and repeats for as long as the button lives.
        decoration->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(1.0f, 0), engine::FadeTo::create(1.0f, 255), nullptr)));
    }

    if (engine::ParticleSystemQuad* motes = engine::ParticleSystemQuad::create(kMenuParticles)) {
        // On a window 1280 wide the emitter stands at x 1280 * 0.5 - 50 = 590, on the bottom edge.
        motes->setPosition(engine::Director::getInstance()->getWinSize().width * 0.5f - 50, 0);
        motes->setAutoRemoveOnFinish(true);
        // One below the start button's order, so the particles are drawn behind it.
        addChild(motes, start->getLocalZOrder() - 1);
    }

    if (AniUIButton* options =
            createAniButton(form, kOptions, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
        options->setClickCallback([this](engine::Ref*) {
            // The box becomes the layer's sibling in the scene rather than its child; order 10
            // puts it above the menu layer, which is added without an order of its own.
            if (GUIOptionLayer* screen = GUIOptionLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE))
                if (getParent()) getParent()->addChild(screen, kMenuBoxZ);
        });
    if (AniUIButton* about =
            createAniButton(form, kAbout, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
        about->setClickCallback([this](engine::Ref*) {
            if (GUIabout* box = GUIabout::create())
                if (getParent()) getParent()->addChild(box, kMenuBoxZ);
        });
    // The platform button rests 2 s after a click, so a second tap in that
    // time does not call the hook again.
    if (GamePay::instance().hasExtraMenuButton())
        if (AniUIButton* platform =
                createAniButton(form, kPlatform, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
            platform->setClickCallback([platform](engine::Ref*) {
                // Touch goes off and the timer starts before the hook is called, so the rest holds
                // however long the hook takes. The timer runs on the button itself, so the
                // captured pointer cannot outlive the button.
                platform->setTouchEnabled(false);
                platform->runAction(engine::Sequence::create(
                    engine::DelayTime::create(kPlatformRest),
                    engine::CallFunc::create([platform] { platform->setTouchEnabled(true); }), nullptr));
                GamePay::instance().onExtraMenuButton();
            });

    setBackKeyCallback([](engine::Ref*) { screen::exitBox(); });
}

// ---- the developer menu ----

engine::Scene* MainMenu::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MainMenu* layer = create()) scene->addChild(layer);
    return scene;
}

MainMenu* MainMenu::create() { return engine::createWith<MainMenu>(&MainMenu::init); }

namespace {

struct DeveloperEntry {
    const char* name;
    std::function<engine::Scene*()> creator;
};

const DeveloperEntry kDeveloperEntries[] = {{"GameScene", &GamePreLoadLayer::createScene}};
// An item's z order doubles as its index into the table: entry k has to be added at 10000 + k, and
// the click callback subtracts the base again.
constexpr int kEntryZ = 10000;

}  // namespace

bool MainMenu::init() {
    if (!engine::Layer::init()) return false;
    menu_ = engine::Menu::create();
    engine::Label* label = engine::Label::createWithTTF(kDeveloperEntries[0].name, "fonts/arial.ttf", 24);
    // If the font cannot be loaded, an empty label stands in, so the menu item still has a label
    // to hold.
    if (!label) label = engine::Label::create();
    auto* item = engine::MenuItemLabel::create(label, [](engine::Ref* chosen) {
        const int index = static_cast<engine::Node*>(chosen)->getLocalZOrder() - kEntryZ;
        engine::Director* director = engine::Director::getInstance();
        // The caches are purged before the creator runs, so nothing the new scene loads is thrown
        // out by this call.
        director->purgeCachedData();
        director->replaceScene(kDeveloperEntries[index].creator());
    });
    item->setAnchorPoint(engine::Vec2(0, 0));
    menu_->addChild(item, kEntryZ);
    // The item's anchor is its lower left corner and the menu sits at the origin, so the text
    // starts at x 0, y 670.
    item->setPosition(0, 670);
    menu_->setContentSize(engine::Size(1280, 100));
    menu_->setPosition(0, 0);
    addChild(menu_);
    return true;
}

}  // namespace tw
