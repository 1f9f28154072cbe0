/*
 * Lists the god fights as a row of cards and starts the fight whose card is pressed. Each card
 * keeps a copy of its record. A press first stores that record in the screen, then either starts
 * the fight at once or, in pack mode 1, may put a pay offer before it. The screen registers a
 * retry callback that starts the stored fight, so the record must be stored before an offer opens.
 */
#include "game/Screens/store/GUIgodFightLayer.h"

#include <string>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Screens/store/StoreParts.h"

namespace tw {

namespace {

constexpr int kGodForm = GUIgodFightLayer::kForm;
enum GodCardElement { kGodPicture = 5, kGodMoneyIcon = 8, kGodPrice = 9, kGodName = 10, kGodNote = 11 };
constexpr int32_t kGodRetryAction = 1;

engine::Vec2 godInCard(int element) { return getUIElementOffset(FormID(kGodForm), element, GUIgodFightLayer::kCard); }

}  // namespace

// ---- a card ----

GodFightBox::GodFightBox() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {
    // The card takes touches but doesn't swallow them, so they can go on to layers beneath it.
    touchEnabled_ = true;
    swallowTouches_ = false;
}

GodFightBox* GodFightBox::create(int element, GodFightInfo record) {
    return engine::createWith<GodFightBox>(
        [&](GodFightBox* box) { return box->TWUILayer::init() && box->initItem(element, record); });
}

// Fails only without the frame, which gives the card its size. The record is kept because a press
// needs it long after creation.
bool GodFightBox::initItem(int element, const GodFightInfo& record) {
    record_ = record;
    const FormID form(kGodForm);
    zOrder_ = getUIElementZOrder(form, element);
    frame_ = createAniButton(form, element, this, {.touchEnabled = true});
    if (!frame_) return false;
    frame_->setPosition(engine::Vec2::ZERO);
    setContentSize(frame_->getContentSize());
    frame_->setClickCallback([this](engine::Ref*) { press(); });
    // The god, centred where element 5 would stand in the card.
    const engine::Size picture = getUIElementSize(form, kGodPicture);
    // One above the order of the form's element 5, so the picture lies over widgets sharing that
    // order.
    if (AniPlayer* god = AniPlayer::create(record.picture, godInCard(kGodPicture) + engine::Vec2(picture.width / 2, picture.height / 2)))
        addChild(god, getUIElementZOrder(form, kGodPicture) + 1);
    const engine::Size icon = getUIElementSize(form, kGodMoneyIcon);
    if (AniPlayer* money = AniPlayer::create(record.price.icon, godInCard(kGodMoneyIcon) + engine::Vec2(icon.width / 2, icon.height / 2)))
        addChild(money, getUIElementZOrder(form, kGodMoneyIcon));
    // Each entry holds an element, its text, its colour and the last argument of
    // createStringButton; all three labels share size 20.
    const std::pair<int, std::pair<std::string, std::pair<int, int>>> texts[] = {
        {kGodPrice, {std::to_string(record.price.amount), {storeparts::kWhite, 0}}},
        {kGodName, {record.name, {storeparts::kWhite, 1}}},
        {kGodNote, {record.note, {storeparts::kGreen, 1}}}};
    for (const auto& [e, text] : texts)
        if (StringUIButton* label = createStringButton(form, e, text.first, this, text.second.first, 20, text.second.second))
            label->setPosition(godInCard(e));
    return true;
}

void GodFightBox::press() {
    auto* screen = dynamic_cast<GUIgodFightLayer*>(getParent());
    // Must come before the offer: the retry callback knows the fight only through the screen's
    // copy.
    if (screen) screen->setCurrentFight(record_);
    GameManager& game = GameManager::instance();
    const int32_t mode = game.getPackMode();
    // The offer's kind and argument are set in every mode, and before the offer layer is asked
    // for.
    game.setDungeonOffer(record_.packKind, record_.packArg);
    // The offer's pending action starts the fight when it ends.
    if (mode == 1 && record_.packKind >= 0 && record_.packKind != GUIgodFightLayer::kNoOffer &&
        game.showPayPackageLayer(record_.packKind, kGodRetryAction))
        return;
    // Reached when no offer applies, and also when the offer layer returns false, so the press
    // still leads to a fight.
    record_.startFight();
}

// ---- the screen ----

GUIgodFightLayer::GUIgodFightLayer() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUIgodFightLayer::~GUIgodFightLayer() = default;

GUIgodFightLayer* GUIgodFightLayer::create() {
    return engine::createWith<GUIgodFightLayer>([](GUIgodFightLayer* s) { return s->init(); });
}

void GUIgodFightLayer::onEnter() {
    TWUILayer::onEnter();
    setTag(kTagGodFight);
    setBackKeyEnabled(true);
    // Registered on each entry, before the first-entry check, because onExit removes it each time.
    screenTable().godFightRetry.open(this, [this] { currentFight_.startFight(); });
    if (!firstEnter()) return;
    const FormID form(kGodForm);
    createAniButton(form, kBackground, this, {.swallow = true, .pressFeedback = true});
    closeButton_ = createAniButton(form, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { storeparts::close(this); });
    const std::vector<GodFightInfo> fights = GoodsManager::instance().getGodFightInfos();
    const engine::Vec2 step = getUIElementPosition(form, kStepTo) - getUIElementPosition(form, kStepFrom);
    // The row begins one step before the card's place in the form: with that place at x 300 and a
    // step of 200, card 0 stands at 100 and card 1 at 300.
    const engine::Vec2 origin = getUIElementPosition(form, kCard) - step;
    for (size_t i = 0; i < fights.size(); ++i) {
        GodFightBox* card = GodFightBox::create(kCard, fights[i]);
        // A card that can't be made leaves its place in the row empty; the others don't move up.
        if (!card) continue;
        card->setPosition(origin + step * static_cast<float>(i));
        addChild(card, card->getZOrder());
        cards_.push_back(card);
    }
}

void GUIgodFightLayer::onExit() {
    // Pairs with the registration in onEnter, so no retry reaches a screen that has left the
    // stage.
    screenTable().godFightRetry.close(this);
    TWUILayer::onExit();
}

}  // namespace tw
