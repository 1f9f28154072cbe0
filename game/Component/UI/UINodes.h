#pragma once

#include <string>

#include "engine/2d/Node.h"
#include "engine/base/Create.h"
#include "game/Component/Animation/AniPlayer.h"

namespace engine {
class Label;
}

namespace tw {

// A text label that is made on the first non-empty text ("fonts/msyh.ttf",
// 20 points, black outline), centred horizontally by default.
class StringUINode : public engine::Node {
public:
    static constexpr const char* kFont = "fonts/msyh.ttf";
    static constexpr float kFontSize = 20;

    static StringUINode* create(const std::string& text);

    // An empty text, or the one shown, changes nothing.
    void setString(const std::string& text);
    void setAlignment(int alignment);
    void setTextWidth(float width);
    void reSetFontSize(float size);
    // The size the label is made at; once made, the same as reSetFontSize.
    void setFontSize(float size);
    // The text's colour (0xRRGGBB), kept for a label a later text makes.
    void setTextColour(int rgb);

    engine::Label* getLabel() const { return label_; }
    const std::string& getString() const { return text_; }
    int getAlignment() const { return alignment_; }

protected:
    friend struct engine::Creator;
    StringUINode();

private:
    engine::Label* label_ = nullptr;  // a child
    int32_t alignment_ = 1;
    float textWidth_ = 0.0f;
    float fontSize_ = kFontSize;
    int32_t textColour_ = -1;  // -1: the label's own
    std::string text_;
};

// The frame animation inside a button: a player of a UI animation (from a
// form element or a record), looping or holding a still frame.
class AniPlayerUINode : public engine::Node {
public:
    static AniPlayerUINode* create(int form, int element, bool loop);
    static AniPlayerUINode* createWithInfo(const CompactFrameID& record, bool loop);

    void update(float) override {}
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override {}
    using engine::Node::draw;

    void setLoop(bool loop);
    bool isLoop() const { return loop_; }
    int getActionFrameCount() const;
    void setFrameIndex(int frame);
    int getFrameIndex() const;
    void setAction(int action);
    int getAction() const { return actionId_; }
    // The player switched to another animation and action, in its own
    // look (held or playing); nothing without a player.
    void switchAnimation(const CompactFrameID& record);
    // The player's play has ended (a play-once action reached its end).
    bool isFinished() const;

    AniPlayer* getPlayer() const { return player_; }
    int getAnimationId() const { return animationId_; }
    int getActionId2() const { return actionId2_; }
    int getPressedFrame() const { return pressedFrame_; }
    int getNormalFrame() const { return normalFrame_; }
    int getSelectedFrame() const { return selectedFrame_; }

protected:
    friend struct engine::Creator;
    AniPlayerUINode();

private:
    void startPlayer();

    AniPlayer* player_ = nullptr;  // a child
    int32_t animationId_ = -1;
    int32_t actionId_ = -1;
    int32_t actionId2_ = -1;
    int32_t pressedFrame_ = -1;
    int32_t normalFrame_ = -1;
    int32_t selectedFrame_ = -1;
    bool loop_ = false;
};

// The node's colour from the three low bytes of 0xRRGGBB.
void setNodeColorRGB(engine::Node* node, int rgb);

}  // namespace tw
