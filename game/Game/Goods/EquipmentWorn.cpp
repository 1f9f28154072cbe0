// What equipment and the base goods ask of the game manager: presets, the
// worn map, messages. Waiting for the game manager to land on this branch.

#include "game/Base/exit/Missing.h"
#include "game/Game/Goods/Equipment.h"

namespace tw {

Equipment::Presets Equipment::currentPresets() { return {}; }
std::vector<BaseGood::GoodOperationType> Equipment::getOperationTypes(GoodOperationGUIType) {
    TW_MISSING("tw::Equipment::getOperationTypes");
}
std::string Equipment::getWiki(int32_t) { TW_MISSING("tw::Equipment::getWiki"); }
BaseGood::OperationFunction Equipment::getOperationFunction(GoodOperationGUIType, GoodOperationType) {
    TW_MISSING("tw::Equipment::getOperationFunction");
}
int32_t BaseGood::store() { TW_MISSING("tw::BaseGood::store"); }
int32_t BaseGood::takeOut() { TW_MISSING("tw::BaseGood::takeOut"); }
int32_t BaseGood::takeOutOfUnlimited() { TW_MISSING("tw::BaseGood::takeOutOfUnlimited"); }
int32_t BaseGood::doSoldOperation() { TW_MISSING("tw::BaseGood::doSoldOperation"); }

}  // namespace tw
