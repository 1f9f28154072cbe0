/*
 * Shows the three save slots and lets the player start, continue, delete, buy or restore them. The
 * scene first loads the hero figures the saves need, then adds the screen layer, which builds one
 * box per slot from the stored save infos. A box only reports taps, through the actions the layer
 * gave it; the layer keeps the selected slot number and passes it back to the boxes on each visit.
 * Locks follow the game manager's count of open slots, and the slot for a new game is held outside
 * the classes so that the hero selection can read it after this scene is gone.
 */
#include "game/Screens/frontend/GameOnfile.h"

#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/2d/sprites/Sprite.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Scene/GUIMLGScanLayer.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/GameInfoManager.h"
#include "game/Game/Wiki/PopupLayer.h"
#include "game/Game/Wiki/WikiMarkup.h"
#include "game/Screens/frontend/GameStart.h"
#include "game/Screens/frontend/SceneUIAnimations.h"

namespace tw {

namespace {

// Lives outside the layer because the hero selection is another scene; it is 0 until a slot is
// set.
int32_t gNewGameSlot = 0;

constexpr int kSlotsNoFixedRole = 100;
constexpr int kSlotsWhite = 0xFFFFFF;
constexpr int kSlotsCentred = 1;
constexpr const char* kSlotsBoxImage = "k.png";
constexpr int kSlotsDeleteQuestion = 34;
constexpr int kSlotsBoxZ = 10;
constexpr int kSlotsViewerZ = 20;
constexpr int kSlotsRestoreZ = 100;
const engine::Size kSlotsQuestionSize(400, 200);

const FormID kSlotsForm(OnfileBox::kForm);

// An element placed like its twin in the element-4 box.
engine::Vec2 placeInBox(int element) { return getUIElementOffset(kSlotsForm, element, OnfileBox::kReference); }

std::string slotText(int index) { return GameDataManager::instance().getConfigString(index); }

}  // namespace

int32_t newGameSlot() { return gNewGameSlot; }
void setNewGameSlot(int32_t slot) { gNewGameSlot = slot; }

namespace {

// The used slots' hero figures are level animations: after a fresh start
// no level has loaded them yet.
void loadSlotFigures() {
    std::vector<int> wanted;
    for (const StorageManager::GameSaveInfo& info : StorageManager::instance().getGameSaveInfoBeforeRoleSelect()) {
        // An empty slot has a negative role, and a damaged one shows no hero, so neither asks for
        // a figure.
        if (info.role < 0 || info.damaged) continue;
        const std::vector<int>* figure =
            GameDataManager::instance().getPairData(tables::kRole, info.role, tables::role::kFigure);
        if (figure && !figure->empty()) wanted.push_back((*figure)[0]);
    }
    GlobalResourceTables& global = ResourceLoader::globals();
    std::vector<int> missing;
    // Ids outside the table are dropped before it is indexed, and figures already loaded are left
    // alone. Two slots with the same missing hero pass its id on twice.
    for (int id : wanted)
        if (id >= 0 && static_cast<uint32_t>(id) < global.levelAnimations.getSize() &&
            !global.levelAnimations[static_cast<uint32_t>(id)])
            missing.push_back(id);
    // With nothing missing, the level animations stay exactly as they are, for instance when a
    // level has loaded the same heroes already.
    if (missing.empty()) return;
    AniData::IdList ids;
    ids.init(static_cast<uint32_t>(missing.size()));
    for (size_t k = 0; k < missing.size(); ++k) ids[static_cast<uint32_t>(k)] = missing[k];
    AniData::releaseLevelAnimationsAtShutdown();
    AniData::loadAnimations(AniData::kSplitArchive, ids, global.levelAnimations, global.levelMLGs, true);
}

}  // namespace

// ---- the scene ----

GameOnfile* GameOnfile::create() { return engine::createWith<GameOnfile>([](GameOnfile* s) { return s->init(); }); }

void GameOnfile::onEnter() {
    engine::Scene::onEnter();
    // The message boxes' buttons (form 61) serve the delete question.
    keepSceneUIAnimations(frontSceneUIAnimations(GameStateManager::kSaveSlots));
    // Must come before the layer is created: the boxes build their hero players from these
    // figures.
    loadSlotFigures();
    if (GameOnfileLayer* layer = GameOnfileLayer::create()) addChild(layer);
}

// ---- a slot's box ----

OnfileBox::OnfileBox() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = false; }

// Returns null when the layer or the slot's own button cannot be made, and the screen then goes
// without that box. The actions arrive by value, so moving them leaves the caller's copy whole for
// the next box.
OnfileBox* OnfileBox::create(int element, const StorageManager::GameSaveInfo& info, Actions actions) {
    return engine::createWith<OnfileBox>([&](OnfileBox* box) {
        if (!box->TWUILayer::init()) return false;
        box->info_ = info;
        box->actions_ = std::move(actions);
        return box->initItem(element, info);
    });
}

// Builds the parts that used and empty slots share, then lets initWithInfo add what a used slot
// shows. The slot number is not known yet, since setShownSlot follows creation; the callbacks
// therefore ask getSlot() when tapped instead of capturing a number.
bool OnfileBox::initItem(int element, const StorageManager::GameSaveInfo& info) {
    own_ = createAniButton(kSlotsForm, element, this, {.touchEnabled = true});
    if (!own_) return false;
    // The screen places the whole box at the element's position, so the button goes to the box's
    // origin; keeping its form position would count the offset twice.
    own_->setPosition(engine::Vec2::ZERO);
    setContentSize(own_->getContentSize());
    own_->setClickCallback([this](engine::Ref*) {
        // While locked, the box itself ignores taps; the lock button shown on it handles buying.
        if (locked_ || !actions_.newGame) return;
        actions_.newGame(getSlot());
    });

    emptyMark_ = createAniButton(kSlotsForm, kEmptyMark, this, {.swallow = true, .loop = true, .pressFeedback = true});
    if (emptyMark_) emptyMark_->setPosition(placeInBox(kEmptyMark));

    unlockEffect_ = createAniButton(kSlotsForm, kUnlockEffect, this, {.swallow = true, .pressFeedback = true});
    if (unlockEffect_) {
        // Stays hidden until setLocked(false) plays it.
        unlockEffect_->setVisible(false);
        unlockEffect_->setPosition(placeInBox(kUnlockEffect));
    }

    lock_ = createAniButton(kSlotsForm, kLock, this, {.touchEnabled = true, .pressFeedback = true});
    if (lock_) {
        lock_->setVisible(false);
        lock_->setPosition(placeInBox(kLock));
        lock_->setClickCallback([this](engine::Ref*) {
            if (actions_.buy) actions_.buy(getSlot());
        });
    }
    initWithInfo(info);
    return true;
}

void OnfileBox::initWithInfo(const StorageManager::GameSaveInfo& info) {
    // A negative role without the damaged flag means an empty slot: used_ is left alone and the
    // own button and empty mark stay in view.
    if (info.role < 0 && !info.damaged) return;
    used_ = true;

    portrait_ = createAniButton(kSlotsForm, kPortrait, this, {.touchEnabled = true, .pressFeedback = true});
    if (portrait_) {
        portrait_->setPosition(placeInBox(kPortrait));
        portrait_->setClickCallback([this](engine::Ref*) {
            if (locked_ || !actions_.select) return;
            actions_.select(getSlot());
        });
    }

    // The role's pair of actions counts from the element's own action
    // (the data set may keep the portraits behind other pictures).
    AniPlayerUINode* picture = portrait_ ? portrait_->getAniNode() : nullptr;
    // Read before any setAction below, since it is the base that the portrait actions are counted
    // from.
    const int first = picture ? picture->getAction() : 0;
    if (info.damaged) {
        // Nothing of it can be trusted: no hero, no level. The pair after the
        // heroes' shows the card without a portrait, and the choice on it;
        // a picture without that pair shows nothing, and its place still
        // takes the tap that selects it.
        const int plain = first + kNoHeroPortrait * 2;
        AniPlayer* player = picture ? picture->getPlayer() : nullptr;
        // Both actions need frames, because setSelect switches between plain and plain + 1.
        if (player && player->getActionFrameCount(plain) > 0 && player->getActionFrameCount(plain + 1) > 0) {
            portraitFrame_.setValue(static_cast<uint32_t>(plain));
            picture->setAction(plain);
        } else if (picture) {
            picture->setVisible(false);
        }
        levelText_ = createStringButton(kSlotsForm, kLevel, slotText(GameOnfileLayer::kDamagedString), this, kSlotsWhite,
                                        24, kSlotsCentred);
        if (levelText_) levelText_->setPosition(placeInBox(kLevel));
    } else {
        // Each role owns two neighbouring actions, unselected then selected. With a first action
        // of 0, role 0 uses 0 and 1, and role 2 uses 4 and 5.
        portraitFrame_.setValue(static_cast<uint32_t>(first + info.role * 2));
        if (picture) picture->setAction(first + info.role * 2);

        const std::vector<int>* figure =
            GameDataManager::instance().getPairData(tables::kRole, info.role, tables::role::kFigure);
        // Without figure data the card is still filled in, only without a hero, so hero_ may be
        // null in a used box.
        if (figure && !figure->empty()) {
            hero_ = createAniPlayerOnNode(CompactFrameID(0, (*figure)[0], 0), this, nullptr);
            if (hero_) {
                const engine::Size place = getUIElementSize(kSlotsForm, kHeroPlace);
                // The figure is placed at the middle of its place element: a place of 100 by 200
                // adds (50, 100) to the element's offset.
                hero_->setPosition(placeInBox(kHeroPlace) + engine::Vec2(place.width / 2, place.height / 2));
                hero_->setLocalZOrder(getUIElementZOrder(kSlotsForm, kHeroPlace));
            }
        }
        levelText_ = createStringButton(kSlotsForm, kLevel, slotText(11) + " " + std::to_string(info.level), this,
                                        kSlotsWhite, 24, kSlotsCentred);
        if (levelText_) levelText_->setPosition(placeInBox(kLevel));
        fightText_ = createStringButton(kSlotsForm, kFightValue, std::to_string(info.fightValue), this, kSlotsWhite, 30,
                                        kSlotsCentred);
        if (fightText_) fightText_->setPosition(placeInBox(kFightValue));
        titleText_ = createStringButton(kSlotsForm, kTitle, slotText(42), this, kSlotsWhite, 30, kSlotsCentred);
        if (titleText_) titleText_->setPosition(placeInBox(kTitle));
    }
    if (emptyMark_) emptyMark_->setVisible(false);
    // Hidden, not removed: showEmpty brings this button back when the save is deleted.
    own_->setVisible(false);
}

void OnfileBox::onEnter() {
    TWUILayer::onEnter();
    // Goes back to the unselected picture on each enter; the screen's visit then marks the
    // selected box again.
    if (portrait_ && portraitFrame_.valid() && portrait_->getAniNode())
        portrait_->getAniNode()->setAction(static_cast<int>(portraitFrame_.raw()));
    scheduleUpdate();
}

void OnfileBox::update(float delta) {
    TWUILayer::update(delta);
    // The box opens only once the unlock effect has finished. Until then the lock picture is
    // already gone, but taps for a new game or a selection are still refused.
    if (locked_ && unlockEffect_ && unlockEffect_->isVisible() && unlockEffect_->getAniNode() &&
        unlockEffect_->getAniNode()->isFinished())
        locked_ = false;
}

void OnfileBox::setShownSlot(int32_t slot) {
    // Must be called after creation, because the saved look is applied to hero_, which
    // initWithInfo makes. The number is stored even when there is no hero, as the callbacks of an
    // empty box need it too.
    slot_.setValue(static_cast<uint32_t>(slot));
    if (!hero_ || slot < 0) return;
    // The equipment look of the slot as saved.
    for (const StorageManager::GameSaveInfo& saved : StorageManager::instance().getGameSaveInfoBeforeRoleSelect()) {
        if (saved.slot != slot || saved.damaged) continue;
        if (saved.partImages.empty()) hero_->setPartImage(0, 0, 0);
        // The upper 16 bits are the part and the lower 16 the image: 0x00020015 sets part 2 to
        // image 21. Effect values are packed the same way.
        for (int32_t entry : saved.partImages) hero_->setPartImage(entry >> 16, entry & 0xFFFF, 0);
        // Colours need 24 bits, so here the part is in the top 8: 0x03FF8000 gives part 3 the
        // colour 0xFF8000.
        for (int32_t entry : saved.partColors) hero_->setPartEffectColor(entry >> 24, entry & 0xFFFFFF);
        for (int32_t entry : saved.partEffects) hero_->setPartEffectValue(entry >> 16, entry & 0xFFFF);
    }
}

void OnfileBox::setSelect(bool selected) {
    // Without a portrait or a valid frame there is nothing to switch, as in a box that showEmpty
    // has cleared.
    if (!portrait_ || !portraitFrame_.valid() || !portrait_->getAniNode()) return;
    // The stored frame stays the unselected one, so repeated calls never drift: a frame of 4 shows
    // 5 when selected and 4 again when not.
    portrait_->getAniNode()->setAction(static_cast<int>(portraitFrame_.raw()) + (selected ? 1 : 0));
}

bool OnfileBox::isLockShown() const { return lock_ && lock_->isVisible(); }

// Locking takes effect at once. Unlocking hides the lock and starts the effect, and update clears
// locked_ when that has finished; only without an effect to play is it cleared here.
void OnfileBox::setLocked(bool locked) {
    if (locked) {
        if (lock_) lock_->setVisible(true);
        locked_ = true;
        return;
    }
    if (lock_) lock_->setVisible(false);
    if (unlockEffect_ && unlockEffect_->getAniNode()) {
        unlockEffect_->setVisible(true);
        // Played once from its first frame, then held on its last.
        AniPlayerUINode* node = unlockEffect_->getAniNode();
        if (AniPlayer* player = node->getPlayer()) {
            player->playFlags_ = AniPlayer::kHold;
            player->setAction(node->getAction());
        }
    } else {
        locked_ = false;
    }
}

// Turns a used box back into an empty one in place. The parts of the save are hidden rather than
// removed, so their pointers stay valid, and the slot number is carried over into the fresh info.
void OnfileBox::showEmpty() {
    used_ = false;
    info_ = StorageManager::GameSaveInfo();
    info_.slot = getSlot();
    // Makes setSelect and onEnter leave the hidden portrait alone from now on.
    portraitFrame_.invalidate();
    if (hero_) hero_->setVisible(false);
    if (portrait_) portrait_->setVisible(false);
    for (StringUIButton* text : {levelText_, fightText_, titleText_})
        if (text) text->setVisible(false);
    own_->setVisible(true);
    if (emptyMark_) emptyMark_->setVisible(true);
}

// ---- the screen ----

GameOnfileLayer::GameOnfileLayer() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {
    swallowTouches_ = false;
    // Slot 0 is selected from the start, so start() has a valid selection even when no slot is
    // used.
    selectedSlot_.setValue(0);
}

GameOnfileLayer* GameOnfileLayer::create() { return engine::createWith<GameOnfileLayer>(&TWUILayer::init); }

void GameOnfileLayer::onEnter() {
    TWUILayer::onEnter();
    saveInfos_ = StorageManager::instance().getGameSaveInfoBeforeRoleSelect();
    const int32_t openSlots = GameManager::instance().getSaveFileCount();
    // Opened on each enter and closed in onExit, as the callback holds this layer; it therefore
    // stands before the first-enter test.
    screenTable().slotsBought.open(this, [this] { unlockRestoredSlots(); });
    if (!firstEnter()) return;

    createAniButton(kSlotsForm, kDecoration, this, {.swallow = true, .pressFeedback = true});
    createAniButton(kSlotsForm, kDecoration2, this, {.swallow = true, .pressFeedback = true});
    auto goBack = [](engine::Ref*) { GameStateManager::instance().setGameState(GameStateManager::kMainMenu, false); };
    if (AniUIButton* back =
            createAniButton(kSlotsForm, kBack, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
        back->setClickCallback(goBack);
    // The back key is the back button (an open box takes it first).
    setBackKeyEnabled(true);
    setBackKeyCallback(goBack);
    AniUIButton* startButton =
        createAniButton(kSlotsForm, kStart, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (startButton) startButton->setClickCallback([this](engine::Ref*) { start(); });

    // The restore button appears only when this pay key is exactly "true".
    if (GamePay::instance().getKeyValue("Itunes.include") == "true") {
        UIResourceData& ui = UIResourceData::instance();
        const engine::Vec2 at = ui.getWidgetPosition(kForm, kDelete);
        const engine::Size size = ui.getWidgetSize(kForm, kDelete);
        engine::Sprite* normal = engine::Sprite::create("huifu.png");
        engine::Sprite* pressed = engine::Sprite::create("huifu.png");
        if (normal && pressed) {
            // Both states use the same picture; the smaller scale is what shows the press.
            normal->setScale(0.8f);
            pressed->setScale(0.6f);
            // Sits right of the delete button with a gap of 15 and one button height lower in y: a
            // delete button at (100, 200) sized 80 by 40 gives x 195, y 160.
            const engine::Rect rect(at.x + size.width + 15, at.y - size.height, size.width, size.height);
            pel::UIButton* restore = pel::UIButton::create(rect, normal, pressed, false);
            if (restore) {
                restore->setClickCallback([this](engine::Ref*) { showRestoreConfirm(); });
                addChild(restore, getUIElementZOrder(kSlotsForm, kStart) + 1);
                restore_ = restore;
            }
        }
    }
    AniUIButton* remove =
        createAniButton(kSlotsForm, kDelete, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (remove) remove->setClickCallback([this](engine::Ref*) { askDelete(); });

    // The index is the slot number: element i of this array shows the save whose slot is i.
    const int elements[kSlotCount] = {kSlot0, kSlot1, kSlot2};
    // The callbacks hold this layer, which is the parent of the boxes that keep them.
    OnfileBox::Actions actions{[this](int32_t slot) { newGame(slot); }, [this](int32_t slot) { select(slot); },
                               [this](int32_t slot) { buy(slot); }};
    for (int i = 0; i < kSlotCount; ++i) {
        // Stays at its defaults when no save has this slot number, and the box is then built from
        // those.
        StorageManager::GameSaveInfo info;
        for (const StorageManager::GameSaveInfo& saved : saveInfos_)
            if (saved.slot == i) info = saved;
        OnfileBox* box = OnfileBox::create(elements[i], info, actions);
        if (!box) continue;
        box->setShownSlot(i);
        box->setPosition(getUIElementPosition(kSlotsForm, elements[i]));
        addChild(box, getUIElementZOrder(kSlotsForm, elements[i]));
        boxes_.push_back(box);
    }
    // Slots open in order from the first. With one open slot, box 0 stays free while boxes 1 and 2
    // are locked, since 2 and 3 exceed 1.
    for (size_t k = 0; k < boxes_.size(); ++k)
        if (static_cast<int32_t>(k + 1) > openSlots) boxes_[k]->setLocked(true);

    // The first used slot is preselected. If there is none, the constructor's slot 0 stays
    // selected.
    for (OnfileBox* box : boxes_) {
        if (!box->isUsed()) continue;
        selectedSlot_.setValue(static_cast<uint32_t>(box->getSlot()));
        box->setSelect(true);
        break;
    }

    // The viewer is added to the running scene rather than to this layer; without a running scene
    // it is left out.
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        if (GUIMLGScanLayer* viewer = GUIMLGScanLayer::create(engine::Touch::DispatchMode::ALL_AT_ONCE))
            scene->addChild(viewer, kSlotsViewerZ);

    // The save's last write never finished and the save before it is back:
    // the player is told once, where the slots are.
    if (StorageManager::instance().takeWentBackNotice() && getParent()) {
        if (GUIreminderLayer* box = GUIreminderLayer::createWithCloseButton(
                makeWikiText(StorageManager::kWentBackText, 25, kWikiWhite, true, kWikiCentred, false),
                kSlotsQuestionSize, kSlotsBoxImage))
            getParent()->addChild(box, kSlotsBoxZ);
    }
}

void GameOnfileLayer::onExit() {
    engine::Layer::onExit();
    screenTable().slotsBought.close(this);
}

void GameOnfileLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    // The pictures follow selectedSlot_ on each visit, so handlers only need to change the number.
    // An invalid selection unmarks every box. This runs after the drawing call, so a change shows
    // with the next visit.
    for (OnfileBox* box : boxes_) box->setSelect(selectedSlot_.valid() && box->getSlot() == int32_t(selectedSlot_.raw()));
}

void GameOnfileLayer::newGame(int32_t slot) {
    GameManager& game = GameManager::instance();
    GameStateManager& states = GameStateManager::instance();
    const int32_t role = game.getFixedHeroRole();
    // 100 stands for no fixed role: the player still has to pick a hero, and the tapped slot is
    // handed over through setNewGameSlot. With a fixed role the game starts in the slot right
    // away.
    if (role == kSlotsNoFixedRole) {
        states.setGameState(GameStateManager::kHeroSelect, false);
        setNewGameSlot(slot);
        return;
    }
    startNewGameIn(slot, role);
}

void GameOnfileLayer::select(int32_t slot) { selectedSlot_.setValue(static_cast<uint32_t>(slot)); }

void GameOnfileLayer::buy(int32_t slot) {
    selectedSlot_.setValue(static_cast<uint32_t>(slot));
    PayManager& pay = PayManager::instance();
    // The slot counts from 0 and the open slots from 1, so this enforces buying in order. With one
    // slot open, slot 1 passes (1 < 1 is false) and goes to the purchase, while slot 2 only gets
    // the message that the previous save must be opened first.
    if (GameManager::instance().getSaveFileCount() < slot) {
        pay.showPayResult("需开启前一存档");
        return;
    }
    // The lock is not touched here; it comes off in unlockRestoredSlots, once the count of open
    // slots has grown.
    pay.startPurchase(kUnlockPayPoint);
}

void GameOnfileLayer::start() {
    if (!selectedSlot_.valid()) return;
    bool anyUsed = false;
    for (OnfileBox* box : boxes_) anyUsed = anyUsed || box->isUsed();
    GameStateManager& states = GameStateManager::instance();
    // With no used slot at all there is nothing to continue, so start leads to the hero selection
    // whatever slot is selected.
    if (!anyUsed) {
        states.setGameState(GameStateManager::kHeroSelect, false);
        return;
    }
    OnfileBox* chosen = box(static_cast<int32_t>(selectedSlot_.raw()));
    // An empty slot beside used ones is not started from this button; tapping its box begins the
    // new game.
    if (!chosen || !chosen->isUsed()) return;
    if (chosen->isDamaged()) {
        // A slot that cannot be read is never loaded: it can only be deleted.
        GUIreminderLayer* box = GUIreminderLayer::createWithCloseButton(
            makeWikiText(slotText(kDamagedString), 25, kWikiWhite, true, kWikiCentred, false), kSlotsQuestionSize,
            kSlotsBoxImage);
        if (box && getParent()) getParent()->addChild(box, kSlotsBoxZ);
        return;
    }
    continueGameIn(chosen->getSlot());
}

void GameOnfileLayer::askDelete() {
    const std::string text = GameInfoManager::instance().makePropertyKindText(kSlotsDeleteQuestion);
    GUIreminderLayer* question = GUIreminderLayer::createWithSureButton(
        text,
        [this](engine::Ref*) {
            // The selection is read when the player confirms, not when the question opens. After
            // an earlier delete it is invalid, and nothing happens.
            if (!selectedSlot_.valid()) return;
            const int32_t slot = static_cast<int32_t>(selectedSlot_.raw());
            // deleteSaveSlot takes no argument, so the slot is set in the game manager first; the
            // other order would leave the choice to whatever slot was set before.
            GameManager::instance().setHeroInfo(GameManager::kSlot, slot);
            StorageManager::instance().deleteSaveSlot();
            if (OnfileBox* chosen = box(slot)) chosen->showEmpty();
            // Leaves nothing selected, so start() does nothing until another slot is tapped.
            selectedSlot_.invalidate();
        },
        kSlotsQuestionSize, kSlotsBoxImage);
    if (question && getParent()) getParent()->addChild(question, kSlotsBoxZ);
}

void GameOnfileLayer::unlockRestoredSlots() {
    // The pay manager keeps the record of open slots (and saves it with the
    // purchase); the screen only shows it.
    const int32_t openSlots = GameManager::instance().getSaveFileCount();
    // Testing the lock keeps the effect from replaying on boxes already open. When the count goes
    // from 1 to 2, box 0 has no lock, box 1 is unlocked and box 2 stays locked.
    for (size_t k = 0; k < boxes_.size(); ++k)
        if (static_cast<int32_t>(k + 1) <= openSlots && boxes_[k]->isLockShown()) boxes_[k]->setLocked(false);
}

void GameOnfileLayer::showRestoreConfirm() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    PopupLayer* confirm = PopupLayer::createAutoClose(kSlotsBoxImage, 500, 300, 0);
    if (!confirm) return;
    // Closing by time is switched off, so the question waits for a button.
    confirm->setAutoClose(false, 0);
    confirm->setContentText("由于删除游戏或更换手机等因素，免费恢复已经购买的存档位", 30, 100, 80);
    confirm->setContentAlignment(kSlotsCentred);
    confirm->setCallbackFunc(this, static_cast<PopupLayer::Callback>(&GameOnfileLayer::onRestoreChoice));
    confirm->addButton("normal.png", "selected.png", "确定", 1, 490, 210);
    confirm->addButton("normal.png", "selected.png", "取消", 0, 790, 210);
    // The back key acts as the button with tag 0, which is cancel.
    confirm->setBackKeyButton(0);
    scene->addChild(confirm, kSlotsRestoreZ);
}

void GameOnfileLayer::onRestoreChoice(engine::Node* button) {
    // Only the confirm button has tag 1; cancel and the back key end here.
    if (!button || button->getTag() != 1) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (PopupLayer* wait = PopupLayer::createAutoClose(kSlotsBoxImage, 400, 200, 0)) {
        wait->setAutoClose(false, 0);
        wait->setContentText("一键恢复中，请稍候", 25, 80, 120);
        wait->setContentAlignment(kSlotsCentred);
        // Put up before the restore begins, so it is already in the scene if the answer comes at
        // once. This layer keeps no pointer to it; the tag is the way to find it again.
        scene->addChild(wait, kSlotsRestoreZ, GamePayImpl::kRestoreWaitTag);
    }
    // Runs even if the waiting box could not be created.
    GamePayImpl::restorePurchases();
}

}  // namespace tw
