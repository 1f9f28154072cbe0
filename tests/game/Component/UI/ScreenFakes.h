#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"

namespace tw::uitest {

// Recording fakes for every creator of the game's screen table: each call
// is noted as "<screen> <arguments>" and answers a plain screen named after
// its screen (made, not on the stage). The table is emptied again, hooks of
// open screens included, when this goes.
class FakeScreens {
public:
    FakeScreens() {
        ScreenTable& t = screenTable();
        t = ScreenTable();
        t.settlement = [this] { return made("settlement"); };
        t.finish = [this](int32_t mission) { return made("finish " + std::to_string(mission)); };
        t.timeModeFail = [this] { return made("timeModeFail"); };
        t.revive = [this] { return made("revive"); };
        // The first top-up variant is the offer; the hub opens the plain one.
        t.newbieGift = [this](bool firstTopUp) { return made(firstTopUp ? "newbieGift" : "newbieGift plain"); };
        t.firstGift = [this] { return made("firstGift"); };
        t.relicPack = [this](int32_t kind) { return made("relicPack " + std::to_string(kind)); };
        t.propsPack = [this] { return made("propsPack"); };
        t.rechargeGift = [this] { return made("rechargeGift"); };
        t.store = [this] { return made("store"); };
        t.powerUpHub = [this] { return made("powerUpHub"); };
        t.dungeonSelect = [this](ScreenTable::Entries first, ScreenTable::Entries second) {
            entries[0] = std::move(first);
            entries[1] = std::move(second);
            return made("dungeonSelect");
        };
        t.demonTower = [this](const GoodsCountInfo& item, int32_t scene) {
            towerItem = item.good;
            return made("demonTower x" + std::to_string(item.count) + " " + std::to_string(scene));
        };
        t.bag = [this] { return made("bag"); };
        t.skills = [this] { return made("skills"); };
        t.soulCardScreen = [this] { return made("soulCardScreen"); };
        t.strengthen = [this] { return made("strengthen"); };
        t.inlay = [this] { return made("inlay"); };
        t.refine = [this] { return made("refine"); };
        t.storage = [this] { return made("storage"); };
        t.unlimitedPackage = [this] { return made("unlimitedPackage"); };
        t.outfit = [this] { return made("outfit"); };
        t.godFight = [this] { return made("godFight"); };
        t.resetRevivePrice = [this] { calls.push_back("resetRevivePrice"); };
        t.exitBox = [this] { calls.push_back("exitBox"); };
    }
    ~FakeScreens() { screenTable() = ScreenTable(); }
    FakeScreens(const FakeScreens&) = delete;
    FakeScreens& operator=(const FakeScreens&) = delete;

    std::vector<std::string> calls;
    // What the dungeon selection and the demon tower were given last.
    ScreenTable::Entries entries[2];
    std::shared_ptr<BaseGood> towerItem;

private:
    TWUILayer* made(const std::string& call) {
        calls.push_back(call);
        TWUILayer* screen = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        screen->setName(call.substr(0, call.find(' ')));
        return screen;
    }
};

}  // namespace tw::uitest
