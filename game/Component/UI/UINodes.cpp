/*
 * Wraps a text label and a frame animation as nodes that work even when the wrapped child does not
 * exist. StringUINode stores its settings and builds the label on the first real text, applying
 * them then; later setters act on the live label. AniPlayerUINode looks up or receives an
 * animation, creates a player for it, and starts it looping or frozen on a frame. Its methods do
 * nothing or return a neutral value without a player.
 */
#include "game/Component/UI/UINodes.h"

#include <algorithm>

#include "engine/label/Label.h"
#include "game/Component/UI/UIResourceData.h"

namespace tw {

namespace {

// The UI source of the animation player.
constexpr int kUISource = 1;
constexpr int kOutline = 1;

// Puts the player at a frame of its current action, timed from the start.
void showFrame(AniPlayer* player, int frame) {
    if (frame < 0)
        player->curFrame_.frameIndex.invalidate();
    else
        player->curFrame_.frameIndex.setValue(static_cast<unsigned>(frame));
    // The clock value depends on the frozen flag, so playFlags_ must be up to date before this
    // runs, as it is in setLoop.
    player->elapsed_ = (player->playFlags_ & AniPlayer::kFrozen) ? -1.0f : 0.0f;
}

}  // namespace

// Cascading passes a colour or opacity set on this node down to the label, which is a child.
StringUINode::StringUINode() {
    setAnchorPoint(engine::Vec2(0, 0));
    ignoreAnchorPointForPosition(true);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

// An empty text still gives a valid node, just without a label until setString brings some text.
StringUINode* StringUINode::create(const std::string& text) {
    return engine::createWith<StringUINode>([&](StringUINode* n) {
        n->setString(text);
        return true;
    });
}

void StringUINode::setString(const std::string& text) {
    // An empty string therefore cannot blank a label; the last text stays on show.
    if (text.empty() || text == text_) return;
    text_ = text;
    if (label_) {
        label_->setString(text);
        return;
    }
    // Made at its size and with its outline: a label made plain and then
    // changed would build, and drop again, a font atlas for each step that
    // no other label holds (a texture page each).
    engine::TTFConfig config(kFont, static_cast<int>(fontSize_), engine::GlyphCollection::DYNAMIC);
    config.outlineSize = kOutline;
    label_ = engine::Label::createWithTTF(config, text, static_cast<engine::TextHAlignment>(alignment_));
    if (!label_) return;
    // A width of 0 sets no wrapping limit, and a height of 0 lets the label grow with its lines.
    label_->setDimensions(static_cast<unsigned>(textWidth_), 0);
    label_->enableOutline(engine::Color4B(0, 0, 0, 255), kOutline);
    label_->setAlignment(label_->getHorizontalAlignment(), engine::TextVAlignment::CENTER);
    if (textColour_ >= 0) setNodeColorRGB(label_, textColour_);
    addChild(label_);
    label_->setPosition(engine::Vec2(0, -2));
}

void StringUINode::setAlignment(int alignment) {
    alignment_ = alignment;
    if (label_) label_->setHorizontalAlignment(static_cast<engine::TextHAlignment>(alignment));
}

void StringUINode::setTextWidth(float width) {
    textWidth_ = width;
    // Converting a negative float to unsigned is undefined, so the width is clamped to 0 first.
    if (label_) label_->setDimensions(static_cast<unsigned>(std::max(width, 0.0f)), 0);
}

void StringUINode::setFontSize(float size) {
    fontSize_ = size;
    reSetFontSize(size);
}

void StringUINode::setTextColour(int rgb) {
    // The mask keeps the value non-negative, leaving -1 free to mean that no colour was set.
    // 0xFF112233 becomes 0x112233; unmasked it would be negative and look unset when the label is
    // made.
    textColour_ = rgb & 0xFFFFFF;
    if (label_) setNodeColorRGB(label_, textColour_);
}

// Affects only a label that exists and leaves fontSize_ alone, so a size meant for a later label
// has to go through setFontSize.
void StringUINode::reSetFontSize(float size) {
    if (!label_) return;
    // Starting from the label's own configuration keeps its font and outline; only the size
    // changes, cut to a whole number.
    engine::TTFConfig config = label_->getTTFConfig();
    config.fontSize = static_cast<int>(size);
    label_->setTTFConfig(config);
}

AniPlayerUINode::AniPlayerUINode() {
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    ignoreAnchorPointForPosition(true);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

AniPlayerUINode* AniPlayerUINode::create(int form, int element, bool loop) {
    return engine::createWith<AniPlayerUINode>([&](AniPlayerUINode* n) {
        UIResourceData& ui = UIResourceData::instance();
        n->animationId_ = ui.getWidgetAnimationID(form, element);
        // Low 16 bits of 0xFFFF mean the element has no animation, which covers -1 as well. The
        // node is still created, without a player.
        if ((n->animationId_ & 0xFFFF) != 0xFFFF) {
            n->actionId_ = ui.getWidgetActionID(form, element);
            n->actionId2_ = ui.getWidgetActionID2(form, element);
            n->player_ = AniPlayer::create(CompactFrameID(kUISource, n->animationId_, unsigned(n->actionId_)),
                                           engine::Vec2::ZERO);
            if (n->player_) n->addChild(n->player_);
        }
        n->normalFrame_ = 0;
        n->selectedFrame_ = -1;
        // Must come before startPlayer, which reads loop_ to choose between playing and holding.
        n->setLoop(loop);
        if (n->player_ && n->animationId_ >= 0 && n->actionId_ >= 0) {
            n->startPlayer();
            if (!loop) n->pressedFrame_ = 1;
        }
        return true;
    });
}

AniPlayerUINode* AniPlayerUINode::createWithInfo(const CompactFrameID& record, bool loop) {
    return engine::createWith<AniPlayerUINode>([&](AniPlayerUINode* n) {
        n->animationId_ = record.animationId;
        // A record without an action gives -1, the same value the field starts with.
        n->actionId_ = record.actionId.valid() ? static_cast<int>(record.actionId.raw()) : -1;
        n->normalFrame_ = 0;
        n->selectedFrame_ = -1;
        n->player_ = AniPlayer::create(record, engine::Vec2::ZERO);
        if (n->player_) n->addChild(n->player_);
        n->setLoop(loop);
        if (n->player_) n->startPlayer();
        return true;
    });
}

// loop_ is kept, so startPlayer shows the new animation the way the old one was: playing, or
// frozen on the normal frame.
void AniPlayerUINode::switchAnimation(const CompactFrameID& record) {
    if (!player_) return;
    animationId_ = record.animationId;
    actionId_ = record.actionId.valid() ? static_cast<int>(record.actionId.raw()) : -1;
    player_->changeAnimation(record.source, animationId_, actionId_, 0);
    startPlayer();
}

void AniPlayerUINode::startPlayer() {
    // A still animation holds its normal frame; a looping one plays.
    if (loop_)
        player_->setAction(actionId_);
    else
        player_->setActionAtFrame(actionId_, normalFrame_, AniPlayer::kFrozen);
}

void AniPlayerUINode::setLoop(bool loop) {
    if (player_) {
        if (loop) {
            // Clears frozen, held and finished together, so a stopped player can run again; this
            // comes before showFrame, which reads the flags.
            player_->playFlags_ = 0;
            showFrame(player_, 0);
        } else {
            player_->playFlags_ |= AniPlayer::kHold;
        }
    }
    // Stored even without a player, so isLoop still answers with the last request.
    loop_ = loop;
}

int AniPlayerUINode::getActionFrameCount() const { return player_ ? player_->getActionFrameCount(actionId_) : 0; }

void AniPlayerUINode::setFrameIndex(int frame) {
    if (player_) showFrame(player_, frame);
}

int AniPlayerUINode::getFrameIndex() const { return player_ ? player_->curFrameIndex() : -1; }

void AniPlayerUINode::setAction(int action) {
    // Asking for the current action again does not restart it.
    if (!player_ || action == actionId_) return;
    actionId_ = action;
    player_->setAction(action);
}

bool AniPlayerUINode::isFinished() const { return player_ && (player_->playFlags_ & AniPlayer::kFinished); }

// 0x336699 becomes red 51, green 102 and blue 153; bits above the low 24 are ignored.
void setNodeColorRGB(engine::Node* node, int rgb) {
    if (!node) return;
    node->setColor(engine::Color3B(static_cast<uint8_t>((rgb >> 16) & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
                                   static_cast<uint8_t>(rgb & 0xFF)));
}

}  // namespace tw
