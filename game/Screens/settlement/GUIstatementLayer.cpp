/*
 * Shows the level's result and hands out the rewards in its treasure boxes. The entrance is a
 * chain: left bar, badge, stars, right bar, small boxes and big box, where the last action of one
 * stage starts the next and the final one unlocks the boxes. Touches, the finish button and the
 * purchase all lead to startOpening, which switches a box to its opening animation and counts it
 * as running. visit() then watches for finished openings, grants their goods, and closes the
 * screen once finishing was requested, no opening is running and no free opening is left.
 */
#include "game/Screens/settlement/GUIstatementLayer.h"

#include <algorithm>
#include <string>

#include "engine/2d/Layer.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Game/Wiki/GameInfoManager.h"
#include "game/Screens/goods/GoodsCell.h"

namespace tw {

namespace {

constexpr int kStatementWhite = 0xffffff, kGreen = 0x0ed600, kOrange = 0xf4a701;
constexpr int kTextCentred = 1;
// The box offer's message: the kind text of the open-all purchase.
constexpr int kOfferKindText = 36;
constexpr float kPopupZ = 300;

std::string configText(int index) { return GameDataManager::instance().getConfigString(index); }

// Turns, scales and spins happen about the node's middle. A UI button's
// position stays its bottom-left corner; another node moves with its
// anchor so that it stays on its element.
void centreAnchor(engine::Node* node) {
    // The shift fits a node anchored at its bottom-left corner: one of 100 by 60 at (10, 20) moves
    // to (60, 50) and still covers the same area.
    const engine::Size size = node->getContentSize();
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (!node->isIgnoreAnchorPointForPosition())
        node->setPosition(node->getPosition() + engine::Vec2(size.width / 2, size.height / 2));
}

// Works for either way of positioning. A 100 by 60 node anchored at its corner gives its position
// plus (50, 30), while one anchored at its middle gives its position unchanged. The node's scale
// is not taken into account.
engine::Vec2 middleInParent(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    if (node->isIgnoreAnchorPointForPosition()) return node->getPosition() + engine::Vec2(size.width / 2, size.height / 2);
    const engine::Vec2 anchor = node->getAnchorPoint();
    return node->getPosition() + engine::Vec2((0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height);
}

// The ease overshoots and comes back, so the node ends exactly the given offset away. The
// entrances first displace a node by the opposite offset, which makes it land on its element.
engine::ActionInterval* easedMove(float seconds, const engine::Vec2& by) {
    return engine::EaseBackOut::create(engine::MoveBy::create(seconds, by));
}

engine::FiniteTimeAction* call(std::function<void()> f) { return engine::CallFunc::create(std::move(f)); }

}  // namespace

// Pure rule for one touch; the caller applies the result. A small box costs one free opening:
// closed with 2 left, it starts opening and leaves 1. The big box is free at grade 3 and leaves
// the count alone. A touch that is not free leads to the purchase offer while some box is still
// closed.
BoxTouch decideBoxTouch(int32_t grade, int32_t openingsLeft, BoxState state, bool bigBox, bool anyBoxClosed) {
    BoxTouch t;
    t.openingsLeft = openingsLeft;
    if (state == BoxState::kOpened) return t;  // hidden, it takes no touch
    const bool free = bigBox ? grade == 3 : openingsLeft >= 1;
    if (free) {
        if (state == BoxState::kClosed) {
            t.startOpening = true;
            if (!bigBox) t.openingsLeft = openingsLeft - 1;
        }
        // A free touch on a box that is already opening changes nothing, so a double tap costs one
        // opening.
        return t;
    }
    t.offerPurchase = anyBoxClosed || state == BoxState::kClosed;
    return t;
}

const std::vector<int>& GUIstatementLayer::usedElements() {
    static const std::vector<int> elements = [] {
        std::vector<int> e = {kBadgeLight, kSmallBoxPanel, kHitsPanel, kComboPanel, kHpPanel, kBigBoxPanel,
                              kRightPanel, kBigBoxLight, kBigBox, kRightPanel2, kBadge};
        // Elements 13 to 39, both ends included.
        for (int k = 13; k <= 39; ++k) e.push_back(k);
        e.push_back(kPriceIconPlace);
        e.push_back(kPriceLabel);
        return e;
    }();
    return elements;
}

GUIstatementLayer* GUIstatementLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIstatementLayer>([](GUIstatementLayer* s) { return s->init(); }, mode);
}

// Every widget belongs to the scene graph; the popup too.
GUIstatementLayer::~GUIstatementLayer() = default;

AniUIButton* GUIstatementLayer::image(int element, bool touchEnabled, bool loop, bool pressLook) {
    return createAniButton(FormID(kForm), element, this,
                           {.touchEnabled = touchEnabled, .loop = loop, .pressFeedback = pressLook});
}

StringUIButton* GUIstatementLayer::text(int element, const std::string& words, int colour, int fontSize) {
    return createStringButton(FormID(kForm), element, words, this, colour, fontSize, kTextCentred);
}

void GUIstatementLayer::onEnter() {
    TWUILayer::onEnter();
    // The settlement itself ends only by its finish button; the back key
    // closes the goods popup over it, one press one popup, and nothing else.
    setBackKeyEnabled(true);
    setBackKeyCallback([this](engine::Ref*) {
        if (GUIgoodWikiLayer* popup = openPopup(goodInfoLayer_)) popup->close();
    });
    // Played on every entry, unlike the building below, which runs on the first one.
    ui::playSound(SoundManager::kSettlementMusic);
    if (!firstEnter()) return;
    hideScreensUnder();

    dimLayer_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, 204));
    // Larger than the window, so that it still covers it while it shakes.
    dimLayer_->setContentSize(dimLayer_->getContentSize() + engine::Size(100, 100));
    // The extra 100 units are split evenly, leaving a margin of 50 on each side.
    dimLayer_->setPosition(engine::Vec2(-50, -50));
    addChild(dimLayer_);
    setTag(kTag);

    GameManager& game = GameManager::instance();
    // A preset result, when there is one, replaces the game's own record.
    statementInfo_ = presetInfo_ ? *presetInfo_ : game.getStatementInfo();
    // Grades 0 to 3 give 1 to 4 stars. The count must stay within that range, because the last
    // star shown starts the next stage.
    starCount_ = statementInfo_.grade + 1;
    // The free openings come from the record's stars field, not from the star count shown by the
    // badge.
    openingsLeft_ = statementInfo_.stars;
    // Nothing is running yet, so a finish that starts no opening can close the screen straight
    // away.
    displaySettled_ = true;

    finishButton_ = image(kFinish, true, false, true);
    finishButton_->setVisible(false);
    finishButton_->setClickCallback([this](engine::Ref*) {
        if (!boxesActive_) return;
        finishRequested_ = finishMode_ = true;
        // Finishing also uses up the free openings, since visit() does not close the screen while
        // one is left.
        openBoxes(true);
    });

    // The price is copied now: the purchase charges what the button shows.
    const MoneyInfo price = game.getLevelBoxPrice();
    const engine::Vec2 place = getUIElementPosition(FormID(kForm), kPriceIconPlace);
    const engine::Size placeSize = getUIElementSize(FormID(kForm), kPriceIconPlace);
    // The player is placed by the middle of its element, unlike the buttons, which sit on the
    // corner. It may be null, so each later use checks it.
    priceIcon_ = AniPlayer::create(price.icon, place + engine::Vec2(placeSize.width / 2, placeSize.height / 2));
    if (priceIcon_) {
        priceIcon_->setVisible(false);
        addChild(priceIcon_, getUIElementZOrder(FormID(kForm), kPriceIconPlace));
    }
    priceLabel_ = createStringButton(FormID(kForm), kPriceLabel, std::to_string(price.amount), this, kStatementWhite, 20,
                                     kTextCentred);
    priceLabel_->setVisible(false);
    buyButton_ = image(kBuyAll, true, false, true);
    buyButton_->setVisible(false);
    buyButton_->setClickCallback([this, price](engine::Ref*) { buyAll(price); });

    initLeftBar();
}

// A screen left open over the level (the mission's finish box) would be
// drawn under the settlement at the same time: it waits hidden until the
// settlement is gone. The level's own screen and the dialogue stay.
void GUIstatementLayer::hideScreensUnder() {
    // Outside a screen stack there are no sibling screens to hide.
    auto* stack = dynamic_cast<TWUIManageLayer*>(getParent());
    if (!stack) return;
    for (engine::Node* child : stack->getChildren()) {
        auto* screen = dynamic_cast<TWUILayer*>(child);
        // A screen that was already hidden is not recorded, so showScreensUnder does not reveal it
        // by mistake.
        if (!screen || screen == this || !screen->isVisible() || screen->getLocalZOrder() >= getLocalZOrder()) continue;
        const int tag = screen->getTag();
        if (tag == kTagFightHUD || tag == kTagHub || tag == kTagWorldMap || tag == kTagDialogue) continue;
        screen->setVisible(false);
        // Held weakly, because a hidden screen may be removed while the settlement is up.
        hiddenScreens_.emplace_back(screen);
    }
}

void GUIstatementLayer::showScreensUnder() {
    for (const engine::WeakRef<TWUILayer>& hidden : hiddenScreens_)
        if (TWUILayer* screen = hidden.get()) screen->setVisible(true);
    hiddenScreens_.clear();
}

void GUIstatementLayer::onExit() {
    TWUILayer::onExit();
    // These are plain pointers to children. Once the lists are empty, settleRewards and
    // anyBoxClosed find no small box to look at.
    smallBoxes_.clear();
    boxDecorations_.clear();
}

bool GUIstatementLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }


// ---- the entrance ----

void GUIstatementLayer::initLeftBar() {
    // One line of the left bar: the elements of its panel, caption and value, the config index of
    // the caption's text, and the value's ready text.
    struct Row {
        int panel, caption, captionText, value;
        std::string valueText;
    };
    const Row rows[] = {
        {kComboPanel, kComboCaption, 73, kComboValue, std::to_string(statementInfo_.maxCombo)},
        {kHitsPanel, kHitsCaption, 80, kHitsValue, std::to_string(statementInfo_.heroHitCount)},
        {kHpPanel, kHpCaption, 74, kHpValue, std::to_string(statementInfo_.hpPercent) + configText(1004)},
    };
    std::vector<std::vector<engine::Node*>> nodes;
    for (const Row& r : rows)
        nodes.push_back({image(r.panel, false, false, true), text(r.caption, configText(r.captionText), kStatementWhite, 32),
                         text(r.value, r.valueText, kGreen, 32)});
    engine::Node* first = nodes[0][0];
    // The first panel's right edge, used as the shift for all three rows. A panel at x 20 with
    // width 300 gives 320, which puts its right edge at x 0, just outside the screen.
    const float d = first->getPositionX() + first->getContentSize().width;
    for (size_t row = 0; row < nodes.size(); ++row)
        for (engine::Node* node : nodes[row]) {
            node->setPositionX(node->getPositionX() - d);
            engine::FiniteTimeAction* move = easedMove(0.1f, engine::Vec2(d, 0));
            if (row == 0) {
                node->runAction(move);
            } else if (row == 2 && node == nodes[2][1]) {
                // A single node of the last row starts the badge stage, so it starts once. The
                // rows begin at 0, 0.1 and 0.2 seconds, and this one lands at 0.3.
                node->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), move,
                                                         call([this] { initEvaluate(); }), nullptr));
            } else {
                node->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f * row), move, nullptr));
            }
        }
}

// Drops the badge and its light in from three times their size, with two full turns.
void GUIstatementLayer::initEvaluate() {
    AniUIButton* light = image(kBadgeLight, false, false, true);
    AniUIButton* badge = image(kBadge, false, false, true);
    // The badge's frames run from best to worst: grade 3 shows frame 0 and grade 0 shows frame 3.
    badge->getAniNode()->setFrameIndex(3 - statementInfo_.grade);
    for (AniUIButton* node : {light, badge}) {
        centreAnchor(node);
        node->setScale(3);
        node->setVisible(false);
    }
    // Makes a new action on each call, because one action object cannot drive two nodes.
    auto spin = [] {
        return engine::Spawn::create(engine::ScaleTo::create(0.5f, 1), engine::RotateBy::create(0.5f, 720), nullptr);
    };
    // This sequence shows both nodes. The badge's own sequence waits the same 0.3 seconds, so the
    // badge is visible when its spin begins.
    light->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), call([light, badge] {
                                                  light->setVisible(true);
                                                  badge->setVisible(true);
                                              }),
                                              spin(), call([this] {
                                                  // Two at once: their moves add up.
                                                  shakeScreen();
                                                  shakeScreen();
                                              }),
                                              nullptr));
    // The badge lands at 0.8 seconds, and the stars start from there.
    badge->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), spin(), call([this] {
                                                  initStar(starCount_);
                                                  ui::playSound(SoundManager::kStrike);
                                              }),
                                              nullptr));
}

// Star k appears after 0.2 × k seconds and takes 0.2 to shrink into place, so each lands as the
// next one appears. With a count of 3 they start at 0, 0.2 and 0.4, and the right bar starts at
// 0.6.
void GUIstatementLayer::initStar(int32_t count) {
    static const int kStarOrder[] = {kFirstStar, kFirstStar + 2, kFirstStar + 1, kFirstStar + 3};
    for (int k = 0; k < 4; ++k) {
        AniUIButton* star = image(kStarOrder[k], false, false, true);
        centreAnchor(star);
        star->setScale(3);
        star->setVisible(false);
        // Stars not earned stay hidden. The positions fill in the order first, third, second,
        // fourth.
        if (k >= count) continue;
        auto* seq = engine::Sequence::create(
            engine::DelayTime::create(0.2f * k), call([star] {
                star->setVisible(true);
                ui::playSound(SoundManager::kStrike);
            }),
            engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1)),
            call([this, last = k == count - 1] {
                // Only the last earned star carries the chain on; with a count outside 1 to 4 no
                // star would be last and the entrance would stop here.
                if (last) initRightBar();
            }),
            nullptr);
        star->runAction(seq);
    }
}

void GUIstatementLayer::initRightBar() {
    engine::Node* panel = image(kRightPanel, false, false, true);
    // The value label is also kept in openingsLabel_, so that setOpeningsLeft can rewrite it as
    // boxes open.
    std::vector<engine::Node*> nodes = {
        panel,
        text(kRightTitle, configText(75), kOrange, 32),
        text(kOpeningsCaption, configText(76) + configText(1001), kStatementWhite, 24),
        openingsLabel_ = text(kOpeningsValue, std::to_string(statementInfo_.stars), kStatementWhite, 24),
    };
    std::vector<engine::Node*> later = {
        image(kRightPanel2, false, false, true),
        text(kRightNote, configText(78), kStatementWhite, 24),
        image(kRightAnimation, false, true, true),
        text(kRightHint, configText(77) + "  " + configText(112), kGreen, 32),
    };
    // Shifting right by the panel's right edge is more than enough to hide it: a panel at x 900
    // with width 300 starts at x 2100.
    const float d = panel->getPositionX() + panel->getContentSize().width;
    for (engine::Node* node : nodes) {
        node->setPositionX(node->getPositionX() + d);
        node->runAction(easedMove(0.1f, engine::Vec2(-d, 0)));
    }
    for (engine::Node* node : later) {
        node->setPositionX(node->getPositionX() + d);
        // The last node of the second group starts the small boxes, 0.2 seconds after the bar
        // begins to move.
        if (node == later.back())
            node->runAction(engine::Sequence::create(easedMove(0.1f, engine::Vec2(-d, 0)),
                                                     engine::DelayTime::create(0.1f),
                                                     call([this] { initSmallBox(); }), nullptr));
        else
            node->runAction(engine::Sequence::create(easedMove(0.1f, engine::Vec2(-d, 0)),
                                                     engine::DelayTime::create(0.1f), nullptr));
    }
}

// Rolls the four small boxes in one after another from the right, each with the decoration
// belonging to it.
void GUIstatementLayer::initSmallBox() {
    AniUIButton* panel = image(kSmallBoxPanel, false, false, true);
    static const int kBoxes[] = {kFirstSmallBox, kFirstSmallBox + 2, kFirstSmallBox + 1, kFirstSmallBox + 3};
    static const int kDecorations[] = {kFirstDecoration, kFirstDecoration + 2, kFirstDecoration + 1,
                                       kFirstDecoration + 3};
    // Made in element order 32, 28, 34, 30, ... so their draw order follows.
    for (int k = 0; k < 4; ++k) {
        AniUIButton* box = image(kBoxes[k], true, true, false);
        AniUIButton* decoration = image(kDecorations[k], false, true, true);
        // This is also the order in which openBoxes goes through them.
        smallBoxes_.push_back(box);
        boxDecorations_.push_back(decoration);
    }
    // Remembered while the boxes are still closed: boxState compares each small box with this one
    // action, so all four must start on the same action.
    smallBoxClosedAction_ = IDBase<int32_t>(smallBoxes_.back()->getAniNode()->getAction());
    const float w = panel->getContentSize().width;
    for (int k = 0; k < 4; ++k)
        for (AniUIButton* node : {smallBoxes_[k], boxDecorations_[k]}) {
            node->setPositionX(node->getPositionX() + w);
            centreAnchor(node);
        }
    // Set before the boxes arrive, but touches are ignored until boxesActive_ is true.
    for (AniUIButton* box : smallBoxes_) box->setClickCallback([this](engine::Ref* sender) { smallBoxTouchCall(sender); });
    panel->setPositionX(panel->getPositionX() + w);
    panel->runAction(easedMove(0.3f, engine::Vec2(-w, 0)));
    // Four full turns during the slide. As above, each call makes actions of its own.
    auto arrival = [w] {
        return engine::Spawn::create(easedMove(0.3f, engine::Vec2(-w, 0)), engine::RotateBy::create(0.3f, 1440),
                                     nullptr);
    };
    for (int k = 0; k < 4; ++k) {
        // The waits are 0.3, 0.6, 0.9 and 1.2 seconds; the last box arrives at 1.5 and starts the
        // big box.
        const float wait = 0.3f * (k + 1);
        boxDecorations_[k]->runAction(engine::Sequence::create(engine::DelayTime::create(wait), arrival(), nullptr));
        if (k == 3)
            smallBoxes_[k]->runAction(engine::Sequence::create(engine::DelayTime::create(wait), arrival(),
                                                               call([this] { initBigBox(); }), nullptr));
        else
            smallBoxes_[k]->runAction(engine::Sequence::create(engine::DelayTime::create(wait), arrival(), nullptr));
    }
}

void GUIstatementLayer::initBigBox() {
    AniUIButton* panel = image(kBigBoxPanel, false, false, true);
    const float w7 = panel->getContentSize().width;
    panel->setPositionX(panel->getPositionX() + w7);
    panel->runAction(easedMove(0.2f, engine::Vec2(-w7, 0)));

    AniUIButton* light = image(kBigBoxLight, false, true, true);
    bigBox_ = image(kBigBox, true, true, false);
    bigBox_->setClickCallback([this](engine::Ref* sender) { bigBoxTouchCall(sender); });
    // As for the small boxes, taken before any opening can change the action.
    bigBoxClosedAction_ = IDBase<int32_t>(bigBox_->getAniNode()->getAction());
    // The light gets z order 100 and the big box 101, so the box is drawn over its light.
    int z = 100;
    for (AniUIButton* node : {light, bigBox_}) {
        centreAnchor(node);
        node->setScale(2);
        // The opacity has to reach the child nodes, or the fade-in would not cover the animation
        // drawn inside the button.
        node->setCascadeOpacityEnabled(true);
        node->setOpacity(0);
        node->setLocalZOrder(z++);
    }
    // One second in all: 0.5 to fade in, 0.3 of waiting and 0.2 to shrink from double size.
    auto entrance = [] {
        return engine::Sequence::create(engine::FadeIn::create(0.5f), engine::DelayTime::create(0.2f),
                                        engine::DelayTime::create(0.1f),
                                        engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1)), nullptr);
    };
    bigBox_->runAction(entrance());
    light->runAction(engine::Sequence::create(entrance(), call([this] {
                                                  shakeScreen();
                                                  shakeScreen();
                                                  ui::playSound(SoundManager::kStrike);
                                                  ui::playSound(SoundManager::kStrike);
                                              }),
                                              call([this] {
                                                  // The end of the entrance: from here on touches, the
                                                  // finish button and the purchase take effect.
                                                  boxesActive_ = true;
                                                  finishButton_->setVisible(true);
                                                  // The purchase is shown only while it would have
                                                  // something to open.
                                                  if (anyBoxClosed()) {
                                                      if (priceIcon_) priceIcon_->setVisible(true);
                                                      priceLabel_->setVisible(true);
                                                      buyButton_->setVisible(true);
                                                  }
                                              }),
                                              nullptr));
}

void GUIstatementLayer::shakeScreen() {
    // Every move is followed by its opposite, so a cycle ends where it began and overlapping
    // shakes leave no offset behind. Three cycles of 0.08 seconds take 0.24.
    auto cycle = [] {
        return engine::Sequence::create(
            engine::MoveBy::create(0.02f, engine::Vec2(-10, 0)), engine::MoveBy::create(0.02f, engine::Vec2(10, 0)),
            engine::MoveBy::create(0.02f, engine::Vec2(0, -10)), engine::MoveBy::create(0.02f, engine::Vec2(0, 10)),
            nullptr);
    };
    auto cycles = [&cycle] { return engine::Sequence::create(cycle(), cycle(), cycle(), nullptr); };
    runAction(cycles());
    // The dim layer is a child, so it moves with the screen and again by itself. Two shakes at
    // once displace it by up to 2 × (10 + 10) = 40 units, within its margin of 50.
    if (dimLayer_) dimLayer_->runAction(cycles());
}

// ---- the boxes ----

BoxState GUIstatementLayer::boxState(const AniUIButton* box) const {
    // The state is read from the button itself and not stored: hidden means opened, the remembered
    // action means closed, and any other action means opening. Hiding a box or changing its action
    // elsewhere would therefore change its state.
    if (!box->isVisible()) return BoxState::kOpened;
    const IDBase<int32_t> closed = box == bigBox_ ? bigBoxClosedAction_ : smallBoxClosedAction_;
    return box->getAniNode()->getAction() == closed.raw() ? BoxState::kClosed : BoxState::kOpening;
}

bool GUIstatementLayer::anyBoxClosed() const {
    for (const AniUIButton* box : smallBoxes_)
        if (boxState(box) == BoxState::kClosed) return true;
    // There is no big box until its stage of the entrance has begun.
    return bigBox_ && boxState(bigBox_) == BoxState::kClosed;
}

// Returns true only if an opening really began. Callers that take away a free opening rely on
// this, so that a refused box costs nothing.
bool GUIstatementLayer::startOpening(AniUIButton* box) {
    // A box that is opening or opened is refused, which keeps it from being counted and rewarded
    // twice.
    if (boxState(box) != BoxState::kClosed) return false;
    AniPlayerUINode* node = box->getAniNode();
    // A box without an animation could never report its opening's end.
    if (!node->getPlayer()) return false;
    // The opening animation must directly follow the closed one in the box's list of actions.
    node->setAction(node->getAction() + 1);
    // Balanced by one displayEnded when the box's good has been shown; without that the screen
    // would never close.
    ++displaysRunning_;
    displaySettled_ = false;
    // Checked after the action has changed, so this box no longer counts as closed and the last
    // opening hides the purchase.
    if (!anyBoxClosed()) hidePurchase();
    return true;
}

void GUIstatementLayer::setOpeningsLeft(int32_t left) {
    openingsLeft_ = left;
    // The label is made with the right bar and does not exist before it.
    if (openingsLabel_) openingsLabel_->setString(std::to_string(left));
}

void GUIstatementLayer::smallBoxTouchCall(engine::Ref* sender) {
    auto* box = dynamic_cast<AniUIButton*>(sender);
    if (!boxesActive_ || !box) return;
    const BoxTouch t = decideBoxTouch(statementInfo_.grade, openingsLeft_, boxState(box), false, anyBoxClosed());
    if (openingsLeft_ >= 1) openedBox_ = box;
    // The lower count is written only when the opening has begun.
    if (t.startOpening && startOpening(box)) setOpeningsLeft(t.openingsLeft);
    if (t.offerPurchase) offerPurchase();
}

// Follows the small boxes' path, but an opening here leaves the free openings as they are.
void GUIstatementLayer::bigBoxTouchCall(engine::Ref* sender) {
    auto* box = dynamic_cast<AniUIButton*>(sender);
    if (!boxesActive_ || !box) return;
    const BoxTouch t = decideBoxTouch(statementInfo_.grade, openingsLeft_, boxState(box), true, anyBoxClosed());
    if (statementInfo_.grade == 3) openedBox_ = box;
    if (t.startOpening) startOpening(box);
    if (t.offerPurchase) offerPurchase();
}

void GUIstatementLayer::offerPurchase() {
    if (!anyBoxClosed()) return;
    const MoneyInfo price = GameManager::instance().getLevelBoxPrice();
    // The message is placed on the game's own box layer, not under this screen, so it may outlast
    // it. Its callback must not hold a plain pointer.
    engine::WeakRef<GUIstatementLayer> self(this);
    GUIreminderLayer* box = GUIreminderLayer::createWithSureAndItem(
        GameInfoManager::instance().makePropertyKindText(kOfferKindText), price.icon, price.amount,
        [self, price](engine::Ref*) {
            // Charges the price the message showed, even if the level's price has changed since.
            if (GUIstatementLayer* screen = self.get()) screen->buyAll(price);
        },
        engine::Size(400, 200), "k.png");
    if (!box) return;
    if (engine::Node* layer = ui::boxLayer())
        layer->addChild(box, 10);
}

void GUIstatementLayer::buyAll(const MoneyInfo& price) {
    // Nothing closed, nothing to buy: no charge.
    if (!boxesActive_ || !anyBoxClosed()) return;
    GameManager& game = GameManager::instance();
    const int32_t ingots = game.getHeroInfo(heroinfo::kIngots);
    // The message is given the shortfall: with a price of 50 and 30 ingots it is 20, and nothing
    // is opened or charged.
    if (ingots < price.amount) {
        game.showMessageBoxByGameInfo(GameInfo::kNotEnoughIngots, price.amount - ingots);
        return;
    }
    // A paid purchase opens every closed box, after Finish too.
    openBoxes(false);
    game.changeHeroInfo(heroinfo::kIngots, -price.amount, true);
    hidePurchase();
}

void GUIstatementLayer::hidePurchase() {
    if (buyButton_) buyButton_->setVisible(false);
    if (priceIcon_) priceIcon_->setVisible(false);
    if (priceLabel_) priceLabel_->setVisible(false);
}

// With the finish rule, only free boxes open: with 2 openings left and four closed boxes, the
// first two open, and the big one joins them at grade 3. Without it, which is the purchase, every
// closed box is started and the big one opens at any grade.
void GUIstatementLayer::openBoxes(bool finishRule) {
    for (AniUIButton* box : smallBoxes_) {
        if (finishRule) {
            // The count is tested first, so no box is started once the free openings have run out.
            if (openingsLeft_ >= 1 && startOpening(box)) setOpeningsLeft(openingsLeft_ - 1);
        } else if (startOpening(box) && openingsLeft_ >= 1) {
            setOpeningsLeft(openingsLeft_ - 1);
        }
    }
    // After a purchase no free opening may remain, because a leftover one would keep visit() from
    // closing the screen.
    if (!finishRule) setOpeningsLeft(0);
    if (bigBox_ && (!finishRule || statementInfo_.grade == 3)) startOpening(bigBox_);
}

void GUIstatementLayer::displayEnded() {
    // Kept from going below zero, so that an extra call cannot upset later openings.
    displaysRunning_ = std::max(0, displaysRunning_ - 1);
    displaySettled_ = displaysRunning_ == 0;
}

// Shows the good where its box stood. Each path out of here leads to exactly one displayEnded, at
// once when there is nothing to show and otherwise after the fade, which balances the count made
// by startOpening.
void GUIstatementLayer::doGoodAction(std::shared_ptr<BaseGood> good) {
    if (!good || !openedBox_) {
        displayEnded();
        return;
    }
    displaySettled_ = false;
    StatementBox* cell = StatementBox::create(kForm, kCell, good);
    if (!cell) {
        displayEnded();
        return;
    }
    const engine::Size size = cell->getContentSize();
    // Centres the cell on the box: a middle of (300, 200) and a cell of 80 by 80 give the position
    // (260, 160).
    cell->setPosition(middleInParent(openedBox_) - engine::Vec2(size.width / 2, size.height / 2));
    cell->setCascadeOpacityEnabled(true);
    cell->setOpacity(0);
    addChild(cell, cell->getItemZOrder() + 100);
    // The display ends only after the fade, so the screen cannot close before the good is fully
    // visible.
    cell->runAction(engine::Sequence::create(engine::FadeIn::create(0.5f), call([this] { displayEnded(); }), nullptr));
}

void GUIstatementLayer::showGoodInfo(int32_t type, std::shared_ptr<BaseGood> good, int32_t placement) {
    const auto kind = static_cast<BaseGood::GoodOperationGUIType>(type);
    const auto place = static_cast<posType>(placement);
    // An open popup is given the new good instead of having a second one laid over it. The back
    // key therefore has a single popup to close.
    if (GUIgoodWikiLayer* open = openPopup(goodInfoLayer_)) {
        open->setGood(kind, good, place);
        return;
    }
    GUIgoodWikiLayer* popup = GUIgoodWikiLayer::create(kind, good, place, false, true);
    if (!popup) return;
    addChild(popup, static_cast<int>(kPopupZ));
    goodInfoLayer_ = popup;
}

void GUIstatementLayer::settleRewards() {
    auto reward = [this](AniUIButton* box, bool big) {
        // Null covers the big box before it is made. A closed box or one still playing its opening
        // is left for a later frame.
        if (!box || boxState(box) != BoxState::kOpening || !box->getAniNode()->isFinished()) return;
        // Hiding the box makes its state opened, so the next frame does not grant its reward
        // again.
        box->setVisible(false);
        openedBox_ = box;
        // A reward source set on the screen takes the place of the game manager's draw. A null
        // good is accepted and just ends the display.
        doGoodAction(rewardDraw_ ? rewardDraw_(big)
                                 : big ? GameManager::instance().giveBigBoxReward()
                                       : GameManager::instance().giveSmallBoxReward());
    };
    // Runs over a copy, so a change to the list while a reward is given cannot break the loop.
    for (AniUIButton* box : std::vector<AniUIButton*>(smallBoxes_)) reward(box, false);
    reward(bigBox_, true);
}

void GUIstatementLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    // Each box grants its one draw in the frame its opening ends.
    settleRewards();

    // All must hold: not yet posted, no display running, finish pressed and no free opening left.
    // A purchase alone does not close the screen, because it does not request the finish.
    if (closePosted_ || !displaySettled_ || !finishRequested_ || openingsLeft_ >= 1) return;
    // visit() runs each frame and would otherwise post the closing again before the first one is
    // carried out.
    closePosted_ = true;
    // The closing is put off to the scheduler, because removing the screen here would change the
    // node tree while it is being visited. The strong reference keeps the screen alive until then.
    engine::RefPtr<GUIstatementLayer> self(this);
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([self] {
        self->showScreensUnder();
        if (auto* stack = dynamic_cast<TWUIManageLayer*>(self->getParent()))
            stack->removeUILayer(self.get());
        else
            self->removeFromParent();
        // Told last, when the settlement is off the stack and the screens under it are visible
        // again.
        GameManager::instance().settlementClosed();
    });
}

}  // namespace tw
