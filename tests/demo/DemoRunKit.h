#pragma once

// What the in-process runs of the whole game on the built demo data share:
// where the data lies, a node's middle to tap, and the goods held.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/2d/Node.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "tests/support/Programs.h"

namespace tw::demorun {

// build/data, beside the built programs.
inline std::string demoData() {
    return (std::filesystem::path(testsupport::builtProgram("vantor2")).parent_path().parent_path() / "data").string();
}

// The middle of a node in world points, whatever its anchor.
// The built program, beside the data folder's build.
inline std::string program() { return testsupport::builtProgram("vantor2"); }

inline engine::Vec2 middleOf(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// Goods by (kind, id) with their summed counts, over the three bags.
using Holdings = std::map<std::pair<int32_t, int32_t>, int32_t>;
inline Holdings holdings() {
    Holdings held;
    GoodsManager& goods = GoodsManager::instance();
    for (int32_t bag : {GoodsManager::kEquipmentBag, GoodsManager::kItemBag, GoodsManager::kSoulPackage}) {
        std::shared_ptr<GoodPackage> package = goods.getPackage(bag);
        if (!package) continue;
        for (const GoodsCountInfo& info : package->getGoodsCountInfos())
            held[{info.good->getType(), info.good->getProperty(BaseGood::kId)}] += info.count;
    }
    return held;
}

}  // namespace tw::demorun
