#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/Base/tools/Tools.h"

namespace tw {

// The purchase state. Built with the purchase flow; this header declares
// what the game manager and the save need and grows with that issue.
class PayManager : public Singleton<PayManager> {
public:
    // The bought flags the save keeps per slot: 0 "ShouChongLiBao", 1
    // "DianCangTaoZhuangLiBao", 2 "XinShouLiBao", 3 to 5 the relic packs of
    // offer kinds 2 to 4.
    static constexpr int kBuyFlagCount = 6;

    bool getBuyFlag(int index) const;
    void setBuyFlag(int index, bool bought);
    void clearBuyFlags() { buyFlags_.fill(false); }

private:
    std::array<bool, kBuyFlagCount> buyFlags_{};
};

// The purchase front: start-up, buying, the platform's answers.
class GamePay : public Singleton<GamePay> {
public:
    // Reads the payment key-value file "pay.kv.txt".
    void init();
};

class GamePayImpl {
public:
    // The platform's answer to an exit request: 0 the game shows its own
    // exit box, 1 quit at once, 2 the platform handled it.
    static int getExitChoice(int exitService);
};

}  // namespace tw
