/*
 * Shows the next evolution stage of the soul fighter selected on the soul card screen and carries
 * the evolution out. The layer finds both that screen and the details screen by tag among its
 * parent's children, so it works only while it sits in the same stack as they do. onEnter builds
 * the widgets once from the form and the fighter's data. A press on the evolve button runs the
 * fighter's own evolve step; on success a mark lands, the details are refreshed and the layer
 * closes, while on failure it stays open.
 */
#include "game/Screens/bag/EvolutionLayer.h"

#include <algorithm>
#include <string>

#include "engine/2d/particles/ParticleSystemQuad.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/bag/GUIsoulLayer.h"
#include "game/Screens/bag/IntroduceLayer.h"
#include "game/Screens/bag/SoulScreenParts.h"

namespace tw {

namespace {

using namespace soulparts;

constexpr int kEvolutionForm = EvolutionLayer::kForm;
constexpr int kEvolutionBlue = 0x0096FF, kEvolutionGreen = 0x0ED600, kEvolutionCaption = 0xE4B474, kEvolutionYellow = 0xFCFF00, kEvolutionWhite = 0xFFFFFF;
// Row of the particle table whose file onEnter reads for the landing effect.
constexpr int32_t kEvolutionEffectRow = 4;
// Configuration strings of the title and the captions.
constexpr int kEvolutionTitleText = 99, kEvolutionNextCaptionText = 100, kEvolutionMaterialCaptionText = 94, kEvolutionPriceCaptionText = 13;
constexpr float kEvolutionMaterialScale = 0.5f;

// A widget's position is its top left corner and y grows upwards, so the centre lies half a width
// to the right and half a height down: a 40 by 20 widget at (100, 300) has its centre at (120,
// 290).
engine::Vec2 rectCentre(int form, int widget) {
    const engine::Vec2 corner = UIResourceData::instance().getWidgetPosition(form, widget);
    const engine::Size size = UIResourceData::instance().getWidgetSize(form, widget);
    return corner + engine::Vec2(size.width / 2, -size.height / 2);
}

}  // namespace

// The definition that goes with the in-class declaration. Before C++17 the loop over kMarks needs
// it to link; from C++17 on it is a redundant but allowed redeclaration.
constexpr int EvolutionLayer::kMarks[5];

// The bare numbers 3 to 7 are the stage marks of kMarks. The list is kept by hand, so a new
// element of the form has to be added here too. It is built on the first call and stays valid
// afterwards.
const std::vector<int>& EvolutionLayer::usedElements() {
    static const std::vector<int> elements = {kFrame, kTitle, 3, 4, 5, 6, 7, kName, kNextCaption, kNextText, kCount,
                                              kPrice, kMaterialCaption, kPriceCaption, kEvolve, kIconHolder,
                                              kMaterialIcon, kMoneyIcon, kClose};
    return elements;
}

EvolutionLayer::EvolutionLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) { swallowTouches_ = true; }

EvolutionLayer::~EvolutionLayer() = default;

EvolutionLayer* EvolutionLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<EvolutionLayer>(&EvolutionLayer::init, mode);
}

// Looks the good up afresh on each call, from the parent to the soul card screen to its selected
// card. A missing link anywhere gives null: the layer has no parent yet, the screen is gone, or no
// card is selected.
std::shared_ptr<BaseGood> EvolutionLayer::getSelectedGood() {
    engine::Node* stack = getParent();
    auto* screen = stack ? dynamic_cast<GUIsoulLayer*>(stack->getChildByTag(kTagSoulCards)) : nullptr;
    SoulCard* card = screen ? screen->getSoulCard(screen->getSelectIndex()) : nullptr;
    return card ? card->getGood() : nullptr;
}

// The namespace has to be written out: inside the class the plain name finds this method first and
// hides the shared helper.
AniUIButton* EvolutionLayer::addFormButton(int formId, int widgetId, bool listenerEnabled) {
    return soulparts::addFormButton(this, formId, widgetId, listenerEnabled);
}

StringUIButton* EvolutionLayer::addTextLabel(int formId, int widgetId, const std::string& text, int colour,
                                             int fontSize, int alignment) {
    return addLabel(this, formId, widgetId, text, colour, fontSize, alignment);
}

// Asks the fighter for the text of the stage after its present one, so a fighter at stage 2 shows
// what stage 3 gives. Returns null without a selected soul fighter; the type check is what makes
// the static cast valid.
UIWiki* EvolutionLayer::createNextStageWiki(int formId, int widgetId) {
    std::shared_ptr<BaseGood> good = getSelectedGood();
    auto fighter = good && good->getType() == BaseGood::eSoulFighter ? std::static_pointer_cast<SoulFighter>(good)
                                                                      : nullptr;
    if (!fighter) return nullptr;
    const engine::Size size = UIResourceData::instance().getWidgetSize(formId, widgetId);
    UIWiki* wiki = UIWiki::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                  fighter->getStageWiki(fighter->getProperty(BaseGood::kStage) + 1));
    if (!wiki) return nullptr;
    wiki->draggable_ = false;
    wiki->setPosition(rectCentre(formId, widgetId));
    addChild(wiki, getUIElementZOrder(FormID(formId), widgetId));
    return wiki;
}

void EvolutionLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    // Read on every entry, before the first-entry check. A missing entry leaves the name empty,
    // which later drops the particles but not the landing mark or the closing.
    const std::string* file =
        GameDataManager::instance().getStringData(tables::kParticle, kEvolutionEffectRow, tables::particle::kFile);
    particleFile_ = file ? *file : std::string();
    // Later entries stop here, since the children are still in place and would be added a second
    // time.
    if (!firstEnter()) return;

    const FormID form(kEvolutionForm);
    closeButton_ = createAniButton(form, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { close(); });
    addFormButton(kEvolutionForm, kFrame, false);
    AniUIButton* holder = addFormButton(kEvolutionForm, kIconHolder, false);
    // Pushed in the order of kMarks, so index 0 is the mark of stage 1. The elements are not in
    // numeric order on the form: stage 2 uses element 5 and stage 3 element 4.
    for (int widget : kMarks)
        if (AniUIButton* mark = addFormButton(kEvolutionForm, widget, false)) stageMarks_.push_back(mark);
    evolveButton_ = addFormButton(kEvolutionForm, kEvolve, true);
    if (evolveButton_) evolveButton_->setClickCallback([this](engine::Ref*) { onEvolveClicked(); });

    std::shared_ptr<BaseGood> good = getSelectedGood();
    auto fighter = good && good->getType() == BaseGood::eSoulFighter ? std::static_pointer_cast<SoulFighter>(good)
                                                                      : nullptr;
    const GameDataManager& data = GameDataManager::instance();
    addTextLabel(kEvolutionForm, kName, fighter ? fighter->getName() : std::string(), kEvolutionBlue, 24, kRight);
    addTextLabel(kEvolutionForm, kTitle, data.getConfigString(kEvolutionTitleText), kEvolutionGreen, 30, kLeft);
    addTextLabel(kEvolutionForm, kNextCaption, data.getConfigString(kEvolutionNextCaptionText), kEvolutionCaption, 22, kLeft);
    nextStageWiki_ = createNextStageWiki(kEvolutionForm, kNextText);
    addTextLabel(kEvolutionForm, kMaterialCaption, data.getConfigString(kEvolutionMaterialCaptionText), kEvolutionYellow, 24, kLeft);
    // Without a fighter the frame, the captions so far and both buttons remain, so the layer can
    // still be closed. The icons, the count and the price are not made, and their getters return
    // null.
    if (!fighter) return;

    fighterIcon_ = AniPlayer::create(fighter->getIcon(), engine::Vec2::ZERO);
    if (fighterIcon_ && holder) {
        const engine::Size size = holder->getContentSize();
        // A button's position is its lower left corner, unlike the form's widget positions, so
        // half the height is added here and not taken away.
        fighterIcon_->setPosition(holder->getPosition() + engine::Vec2(size.width / 2, size.height / 2));
        addChild(fighterIcon_, holder->getLocalZOrder() + 1);
    }
    const GoodsCountInfo material = fighter->getEvolutionMaterial();
    if (material.good) {
        materialIcon_ = AniPlayer::create(material.good->getIcon(), engine::Vec2::ZERO);
        if (materialIcon_) {
            materialIcon_->setScale(kEvolutionMaterialScale);
            materialIcon_->setPosition(rectCentre(kEvolutionForm, kMaterialIcon));
            addChild(materialIcon_, getUIElementZOrder(form, kMaterialIcon));
        }
    }
    // Shown even when the material has no good and therefore no icon.
    countLabel_ = addTextLabel(kEvolutionForm, kCount, std::to_string(material.count), kEvolutionWhite, 24, kLeft);
    addTextLabel(kEvolutionForm, kPriceCaption, data.getConfigString(kEvolutionPriceCaptionText), kEvolutionYellow, 24, kLeft);
    // The price's own money icon: ingots show as ingots, copper as copper.
    const MoneyInfo cost = fighter->getEvolutionCost();
    moneyIcon_ = AniPlayer::create(cost.icon, engine::Vec2::ZERO);
    if (moneyIcon_) {
        moneyIcon_->setPosition(widgetCentre(kEvolutionForm, kMoneyIcon));
        addChild(moneyIcon_, getUIElementZOrder(form, kMoneyIcon));
    }
    priceLabel_ = addTextLabel(kEvolutionForm, kPrice, std::to_string(cost.amount), kEvolutionWhite, 24, kLeft);

    // Marks from the present stage on change to frame 1. At stage 2 the marks at index 0 and 1
    // keep their frame and those at 2, 3 and 4 change.
    const int32_t stage = fighter->getProperty(BaseGood::kStage);
    for (size_t i = 0; i < stageMarks_.size(); ++i)
        if (static_cast<int32_t>(i) >= stage) setAniButtonFrame(stageMarks_[i], 1);
}

void EvolutionLayer::onExit() {
    TWUILayer::onExit();
    stageMarks_.clear();
}

// Only the top screen reacts; otherwise one press of the back key would be handled by the screens
// beneath as well. The event is stopped before the base class handles it, so listeners further
// down the line don't get it.
void EvolutionLayer::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
    if (!isTopScreen(this)) return;
    if (isBackKeyEnabled() && isBackKey(keyCode)) event->stopPropagation();
    TWUILayer::onKeyReleased(keyCode, event);
}

// Does nothing when the details screen isn't open. It is found through the parent, so this has to
// run while the layer is still in the stack.
void EvolutionLayer::refreshDetails() {
    engine::Node* stack = getParent();
    if (auto* details = stack ? dynamic_cast<IntroduceLayer*>(stack->getChildByTag(kTagSoulDetails)) : nullptr)
        details->refreshInfo();
}

void EvolutionLayer::onEvolveClicked() {
    // Paid once: the layer is on its way out.
    if (evolved_) return;
    std::shared_ptr<BaseGood> good = getSelectedGood();
    // The selection is read again at the press, so its type has to be checked again before the
    // cast.
    if (!good || good->getType() != BaseGood::eSoulFighter) return;
    auto fighter = std::static_pointer_cast<SoulFighter>(good);
    const int32_t result = fighter->evolve();
    // Read after evolve(), so the effect gets the stage as it stands now and not the one the layer
    // was opened with.
    const int32_t stage = fighter->getProperty(BaseGood::kStage);
    if (result == 0) {
        // Set before the effect starts: the layer stays up for another 0.3 + 0.5 seconds, and a
        // press in that time must not pay again.
        evolved_ = true;
        if (evolveButton_) evolveButton_->setTouchEnabled(false);
        playEvolutionEffect(stage);
    } else {
        refreshDetails();
    }
}

// Also ends the layer's life: the last step of the sequence refreshes the details and closes.
// Stage 2 gives index 1, the mark of element 5; a stage of 7 gives 6, which is clamped to 4, the
// mark of element 7.
void EvolutionLayer::playEvolutionEffect(int stage) {
    if (stageMarks_.empty()) return;
    // Five marks: a stage past the fifth lands on the last.
    const int index = std::clamp(stage - 1, 0, static_cast<int>(stageMarks_.size()) - 1);
    AniUIButton* mark = stageMarks_[static_cast<size_t>(index)];
    // The mark that moves is a new button made from the first mark's element, whatever the stage;
    // only its target differs.
    AniUIButton* landing = AniUIButton::create(kEvolutionForm, kMarks[0], false);
    if (!landing) return;
    landing->setTouchEnabled(false);
    // It lands about its centre, on the mark.
    const engine::Size size = landing->getContentSize();
    landing->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // With the anchor respected, the position below means the middle of the mark, and the scaling
    // shrinks it towards that point instead of a corner.
    landing->ignoreAnchorPointForPosition(false);
    const engine::Vec2 centre = mark->getPosition() + engine::Vec2(size.width / 2, size.height / 2);
    landing->setPosition(centre);
    landing->setScale(kMarkScale);
    addChild(landing, kMarkZ);
    landingMark_ = landing;
    const std::string file = particleFile_;
    // The mark shrinks from 3 times its size to 1.1, dipping a little below that before it
    // settles. Then come the particles, the pause and the closing, in this order; the null ends
    // the argument list. The actions run on a child of the layer, which is why the callbacks can
    // hold a bare this.
    landing->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::ScaleTo::create(kLandSeconds, kMarkLanding)),
        engine::CallFunc::create([this, centre, file] {
            if (file.empty()) return;
            engine::ParticleSystemQuad* effect = engine::ParticleSystemQuad::create(file);
            if (!effect) return;
            effect->setPosition(centre);
            // The effect takes itself out when it has played, so no pointer to it is kept.
            effect->setAutoRemoveOnFinish(true);
            addChild(effect, kEffectZ);
        }),
        engine::DelayTime::create(kHoldSeconds), engine::CallFunc::create([this] {
            // Before close(), because the details are looked up through the parent.
            refreshDetails();
            close();
        }),
        nullptr));
}

// Called from a button's callback and from an action of a child, both of which still run when it
// returns. The extra reference keeps the layer alive until the removal is complete, even if the
// stack held the last one.
void EvolutionLayer::close() {
    engine::RefPtr<EvolutionLayer> keep(this);
    closeScreen(this);
}

}  // namespace tw
