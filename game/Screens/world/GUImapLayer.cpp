#include "game/Screens/world/GUImapLayer.h"

#include <cstdlib>

#include "engine/platform/Touch.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Screens/frontend/GUIOptionLayer.h"
#include "game/Screens/goods/GUIassignmentLayer.h"
#include "game/Screens/goods/GUIrewardLayer.h"

namespace tw {

const std::vector<int>& GUImapLayer::usedElements() {
    static const std::vector<int> elements = {kPanelA,  kStore,       kDecorationA, kDecorationB,
                                              kRewards, kPanelB,      kPanelC,      kDecorationC,
                                              kMissions, kOptions,    kScrollLeft,  kScrollRight};
    return elements;
}

GUImapLayer::GUImapLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {
    // Touches go on to the gates under the layer.
    swallowTouches_ = false;
}

GUImapLayer::~GUImapLayer() = default;

GUImapLayer* GUImapLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUImapLayer>([](GUImapLayer* layer) { return layer->init(); }, mode);
}

bool GUImapLayer::init() { return TWUILayer::init(); }

void GUImapLayer::onEnter() {
    TWUILayer::onEnter();
    // The map is a place of play as the hub is: its back key asks, with the
    // same box, whether to save and leave for the main menu.
    setBackKeyEnabled(true);
    setBackKeyCallback([this](engine::Ref*) { onBackKey(); });
    if (firstEnter()) initUI();
}

void GUImapLayer::onBackKey() {
    // Only while the map is the top screen: a screen above it has its own.
    if (isTouchEnabled()) screen::exitBox();
}

AniUIButton* GUImapLayer::getButton(int element) const {
    return element >= 0 && element < static_cast<int>(buttons_.size()) ? buttons_[static_cast<size_t>(element)]
                                                                       : nullptr;
}

AniUIButton* GUImapLayer::createButton(int form, int element, bool enabled, bool looping, bool swallow) {
    // Only what does something looks pressed: a panel's picture may have
    // no held frame.
    const bool clickable = element == kStore || element == kRewards || element == kMissions || element == kOptions;
    AniUIButton* button =
        createAniButton(FormID(form), element, this,
                        {.touchEnabled = enabled, .swallow = swallow, .loop = looping, .pressFeedback = clickable});
    if (button && element >= 0 && element < static_cast<int>(buttons_.size()))
        buttons_[static_cast<size_t>(element)] = button;
    return button;
}

void GUImapLayer::initUI() {
    manageLayer_ = ui::screenStack();
    // A fixed point never set (0, 0) lies outside the map: the first scroll
    // would be clamped and taken for the edge. Kept inside, it shows the
    // same view; the camera's smoothing is left as it was.
    CameraManager& camera = CameraManager::instance();
    const uint8_t smooth = camera.smooth;
    engine::Vec2 point = camera.fixedPoint;
    camera.setFixedPoint(point, false);
    camera.smooth = smooth;
    buttons_.assign(kScrollRight + 1, nullptr);
    // The order of the form's layout: equal z-orders draw in this order.
    if (AniUIButton* options = createButton(kForm, kOptions, true, false, false))
        options->setClickCallback([this](engine::Ref*) {
            openScreen(GUIOptionLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
        });
    createButton(kForm, kPanelB, true, false, true);
    if (AniUIButton* rewards = createButton(kForm, kRewards, true, false, false))
        rewards->setClickCallback([this](engine::Ref*) { openScreen(GUIrewardLayer::create()); });
    createButton(kForm, kPanelA, true, false, true);
    createButton(kForm, kDecorationA, false, true, false);
    createButton(kForm, kDecorationB, false, true, false);
    if (AniUIButton* store = createButton(kForm, kStore, true, false, true))
        store->setClickCallback([this](engine::Ref*) { openScreen(screen::store()); });
    if (AniUIButton* missions = createButton(kForm, kMissions, true, false, false))
        missions->setClickCallback([this](engine::Ref*) {
            openScreen(GUIassignmentLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
        });
    createButton(kForm, kPanelC, true, false, true);
    createButton(kForm, kDecorationC, false, true, false);
    // The arrows act on the touch-down, and swallow it: a held arrow does
    // not also drag.
    for (auto [element, amount] : {std::pair{kScrollLeft, -kArrowStep}, std::pair{kScrollRight, kArrowStep}}) {
        AniUIButton* arrow = createAniButton(FormID(kForm), element, this,
                                             {.touchEnabled = true, .swallow = true, .pressFeedback = true});
        if (!arrow) continue;
        buttons_[static_cast<size_t>(element)] = arrow;
        arrow->setTouchDownCallback([this, amount = amount](engine::Ref*) {
            ui::playSound(AniUIButton::kTouchSound);
            addScroll(amount);
        });
    }
}

void GUImapLayer::openScreen(TWUILayer* screen) { screen::push(manageLayer_.get(), screen); }

void GUImapLayer::addScroll(int32_t amount) {
    if (std::abs(dragOffset_) < kMaxPending) dragOffset_ += amount;
}

bool GUImapLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    dragStep_ = kFirstStep;
    lastTouch_ = touch->getLocation();
    return true;
}

void GUImapLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 location = touch->getLocation();
    // A drag to the left scrolls right.
    if (std::abs(dragOffset_) < kMaxPending) dragOffset_ += static_cast<int32_t>(lastTouch_.x - location.x);
    lastTouch_ = location;
}

void GUImapLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    updateDragScroll();
    TWUILayer::visit(renderer, parentTransform, parentFlags);
}

void GUImapLayer::updateDragScroll() {
    if (dragOffset_ == 0) return;
    CameraManager& camera = CameraManager::instance();
    const float wanted = camera.fixedPoint.x + static_cast<float>(dragOffset_ / 2);
    engine::Vec2 point(wanted, camera.fixedPoint.y);
    // The camera keeps the view inside the map; only a sideways clamp is
    // the edge of this scroll (a fixed point never set has y 0, which the
    // camera moves down as well).
    camera.setFixedPoint(point, false);
    if (point.x != wanted) {
        // The map's edge: the rest of the scroll is dropped.
        dragOffset_ = 0;
        dragStep_ = kFirstStep;
        return;
    }
    if (std::abs(dragOffset_) < dragStep_) dragOffset_ = 0;
    else dragOffset_ += dragOffset_ > 0 ? -dragStep_ : dragStep_;
    if (dragStep_ > kLastStep) --dragStep_;
}

}  // namespace tw
