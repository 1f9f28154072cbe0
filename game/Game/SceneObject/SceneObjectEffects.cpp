// One-shot ability animations, effect texts and the burst into body
// pieces.

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/MapHolder.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Wiki/UIWiki.h"

namespace tw {

// Plays ability animations on the body, builds effect texts and bursts a dead body. An animation
// player is made on first use, cached by type in bufferEffects_ and restarted on later uses, while
// a text is filled in by the caller's callback before it joins the actors node. Bursting ends in
// checkDeathEnd, so the drops come at once.
void SceneObject::addSpecialEffectAndRemoveItWhenPlayEnd(ObjectSpecialEffectType t) {
    if (!aniPlayer_ || specialDatas_.count(t) == 0) return;
    const ObjectSpecialData& record = getSpecialData(t);
    const engine::Rect b = getBodyBox();
    auto found = bufferEffects_.find(t);
    AniPlayer* player = found == bufferEffects_.end() ? nullptr : found->second;
    if (!player) {
        if (record.aniId_ < 0 || record.aniAction_ < 0) return;
        player = AniPlayer::create(CompactFrameID(0, record.aniId_, static_cast<unsigned int>(record.aniAction_)),
                                   engine::Vec2::ZERO);
        if (!player) return;
        aniPlayer_->addChild(player, t + 1000);
        player->setVisible(false);
        bufferEffects_[t] = player;
        // Hidden again once it has played through; it stays for the next use.
        player->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(0), engine::CallFuncN::create([](engine::Node* n) {
                auto* self = static_cast<AniPlayer*>(n);
                if (self->playFlags_ & AniPlayer::kFinished) self->setVisible(false);
            }),
            nullptr)));
    }
    // A cached player keeps the animation it was made with; the record supplies just the action,
    // restarted here from frame 0.
    player->setActionAtFrame(record.aniAction_, 0, AniPlayer::kHold);
    player->setVisible(true);
    // k is how far the box's bottom edge lies below the feet at their current height. With a box
    // from 100 to 180, mapPos_.y 180 and no height, k is 0, so modes 0, 1 and 2 give 40, 0 and 80:
    // middle, bottom and top.
    const float k = (b.origin.y + b.size.height) - mapPos_.y - heightOffset_;
    switch (record.aniPosMode_) {
        case 0: player->setPositionY(b.size.height * 0.5f - k); break;
        case 1: player->setPositionY(-k); break;
        case 2: player->setPositionY(b.size.height - k); break;
        default: break;
    }
}

void SceneObject::addEffectWiki(const std::string& markup, std::function<void(engine::Node*, engine::Node*)> callback) {
    if (markup.empty() || !callback) return;
    MapHolder* holder = MapHolder::create();
    UIWiki* text = UIWiki::create(0, 0, markup);
    if (!text) return;
    text->draggable_ = false;
    text->setWikiTouchSwallow(false);
    holder->addChild(text);
    holder->mapPosition = mapPos_;
    holder->setMapZOrder(static_cast<int32_t>(mapPos_.y + 1));
    // Runs before the holder is placed. The map z-order is read again when the holder is added, so
    // a change the callback makes to it still counts.
    callback(holder, text);
    engine::RefPtr<MapHolder> held(holder);
    Tools::pushFunctionToEngineThread([held] {
        engine::Node* actors = GameObjectManager::exists() ? GameObjectManager::instance().getActorsNode() : nullptr;
        if (actors) actors->addChild(held.get(), held->getMapZOrder());
        else dropUnplaced(held.get());
    });
}

void SceneObject::dismemberOnDeath(int32_t forceY, int32_t forceX) {
    if (getObjPropertyValue(kHP) >= 1) return;
    if (aniPlayer_)
        aniPlayer_->createDismemberedBody(static_cast<int>(mapPos_.x), static_cast<int>(mapPos_.y), forceY, forceX,
                                          static_cast<int>(heightOffset_));
    // Passing true skips the wait for the death animation; for a hero that flag has no effect.
    checkDeathEnd(true);
}

}  // namespace tw
