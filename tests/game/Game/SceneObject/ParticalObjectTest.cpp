/*
 * Builds particle objects from the rows of a small test table and checks what they show, where
 * they stand and how they sort. The fixture's constructor writes the files and loads the table;
 * particle() then sets a level with one actor, creates the object from that actor and hands it to
 * the manager. The actor's words carry the row and the scale, so a test picks a good file, an
 * empty name or a refused name by row number.
 */
#include "game/Game/SceneObject/ParticalObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/particles/ParticleSystemQuad.h"
#include "tests/game/Game/SceneObject/DungeonTestData.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"
#include "tests/support/Files.h"
#include "tools/datafmt/ParticleFormats.h"

namespace tw::test {
namespace {

using D = DungeonTestData;

// Particle rows: 0 a torch under the resource root, 1 no file, 2 and on
// the names of a list outside it.
class ParticalObjectTest : public ObjectTest {
protected:
    ParticalObjectTest() {
        datafmt::ParticleSpec spec;
        spec.textureFileName = "dot.png";
        const std::string plist = datafmt::writeParticlePlist(spec);
        bundle_.put("partical/torch.plist", plist);
        bundle_.put("partical/dot.png", datafmt::encodePNG(datafmt::RgbaImage(4, 4)));
        outside_.write("escape.plist", plist);
        // Filled before the table is built, because row 2 + k must hold refused_[k]; the refusal
        // test relies on that match. The file outside has the same content as the torch, so only
        // its place can be the reason to refuse it.
        refused_ = testsupport::namesLeadingTo(bundle_.path(), outside_ / "escape.plist");

        datafmt::DataTable t;
        t.types = {0};
        t.rows.push_back(D::row(t, {{0, D::s("partical/torch.plist")}}));
        t.rows.push_back(D::row(t, {{0, D::s("")}}));
        for (const std::string& name : refused_) t.rows.push_back(D::row(t, {{0, D::s(name)}}));
        D::load({{8, t}}, {});
    }

    // A particle object of a row whose actor's word 15 is `scale`.
    ParticalObject* particle(int row, int scale, engine::Vec2 at = {400, 500}) {
        // The level comes first, since the row and the scale reach the object only through the
        // words of actor 0.
        level_.set({{-1, 100, 0}}, {actorWords(0, at, {}, {{14, row}, {15, scale}})});
        ParticalObject* made = ParticalObject::create();
        made->initByObjDataID(0);
        made->initAfterCreate();
        manager().addObject(made);
        return made;
    }

    LevelData level_;
    testsupport::TempDir outside_;
    std::vector<std::string> refused_;
};

TEST_F(ParticalObjectTest, ScalesByItsActorsPercent) {
    // The percent is divided by 100, so 50 gives 0.5. Zero still makes a particle system, only at
    // scale 0.
    for (auto [percent, scale] : {std::pair{100, 1.0f}, std::pair{50, 0.5f}, std::pair{0, 0.0f}}) {
        ParticalObject* o = particle(0, percent);
        ASSERT_NE(o->getParticleSystem(), nullptr) << percent;
        EXPECT_FLOAT_EQ(o->getParticleSystem()->getScale(), scale) << percent;
        EXPECT_EQ(o->getParticleSystem()->getParent(), o);
        EXPECT_EQ(o->getParticleSystem()->getPositionType(), engine::ParticleSystem::PositionType::RELATIVE);
        EXPECT_EQ(o->objCategory(), GameObject::kCategoryParticle);
    }
}

TEST_F(ParticalObjectTest, ARowWithoutAFileShowsNothing) {
    ParticalObject* o = particle(1, 100);
    EXPECT_EQ(o->getParticleSystem(), nullptr);
    EXPECT_EQ(o->objCategory(), GameObject::kCategoryParticle);
}

// Names that would reach a file outside the resource root are refused
// with a line saying so, though the file is there.
TEST_F(ParticalObjectTest, RefusesNamesOutsideTheResourceRoot) {
    ASSERT_FALSE(refused_.empty());
    for (size_t k = 0; k < refused_.size(); ++k) {
        testing::internal::CaptureStdout();
        ParticalObject* o = particle(2 + int(k), 100);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(o->getParticleSystem(), nullptr) << refused_[k];
        EXPECT_NE(log.find("refused file name"), std::string::npos) << refused_[k] << ": " << log;
    }
}

TEST_F(ParticalObjectTest, StaysAtItsMapPointWhereTheCameraShowsIt) {
    world_.view.origin = engine::Vec2(100, 30);
    ParticalObject* o = particle(0, 100, {400, 500});
    o->setMoveDelta(engine::Vec2(25, 10));  // a tick never applies a move
    o->doLogic();
    EXPECT_EQ(mapPointOf(o), engine::Vec2(400, 500));
    // The view origin (100, 30) shifts the point: x is 400 - 100 = 300, and y, which runs opposite
    // to the map's, is 720 - 500 + 30 = 250. The draw order stays the map's y.
    EXPECT_EQ(o->getPosition(), engine::Vec2(400 - 100, 720 - 500 + 30));
    EXPECT_EQ(o->getLocalZOrder(), 500);
    // A fixed order wins over the map's y, and the next tick must not put 500 back.
    o->setFixedZOrder(7);
    o->doLogic();
    EXPECT_EQ(o->getLocalZOrder(), 7);
}

TEST_F(ParticalObjectTest, FactoryMakesParticleObjects) {
    EXPECT_NE(dynamic_cast<ParticalObject*>(createObjectByType(ParticalObject::kObjectType)), nullptr);
}

}  // namespace
}  // namespace tw::test
