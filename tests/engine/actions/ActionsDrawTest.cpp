#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/SceneTest.h"

namespace {

using namespace engine;
using testsupport::RGBA;

// A square of one colour: one quad command per draw, coloured by the node's
// displayed colour and opacity over a 1 x 1 white texture. The renderer
// transforms quad vertices itself, so the program takes no model-view.
class QuadNode : public Node {
public:
    static QuadNode* create(Texture2D* white, const Color3B& color, float side, const Vec2& position) {
        auto* node = new QuadNode(white);
        node->init();
        node->autorelease();
        node->setColor(color);
        node->setContentSize(Size(side, side));
        node->setPosition(position);
        return node;
    }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t) override {
        const Size& size = getContentSize();
        const Color3B& c = getDisplayedColor();
        const Color4B colour(c.r, c.g, c.b, getDisplayedOpacity());
        quad_.bl = {Vec3(0, 0, 0), colour, {0, 1}};
        quad_.br = {Vec3(size.width, 0, 0), colour, {1, 1}};
        quad_.tl = {Vec3(0, size.height, 0), colour, {0, 0}};
        quad_.tr = {Vec3(size.width, size.height, 0), colour, {1, 0}};
        command_.init(getGlobalZOrder(), white_->getName(),
                      GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP),
                      BlendFunc::ALPHA_NON_PREMULTIPLIED, &quad_, 1, transform);
        renderer->addCommand(&command_);
    }

private:
    explicit QuadNode(Texture2D* white) : white_(white) {}
    Texture2D* white_;
    V3F_C4B_T2F_Quad quad_{};
    QuadCommand command_;
};

using ActionsDraw = testsupport::SceneTest;

TEST_F(ActionsDraw, NodesMovingUnderActionsDrawAtTheirKnownPlaces) {
    Texture2D* white = texture(1, 1, Color4B::WHITE);

    Scene* scene = Scene::create();
    // Moves 400 points right over one second.
    QuadNode* mover = QuadNode::create(white, Color3B(255, 0, 0), 50, Vec2(100, 100));
    // Removes itself after half a second.
    QuadNode* leaver = QuadNode::create(white, Color3B(0, 255, 0), 50, Vec2(100, 300));
    leaver->retain();  // kept to look at after it left
    // Fades out over half a second.
    QuadNode* fader = QuadNode::create(white, Color3B(0, 0, 255), 50, Vec2(700, 300));
    // Doubles its size over half a second.
    QuadNode* grower = QuadNode::create(white, Color3B(255, 255, 0), 50, Vec2(700, 100));
    for (Node* n : {static_cast<Node*>(mover), static_cast<Node*>(leaver), static_cast<Node*>(fader),
                    static_cast<Node*>(grower)})
        scene->addChild(n);

    mover->runAction(MoveBy::create(1.0f, Vec2(400, 0)));
    leaver->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFuncN::create([](Node* n) { n->removeFromParent(); }), nullptr));
    fader->runAction(FadeOut::create(0.5f));
    grower->runAction(ScaleTo::create(0.5f, 2.0f));

    // Read the frame just before it is presented.
    std::map<unsigned int, std::map<std::string, RGBA>> frames;
    auto* listener = EventListenerCustom::create(Director::EVENT_AFTER_DRAW, [&](EventCustom*) {
        auto& f = frames[director_->getTotalFrames()];
        f["mover old"] = pixel(125, 125);
        f["mover at 200"] = pixel(225, 125);
        f["mover at 300"] = pixel(325, 125);
        f["leaver"] = pixel(125, 325);
        f["fader"] = pixel(725, 325);
        f["grower inside"] = pixel(725, 125);
        f["grower at 1.5"] = pixel(770, 110);
        f["grower at 2"] = pixel(790, 110);
    });
    director_->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    // Replacing the running scene skips no frame: four frames 0.25 s apart.
    director_->replaceScene(scene);
    const unsigned int first = director_->getTotalFrames();
    clock_.step(4, 0.25);
    director_->getEventDispatcher()->removeEventListener(listener);

    // Frames are keyed by the count before each: the first drawn frame enters
    // the scene after its update, the next is every action's first tick
    // (t = 0), then t = 0.25 s and t = 0.5 s.
    ASSERT_EQ(frames.size(), 4u);
    using testsupport::kBlack, testsupport::kRed, testsupport::kGreen, testsupport::kBlue;
    const RGBA black = kBlack, red = kRed, green = kGreen, yellow{255, 255, 0, 255};
    auto& f1 = frames[first];
    EXPECT_EQ(f1["mover old"], red);
    auto& f2 = frames[first + 1];
    EXPECT_EQ(f2["mover old"], red);
    EXPECT_EQ(f2["leaver"], green);
    EXPECT_EQ(f2["fader"], kBlue);
    EXPECT_EQ(f2["grower inside"], yellow);
    EXPECT_EQ(f2["grower at 1.5"], black);

    auto& f3 = frames[first + 2];
    EXPECT_EQ(f3["mover old"], black);
    EXPECT_EQ(f3["mover at 200"], red);
    EXPECT_EQ(f3["leaver"], green);
    EXPECT_TRUE(testsupport::near(f3["fader"], 0, 0, 127, 1));  // opacity 127 over black
    EXPECT_EQ(f3["grower at 1.5"], yellow);
    EXPECT_EQ(f3["grower at 2"], black);

    auto& f4 = frames[first + 3];
    EXPECT_EQ(f4["mover at 200"], black);
    EXPECT_EQ(f4["mover at 300"], red);
    EXPECT_EQ(f4["leaver"], black);  // removed itself in this frame's update
    EXPECT_EQ(f4["fader"], black);
    EXPECT_EQ(f4["grower at 2"], yellow);
    EXPECT_EQ(leaver->getParent(), nullptr);

    EXPECT_EQ(leaver->getNumberOfRunningActions(), 0);
    leaver->release();
}

}  // namespace
