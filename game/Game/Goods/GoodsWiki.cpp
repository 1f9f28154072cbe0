// The information texts of sundry goods, soul fighters and soul scraps:
// a name in its quality colour, then (in the full form) the description and
// the numbers that matter for the kind. Reading one clears the new flag.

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

std::string saleLines(const BaseGood& good) {
    return valueLine(kCountLabel, Tools::toString(good.getProperty(BaseGood::kCount))) +
           valueLine(kPriceLabel, Tools::toString(good.getPropertyOr(BaseGood::kPrice, 0)));
}

}  // namespace

std::string SundryGood::getWiki(int32_t detail) {
    setProperty(kNew, 0);
    std::string out = head(*this);
    if (detail == 0) return out;
    return out + line(getDescription(), kValueColour) + saleLines(*this);
}

std::string SoulScrap::getWiki(int32_t detail) {
    setProperty(kNew, 0);
    std::string out = head(*this);
    if (detail == 0) return out;
    return out + line(getDescription(), kValueColour) + saleLines(*this) +
           valueLine(kCountLabel, Tools::toString(getProperty(kScrapsNeeded)));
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
