#pragma once

#include <initializer_list>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/Component/UI/UIButton.h"

namespace tw {

class AniPlayerUINode;

// The hub's bar of function buttons: a toggle that folds the buttons into
// the corner and unfolds them into slots of UI form elements, filled from
// the last slot backwards.
class dynamicButtonManagement : public UIButtonFEdit {
public:
    enum State : int32_t { kUnfolding = 1, kUnfolded = 2, kFolding = 3, kFolded = 4 };
    static constexpr float kMoveSeconds = 0.2f;

    static dynamicButtonManagement* create(int form, int element);

    void addButtonSlot(int form, int element);
    // The buttons in order, up to the first null; no more than the slots.
    void setButtons(std::initializer_list<UIButton*> buttons);
    void setButtons(const std::vector<UIButton*>& buttons);
    // Unfolds (the caller sets state_ to 1 first when the bar is folded).
    void moveButtons();
    void update(float delta) override;
    void onButtonTouchEnded(engine::Touch* touch, engine::Event* event) override;

    const std::vector<UIButton*>& getButtons() const { return buttons_; }
    const std::vector<engine::Vec2>& getUnfoldedPositions() const { return unfoldedPositions_; }
    const engine::Vec2& getFoldPoint() const { return foldPoint_; }
    AniPlayerUINode* getAniNode() const { return aniNode_; }

    int32_t state_ = kUnfolded;

protected:
    friend struct engine::Creator;
    using UIButtonFEdit::UIButtonFEdit;
    bool initBar();
    void layOut();
    void fold();
    // The toggle's turn with a squeeze to `scale` and back.
    void turn(float scale);

    std::vector<UIButton*> buttons_;  // owned by the screen, not the bar
    std::vector<engine::Vec2> unfoldedPositions_;
    std::vector<engine::Rect> slots_;
    AniPlayerUINode* aniNode_ = nullptr;  // a child of the bar
    bool layoutDirty_ = true;
    engine::Vec2 foldPoint_;
};

}  // namespace tw
