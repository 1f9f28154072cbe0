// What a fighter shows over and around itself: head markers, the HP bar,
// the gold outline copy, rising numbers and the fling of a killing blow.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Console.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "game/Base/file/DataLoad.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/SceneObject/Effect.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/MapHolder.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/GameData/ScriptData.h"
#include "game/Game/GameData/TriggerReader.h"

namespace tw {

namespace {

constexpr int32_t kMonsterPortrait = 3;  // table 4: the boss bar's portrait pair
constexpr int32_t kOutlinePartTag = 800;
constexpr const char* kHpBarImage = "xiaoguaixuetiao.png";
constexpr const char* kHpBarBackImage = "xiaoguaixuetiaok.png";
constexpr int kHpBarForm = 14, kHpBarElement = 1;

// A pair cell the code cannot do without: a missing one stops the program
// naming the table, row and column.
std::pair<int32_t, int32_t> requiredPair(int32_t table, int32_t row, int32_t column) {
    const std::vector<int>* pair = GameDataManager::instance().getPairData(table, row, column);
    if (!pair || pair->size() < 2)
        TW_DATA_FAIL(GameDataManager::kTableFile, "table " + std::to_string(table) + " row " + std::to_string(row) +
                                                      " column " + std::to_string(column) + ": no pair");
    return {(*pair)[0], (*pair)[1]};
}

}  // namespace

// ------------------------------------------------------------ head icon

SceneObject::AniInfo SceneObject::getHeadIconAni() {
    AniInfo info;
    if (!isEnemy()) return info;
    const auto [animation, action] = requiredPair(tables::kMonster, dataRow_, kMonsterPortrait);
    info.animationID = animation;
    info.actionID = action;
    return info;
}

SceneObject::AniInfo SceneObject::getIconAniInfo() { return getHeadIconAni(); }

bool SceneObject::isBoss() {
    return monsterRank_ == kRankBoss && ObjectWorld::get().isBossID(static_cast<int32_t>(objDataID_.raw()));
}

// ------------------------------------------------------------ prompt marker

void SceneObject::showPromptMarker(bool show) {
    if (!show) {
        if (promptMarker_) {
            promptMarker_->setVisible(false);
            promptMarker_->playFlags_ = AniPlayer::kHold;
            promptMarker_->setActionAtFrame(promptMarker_->curAction(), 0, AniPlayer::kHold);
        }
        return;
    }
    if (!promptMarker_) {
        const auto [animation, action] = requiredPair(tables::kConfig, tables::config::kRow, tables::config::kMarkers);
        promptMarker_ = AniPlayer::create(CompactFrameID(0, animation, static_cast<unsigned int>(action)), {0, 0});
        promptMarker_->playFlags_ |= AniPlayer::kHold;
        addChild(promptMarker_, 1000);
    } else if (!promptMarker_->isVisible()) {
        promptMarker_->setVisible(true);
    }
}

bool SceneObject::isPromptMarkerFinished() {
    return promptMarker_ && (promptMarker_->playFlags_ & AniPlayer::kFinished) != 0;
}

// ------------------------------------------------------------ HP bar

void SceneObject::createHpBar() {
    if (hpBar_ || !aniPlayer_ || !isEnemy()) return;
    // A boss with a portrait has the fight HUD's bar instead.
    if (requiredPair(tables::kMonster, dataRow_, kMonsterPortrait).second != -1) return;
    // The bar is a widget of the UI forms; without it (forms not loaded, or
    // data the checker would refuse) the monster shows no bar.
    if (UIResourceData::instance().getWidgetCount(kHpBarForm) <= kHpBarElement) {
        static bool told = false;
        if (!told) engine::log("monster HP bar: UI form %d has no widget %d", kHpBarForm, kHpBarElement);
        told = true;
        return;
    }
    const engine::Rect b = getBodyBox();
    const engine::Vec2 at(0, mapPos_.y - b.origin.y);
    hpBar_ = ProgressBarUIButton::create(kHpBarForm, kHpBarElement, engine::Vec2(0, 0));
    hpBar_->setContentSize(engine::Size(89, 9));
    // Centred on its place, like the background sprite.
    hpBar_->ignoreAnchorPointForPosition(false);
    hpBar_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    hpBar_->setPosition(at);
    hpBar_->setBarImage(kHpBarImage);
    hpBar_->setFrontBar(static_cast<int>(0xFF000033u));
    hpBar_->setBackBar(static_cast<int>(0xFFFF0033u));
    hpBar_->trailSpeed_ = 3.0f;
    hpBar_->setVisible(false);
    hpBar_->scheduleUpdate();
    aniPlayer_->addChild(hpBar_, 10000);
    if (!hpBarBack_) {
        hpBarBack_ = engine::Sprite::create(kHpBarBackImage);
        if (!hpBarBack_) hpBarBack_ = engine::Sprite::create();  // the image is missing: an empty one
        hpBarBack_->setPosition(at);
        hpBarBack_->setVisible(false);
        aniPlayer_->addChild(hpBarBack_, 9999);
    }
}

// ------------------------------------------------------------ outline copy

void SceneObject::createEndureEffect() {
    if (endureEffect_ || !aniPlayer_) return;
    // Without its shader the scene has no outline effect: no copy at all.
    engine::RefPtr<engine::EffectOutline> outline = ObjectWorld::get().getOutlineEffect();
    if (!outline) return;
    auto makePart = [outline]() -> engine::Sprite* {
        engine::EffectSprite* sprite = engine::EffectSprite::create();
        if (!sprite) return nullptr;
        sprite->setEffect(outline.get());
        sprite->setTag(kOutlinePartTag);
        return sprite;
    };
    // Only parts whose image asks for an outline (and whose copy and body
    // are shown) stay visible.
    auto afterPart = [](engine::Sprite* sprite, ContractionMLG* image) {
        const engine::Node* parent = sprite->getParent();
        const bool keep = parent && parent->isVisible() && sprite->isVisible() && image &&
                          sprite->getTag() == kOutlinePartTag && image->imageKey >= 1;
        if (!keep) sprite->setVisible(false);
    };
    const CompactFrameID ref(aniPlayer_->getSource(), aniPlayer_->getCurFrame().animationId,
                             static_cast<unsigned int>(std::max(aniPlayer_->curAction(), 0)));
    AniPlayer* copy = AniPlayer::createWithCallbacks(ref, engine::Vec2::ZERO, makePart, nullptr, afterPart);
    if (!copy) return;
    copy->playFlags_ |= AniPlayer::kFrozen;  // the frame logic sets its frame
    copy->setCascadeColorEnabled(true);
    copy->setCascadeOpacityEnabled(true);
    copy->setColor(engine::Color3B(255, 215, 0));
    endureEffect_ = copy;
    // Added behind the body at the end of the scheduler step; a machine
    // switch may have forgotten the copy by then, and a forgotten copy stays
    // out.
    engine::RefPtr<SceneObject> self(this);
    engine::RefPtr<AniPlayer> held(copy);
    Tools::pushFunctionToEngineThread([self, held] {
        // Forgotten, or its object has left the level meanwhile: it stays out.
        if (held->getParent() || self->endureEffect_ != held.get() || !self->getParent()) return;
        self->addChild(held.get(), -1);
        // Its pulse starts once it is placed: a copy never placed leaves no
        // action holding it.
        held->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(0.6f, 250), engine::FadeTo::create(0.6f, 255))));
    });
}

// ------------------------------------------------------------ numbers

void SceneObject::flingOnDeath(SceneObject* target) {
    if (!target || target->getObjPropertyValue(kHP) > 0 || target->isFloating_) return;
    const int32_t d = mapPos_.x > target->mapPos().x ? -1 : 1;
    const float u1 = Tools::randomFraction();
    const float u2 = Tools::randomFraction();
    target->launch(true, static_cast<int32_t>(8 + 5 * u1), static_cast<int32_t>(8 + 9 * u2) * d);
}

void SceneObject::addDamageNumberEffect(int32_t number, const engine::Color3B& colour, SceneObject* target,
                                        const std::string& prefix, const std::string& suffix) {
    addFloatingNumber(number, colour, target, prefix, suffix, 30.0f, 2.0f);
}

void SceneObject::addFloatingNumber(int32_t number, const engine::Color3B& colour, SceneObject* target,
                                    const std::string& prefix, const std::string& suffix, float rise,
                                    float firstScale) {
    if (!target) return;
    const std::string digits = std::to_string(number);
    flingOnDeath(target);
    const float d = mapPos_.x > target->mapPos().x ? -1.0f : mapPos_.x < target->mapPos().x ? 1.0f : 0.0f;
    FloatingLook look;
    look.peak = firstScale;
    look.side = 10 * d;
    look.drift = 20 * d;
    FloatingMarks& marks = FloatingMarks::instance();
    const FloatingMarks::Mark m = marks.take(look, prefix + digits + suffix, colour, false);
    const engine::Rect b = target->getBodyBox();
    m.holder->mapPosition = engine::Vec2(b.origin.x + b.size.width * 0.5f, b.origin.y - rise);
    m.holder->setMapZOrder(static_cast<int32_t>(target->mapPos().y + 1));
    // Added at the end of the scheduler step: numbers come from ticks that
    // run while the scene is visited.
    marks.show(m, false);
}

// ------------------------------------------------------------ mission marker

namespace {

// The marker column of a mission condition that holds; -1 for a mission
// type without a marker look.
int32_t markerColumn(int32_t missionType, int32_t comparedValue) {
    if (missionType == 0) return 13;
    if (missionType == 1) return comparedValue == 2 ? 15 : 16;
    return -1;
}

bool compareState(int32_t state, int32_t op, int32_t value) {
    switch (op) {
        case 0: return state > value;
        case 1: return state >= value;
        case 2: return state == value;
        case 3: return state <= value;
        case 4: return state < value;
        case 5: return state != value;
        default: return false;
    }
}

}  // namespace

// The first script from the current one whose mission condition holds
// names the marker. A trigger list cut short names none.
void SceneObject::updateMissionMarker() {
    if (!isVisible()) return;
    auto hide = [this] {
        if (missionMarker_) missionMarker_->setVisible(false);
    };
    const ScriptData& scripts = ScriptData::instance();
    if (scriptIndex_ < 0 || static_cast<uint32_t>(scriptIndex_) >= scripts.scriptTriggers_.getSize()) return hide();
    const auto& entries = scripts.scriptTriggers_[static_cast<uint32_t>(scriptIndex_)];
    if (scriptEntry_ < 0 || static_cast<uint32_t>(scriptEntry_) >= entries.getSize()) return hide();
    const MissionManager& missions = MissionManager::instance();
    int32_t column = -1;
    std::vector<TriggerReader::Test> tests;
    for (uint32_t e = static_cast<uint32_t>(scriptEntry_); e < entries.getSize() && column < 0; ++e) {
        if (!TriggerReader::readTests(entries[e], tests)) continue;
        for (const TriggerReader::Test& t : tests) {
            if (t.type != 0) continue;
            const int32_t id = t.params[0], op = t.params[1], value = t.params[2];
            if (!compareState(missions.getMissionCompleteTypeByID(id), op, value)) break;
            column = markerColumn(missions.getMissionTypeByID(id), value);
            if (column >= 0) break;
        }
    }
    if (column < 0) return hide();
    const auto [animation, action] = requiredPair(tables::kConfig, tables::config::kRow, column);
    if (!missionMarker_) {
        missionMarker_ = AniPlayer::create(CompactFrameID(1, animation, static_cast<unsigned int>(std::max(action, 0))),
                                           engine::Vec2::ZERO);
        missionMarker_->setPositionY(mapPos_.y - getBodyBox().origin.y + heightOffset_);
        addChild(missionMarker_, 1000);
    } else {
        missionMarker_->changeAnimation(1, animation, action, 0);
        // A marker an earlier check hid shows again once a mission names it.
        missionMarker_->setVisible(true);
    }
}

}  // namespace tw
