/*
 * Fills skills from table rows, ties them to HUD slots and handles their timers and level costs. A
 * binding is kept twice, as an id in the slot array and as the slot number in the skill, and
 * setSlotSkill keeps the two in step. Hero values and the soul companion are reached through the
 * installed SkillWorld. A hero's skills are built first, then overlaid with the save, then bound
 * to their slots. Cooldowns and follow-up windows count calls of update, so it has to run once a
 * frame.
 */
#include "game/Game/Skill/SkillManager.h"

#include "game/Base/exit/FatalCheck.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Skill/SkillData.h"
#include "game/Game/Storage/StorageManager.h"

namespace tw {

namespace {
// Not owned: whoever installs a world must keep it alive until another one or null takes its
// place.
SkillWorld* g_world = nullptr;
}  // namespace

SkillWorld* SkillWorld::current() { return g_world; }
void SkillWorld::install(SkillWorld* world) { g_world = world; }

int32_t SkillWorld::heroValue(int32_t key) { return g_world ? g_world->getHeroInfo(key) : -1; }
int32_t SkillWorld::heroMP() { return g_world ? g_world->getHeroMP() : -1; }

// ---- the skill's record ----

Skill::Skill() = default;
Skill::~Skill() = default;

// Also run on a skill in use, when it gains a level. Slot, cooldown counter and window counter are
// left alone, so a level gained during a cooldown does not end it.
void Skill::loadSkillData(int32_t row) {
    namespace col = tables::skill;
    using skilldata::intCell;
    constexpr int32_t t = tables::kSkill;
    rowID_ = row;
    name_ = skilldata::textCell(t, row, col::kName);
    description_ = skilldata::textCell(t, row, col::kDescription);
    maxLevel_ = intCell(t, row, col::kMaxLevel);
    skillID_ = intCell(t, row, col::kSkillID);
    kind_ = intCell(t, row, col::kKind);
    loopCount_ = intCell(t, row, col::kLoopCount);
    rowLevel_ = intCell(t, row, col::kRowLevel);
    cooldown_ = intCell(t, row, col::kCooldown);
    manaCost_ = intCell(t, row, col::kManaCost);
    shownPercent_ = intCell(t, row, col::kShownPercent);
    nextRow_ = skilldata::pairSecond(t, row, col::kNextRow);
    prerequisiteID_ = intCell(t, row, col::kPrerequisite);
    prerequisiteLevel_ = intCell(t, row, col::kPrerequisiteLevel);
    followWindow_ = intCell(t, row, col::kFollowWindow);
    skillPointCost_ = intCell(t, row, col::kSkillPoints);
    followSkillID_ = intCell(t, row, col::kFollowSkill);
    returnSkillID_ = intCell(t, row, col::kReturnSkill);
    costLabel_ = skilldata::textCell(t, row, col::kCostLabel);
    // The column is inverted: 0 means the skill can be interrupted.
    interruptible_ = intCell(t, row, col::kInterruptible) == 0;
    groupName_ = skilldata::textCell(t, row, col::kGroup);
    damagePercent_ = intCell(t, row, col::kDamagePercent);
    damageFlat_ = intCell(t, row, col::kDamageFlat);
    copperCost_ = intCell(t, row, col::kCopperCost);
    steering_ = intCell(t, row, col::kSteering) == 1;
    manaGain_ = intCell(t, row, col::kManaGain);

    // Cleared first because a reload would otherwise append a second set. The order of the columns
    // fixes the index getActionRef takes.
    actions_.clear();
    for (int32_t column : col::kActionColumns) actions_.push_back(skilldata::frameCell(t, row, column));

    // A group skill needs no learning: it rises from level 0 to 1 on loading and claims its own
    // slot. A higher level is kept.
    if (kind_ == kGroup) {
        if (level_ == 0) level_ = 1;
        SkillManager::instance().setSlotSkill(SkillManager::kGroupSlot, skillID_);
    }

    specialEffects_.clear();
    const GameDataManager& data = GameDataManager::instance();
    const int32_t entries = data.getRowListSize(t, row);
    // The row's list mixes entry kinds; those of other kinds are skipped.
    for (int32_t i = 0; i < entries; ++i)
        if (data.getRowListItem0(t, row, i) == col::kEffectListKind) specialEffects_.push_back(data.getRowListItem1(t, row, i));
}

const CompactFrameID& Skill::getActionRef(int32_t index) const {
    TW_CHECK(index >= 0 && static_cast<size_t>(index) < actions_.size());
    return actions_[static_cast<size_t>(index)];
}

// The follow-up skill is refused even when the running skill is interruptible.
bool Skill::canBeInterruptedBy(int32_t skillID) const { return interruptible_ && skillID != followSkillID_; }

// ---- timers ----

void Skill::updateTimers() {
    SkillManager& manager = SkillManager::instance();
    // Acts just on the step from 1 to 0, so the return skill is bound once. The slot goes by
    // value, which matters because the call resets this skill's own slot_ to -1.
    if (windowCounter_ > 0 && --windowCounter_ == 0) manager.setSlotSkill(slot_, returnSkillID_);
    if (!ready_) {
        // Ready on the update after the counter has reached 0.
        const int32_t before = cooldownCounter_--;
        // A counter of 2 goes to 1, then 0, and the third update makes the skill ready: n frames
        // take n + 1 updates.
        if (before < 1) {
            cooldownCounter_ = 0;
            ready_ = true;
        }
    }
}

void Skill::endSlotOverride() {
    // Without an open window the slot must stay as it is, or a hit would swap in the return skill.
    // The cooldown runs on, unlike in reset.
    if (windowCounter_ < 1) return;
    windowCounter_ = 0;
    SkillManager::instance().setSlotSkill(slot_, returnSkillID_);
}

void Skill::reset() {
    if (windowCounter_ > 0) {
        windowCounter_ = 0;
        SkillManager::instance().setSlotSkill(slot_, returnSkillID_);
    }
    if (!ready_) {
        cooldownCounter_ = 0;
        ready_ = true;
    }
}

// ---- levels ----

namespace {

// A prerequisite the hero does not have blocks like one below its level.
bool prerequisiteMissing(const Skill& skill) {
    if (skill.getPrerequisiteID() < 0) return false;
    std::shared_ptr<Skill> before = SkillManager::instance().getSkill(skill.getPrerequisiteID());
    return !before || before->getLevel() < skill.getPrerequisiteLevel();
}

}  // namespace

// The order decides the answer: a skill at its maximum whose prerequisite is missing gives 2, not
// 3. Without a world the hero values read -1, so a row level of 0 already blocks.
int32_t Skill::getLevelUpState() const {
    if (prerequisiteMissing(*this)) return 2;
    if (SkillWorld::heroValue(heroinfo::kLevel) < rowLevel_) return 2;
    if (level_ >= maxLevel_) return 3;
    if (SkillWorld::heroValue(heroinfo::kSkillPoints) < skillPointCost_) return 1;
    if (SkillWorld::heroValue(heroinfo::kCopper) < copperCost_) return 1;
    return 0;
}

Skill::LevelUpFlags Skill::getLevelUpFlags() const {
    const int32_t state = getLevelUpState();
    LevelUpFlags flags;
    flags.blocked = state == 2;
    flags.bound = slot_ != -1;
    // Asks for one point, not the full cost, and ignores copper. With 1 point and a cost of 3 the
    // state is 1, yet this flag is true.
    flags.canAddPoint = level_ < maxLevel_ && SkillWorld::heroValue(heroinfo::kSkillPoints) > 0 && state != 2;
    flags.atMaximum = level_ >= maxLevel_;
    return flags;
}

// Checks nothing itself, so the caller must have made sure the hero can pay. The costs are taken
// before the next row is loaded, since loading replaces them.
void Skill::levelUp() {
    if (SkillWorld* world = SkillWorld::current()) {
        world->setHeroInfo(heroinfo::kSkillPoints, world->getHeroInfo(heroinfo::kSkillPoints) - skillPointCost_);
        world->setHeroInfo(heroinfo::kCopper, world->getHeroInfo(heroinfo::kCopper) - copperCost_);
    }
    // From 0 to 1 the row stays; from 1 to 2 the next row is loaded, unless it is -1.
    const int32_t before = level_++;
    // The first row already describes level 1.
    if (before >= 1 && nextRow_ != -1) loadSkillData(nextRow_);
}

// ---- the manager ----

SkillManager::SkillManager() {
    slots_.init(kSlotCount);
}

std::shared_ptr<Skill> SkillManager::createSkill(int32_t row) {
    auto skill = std::make_shared<Skill>();
    skill->loadSkillData(row);
    return skill;
}

std::shared_ptr<Skill> SkillManager::getSkill(int32_t skillID) const {
    auto found = skills_.find(skillID);
    return found == skills_.end() ? nullptr : found->second;
}

void SkillManager::createRoleSkills(int32_t heroRole) {
    // Must come before the skills are created, because loading a group skill already writes its
    // slot.
    slots_.init(kSlotCount);
    skills_.clear();
    const GameDataManager& data = GameDataManager::instance();
    const int32_t entries = data.getRowListSize(tables::kRole, heroRole);
    for (int32_t i = 0; i < entries; ++i) {
        if (data.getRowListItem0(tables::kRole, heroRole, i) != tables::role::kSkillListKind) continue;
        std::shared_ptr<Skill> skill = createSkill(data.getRowListItem1(tables::kRole, heroRole, i));
        // The first skill of an id stays.
        skills_.emplace(skill->getSkillID(), skill);
    }
}

void SkillManager::initHeroSkills(int32_t heroRole) {
    createRoleSkills(heroRole);
    // Without the game's save owners (tools, tests) there is no save to read.
    if (StorageManager::exists() && StorageManager::instance().owners()) StorageManager::instance().loadSkillData();
    // Copies the slot each skill carries into the slot array. If skills 3 and 7 both name slot 2,
    // the higher id is bound last and wins, and skill 3 ends with no slot.
    for (const auto& [id, skill] : skills_)
        if (skill->getSlot() != -1) setSlotSkill(skill->getSlot(), id);
}

void SkillManager::resetHeroSkills() { createRoleSkills(SkillWorld::heroValue(heroinfo::kRole)); }

void SkillManager::learnSkillAtRow(int32_t row, int32_t slot) {
    std::shared_ptr<Skill> skill = getSkill(skilldata::intCell(tables::kSkill, row, tables::skill::kSkillID));
    if (!skill) return;
    // A grant never takes away levels the hero has already learnt (and paid
    // for): such a skill keeps its level and row and is only bound.
    const int32_t granted = skilldata::intCell(tables::kSkill, row, tables::skill::kRowLevel);
    // With a granted level of 3, a skill at 2 moves to 3 and takes the row, while one at 5 keeps
    // both.
    if (skill->getLevel() < granted) {
        skill->setLevel(granted);
        skill->loadSkillData(row);
    }
    setSlotSkill(slot, skill->getSkillID());
}

void SkillManager::update() {
    if (SkillWorld* world = SkillWorld::current(); world && world->isSoulMerged()) world->updateSoulSkills();
    for (const auto& [id, skill] : skills_) skill->updateTimers();
}

void SkillManager::endAllSlotOverrides() {
    // Closing a window rebinds the slot being visited, which is harmless to a loop by index.
    for (int32_t slot = 0; slot < slots_.getSizeInt32(); ++slot)
        if (std::shared_ptr<Skill> skill = getSlotSkill(slot)) skill->endSlotOverride();
}

void SkillManager::resetAllSkills() {
    // Covers skills bound to no slot too. Resetting may change slots but not the map, so the
    // iteration stays valid.
    for (const auto& [id, skill] : skills_) skill->reset();
}

std::shared_ptr<Skill> SkillManager::getSlotSkill(int32_t slot) {
    if (const SkillWorld* world = SkillWorld::current(); world && world->isSoulMerged()) {
        std::shared_ptr<Skill> soul = world->getSoulSkill(slot);
        // While merged there is no falling back to the hero's own skill: a missing or too
        // demanding soul skill gives null.
        if (!soul || world->getSoulFighterLevel() < soul->getRequiredLevel()) return nullptr;
        return soul;
    }
    const int32_t id = getSlotSkillID(slot);
    return id == -1 ? nullptr : getSkill(id);
}

int32_t SkillManager::getSlotSkillID(int32_t slot) const {
    // The slot must lie in 0 to 8; a negative one would become a huge unsigned index.
    const KeyID& id = slots_[static_cast<uint32_t>(slot)];
    return static_cast<int32_t>(id.raw());
}

void SkillManager::setSlotSkill(int32_t slot, int32_t skillID) {
    // A soul skill, or a skill bound to no slot, has nothing to rebind.
    if (slot < 0) return;
    // With 5 in slot 0 and 7 in slot 1, binding 7 to slot 0 sets skill 5's slot to -1, empties
    // slot 1, writes 7 into slot 0 and tells skill 7 it sits there. Binding a skill to the slot it
    // already holds ends where it began.
    const int32_t held = getSlotSkillID(slot);
    if (held != -1)
        if (std::shared_ptr<Skill> old = getSkill(held)) old->setSlot(-1);
    for (int32_t i = 0; i < slots_.getSizeInt32(); ++i)
        if (getSlotSkillID(i) == skillID) slots_[static_cast<uint32_t>(i)].invalidate();
    slots_[static_cast<uint32_t>(slot)].setValue(static_cast<unsigned int>(skillID));
    // Comes last, so that a skill rebound to its own slot gets back the number cleared above.
    if (std::shared_ptr<Skill> bound = getSkill(skillID)) bound->setSlot(slot);
}

}  // namespace tw
