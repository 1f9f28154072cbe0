/*
 * Shows the equipment sets one at a time: a figure wearing the chosen set, its name, and a list
 * with a box for each piece. The arrows change currentSet_ and call selectSet, which updates
 * figure and name at once but only flags the list. visit turns that flag into a clearing at the
 * scheduler's step, and a later visit fills the list from currentSet_. A box's clicks climb its
 * parents to the screen, to open the goods popup or, after a purchase call, to have the boxes
 * reread the money.
 */
#include "game/Screens/store/GUIOutfitLayer.h"

#include <string>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/WeakRef.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Screens/store/StoreParts.h"

namespace tw {

namespace {

constexpr int kOutfitForm = GUIOutfitLayer::kForm;
constexpr int kOutfitOwnedString = 85;
enum OutfitBoxElement { kOutfitIconFrame = 7, kOutfitName = 11, kOutfitMoneyIcon = 12, kOutfitOwned = 13, kOutfitBuy = 14, kOutfitPrice = 18 };
// The goods cells' glows and their reference (form 10).
constexpr int kOutfitCellForm = 10, kOutfitCellFrame = 54, kOutfitGlow4 = 55, kOutfitGlow5 = 56, kOutfitPopupPlace = 65;

engine::Vec2 outfitInBox(int element) { return getUIElementOffset(FormID(kOutfitForm), element, GUIOutfitLayer::kBox); }

// Kind 1 shows the ingots, any other kind the copper.
std::string outfitOwnedText(int32_t kind) {
    const GameManager& game = GameManager::instance();
    const int32_t money = game.getHeroInfo(kind == 1 ? GameManager::kIngots : GameManager::kCopper);
    return GameDataManager::instance().getConfigString(kOutfitOwnedString) + std::to_string(money);
}

}  // namespace

// ---- a piece ----

OutfitBox::OutfitBox() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}

OutfitBox* OutfitBox::create(int element, const EquipmentInfo& piece) {
    return engine::createWith<OutfitBox>(
        [&](OutfitBox* box) { return box->TWUILayer::init() && box->addItem(element, piece); });
}

bool OutfitBox::addItem(int element, const EquipmentInfo& piece) {
    // A piece without its good stays an empty box.
    if (!piece.good) return true;
    info_ = piece;
    const FormID form(kOutfitForm);
    AniUIButton* frame = createAniButton(form, element, this, {.pressFeedback = true});
    if (!frame) return false;
    // The frame fixes the box's size and origin. With a zero anchor the box's position is its
    // corner, so the offsets from outfitInBox line up with the frame.
    frame->setPosition(engine::Vec2::ZERO);
    setContentSize(frame->getContentSize());
    setAnchorPoint(engine::Vec2::ZERO);

    iconFrame_ = createAniButton(form, kOutfitIconFrame, this, {.touchEnabled = true});
    if (iconFrame_) {
        iconFrame_->setPosition(outfitInBox(kOutfitIconFrame));
        iconFrame_->setClickCallback([this](engine::Ref*) {
            if (!storeparts::listTookTouch(this)) return;
            // Box, the list's inner container, the list, the screen.
            engine::Node* list = getParent() ? getParent()->getParent() : nullptr;
            auto* screen = list ? dynamic_cast<GUIOutfitLayer*>(list->getParent()) : nullptr;
            if (screen) screen->showEquipWiki(BaseGood::eBagGUI, info_.good, kPlaceWide);
        });
        const engine::Size size = iconFrame_->getContentSize();
        if (AniPlayer* icon =
                AniPlayer::create(info_.good->getIcon(), iconFrame_->getPosition() + engine::Vec2(size.width / 2, size.height / 2)))
            addChild(icon, iconFrame_->getLocalZOrder() + 1);
    }
    buyButton_ = createAniButton(form, kOutfitBuy, this, {.touchEnabled = true, .pressFeedback = true});
    if (buyButton_) {
        buyButton_->setPosition(outfitInBox(kOutfitBuy));
        buyButton_->setClickCallback([this](engine::Ref*) {
            if (!storeparts::listTookTouch(this)) return;
            info_.buy();
            // Each box shows the money of its own price's kind, so a purchase can make the labels
            // of other boxes stale too; all are refreshed, not just this one.
            engine::Node* list = getParent() ? getParent()->getParent() : nullptr;
            if (auto* screen = list ? dynamic_cast<GUIOutfitLayer*>(list->getParent()) : nullptr) screen->refreshBoxes();
        });
    }
    const engine::Size iconPlace = getUIElementSize(form, kOutfitMoneyIcon);
    if (AniPlayer* money = AniPlayer::create(info_.price.icon, outfitInBox(kOutfitMoneyIcon) + engine::Vec2(iconPlace.width / 2, iconPlace.height / 2)))
        addChild(money, getUIElementZOrder(form, kOutfitMoneyIcon));
    if (StringUIButton* name = createStringButton(form, kOutfitName, info_.good->getName(), this, info_.good->getQualityColor(), 24, 1))
        name->setPosition(outfitInBox(kOutfitName));
    priceLabel_ = createStringButton(form, kOutfitPrice, std::to_string(info_.price.amount), this, storeparts::kWhite, 24, 1);
    if (priceLabel_) priceLabel_->setPosition(outfitInBox(kOutfitPrice));
    ownedLabel_ = createStringButton(form, kOutfitOwned, outfitOwnedText(info_.price.kind), this, storeparts::kGreen, 24, 1);
    if (ownedLabel_) ownedLabel_->setPosition(outfitInBox(kOutfitOwned));
    refreshPriceColor();
    // A good without a quality gives -1, which skips both the frame change and the glow below.
    const int32_t quality = info_.good->getPropertyOr(BaseGood::kQuality, -1);
    if (quality >= 0) storeparts::setFrame(iconFrame_, quality);
    // Only qualities 4 and 5 get a glow. Its offset is measured in the cell form, from the cell's
    // frame to the glow, and then added to this box's icon frame.
    if ((quality == 5 || quality == 4) && iconFrame_) {
        const FormID cells(kOutfitCellForm);
        const int glow = quality == 5 ? kOutfitGlow5 : kOutfitGlow4;
        if (AniUIButton* light = createAniButton(cells, glow, this, {.loop = true, .pressFeedback = true}))
            light->setPosition(iconFrame_->getPosition() + getUIElementOffset(cells, glow, kOutfitCellFrame));
    }
    return true;
}

// An empty box returned from addItem before its labels were made, so the null label ends the call
// here.
void OutfitBox::refreshMoney() {
    if (!ownedLabel_) return;
    ownedLabel_->setString(outfitOwnedText(info_.price.kind));
    refreshPriceColor();
}

void OutfitBox::refreshPriceColor() { storeparts::setTextColour(priceLabel_, storeparts::kYellow); }

// ---- the screen ----

GUIOutfitLayer::GUIOutfitLayer() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUIOutfitLayer::~GUIOutfitLayer() = default;

GUIOutfitLayer* GUIOutfitLayer::create() {
    return engine::createWith<GUIOutfitLayer>([](GUIOutfitLayer* s) { return s->init(); });
}

// The sets go in after create and before the screen enters, since onEnter decides where they come
// from. The separate flag lets an empty list count as given, instead of sending onEnter to the
// goods manager.
GUIOutfitLayer* GUIOutfitLayer::createWithSets(std::vector<EquipmentSetInfo> sets) {
    GUIOutfitLayer* screen = create();
    if (screen) {
        screen->sets_ = std::move(sets);
        screen->setsGiven_ = true;
    }
    return screen;
}

AniUIButton* GUIOutfitLayer::getButton(int element) const {
    switch (element) {
        case kClose: return closeButton_;
        case kPrevious: return previousButton_;
        case kNext: return nextButton_;
        default: return nullptr;
    }
}

void GUIOutfitLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    setTag(kTagOutfit);
    if (!firstEnter()) return;
    if (!setsGiven_) sets_ = GoodsManager::instance().getEquipmentSetInfos();
    const FormID form(kOutfitForm);
    createAniButton(form, kBackground, this, {.swallow = true, .pressFeedback = true});
    createAniButton(form, kDecoration, this, {.swallow = true, .loop = true, .pressFeedback = true});
    closeButton_ = createAniButton(form, kClose, this, {.touchEnabled = true, .pressFeedback = true});
    if (closeButton_) {
        closeButton_->createTouchListener(false, false, false, 0);
        closeButton_->setClickCallback([this](engine::Ref*) { storeparts::close(this); });
    }
    previousButton_ =
        createAniButton(form, kPrevious, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (previousButton_) previousButton_->setClickCallback([this](engine::Ref*) { previousSet(); });
    nextButton_ = createAniButton(form, kNext, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (nextButton_) nextButton_->setClickCallback([this](engine::Ref*) { nextSet(); });

    const engine::Size place = getUIElementSize(form, kFigure);
    heroAni_ = AniPlayer::create(storeparts::heroFigure(),
                                 getUIElementPosition(form, kFigure) + engine::Vec2(place.width / 2, place.height / 2));
    if (heroAni_) {
        addChild(heroAni_, getUIElementZOrder(form, kFigure));
    }
    setNameLabel_ = createStringButton(form, kSetName, sets_.empty() ? std::string() : sets_[0].name, this, storeparts::kYellow, 24, 1);
    createScrollView();
    // Comes last because selectSet dresses heroAni_ and writes setNameLabel_, both made above; it
    // skips whichever is null.
    selectSet(currentSet_);
}

void GUIOutfitLayer::createScrollView() {
    if (scrollView_) return;
    const FormID form(kOutfitForm);
    scrollView_ = createFormList(form, kList, this, ListAxis::kVertical, ListTouches::kPassed);
    if (!scrollView_) return;
}

// The index drives only the figure and the name. fillList reads currentSet_ instead, so a caller
// must store the index there first, as previousSet and nextSet do, or the list shows another set
// than the figure wears.
void GUIOutfitLayer::selectSet(int index) {
    // Without sets there is nothing to show.
    if (index < 0 || static_cast<size_t>(index) >= sets_.size()) return;
    dressHero(sets_[static_cast<size_t>(index)].getEquipmentInfos());
    if (setNameLabel_) setNameLabel_->setString(sets_[static_cast<size_t>(index)].name);
    // The boxes are not touched here; several selections before the next visit end in one rebuild,
    // for the last currentSet_.
    needRefresh_ = true;
}

void GUIOutfitLayer::previousSet() {
    const int n = static_cast<int>(sets_.size());
    if (n == 0) return;
    // Wraps round: with 3 sets, 2 goes to 1, and 0 goes to 2.
    currentSet_ = currentSet_ > 0 ? currentSet_ - 1 : n - 1;
    selectSet(currentSet_);
}

void GUIOutfitLayer::nextSet() {
    const int n = static_cast<int>(sets_.size());
    if (n == 0) return;
    currentSet_ = currentSet_ + 1 < n ? currentSet_ + 1 : 0;
    selectSet(currentSet_);
}

// Writes just the slots the pieces name and resets no other. A good without a slot or an image
// number counts as 0 for it.
void GUIOutfitLayer::dressHero(const std::vector<EquipmentInfo>& pieces) {
    if (!heroAni_) return;
    for (const EquipmentInfo& piece : pieces)
        if (piece.good)
            heroAni_->setPartImage(piece.good->getPropertyOr(BaseGood::kPartSlot, 0),
                                   piece.good->getPropertyOr(BaseGood::kPartImage, 0), 0);
}

// The rebuild takes two steps. The first visit after a selection posts the clearing; once that has
// run, the next visit fills the list, after its own drawing call has returned, so new boxes are
// first drawn one visit later. refillPending_ is raised only by the clearing, so a fill never adds
// to the boxes of an earlier set.
void GUIOutfitLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    if (needRefresh_) {
        // Emptied at the next scheduler step, outside this drawing.
        needRefresh_ = false;
        // The screen can be gone before the posted function runs; the weak handle then reads null
        // and the function returns.
        engine::WeakRef<GUIOutfitLayer> self(this);
        engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([self] {
            GUIOutfitLayer* screen = self.get();
            if (!screen) return;
            if (screen->scrollView_) screen->scrollView_->removeAllChildrenWithCleanup(true);
            screen->refillPending_ = true;
        });
    }
    if (refillPending_) {
        refillPending_ = false;
        fillList();
    }
}

bool GUIOutfitLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    return TWUILayer::onTouchBegan(touch, event);
}

void GUIOutfitLayer::fillList() {
    if (!scrollView_ || currentSet_ < 0 || static_cast<size_t>(currentSet_) >= sets_.size()) return;
    const std::vector<EquipmentInfo>& pieces = sets_[static_cast<size_t>(currentSet_)].getEquipmentInfos();
    const FormID form(kOutfitForm);
    const int n = static_cast<int>(pieces.size());
    const FormListCells cells = formListCells(form, kList, kFirstBox, kSecondBox);
    for (int i = n - 1; i >= 0; --i) {
        OutfitBox* box = OutfitBox::create(kBox, pieces[static_cast<size_t>(i)]);
        if (!box) continue;
        box->setPosition(cells.at(static_cast<size_t>(i)));
        scrollView_->addChild(box);
    }
    // The height reaches the end of the last box. With a first offset of 10, a box height of 100,
    // a step of 110 and 3 pieces it is 10 + 100 + 2 * 110 = 330; with no pieces the step counts 0
    // times and 110 remains, as for one piece.
    scrollView_->setInnerContainerSize(
        engine::Size(scrollView_->getContentSize().width,
                     cells.first.y + getUIElementSize(form, kFirstBox).height + cells.step.y * static_cast<float>(n > 0 ? n - 1 : 0)));
}

// Read from the list's children on each call, not from kept pointers, so no pointer outlives a
// rebuild here; between the clearing and the refill the result is empty.
std::vector<OutfitBox*> GUIOutfitLayer::getBoxes() const {
    std::vector<OutfitBox*> boxes;
    if (!scrollView_) return boxes;
    for (engine::Node* child : scrollView_->getInnerContainer()->getChildren())
        if (auto* box = dynamic_cast<OutfitBox*>(child)) boxes.push_back(box);
    return boxes;
}

// Changes the labels in place. It runs inside a box's own click callback, so removing the boxes
// here would destroy the one whose callback is still running.
void GUIOutfitLayer::refreshBoxes() {
    for (OutfitBox* box : getBoxes()) box->refreshMoney();
}

void GUIOutfitLayer::showEquipWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                                   posType place) {
    showGoodsPopup(this, wikiLayer_, type, good, place, false, false,
                   getUIElementZOrder(FormID(kOutfitCellForm), kOutfitPopupPlace));
}

}  // namespace tw
