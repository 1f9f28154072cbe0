// The map's sprite that is drawn wherever it lies: an engine sprite off the
// screen queues nothing, this one queues its quad all the same.
#include "game/Game/GameState/SpriteForceRender.h"

#include <gtest/gtest.h>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "tests/support/SceneTest.h"

namespace {

class SpriteForceRenderTest : public testsupport::SceneTest {};

TEST_F(SpriteForceRenderTest, DrawsEvenWhereItsBoundsLieOffTheScreen) {
    engine::Texture2D* image = texture(16, 16, engine::Color4B(200, 40, 40, 255));
    struct Case {
        const char* where;
        engine::Vec2 at;
        uint64_t plainDraws;
    } cases[] = {{"on the screen", {100, 100}, 1}, {"far off it", {5000, -3000}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        engine::Sprite* forced = engine::SpriteForceRender::create();
        ASSERT_NE(forced, nullptr);
        forced->setTexture(image);
        forced->setTextureRect(engine::Rect(0, 0, 16, 16));
        forced->setPosition(c.at);
        engine::Sprite* plain = engine::Sprite::createWithTexture(image);
        plain->setPosition(c.at);
        // Drawn in the running scene, whose camera culls to the window.
        for (engine::Sprite* sprite : {static_cast<engine::Sprite*>(forced), plain}) {
            scene_->addChild(sprite);
            EXPECT_EQ(render(), sprite == forced ? 1u : c.plainDraws);
            sprite->removeFromParent();
        }
    }
}

}  // namespace
