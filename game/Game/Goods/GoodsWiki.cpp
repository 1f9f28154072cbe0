// The information texts of sundry goods, soul fighters and soul scraps.
// Sundry goods and scraps open as equipment does: the name on its bar, the
// icon in its quality frame beside the numbers that matter for the kind,
// then the description (and, in the full form, the sell price). Reading
// one clears the new flag.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/Base/tools/Tools.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Goods/SoulScrap.h"
#include "game/Game/Goods/SundryGood.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace tw {

namespace {

constexpr int kLabelColour = 0xe4b474;
constexpr int kValueColour = 0xffffff;
constexpr int kLeft = 0;
constexpr int kNameSize = 25;
constexpr int kLineSize = 20;

// Configuration strings of the labels: the goods' own, apart from the
// equipment texts' hero (41), fight value (42) and level needed (43).
constexpr int kCountLabel = 139;
constexpr int kPriceLabel = 33;
constexpr int kLevelLabel = 11;
// Past the last stage a fixed text stands for the stage.
constexpr int kLastStageText = 39;
// The attribute labels of statistics 13 to 21.
constexpr int kStatisticLabels[9] = {51, 47, 52, 44, 45, 46, 48, 49, 50};

std::string S(int index) { return GameDataManager::instance().getConfigString(index); }

std::string line(const std::string& content, int colour, int size = kLineSize) {
    return makeWikiText(content, size, colour, true, kLeft, false);
}

// "label value" on one line.
std::string valueLine(const std::string& label, const std::string& value) {
    return makeWikiText(label, kLineSize, kLabelColour, false, kLeft, false) + line(value, kValueColour);
}
std::string valueLine(int label, const std::string& value) { return valueLine(S(label), value); }

std::string head(const BaseGood& good) { return line(good.getName(), good.getQualityColor(), kNameSize); }

// The quality frame behind an icon: UI animation 10, a frame per quality.
constexpr int kQualityFrameAnimation = 10;
constexpr int kQualityFrameAction = 19;
constexpr int kTitleSize = 30, kSideSize = 24;

std::string separator() { return makeWikiImage("xian.png", true, true, kLeft, false, false, true, 1.0f); }

// The name centred on its bar, then the icon in its quality frame with
// `rows` ("label", "value") beside it, a gap between two rows.
std::string titleBlock(const BaseGood& good, const std::vector<std::pair<std::string, std::string>>& rows) {
    const CompactFrameID icon = good.getIcon();
    std::string out = makeWikiText(good.getName(), kTitleSize, good.getQualityColor(), false, kWikiCentred, false) +
                      makeWikiImage("biaotidi.png", false, true, kWikiCentred, false, true, true, 1.0f) +
                      makeWikiLF(10) + makeWikiIndent(10) +
                      makeWikiAnimation(icon.animationId, static_cast<int>(icon.actionId.getValue()), false, kLeft,
                                        true, false, icon.source, true, 1.0f, 0, 0) +
                      makeWikiAnimation(kQualityFrameAnimation, kQualityFrameAction, false, kWikiCentred, false, true, 1,
                                        true, 1.0f, std::max(0, good.getPropertyOr(BaseGood::kQuality, 0)), 0) +
                      wikiRltLFO();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += std::string(wikiRltLFn()) + makeWikiLF(5) + wikiRltLFn();
        out += makeWikiIndent(5) + makeWikiText(rows[i].first, kSideSize, kLabelColour, false, kLeft, false) +
               makeWikiText(rows[i].second, kSideSize, kValueColour, false, kLeft, false);
    }
    if (!rows.empty()) out += wikiRltLFn();
    return out + wikiRltLFE() + wikiAbsLF() + makeWikiLF(20);
}

// The description under a rule; the full form adds the sell price under
// another.
std::string footer(const BaseGood& good, bool full) {
    std::string out = separator() + makeWikiLF(10) + makeWikiIndent(10) + line(good.getDescription(), kLabelColour);
    if (!full) return out;
    return out + makeWikiLF(10) + separator() + makeWikiLF(10) + makeWikiIndent(10) +
           line(S(kPriceLabel) + Tools::toString(good.getPropertyOr(BaseGood::kPrice, 0)), kValueColour);
}

std::pair<std::string, std::string> countRow(int32_t count) { return {S(kCountLabel), Tools::toString(count)}; }

}  // namespace

std::string SundryGood::getWiki(int32_t detail) {
    setProperty(kNew, 0);
    const bool full = detail != 0;
    std::vector<std::pair<std::string, std::string>> rows;
    if (full) rows.push_back(countRow(getProperty(kCount)));
    return titleBlock(*this, rows) + footer(*this, full);
}

std::string SoulScrap::getWiki(int32_t detail) {
    setProperty(kNew, 0);
    const bool full = detail != 0;
    std::vector<std::pair<std::string, std::string>> rows;
    // What is held, then what a fighter takes.
    if (full) rows = {countRow(getProperty(kCount)), countRow(getProperty(kScrapsNeeded))};
    return titleBlock(*this, rows) + footer(*this, full);
}

std::string SoulFighter::getWiki(int32_t detail) {
    setProperty(kNew, 0);
    std::string out = head(*this) + valueLine(kLevelLabel, Tools::toString(getProperty(kSoulLevel)) + "/" +
                                                               Tools::toString(getProperty(kMaxSoulLevel)));
    if (detail == 0) return out;
    out += line(getDescription(), kValueColour);
    for (int k = 0; k < 9; ++k) out += valueLine(kStatisticLabels[k], Tools::toString(getProperty(kHP + k)));
    return out + getStageWiki(getProperty(kStage));
}

std::string SoulFighter::getStageWiki(int32_t stage) {
    if (stage > getProperty(kMaxStage)) return line(S(kLastStageText), kLabelColour);
    const auto at = [stage](const std::vector<int32_t>& list) {
        return stage >= 0 && static_cast<size_t>(stage) < list.size() ? list[static_cast<size_t>(stage)] : 0;
    };
    std::string out = valueLine("阶段 ", Tools::toString(stage));
    out += line("伤害提升 " + Tools::toString(at(damageUp_)) + "%", kValueColour);
    out += line("伤害减免 " + Tools::toString(at(damageDown_)) + "%", kValueColour);
    // What the stage unlocks while merged.
    if (stage >= 2 && startCharged_) out += line("合体时满能量", kValueColour);
    if (stage >= 3) out += line("合体时间 +" + Tools::toString(getProperty(kExtraSoulTime)), kValueColour);
    if (stage >= 4 && endure_) out += line("合体时霸体", kValueColour);
    return out;
}

}  // namespace tw
