#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/SceneObject/GoodObject.h"
#include "tests/game/Game/SceneObject/FighterTestSupport.h"
#include "tests/support/Files.h"
#include "tools/datafmt/ParticleFormats.h"

namespace tw::test {

// The fighters' tables with what drops read besides: copper looks of
// animation 0 with one action per heap size (columns 4 to 7 give actions 0
// to 3), goods icons of animation 0 that weigh 10 in the draws, and drop
// rows: 0 one stone, 1 two swords (the boss row), 2 bounds of 0 over one
// iron, 3 one to three stones.
struct DropTestData {
    enum Row { kStoneRow = 0, kBossRow = 1, kZeroBoundsRow = 2, kSomeStonesRow = 3 };
    static constexpr int kCopperText = 92, kBagFullText = 2002;

    static std::vector<datafmt::DataTable> tables() {
        using D = GoodsTestData;
        std::vector<datafmt::DataTable> t = FighterTestData::tables();
        datafmt::DataTable& config = t[0];
        for (int c = 4; c <= 7; ++c) {
            config.types[size_t(c)] = 2;
            config.rows[0].cells[size_t(c)] = D::p(0, int16_t(c - 4));
        }
        for (datafmt::DataRow& r : t[1].rows) {
            r.cells[3] = D::i(10);
            r.cells[4] = D::p(0, 0);
        }
        for (datafmt::DataRow& r : t[2].rows) {
            r.cells[3] = D::i(10);
            r.cells[7] = D::p(0, 0);
        }
        datafmt::DataTable& drops = t[17];
        drops.types = {1, 1};
        drops.rows = {D::row(drops, {{0, D::i(1)}, {1, D::i(1)}}, {{BaseGood::eSundry, D::kStone, 0, 0}}),
                      D::row(drops, {{0, D::i(2)}, {1, D::i(2)}}, {{BaseGood::eEquipment, D::kSword, 0, 0}}),
                      D::row(drops, {{0, D::i(0)}, {1, D::i(-3)}}, {{BaseGood::eSundry, D::kIron, 0, 0}}),
                      D::row(drops, {{0, D::i(3)}, {1, D::i(1)}}, {{BaseGood::eSundry, D::kStone, 0, 0}})};
        return t;
    }

    static void load() {
        GoodsTestData::load(tables());
        std::map<int, std::string> strings = GoodsTestData::strings();
        strings[kCopperText] = "copper ";
        strings[kBagFullText] = "bag full";
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));
        GameManager& game = GameManager::instance();
        game.setHeroInfo(heroinfo::kRole, 0);
        game.setHeroInfo(heroinfo::kLevel, 1);
        game.setHeroInfo(heroinfo::kExperience, 0);
        game.setHeroInfo(heroinfo::kCopper, 0);
    }
};

// Fighters, goods on the ground and the hero's bags, with the glow's
// particle list and the label font in the bundle.
class DropTest : public FighterTest {
protected:
    DropTest() {
        DropTestData::load();
        engine::RandomHelper::seed(29);
        bundle_.put(GoodObject::kLabelFont,
                    testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        glow_.maxParticles = 7;
        glow_.particleLifespan = 0.5f;
        bundle_.put(GoodObject::kGlowFile, datafmt::writeParticlePlist(glow_));
        GoodsManager& goods = GoodsManager::instance();
        goods.createPackage(GoodsManager::kEquipmentBag, 5, 4);
        goods.createPackage(GoodsManager::kItemBag, 5, 4);
        goods.setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 2);
        goods.setPackageUnlockCellCount(GoodsManager::kItemBag, 2);
    }

    static std::shared_ptr<BaseGood> make(int kind, int id, int count = 1) {
        std::shared_ptr<BaseGood> good = createGoodByType(kind, id);
        good->setProperty(BaseGood::kCount, count);
        return good;
    }
    // A goods object as the drops make one, at a map point, with a good or
    // copper, not thrown, and under the game root (listed when it holds a
    // good).
    GoodObject* ground(engine::Vec2 at, std::shared_ptr<BaseGood> good, int copper = 0) {
        GameObjectManager::AniRef ani;
        ani.aniId.setValue(0);
        IDBase<unsigned int> action;
        action.setValue(0);
        auto* g = dynamic_cast<GoodObject*>(manager().createGameObject(ani, action, 0, GoodObject::kObjectType));
        EXPECT_NE(g, nullptr);
        g->setMapPos(at);
        if (good) {
            g->setLinkedGood(std::move(good));
            manager().addGoodObject(g);
        } else {
            g->setMoney(copper);
            root_->addChild(g);
        }
        return g;
    }
    // The goods objects under the game root, listed or not, in child order.
    std::vector<GoodObject*> onTheGround() const {
        std::vector<GoodObject*> out;
        for (engine::Node* child : root_->getChildren())
            if (auto* g = dynamic_cast<GoodObject*>(child)) out.push_back(g);
        return out;
    }
    static int heroCopper() { return GameManager::instance().getHeroInfo(heroinfo::kCopper); }
    static int bagCount(int type) {
        int n = 0;
        GoodsManager::instance().getPackage(type)->forEachGood([&](int32_t, int32_t, const std::shared_ptr<BaseGood>& g) {
            n += g->getProperty(BaseGood::kCount);
            return true;
        });
        return n;
    }

    datafmt::ParticleSpec glow_;
};

}  // namespace tw::test
