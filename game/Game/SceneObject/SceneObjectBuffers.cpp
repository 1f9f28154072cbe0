// A fighter's special abilities and the buffers they put on fighters.

#include <algorithm>
#include <memory>

#include "engine/base/Types.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace tw {

namespace {

// Turns table rows into abilities a fighter owns, and abilities into timed buffers that act on a
// fighter until their frames run out. trySpecialEffect rolls the chance against the target's
// resistance and hands the record to addBuffer, and updateBuffers then counts down, applies
// periodic changes and undoes the start effects at zero. A finished buffer stays in bufferDatas_
// with its count at zero, so being in the map does not mean being active; hasBuffer decides that.
// doCheckSpecialEffectAndShowTheAni reads the same map and shows or hides one animation per type.
bool isSelfApplied(ObjectSpecialEffectType t) {
    return t == special::kRegeneration || t == special::kManaRegeneration || t == special::kEndlessRegeneration ||
           t == special::kEndlessManaRegeneration;
}

bool showsEffect(ObjectSpecialEffectType t) {
    // The first test is a numeric range, so a type numbered between poison and confusion is shown
    // without being named here.
    return (t >= special::kPoison && t <= special::kConfusion) || t == special::kRegeneration ||
           t == special::kManaRegeneration || t == special::kPetrify || t == special::kEndlessRegeneration ||
           t == special::kEndlessManaRegeneration || t == special::kCriticalBuffer;
}

// A roll of 0..100 from the seeded generator.
int32_t roll100() { return static_cast<int32_t>(Tools::randomFraction() * 101); }

void setStun(SceneObject& o, int32_t value) {
    o.getCurAIMachine().context.setValue("stun", value);
}

}  // namespace

// ------------------------------------------------------------ special abilities

ObjectSpecialData SceneObject::loadSpecialData(int32_t row) {
    using namespace fighterdata;
    // The two strengths serve different uses: value_ feeds abilities that act at once, such as
    // extra damage or life steal, while value2_ becomes the strength of a buffer.
    const int32_t t = tables::kRareAttribute;
    ObjectSpecialData d;
    d.type_ = intCell(t, row, 4);
    d.chance_ = intCell(t, row, 3);
    d.value_ = intCell(t, row, 5);
    d.value2_ = intCell(t, row, 7);
    d.frames_ = intCell(t, row, 6);
    d.interval_ = intCell(t, row, 8);
    // The cell must hold two numbers, the animation and its action.
    const std::vector<int>& ani = pairCell(t, row, 10);
    d.aniId_ = ani[0];
    d.aniAction_ = ani[1];
    d.aniPosMode_ = intCell(t, row, 11);
    d.flag_ = intCell(t, row, 9) != 0;
    d.soundFile_ = stringCell(t, row, 13);
    return d;
}

void SceneObject::addSpecialData(int32_t id) {
    const ObjectSpecialData add = loadSpecialData(id);
    auto found = specialDatas_.find(add.type_);
    if (found == specialDatas_.end()) {
        specialDatas_.emplace(add.type_, add);
        return;
    }
    ObjectSpecialData& d = found->second;
    // The flag of the arriving record decides how the two combine. Chances of 20 and 30 become 50
    // with it and 30 without.
    if (add.flag_) {
        d.value_ += add.value_;
        d.chance_ += add.chance_;
    } else {
        d.value_ = std::max(d.value_, add.value_);
        d.chance_ = std::max(d.chance_, add.chance_);
    }
    d.value2_ = std::max(d.value2_, add.value2_);
    d.frames_ = std::max(d.frames_, add.frames_);
    // The shorter interval wins because it makes a periodic effect act more often. Animation and
    // sound stay those of the first record.
    d.interval_ = std::min(d.interval_, add.interval_);
}

bool SceneObject::hasSpecialData(ObjectSpecialEffectType t) const { return specialDatas_.count(t) != 0; }

int32_t SceneObject::getSpecialValue(ObjectSpecialEffectType t) const {
    auto found = specialDatas_.find(t);
    return found == specialDatas_.end() ? 0 : found->second.value_;
}

// For a type the fighter lacks this returns the shared kNone entry, creating it if needed. Test
// with hasSpecialData first, and do not write through the result of a failed lookup.
ObjectSpecialData& SceneObject::getSpecialData(ObjectSpecialEffectType t) {
    auto found = specialDatas_.find(t);
    if (found != specialDatas_.end()) return found->second;
    return specialDatas_[special::kNone];
}

void SceneObject::trySpecialEffect(SceneObject* target, ObjectSpecialEffectType t, ObjectSpecialEffectType resist) {
    if (!hasSpecialData(t)) return;
    const ObjectSpecialData& d = getSpecialData(t);
    const int32_t r = roll100();
    int32_t resistance = 0, reduction = 0;
    // A resist type of 0 means that nothing counters the ability.
    if (resist != 0 && target && target->hasSpecialData(resist)) {
        const ObjectSpecialData& res = target->getSpecialData(resist);
        resistance = res.chance_;
        // For these five the resistance also shortens the buffer. Against poison, burn and the
        // lowered attack or defence it weakens the effect instead, where that effect is worked
        // out.
        if (resist == special::kResistStun || resist == special::kResistFreeze || resist == special::kResistSlow ||
            resist == special::kResistConfusion || resist == special::kResistPetrify)
            reduction = res.frames_;
    }
    // Resistance comes straight off the chance: 40 against 15 leaves 25, so rolls of 0 to 24
    // succeed.
    if (r >= d.chance_ - resistance) return;
    if (isSelfApplied(t)) addBuffer(d, 0);
    else if (target) target->addBuffer(d, reduction);
}

// ------------------------------------------------------------ buffers

ObjectBufferData& SceneObject::newBufferEntry(ObjectSpecialEffectType t) {
    // Reuses map nodes set aside by dropBuffers, so restarting buffers need not allocate. Call it
    // only for a type not in the map: an insert over an existing key would return the old entry.
    if (spareBufferNodes_.empty()) return bufferDatas_[t];
    auto node = std::move(spareBufferNodes_.back());
    spareBufferNodes_.pop_back();
    // The string is taken out before the entry is blanked and put back afterwards, to keep its
    // storage for the next sound name.
    std::string sound = std::move(node.mapped().soundFile_);
    sound.clear();
    node.key() = t;
    node.mapped() = ObjectBufferData();
    node.mapped().soundFile_ = std::move(sound);
    return bufferDatas_.insert(std::move(node)).position->second;
}

// Empties the map at once. The end steps in updateBuffers, which lift stun and release a frozen
// animation, do not run for these entries.
void SceneObject::dropBuffers() {
    while (!bufferDatas_.empty()) spareBufferNodes_.push_back(bufferDatas_.extract(bufferDatas_.begin()));
}

void SceneObject::addBuffer(const ObjectSpecialData& record, int32_t elapsed) {
    const ObjectSpecialEffectType t = record.type_;
    const bool endless = t == special::kEndlessRegeneration || t == special::kEndlessManaRegeneration;
    // trySpecialEffect passes the resistance's frames as elapsed, so 120 frames against a
    // reduction of 50 run for 70.
    const int32_t frames = record.frames_ - elapsed;
    // Resisted to nothing: a count below 1 would never run nor end, and
    // its start effects would stay for ever.
    if (frames < 1 && !endless) return;
    auto found = bufferDatas_.find(t);
    if (found == bufferDatas_.end()) {
        ObjectBufferData& b = newBufferEntry(t);
        b.isEndless_ = endless;
        b.type_ = t;
        b.value_ = record.value2_;
        b.remainFrames_ = frames;
        b.interval_ = record.interval_;
        b.aniId_ = record.aniId_;
        b.aniAction_ = record.aniAction_;
        b.aniPosMode_ = record.aniPosMode_;
        b.soundFile_ = record.soundFile_;
    } else {
        ObjectBufferData& b = found->second;
        // A weaker record does not disturb a stronger one still running: 20 arriving on 30 is
        // ignored. Equal strength restarts the count, even with fewer frames.
        if (b.value_ <= record.value2_ || b.remainFrames_ < 1) {
            b.value_ = record.value2_;
            b.remainFrames_ = frames;
            b.interval_ = record.interval_;
            b.type_ = t;
        }
    }
    // Added with OR so that other play flags survive. updateBuffers takes it off again when the
    // buffer ends.
    if ((t == special::kFreeze || t == special::kPetrify) && aniPlayer_) aniPlayer_->playFlags_ |= AniPlayer::kFrozen;
    if (t == special::kStun) setStun(*this, 1);
}

bool SceneObject::hasBuffer(ObjectSpecialEffectType t) const {
    auto found = bufferDatas_.find(t);
    return found != bufferDatas_.end() && (found->second.remainFrames_ >= 1 || found->second.isEndless_);
}

// With no such buffer the caller gets the kNone entry. It is blanked on each call unless it is
// itself active, so nothing written to it should be expected to last.
ObjectBufferData& SceneObject::getBufferData(ObjectSpecialEffectType t) {
    if (hasBuffer(t)) return bufferDatas_[t];
    if (hasBuffer(special::kNone)) return bufferDatas_[special::kNone];
    ObjectBufferData& blank = bufferDatas_[special::kNone];
    blank = ObjectBufferData();
    return blank;
}

int32_t SceneObject::getBufferValue(ObjectSpecialEffectType t) {
    return hasBuffer(t) ? bufferDatas_[t].value_ : 0;
}

void SceneObject::stopBuffer(ObjectSpecialEffectType t) {
    auto found = bufferDatas_.find(t);
    // Set to 1 and not 0, because updateBuffers skips a count of 0. From 1 it falls to 0 on the
    // next update and the end steps run.
    if (found != bufferDatas_.end()) found->second.remainFrames_ = 1;
}

void SceneObject::endAllBuffers() {
    for (auto& [type, b] : bufferDatas_) b.remainFrames_ = 1;
}

// One call is one frame for every buffer. The periodic effect is handled before the count falls,
// and the end steps after it.
void SceneObject::updateBuffers() {
    static const engine::Color3B kGreen(0, 255, 0), kRed(255, 0, 0), kBlue(0, 0, 255);
    for (auto& [type, b] : bufferDatas_) {
        if (b.remainFrames_ == 0 && !b.isEndless_) continue;
        // With 120 frames and an interval of 30 the effect acts at 120, 90, 60 and 30: four times,
        // the first on the first update. An interval of 0 means no periodic effect, which also
        // keeps the remainder from dividing by zero.
        if (b.interval_ != 0 && b.remainFrames_ % b.interval_ == 0 && getObjPropertyValue(kHP) >= 1) {
            bool periodic = true;
            if (b.type_ == special::kPoison || b.type_ == special::kBurn) {
                const ObjectSpecialEffectType resist =
                    b.type_ == special::kPoison ? special::kResistPoison : special::kResistBurn;
                // The resistance's second value comes off each tick: strength 20 against 8 takes
                // 12 health.
                const int32_t r = hasSpecialData(resist) ? specialDatas_[resist].value2_ : 0;
                // A resistance above the strength stops it; it never heals.
                const int32_t damage = std::max(0, b.value_ - r);
                if (damage > 0) {
                    changeObjProperty(kHP, -damage);
                    if (b.type_ == special::kPoison) addDamageNumberEffect(damage, kGreen, this, "-", "");
                    else addDamageNumberEffect(damage, kRed, this, "", "");
                }
            } else if (b.type_ == special::kRegeneration || b.type_ == special::kEndlessRegeneration) {
                changeObjProperty(kHP, b.value_);
                addDamageNumberEffect(b.value_, kGreen, this, "+", "");
            } else if (b.type_ == special::kManaRegeneration || b.type_ == special::kEndlessManaRegeneration) {
                changeObjProperty(kMP, b.value_);
                addDamageNumberEffect(b.value_, kBlue, this, "+", "");
            } else {
                periodic = false;
            }
            if (periodic && isEnemy()) hpBarTimer_ = 0;
        }
        if (b.remainFrames_ >= 1) {
            --b.remainFrames_;
            // An endless buffer keeps counting below zero, where its interval still works: -30 %
            // 30 is 0 as well.
            if (b.isEndless_) --b.remainFrames_;
        } else if (b.isEndless_) {
            --b.remainFrames_;
        }
        // Only the update that brings the count to 0 gets past here; the test at the top of the
        // loop skips later ones, so the end steps run once.
        if (b.remainFrames_ != 0) continue;
        if (b.type_ == special::kStun) setStun(*this, 0);
        if (b.type_ == special::kFreeze) flingOnDeath(this);
        // Freeze and petrification hold the same animation flag, so it is released only when
        // neither is left. The buffer ending now already counts as gone, since its count is 0.
        if ((b.type_ == special::kFreeze || b.type_ == special::kPetrify) && !hasBuffer(special::kFreeze) &&
            !hasBuffer(special::kPetrify) && aniPlayer_)
            aniPlayer_->playFlags_ = AniPlayer::kHold;
    }
}

// Animations are created when first needed, then hidden and shown again rather than removed. Each
// call brings them in line with the buffers, so addBuffer and updateBuffers need not touch them.
void SceneObject::doCheckSpecialEffectAndShowTheAni() {
    if (bufferDatas_.empty()) return;
    const engine::Rect b = getBodyBox();
    for (auto& [type, buffer] : bufferDatas_) {
        auto found = bufferEffects_.find(type);
        AniPlayer* player = found == bufferEffects_.end() ? nullptr : found->second;
        if (!hasBuffer(type)) {
            if (!player) continue;
            // The visibility test makes the ice shatter once, because the player is hidden just
            // below. The shards use the next action of the same animation and copy the scale
            // fitted to the body.
            if (type == special::kFreeze && player->isVisible()) {
                // The ice shatters where the fighter stands.
                GameObject* shatter = fighterdata::spawnOneShotEffect(
                    buffer.aniId_, buffer.aniAction_ + 1, mapPos_, heightOffset_, static_cast<int32_t>(mapPos_.y) + 1);
                shatter->setScaleX(player->getScaleX());
                shatter->setScaleY(player->getScaleY());
            }
            player->setVisible(false);
            continue;
        }
        if (!player) {
            if (!showsEffect(type) || buffer.aniId_ < 0 || buffer.aniAction_ < 0 || !aniPlayer_) continue;
            player = AniPlayer::create(CompactFrameID(0, buffer.aniId_, static_cast<unsigned int>(buffer.aniAction_)),
                                       engine::Vec2::ZERO);
            if (!player) continue;
            aniPlayer_->addChild(player, 1000 + type);
            // Starts hidden so that the visibility test further down sees a fresh start and plays
            // the sound.
            player->setVisible(false);
            bufferEffects_[type] = player;
            if (type == special::kFreeze) {
                // Stretches the ice to the fighter's body box: a body 60 wide over a box 40 wide
                // gives a scale of 1.5. A side without size keeps its scale, which avoids a
                // division by zero.
                const TWVectorT<short> own = player->getCurFrameBox(1);
                const float w = float(own[2] - own[0]), h = float(own[3] - own[1]);
                if (w > 0) player->setScaleX(b.size.width / w);
                if (h > 0) player->setScaleY(b.size.height / h);
            }
        }
        // The sound plays only as the effect goes from hidden to visible, and only if its name
        // contains a slash.
        if (!player->isVisible() && buffer.soundFile_.find('/') != std::string::npos)
            playSpecialSound(buffer.soundFile_);
        player->setVisible(true);
        // y0 is how far the far y edge of the body box lies from the fighter's map position and
        // height. With a height of 80 and y0 = 0, mode 2 places the effect at 80, mode 1 at 0 and
        // mode 0 at 40; another mode leaves it where it is.
        const float y0 = (b.origin.y + b.size.height) - mapPos_.y - heightOffset_;
        if (buffer.aniPosMode_ == 2) player->setPositionY(b.size.height - y0);
        else if (buffer.aniPosMode_ == 1) player->setPositionY(-y0);
        else if (buffer.aniPosMode_ == 0) player->setPositionY(b.size.height * 0.5f - y0);
    }
}

}  // namespace tw
