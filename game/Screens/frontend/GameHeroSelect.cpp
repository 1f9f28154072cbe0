/*
 * Lets the player pick one of three heroes and start a new game. The scene adds a layer whose
 * first entry builds the check boxes, the hidden skeletons and the buttons. From then on update()
 * reads the boxes at every tick and derives the visible skeleton and selectedHero_ from them,
 * while a click only works on its box and the description panel. Starting passes the hero and a
 * slot from newGameSlot() to startNewGameIn(). In a box, state 0 means chosen, so setChecked(0)
 * selects and setChecked(1) clears.
 */
#include "game/Screens/frontend/GameHeroSelect.h"

#include "engine/base/Create.h"
#include "game/Component/Animation/SkeletonAnimation.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/GameInfoManager.h"
#include "game/Screens/frontend/GUIsuitShowLayer.h"
#include "game/Screens/frontend/GameOnfile.h"
#include "game/Screens/frontend/GameStart.h"
#include "game/Screens/frontend/SceneUIAnimations.h"

namespace tw {

namespace {

const FormID kHeroForm(GameHeroSelectLayer::kForm);

struct HeroLook {
    const char* skeleton;
    const char* atlas;
    // Added to the y of the stand element. It differs by hero: with the stand at y 100, hero 0 is
    // placed at 390 and hero 2 at 130.
    float aboveStand;
};
// By hero role.
const HeroLook kHeroLooks[3] = {{"spine/sj/skeleton.json", "spine/sj/skeleton.atlas", 290},
                                {"spine/lh/skeleton.json", "spine/lh/skeleton.atlas", 310},
                                {"spine/yh/skeleton.json", "spine/yh/skeleton.atlas", 30}};

}  // namespace

GameHeroSelect* GameHeroSelect::create() {
    return engine::createWith<GameHeroSelect>([](GameHeroSelect* s) { return s->init(); });
}

void GameHeroSelect::onEnter() {
    engine::Scene::onEnter();
    keepSceneUIAnimations(frontSceneUIAnimations(GameStateManager::kHeroSelect));
    layer_ = GameHeroSelectLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (layer_) addChild(layer_);
}

GameHeroSelectLayer::GameHeroSelectLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {
    touchEnabled_ = true;
    swallowTouches_ = false;
}

GameHeroSelectLayer* GameHeroSelectLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GameHeroSelectLayer>(&TWUILayer::init, mode);
}

// Gives null for a number outside 0 to 2, and also for a hero whose skeleton could not be made.
SkeletonAnimation* GameHeroSelectLayer::getSkeleton(int hero) const {
    return hero == 0 ? sjSkeleton_ : hero == 1 ? lhSkeleton_ : hero == 2 ? yhSkeleton_ : nullptr;
}

UICheckBox* GameHeroSelectLayer::getHeroBox(int hero) const {
    return hero == 0 ? heroBox0_ : hero == 1 ? heroBox1_ : hero == 2 ? heroBox2_ : nullptr;
}

void GameHeroSelectLayer::onEnter() {
    TWUILayer::onEnter();
    if (!firstEnter()) return;
    // These elements only decorate the screen, so touch is switched off for them. Elements 2 and 4
    // are the ones that loop.
    for (int element : {1, 2, 3, 4, 6}) {
        const bool loop = element == 2 || element == 4;
        if (AniUIButton* decoration =
                createAniButton(kHeroForm, element, this, {.swallow = true, .loop = loop, .pressFeedback = true}))
            decoration->setTouchEnabled(false);
    }
    extraButton_ = createAniButton(kHeroForm, kExtra, this,
                                   {.touchEnabled = true, .swallow = true, .loop = true, .pressFeedback = true});
    suitButton_ = createAniButton(kHeroForm, kSuits, this,
                                  {.touchEnabled = true, .swallow = true, .loop = true, .pressFeedback = true});
    if (suitButton_) suitButton_->setClickCallback([this](engine::Ref*) { showSuits(); });
    startButton_ =
        createAniButton(kHeroForm, kStart, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (startButton_) startButton_->setClickCallback([this](engine::Ref* sender) { startGame(sender); });

    const int boxElements[3] = {kHeroBox0, kHeroBox1, kHeroBox2};
    // State 0 marks the chosen box, so hero 1 is chosen at the start. The description panel's
    // first frame, set to 1 at the end of this method, has to agree with it.
    const int boxStates[3] = {1, 0, 1};
    // Pointers to the three members let one loop fill them. A box that cannot be made leaves its
    // member null, and update() then stops before any selection.
    UICheckBox** boxes[3] = {&heroBox0_, &heroBox1_, &heroBox2_};
    for (int hero = 0; hero < 3; ++hero) {
        UICheckBox* box = UICheckBox::create(kForm, boxElements[hero], true, boxStates[hero]);
        if (!box) continue;
        // Box 0 uses an action two above the one it was created with; the other boxes keep theirs.
        if (hero == 0 && box->getAniNode()) box->getAniNode()->setAction(box->getAniNode()->getAction() + 2);
        box->setClickCallback([this](engine::Ref* sender) { onHeroBoxClicked(sender); });
        box->setTouchEnabled(true);
        box->setTag(hero);
        addChild(box, box->getElementZOrder());
        *boxes[hero] = box;
    }

    // Captures nothing, so the same function can serve the back button and the back key and
    // outlive this call.
    auto goBack = [](engine::Ref*) { GameStateManager::instance().setGameState(GameStateManager::kSaveSlots, false); };
    if (AniUIButton* back =
            createAniButton(kHeroForm, kBack, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
        back->setClickCallback(goBack);
    // The back key is the back button (a box or the suits open over the
    // layer take it first).
    setBackKeyEnabled(true);
    setBackKeyCallback(goBack);

    AniUIButton* stand = createAniButton(kHeroForm, kStand, this, {.swallow = true, .pressFeedback = true});
    const engine::Vec2 standAt = getUIElementPosition(kHeroForm, kStand);
    const int standZ = getUIElementZOrder(kHeroForm, kStand);
    if (stand) stand->setTouchEnabled(false);
    // The order matches kHeroLooks and the hero numbers, so a single index picks the files, the
    // height and the member to fill.
    SkeletonAnimation** skeletons[3] = {&sjSkeleton_, &lhSkeleton_, &yhSkeleton_};
    for (int hero = 0; hero < 3; ++hero) {
        const HeroLook& look = kHeroLooks[hero];
        SkeletonAnimation* skeleton = SkeletonAnimation::createWithFile(look.skeleton, look.atlas, 1.0f);
        if (!skeleton) continue;
        skeleton->setAnimation(0, "animation", true);
        skeleton->setPosition(standAt.x, standAt.y + look.aboveStand);
        // All three start hidden; the first update() shows the one whose box is chosen.
        skeleton->setVisible(false);
        addChild(skeleton, standZ);
        *skeletons[hero] = skeleton;
    }

    // Made last and kept in a member, because onHeroBoxClicked() changes its frame and hides it.
    descPanel_ = createAniButton(kHeroForm, kDescription, this, {.swallow = true, .pressFeedback = true});
    if (descPanel_ && descPanel_->getAniNode()) descPanel_->getAniNode()->setFrameIndex(1);
}

// Skeletons that were not made are skipped. If shown itself is null, the others are all hidden and
// the stand stays empty.
void GameHeroSelectLayer::showOnly(SkeletonAnimation* shown) {
    for (SkeletonAnimation* skeleton : {sjSkeleton_, lhSkeleton_, yhSkeleton_})
        if (skeleton) skeleton->setVisible(skeleton == shown);
}

void GameHeroSelectLayer::update(float delta) {
    TWUILayer::update(delta);
    // The blocks below work on all three boxes at once, so one missing box ends the selection here
    // and leaves selectedHero_ as it was.
    if (!heroBox0_ || !heroBox1_ || !heroBox2_) return;
    // In this order: while a box's animation still plays it keeps its state,
    // so two boxes may be checked for a frame and the later one wins.
    if (heroBox0_->getState() == 0) {
        heroBox0_->setChecked(0);
        showOnly(sjSkeleton_);
        heroBox1_->setChecked(1);
        heroBox2_->setChecked(1);
        selectedHero_ = 0;
    }
    // Tests the state afresh after the block above. If box 0 and box 1 both read 0 and box 1 kept
    // its state through setChecked(1), this block runs too, replaces the skeleton and leaves
    // selectedHero_ at 1.
    if (heroBox1_->getState() == 0) {
        showOnly(lhSkeleton_);
        heroBox1_->setChecked(0);
        heroBox0_->setChecked(1);
        heroBox2_->setChecked(1);
        selectedHero_ = 1;
    }
    // Runs last, so when box 2 still reads 0 here, hero 2 overrides whatever the blocks above
    // chose.
    if (heroBox2_->getState() == 0) {
        showOnly(yhSkeleton_);
        heroBox2_->setChecked(0);
        heroBox1_->setChecked(1);
        heroBox0_->setChecked(1);
        selectedHero_ = 2;
    }
}

void GameHeroSelectLayer::onHeroBoxClicked(engine::Ref* sender) {
    auto* box = dynamic_cast<UICheckBox*>(sender);
    if (!box) return;
    // The panel has frames for heroes 0 and 1 only, so it is hidden for hero 2 and shown again
    // when either of the others is clicked.
    if (descPanel_) {
        if (box == heroBox2_) {
            descPanel_->setVisible(false);
        } else if (box == heroBox0_ || box == heroBox1_) {
            descPanel_->setVisible(true);
            if (descPanel_->getAniNode()) descPanel_->getAniNode()->setFrameIndex(box == heroBox0_ ? 0 : 1);
        }
    }
    // A chosen box stays chosen.
    if (box->getState() != 0) box->toggle();
}

void GameHeroSelectLayer::startGame(engine::Ref*) {
    // A second press while a start is under way is ignored, so only one new game is begun.
    if (starting_) return;
    starting_ = true;
    // The boxes are read again because selectedHero_ changes only in update(), and a choice made
    // since the last tick must still count. The stored value serves when no box reads 0.
    int32_t hero = selectedHero_;
    if (heroBox0_ && heroBox0_->getState() == 0) hero = 0;
    else if (heroBox1_ && heroBox1_->getState() == 0) hero = 1;
    else if (heroBox2_ && heroBox2_->getState() == 0) hero = 2;
    if (hero == kClosedHero) {
        showClosedHeroMessage();
        // Cleared again, because the player stays on this screen and must be able to pick another
        // hero and press start.
        starting_ = false;
        return;
    }
    selectedHero_ = hero;
    // The scene is replaced: starting_ stays set.
    startNewGameIn(newGameSlot(), hero);
}

void GameHeroSelectLayer::showSuits() {
    // Goes by selectedHero_ as the last update() left it. The closed hero gets the same message as
    // on start, and no suits are opened.
    if (selectedHero_ == kClosedHero) {
        showClosedHeroMessage();
        return;
    }
    // The display becomes a sibling of this layer, so closing it removes only itself and the
    // selection stays as it was.
    if (engine::Node* parent = getParent())
        if (GUIsuitShowLayer* suits = GUIsuitShowLayer::create(selectedHero_)) parent->addChild(suits);
}

void GameHeroSelectLayer::showClosedHeroMessage() {
    // Without a parent there is nowhere to put the box, so the message is dropped.
    engine::Node* parent = getParent();
    if (!parent) return;
    GUIreminderLayer* box = GUIreminderLayer::createWithCloseButton(
        GameInfoManager::instance().makePropertyKindText(kClosedHeroMessage), engine::Size(400, 200), "k.png");
    // Order 10 draws the box above this layer, which was added with the default order.
    if (box) parent->addChild(box, 10);
}

}  // namespace tw
