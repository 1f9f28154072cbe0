/*
 * Draws the soul cards, fighters and scraps, as a paged list with one card selected, and lets the
 * player compose, buy, inspect or send them to battle. The selection is a 1-based index, not a
 * pointer, so it outlives the cards themselves. Click handlers mostly change that index or the
 * game data, and each visit() then brings page marks, card frames and buttons into line with it. A
 * changed list is rebuilt in steps: a flag is raised, a posted function removes the pages, and a
 * later visit() fills them again. Each card lays out its parts relative to its own frame button,
 * so the frame has to exist before anything else is added.
 */
#include "game/Screens/bag/GUIsoulLayer.h"

#include <string>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Goods/SoulScrap.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/GameInfoManager.h"
#include "game/Screens/bag/IntroduceLayer.h"
#include "game/Screens/bag/SoulScreenParts.h"

namespace tw {

namespace {

using namespace soulparts;

constexpr int kSoulCardForm = SoulCard::kForm;
constexpr int kSoulWhite = 0xFFFFFF;
constexpr int kSoulCardFontSize = 20;
// Configuration strings of the card texts.
constexpr int kSoulLevelTitle = 11, kSoulLimitPrefix = 85, kSoulScrapTitle = 95;
// The buy box's message (the sentence of message code 35) and its size.
constexpr int kSoulBuyMessage = 35;
const engine::Size kSoulBuyBoxSize(400, 200);
constexpr float kSoulPageSeconds = 0.2f;

// The top left corner of a widget, the point from which centreOf() and the list layout measure.
engine::Vec2 topLeft(int form, int widget) { return UIResourceData::instance().getWidgetPosition(form, widget); }

// Y grows upwards, so the centre lies half a width to the right of the corner and half a height
// below it: a corner at (100, 300) with a size of 40 x 60 gives (120, 270).
engine::Vec2 centreOf(int form, int widget) {
    const engine::Vec2 corner = topLeft(form, widget);
    const engine::Size size = UIResourceData::instance().getWidgetSize(form, widget);
    return corner + engine::Vec2(size.width / 2, -size.height / 2);
}

}  // namespace

// ---- SoulCard ----

constexpr int SoulCard::kStars[5];

SoulCard::SoulCard(const GoodsCountInfo& info, bool isScrap)
    : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE), isScrap_(isScrap), good_(info.good), count_(info.count) {}

SoulCard::~SoulCard() = default;

// The good may be null: the card is then built with empty texts, without figure and icon, and in
// white.
SoulCard* SoulCard::create(int formId, int widgetId, const GoodsCountInfo& info, bool isScrap) {
    // No touch listener of its own: the frame button takes the touches.
    return engine::createWith<SoulCard>(
        [formId, widgetId](SoulCard* card) {
            // The order matters: addItem() creates the frame and the reference point that
            // addPictures() measures from, and setQualityColor() can tint the card icon only once
            // addPictures() has made it.
            card->addItem(formId, widgetId);
            card->addPictures();
            card->setCardPosition(formId, widgetId);
            card->setQualityColor(card->good_ ? card->good_->getQualityColor() : kSoulWhite);
            // Without its frame a card could be neither placed nor tapped, so this step reports
            // failure. refillCardList() skips a card that comes back null.
            return card->frameBtn_ != nullptr;
        },
        info, isScrap);
}

// After this the card holds no good: getFighter() and getScrap() return null, and refreStars() and
// refreLevel() do nothing. The star buttons stay children of the card; only the list of pointers
// to them is emptied. Hiding the screen with setVisible() does not lead here, so cards under the
// details screen keep their goods.
void SoulCard::onExit() {
    TWUILayer::onExit();
    good_.reset();
    stars_.clear();
}

// The type tag is tested before the static cast, so a scrap or a missing good gives null. Callers
// use that null to tell the two kinds of card apart.
std::shared_ptr<SoulFighter> SoulCard::getFighter() const {
    return good_ && good_->getType() == BaseGood::eSoulFighter ? std::static_pointer_cast<SoulFighter>(good_)
                                                                : nullptr;
}

std::shared_ptr<SoulScrap> SoulCard::getScrap() const {
    return good_ && good_->getType() == BaseGood::eSoulScrap ? std::static_pointer_cast<SoulScrap>(good_) : nullptr;
}

engine::Vec2 SoulCard::partPosition(const engine::Vec2& widgetCorner) const {
    // Every part keeps its place around form 11's template card, moved to
    // where this card's frame is.
    const engine::Vec2 frame = frameBtn_ ? frameBtn_->getPosition() : engine::Vec2::ZERO;
    // With the frame at (0, 0), the template card at (100, 400) and a part's widget at (130, 350),
    // the part lands at (30, -50), the same distance from the frame as in the form.
    return frame - (referencePosition_ - widgetCorner);
}

// Adds one inert picture from the template form. Touches are turned off so that a tap on any part
// still reaches the frame button beneath. The card owns the part as its child; null comes back
// when the button can't be made, so callers check before using it.
AniUIButton* SoulCard::addPart(int widget, bool loop, bool pressFeedback) {
    AniUIButton* part = AniUIButton::create(kSoulCardForm, widget, loop);
    if (!part) return nullptr;
    part->setTouchEnabled(false);
    part->setSwallowTouches(false);
    part->pressFeedback_ = pressFeedback;
    part->setPosition(partPosition(getUIElementPosition(FormID(kSoulCardForm), widget)));
    addChild(part, part->getElementZOrder());
    return part;
}

// addLabel() places the text by the form, so the label is moved afterwards to its place relative
// to this card's frame.
StringUIButton* SoulCard::addCardLabel(int widget, const std::string& text) {
    StringUIButton* label = addLabel(this, kSoulCardForm, widget, text, kSoulWhite, kSoulCardFontSize, kCentred);
    if (label) label->setPosition(partPosition(getUIElementPosition(FormID(kSoulCardForm), widget)));
    return label;
}

// The frame comes from the form and widget passed in, while the other parts come from the template
// form. The reference point and the frame must both be set before the first addPart(), because
// partPosition() reads them.
void SoulCard::addItem(int formId, int widgetId) {
    referencePosition_ = getUIElementPosition(FormID(kSoulCardForm), kPartReference);
    frameBtn_ = AniUIButton::create(formId, widgetId, false);
    if (!frameBtn_) return;
    frameBtn_->pressFeedback_ = false;
    // The page view hears the same touch and may scroll.
    frameBtn_->setSwallowTouches(false);
    frameBtn_->setClickCallback([this](engine::Ref*) { onClicked(); });
    // The frame sits at the card's own origin; moving the card as a whole is left to
    // setCardPosition() and the list.
    frameBtn_->setPosition(engine::Vec2::ZERO);
    addChild(frameBtn_, getUIElementZOrder(FormID(kSoulCardForm), kPartReference));
    setContentSize(frameBtn_->getContentSize());

    starBack_ = addPart(kStarBack, false, true);
    addPart(kDecoration, false, true);
    qualityFrame_ = addPart(kQualityFrame, false, true);
    selectMark_ = addPart(kSelectMark, false, true);
    if (selectMark_) selectMark_->setVisible(false);
    fightMark_ = addPart(kFightMark, false, false);
    if (fightMark_) {
        // It scales about its centre and keeps its place.
        const engine::Size size = fightMark_->getContentSize();
        // A layer normally ignores its anchor when positioned. Once the anchor counts and lies in
        // the middle, the position has to move by half the size: a 60 x 40 mark at (10, 20) goes
        // to (40, 40) and still covers the same area. Without that shift it would jump left and
        // down.
        fightMark_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        fightMark_->ignoreAnchorPointForPosition(false);
        fightMark_->setPosition(fightMark_->getPosition() + engine::Vec2(size.width / 2, size.height / 2));
        std::shared_ptr<SoulFighter> fighter = getFighter();
        // The first showing is plain; the scaling is played only by refreFight().
        fightMark_->setVisible(!isScrap_ && fighter && fighter->fighting_);
    }
    addStars();

    const GameDataManager& data = GameDataManager::instance();
    addCardLabel(kDescription, good_ ? good_->getDescription() : std::string());
    // A fighter shows its level and its maximum level; a scrap shows the number held and the
    // number needed, so 3 scraps of 10 read as "3" and "/10".
    if (!isScrap_) {
        const std::shared_ptr<BaseGood>& g = good_;
        titleLabel_ = addCardLabel(kTitle, data.getConfigString(kSoulLevelTitle));
        valueLabel_ = addCardLabel(kValue, g ? std::to_string(g->getProperty(BaseGood::kSoulLevel)) : "");
        limitLabel_ = addCardLabel(kLimit, data.getConfigString(kSoulLimitPrefix) +
                                               (g ? std::to_string(g->getProperty(BaseGood::kMaxSoulLevel)) : ""));
    } else {
        titleLabel_ = addCardLabel(kTitle, data.getConfigString(kSoulScrapTitle));
        valueLabel_ = addCardLabel(kValue, std::to_string(count_));
        limitLabel_ =
            addCardLabel(kLimit, "/" + (good_ ? std::to_string(good_->getProperty(BaseGood::kScrapsNeeded)) : ""));
    }
}

void SoulCard::addStars() {
    for (int widget : kStars) {
        AniUIButton* star = addPart(widget, false, true);
        if (star) stars_.push_back(star);
    }
    // A scrap has no stage to show, so its stars and their backing are created but hidden.
    if (isScrap_) {
        for (AniUIButton* star : stars_) star->setVisible(false);
        if (starBack_) starBack_->setVisible(false);
        return;
    }
    refreStars();
}

void SoulCard::addPictures() {
    const engine::Vec2 corner = frameBtn_ ? frameBtn_->getPosition() : engine::Vec2::ZERO;
    // Animation players are placed by the centre of their widget, unlike the button parts, which
    // go by its corner. The rest is the same sum as in partPosition().
    auto placeAt = [&](int widget) { return corner - (referencePosition_ - centreOf(kSoulCardForm, widget)); };
    CompactFrameID figure, icon;
    if (std::shared_ptr<SoulFighter> fighter = getFighter()) {
        figure = fighter->getFigureAnimation();
        icon = fighter->getCardIcon();
    } else if (std::shared_ptr<SoulScrap> scrap = getScrap()) {
        figure = scrap->getFigureAnimation();
        icon = scrap->getCardIcon();
    }
    // A good that is neither fighter nor scrap still gets both players, made from default frame
    // ids.
    if (good_) {
        figure_ = AniPlayer::create(figure, engine::Vec2::ZERO);
        if (figure_) {
            figure_->setPosition(placeAt(kFigure));
            addChild(figure_, getUIElementZOrder(FormID(kSoulCardForm), kFigure));
        }
        cardIcon_ = AniPlayer::create(icon, engine::Vec2::ZERO);
        if (cardIcon_) {
            cardIcon_->setPosition(placeAt(kCardIcon));
            addChild(cardIcon_, getUIElementZOrder(FormID(kSoulCardForm), kCardIcon));
        }
    }
    composeEffect_ = addPart(kComposeEffect, true, true);
    if (composeEffect_) {
        // The effect stays hidden until playComposeEffect() shows it. From then on visit() asks
        // this same node whether it has finished, and that answer starts the rebuild of the list.
        if (AniPlayerUINode* node = composeEffect_->getAniNode())
            if (AniPlayer* player = node->getPlayer()) player->playFlags_ |= AniPlayer::kHold;
        composeEffect_->setVisible(false);
    }
    scrapMark_ = addPart(kScrapMark, true, true);
    if (scrapMark_) scrapMark_->setVisible(isScrap_);
}

// For a card of the list this place is provisional: refillCardList() sets another position right
// after create().
void SoulCard::setCardPosition(int formId, int widgetId) {
    setAnchorPoint(engine::Vec2::ZERO);
    setPosition(getUIElementPosition(FormID(formId), widgetId));
}

// The colour goes to the animation player inside the quality frame and to the card icon. If the
// quality frame is missing, the icon is left untinted too.
void SoulCard::setQualityColor(int colour) {
    if (!qualityFrame_) return;
    if (AniPlayerUINode* node = qualityFrame_->getAniNode())
        if (node->getPlayer()) setNodeColorRGB(node->getPlayer(), colour);
    if (cardIcon_) setNodeColorRGB(cardIcon_, colour);
}

// refreSelect() calls this or setUnselect() for every card on each drawn frame, so both must stay
// cheap and give the same result when repeated.
void SoulCard::setSelect() {
    if (!frameBtn_) return;
    setAniButtonFrame(frameBtn_, 1);
    if (selectMark_) selectMark_->setVisible(true);
}

void SoulCard::setUnselect() {
    if (!frameBtn_) return;
    setAniButtonFrame(frameBtn_, 0);
    if (selectMark_) selectMark_->setVisible(false);
}

void SoulCard::refreStars() {
    std::shared_ptr<SoulFighter> fighter = getFighter();
    if (isScrap_ || !fighter) return;
    const int32_t stage = fighter->getProperty(BaseGood::kStage);
    // Stars below the stage take frame 0 and the rest frame 1: with stage 3, stars 0 to 2 get
    // frame 0 and stars 3 and 4 get frame 1. Stage 0 puts them all on frame 1.
    for (size_t i = 0; i < stars_.size(); ++i) setAniButtonFrame(stars_[i], static_cast<int32_t>(i) < stage ? 0 : 1);
}

// Rewrites the texts from the good's present properties. The scrap count is the card's own count_,
// not a fresh question to GoodsManager. If a label or the good is missing, nothing is changed.
void SoulCard::refreLevel() {
    if (!titleLabel_ || !valueLabel_ || !limitLabel_ || !good_) return;
    if (!isScrap_) {
        titleLabel_->setString("等级");
        valueLabel_->setString(std::to_string(good_->getProperty(BaseGood::kSoulLevel)));
        limitLabel_->setString("/" + std::to_string(good_->getProperty(BaseGood::kMaxSoulLevel)));
    } else {
        titleLabel_->setString("碎片");
        valueLabel_->setString(std::to_string(count_));
        limitLabel_->setString("/" + std::to_string(good_->getProperty(BaseGood::kScrapsNeeded)));
    }
}

void SoulCard::refreFight() {
    if (!fightMark_) return;
    std::shared_ptr<SoulFighter> fighter = getFighter();
    if (isScrap_ || !fighter || !fighter->fighting_) {
        fightMark_->setVisible(false);
        return;
    }
    // A pop still running from an earlier tap is stopped first, or two scalings would work on the
    // mark at once. The mark then starts at kFightMarkScale and settles at its natural size of 1.
    fightMark_->stopAllActions();
    fightMark_->setScale(kFightMarkScale);
    fightMark_->setVisible(true);
    fightMark_->runAction(engine::EaseBackIn::create(engine::ScaleTo::create(kFightMarkSeconds, 1.0f)));
}

// Starts the closing part of a compose: visit() waits for this effect to end before it asks for
// the list to be rebuilt.
void SoulCard::playComposeEffect() {
    if (composeEffect_) composeEffect_->setVisible(true);
    if (scrapMark_) scrapMark_->setVisible(false);
}

// The card keeps no pointer to its screen and finds it by climbing from page to page view to
// screen. Putting another node in between would make the casts fail and the tap do nothing.
void SoulCard::onClicked() {
    // The details screen's copy lies on that screen (tag 3) and is inert.
    engine::Node* page = getParent();
    if (!page || page->getTag() == kTagSoulDetails) return;
    engine::Node* view = page->getParent();
    auto* pages = dynamic_cast<UIPageView*>(view);
    auto* screen = view ? dynamic_cast<GUIsoulLayer*>(view->getParent()) : nullptr;
    // A card of a page scrolled out of sight was not hit by the touch.
    if (!screen || !pages || !pages->isTouchHit()) return;
    screen->selectCard(this);
}

// ---- GUIsoulLayer ----

const std::vector<int>& GUIsoulLayer::usedElements() {
    static const std::vector<int> elements = {
        kFrame, kIntroduce, kList, kBattle, kCompose, kClose, kNextPage, kPageMark1, kPageMark2, kPageMark3,
        kPreviousPage, kBuy, kLeave, SoulCard::kCardFrame, SoulCard::kPartReference, SoulCard::kSelectMark,
        SoulCard::kQualityFrame, SoulCard::kDecoration, SoulCard::kFigure, SoulCard::kStarBack, SoulCard::kCardIcon,
        SoulCard::kTitle, SoulCard::kValue, SoulCard::kLimit, SoulCard::kDescription, SoulCard::kFightMark,
        SoulCard::kScrapMark, SoulCard::kComposeEffect, 16, 17, 18, 19, 20};
    return elements;
}

GUIsoulLayer::GUIsoulLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) { setTag(kTagSoulCards); }

// onExit() closes the table entry as well; doing it here covers a screen destroyed without having
// left the stage.
GUIsoulLayer::~GUIsoulLayer() { screenTable().soulCards.close(this); }

GUIsoulLayer* GUIsoulLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIsoulLayer>(&GUIsoulLayer::init, mode);
}

void GUIsoulLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    // The back key runs the close step, save request included.
    setBackKeyCallback([this](engine::Ref*) { close(); });
    // A fighter just gained (composed, bought) takes the selection when the
    // list is filled.
    screenTable().soulCards.open(this, [this](int32_t card) { setSelectedCard(card); });
    // The lines above run on every entry, because onExit() closes the table entry again. What
    // follows creates children, and a second run would add them twice.
    if (!firstEnter()) return;

    const FormID form(kForm);
    // Makes a button of this form at its own depth; with an empty click it gets no callback. The
    // result may be null, which is why later uses test the pointer.
    auto button = [&](int widget, std::function<void()> click) {
        AniUIButton* b = AniUIButton::create(kForm, widget, false);
        if (!b) return b;
        addChild(b, b->getElementZOrder());
        if (click) b->setClickCallback([click](engine::Ref*) { click(); });
        return b;
    };
    if (AniUIButton* frame = button(kFrame, nullptr)) frame->setTouchEnabled(false);
    closeBtn_ = button(kClose, [this] { close(); });
    if (closeBtn_) closeBtn_->setSwallowTouches(true);
    previousBtn_ = button(kPreviousPage, [this] { onPreviousPage(); });
    nextBtn_ = button(kNextPage, [this] { onNextPage(); });
    pageMark1_ = button(kPageMark1, [this] { onPageMark(1); });
    pageMark2_ = button(kPageMark2, [this] { onPageMark(2); });
    pageMark3_ = button(kPageMark3, [this] { onPageMark(3); });
    for (AniUIButton* mark : {pageMark1_, pageMark2_, pageMark3_})
        if (mark) mark->pressFeedback_ = false;
    introduceBtn_ = button(kIntroduce, [this] { onIntroduce(); });
    composeBtn_ = button(kCompose, [this] { onCompose(); });
    buyBtn_ = button(kBuy, [this] { onBuy(); });
    if (buyBtn_) buyBtn_->setTouchEnabled(true);
    battleBtn_ = button(kBattle, [this] { onBattle(); });
    leaveBtn_ = button(kLeave, [this] { onLeave(); });

    // The cards have to exist before the lines below look up the selected one and before the first
    // refresh of marks and buttons.
    initCardList();
    if (SoulCard* card = getSoulCard(selectIndex_)) {
        std::shared_ptr<SoulFighter> fighter = card->getFighter();
        const bool fighting = fighter && fighter->fighting_;
        if (battleBtn_) battleBtn_->setVisible(!card->isScrap() && !fighting);
        if (leaveBtn_) leaveBtn_->setVisible(!card->isScrap() && fighting);
    }
    // A frame is drawn before its visit's refresh: the first one shows the
    // marks, the selection and the buttons as they are.
    refrePageMarks();
    refreSelect();
    refreButtons();
}

void GUIsoulLayer::onExit() {
    screenTable().soulCards.close(this);
    TWUILayer::onExit();
}

void GUIsoulLayer::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
    // Hidden under the details the key is theirs; on top it goes no further
    // once taken.
    if (!isTopScreen(this)) return;
    if (isBackKeyEnabled() && isBackKey(keyCode)) event->stopPropagation();
    TWUILayer::onKeyReleased(keyCode, event);
}

void GUIsoulLayer::initCardList() {
    const FormID form(kForm);
    pageView_ = UIPageView::create(getUIElementSize(form, kList), kCardsPerPage);
    if (!pageView_) return;
    pageView_->setPosition(getUIElementPosition(form, kList));
    pageView_->setSwallowTouches(false);
    addChild(pageView_, getUIElementZOrder(form, kList));
    refillCardList();
}

// Only appends cards, so the page view must be empty: it is when initCardList() has just created
// it, and again after the posted step in visit() has removed the pages.
void GUIsoulLayer::refillCardList() {
    if (!pageView_) return;
    const engine::Vec2 p3 = topLeft(kForm, kList);
    const engine::Vec2 p14 = topLeft(kForm, SoulCard::kCardFrame);
    const engine::Vec2 p12 = topLeft(kForm, SoulCard::kPartReference);
    // The spacing is read from the form, as the distance between two neighbouring card widgets.
    const float step = p12.x - p14.x;
    const engine::Vec2 offset = p3 - p14;
    const std::vector<GoodsCountInfo> list = GoodsManager::instance().getSoulCardList();
    for (size_t i = 0; i < list.size(); ++i) {
        const GoodsCountInfo& entry = list[i];
        const bool scrap = entry.good && entry.good->getType() == BaseGood::eSoulScrap;
        SoulCard* card = SoulCard::create(kForm, SoulCard::kCardFrame, entry, scrap);
        if (!card) continue;
        // The offset is the list's corner minus the first card's corner. With the list at x 50,
        // the first card at x 80 and a step of 200, the offset is -30, so the cards of a page
        // start at 30, 230 and so on. The remainder restarts the row on each page.
        card->setPosition(static_cast<float>(i % kCardsPerPage) * step - offset.x, offset.y * 0.5f);
        // Numbers start at 1 and run on across pages. A card that couldn't be created leaves a gap
        // in the numbers.
        card->setIndex(static_cast<int32_t>(i) + 1);
        pageView_->addItem(card);
    }
}

// Collects the cards afresh from the pages on each call. No list of pointers is kept, so none can
// dangle after the pages are removed.
std::vector<SoulCard*> GUIsoulLayer::cards() const {
    std::vector<SoulCard*> out;
    if (!pageView_) return out;
    for (engine::ui::Layout* page : pageView_->getPages())
        for (engine::Node* child : page->getChildren())
            if (auto* card = dynamic_cast<SoulCard*>(child)) out.push_back(card);
    return out;
}

// Returns null when no card has the index, as happens between the removal of the pages and their
// refill; callers have to expect that.
SoulCard* GUIsoulLayer::getSoulCard(int index) const {
    for (SoulCard* card : cards())
        if (card->getIndex() == index) return card;
    return nullptr;
}

// Only the new card is marked here. The old one loses its mark when refreSelect() runs in the next
// visit().
void GUIsoulLayer::selectCard(SoulCard* card) {
    selectIndex_ = card->getIndex();
    card->setSelect();
}

AniUIButton* GUIsoulLayer::getPageMark(int mark) const {
    switch (mark) {
        case 1: return pageMark1_;
        case 2: return pageMark2_;
        case 3: return pageMark3_;
        default: return nullptr;
    }
}

void GUIsoulLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    refrePageMarks();
    refreSelect();
    refreButtons();
    // rebuildPosted_ keeps the frames drawn before the posted function runs from posting it again.
    // Requests made during that wait end in the same rebuild.
    if (needRefresh_ && !rebuildPosted_) {
        rebuildPosted_ = true;
        // Held until it has run: the screen may close in between.
        engine::RefPtr<GUIsoulLayer> self(this);
        // The pages are removed in a posted function, not in the middle of the drawing pass that
        // is walking these nodes.
        Tools::pushFunctionToEngineThread([self] {
            self->rebuildPosted_ = false;
            if (UIPageView* pages = self->pageView_) {
                for (engine::ui::Layout* page : pages->getPages()) page->setVisible(false);
                pages->removeAllPages();
            }
            self->needRefresh_ = false;
            self->refillPending_ = true;
        });
    }
    // The refill waits for a visit() after the removal. Clearing the flag at once keeps the cards
    // from being added a second time on the next frame.
    if (refillPending_) {
        refillCardList();
        refillPending_ = false;
    }
    if (SoulCard* card = getSoulCard(selectIndex_)) {
        AniUIButton* effect = card->getComposeEffect();
        // Visibility is tested first, so the hidden effect of a card that isn't composing never
        // triggers a rebuild.
        if (effect && effect->isVisible() && effect->getAniNode() && effect->getAniNode()->isFinished()) {
            // This comes after the check above, so the rebuild is posted on the next visit(). The
            // selection goes to the first card, since the positions in the list may differ after
            // the refill.
            needRefresh_ = true;
            selectIndex_ = 1;
        }
    }
}

void GUIsoulLayer::refrePageMarks() {
    if (!pageView_ || !pageMark3_) return;
    const ssize_t pages = pageView_->getPageCount();
    AniUIButton* marks[3] = {pageMark1_, pageMark2_, pageMark3_};
    // A mark is shown for each existing page: with two pages, marks 1 and 2 are visible and mark 3
    // is hidden.
    for (int k = 0; k < 3; ++k)
        if (marks[k]) marks[k]->setVisible(pages >= k + 1);
    const ssize_t current = pageView_->getCurPageIndex();
    // Past the third page the marks keep what they showed.
    if (current < 0 || current > 2) return;
    for (int k = 0; k < 3; ++k) setAniButtonFrame(marks[k], k == current ? 1 : 0);
}

void GUIsoulLayer::refreSelect() {
    for (SoulCard* card : cards()) {
        if (card->getIndex() == selectIndex_)
            card->setSelect();
        else
            card->setUnselect();
    }
}

void GUIsoulLayer::refreButtons() {
    SoulCard* card = getSoulCard(selectIndex_);
    // While the list is being rebuilt there may be no selected card; the buttons then keep their
    // last state.
    if (!card) return;
    auto show = [](AniUIButton* b, bool shown) {
        if (b) b->setVisible(shown);
    };
    // A fighter offers its introduction and either battle or leave, never both, depending on
    // fighting_.
    if (std::shared_ptr<SoulFighter> fighter = card->getFighter(); fighter && !card->isScrap()) {
        show(battleBtn_, !fighter->fighting_);
        show(leaveBtn_, fighter->fighting_);
        show(introduceBtn_, true);
        show(buyBtn_, false);
        show(composeBtn_, false);
        return;
    }
    show(battleBtn_, false);
    show(leaveBtn_, false);
    show(introduceBtn_, false);
    std::shared_ptr<SoulScrap> scrap = card->getScrap();
    // Compose and buy exclude each other: with 10 scraps needed, 9 held shows buy and 10 held
    // shows compose.
    const bool enough = scrap && card->getCount() >= scrap->getProperty(BaseGood::kScrapsNeeded);
    show(composeBtn_, enough);
    show(buyBtn_, !enough);
}

void GUIsoulLayer::close() {
    // Closing can drop the last reference to the screen while this method is still running, so one
    // is held until it returns.
    engine::RefPtr<GUIsoulLayer> keep(this);
    closeScreen(this);
    GameManager::instance().requestSave();
}

void GUIsoulLayer::onPreviousPage() {
    if (pageView_ && pageView_->getCurPageIndex() > 0) pageView_->scrollToPage(pageView_->getCurPageIndex() - 1);
}

void GUIsoulLayer::onNextPage() {
    if (pageView_ && pageView_->getCurPageIndex() + 1 < pageView_->getPageCount())
        pageView_->scrollToPage(pageView_->getCurPageIndex() + 1);
}

void GUIsoulLayer::onPageMark(int mark) {
    // Marks count from 1 and pages from 0: mark 3 needs at least three pages and scrolls to page
    // 2.
    if (pageView_ && pageView_->getPageCount() >= mark) pageView_->scrollToPage(mark - 1);
}

// Works for fighters only, and only while the screen's parent is the layer stack. The details are
// created before this screen is hidden, so a failure leaves the list in view.
void GUIsoulLayer::onIntroduce() {
    SoulCard* card = getSoulCard(selectIndex_);
    auto* stack = dynamic_cast<TWUIManageLayer*>(getParent());
    if (!card || !card->getFighter() || !stack) return;
    IntroduceLayer* details = IntroduceLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!details) return;
    setVisible(false);
    stack->addUILayer(details);
    stack->showUILayer(details);
}

// needRefresh_ is left alone here: a rebuild at this moment would remove the card whose effect is
// about to play.
void GUIsoulLayer::onCompose() {
    SoulCard* card = getSoulCard(selectIndex_);
    std::shared_ptr<SoulScrap> scrap = card ? card->getScrap() : nullptr;
    if (!scrap) return;
    // A refusal has shown its message; the list is rebuilt once the
    // effect has played.
    if (scrap->compose() == 0) card->playComposeEffect();
}

// The box hangs on the game's box layer, not on this screen, and may outlive it. Its callback
// therefore owns the scrap but holds the screen weakly: the purchase still goes through after the
// screen has closed, and only the refresh is skipped.
void GUIsoulLayer::onBuy() {
    SoulCard* card = getSoulCard(selectIndex_);
    std::shared_ptr<SoulScrap> scrap = card ? card->getScrap() : nullptr;
    if (!scrap) return;
    const MoneyInfo cost = scrap->getBuyFighterCost();
    const std::string text = GameInfoManager::instance().makePropertyKindText(kSoulBuyMessage);
    engine::WeakRef<GUIsoulLayer> screen(this);
    GUIreminderLayer* box = GUIreminderLayer::createWithSureAndItem(
        text, cost.icon, cost.amount,
        [scrap, screen](engine::Ref*) {
            // Any result but 0 means nothing was bought, so the list stays as it is.
            if (scrap->buyFighter() != 0) return;
            if (GUIsoulLayer* open = screen.get()) open->needRefresh_ = true;
        },
        kSoulBuyBoxSize, kBoxImage);
    if (!box) return;
    if (engine::Node* boxes = GameManager::instance().getBoxLayer()) boxes->addChild(box, kZBox);
}

// Goes over all cards, not just the selected one, so a fighting_ flag changed on another fighter
// shows too. Each card that is fighting replays its pop.
void GUIsoulLayer::refreshAllFights() {
    for (SoulCard* card : cards()) card->refreFight();
}

// The marks are refreshed whatever goToBattle() did, since they read fighting_ anew. The battle
// and leave buttons change places in the next visit().
void GUIsoulLayer::onBattle() {
    SoulCard* card = getSoulCard(selectIndex_);
    std::shared_ptr<SoulFighter> fighter = card ? card->getFighter() : nullptr;
    if (!fighter) return;
    fighter->goToBattle();
    refreshAllFights();
}

void GUIsoulLayer::onLeave() {
    SoulCard* card = getSoulCard(selectIndex_);
    std::shared_ptr<SoulFighter> fighter = card ? card->getFighter() : nullptr;
    if (!fighter) return;
    fighter->leaveBattle();
    refreshAllFights();
}

}  // namespace tw
