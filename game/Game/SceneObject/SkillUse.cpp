// The skills' work on the fighter that uses them. It lives beside the
// fighters: the fighters call the skills, so the skills' own folder may not
// include the objects.

#include <cmath>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/Skill/SkillManager.h"

namespace tw {

namespace {

constexpr int32_t kMana = 2;
constexpr int32_t kSpeed = 16;
constexpr int32_t kSteeringStick = 0;

// Without a player this is false, so a stepped skill on such a user does not advance.
bool playerFinished(const GameObject* user) {
    const AniPlayer* player = user->getAniPlayer();
    return player && (player->playFlags_ & AniPlayer::kFinished) != 0;
}

}  // namespace

bool Skill::canUse(GameObject* user) { return user->getObjPropertyValue(kMana) >= manaCost_ && ready_; }

// Does not ask canUse itself: the caller has to, or the cost is charged regardless. A group skill
// leaves early, so it neither sets a step nor changes its slot.
void Skill::start(GameObject* user) {
    user_ = user;
    user->changeObjProperty(kMana, -manaCost_);
    user->changeObjProperty(kMana, manaGain_);
    ready_ = false;
    cooldownCounter_ = cooldown_;

    GameObject::Machine& machine = user->getCurAIMachine();
    if (kind_ == kGroup) {
        machine.changeGroup(groupName_);
        return;
    }
    machine.changeGroup("skill");
    // A charged skill walks through steps 0, 1, 2 and 4; other stepped skills begin at 4, the
    // closing one.
    setStep(user, kind_ == kCharged ? 0 : 4);
    windowCounter_ = 0;

    // A skill outside the slots (a soul skill) has no slot to hand over.
    if (slot_ < 0) return;
    SkillManager& manager = SkillManager::instance();
    if (followSkillID_ != -1) {
        std::shared_ptr<Skill> follow = manager.getSkill(followSkillID_);
        // The follow-up takes over the slot only when its level is at least 1, and its window
        // starts at full length. Otherwise the slot stays as it is, even if a return skill is set.
        if (follow && follow->level_ >= 1) {
            manager.setSlotSkill(slot_, followSkillID_);
            follow->windowCounter_ = followWindow_;
            follow->windowLength_ = followWindow_;
        }
    } else if (returnSkillID_ != -1) {
        manager.setSlotSkill(slot_, returnSkillID_);
    }
}

// The user and its player both get the action, so the object's state and the shown animation
// agree.
void Skill::setStep(GameObject* user, int32_t step) {
    step_ = step;
    const int32_t action = static_cast<int32_t>(getActionRef(step).actionId.raw());
    user->setActionID(action);
    if (AniPlayer* player = user->getAniPlayer()) player->setAction(action);
}

bool Skill::stepAction(GameObject* user) {
    if (kind_ == kGroup) return user->getCurAIMachine().getCurGroupName() == groupName_;
    if (steering_) moveByJoystick(user);
    if (step_ > 4 || !playerFinished(user)) return false;
    switch (step_) {
        case 0:
            setStep(user, 1);
            return false;
        case 1: {
            // The flag is cleared so that the next pass counts only at its own end; left set, each
            // call would count as a finished loop.
            user->getAniPlayer()->playFlags_ &= ~uint32_t(AniPlayer::kFinished);
            // Not reset by a start: the first use loops once more.
            const int32_t done = loopCounter_++;
            // From a counter of 0 and a loopCount_ of 2, the ends read 0, 1 and 2, and the third
            // moves on.
            if (done >= loopCount_) setStep(user, 2);
            return false;
        }
        case 2:
            setStep(user, 4);
            return false;
        case 4:
            user->getCurAIMachine().changeGroup("stand");
            return true;
        default:
            return false;
    }
}

void Skill::moveByJoystick(GameObject* user) {
    const AniPlayer* player = user->getAniPlayer();
    // Steering acts only when the frame delay offset is 0, not on each call.
    if (!player || player->getFrameDelayOffset() != 0) return;
    const JoyStateManager::JoyState& joy = JoyStateManager::instance().getJoyState(kSteeringStick);
    if (joy.ratio <= 0) return;
    const double angle = joy.angle;
    user->setFaceDirection(angle >= 0 && angle <= 180 ? 1 : 0);
    const double radians = angle * M_PI / 180.0;
    const double speed = user->getObjPropertyValue(kSpeed);
    // Angle 0 lowers y and 90 raises x. A tenth of the speed is added, cut to whole units: speed
    // 50 at 90 degrees adds 5 to x and 0 to y.
    user->setMoveDeltaX(user->moveDelta().x + (static_cast<float>(std::trunc(std::sin(radians) * speed / 10))));
    user->setMoveDeltaY(user->moveDelta().y + (static_cast<float>(-std::trunc(std::cos(radians) * speed / 10))));
}

}  // namespace tw
