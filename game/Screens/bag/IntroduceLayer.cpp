/*
 * Shows the soul fighter of the card selected on the card screen, with its statistics, skills and
 * stage texts, and lets the player level it up, evolve it or send it to battle. getFighter looks
 * the card up afresh through the shared parent each time, so the methods follow the current
 * selection and have to cope with there being none. onEnter builds the widgets once, and
 * refreshInfo rewrites them in place after a level-up. The lists filled by onEnter are in display
 * or skill order, which the effects and the lock updates rely on.
 */
#include "game/Screens/bag/IntroduceLayer.h"

#include <string>

#include "engine/2d/particles/ParticleSystemQuad.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Touch.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Skill/SoulSkill.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/bag/EvolutionLayer.h"
#include "game/Screens/bag/GUIsoulLayer.h"
#include "game/Screens/bag/SoulScreenParts.h"

namespace tw {

namespace {

using namespace soulparts;

constexpr int kDetailsForm = IntroduceLayer::kForm;
constexpr int kDetailsCaptionColour = 0xE4B474, kDetailsWhite = 0xFFFFFF;
constexpr int kDetailsStatFontSize = 20, kDetailsCaptionFontSize = 22, kDetailsLockFontSize = 24;
// The particle file of the level-up and evolution effects.
constexpr int32_t kDetailsEffectRow = 4;
// Configuration strings: the value prefix, the lock text's halves and the
// stage captions.
constexpr int kDetailsValuePrefix = 1002, kDetailsLockBefore = 97, kDetailsLockAfter = 98, kDetailsStageCaptionText = 96,
              kDetailsNextStageCaptionText = 16;
constexpr const char* kDetailsPopupImage = "k.png";

// The statistics by display index: the property, its caption's text, the
// caption's and the value's widget, and the caption whose height the row
// takes (-1: the widgets' own).
struct Stat {
    int property, caption, captionWidget, valueWidget, rowCaption;
};
// The order is also the growth order that playLevelUpEffect indexes, so moving an entry moves the
// effect. Widgets are shared to form three columns: kPower puts its value at the x of widget 19
// but at the height of widget 22.
constexpr Stat kDetailsStats[IntroduceLayer::kStatCount] = {
    {BaseGood::kHP, 86, 16, 19, -1},          {BaseGood::kVitality, 47, 17, 20, -1},
    {BaseGood::kAttack, 44, 18, 21, -1},      {BaseGood::kPower, 46, 22, 19, 22},
    {BaseGood::kDefence, 45, 17, 20, 22},     {BaseGood::kHit, 48, 18, 21, 22},
    {BaseGood::kDodge, 49, 23, 19, 23},       {BaseGood::kCritical, 50, 17, 20, 23},
};

}  // namespace

constexpr int IntroduceLayer::kSkillWidgets[4];

const std::vector<int>& IntroduceLayer::usedElements() {
    static const std::vector<int> elements = {kFrame, kClose, kCardPlace, kLevelUp, kFight, kEvolution,
                                              kStageCaption, kStageText, kNextStageText, kNextStageCaption,
                                              16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
    return elements;
}

IntroduceLayer::IntroduceLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {
    swallowTouches_ = true;
    setTag(kTagSoulDetails);
}

// onExit closes the same registration; closing it here too covers a screen destroyed without
// having been exited, so the table keeps no callback into a dead object.
IntroduceLayer::~IntroduceLayer() { screenTable().soulLevelUpBought.close(this); }

IntroduceLayer* IntroduceLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<IntroduceLayer>(&IntroduceLayer::init, mode);
}

// Both screens are children of one parent, so the card screen is found as a sibling by its tag.
// The result is null when this screen has no parent, or when the tag is absent or belongs to
// another class.
GUIsoulLayer* IntroduceLayer::soulScreen() {
    engine::Node* stack = getParent();
    return stack ? dynamic_cast<GUIsoulLayer*>(stack->getChildByTag(kTagSoulCards)) : nullptr;
}

GoodsCountInfo IntroduceLayer::getSelectedCardInfo() {
    GUIsoulLayer* screen = soulScreen();
    SoulCard* card = screen ? screen->getSoulCard(screen->getSelectIndex()) : nullptr;
    return card ? GoodsCountInfo(card->getGood(), card->getCount()) : GoodsCountInfo();
}

// A scrap's card can be the selected one too, so the type is checked before the static cast, and a
// scrap yields null.
std::shared_ptr<SoulFighter> IntroduceLayer::getFighter() {
    GoodsCountInfo info = getSelectedCardInfo();
    return info.good && info.good->getType() == BaseGood::eSoulFighter
               ? std::static_pointer_cast<SoulFighter>(info.good)
               : nullptr;
}

StringUIButton* IntroduceLayer::getValueLabel(int index) const {
    return index >= 0 && index < kStatCount ? valueLabels_[index] : nullptr;
}

AniUIButton* IntroduceLayer::getButton(int element) const {
    for (AniUIButton* b : buttons_)
        if (b->getElementId() == element) return b;
    return nullptr;
}

StringUIButton* IntroduceLayer::addTextLabel(int formId, int widgetId, const std::string& text, int colour,
                                             int fontSize) {
    return addLabel(this, formId, widgetId, text, colour, fontSize, kCentred);
}

// The index goes straight into the table and must lie in 0 to kStatCount - 1. Without a fighter
// the text is the bare prefix.
std::string IntroduceLayer::valueText(int index) {
    std::shared_ptr<SoulFighter> fighter = getFighter();
    const std::string prefix = GameDataManager::instance().getConfigString(kDetailsValuePrefix);
    return fighter ? prefix + Tools::toString<float>(fighter->getPropertyAsFloat(kDetailsStats[index].property)) : prefix;
}

void IntroduceLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    // The back key returns to the soul card screen as Close does: left
    // hidden, that screen would sit on top taking every touch.
    setBackKeyCallback([this](engine::Ref*) { close(); });
    particleFile_ = GameDataManager::instance().getStringData(tables::kParticle, kDetailsEffectRow, tables::particle::kFile)
                        ? *GameDataManager::instance().getStringData(tables::kParticle, kDetailsEffectRow,
                                                                    tables::particle::kFile)
                        : std::string();
    std::shared_ptr<SoulFighter> fighter = getFighter();
    PayManager::instance().setIntroduceFighter(fighter);
    screenTable().soulLevelUpBought.open(this, [this] { onSoulLevelUpBought(); });
    // The steps above run on each entry because onExit takes back the fighter and the
    // registration; the widgets below are built once and kept.
    if (!firstEnter()) return;

    auto button = [&](int widget, bool listener, std::function<void()> click) {
        AniUIButton* b = addFormButton(this, kDetailsForm, widget, listener);
        if (!b) return b;
        if (click) b->setClickCallback([click](engine::Ref*) { click(); });
        buttons_.push_back(b);
        return b;
    };
    button(kFrame, false, nullptr);
    button(kClose, true, [this] { close(); });
    button(kEvolution, true, [this] { onEvolutionClicked(); });
    button(kLevelUp, true, [this] { onLevelUpClicked(); });
    button(kFight, true, [this] { onFightClicked(); });

    soulCard_ = SoulCard::create(kDetailsForm, kCardPlace, getSelectedCardInfo(), false);
    if (soulCard_) {
        soulCard_->setTouchEnabled(false);
        soulCard_->setSelect();
        soulCard_->setPosition(getUIElementPosition(FormID(kDetailsForm), kCardPlace));
        addChild(soulCard_, getUIElementZOrder(FormID(kDetailsForm), kCardPlace));
    }

    const GameDataManager& data = GameDataManager::instance();
    for (int i = 0; i < kStatCount; ++i) {
        const Stat& s = kDetailsStats[i];
        StringUIButton* caption =
            addTextLabel(kDetailsForm, s.captionWidget, data.getConfigString(s.caption), kDetailsCaptionColour, kDetailsStatFontSize);
        StringUIButton* value = addTextLabel(kDetailsForm, s.valueWidget, valueText(i), kDetailsWhite, kDetailsStatFontSize);
        valueLabels_[i] = value;
        if (s.rowCaption >= 0) {
            const float y = getUIElementPosition(FormID(kDetailsForm), s.rowCaption).y;
            if (caption) caption->setPositionY(y);
            if (value) value->setPositionY(y);
        }
        // One entry is pushed for each statistic, even for a missing label, so positions stay
        // matched to display indexes. This comes after the height change, since the effects play
        // at the label's final place.
        statPositions_.push_back(value ? value->getPosition() : engine::Vec2::ZERO);
    }

    for (int k = 0; k < 4; ++k) createSoulSkill(kDetailsForm, kSkillWidgets[k], k);

    addTextLabel(kDetailsForm, kStageCaption, data.getConfigString(kDetailsStageCaptionText), kDetailsCaptionColour, kDetailsCaptionFontSize);
    addTextLabel(kDetailsForm, kNextStageCaption, data.getConfigString(kDetailsNextStageCaptionText), kDetailsCaptionColour,
                 kDetailsCaptionFontSize);
    stageWiki_ = createStageWiki(kDetailsForm, kStageText, 0);
    nextStageWiki_ = createStageWiki(kDetailsForm, kNextStageText, 1);
}

void IntroduceLayer::onExit() {
    TWUILayer::onExit();
    // A level-up bought after this has closed goes to the fighter its
    // purchase started with; this screen is not refreshed.
    PayManager::instance().setIntroduceFighter(nullptr);
    screenTable().soulLevelUpBought.close(this);
}

void IntroduceLayer::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
    // Under the evolution screen the key is that screen's.
    if (!isTopScreen(this)) return;
    // The event is stopped before the base class acts on it, so the same key release does not also
    // reach listeners further down the order.
    if (isBackKeyEnabled() && isBackKey(keyCode)) event->stopPropagation();
    TWUILayer::onKeyReleased(keyCode, event);
}

// Builds one skill slot as three layers on the same widget: the button, the icon one z above it
// and the lock text two above. Icon and text are both made now and only one is visible, so a later
// level-up just swaps them. Null comes back when there is no fighter, skill or button, and also
// when the icon alone could not be made.
AniPlayer* IntroduceLayer::createSoulSkill(int formId, int widgetId, int skillIndex) {
    std::shared_ptr<SoulFighter> fighter = getFighter();
    if (!fighter) return nullptr;
    std::shared_ptr<SoulSkill> skill = fighter->getSkill(static_cast<unsigned>(skillIndex));
    if (!skill) return nullptr;
    const int32_t unlockLevel = skill->getRequiredLevel();
    const int32_t level = fighter->getProperty(BaseGood::kSoulLevel);

    AniUIButton* button = addFormButton(this, formId, widgetId, true);
    if (!button) return nullptr;
    skillButtons_.push_back(button);
    // A weak reference, because the callback is stored in the button itself and a strong one would
    // keep the button alive for good.
    engine::WeakRef<AniUIButton> held(button);
    button->setClickCallback([this, skill, held, unlockLevel](engine::Ref*) {
        // The level is read at the click, not when the button was made, so a skill unlocked by a
        // level-up on this screen opens at once. With unlock level 10, a fighter at 9 gets nothing
        // and one at 10 gets the popup.
        std::shared_ptr<SoulFighter> now = getFighter();
        AniUIButton* b = held.get();
        if (!now || !b || unlockLevel > now->getProperty(BaseGood::kSoulLevel)) return;
        const engine::Size size = b->getContentSize();
        showSkillPopup(skill->getInfoWiki(),
                       b->getPosition() + engine::Vec2(size.width, size.height / 2));
    });

    AniPlayer* icon = AniPlayer::create(skill->getActionRef(Skill::kPicture), engine::Vec2::ZERO);
    if (icon) {
        const engine::Size size = button->getContentSize();
        icon->setPosition(button->getPosition() + engine::Vec2(size.width / 2, size.height / 2));
        addChild(icon, button->getLocalZOrder() + 1);
        skillIcons_.push_back(icon);
    }
    const GameDataManager& data = GameDataManager::instance();
    StringUIButton* lock = addTextLabel(formId, widgetId,
                                        data.getConfigString(kDetailsLockBefore) + std::to_string(unlockLevel) + " " +
                                            data.getConfigString(kDetailsLockAfter),
                                        kDetailsWhite, kDetailsLockFontSize);
    if (lock) {
        lock->setPosition(button->getPosition());
        lock->setLocalZOrder(button->getLocalZOrder() + 2);
        skillLabels_.push_back(lock);
    }
    const bool locked = level < unlockLevel;
    if (icon) icon->setVisible(!locked);
    if (lock) lock->setVisible(locked);
    return icon;
}

// One popup serves all the skills: the first tap creates it, later taps replace its text. It is
// positioned by its centre, hence the half width: a button's right edge at x 160 and a popup 200
// wide put the centre at 260.
void IntroduceLayer::showSkillPopup(const std::string& markup, const engine::Vec2& point) {
    if (!skillPopup_) {
        skillPopup_ = UIWiki::createWithBackground(0, 0, markup, kDetailsPopupImage);
        if (!skillPopup_) return;
        addChild(skillPopup_, kPopupZ);
    } else {
        skillPopup_->resetWiki(0, 0, markup, true, kDetailsPopupImage);
    }
    // Its left edge meets the button's right edge.
    skillPopup_->setPosition(point.x + skillPopup_->getContentSize().width / 2, point.y);
}

bool IntroduceLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!skillPopup_) return TWUILayer::onTouchBegan(touch, event);
    const engine::Size size = skillPopup_->getContentSize();
    const engine::Vec2 at = skillPopup_->getParent()->convertToNodeSpace(touch->getLocation());
    const engine::Rect box(skillPopup_->getPositionX() - size.width / 2, skillPopup_->getPositionY() - size.height / 2,
                           size.width, size.height);
    // A touch on the popup is claimed and leaves it open; one outside closes it and ends in false,
    // so this layer does not claim it.
    if (box.containsPoint(at)) return true;
    // Hidden now, removed after this touch's dispatch.
    skillPopup_->setVisible(false);
    engine::RefPtr<engine::Node> popup(skillPopup_);
    engine::RefPtr<IntroduceLayer> self(this);
    // Both objects are held until the removal runs. The pointer is cleared only if it still names
    // this popup, since two quick touches can post the removal twice and a newer popup may by then
    // have taken its place.
    Tools::pushFunctionToEngineThread([popup, self] {
        popup->removeFromParentAndCleanup(true);
        if (self->skillPopup_ == popup.get()) self->skillPopup_ = nullptr;
    });
    return false;
}

// The offset picks the stage described: 0 for the current one, 1 for the next. The widget's size
// becomes the text's fixed box, which refreshStageWikis passes back so that new text is laid out
// in the same space.
UIWiki* IntroduceLayer::createStageWiki(int formId, int widgetId, int stageOffset) {
    std::shared_ptr<SoulFighter> fighter = getFighter();
    if (!fighter) return nullptr;
    const engine::Size size = getUIElementSize(FormID(formId), widgetId);
    UIWiki* wiki = UIWiki::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                  fighter->getStageWiki(fighter->getProperty(BaseGood::kStage) + stageOffset));
    if (!wiki) return nullptr;
    wiki->draggable_ = false;
    wiki->setPosition(widgetCentre(formId, widgetId));
    addChild(wiki, getUIElementZOrder(FormID(formId), widgetId));
    return wiki;
}

void IntroduceLayer::refreshInfo() {
    if (soulCard_) {
        soulCard_->refreStars();
        soulCard_->refreLevel();
    }
    for (int i = 0; i < kStatCount; ++i) {
        StringUIButton* value = valueLabels_[i];
        if (!value) continue;
        value->setString(valueText(i));
        value->setTextAlignment(kLeft);
    }
    refreshSkillLocks();
    refreshStageWikis();
}

void IntroduceLayer::refreshSkillLocks() {
    std::shared_ptr<SoulFighter> fighter = getFighter();
    if (!fighter) return;
    const int32_t level = fighter->getProperty(BaseGood::kSoulLevel);
    // The lists hold the skills before the first gap; later ones keep the
    // state they were made with.
    for (unsigned i = 0; i < 4; ++i) {
        std::shared_ptr<SoulSkill> skill = fighter->getSkill(i);
        if (!skill || i >= skillLabels_.size() || i >= skillIcons_.size()) return;
        const bool locked = level < skill->getRequiredLevel();
        skillLabels_[i]->setVisible(locked);
        skillIcons_[i]->setVisible(!locked);
    }
}

void IntroduceLayer::refreshStageWikis() {
    std::shared_ptr<SoulFighter> fighter = getFighter();
    if (!fighter) return;
    const int32_t stage = fighter->getProperty(BaseGood::kStage);
    if (stageWiki_)
        stageWiki_->resetWiki(static_cast<int>(stageWiki_->fixedWidth()), static_cast<int>(stageWiki_->fixedHeight()),
                              fighter->getStageWiki(stage));
    if (nextStageWiki_)
        nextStageWiki_->resetWiki(static_cast<int>(nextStageWiki_->fixedWidth()),
                                  static_cast<int>(nextStageWiki_->fixedHeight()), fighter->getStageWiki(stage + 1));
}

void IntroduceLayer::playEffectAt(const engine::Vec2& position) {
    // Recorded before the early returns, so the list tells where effects were asked for even when
    // no particle file is available.
    effectPositions_.push_back(position);
    if (particleFile_.empty()) return;
    engine::ParticleSystemQuad* effect = engine::ParticleSystemQuad::create(particleFile_);
    // Without its file the effect is left out (the loader has said why).
    if (!effect) return;
    effect->setPosition(position);
    effect->setAutoRemoveOnFinish(true);
    addChild(effect, kEffectZ);
}

// Must run after the level has risen, as it works back from the new level: reaching 9 gives (9 -
// 1) % 8 = 0, the HP label, and reaching 2 gives 1, vitality. A level below 1 is turned away
// because the index would be negative.
void IntroduceLayer::playLevelUpEffect() {
    effectPositions_.clear();
    std::shared_ptr<SoulFighter> fighter = getFighter();
    const int32_t level = fighter ? fighter->getProperty(BaseGood::kSoulLevel) : 0;
    if (level < 1 || statPositions_.size() != kStatCount) return;
    // The statistic the level just raised: growth slot (old level mod 8).
    playEffectAt(statPositions_[static_cast<size_t>((level - 1) % kStatCount)]);
}

void IntroduceLayer::playAllStatsEffect() {
    effectPositions_.clear();
    std::shared_ptr<SoulFighter> fighter = getFighter();
    const int32_t level = fighter ? fighter->getProperty(BaseGood::kSoulLevel) : 0;
    if (level < 1) return;
    for (const engine::Vec2& at : statPositions_) playEffectAt(at);
}

void IntroduceLayer::onSoulLevelUpBought() {
    playAllStatsEffect();
    refreshInfo();
}

void IntroduceLayer::close() {
    // closeScreen can drop the last reference to this screen, and this method may be running from
    // one of the screen's own buttons; the reference held here keeps the object alive until the
    // method returns.
    engine::RefPtr<IntroduceLayer> keep(this);
    if (GUIsoulLayer* screen = soulScreen()) {
        if (SoulCard* card = screen->getSoulCard(screen->getSelectIndex())) {
            // The level or stage may have changed here, so the card is brought up to date before
            // its screen is shown again.
            card->refreStars();
            card->refreLevel();
        }
        screen->setVisible(true);
    }
    closeScreen(this);
}

void IntroduceLayer::onEvolutionClicked() {
    std::shared_ptr<SoulFighter> fighter = getFighter();
    if (!fighter) return;
    // At the highest stage only a message is shown: with stage 5 of 5 the test holds and no
    // evolution screen is made.
    if (fighter->getProperty(BaseGood::kStage) >= fighter->getProperty(BaseGood::kMaxStage)) {
        GameManager::instance().showGameInfo(GameInfo::kSoulStageMax, 0);
        return;
    }
    auto* stack = dynamic_cast<TWUIManageLayer*>(getParent());
    if (!stack) return;
    EvolutionLayer* evolution = EvolutionLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!evolution) return;
    stack->addUILayer(evolution);
    stack->showUILayer(evolution);
}

void IntroduceLayer::onLevelUpClicked() {
    std::shared_ptr<SoulFighter> fighter = getFighter();
    // A result of 0 means the level went up; other results leave the screen as it was. The effect
    // and the labels both read the new level, so they must follow this call.
    if (!fighter || fighter->levelUp() != 0) return;
    playLevelUpEffect();
    refreshInfo();
}

// close refreshes only the selected card's stars and level, so the in-battle marks have to be
// updated here, before the card screen comes back into view.
void IntroduceLayer::onFightClicked() {
    std::shared_ptr<SoulFighter> fighter = getFighter();
    if (!fighter) return;
    fighter->goToBattle();
    // The in-battle mark moves with it on the card screen.
    if (GUIsoulLayer* screen = soulScreen()) screen->refreshAllFights();
    close();
}

}  // namespace tw
