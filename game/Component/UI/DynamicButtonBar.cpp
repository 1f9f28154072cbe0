/*
 * Runs a toggle button that slides a row of other buttons to a fold point and back to their slots.
 * Slots and buttons may be set in either order; the next update places them. A touch starts a move
 * only from a settled state, and callbacks at the end of the moves set the next settled state.
 */
#include "game/Component/UI/DynamicButtonBar.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"

namespace tw {

dynamicButtonManagement* dynamicButtonManagement::create(int form, int element) {
    return engine::createWith<dynamicButtonManagement>(&dynamicButtonManagement::initBar, form, element);
}

bool dynamicButtonManagement::initBar() {
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size size = getContentSize();
    // One bar width in from the right edge and one bar height below zero: a window 960 wide and a
    // bar of 80 by 80 give (880, -80).
    foldPoint_ = engine::Vec2(engine::Director::getInstance()->getWinSize().width - size.width, -size.height);
    aniNode_ = AniPlayerUINode::create(formId_, elementId_, false);
    aniNode_->setContentSize(size);
    aniNode_->setPosition(centre_);
    addChild(aniNode_);
    createTouchListener(false, true, false, 0);
    setTouchFlags(true, false, false, false);
    return true;
}

void dynamicButtonManagement::addButtonSlot(int form, int element) {
    slots_.push_back(UIResourceData::instance().getWidgetRect(form, element));
    layoutDirty_ = true;
}

void dynamicButtonManagement::setButtons(std::initializer_list<UIButton*> buttons) {
    setButtons(std::vector<UIButton*>(buttons));
}

void dynamicButtonManagement::setButtons(const std::vector<UIButton*>& buttons) {
    buttons_.clear();
    for (UIButton* b : buttons) {
        // A null ends the list, so {a, b, null, c} keeps a and b.
        if (!b) break;
        buttons_.push_back(b);
    }
    layoutDirty_ = true;
}

void dynamicButtonManagement::layOut() {
    unfoldedPositions_.assign(slots_.size(), engine::Vec2::ZERO);
    const size_t slots = slots_.size(), count = buttons_.size();
    for (size_t i = 0; i < count && i < slots; ++i) {
        // Buttons take the last slots: with 5 slots and 3 buttons they get slots 2, 3 and 4. The
        // index relies on there being no more buttons than slots.
        const engine::Rect& slot = slots_[i + slots - count];
        UIButton* b = buttons_[i];
        b->setContentSize(slot.size);
        const engine::Vec2 at = Tools::ConvertPointToGL(engine::Vec2(slot.origin.x, slot.origin.y + slot.size.height));
        b->setPosition(at);
        unfoldedPositions_[i] = at;
        b->elementRect_ = engine::Rect(at, slot.size);
        b->setVisible(state_ == kUnfolded);
        // A button laid out while folded waits for the unfold like the rest.
        if (state_ != kUnfolded) b->setTouchEnabled(false);
    }
    layoutDirty_ = false;
}

void dynamicButtonManagement::update(float delta) {
    UIButton::update(delta);
    if (layoutDirty_) layOut();
}

void dynamicButtonManagement::moveButtons() {
    // The callbacks hold this reference, so the bar outlives moves that are still running.
    engine::RefPtr<dynamicButtonManagement> self(this);
    for (size_t i = 0; i < buttons_.size() && i < unfoldedPositions_.size(); ++i) {
        // layOut hides buttons placed while the bar is not unfolded, so they are shown again here.
        buttons_[i]->setVisible(true);
        buttons_[i]->runAction(engine::Sequence::create(
            engine::MoveTo::create(kMoveSeconds, unfoldedPositions_[i]), engine::CallFunc::create([self] {
                self->state_ = kUnfolded;
                for (UIButton* b : self->buttons_) b->setTouchEnabled(true);
            })));
    }
}

void dynamicButtonManagement::fold() {
    // Touches go off before the move starts and come back only when an unfold ends. With no
    // buttons there is no callback, and the state stays kFolding.
    for (UIButton* b : buttons_) b->setTouchEnabled(false);
    engine::RefPtr<dynamicButtonManagement> self(this);
    for (UIButton* b : buttons_)
        b->runAction(engine::Sequence::create(engine::MoveTo::create(kMoveSeconds, foldPoint_),
                                              engine::CallFunc::create([self] { self->state_ = kFolded; })));
}

void dynamicButtonManagement::turn(float scale) {
    runAction(engine::RotateBy::create(kMoveSeconds, 180.0f));
    runAction(engine::Sequence::create(engine::ScaleTo::create(kMoveSeconds / 2, scale),
                                       engine::ScaleTo::create(kMoveSeconds / 2, 1.0f)));
}

void dynamicButtonManagement::onButtonTouchEnded(engine::Touch* touch, engine::Event* event) {
    UIButton::onButtonTouchEnded(touch, event);
    // Touches during kUnfolding or kFolding match neither branch, so a running move is not
    // reversed halfway.
    if (state_ == kFolded) {
        state_ = kUnfolding;
        moveButtons();
        turn(0.7f);
    } else if (state_ == kUnfolded) {
        state_ = kFolding;
        fold();
        turn(1.3f);
    }
}

}  // namespace tw
