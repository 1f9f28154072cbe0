// The modal pop-up: its button row, corner button, content label, the
// bounce in, the auto-close on the frame stepper and the touches it takes.
#include "game/Game/Wiki/PopupLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/2d/MenuItem.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/label/Label.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/support/Files.h"
#include "tools/datafmt/ImageEncode.h"

namespace tw::uitest {
namespace {

using engine::Vec2;

// Encodes an opaque image of one colour; its pixel size matters where the background image sizes
// the box.
std::string solidPNG(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    datafmt::RgbaImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return datafmt::encodePNG(image);
}

// Notes the buttons it is called with, and whether the pop-up was still up.
class Receiver : public engine::Ref {
public:
    void onButton(engine::Node* item) {
        pressed.push_back(item->getTag());
        // Read during the call, so true proves that the callback ran before the pop-up left its
        // parent. Without a popup set it notes false.
        stillOpen.push_back(popup && popup->getParent() != nullptr);
    }
    std::vector<int> pressed;
    std::vector<bool> stillOpen;
    // Not owned: a test sets it before the press and keeps the pop-up alive itself.
    PopupLayer* popup = nullptr;
};

// Supplies the font and images from a temporary bundle and steps frames of 0.025 s; the first
// frame after a pop-up is added only starts its actions, so n frames advance them by n - 1 steps.
class PopupLayerTest : public UITest {
protected:
    PopupLayerTest() {
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        bundle_.put("k.png", solidPNG(300, 150, 40, 50, 70));
        bundle_.put("close.png", solidPNG(30, 30, 200, 40, 40));
        bundle_.put("btn.png", solidPNG(80, 40, 60, 160, 60));
    }
    // Empties the scene while the bundle still exists, since members are destroyed only after this
    // body has run.
    ~PopupLayerTest() override { scene_->removeAllChildren(); }

    // A popped-in pop-up on the running scene.
    PopupLayer* show(PopupLayer* popup) {
        scene_->addChild(popup, 10);
        // Ten frames are nine steps, 0.225 s, just past the 0.22 s bounce, so the scale has
        // settled before anything is measured or touched.
        frames(10);
        return popup;
    }
    // Button positions in the pop-up's own coordinates, in the order the buttons were added.
    static std::vector<Vec2> positions(const PopupLayer* popup) {
        std::vector<Vec2> out;
        for (engine::MenuItemImage* item : popup->getMenuItems()) out.push_back(item->getPosition());
        return out;
    }

    testsupport::BundleDir bundle_;
};

// Row buttons divide the box's width evenly, one third of its height below
// the centre; the close button (tag 2) takes the top-right corner, wherever
// it was added.
TEST_F(PopupLayerTest, ButtonsShareTheWidthAndTheCloseButtonTakesTheCorner) {
    struct Case {
        std::vector<int> tags;  // in the order added
        std::vector<Vec2> expected;
    };
    // The centre height 100 less a third of 200, about 33.3, measured from the box's lower edge.
    const float row = 100 - 200 / 3.0f;
    // With n row buttons, the i-th stands at 400 * i / (n + 1): three give 100, 200 and 300, two
    // give 133.3 and 266.7. The close button is not counted in n and sits 20 in from both edges.
    const Case cases[] = {
        {{0, 1, 3}, {{100, row}, {200, row}, {300, row}}},
        {{2, 0, 1}, {{380, 180}, {400 / 3.0f, row}, {800 / 3.0f, row}}},
        {{0, 1, 2}, {{400 / 3.0f, row}, {800 / 3.0f, row}, {380, 180}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.tags));
        PopupLayer* popup = PopupLayer::create("k.png");
        popup->setContentSize(engine::Size(400, 200));
        for (int tag : c.tags) popup->addButton("btn.png", "btn.png", "Go", tag, 0, 0);
        show(popup);
        const std::vector<Vec2> at = positions(popup);
        // Stops here on a mismatch, because the loop below indexes both lists.
        ASSERT_EQ(at.size(), c.expected.size());
        for (size_t i = 0; i < at.size(); ++i) {
            EXPECT_NEAR(at[i].x, c.expected[i].x, 0.01f) << i;
            EXPECT_NEAR(at[i].y, c.expected[i].y, 0.01f) << i;
        }
        // A sized pop-up is placed by its lower-left corner: 640 - 400 / 2 and 360 - 200 / 2.
        EXPECT_EQ(popup->getPosition(), Vec2(440, 260)) << "centred in the window";
        EXPECT_EQ(popup->getBoxSize(), engine::Size(400, 200));
        popup->removeFromParent();
    }
}

// Here the origin is the box's centre, not its corner: a lone button lands at x 0 and 150 / 3 = 50
// below it, and the pop-up itself stands at the window's centre.
TEST_F(PopupLayerTest, WithoutASizeTheBackgroundImageSizesTheBox) {
    PopupLayer* popup = PopupLayer::create("k.png");
    popup->addButton("btn.png", "btn.png", "", 0, 0, 0);
    show(popup);
    EXPECT_EQ(popup->getBoxSize(), engine::Size(300, 150));
    EXPECT_EQ(popup->getScale9Background()->getPosition(), Vec2::ZERO) << "centred on the pop-up's origin";
    EXPECT_EQ(positions(popup), std::vector<Vec2>{Vec2(0, -50)});
    EXPECT_EQ(popup->getPosition(), Vec2(640, 360));
}

TEST_F(PopupLayerTest, TheContentLabelWrapsInsideTheMargins) {
    PopupLayer* popup = PopupLayer::createAutoClose("k.png", 400, 200, 5);
    popup->setContentText("A sentence long enough to be wrapped inside the box's margins.", 25, 50, 100);
    popup->setContentAlignment(1);
    show(popup);
    engine::Label* label = popup->getContentLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), popup);
    EXPECT_EQ(label->getPosition(), Vec2(200, 100));
    // The width is 400 less the margin of 50 on either side.
    EXPECT_EQ(label->getDimensions(), engine::Size(300, 100));
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_GT(label->getStringNumLines(), 1);
}

TEST_F(PopupLayerTest, APressRunsTheCallbackThenClosesThePopup) {
    engine::RefPtr<Receiver> receiver(new Receiver);
    // The RefPtr has taken its own reference, so this gives up the one from new and leaves the
    // RefPtr as sole owner.
    receiver->release();
    PopupLayer* popup = PopupLayer::create("k.png");
    popup->setContentSize(engine::Size(400, 200));
    popup->addButton("btn.png", "btn.png", "Go", 7, 0, 0);
    popup->setCallbackFunc(receiver.get(), static_cast<PopupLayer::Callback>(&Receiver::onButton));
    receiver->popup = popup;
    // Closing takes the pop-up off the scene; this reference keeps it valid for the getParent
    // check at the end.
    engine::RefPtr<PopupLayer> held(show(popup));
    EXPECT_EQ(popup->getScale(), 1.0f) << "the bounce is over after 0.22 s";
    engine::MenuItemImage* item = popup->getMenuItems().at(0);
    // Touches are given in window coordinates, while the item's position is relative to the
    // pop-up.
    const Vec2 middle = popup->convertToWorldSpace(item->getPosition());

    touchDown(middle);
    frames(1);
    EXPECT_FLOAT_EQ(item->getScale(), 0.9f) << "held";
    EXPECT_EQ(item->getColor(), engine::Color3B(166, 166, 166));
    touchUp(middle);
    EXPECT_EQ(receiver->pressed, std::vector<int>{7});
    EXPECT_EQ(receiver->stillOpen, std::vector<bool>{true});
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(PopupLayerTest, ItBouncesIn) {
    PopupLayer* popup = PopupLayer::createAutoClose("k.png", 400, 200, 10);
    // Added directly, since show() would run the whole bounce before the first check.
    scene_->addChild(popup);
    EXPECT_EQ(popup->getScale(), 0.0f);
    frames(3);  // the first frame starts it: 0.05 s of the 0.06 s growth
    // Even growth to 1.05 would stand at 0.875 here, 0.05 / 0.06 of the way.
    EXPECT_GT(popup->getScale(), 0.8f);
    EXPECT_LT(popup->getScale(), 1.05f);
    frames(3);  // past 1.05, shrinking to 0.95
    EXPECT_LT(popup->getScale(), 1.05f);
    // Eleven frames in all, ten steps or 0.25 s, so the bounce has ended.
    frames(5);
    EXPECT_FLOAT_EQ(popup->getScale(), 1.0f);
}

// The seconds count from the pop-up's first frame on the stage; until then
// it takes every touch, so nothing under it reacts.
TEST_F(PopupLayerTest, AutoCloseAfterItsSecondsOnTheFrameStepper) {
    int below = 0;
    auto* under = engine::EventListenerTouchOneByOne::create();
    under->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    // A positive fixed priority is served late, so the pop-up sees each touch first and can keep
    // it from this listener.
    director_->getEventDispatcher()->addEventListenerWithFixedPriority(under, 10);

    // Held from the start, because no parent owns it during the frames it spends off the stage.
    engine::RefPtr<PopupLayer> popup = PopupLayer::createWithWiki("[text<font-size:20> Saved][absLF ]", "k.png", 400,
                                                                  200, 2);
    EXPECT_TRUE(popup->isAutoClose());
    EXPECT_EQ(popup->getAutoCloseSeconds(), 2);
    // 100 frames are about 2.5 s, longer than the 2 s limit, so a count running off the stage
    // would show up as an early close.
    frames(100);  // not on the stage: nothing counts
    scene_->addChild(popup.get());
    // 77 steps, 1.925 s: just short of the limit. The four frames further down bring it to at
    // least 81 steps, 2.025 s.
    frames(78);
    EXPECT_EQ(popup->getParent(), static_cast<engine::Node*>(scene_));
    // Far outside the box, which covers 440 to 840 by 260 to 460, so touches beside it are
    // swallowed too.
    tap(Vec2(30, 30));
    EXPECT_EQ(below, 0) << "swallowed while it is up";
    frames(4);
    EXPECT_EQ(popup->getParent(), nullptr) << "2 s after its first frame";
    tap(Vec2(30, 30));
    EXPECT_EQ(below, 1);
    // The listener's lambda refers to the local counter, so it must be gone before the test
    // returns.
    director_->getEventDispatcher()->removeEventListener(under);
}

TEST_F(PopupLayerTest, TheRichTextBoxWithCloseButton) {
    PopupLayer* popup = PopupLayer::createWithWikiAndClose("[text<font-size:20> Hello][absLF ]", "k.png", 400, 200);
    engine::RefPtr<PopupLayer> held(show(popup));
    EXPECT_FALSE(popup->isAutoClose());
    ASSERT_EQ(popup->getMenuItems().size(), 1u);
    EXPECT_EQ(popup->getMenuItems()[0]->getTag(), PopupLayer::kCloseTag);
    EXPECT_EQ(popup->getMenuItems()[0]->getPosition(), Vec2(380, 180));
    // Nearly 5 s, ample time for a stray timer to fire.
    frames(200);
    EXPECT_EQ(popup->getParent(), static_cast<engine::Node*>(scene_)) << "no timer";
    // No callback was set, so the close button works without one.
    tap(popup->convertToWorldSpace(Vec2(380, 180)));
    EXPECT_EQ(popup->getParent(), nullptr);
}

}  // namespace
}  // namespace tw::uitest
