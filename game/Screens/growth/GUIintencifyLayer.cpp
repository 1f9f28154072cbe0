/*
 * Builds the strengthen screen once from its form and then keeps it in step with the piece and
 * talisman held by GoodsManager. Choosing or cancelling a good runs a function from
 * getGUIFunction, which redraws slots, counts and stars from the manager's state. A successful
 * press of the button locks further presses, plays one effect, and visit watches for that effect
 * to end before it sends off the star. finishStar then unlocks the button and repaints the row, so
 * the new star appears only on landing.
 */
#include "game/Screens/growth/GUIintencifyLayer.h"

#include <algorithm>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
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
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/SundryGood.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/goods/GoodsCell.h"
#include "game/Screens/growth/GrowthList.h"

namespace tw {

namespace {

constexpr int kStrengthenRed = 0xff0000;
constexpr int kStrengthenGreen = 0x0ed600;
constexpr int kStrengthenWhite = 0xffffff;
constexpr int kNameFontSize = 24;
constexpr int kCountFontSize = 20;
// The flying star sits one layer above the row it lands on, and its burst is added at that same
// height.
constexpr int kStarZ = 50;
constexpr int kFlyingStarZ = 51;
constexpr int kLinearFilter = 1;

// The star of a grade; -1 for a grade the row does not know.
int gradeStar(int32_t grade) {
    // The argument is a grade counted from 0, so callers subtract kStrengthenedGrade0 from a
    // step's result first. Callers test for a negative answer and then leave the star's action
    // alone or use a fallback.
    switch (grade) {
        case 0: return 12;
        case 1: return 7;
        case 2: return 8;
        case 3: return 9;
        default: return -1;
    }
}

}  // namespace

const std::vector<int>& GUIintencifyLayer::usedElements() {
    static const std::vector<int> elements = {
        kBackground,      kCopper,       kCost,          kDecorationAnimated, kDecorationLoop,    kDecorationStill,
        kMaterial2Slot,   kMaterial1Slot, kMaterial3Slot, kEquipSlot,          kTalismanSlot,      kStrengthenButton,
        kIdleButton,      kSortButton,   kCloseButton,   kWikiArea,           kMaterial2Effect,   kMaterial3Effect,
        kTalismanEffect,  kMaterial1Effect, kHeldCount,  kNeedCount,          kDecorationCoin,    kName,
        kStarRow,         kTab,          growthlist::kArea, growthlist::kFirstCell, growthlist::kCellBelow,
        growthlist::kCellRight, growthlist::kCell};
    return elements;
}

GUIintencifyLayer::GUIintencifyLayer(engine::Touch::DispatchMode mode) : GrowthScreen(mode, kTagStrengthen) {}

GUIintencifyLayer::~GUIintencifyLayer() = default;

GUIintencifyLayer* GUIintencifyLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIintencifyLayer>([](GUIintencifyLayer* s) { return s->init(); }, mode);
}

AniUIButton* GUIintencifyLayer::addAniButton(int element, bool touchOn, bool animate) {
    AniUIButton* button =
        createAniButton(FormID(kForm), element, this,
                        {.touchEnabled = touchOn, .swallow = true, .loop = animate, .pressFeedback = true});
    // The button is created as swallowing, so a pure decoration has to give that up again to let
    // touches reach what lies beneath it.
    if (button && !touchOn) button->setSwallowTouches(false);
    return button;
}

// The form has a single element for the held count and a single one for the needed count. Each is
// instantiated three times, with dx moving the copy sideways from the form's position.
StringUIButton* GUIintencifyLayer::addCountLabel(int element, float dx) {
    StringUIButton* label = createStringButton(FormID(kForm), element, "", this, kStrengthenWhite, kCountFontSize, 1);
    if (!label) return nullptr;
    label->setTouchEnabled(false);
    label->setPositionX(label->getPositionX() + dx);
    return label;
}

void GUIintencifyLayer::onEnter() {
    GrowthScreen::onEnter();
    // Everything below adds children, so a second entry must stop here or the screen would be
    // built twice.
    if (!firstEnter()) return;
    createAniButton(FormID(kForm), kDecorationAnimated, this, {.loop = true});
    const growthlist::ListFrame frame = growthlist::addListFrame(this, kForm, kTab, [this] { close(); }, [this] { onTab(); });
    copperLabel_ = frame.copper;
    closeButton_ = frame.close;
    listTab_ = frame.tab;
    listView_ = frame.view;
    // Both refreshes use members taken from the frame just above, so they have to follow those
    // assignments.
    refreshCopper();
    refreshPackageList();
    initUIintensify();
}

void GUIintencifyLayer::initUIintensify() {
    GameDataManager& data = GameDataManager::instance();
    for (int grade = 0; grade < 4; ++grade) {
        const std::string* file = data.getStringData(tables::kParticle, kBurstRows[grade], tables::particle::kFile);
        // A missing table row leaves an empty name instead of stopping the build.
        particleFiles_[static_cast<size_t>(grade)] = file ? *file : std::string();
    }
    addAniButton(kBackground, false, false);
    addAniButton(kDecorationStill, false, false);
    addAniButton(kDecorationLoop, false, true);
    addAniButton(kIdleButton, true, false);
    sortButton_ = addAniButton(kSortButton, true, false);
    if (sortButton_)
        sortButton_->setClickCallback([this](engine::Ref*) {
            // Sorting changes the bag and not the cells already on screen, so the list is filled
            // again afterwards.
            GoodsManager::instance().sortPackage(listPackageType_);
            refreshPackageList();
        });
    strengthenButton_ = addAniButton(kStrengthenButton, true, false);
    if (strengthenButton_) strengthenButton_->setClickCallback([this](engine::Ref*) { onStrengthen(); });

    const std::string hint = data.getConfigString(kSlotHintString);
    const engine::Vec2 none(-1, -1);
    auto slot = [&](int element, int packageType, const std::string& text) {
        GoodBox* box = GoodBox::create(kForm, element, none, packageType, false, text);
        if (box) addChild(box, getUIElementZOrder(FormID(kForm), element));
        return box;
    };
    equipSlot_ = slot(kEquipSlot, GoodsManager::kEquipmentBag, hint);
    materialSlots_[0] = slot(kMaterial1Slot, GoodsManager::kItemBag, hint);
    materialSlots_[1] = slot(kMaterial2Slot, GoodsManager::kItemBag, hint);
    materialSlots_[2] = slot(kMaterial3Slot, GoodsManager::kItemBag, hint);
    talismanSlot_ = slot(kTalismanSlot, GoodsManager::kItemBag, kTalismanHint);
    if (talismanSlot_) talismanSlot_->setTag(0);
    costLabel_ = createStringButton(FormID(kForm), kCost, "", this, kStrengthenWhite, kCountFontSize, 1);

    // The distance between the first two material slots spaces all three pairs of count labels.
    // With slots at x 100 and 180, d is 80 and the labels shift by 0, 80 and 160. If either slot
    // is missing, d is 0 and the labels share one place.
    const float d = materialSlots_[0] && materialSlots_[1]
                        ? materialSlots_[1]->getPositionX() - materialSlots_[0]->getPositionX()
                        : 0.0f;
    for (size_t k = 0; k < 3; ++k) {
        heldLabels_[k] = addCountLabel(kHeldCount, d * static_cast<float>(k));
        needLabels_[k] = addCountLabel(kNeedCount, d * static_cast<float>(k));
    }
    // The effects are stored in the reverse of the slot order, talisman first.
    // playStrengthenEffect, visit and getEffect depend on this order.
    const int effectElements[4] = {kTalismanEffect, kMaterial3Effect, kMaterial2Effect, kMaterial1Effect};
    for (size_t k = 0; k < 4; ++k) {
        effects_[k] = addAniButton(effectElements[k], false, true);
        // Effects stay hidden until a step is made, because visit treats a visible one as a step
        // in progress.
        if (effects_[k]) effects_[k]->setVisible(false);
    }
    nameLabel_ = addCountLabel(kName, 0);
    addAniButton(kDecorationCoin, false, false);
    // The row must exist before refreshStars runs, since that method only repositions and
    // recolours stars made here.
    initStars();
    refreshStrengthenSlot();
    refreshStars();
}

void GUIintencifyLayer::initStars() {
    const std::vector<int>* markers =
        GameDataManager::instance().getPairData(tables::kConfig, tables::config::kRow, tables::config::kMarkers);
    const int animation = markers && !markers->empty() ? markers->front() : -1;
    const CompactFrameID star(0, animation, kEmptyStar);
    // This player is never added to the screen; it only supplies the frame box for measuring.
    AniPlayer* probe = AniPlayer::create(star, engine::Vec2::ZERO);
    // The spacing is the star's own box (kind 1) and three points.
    const TWVectorT<short> box = probe ? probe->getCurFrameBox(1) : TWVectorT<short>();
    // A box running from x 0 to 20 gives a spacing of 23. A box with fewer than four values counts
    // as zero width and leaves 3.
    starSpacing_ = (box.getSize() >= 4 ? static_cast<float>(box[2] - box[0]) : 0.0f) + 3.0f;
    UIResourceData& ui = UIResourceData::instance();
    const engine::Vec2 corner = ui.getWidgetPosition(kForm, kStarRow);
    const engine::Size size = ui.getWidgetSize(kForm, kStarRow);
    for (int i = 0; i < kStarCount; ++i) {
        AniPlayer* player = AniPlayer::create(
            star, engine::Vec2(corner.x + static_cast<float>(i) * starSpacing_, corner.y - size.height * 0.5f));
        // A star that could not be made is left out, so stars_ holds no null and the loops over it
        // need no check.
        if (!player) continue;
        player->setVisible(false);
        addChild(player, kStarZ);
        stars_.push_back(player);
    }
    flyingStar_ = AniPlayer::create(CompactFrameID(0, animation, kFlyingStarAction), engine::Vec2::ZERO);
    if (flyingStar_) {
        flyingStar_->setVisible(false);
        flyingStar_->textureFilterMode_ = kLinearFilter;
        addChild(flyingStar_, kFlyingStarZ);
    }
    if (stars_.size() < 7) return;
    const float shift = (size.width * 0.5f - stars_[6]->getPositionX()) * 0.5f;
    for (AniPlayer* player : stars_) {
        player->setPositionX(player->getPositionX() - shift);
        // These are the home positions, recorded after the shift, from which refreshStars works
        // out each layout.
        starPositions_.push_back(player->getPosition());
    }
}

std::vector<GoodBox*> GUIintencifyLayer::getListCells() const { return growthlist::cellsOf<GoodBox>(listView_); }

void GUIintencifyLayer::refreshPackageList() {
    closedWikiAndDropList();
    // The type is copied so that the cell maker captures a plain value and every cell of this fill
    // belongs to the same bag.
    const int32_t type = listPackageType_;
    growthlist::fill(listView_, type, SundryGood::eTalisman, [type](const engine::Vec2& at) -> TWUILayer* {
        return GoodBox::create(growthlist::kForm, growthlist::kCell, at, type, true, "");
    });
}

Equipment* GUIintencifyLayer::chosenEquipment() const {
    // The result is null both when nothing is chosen and when the chosen good is not equipment.
    // The pointer is borrowed, so fetch it again after anything that may change the choice.
    return dynamic_cast<Equipment*>(GoodsManager::instance().getStrengthenEquip().get());
}

void GUIintencifyLayer::refreshStrengthenSlot() {
    GoodsManager& goods = GoodsManager::instance();
    Equipment* piece = chosenEquipment();
    // With no piece, everything that depends on one is emptied or hidden. The equipment slot
    // itself is not touched here; the choice function in getGUIFunction updates it.
    if (!piece) {
        for (GoodBox* slot : materialSlots_)
            if (slot) slot->showGood(nullptr);
        if (talismanSlot_) talismanSlot_->showGood(nullptr);
        growthlist::showLabelText(costLabel_, "");
        growthlist::clearWiki(strengthenWiki_);
        for (size_t k = 0; k < 3; ++k) {
            if (heldLabels_[k]) heldLabels_[k]->setVisible(false);
            if (needLabels_[k]) needLabels_[k]->setVisible(false);
        }
        if (nameLabel_) nameLabel_->setVisible(false);
        return;
    }
    const Equipment::StrengthenInfo info = piece->getStrengthenInfo();
    for (size_t k = 0; k < 3; ++k)
        if (materialSlots_[k]) materialSlots_[k]->showGood(info.material[k]);
    // The talisman is the player's own choice and comes from the manager, while the three
    // materials are dictated by the piece's next step.
    if (talismanSlot_) talismanSlot_->showGood(goods.getStrengthenUseGood());
    growthlist::showLabelText(costLabel_, std::to_string(info.copper));
    refreshStrengthenWiki();
    for (size_t k = 0; k < 3; ++k) {
        // Both halves of a count share one colour. Holding 3 of 5 shows "3" and "/5" in red, and
        // holding exactly 5 turns both green.
        const int colour = info.held[k] < info.need[k] ? kStrengthenRed : kStrengthenGreen;
        // A step that needs none of this material hides the pair, so no "0/0" appears.
        const bool shown = info.need[k] != 0;
        if (StringUIButton* held = heldLabels_[k]) {
            held->setString(std::to_string(info.held[k]));
            held->setTextAlignment(2);
            setNodeColorRGB(held->getLabelNode()->getLabel(), colour);
            held->setVisible(shown);
        }
        if (StringUIButton* need = needLabels_[k]) {
            need->setString("/" + std::to_string(info.need[k]));
            need->setTextAlignment(0);
            setNodeColorRGB(need->getLabelNode()->getLabel(), colour);
            need->setVisible(shown);
        }
    }
    if (nameLabel_) {
        nameLabel_->setString(piece->getName());
        // addCountLabel made this label at the count size of 20, while a name is shown at 24.
        nameLabel_->getLabelNode()->reSetFontSize(static_cast<float>(kNameFontSize));
        setNodeColorRGB(nameLabel_->getLabelNode()->getLabel(), piece->getQualityColor());
        nameLabel_->setVisible(true);
    }
}

void GUIintencifyLayer::refreshStrengthenWiki() {
    Equipment* piece = chosenEquipment();
    if (piece) growthlist::showWiki(this, strengthenWiki_, piece->getStrengthenWiki(), true);
}

void GUIintencifyLayer::refreshStars() {
    Equipment* piece = chosenEquipment();
    for (size_t i = 0; i < stars_.size(); ++i) {
        AniPlayer* star = stars_[i];
        // Every star goes back to empty first, so grades of a previously chosen piece cannot
        // linger.
        star->setAction(kEmptyStar);
        if (!piece) {
            star->setVisible(false);
            continue;
        }
        // Fifteen stars at most: a longer row shows its first fifteen.
        const int shown = std::min(piece->getProperty(BaseGood::kMaxStrengthenLevel), kStarCount);
        // Starting from the recorded home position keeps the centring offset below from adding up
        // over repeated refreshes.
        star->setPosition(starPositions_.size() > i ? starPositions_[i] : star->getPosition());
        if (static_cast<int>(i) < shown) {
            star->setVisible(true);
            // A short row is centred by moving it half the width of the missing stars. For 9 stars
            // at a spacing of 23, that is 6 * 23 / 2 = 69 to the right.
            star->setPositionX(star->getPositionX() + static_cast<float>(kStarCount - shown) * starSpacing_ * 0.5f);
        } else {
            star->setVisible(false);
        }
    }
    if (!piece) return;
    const std::vector<Equipment::StrengthenQuality>& grades = piece->getStrengthenQualities();
    // Grade k colours star k, in the order the piece lists them. Grades past the last star are
    // ignored, and an unknown grade leaves its star empty.
    for (size_t k = 0; k < grades.size() && k < stars_.size(); ++k) {
        const int action = gradeStar(grades[k]);
        if (action >= 0) stars_[k]->setAction(action);
    }
}

void GUIintencifyLayer::refreshCopper() { growthlist::showCopper(copperLabel_); }

void GUIintencifyLayer::onStrengthen() {
    // The flag stays false from a successful step until its star has landed or has nothing to land
    // on, so steps cannot overlap.
    if (!strengthenReady_) return;
    // This reference keeps the screen alive to the end of the method, even if one of the calls
    // below releases it.
    engine::RefPtr<GUIintencifyLayer> keep(this);
    GoodsManager& goods = GoodsManager::instance();
    const int32_t result = goods.strengthenEquip();
    // Any other result means no step was made: the button stays ready, no effect plays, and only
    // the slots are redrawn below.
    if (result >= GameInfo::kStrengthenedGrade0 && result <= GameInfo::kStrengthenedGrade3) {
        if (SceneObject* hero = GameManager::instance().getHeroObject()) hero->refreshHeroProperty(false, false, true);
        // The lock must be set before playStrengthenEffect, which may call starAction at once. If
        // that finds nothing to land it unlocks the button, and locking afterwards would leave the
        // button dead.
        strengthenReady_ = false;
        lastResult_ = result;
        // The effect is picked from the goods still shown in the slots, so this has to run before
        // the talisman slot is cleared and the slots are refreshed.
        playStrengthenEffect();
        refreshCopper();
        // The talisman went with the step: nothing stays chosen.
        goods.setStrengthenUseGood(nullptr);
        if (talismanSlot_) talismanSlot_->showGood(nullptr);
        // The step draws on the item bag, so the list is rebuilt only while that bag is on show.
        if (listPackageType_ == GoodsManager::kItemBag) refreshPackageList();
        ui::playSound(SoundManager::kRefine);
    }
    refreshStrengthenSlot();
    closedWikiAndDropList();
}

void GUIintencifyLayer::playStrengthenEffect() {
    // Material 1, 2, 3, then the talisman: the last one used wins.
    AniUIButton* chosen = nullptr;
    GoodBox* slots[4] = {materialSlots_[0], materialSlots_[1], materialSlots_[2], talismanSlot_};
    AniUIButton* effects[4] = {effects_[3], effects_[2], effects_[1], effects_[0]};
    // Later slots override earlier ones. With materials 1 and 2 filled and the talisman slot
    // empty, material 2's effect is chosen.
    for (int k = 0; k < 4; ++k)
        if (slots[k] && slots[k]->getGood() && effects[k]) chosen = effects[k];
    // At most one effect is left visible, so visit hands over to the star once for each step.
    for (AniUIButton* effect : effects_)
        if (effect) effect->setVisible(effect == chosen);
    if (!chosen) {
        // Nothing to play: the star flies at once.
        starAction(lastResult_);
        return;
    }
    growthlist::rewindEffect(chosen);
}

void GUIintencifyLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // The children are drawn before the effects are checked, so hiding a finished effect shows
    // from the next frame on.
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    // Each shown effect plays one cycle and hands over to the star.
    for (AniUIButton* effect : {effects_[3], effects_[2], effects_[1], effects_[0]}) {
        if (!effect || !effect->isVisible() || !growthlist::effectFinished(effect)) continue;
        growthlist::rewindEffect(effect);
        // Hiding the effect before the star starts makes the next visit skip it; otherwise the
        // same step could launch its star again.
        effect->setVisible(false);
        starAction(lastResult_);
    }
}

void GUIintencifyLayer::starAction(int32_t result) {
    Equipment* piece = chosenEquipment();
    const int32_t level = piece ? piece->getProperty(BaseGood::kStrengthenLevel) : 0;
    if (!piece || level <= 0 || !flyingStar_ || stars_.empty()) {
        // The piece was cancelled meanwhile: nothing to land, ready again.
        strengthenReady_ = true;
        return;
    }
    // Level 1 lands on index 0. A level beyond the row lands on the last star, so level 20 with 15
    // stars gives index 14.
    const size_t index = static_cast<size_t>(std::min<int32_t>(level, static_cast<int32_t>(stars_.size())) - 1);
    // Stopping an earlier flight also drops its pending call to finishStar.
    flyingStar_->stopAllActions();
    flyingStar_->setPosition(stars_[index]->getPosition());
    flyingStar_->setScale(1.0f);
    flyingStar_->setVisible(true);
    // A result of 17 is grade 2 and shows action 8.
    const int action = gradeStar(result - GameInfo::kStrengthenedGrade0);
    flyingStar_->setAction(action >= 0 ? action : kFlyingStarAction);
    // The star swells to eight times its size, drops to normal, bounces once to double and
    // settles, 0.35 seconds in all. finishStar comes last in the sequence, so the button unlocks
    // only when the motion is over.
    flyingStar_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.05f, 8.0f), engine::ScaleTo::create(0.2f, 1.0f), engine::ScaleTo::create(0.05f, 2.0f),
        engine::ScaleTo::create(0.05f, 1.0f), engine::CallFunc::create([this] { finishStar(); })));
}

void GUIintencifyLayer::finishStar() {
    strengthenReady_ = true;
    flyingStar_->setVisible(false);
    const int grade = lastResult_ - GameInfo::kStrengthenedGrade0;
    // The check guards the array index; a result outside the four grades lands without a burst.
    if (grade >= 0 && grade < 4)
        growthlist::addBurst(this, particleFiles_[static_cast<size_t>(grade)], flyingStar_->getPosition(), kFlyingStarZ);
    ui::playSound(SoundManager::kStrike);
    // The row has waited for this moment: onStrengthen refreshes the slots but not the stars, so
    // the new star is painted in only as the flying one disappears.
    refreshStars();
}

void GUIintencifyLayer::onTab() {
    // The list is refilled only when the helper reports a change, which spares rebuilding the
    // cells when the same tab is pressed again.
    if (growthlist::takeTab(listTab_, listTabSegment_, listPackageType_)) refreshPackageList();
}

void GUIintencifyLayer::openMaterialList() {
    if (growthlist::turnToMaterials(listTab_, equipSlot_, listTabSegment_, listPackageType_)) refreshPackageList();
}

std::function<void()> GUIintencifyLayer::getGUIFunction(BaseGood::GoodOperationType operation) {
    // Choosing and cancelling a piece share this body, because both must redraw everything that
    // depends on the piece. The returned functions hold a plain pointer to the screen and must not
    // be called after it is gone.
    auto choice = [this](bool cancelled) {
        GoodsManager& goods = GoodsManager::instance();
        std::shared_ptr<BaseGood> piece = goods.getStrengthenEquip();
        // A cancel drops the talisman too.
        if (cancelled) goods.resetStrengthenData();
        if (equipSlot_) {
            equipSlot_->showGood(piece);
            equipSlot_->refreshQualityFrame();
        }
        refreshStrengthenSlot();
        refreshStars();
        refreshCopper();
        closedWikiAndDropList();
    };
    switch (operation) {
        case BaseGood::eChooseStrengthen: return [choice] { choice(false); };
        case BaseGood::eCancelStrengthen: return [choice] { choice(true); };
        case BaseGood::eChooseMaterial:
        case BaseGood::eCancelMaterial:
            return [this] {
                // A talisman change redraws its own slot only; counts, cost and stars stay as they
                // are.
                if (talismanSlot_) talismanSlot_->showGood(GoodsManager::instance().getStrengthenUseGood());
                closedWikiAndDropList();
            };
        // The returned function is empty, and calling an empty std::function throws, so the caller
        // has to test it first.
        default: return {};
    }
}

// Closing uses the same reset as cancelling the piece, so the talisman does not outlive the screen
// as a choice.
void GUIintencifyLayer::dropChoices() { GoodsManager::instance().resetStrengthenData(); }

}  // namespace tw
