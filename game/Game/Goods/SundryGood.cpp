#include "game/Game/Goods/SundryGood.h"

#include "game/Base/exit/Missing.h"
#include "game/Game/Goods/GoodsData.h"

namespace tw {

using namespace goodsdata;

std::shared_ptr<BaseGood> SundryGood::create(int32_t type, int32_t id) {
    return std::shared_ptr<BaseGood>(new SundryGood(type, id));
}

std::shared_ptr<BaseGood> SundryGood::create(int32_t type, int32_t id, const SavedRow& row) {
    return std::shared_ptr<BaseGood>(new SundryGood(type, id, row));
}

SundryGood::SundryGood(int32_t type, int32_t id) {
    BaseGood::initProperties(type, id);
    SundryGood::initProperties(type, id);
}

SundryGood::SundryGood(int32_t type, int32_t id, const SavedRow& row) : SundryGood(type, id) {
    SundryGood::loadProperties(type, id, row);
}

SundryGood::~SundryGood() = default;

void SundryGood::initProperties(int32_t type, int32_t id) {
    namespace column = tables::sundry;
    setProperty(kPackage, intCell(type, id, column::kPackage));
    setProperty(kDetailType, intCell(type, id, column::kDetailType));
    setProperty(kStackLimit, intCell(type, id, column::kStackLimit));
    setProperty(kCount, isCurrency() ? intCell(type, id, column::kAmount) : 1);
    setProperty(kPrice, intCell(type, id, column::kPrice));
    setProperty(kQuality, intCell(type, id, column::kQuality));
    for (int32_t i = 0; i < 8; ++i) setProperty(kSundryValue51 + i, intCell(type, id, column::kFirstValue + i));
    for (int32_t key = 59; key <= 64; ++key) setProperty(key, intCell(type, id, column::kRepeatedValue));
    setProperty(kInlayPrice, intCell(type, id, column::kInlayPrice));
    setProperty(kSundryValue66, intCell(type, id, column::kValue66));
}

bool SundryGood::isCurrency() const {
    const int32_t detail = getProperty(kDetailType);
    return detail == eCopper || detail == eIngots || detail == eExperience;
}

std::shared_ptr<BaseGood> SundryGood::clone() const {
    std::shared_ptr<BaseGood> copy = create(getType(), getProperty(kId));
    static_cast<SundryGood&>(*copy).copyPropertiesFrom(*this);
    return copy;
}

std::shared_ptr<BaseGood> SundryGood::cloneFull() const { return clone(); }

CompactFrameID SundryGood::getIcon() const {
    const int32_t id = getProperty(kId);
    return CompactFrameID(0, pairFirst(getType(), id, tables::sundry::kIcon),
                          static_cast<unsigned>(pairSecond(getType(), id, tables::sundry::kIcon)));
}

std::string SundryGood::getName() const { return textCell(getType(), getProperty(kId), tables::sundry::kName); }

std::string SundryGood::getDescription() const {
    return textCell(getType(), getProperty(kId), tables::sundry::kDescription);
}

std::vector<BaseGood::GoodOperationType> SundryGood::getOperationTypes(GoodOperationGUIType screen) {
    if (screen == eLimitedStorageGUI || screen == eUnlimitedStorageGUI || screen > eUnlimitedStorageGUI)
        return BaseGood::getOperationTypes(screen);
    TW_MISSING("tw::SundryGood::getOperationTypes (bag, strengthen, inlay and refine screens)");
}

BaseGood::OperationFunction SundryGood::getOperationFunction(GoodOperationGUIType screen,
                                                             GoodOperationType operation) {
    if (screen == eLimitedStorageGUI || screen == eUnlimitedStorageGUI || screen > eUnlimitedStorageGUI)
        return BaseGood::getOperationFunction(screen, operation);
    TW_MISSING("tw::SundryGood::getOperationFunction (bag, strengthen, inlay and refine screens)");
}

std::string SundryGood::getWiki(int32_t) { TW_MISSING("tw::SundryGood::getWiki"); }

}  // namespace tw
