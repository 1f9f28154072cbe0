#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIButton.h"

namespace engine {
class ProgressTimer;
class Texture2D;
}  // namespace engine

namespace tw {

class AniPlayerUINode;
class StringUINode;

// A button with a text label centred on it.
class StringUIButton : public UIButtonFEdit {
public:
    static StringUIButton* create(int form, int element);
    void setString(const std::string& text);
    void setTextAlignment(int alignment);
    StringUINode* getLabelNode() const { return label_; }

protected:
    friend struct engine::Creator;
    using UIButtonFEdit::UIButtonFEdit;
    bool initButton();

    StringUINode* label_ = nullptr;  // a child of the button
};

// A button drawn by a UI animation: frames (still) or actions (looping) by
// its pressed and selected state.
class AniUIButton : public UIButtonFEdit {
public:
    static constexpr int kTouchSound = 5006;

    // From the form element's animation; a touch-down plays the sound.
    static AniUIButton* create(int form, int element, bool loop);
    static AniUIButton* createWithInfo(int form, int element, const CompactFrameID& record, bool loop);

    void update(float delta) override;
    void setCascadeOpacityEnabled(bool enabled) override;

    AniPlayerUINode* getAniNode() const { return aniNode_; }
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }

    AniPlayerUINode* aniNode_ = nullptr;  // a child of the button
    bool selected_ = false;
    int32_t baseAction_ = -1;
    bool pressFeedback_ = true;
    int32_t elementParam_ = 0;

protected:
    friend struct engine::Creator;
    using UIButtonFEdit::UIButtonFEdit;
    bool initWithNode(AniPlayerUINode* node, bool touchSound);
};

// A strip of cells, one frame each: the touched cell is the frame.
class AniMultipleUIButton : public UIButtonFEdit {
public:
    static AniMultipleUIButton* create(int form, int element, bool loop, bool horizontal);

    bool onButtonTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onButtonTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onButtonTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void update(float delta) override;

    int getCurrentFrame() const { return currentFrame_; }
    // Selects a cell as a touch would, and shows its frame.
    void selectFrame(int frame);
    int getCellSize() const { return cellSize_; }
    AniPlayerUINode* getAniNode() const { return aniNode_; }

protected:
    friend struct engine::Creator;
    using UIButtonFEdit::UIButtonFEdit;

    AniPlayerUINode* aniNode_ = nullptr;  // a child of the button
    int currentFrame_ = 0;
    int frameCount_ = 0;
    int cellSize_ = 0;
    bool horizontal_ = true;
};

// A check box whose state a click toggles; a looping animation plays four
// actions: rest in state 1, change to 0, rest in state 0, change to 1.
class UICheckBox : public UIButtonFEdit {
public:
    static UICheckBox* create(int form, int element, bool loop, int state);

    void toggle();
    void setChecked(int state);
    int getState() const { return state_; }
    void update(float delta) override;
    AniPlayerUINode* getAniNode() const { return aniNode_; }

    bool showState_ = true;

protected:
    friend struct engine::Creator;
    using UIButtonFEdit::UIButtonFEdit;
    // The animation may change state (not looping, or its play finished).
    bool settled() const;

    AniPlayerUINode* aniNode_ = nullptr;  // a child of the button
    int baseAction_ = -1;
    int baseFrame_ = 0;
    int32_t state_ = 0;
};

// A bar whose front follows the target percentage and whose trailing bar
// catches up: at once upwards, by trailSpeed_ / 10 points a tick downwards.
class ProgressBarUIButton : public UIButtonFEdit {
public:
    static ProgressBarUIButton* create(int form, int element, const engine::Vec2& midpoint);

    void setBarImage(const std::string& path);
    // Colours as 0xRRGGBBAA; 0 keeps the image's own colours.
    void setFrontBar(int colour);
    void setBackBar(int colour);
    void setPercentage(float percentage) { percentage_ = percentage < 0 ? 0 : percentage; }
    void update(float delta) override;

    engine::ProgressTimer* getFrontBar() const { return frontBar_; }
    engine::ProgressTimer* getTrailBar() const { return trailBar_; }

    float trailSpeed_ = 1.0f;

protected:
    friend struct engine::Creator;
    using UIButtonFEdit::UIButtonFEdit;
    engine::ProgressTimer* makeBar(int colour, const engine::Vec2& midpoint);
    void trail();
    template <typename Bar>
    static Bar* createBar(int form, int element, const engine::Vec2& midpoint);

    // Kept: the texture cache may drop an image nobody holds.
    engine::RefPtr<engine::Texture2D> barImage_;
    engine::ProgressTimer* frontBar_ = nullptr;  // children of the button
    engine::ProgressTimer* trailBar_ = nullptr;
    float percentage_ = 100.0f;
    engine::Vec2 barMidpoint_{1, 0};
};

// Layers of bars (a boss's long health): full layers below, the partial
// one on top with its trailing bar.
class ProgressMultBarUIButton : public ProgressBarUIButton {
public:
    static ProgressMultBarUIButton* create(int form, int element, const engine::Vec2& midpoint);

    // One layer per two colours, the last colour's bars at the bottom.
    void setBarsFromColors(const std::vector<int>& colours);
    void setTrailLighten(float percent) {
        trailLighten_ = percent;
        recolourPending_ = true;
    }
    void update(float delta) override;

    int getLayerCount() const { return layerCount_; }
    int getCurrentLayer() const { return currentLayer_; }
    const std::vector<engine::ProgressTimer*>& getBars() const { return bars_; }

protected:
    friend struct engine::Creator;
    using ProgressBarUIButton::ProgressBarUIButton;
    void layOut();

    std::vector<engine::ProgressTimer*> bars_;  // children
    int layerCount_ = 1;
    int currentLayer_ = 0;
    bool recolourPending_ = false;
    float trailLighten_ = 50.0f;
    engine::Vec2 multMidpoint_;
    // The last percentage laid out, per bar (never shared).
    float laidOut_ = -1.0f;
};

}  // namespace tw
