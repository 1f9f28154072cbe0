/*
 * Shows the game manager's current dialogue record and, on a touch, lets the script go on and
 * closes the box when no further line follows. refreshDialog picks the layout: side 2 goes to the
 * plain panel, the other sides to a portrait and then the text panel. The widgets are made on
 * first use and afterwards only hidden, shown or given new content, so each path first hides what
 * the other layout may have left up. A portrait that already exists is switched by a deferred
 * function, which reads the record again when it runs.
 */
#include "game/Game/Script/GUIDilogLayer.h"

#include "engine/base/Scheduler.h"
#include "engine/base/Services.h"
#include "engine/label/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/Wiki/UIWiki.h"

namespace tw {

namespace {

const FormID kFormID(GUIDilogLayer::kForm);

// Positions are the lower-left corner: a corner of (100, 40) with a size of 200 by 60 gives (200,
// 70).
engine::Vec2 elementCentre(int element) {
    engine::Vec2 corner = getUIElementPosition(kFormID, element);
    engine::Size size = getUIElementSize(kFormID, element);
    return engine::Vec2(corner.x + size.width * 0.5f, corner.y + size.height * 0.5f);
}

// The top-left corner in GL points.
engine::Vec2 elementTopLeft(int element) {
    engine::Vec2 corner = getUIElementPosition(kFormID, element);
    return engine::Vec2(corner.x, corner.y + getUIElementSize(kFormID, element).height);
}

// Width is the third value less the first: 10 and 90 give 80. A box with fewer than four values
// counts as width 0 instead of being indexed.
float frameBoxWidth(AniPlayer* player) {
    TWVectorT<short> box = player->getCurFrameBox(1);
    if (box.getSizeInt32() < 4) return 0;
    return static_cast<float>(box[2] - box[0]);
}

// Accepts null because a widget stays null until a line needs it, or when its creation failed.
void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace

GUIDilogLayer::GUIDilogLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) { swallowTouches_ = true; }

GUIDilogLayer* GUIDilogLayer::create(int dispatchMode) {
    return engine::createWith<GUIDilogLayer>(&GUIDilogLayer::init, static_cast<engine::Touch::DispatchMode>(dispatchMode));
}

void GUIDilogLayer::onEnter() {
    TWUILayer::onEnter();
    setTag(kTagDialogue);
    // onEnter runs again whenever the layer is put back on stage; this check prevents a second
    // background. After a failed creation the pointer is still null, so the next entry tries
    // again.
    if (background_) return;
    background_ = engine::ui::Scale9Sprite::create(kBackgroundImage);
    if (!background_) return;
    background_->setContentSize(getUIElementSize(kFormID, kBackground));
    background_->setPosition(elementCentre(kBackground));
    addChild(background_, getUIElementZOrder(kFormID, kBackground));
}

void GUIDilogLayer::refreshDialog() {
    const DialogInfo& line = GameManager::instance().getDialog();
    // The line end goes onto a copy, so refreshing the same record twice does not add it twice.
    std::string text = line.text + kLineEnd;
    if (line.side == 2) {
        refreshPlainDialog(text);
    } else {
        refreshPortrait(line);
        refreshDialogText(text);
    }
}

// The background is shown here because the plain layout and a touch both hide it.
void GUIDilogLayer::refreshPortrait(const DialogInfo& line) {
    setShown(background_, true);
    setShown(plainPanel_, false);
    setShown(plainMark_, false);
    if (line.side == 0) refreHeroAniplayer(line);
    else if (line.side == 1) refreNPCAniplayer(line);
}

AniPlayer* GUIDilogLayer::makePortrait(const DialogInfo& line, int element, bool mirrored) {
    // The action is cast to unsigned, so -1 would become the largest value; both callers return
    // before this when it is -1.
    AniPlayer* player = AniPlayer::create(
        CompactFrameID(line.portraitAni.source, line.portraitAni.animation,
                       static_cast<unsigned int>(line.portraitAni.action)),
        engine::Vec2::ZERO);
    if (!player) return nullptr;
    const float b = frameBoxWidth(player);
    const engine::Vec2 topLeft = elementTopLeft(element);
    const engine::Size size = getUIElementSize(kFormID, element);
    // The horizontal place depends on the frame's width b. With the left edge at 600, a width of
    // 200 and b at 120, the mirrored portrait goes to x = 560 and the plain one to 660. Both use
    // the element's middle height.
    if (mirrored) {
        player->setRotation3D(engine::Vec3(0, 180, 0));
        player->setPosition(topLeft.x + (b - size.width) * 0.5f, topLeft.y - size.height * 0.5f);
    } else {
        player->setPosition(topLeft.x + b * 0.5f, topLeft.y - size.height * 0.5f);
    }
    addChild(player, getUIElementZOrder(kFormID, element));
    return player;
}

void GUIDilogLayer::deferPortraitRefresh(bool heroSide) {
    // The queued function may run after the box has been taken off the stage; this reference keeps
    // the box, and with it the child pointers read below, alive until then.
    engine::RefPtr<GUIDilogLayer> self(this);
    engine::services::scheduler()->performFunctionInEngineThread([self, heroSide] {
        // Read when the function runs, not when it was queued: if the record has changed in
        // between, the newer line is shown.
        const DialogInfo& now = GameManager::instance().getDialog();
        AniPlayer* portrait = heroSide ? self->heroPortrait_ : self->npcPortrait_;
        StringUIButton* name = heroSide ? self->heroName_ : self->npcName_;
        // Action -1 means a line without a portrait. The caller has just shown both widgets, so
        // they have to be hidden again.
        if (now.portraitAni.action == -1) {
            setShown(portrait, false);
            setShown(name, false);
            return;
        }
        if (name) name->setString(now.speakerName);
        if (portrait)
            portrait->changeAnimation(now.portraitAni.source, now.portraitAni.animation, now.portraitAni.action, 0);
    });
}

void GUIDilogLayer::refreHeroAniplayer(const DialogInfo& line) {
    setShown(npcPortrait_, false);
    setShown(npcName_, false);
    if (!heroPortrait_) {
        // A first line without a portrait makes neither portrait nor name; both wait for a later
        // line that has one.
        if (line.portraitAni.action == -1) return;
        heroPortrait_ = makePortrait(line, kHeroPortrait, false);
        heroName_ = createStringButton(kFormID, kHeroName, line.speakerName, this, 0xffffff, 24,
                                       static_cast<int>(engine::TextHAlignment::CENTER));
        return;
    }
    setShown(heroPortrait_, true);
    setShown(heroName_, true);
    deferPortraitRefresh(true);
}

// Works like the hero's side, except that the portrait is made mirrored.
void GUIDilogLayer::refreNPCAniplayer(const DialogInfo& line) {
    setShown(heroPortrait_, false);
    setShown(heroName_, false);
    if (!npcPortrait_) {
        if (line.portraitAni.action == -1) return;
        npcPortrait_ = makePortrait(line, kNpcPortrait, true);
        npcName_ = createStringButton(kFormID, kNpcName, line.speakerName, this, 0xffffff, 24,
                                      static_cast<int>(engine::TextHAlignment::CENTER));
        return;
    }
    setShown(npcPortrait_, true);
    setShown(npcName_, true);
    deferPortraitRefresh(false);
}

// The first line creates the panel; later ones refill it at the same fixed size. The stack may be
// null, in which case only the call that brings the box up is left out.
void GUIDilogLayer::refreshDialogText(const std::string& markup) {
    TWUIManageLayer* stack = GameManager::instance().getUIManager();
    const engine::Size size = getUIElementSize(kFormID, kTextPanel);
    if (!textPanel_) {
        textPanel_ = UIWiki::create(static_cast<int>(size.width), static_cast<int>(size.height), markup);
        if (!textPanel_) return;
        textPanel_->setPosition(elementCentre(kTextPanel));
        // A touch anywhere on the box is meant to advance the dialogue, so the panel neither
        // swallows it nor turns it into a drag.
        textPanel_->setWikiTouchSwallow(false);
        textPanel_->draggable_ = false;
        if (stack) stack->showUILayer(this);
        addChild(textPanel_, getUIElementZOrder(kFormID, kTextPanel));
        return;
    }
    textPanel_->resetWiki(static_cast<int>(size.width), static_cast<int>(size.height), markup, false);
    // onTouchEnded hid the panel and the background when the previous line was closed, so
    // refilling alone would leave them invisible.
    setShown(textPanel_, true);
    setShown(background_, true);
    if (stack) stack->showUILayer(this);
}

void GUIDilogLayer::refreshPlainDialog(const std::string& markup) {
    // Some of these may still be null if no portrait line has been shown yet; setShown skips them.
    for (engine::Node* node : std::initializer_list<engine::Node*>{npcPortrait_, npcName_, heroPortrait_, heroName_,
                                                                    textPanel_, background_})
        setShown(node, false);
    TWUIManageLayer* stack = GameManager::instance().getUIManager();
    const engine::Size size = getUIElementSize(kFormID, kPlainPanel);
    if (!plainPanel_) {
        // Unlike the text panel, the height is passed as 0 so that the panel takes its height from
        // the text.
        plainPanel_ = UIWiki::create(static_cast<int>(size.width), 0, markup);
        if (!plainPanel_) return;
        const engine::Vec2 corner = getUIElementPosition(kFormID, kPlainPanel);
        plainPanel_->setPosition(corner.x + size.width * 0.5f, corner.y + size.height * 0.5f);
        plainPanel_->setWikiTouchSwallow(false);
        plainPanel_->draggable_ = false;
        if (stack) stack->showUILayer(this);
        addChild(plainPanel_, getUIElementZOrder(kFormID, kPlainPanel));
        plainMark_ = createAniButton(kFormID, kPlainMark, this, {.touchEnabled = true});
        return;
    }
    setShown(plainMark_, true);
    setShown(plainPanel_, true);
    plainPanel_->resetWiki(static_cast<int>(size.width), 0, markup, false);
    if (stack) stack->showUILayer(this);
}

// Hides the current line and releases the script. When another line follows, the box stays on the
// stage with its widgets for the next refresh; otherwise it is removed.
void GUIDilogLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    if (textPanel_) {
        setShown(textPanel_, false);
        setShown(background_, false);
    } else if (plainPanel_) {
        setShown(plainPanel_, false);
        setShown(plainMark_, false);
    }
    GameManager& game = GameManager::instance();
    // Copied before the script is released, since the rest of the method depends on the line being
    // closed and the record is shared with the script steps.
    const bool follows = game.getDialog().follows;
    TWUIManageLayer* stack = game.getUIManager();
    if (stack) stack->showOnlyUILayer(getLocalZOrder() - 1, !follows);
    game.setScriptPaused(false);
    if (follows) return;
    engine::RefPtr<GUIDilogLayer> keep(this);  // the stack may hold the last reference
    // Through the stack: its top becomes the highest screen left and the
    // focus follows it, whatever z-order the box was pushed at.
    if (stack && getParent() == stack)
        stack->removeUILayer(this);
    else
        removeFromParent();
    if (stack) {
        // A script may have asked for the UI to stay hidden (system variable 4 in the condition
        // step); closing the box must not bring it back then.
        if (!game.isKeepUIHidden()) stack->restoreVisibility();
        else stack->saveVisibility(false);
    }
    if (engine::Node* skip = game.getSkipLayer()) skip->setVisible(false);
}

}  // namespace tw
