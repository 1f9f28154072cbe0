#pragma once

// What the bag, storage and unlimited package tests stand on: the purchase
// flow's fixture (the real game, goods and pay managers over the pay test
// data, a box layer, a screen stack and a save database), writer-made forms
// of every element the three screens read, a hero on the stage, and small
// helpers to fill the packages and tap what the player sees.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Screens/bag/GUIparcelLayer.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"
#include "tests/game/Game/Scene/GoodsTestKit.h"
#include "tests/support/ParamNames.h"

namespace tw::uitest {

using engine::Vec2;
using G = test::GoodsTestData;

// The screens' forms on the demo art. Grids: 96-point cells 110 apart, the
// bag's and the storage's 300 points high (two rows and a bit show), with
// nothing else above or below them up to 120 points away, so that a tap
// on a row scrolled out of a list meets nothing but that row.
inline datafmt::UIFormFile bagForms(const test::DemoUIArt& art) {
    using R = datafmt::UIWidgetRecord;
    datafmt::UIFormFile file = test::goodsForms(art);
    file.forms[61] = test::reminderForms(&art).forms[61];
    auto id = [](const char* name) { return static_cast<int16_t>(demoart::uiAnimationId(name)); };
    auto button = [&](const char* anim, int16_t action, int16_t z, int16_t x, int16_t y, int16_t w, int16_t h) {
        return R::make(R::kButton, z, id(anim), action, 0, 0, x, y, w, h);
    };
    auto place = [](int16_t x, int16_t y, int16_t w = 96, int16_t h = 96) {
        return R::make(R::kImage, 0, -1, 0, 0, 0, x, y, w, h);
    };
    auto text = [](int16_t x, int16_t y) { return R::make(R::kText, 3, -1, 0, 0, 0, x, y, 110, 30); };

    std::vector<R>& bag = file.forms[10];
    bag[1] = R::make(R::kButton, 1, -1, 0, 0, 0, 40, 20, 1200, 680);
    bag[2] = R::make(R::kImage, 2, id("ui.bag.halo"), 0, 0, 0, 180, 80, 220, 260);
    // Worn slots 0 to 4.
    bag[3] = button("ui.bag.slot", 0, 4, 60, 100, 96, 96);
    bag[14] = button("ui.bag.slot", 1, 4, 60, 210, 96, 96);
    bag[12] = button("ui.bag.slot", 2, 4, 60, 320, 96, 96);
    bag[4] = button("ui.bag.slot", 3, 4, 420, 100, 96, 96);
    bag[13] = button("ui.bag.slot", 4, 4, 420, 210, 96, 96);
    // The grid: its area, first cell, next column and next row.
    bag[53] = place(600, 100, 460, 300);
    bag[5] = place(612, 110);
    bag[10] = place(722, 110);
    bag[7] = place(612, 220);
    bag[16] = place(230, 100, 120, 200);
    bag[17] = text(200, 40);
    bag[18] = text(300, 40);
    bag[19] = button("ui.close", 0, 5, 1180, 30, 48, 48);
    int16_t captionY = 430;
    for (int k : {36, 40, 41, 42, 43, 39, 37, 21, 38}) {
        bag[size_t(k)] = text(60, captionY);
        captionY = int16_t(captionY + 30);
    }
    const int values[] = {30, 29, 25, 28, 24, 27, 26, 22, 23};
    for (int k = 0; k < 9; ++k) bag[size_t(values[k])] = text(int16_t(200 + 110 * (k % 3)), int16_t(430 + 40 * (k / 3)));
    bag[46] = button("ui.bag.mp", 0, 3, 40, 640, 36, 36);
    bag[47] = button("ui.bag.button", 0, 4, 1080, 600, 140, 56);
    bag[48] = button("ui.bag.button", 1, 4, 600, 600, 140, 56);
    bag[49] = button("ui.bag.button", 2, 4, 760, 600, 140, 56);
    bag[51] = button("ui.bag.button", 3, 4, 920, 600, 140, 56);
    bag[52] = R::make(R::kMultiBar, 4, id("ui.bag.tabs"), 0, 0, 0, 600, 20, 300, 56);

    std::vector<R>& storage = file.forms[53];
    storage.resize(33, place(0, 0, 1, 1));
    storage[1] = R::make(R::kButton, 1, -1, 0, 0, 0, 40, 20, 1200, 680);
    storage[2] = place(100, 100, 460, 300);
    storage[3] = place(640, 100, 460, 300);
    // The bag grid's first cell carries the marks' and glows' offsets.
    storage[18] = button("ui.cell", 0, 4, 112, 110, 96, 96);
    storage[19] = button("ui.marker", 0, 5, 120, 118, 80, 80);
    storage[20] = button("ui.star", 0, 5, 122, 120, 76, 76);
    storage[27] = button("ui.star", 0, 6, 112, 110, 28, 28);
    storage[28] = button("ui.close", 0, 6, 180, 110, 28, 28);
    storage[14] = place(222, 110);
    storage[6] = place(112, 220);
    storage[21] = button("ui.cell", 0, 4, 652, 110, 96, 96);
    storage[15] = place(762, 110);
    storage[7] = place(652, 220);
    storage[22] = button("ui.bag.button", 0, 4, 300, 600, 140, 56);
    storage[23] = button("ui.close", 0, 5, 1180, 30, 48, 48);
    storage[24] = R::make(R::kMultiBar, 4, id("ui.bag.tabs"), 0, 0, 0, 100, 20, 300, 56);
    // The lock row.
    storage[29] = button("ui.lock.row", 0, 5, 100, 500, 426, 96);
    storage[30] = R::make(R::kText, 6, -1, 0, 0, 0, 150, 508, 300, 40);
    storage[31] = place(160, 550, 36, 36);
    storage[32] = R::make(R::kText, 6, -1, 0, 0, 0, 200, 550, 120, 36);

    std::vector<R>& unlimited = file.forms[54];
    unlimited.resize(11, place(0, 0, 1, 1));
    unlimited[1] = R::make(R::kButton, 1, -1, 0, 0, 0, 140, 40, 1000, 640);
    unlimited[2] = place(200, 100, 700, 330);
    unlimited[3] = button("ui.cell", 0, 4, 240, 120, 96, 96);
    unlimited[5] = place(400, 120);
    unlimited[6] = place(240, 270);
    unlimited[7] = button("ui.marker", 0, 3, 236, 116, 104, 104);
    unlimited[10] = button("ui.close", 0, 5, 1180, 30, 48, 48);
    return file;
}

// The pay test data with roles whose values a hero's refresh reads: each
// of the nine values its own base and growth.
inline std::vector<datafmt::DataTable> bagTables(int ingotPacks = 5) {
    std::vector<datafmt::DataTable> t = test::PayTestData::tables(ingotPacks);
    datafmt::DataTable& roles = t[3];
    roles.types = G::types(38);
    for (int c : {18, 19, 36}) roles.types[size_t(c)] = 2;
    roles.types[37] = 0;
    roles.rows.clear();
    for (int role = 0; role < 2; ++role) {
        std::map<int, datafmt::DataCell> cells = {{18, G::p(-1, -1)}, {19, G::p(0, 0)}, {36, G::p(0, 0)},
                                                  {37, G::s("role")}, {20, G::i(role)}};
        // power, HP, vitality, MP, hit, dodge, critical; attack, defence.
        const int bases[][2] = {{0, 20}, {2, 300}, {4, 15}, {6, 100}, {8, 9000}, {10, 500}, {12, 500},
                                {29, 40}, {31, 20}};
        for (const auto& [column, base] : bases) {
            cells[column] = G::i(base + role);
            cells[column + 1] = G::i(column + 1);  // the growth per level
        }
        roles.rows.push_back(G::row(roles, cells));
    }
    // A worn piece's rare attributes join the hero: their effect animation
    // and sound cells as the fighters read them.
    datafmt::DataTable& abilities = t[5];
    abilities.types[10] = 2;
    abilities.types[13] = 0;
    for (datafmt::DataRow& row : abilities.rows) {
        row.cells[10] = G::p(-1, -1);
        row.cells[13] = G::s("");
    }
    return t;
}

// The bag's strings: the level caption, the values' captions, the roles'
// names and the lock rows' captions.
inline std::map<int, std::string> bagStrings() {
    std::map<int, std::string> strings = test::GoodsTestData::strings();
    for (int k : {11, 86, 87, 88, 89}) strings[k] = "S" + std::to_string(k);
    strings[119] = "Unlock";
    strings[120] = "Locked";
    strings[122] = "Cancel";
    strings[123] = "OK";
    return strings;
}

// A swordsman in the town with 100 ingots, 5 x 4 bags of 3 open rows, a
// 5 x 4 limited storage of 2 open rows, an empty unlimited storage and a
// hero on the stage; the screens' forms loaded, the bag's resolve screen a
// recorder. The hero is kept off the stage: its own tick needs a level.
class BagScreenTest : public PayFlowTest {
protected:
    BagScreenTest() : BagScreenTest(bagTables()) {}
    explicit BagScreenTest(const std::vector<datafmt::DataTable>& tables) {
        loadData(tables);
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(bagStrings()));
        art_ = test::demoUIArt();
        useForms(bagForms(art_));
        stack_ = stackLayer_.get();
        ObjectWorldLink::install();
        GoodsManager& goods = GoodsManager::instance();
        goods.createLimitedStorage(5, 4);
        setOpenRows(GoodsManager::kEquipmentBag, 3);
        setOpenRows(GoodsManager::kItemBag, 3);
        goods.getLimitedStorage()->setUnlockCellCount(8);
        hero_ = SceneObject::create();
        hero_->setActorKind(3);
        hero_->setObjDataID(IDBase<unsigned int>(0));
        game().setHeroObject(hero_.get());
        hero_->refreshHeroProperty(false, true, false);
        GUIparcelLayer::setResolveScreenMaker([this](int mode, std::shared_ptr<BaseGood> good) -> TWUILayer* {
            resolved_.push_back({mode, std::move(good)});
            return nullptr;
        });
    }
    ~BagScreenTest() override {
        GUIparcelLayer::setResolveScreenMaker(nullptr);
        game().setHeroObject(nullptr);
        scene_->removeAllChildren();
        frames(1);
        ObjectWorld::install(nullptr);
    }

    static void setOpenRows(int type, int rows) {
        GoodsManager::instance().setPackageUnlockCellCount(type, rows * 4);
        game().syncUnlockedCellCounts();
    }
    static GoodsManager& goods() { return GoodsManager::instance(); }
    static GoodPackage& package(int type) { return *goods().getPackage(type); }
    static std::shared_ptr<Equipment> piece(int id) {
        return std::static_pointer_cast<Equipment>(createGoodByType(BaseGood::eEquipment, id));
    }
    static std::shared_ptr<BaseGood> item(int id, int count = 1) {
        std::shared_ptr<BaseGood> good = createGoodByType(BaseGood::eSundry, id);
        good->setProperty(BaseGood::kCount, count);
        return good;
    }
    // A good put at a cell of its package.
    template <typename Good>
    static std::shared_ptr<Good> at(int row, int column, std::shared_ptr<Good> good) {
        package(good->getProperty(BaseGood::kPackage)).addGood(row, column, good);
        return good;
    }

    // A screen made, put on the stack as its top screen and settled.
    template <typename Screen>
    Screen* open(Screen* screen) {
        EXPECT_NE(screen, nullptr);
        screen::push(stackLayer_.get(), screen);
        frames(2);
        return screen;
    }
    // The middle of a node on the screen.
    static Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getParent()->convertToWorldSpace(node->getPosition() + Vec2(size.width / 2, size.height / 2));
    }
    void tapNode(engine::Node* node) {
        tap(middleOf(node));
        frames(1);
    }
    // The list scrolled by dy points (up shows later rows).
    void scroll(pel::UIScrollView* list, float dy) {
        engine::Node* inner = list->getInnerContainer();
        inner->setPositionY(inner->getPositionY() + dy);
        frames(1);
    }
    // A label's text; "" without the label.
    static std::string textOf(StringUIButton* label) {
        return label && label->getLabelNode() ? label->getLabelNode()->getString() : std::string();
    }

    struct Resolved {
        int mode;
        std::shared_ptr<BaseGood> good;
    };
    std::vector<Resolved> resolved_;
    test::DemoUIArt art_;
    engine::RefPtr<SceneObject> hero_;
};

}  // namespace tw::uitest
