/*
 * Builds the buttons that show themselves through child nodes: a label, an animation, a strip of
 * cells, a check box and progress bars. Each create sets up its content and registers the touch
 * listener through listen. Touches and setters mostly just change state such as pressed_,
 * currentFrame_, state_ or percentage_, and the next update carries that state to the child, so a
 * button that is not updated keeps its old look. The bars work through frontBar_ and trailBar_,
 * which the layered variant points at a different pair as the percentage moves between layers.
 */
#include "game/Component/UI/UIButtonVariants.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/ProgressTimer.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Touch.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIServices.h"

namespace tw {

namespace {

// Every variant: a one-by-one, swallowing listener with scene-graph
// priority, switched on.
void listen(UIButton* button) {
    button->createTouchListener(false, true, false, 0);
    // createTouchListener leaves listenerEnabled_ alone, and it starts out false. Without this
    // line the animated variants would skip their updates, and setTouchEnabled(false) would see no
    // change and leave the listener on.
    button->setTouchFlags(true, false, false, false);
}

// The animation child of a button: its size, at its centre.
void place(UIButtonFEdit* button, AniPlayerUINode* node) {
    node->setContentSize(button->getContentSize());
    node->setPosition(button->getCentre());
    // The button now holds the node; the variants keep only a raw pointer to it.
    button->addChild(node);
}

}  // namespace

// ---- text ----

StringUIButton* StringUIButton::create(int form, int element) {
    return engine::createWith<StringUIButton>(&StringUIButton::initButton, form, element);
}

bool StringUIButton::initButton() {
    label_ = StringUINode::create("");
    // The text wraps 4 units short of the element's width: 96 for an element 100 wide.
    label_->setTextWidth(elementRect_.size.width - 4);
    label_->setContentSize(getContentSize());
    label_->setPosition(centre_);
    addChild(label_);
    setCascadeOpacityEnabled(true);
    label_->setCascadeOpacityEnabled(true);
    listen(this);
    return true;
}

void StringUIButton::setString(const std::string& text) { label_->setString(text); }
void StringUIButton::setTextAlignment(int alignment) { label_->setAlignment(alignment); }

// ---- animation ----

AniUIButton* AniUIButton::create(int form, int element, bool loop) {
    return engine::createWith<AniUIButton>(
        [&](AniUIButton* b) { return b->initWithNode(AniPlayerUINode::create(form, element, loop), true); }, form,
        element);
}

// The animation comes from the record, while the form element still gives place and size; no
// touch-down sound is set.
AniUIButton* AniUIButton::createWithInfo(int form, int element, const CompactFrameID& record, bool loop) {
    return engine::createWith<AniUIButton>(
        [&](AniUIButton* b) { return b->initWithNode(AniPlayerUINode::createWithInfo(record, loop), false); }, form,
        element);
}

bool AniUIButton::initWithNode(AniPlayerUINode* node, bool touchSound) {
    if (!node) return false;
    elementParam_ = UIResourceData::instance().getWidgetParam(formId_, elementId_);
    // Must be set before setCascadeOpacityEnabled below, whose override passes the switch on to
    // this node.
    aniNode_ = node;
    place(this, node);
    baseAction_ = node->getAction();
    // The sound takes the single touch-down callback, so a later setTouchDownCallback replaces it.
    if (touchSound) setTouchDownCallback([](engine::Ref*) { ui::playSound(kTouchSound); });
    listen(this);
    setVisible(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Opacity cascades one level at a time, so the switch is set on the button, the animation node and
// its player alike.
void AniUIButton::setCascadeOpacityEnabled(bool enabled) {
    UIButtonFEdit::setCascadeOpacityEnabled(enabled);
    if (!aniNode_) return;
    aniNode_->setCascadeOpacityEnabled(enabled);
    if (aniNode_->getPlayer()) aniNode_->getPlayer()->setCascadeOpacityEnabled(enabled);
}

void AniUIButton::update(float delta) {
    UIButton::update(delta);
    // With the listener flag off the animation stands still: neither its frame nor its action
    // changes from here.
    if (!aniNode_ || !listenerEnabled_) return;
    if (pressFeedback_) {
        // A still animation shows the selected frame before the pressed one, and the pressed one
        // before the normal one. A looping one plays the action after baseAction_ while pressed,
        // but stays on baseAction_ when selected.
        if (!aniNode_->isLoop())
            aniNode_->setFrameIndex(selected_  ? aniNode_->getSelectedFrame()
                                    : pressed_ ? aniNode_->getPressedFrame()
                                               : aniNode_->getNormalFrame());
        else
            aniNode_->setAction(pressed_ && !selected_ ? baseAction_ + 1 : baseAction_);
    }
    aniNode_->update(0);
}

// ---- cells ----

AniMultipleUIButton* AniMultipleUIButton::create(int form, int element, bool loop, bool horizontal) {
    return engine::createWith<AniMultipleUIButton>(
        [&](AniMultipleUIButton* b) {
            b->horizontal_ = horizontal;
            b->aniNode_ = AniPlayerUINode::create(form, element, loop);
            place(b, b->aniNode_);
            b->frameCount_ = b->aniNode_->getActionFrameCount();
            const int length = static_cast<int>(horizontal ? b->getContentSize().width : b->getContentSize().height);
            // Whole units: a length of 120 with 4 frames gives cells of 30. No frames give 0,
            // which the touch handler reads as having no cells.
            b->cellSize_ = b->frameCount_ > 0 ? length / b->frameCount_ : 0;
            listen(b);
            return true;
        },
        form, element);
}

bool AniMultipleUIButton::onButtonTouchBegan(engine::Touch* touch, engine::Event*) {
    touchBeginViewPoint_ = touch->getLocationInView();
    if (!hitTest(touch)) return false;
    touchBeginPoint_ = convertTouchToNodeSpace(touch);
    // A strip without cells has no cell to touch.
    if (cellSize_ > 0)
        currentFrame_ = horizontal_ ? static_cast<int>(touchBeginPoint_.x / cellSize_)
                                    : frameCount_ - 1 - static_cast<int>(touchBeginPoint_.y / cellSize_);
    return true;
}

void AniMultipleUIButton::selectFrame(int frame) {
    currentFrame_ = frame;
    if (aniNode_) aniNode_->setFrameIndex(frame);
}

// Only pressed_ follows the finger; the cell stays the one touched first.
void AniMultipleUIButton::onButtonTouchMoved(engine::Touch* touch, engine::Event*) { hitTest(touch); }

void AniMultipleUIButton::onButtonTouchEnded(engine::Touch*, engine::Event*) {
    // The screens take the touched cell as the one chosen; a tap that lifts
    // before any frame was drawn pressed must still show it.
    if (listenerEnabled_ && aniNode_) aniNode_->setFrameIndex(currentFrame_);
    pressed_ = false;
    // Comes last, with the frame and pressed_ already settled: the callback may release the
    // button, and nothing here uses it afterwards. The click runs wherever the finger lifts.
    runClick();
}

void AniMultipleUIButton::update(float delta) {
    UIButton::update(delta);
    if (!aniNode_) return;
    if (listenerEnabled_ && pressed_) aniNode_->setFrameIndex(currentFrame_);
    // A looping strip keeps playing with the listener flag off; a still one stops.
    if (listenerEnabled_ || aniNode_->isLoop()) aniNode_->update(0);
}

// ---- check box ----

UICheckBox* UICheckBox::create(int form, int element, bool loop, int state) {
    return engine::createWith<UICheckBox>(
        [&](UICheckBox* b) {
            b->aniNode_ = AniPlayerUINode::create(form, element, loop);
            place(b, b->aniNode_);
            b->baseAction_ = b->aniNode_->getAction();
            b->baseFrame_ = std::max(b->aniNode_->getFrameIndex(), 0);
            b->state_ = state;
            // Toggling is itself the click callback, so whoever sets another one has to call
            // toggle from it. The bare b is fine to capture, as the callback is stored in b and
            // runClick holds the button during the call.
            b->setClickCallback([b](engine::Ref*) { b->toggle(); });
            listen(b);
            return true;
        },
        form, element);
}

bool UICheckBox::settled() const { return !aniNode_ || !aniNode_->isLoop() || aniNode_->isFinished(); }

void UICheckBox::toggle() {
    // A click while a looping change is still playing is dropped, not queued. Any state other than
    // 0 turns into 0.
    if (settled()) state_ = state_ == 0 ? 1 : 0;
}

void UICheckBox::setChecked(int state) {
    if (settled()) state_ = state;
}

void UICheckBox::update(float delta) {
    UIButton::update(delta);
    if (!showState_ || !aniNode_ || !listenerEnabled_) return;
    if (!aniNode_->isLoop()) {
        aniNode_->setFrameIndex(state_ == 0 ? baseFrame_ + 1 : baseFrame_);
        return;
    }
    // Both values are read before any setAction, so a tick takes at most one step. With
    // baseAction_ 10, going to state 0 plays 11 at once and rests in 12 when 11 has finished;
    // going back plays 13, then 10. A box created in state 0 plays the change once, on its first
    // updates.
    const int action = aniNode_->getAction();
    const bool finished = aniNode_->isFinished();
    if (state_ == 0) {
        if (action == baseAction_) aniNode_->setAction(baseAction_ + 1);
        else if (finished && action == baseAction_ + 1) aniNode_->setAction(baseAction_ + 2);
    } else {
        if (action == baseAction_ + 2) aniNode_->setAction(baseAction_ + 3);
        else if (finished && action == baseAction_ + 3) aniNode_->setAction(baseAction_);
    }
}

// ---- bars ----

template <typename Bar>
Bar* ProgressBarUIButton::createBar(int form, int element, const engine::Vec2& midpoint) {
    // No bar is made yet: setBarImage has to come before the colour setters, because makeBar
    // returns null without an image.
    return engine::createWith<Bar>(
        [&](Bar* b) {
            b->barMidpoint_ = midpoint;
            listen(b);
            return true;
        },
        form, element);
}

ProgressBarUIButton* ProgressBarUIButton::create(int form, int element, const engine::Vec2& midpoint) {
    return createBar<ProgressBarUIButton>(form, element, midpoint);
}

void ProgressBarUIButton::setBarImage(const std::string& path) {
    engine::Texture2D* image = engine::Director::getInstance()->getTextureCache()->addImage(path);
    // A failed load keeps the image set before.
    if (image) barImage_ = image;
}

engine::ProgressTimer* ProgressBarUIButton::makeBar(int colour, const engine::Vec2& midpoint) {
    if (!barImage_) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithTexture(barImage_);
    if (!sprite) return nullptr;
    const uint32_t c = static_cast<uint32_t>(colour);
    // The lowest byte is not used: 0xFF8000FF gives red 255, green 128, blue 0.
    if (c != 0) sprite->setColor(engine::Color3B(uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8)));
    engine::ProgressTimer* bar = engine::ProgressTimer::create(sprite);
    bar->setType(engine::ProgressTimer::Type::BAR);
    bar->setMidpoint(midpoint);
    // Only the width changes with the percentage; the midpoint's x decides which end stays in
    // place.
    bar->setBarChangeRate(engine::Vec2(1, 0));
    bar->setPosition(centre_);
    bar->setPercentage(100);
    return bar;
}

void ProgressBarUIButton::setFrontBar(int colour) {
    if (engine::ProgressTimer* bar = makeBar(colour, barMidpoint_)) {
        frontBar_ = bar;
        addChild(bar, 2);
    }
}

void ProgressBarUIButton::setBackBar(int colour) {
    if (engine::ProgressTimer* bar = makeBar(colour, barMidpoint_)) {
        trailBar_ = bar;
        addChild(bar, 1);
    }
}

void ProgressBarUIButton::trail() {
    if (!trailBar_ || !frontBar_) return;
    const float front = frontBar_->getPercentage();
    const float back = trailBar_->getPercentage();
    if (back == front) return;
    // A step that overshoots is put right on the next tick: with trailSpeed_ 50 the step is 5, so
    // a trail at 45 over a front at 42 goes to 40 and then to 42.
    if (front >= back)
        trailBar_->setPercentage(front);
    else
        trailBar_->setPercentage(back - trailSpeed_ / 10);
}

void ProgressBarUIButton::update(float delta) {
    UIButton::update(delta);
    if (frontBar_) frontBar_->setPercentage(percentage_);
    trail();
}

ProgressMultBarUIButton* ProgressMultBarUIButton::create(int form, int element, const engine::Vec2& midpoint) {
    return createBar<ProgressMultBarUIButton>(form, element, midpoint);
}

void ProgressMultBarUIButton::setBarsFromColors(const std::vector<int>& colours) {
    if (!bars_.empty()) {
        // Removed at the next update: the bars may be drawing this frame.
        std::vector<engine::RefPtr<engine::ProgressTimer>> old(bars_.begin(), bars_.end());
        // The deferred call holds both the button and the old bars, so they still exist when it
        // runs, even if the screen has closed by then.
        engine::RefPtr<ProgressMultBarUIButton> self(this);
        Tools::pushFunctionToEngineThread([self, old] {
            for (const auto& bar : old) self->removeChild(bar.get(), true);
        });
        bars_.clear();
        frontBar_ = trailBar_ = nullptr;
    }
    // The list is read backwards in pairs. Colours A, B, C, D give bars D, C, B, A: the bottom
    // layer has D trailing and C in front, the top layer B trailing and A in front. The rising
    // z-order below keeps each front bar above its own trail.
    for (auto it = colours.rbegin(); it != colours.rend(); ++it) {
        engine::ProgressTimer* bar = makeBar(*it, multMidpoint_);
        if (!bar) continue;
        bar->setMidpoint(engine::Vec2(0, 1));
        bars_.push_back(bar);
    }
    for (size_t i = 0; i < bars_.size(); ++i) addChild(bars_[i], static_cast<int>(i) + 1);
    layerCount_ = static_cast<int>(bars_.size() / 2);
    // No percentage can be negative, so this makes the next update lay out the new bars.
    laidOut_ = -1.0f;
}

void ProgressMultBarUIButton::layOut() {
    // Whole layers below, the partial one on top; 100 % fills the top
    // layer rather than starting an empty one past it.
    const float per = 100.0f / static_cast<float>(layerCount_);
    // With 2 layers each holds 50 points: 75 % gives 1, so layer 0 is full and layer 1 is partial.
    // 100 % would give 2 and is held at 1.
    const int full = std::min(static_cast<int>(std::floor(percentage_ / per)), layerCount_ - 1);
    for (int i = 0; i < layerCount_; ++i) {
        engine::ProgressTimer* trailing = bars_[size_t(2 * i)];
        engine::ProgressTimer* front = bars_[size_t(2 * i + 1)];
        if (i < full) {
            trailing->setPercentage(100);
            front->setPercentage(100);
        } else if (i == full) {
            // Only the pointers move here. The trailing bar keeps its percentage, 100 if its layer
            // was full until now, so the catch-up starts from there.
            trailBar_ = trailing;
            frontBar_ = front;
            currentLayer_ = i + 1;
        } else {
            trailing->setPercentage(0);
            front->setPercentage(0);
        }
    }
}

void ProgressMultBarUIButton::update(float delta) {
    // The plain bar's update is passed over on purpose: it would give the front bar the whole
    // percentage instead of its layer's share.
    UIButton::update(delta);
    if (layerCount_ < 1) return;  // no bars, nothing to lay out
    if (percentage_ != laidOut_) {
        laidOut_ = percentage_;
        layOut();
    }
    const float per = 100.0f / static_cast<float>(layerCount_);
    // At 75 % with 2 layers the remainder is 75 - 50 = 25 points, which fills half of the top
    // layer.
    const float remainder = std::min(percentage_, 100.0f) - static_cast<float>(currentLayer_ - 1) * per;
    if (frontBar_) frontBar_->setPercentage(remainder / per * 100.0f);
    trail();
    if (recolourPending_) {
        // The trail's colour is worked out from the front bar's, so repeated calls do not add up.
        // At 50 % the addition is 127: (200, 100, 0) becomes (255, 227, 127), and the cap at 255
        // keeps 327 from wrapping round in a byte.
        const int add = static_cast<int>(trailLighten_ * 255 / 100);
        for (int i = 0; i < layerCount_; ++i) {
            const engine::Color3B c = bars_[size_t(2 * i + 1)]->getSprite()->getColor();
            auto up = [add](uint8_t v) { return static_cast<uint8_t>(std::min(255, v + add)); };
            bars_[size_t(2 * i)]->getSprite()->setColor(engine::Color3B(up(c.r), up(c.g), up(c.b)));
        }
        recolourPending_ = false;
    }
}

}  // namespace tw
