#include "game/Game/Skill/SoulSkill.h"

#include "game/Game/GameData/Tables.h"
#include "game/Game/Skill/SkillData.h"

namespace tw {

namespace {
// Soul skill table columns.
namespace column {
constexpr int32_t kName = 0;
constexpr int32_t kDescription = 1;
constexpr int32_t kAction = 2;
constexpr int32_t kFighterLevel = 3;
constexpr int32_t kPicture = 4;  // also the first four action references
constexpr int32_t kCooldown = 5;
constexpr int32_t kShownPercent = 6;
constexpr int32_t kFollowSkill = 13;
constexpr int32_t kIcon = 14;
}  // namespace column
}  // namespace

std::shared_ptr<SoulSkill> SoulSkill::create(int32_t row) {
    std::shared_ptr<SoulSkill> skill(new SoulSkill());
    skill->loadSoulSkillData(row);
    return skill;
}

void SoulSkill::loadSoulSkillData(int32_t row) {
    constexpr int32_t t = tables::kSoulSkill;
    using skilldata::intCell;
    rowID_ = row;
    name_ = skilldata::textCell(t, row, column::kName);
    description_ = skilldata::textCell(t, row, column::kDescription);
    requiredLevel_ = intCell(t, row, column::kFighterLevel);
    cooldown_ = intCell(t, row, column::kCooldown);
    shownPercent_ = intCell(t, row, column::kShownPercent);
    followSkillID_ = intCell(t, row, column::kFollowSkill);
    const CompactFrameID picture = skilldata::frameCell(t, row, column::kPicture);
    actions_.assign(kActionCount, CompactFrameID(0, -1, 0xFFFFFFFFu));
    for (int32_t k = 0; k <= kPicture; ++k) actions_[static_cast<size_t>(k)] = picture;
    actions_[4] = skilldata::frameCell(t, row, column::kAction);
    actions_[kIcon] = skilldata::frameCell(t, row, column::kIcon);
}

}  // namespace tw
