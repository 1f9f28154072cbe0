/*
 * Builds the inlay screen and runs the setting of a gem from the button to the landing of the gem
 * in its slot. The chosen piece and gem are held by GoodsManager, and the closures of
 * getGUIFunction redraw the slots when that choice changes. A successful onInlay shows an effect;
 * visit waits for its end and calls doInlayAction, which flies the gem's icon to its slot, and
 * finishFlight then redraws slots, price, text and copper. Until that moment the screen shows the
 * state before the inlay on purpose, so a redraw added earlier would spoil the flight.
 */
#include "game/Screens/growth/GUIinlayLayer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIServices.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/SundryGood.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/goods/GoodsCell.h"
#include "game/Screens/growth/GrowthList.h"

namespace tw {

namespace {

constexpr int kInlayWhite = 0xffffff;
constexpr int kInlayTextSize = 20;
constexpr int kInlayBurstZ = 51;

}  // namespace

const std::vector<int>& GUIinlayLayer::usedElements() {
    static const std::vector<int> elements = {kBackground,  kIdleButton,  kSortButton,  kDecorationA, kDecorationB,
                                              kEquipSlot,   kInlaySlot2,  kInlaySlot3,  kInlaySlot0,  kInlaySlot1,
                                              kCost,        kLock,        kInlayButton, kGemSlot,     kEffect, kTab};
    return elements;
}

GUIinlayLayer::GUIinlayLayer(engine::Touch::DispatchMode mode) : GrowthScreen(mode, kTagInlay) {}

GUIinlayLayer::~GUIinlayLayer() = default;

GUIinlayLayer* GUIinlayLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIinlayLayer>([](GUIinlayLayer* s) { return s->init(); }, mode);
}

AniUIButton* GUIinlayLayer::addAniButton(int form, int element, bool touchOn, bool animate) {
    AniUIButton* button =
        createAniButton(FormID(form), element, this,
                        {.touchEnabled = touchOn, .swallow = true, .loop = animate, .pressFeedback = true});
    // Swallowing is requested for all buttons and taken back for those that take no touch, so
    // background, locks and effect let touches through to what lies below.
    if (button && !touchOn) button->setSwallowTouches(false);
    return button;
}

void GUIinlayLayer::onEnter() {
    GrowthScreen::onEnter();
    if (!firstEnter()) return;
    // The frame supplies the copper label, the tab and the list view, so its results must be
    // stored before the two refresh calls below use them.
    const growthlist::ListFrame frame = growthlist::addListFrame(this, kForm, kTab, [this] { close(); }, [this] { onTab(); });
    copperLabel_ = frame.copper;
    closeButton_ = frame.close;
    listTab_ = frame.tab;
    listView_ = frame.view;
    refreshCopper();
    refreshPackageList();
    initUIintensify();
}

void GUIinlayLayer::initUIintensify() {
    const std::string* file =
        GameDataManager::instance().getStringData(tables::kParticle, kBurstRow, tables::particle::kFile);
    // The lookup gives a null pointer when the table has no such entry; the file name is then left
    // empty. The text is copied, so the member does not depend on the table's storage.
    inlayParticleFile_ = file ? *file : std::string();
    addAniButton(kForm, kBackground, false, false);
    addAniButton(kForm, kDecorationA, false, true);
    addAniButton(kForm, kDecorationB, false, true);
    addAniButton(kForm, kIdleButton, true, false);
    if (AniUIButton* sort = addAniButton(kForm, kSortButton, true, false))
        sort->setClickCallback([this](engine::Ref*) {
            // The list is filled again because its cells were made from the order before the sort.
            GoodsManager::instance().sortPackage(listPackageType_);
            refreshPackageList();
        });
    inlayButton_ = addAniButton(kForm, kInlayButton, true, false);
    if (inlayButton_) inlayButton_->setClickCallback([this](engine::Ref*) { onInlay(); });

    const engine::Vec2 none(-1, -1);
    // Creates a box, adds it at the z order of its form element and returns it, or null if
    // creation failed; later code therefore tests each slot before use.
    auto slot = [&](int element, int packageType, const std::string& hint) {
        InlayBox* box = InlayBox::create(kForm, element, none, packageType, false, hint);
        if (box) addChild(box, getUIElementZOrder(FormID(kForm), element));
        return box;
    };
    equipSlot_ = slot(kEquipSlot, GoodsManager::kEquipmentBag, kEquipHint);
    gemSlot_ = slot(kGemSlot, GoodsManager::kItemBag, kGemHint);
    // Position k here is the index used for inlaySlots_, lockMarks_ and the state and gem arrays
    // of InlayInfo, so the order must match the piece's slots.
    const int slotElements[4] = {kInlaySlot0, kInlaySlot1, kInlaySlot2, kInlaySlot3};
    for (size_t k = 0; k < 4; ++k) {
        inlaySlots_[k] = slot(slotElements[k], GoodsManager::kItemBag, "");
        if (inlaySlots_[k]) inlaySlots_[k]->setInlaySlot(true);
        lockMarks_[k] = addAniButton(kForm, kLock, false, false);
    }
    // One lock drawn in the form, beside slot 0; the others keep its offset.
    if (inlaySlots_[0] && lockMarks_[0])
        for (size_t k = 1; k < 4; ++k)
            if (inlaySlots_[k] && lockMarks_[k])
                lockMarks_[k]->setPosition(inlaySlots_[k]->getPosition() -
                                           (inlaySlots_[0]->getPosition() - lockMarks_[0]->getPosition()));
    costLabel_ = createStringButton(FormID(kForm), kCost, "", this, kInlayWhite, kInlayTextSize, 1);
    inlayEffect_ = addAniButton(kForm, kEffect, false, true);
    // Being visible is what marks the effect as playing: visit does nothing while it is hidden.
    if (inlayEffect_) inlayEffect_->setVisible(false);
}

std::vector<InlayBox*> GUIinlayLayer::getListCells() const { return growthlist::cellsOf<InlayBox>(listView_); }

void GUIinlayLayer::refreshPackageList() {
    closedWikiAndDropList();
    // Captured by value, so the cell factory does not need the screen.
    const int32_t type = listPackageType_;
    growthlist::fill(listView_, type, SundryGood::eInlayGem, [type](const engine::Vec2& at) -> TWUILayer* {
        return InlayBox::create(growthlist::kForm, growthlist::kCell, at, type, true, "");
    });
}

Equipment* GUIinlayLayer::chosenEquipment() const {
    // Null when no piece is chosen or the good is not an Equipment. The pointer is not owned, so
    // it is asked for again at each step of the animation, by which time the choice may have
    // changed.
    return dynamic_cast<Equipment*>(GoodsManager::instance().getMountEquip().get());
}

void GUIinlayLayer::showInlaySlot(int32_t state, InlayBox* slot, AniUIButton* lock,
                                  const std::shared_ptr<BaseGood>& gem) {
    // Slot and lock are changed as a pair; if one is missing the other is left as it is.
    if (!slot || !lock) return;
    switch (state) {
        case Equipment::kSlotEmpty:
            lock->setVisible(false);
            slot->showGood(nullptr);
            break;
        case Equipment::kSlotFilled:
            // The gem is used in this state alone; an empty or locked slot is cleared whatever is
            // passed.
            slot->showGood(gem);
            lock->setVisible(false);
            break;
        case Equipment::kSlotLocked:
            lock->setVisible(true);
            slot->showGood(nullptr);
            break;
        default: break;
    }
}

void GUIinlayLayer::refreshInlaySlot() {
    GoodsManager& goods = GoodsManager::instance();
    Equipment* piece = chosenEquipment();
    if (!piece) {
        // Without a piece the price and text are emptied and all four slots show as locked. The
        // equipment slot is not touched here; the closures for choosing and cancelling a piece
        // update it themselves.
        growthlist::showLabelText(costLabel_, "");
        growthlist::clearWiki(inlayWiki_);
        if (gemSlot_) gemSlot_->setSlotState(Equipment::kSlotLocked);
        for (size_t k = 0; k < 4; ++k) {
            if (inlaySlots_[k]) inlaySlots_[k]->showGood(nullptr);
            if (lockMarks_[k]) lockMarks_[k]->setVisible(true);
        }
        return;
    }
    const Equipment::InlayInfo info = piece->getInlayInfo();
    bool anyEmpty = false;
    // One empty slot is enough to open the gem slot: filled, empty, locked, locked opens it, while
    // filled, filled, locked, locked keeps it locked.
    for (int32_t state : info.state) anyEmpty = anyEmpty || state == Equipment::kSlotEmpty;
    if (gemSlot_) {
        gemSlot_->setSlotState(anyEmpty ? Equipment::kSlotEmpty : Equipment::kSlotLocked);
        gemSlot_->showGood(goods.getMountUseGood());
    }
    for (size_t k = 0; k < 4; ++k) showInlaySlot(info.state[k], inlaySlots_[k], lockMarks_[k], info.gem[k]);
    // A cancel hid the price; a piece chosen again shows it.
    growthlist::showLabelText(costLabel_, std::to_string(info.copper));
    refreshInlayWiki();
}

void GUIinlayLayer::refreshInlayWiki() {
    // Without a piece this leaves the old text standing; refreshInlaySlot clears it in its own
    // branch for that case.
    Equipment* piece = chosenEquipment();
    // At the middle of the area's top edge (the strengthen text sits on
    // its centre).
    if (piece) growthlist::showWiki(this, inlayWiki_, piece->getInlayWiki(), false);
}

void GUIinlayLayer::refreshCopper() { growthlist::showCopper(copperLabel_); }

void GUIinlayLayer::onInlay() {
    // Keeps the screen alive until the method returns, even if a call below releases it.
    engine::RefPtr<GUIinlayLayer> keep(this);
    // The slots, price, text and copper keep their contents until the gem
    // has flown.
    if (GoodsManager::instance().mountEquip() == 0) {
        if (inlayEffect_) {
            // The effect loops while it exists, so it is set back to its start; visit waits for
            // the end of this cycle.
            growthlist::rewindEffect(inlayEffect_);
            inlayEffect_->setVisible(true);
        }
        // The item list is the one part refreshed at once, and only if it is on show.
        if (listPackageType_ == GoodsManager::kItemBag) refreshPackageList();
        ui::playSound(SoundManager::kRefine);
    }
    closedWikiAndDropList();
}

void GUIinlayLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    if (!inlayEffect_ || !inlayEffect_->isVisible() || !growthlist::effectFinished(inlayEffect_)) return;
    // Hidden before the flight starts, so the test above fails in the following frames and the
    // flight is started once for each inlay.
    inlayEffect_->setVisible(false);
    doInlayAction();
}

void GUIinlayLayer::doInlayAction() {
    Equipment* piece = chosenEquipment();
    if (!piece) return;
    const Equipment::InlayInfo info = piece->getInlayInfo();
    // The filled slot with the highest index is taken as the one the gem flies to. With filled,
    // filled, empty, locked the search passes 3 and 2 and stops at 1; with no filled slot k ends
    // at -1 and nothing flies.
    int k = 3;
    while (k >= 0 && info.state[k] != Equipment::kSlotFilled) --k;
    if (k < 0 || !info.gem[k] || !gemSlot_ || !inlaySlots_[static_cast<size_t>(k)]) return;
    // The icon leaves the gem slot as the flyer appears in its place, so the gem is not seen
    // twice.
    gemSlot_->showGood(nullptr);
    const engine::Size gemSize = gemSlot_->getContentSize();
    flyer_ = AniPlayer::create(info.gem[k]->getIcon(),
                               gemSlot_->getPosition() + engine::Vec2(gemSize.width / 2, gemSize.height / 2));
    if (!flyer_) return;
    addChild(flyer_, kFlyerZ);
    InlayBox* target = inlaySlots_[static_cast<size_t>(k)];
    const engine::Size targetSize = target->getContentSize();
    // The way from the centre of the gem slot to the centre of the target slot, to be covered in
    // two halves.
    const engine::Vec2 d =
        target->getPosition() + engine::Vec2(targetSize.width / 2, targetSize.height / 2) - flyer_->getPosition();
    // The first half takes 0.35 s, speeding up while the icon grows to three times its size; after
    // a pause of 0.1 s the second half takes 0.05 s and brings it back to normal size, 0.5 s in
    // all. For d = (120, -40) each half moves (60, -20). MoveBy is relative, so the two factors
    // must add up to 1 for the icon to land on the slot. finishFlight comes last, since it
    // replaces the old slot contents.
    flyer_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::EaseExponentialIn::create(engine::MoveBy::create(0.35f, d * 0.5f)),
                              engine::ScaleTo::create(0.35f, 3.0f)),
        engine::DelayTime::create(0.1f),
        engine::Spawn::create(engine::EaseExponentialOut::create(engine::MoveBy::create(0.05f, d * 0.5f)),
                              engine::ScaleTo::create(0.05f, 1.0f)),
        engine::CallFunc::create([this] { finishFlight(); })));
}

void GUIinlayLayer::finishFlight() {
    if (flyer_) {
        flyer_->setVisible(false);
        // The burst appears where the flyer stopped, which is the centre of the target slot.
        growthlist::addBurst(this, inlayParticleFile_, flyer_->getPosition(), kInlayBurstZ);
    }
    // The piece is read again here, so if it was cancelled during the flight the slots turn to
    // their locked look instead of showing its gems.
    refreshInlaySlot();
    refreshCopper();
    ui::playSound(SoundManager::kStrike);
}

void GUIinlayLayer::onTab() {
    // Segment and bag number are kept together and shared with openMaterialList; the list is
    // filled again only when the call reports true.
    if (growthlist::takeTab(listTab_, listTabSegment_, listPackageType_)) refreshPackageList();
}

void GUIinlayLayer::openMaterialList() {
    if (growthlist::turnToMaterials(listTab_, equipSlot_, listTabSegment_, listPackageType_)) refreshPackageList();
}

std::function<void()> GUIinlayLayer::getGUIFunction(BaseGood::GoodOperationType operation) {
    // The closures keep this reference after the method has returned; it refers to the singleton,
    // not to a local object. They also capture the screen and may be called only while it exists.
    GoodsManager& goods = GoodsManager::instance();
    switch (operation) {
        case BaseGood::eChooseInlay:
            return [this, &goods] {
                if (equipSlot_) {
                    equipSlot_->showGood(goods.getMountEquip());
                    equipSlot_->refreshQualityFrame();
                }
                refreshInlaySlot();
                refreshCopper();
                closedWikiAndDropList();
            };
        case BaseGood::eCancelInlay:
            return [this, &goods] {
                if (equipSlot_) {
                    equipSlot_->showGood(goods.getMountEquip());
                    equipSlot_->refreshQualityFrame();
                }
                refreshInlaySlot();
                // Has to follow refreshInlaySlot, which sets the label's text and can make it
                // visible again.
                if (costLabel_) costLabel_->setVisible(false);
                // With no piece refreshInlaySlot changes just the state of the gem slot and not
                // the good in it, so the gem is shown from here.
                if (gemSlot_) gemSlot_->showGood(goods.getMountUseGood());
                closedWikiAndDropList();
            };
        case BaseGood::eChooseMaterial:
            return [this, &goods] {
                // Shown here as well as in refreshInlaySlot, which skips the gem when no piece has
                // been chosen yet.
                if (gemSlot_) gemSlot_->showGood(goods.getMountUseGood());
                closedWikiAndDropList();
                // The price follows the gem.
                refreshInlaySlot();
            };
        case BaseGood::eCancelMaterial:
            return [this, &goods] {
                // Only the gem slot changes; price and inlay slots keep what they show.
                if (gemSlot_) gemSlot_->showGood(goods.getMountUseGood());
                closedWikiAndDropList();
            };
        default: return {};
    }
}

// The chosen piece and gem are held by GoodsManager and would otherwise still be set after the
// screen is gone.
void GUIinlayLayer::dropChoices() { GoodsManager::instance().clearMountData(); }

}  // namespace tw
