#include "game/Game/Goods/SoulScrap.h"

#include "game/Base/exit/Missing.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/SoulFighter.h"

namespace tw {

using namespace goodsdata;

namespace {
// Scraps belong in the item bag.
constexpr int32_t kItemBag = 1;
}  // namespace

std::shared_ptr<BaseGood> SoulScrap::create(int32_t type, int32_t id) {
    return std::shared_ptr<BaseGood>(new SoulScrap(type, id));
}

std::shared_ptr<BaseGood> SoulScrap::create(int32_t type, int32_t id, const SavedRow& row) {
    return std::shared_ptr<BaseGood>(new SoulScrap(type, id, row));
}

SoulScrap::SoulScrap(int32_t type, int32_t id) {
    BaseGood::initProperties(type, id);
    SoulScrap::initProperties(type, id);
}

SoulScrap::SoulScrap(int32_t type, int32_t id, const SavedRow& row) : SoulScrap(type, id) {
    SoulScrap::loadProperties(type, id, row);
}

SoulScrap::~SoulScrap() = default;

void SoulScrap::initProperties(int32_t type, int32_t id) {
    namespace column = tables::soulscrap;
    setProperty(kPackage, kItemBag);
    setProperty(kStackLimit, intCell(type, id, column::kStackLimit));
    setProperty(kCount, 1);
    setProperty(kPrice, intCell(type, id, column::kPrice));
    setProperty(kQuality, intCell(type, id, column::kQuality));
    setProperty(kRowValue9, intCell(type, id, column::kRowValue9));
    setProperty(kScrapsNeeded, intCell(type, id, column::kScrapsNeeded));
}

int32_t SoulScrap::getFighterId() const { return pairSecond(getType(), getProperty(kId), tables::soulscrap::kFighter); }

std::shared_ptr<BaseGood> SoulScrap::clone() const {
    std::shared_ptr<BaseGood> copy = create(getType(), getProperty(kId));
    static_cast<SoulScrap&>(*copy).copyPropertiesFrom(*this);
    return copy;
}

std::shared_ptr<BaseGood> SoulScrap::cloneFull() const { return clone(); }

CompactFrameID SoulScrap::getIcon() const {
    const int32_t action = pairSecond(eSoulFighter, getFighterId(), tables::soulfighter::kCardIcon);
    return CompactFrameID(1, SoulFighter::kCardIconAnimation, static_cast<unsigned>(action));
}

std::string SoulScrap::getName() const { return textCell(getType(), getProperty(kId), tables::soulscrap::kName); }

std::string SoulScrap::getDescription() const {
    return textCell(eSoulFighter, getFighterId(), tables::soulfighter::kDescription);
}

std::vector<BaseGood::GoodOperationType> SoulScrap::getOperationTypes(GoodOperationGUIType screen) {
    if (screen == eLimitedStorageGUI || screen == eUnlimitedStorageGUI || screen > eUnlimitedStorageGUI)
        return BaseGood::getOperationTypes(screen);
    TW_MISSING("tw::SoulScrap::getOperationTypes (bag, strengthen, inlay and refine screens)");
}

BaseGood::OperationFunction SoulScrap::getOperationFunction(GoodOperationGUIType screen,
                                                            GoodOperationType operation) {
    if (screen == eLimitedStorageGUI || screen == eUnlimitedStorageGUI || screen > eUnlimitedStorageGUI)
        return BaseGood::getOperationFunction(screen, operation);
    TW_MISSING("tw::SoulScrap::getOperationFunction (bag, strengthen, inlay and refine screens)");
}

std::string SoulScrap::getWiki(int32_t) { TW_MISSING("tw::SoulScrap::getWiki"); }

}  // namespace tw
