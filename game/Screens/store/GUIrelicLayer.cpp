/*
 * Shows a relic pack for one artifact id, with two pictures, a hero figure wearing the pack's
 * goods and a row of them, and sells it through an IngotOffer. create() stores only the id;
 * onEnter() and take() each fetch the record by it. What a purchase grants depends on the pending
 * action: during a refresh or revive offer it can also raise the hero's level and sets a flag for
 * the pack, otherwise it just adds the goods. Closing without buying resumes the pending action as
 * cancelled.
 */
#include "game/Screens/store/GUIrelicLayer.h"

#include "game/Component/Animation/AniPlayer.h"
#include "engine/base/RefPtr.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/PayRecords.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Screens/store/GUIpropLayer.h"
#include "game/Screens/store/StoreParts.h"

namespace tw {

namespace {

constexpr int kRelicPopupZ = 100;
// The lowest artifact id in the flag numbering: take() subtracts it, so id 2 uses kFirstRelicFlag
// itself and id 4 the flag two places on.
constexpr int kRelicFirstKind = 2;

}  // namespace

RelicBox* RelicBox::create(std::shared_ptr<BaseGood> good) {
    GoodsCellSource source;
    source.good = std::move(good);
    return make<RelicBox>(goodscell::relic(), source);
}

GUIrelicLayer::GUIrelicLayer() : OfferScreen(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUIrelicLayer::~GUIrelicLayer() = default;

GUIrelicLayer* GUIrelicLayer::create(int artifactId) {
    GUIrelicLayer* screen = engine::createWith<GUIrelicLayer>([](GUIrelicLayer* s) { return s->init(); });
    // The id must be in place before the screen enters, because onEnter() looks the record up with
    // it.
    if (screen) screen->artifactId_ = artifactId;
    return screen;
}

void GUIrelicLayer::onEnter() {
    OfferScreen::onEnter();
    setTag(kTagRelic);
    setBackKeyEnabled(true);
    if (!firstEnter()) return;
    const ArtifactExchange record = GoodsManager::instance().getArtifactExchange(artifactId_);
    const FormID form(kForm);
    // The loop below keeps hold of the two picture buttons, so that their animations can be
    // replaced by the record's own once all are made.
    AniUIButton* pictures[2] = {nullptr, nullptr};
    for (int element : {1, 2, 21, 3, 5, 7, 8, 10}) {
        AniUIButton* button = createAniButton(form, element, this, {.swallow = true, .pressFeedback = true});
        if (element == kPicture1) pictures[0] = button;
        if (element == kPicture2) pictures[1] = button;
    }
    for (int element : {4, 18, 20})
        createAniButton(form, element, this, {.swallow = true, .loop = true, .pressFeedback = true});
    storeparts::switchAnimation(pictures[0], record.picture1_);
    storeparts::switchAnimation(pictures[1], record.picture2_);
    createStringButton(form, kName, record.name_, this, storeparts::kYellow, 25, 1);
    createStringButton(form, kText, record.text_, this, storeparts::kRed, 20, 1);

    figure_ = AniPlayer::create(storeparts::heroFigure(), engine::Vec2::ZERO);
    if (figure_) {
        const engine::Size place = getUIElementSize(form, kFigure);
        // Places the figure at the middle of its element: one at (100, 50) with a size of 60 by
        // 120 puts it at (130, 110).
        figure_->setPosition(getUIElementPosition(form, kFigure) + engine::Vec2(place.width / 2, place.height / 2));
        addChild(figure_, getUIElementZOrder(form, kFigure));
        // Dresses the figure with the pack: each good sets the image of its own part slot. A
        // missing slot or image reads as 0, and of two goods with the same slot the later is set
        // last.
        for (const auto& good : record.goods_)
            figure_->setPartImage(good->getPropertyOr(BaseGood::kPartSlot, 0), good->getPropertyOr(BaseGood::kPartImage, 0),
                                  0);
    }
    takeButton_ = createAniButton(form, kTake, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (takeButton_) takeButton_->setClickCallback([this](engine::Ref*) { take(); });
    GameManager& game = GameManager::instance();
    // Marks the revive offer as open, for a revive that waits on this screen.
    if (game.getPendingAction() == storeparts::kReviveAction) game.setReviveOfferStage(storeparts::kReviveOfferOpen);
    closeButton_ = createAniButton(form, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { closeOffer(); });
    addGoodsList(record.goods_);
}

void GUIrelicLayer::addGoodsList(const std::vector<std::shared_ptr<BaseGood>>& goods) {
    storeparts::addGoodsRow(this, kForm, kList, kFirstBox, kNextBox, goods, false,
                            [this](const std::shared_ptr<BaseGood>& good) -> engine::Node* {
                                RelicBox* box = RelicBox::create(good);
                                if (box) boxes_.push_back(box);
                                return box;
                            });
}

void GUIrelicLayer::showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                                 posType place) {
    storeparts::showOfferPopup(this, wikiLayer_, type, good, place, false, kRelicPopupZ);
}

// The close may free the screen, so the resume that follows goes through GameManager and reads no
// member.
void GUIrelicLayer::closeOffer() {
    storeparts::close(this);
    GameManager::instance().resumePendingActionAfterCancel();
}

void GUIrelicLayer::take() {
    // A purchase may close the screen before this returns.
    engine::RefPtr<GUIrelicLayer> self(this);
    const ArtifactExchange record = GoodsManager::instance().getArtifactExchange(artifactId_);
    IngotOffer offer;
    offer.price = record.price_;
    offer.payName = record.payName_;
    offer.shortageMessage = false;
    offer.needsIngotPack = true;
    const int kind = artifactId_;
    offer.goods = record.goods_;
    // Record and id are captured by value, so the grant does not read the screen, which may be
    // gone.
    offer.grant = [record, kind] {
        GameManager& game = GameManager::instance();
        // Read when the grant runs, not when the button is pressed, so the action pending at that
        // moment decides what is given.
        const int32_t action = game.getPendingAction();
        if (action != storeparts::kRefreshAction && action != storeparts::kReviveAction) {
            // Outside an offer the pack is exchanged: no level, no flag.
            addCopiesToPackages(record.goods_);
            game.requestSave();
            return true;
        }
        const int32_t level = game.getHeroInfo(GameManager::kLevel);
        // Raises the hero, never lowers: from level 10 with a pack of level 30, the level becomes
        // 30, skill points change by 20 and experience is set to the curve value for 29. The old
        // level was read first, as the difference would be 0 after the change. A hero already at
        // 30 or above keeps all three and still gets the goods and the flag.
        if (record.level_ > level) {
            game.setHeroInfo(GameManager::kLevel, record.level_);
            game.changeHeroInfo(GameManager::kSkillPoints, record.level_ - level, true);
            game.setHeroInfo(GameManager::kExperience, game.getLevelCurveValue(record.level_ - 1));
        }
        game.addGoodsToBag(record.goods_);
        PayManager::instance().setBuyFlag(PayManager::kFirstRelicFlag + kind - kRelicFirstKind, true);
        game.requestSave();
        return true;
    };
    offer.completed = storeparts::closeBought;
    // self keeps the screen alive for this write, even if the offer has closed it.
    lastOutcome_ = offer.buy(this);
}

}  // namespace tw
