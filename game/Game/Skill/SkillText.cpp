// The skills' rich-text panels and the skill screen's two checks.

#include <sstream>

#include "engine/base/Director.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace tw {

namespace {

// Text colours, as 0xRRGGBB.
constexpr int kLabel = 0xE4B474;
constexpr int kWhite = 0xFFFFFF;
constexpr int kGreen = 0x0ED600;
constexpr int kRed = 0xFF0000;
constexpr int kNotice = 0xB272EA;

std::string cfg(int index) { return GameDataManager::instance().getConfigString(index); }

// A text unit at anchor 0; `lineBreak` ends the line after it.
std::string text(const std::string& s, int size, int colour, bool lineBreak = false) {
    return makeWikiText(s, size, colour, lineBreak, 0, false);
}

// Frames per second as the texts count them. The interval stays a double:
// in single precision 1 / 0.025 truncates to 39.
int framesPerSecond() {
    const double interval = engine::Director::getInstance()->getAnimationInterval();
    // An interval of 0 or less counts as 1, because the callers divide by the result.
    return interval > 0 ? static_cast<int>(1.0 / interval) : 1;
}

}  // namespace

void Skill::appendLevelBlock(std::string& out, const std::string& costLabel) const {
    out += text(cfg(13), 20, kWhite);
    out += text(Tools::toString(manaCost_), 20, kGreen);
    out += text(costLabel, 20, kWhite, true);
    // A skill with a percentage below 1 shows no such line.
    if (shownPercent_ >= 1) {
        out += text(Tools::toString(shownPercent_) + "%", 20, kGreen);
        out += text(cfg(14), 20, kWhite, true);
    }
    // The cooldown is held in frames and shown in whole seconds, rounded down: at 40 frames a
    // second, 100 frames show as 2 and 30 as 0.
    out += text(Tools::toString(cooldown_ / framesPerSecond()), 20, kGreen);
    out += text(cfg(15), 20, kWhite, true);
    // The ability table holds ready markup.
    for (int32_t effect : specialEffects_) {
        const std::string* line =
            GameDataManager::instance().getStringData(tables::kRareAttribute, effect, tables::rareattribute::kName);
        // An effect without a text in the table is left out rather than stopping the panel.
        if (line) out += *line;
    }
}

std::string Skill::getInfoWiki() {
    std::string out = makeWikiIndent(5) + text(name_, 24, kLabel) + makeWikiIndent(15);
    // Level 0 means not learnt yet, which puts a red line in place of the level number.
    if (level_ != 0) {
        out += text(cfg(11), 20, kLabel) + makeWikiIndent(5) + text(Tools::toString(level_), 20, kWhite, true);
    } else {
        out += text(cfg(1005) + cfg(10) + cfg(1006), 20, kRed, true);
    }
    out += makeWikiIndent(5) + text(cfg(12), 20, kLabel) + makeWikiIndent(5) + text(Tools::toString(maxLevel_), 20, kWhite, true);
    out += makeWikiLF(5);
    out += wikiScrollO();
    out += text(description_, 20, kGreen, true) + makeWikiLF(5);
    appendLevelBlock(out, costLabel_);
    if (nextRow_ != -1) {
        // A throwaway skill is filled from the next row to print its numbers; it is not added to
        // the manager's skills, and this skill keeps its own row and level.
        std::shared_ptr<Skill> next = SkillManager::createSkill(nextRow_);
        out += makeWikiLF(5) + text(cfg(16), 20, kLabel, true) + makeWikiLF(5);
        // Uses this row's cost label, so both blocks name the cost alike.
        next->appendLevelBlock(out, costLabel_);
    }
    out += wikiScrollE();
    out += wikiAbsLF();
    return out;
}

std::string Skill::getSoulInfoWiki() const {
    // The skill must have been loaded: without its action references the index check is fatal.
    const CompactFrameID& picture = getActionRef(kPicture);
    std::string out = makeWikiAnimation(picture.animationId, static_cast<int>(picture.actionId.raw()), false, 0, true,
                                        false, 0, true, 1.0f, 0, 0);
    out += wikiRltLFO();
    out += text(name_, 24, kLabel);
    out += wikiRltLFn();
    out += text(Tools::toString(requiredLevel_) + cfg(40), 20, kLabel);
    out += wikiRltLFn();
    out += wikiRltLFE();
    out += wikiAbsLF();
    out += makeWikiLF(10) + makeWikiImage("xian.png", true, true, 0, false, false, true, 1.0f) + makeWikiLF(10);
    out += text(description_, 20, kGreen, true) + makeWikiLF(10);
    // The same percentage and cooldown lines as in appendLevelBlock, but without the mana cost and
    // the effects.
    if (shownPercent_ >= 1) {
        out += text(Tools::toString(shownPercent_) + "%", 20, kGreen);
        out += text(cfg(14), 20, kWhite, true);
    }
    out += text(Tools::toString(cooldown_ / framesPerSecond()), 20, kGreen);
    out += text(cfg(15), 20, kWhite, true);
    return out;
}

// Refuses a skill not learnt yet, and one with a return skill, since that kind hands its slot back
// when its window closes. A yes leaves the previous notice standing.
bool Skill::canBindToSlot() {
    std::string out = std::string(wikiAbsLF()) + text(cfg(17), 20, kLabel, true);
    if (level_ == 0) {
        SkillManager::instance().setBindNotice(out + text(cfg(18), 20, kNotice, true));
        return false;
    }
    if (returnSkillID_ == -1) return true;
    SkillManager::instance().setBindNotice(out + text(cfg(19), 20, kNotice, true));
    return false;
}

// Reports the first obstacle found, so the order of the tests decides which reason the player
// reads. Nothing is paid here; levelUp does that.
bool Skill::checkLevelUp() {
    SkillManager& manager = SkillManager::instance();
    const std::string head = text(cfg(20), 20, kLabel) + wikiAbsLF();
    // Stores the notice and answers false, so a failed test can do both in one return.
    auto refuse = [&](const std::string& reason) {
        manager.setLevelUpNotice(head + reason);
        return false;
    };
    if (prerequisiteID_ >= 0) {
        std::shared_ptr<Skill> before = manager.getSkill(prerequisiteID_);
        // A prerequisite the hero does not have blocks like one below its
        // level; without it there is no picture to show.
        if (!before || before->level_ < prerequisiteLevel_) {
            std::string reason;
            if (before) {
                const CompactFrameID& picture = before->getActionRef(kPicture);
                reason += makeWikiAnimation(picture.animationId, static_cast<int>(picture.actionId.raw()), false, 0,
                                            false, false, 0, true, 1.0f, 0, 0);
            }
            reason += text(cfg(21) + Tools::toString(prerequisiteLevel_) + cfg(22), 24, kNotice) + wikiAbsLF();
            return refuse(reason);
        }
    }
    const int32_t heroLevel = SkillWorld::heroValue(heroinfo::kLevel);
    // A learnt skill is measured against the row it would move to. If the next row asks for hero
    // level 10, a hero at 8 is refused even though the current row asks for 5.
    if (level_ >= 1 && nextRow_ != -1) {
        std::shared_ptr<Skill> next = SkillManager::createSkill(nextRow_);
        if (heroLevel < next->rowLevel_)
            return refuse(text(cfg(23) + Tools::toString(next->rowLevel_) + cfg(22), 20, kNotice, true));
    }
    // The first level uses the row already loaded, so its own level requirement counts.
    if (level_ == 0 && heroLevel < rowLevel_)
        return refuse(text(cfg(23) + Tools::toString(rowLevel_) + cfg(22), 20, kNotice, true));
    // Reached at the top level too, since a next row of -1 skips the test of the next row.
    if (level_ >= maxLevel_) return refuse(text(cfg(24), 20, kNotice, true));
    // Points and copper are compared with the current row's costs, the same ones levelUp
    // subtracts.
    if (SkillWorld::heroValue(heroinfo::kSkillPoints) < skillPointCost_) return refuse(text(cfg(25), 20, kNotice, true));
    if (SkillWorld::heroValue(heroinfo::kCopper) < copperCost_) return refuse(text(cfg(26), 20, kNotice, true));
    return true;
}

}  // namespace tw
