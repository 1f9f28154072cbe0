/*
 * Drives a menu with simulated touches on a running scene and checks which item is selected, which
 * callback fires and where a refused touch goes. The fixture builds a menu with an image item and
 * a label item, and puts a second touch listener behind it. Item callbacks and that listener
 * append to one shared log, which tests compare whole, so an extra call fails as surely as a
 * missing one. The log only grows, so a test clears it before a sequence whose entries it wants to
 * see alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/Touch.h"
#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/SceneTest.h"
#include "tests/support/Textures.h"
#include "tests/support/Touches.h"

using namespace engine;
using testsupport::touchDown;
using testsupport::touchMove;
using testsupport::touchUp;

namespace {

using Log = std::vector<std::string>;

// The menu's origin is the window's centre (640, 360). Item "a" (an image
// item, 100 x 40) covers 590..690 x 340..380; item "b" (a label item,
// 80 x 30, at (0, 100)) covers 600..680 x 445..475.
class MenuTest : public testsupport::SceneTest {
protected:
    MenuTest() {
        // The null third image leaves the item without a disabled image, which the test of the
        // item's images relies on.
        a_ = MenuItemSprite::create(image(Color4B(255, 0, 0, 255)), image(Color4B(0, 255, 0, 255)), nullptr,
                                    [this](Ref*) { log_.push_back("a:activated"); });
        b_ = MenuItemLabel::create(sprite(0, 0, 80, 30, Color4B(255, 255, 255, 255)),
                                   [this](Ref*) { log_.push_back("b:activated"); });
        b_->setPosition(Vec2(0, 100));
        // The null ends the item list and adds no child.
        menu_ = Menu::create(a_, b_, nullptr);
        scene_->addChild(menu_, 1);
        // Whatever the menu leaves reaches this listener, called after it.
        auto* below = EventListenerTouchOneByOne::create();
        // Returning false claims nothing, so this listener hears only the start of a touch, and
        // one refused tap leaves exactly one "below".
        below->onTouchBegan = [this](Touch*, Event*) {
            log_.push_back("below");
            return false;
        };
        director_->getEventDispatcher()->addEventListenerWithFixedPriority(below, 1);
        step();
    }
    // All image items built from this have the same size, so one at (x, y) in the menu covers 590
    // + x to 690 + x across and 340 + y to 380 + y up the window.
    Sprite* image(Color4B color) { return sprite(0, 0, 100, 40, color); }
    void tap(Vec2 p) {
        touchDown(p);
        touchUp(p);
    }

    // The fixture holds no reference to these; the scene tree keeps them alive. A test that takes
    // one out of the tree and goes on using it has to retain it first.
    MenuItemSprite* a_ = nullptr;
    MenuItemLabel* b_ = nullptr;
    Menu* menu_ = nullptr;
    Log log_;
};

TEST_F(MenuTest, TheMenuFillsTheWindowAroundItsCentre) {
    EXPECT_EQ(menu_->getDescription(), "<Menu | Tag = -1>");
    EXPECT_EQ(a_->getDescription(), "<MenuItem | tag = -1>");
    EXPECT_EQ(menu_->getContentSize(), Size(1280, 720));
    EXPECT_EQ(menu_->getPosition(), Vec2(640, 360));
    // With the anchor ignored, the menu's own origin and not its middle lands on (640, 360), so an
    // item at (0, 0) shows at the window's centre.
    EXPECT_TRUE(menu_->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(a_->getLocalZOrder(), 0);
    EXPECT_EQ(b_->getLocalZOrder(), 1);
    EXPECT_EQ(a_->getContentSize(), Size(100, 40));
    // The rectangle is in the menu's space: 100 x 40 centred on (0, 0) starts at (-50, -20).
    EXPECT_EQ(a_->rect(), Rect(-50, -20, 100, 40));
    EXPECT_EQ(Menu::create()->getChildrenCount(), 0);
    EXPECT_EQ(Menu::create(nullptr)->getChildrenCount(), 0);
}

TEST_F(MenuTest, SlidingOffCancelsAndSlidingBackActivates) {
    touchDown(Vec2(640, 360));
    EXPECT_EQ(menu_->getState(), Menu::State::TRACKING_TOUCH);
    EXPECT_TRUE(a_->isSelected());
    EXPECT_FALSE(a_->getNormalImage()->isVisible());
    EXPECT_TRUE(a_->getSelectedImage()->isVisible());
    touchMove(Vec2(100, 100));
    EXPECT_FALSE(a_->isSelected());
    EXPECT_EQ(menu_->getSelectedItem(), nullptr);
    EXPECT_TRUE(a_->getNormalImage()->isVisible());
    touchUp(Vec2(100, 100));
    // Not even "below" is logged: the menu claimed this touch when it began, and sliding off the
    // item does not hand it on.
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(menu_->getState(), Menu::State::WAITING);

    touchDown(Vec2(640, 360));
    touchMove(Vec2(100, 100));
    // This point is still inside "a" (590..690 x 340..380) though not where the touch began;
    // coming back anywhere on the item selects it again.
    touchMove(Vec2(680, 370));
    EXPECT_TRUE(a_->isSelected());
    touchUp(Vec2(680, 370));
    EXPECT_EQ(log_, Log{"a:activated"});
    EXPECT_FALSE(a_->isSelected());

    // Moving from one item onto another swaps the selection.
    log_.clear();
    touchDown(Vec2(640, 360));
    touchMove(Vec2(640, 460));
    EXPECT_FALSE(a_->isSelected());
    EXPECT_TRUE(b_->isSelected());
    touchUp(Vec2(640, 460));
    EXPECT_EQ(log_, Log{"b:activated"});
}

TEST_F(MenuTest, ARefusedTouchPassesToTheListenersBelow) {
    tap(Vec2(100, 100));  // no item there
    EXPECT_EQ(log_, Log{"below"});

    // Each entry switches one reason for refusal on with true and off with false.
    const struct {
        const char* name;
        std::function<void(bool)> set;
    } refusals[] = {
        {"menu disabled", [this](bool on) { menu_->setEnabled(!on); }},
        {"menu hidden", [this](bool on) { menu_->setVisible(!on); }},
        {"ancestor hidden", [this](bool on) { scene_->setVisible(!on); }},
        {"item disabled", [this](bool on) { a_->setEnabled(!on); }},
        {"item hidden", [this](bool on) { a_->setVisible(!on); }},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        log_.clear();
        r.set(true);
        tap(Vec2(640, 360));
        EXPECT_EQ(log_, Log{"below"});
        // Undone before the next entry, so that each refusal is tested alone and the final tap
        // finds the item usable again.
        r.set(false);
    }
    log_.clear();
    tap(Vec2(640, 360));
    EXPECT_EQ(log_, Log{"a:activated"});  // claimed and swallowed: "below" hears nothing
}

TEST_F(MenuTest, OnlyOneTouchIsTrackedAndTheLastChildWinsAnOverlap) {
    auto* over = MenuItemSprite::create(image(Color4B(0, 0, 255, 255)), nullptr, nullptr,
                                        [this](Ref*) { log_.push_back("over:activated"); });
    over->setPosition(Vec2(30, 0));  // overlaps "a" on 620..690
    menu_->addChild(over);
    // x = 650 lies on both "a" (590..690) and the new item (620..720), so the log tells which one
    // won.
    touchDown(Vec2(650, 360));
    // This point is on "a" alone, so a menu that followed two touches would have claimed it.
    touchDown(Vec2(600, 360), 2);  // a second finger is refused
    EXPECT_EQ(log_, Log{"below"});
    touchUp(Vec2(600, 360), 2);
    touchUp(Vec2(650, 360));
    // The only "below" comes from the second finger; the first was claimed and ended on the later
    // child.
    EXPECT_EQ(log_, (Log{"below", "over:activated"}));
}

TEST_F(MenuTest, ALabelItemZoomsFromItsRestScaleAndDoesNotCreep) {
    touchDown(Vec2(640, 460));
    // The zoom is animated, so frames must pass before the scale moves.
    step(3);
    EXPECT_GT(b_->getScale(), 1.0f);
    touchMove(Vec2(100, 100));  // off: zooms back
    step(2);
    touchMove(Vec2(640, 460));  // on again quickly
    step(10);
    // The target is 1.2 times the rest scale of 1.0. If the second press took the scale of the
    // moment as its base, say 1.1, it would end at 1.32 and grow with every quick press.
    EXPECT_FLOAT_EQ(b_->getScale(), 1.2f);
    touchUp(Vec2(640, 460));
    // Activation puts the rest scale back at once.
    EXPECT_FLOAT_EQ(b_->getScale(), 1.0f);
    EXPECT_EQ(log_, Log{"b:activated"});
}

TEST_F(MenuTest, ADisabledLabelItemIsGreyAndGetsItsColourBack) {
    b_->setColor(Color3B(255, 0, 0));
    b_->setEnabled(false);
    EXPECT_EQ(b_->getColor(), Color3B(126, 126, 126));
    EXPECT_EQ(b_->getLabel()->getDisplayedColor(), Color3B(126, 126, 126));
    // Disabling twice must not save the colour twice: the second save would store the grey, and
    // enabling would bring back 126, 126, 126 instead of red.
    b_->setEnabled(false);
    b_->setEnabled(true);
    EXPECT_EQ(b_->getColor(), Color3B(255, 0, 0));
    // A disabled item does not zoom or activate.
    b_->setEnabled(false);
    // Called directly, past the menu's own touch checks, to show that the item itself refuses.
    b_->selected();
    EXPECT_FALSE(b_->isSelected());
    b_->activate();
    EXPECT_TRUE(log_.empty());
}

TEST_F(MenuTest, ImageItemsShowTheImageThatFitsTheirState) {
    // No disabled image: disabled shows the normal one.
    a_->setEnabled(false);
    EXPECT_TRUE(a_->getNormalImage()->isVisible());
    EXPECT_FALSE(a_->getSelectedImage()->isVisible());
    a_->setEnabled(true);

    // No selected image: pressed keeps showing the normal one.
    auto* plain = MenuItemSprite::create(image(Color4B(9, 9, 9, 255)), nullptr, nullptr);
    plain->selected();
    EXPECT_TRUE(plain->getNormalImage()->isVisible());

    Sprite* disabled = image(Color4B(50, 50, 50, 255));
    a_->setDisabledImage(disabled);
    EXPECT_EQ(disabled->getTag(), MenuItemSprite::kDisabledTag);
    // The item is enabled when the image arrives, so the new image has to start hidden.
    EXPECT_FALSE(disabled->isVisible());
    a_->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(a_->getNormalImage()->isVisible());

    // Replacing the normal image takes its size.
    a_->setNormalImage(sprite(0, 0, 60, 20, Color4B(1, 2, 3, 255)));
    EXPECT_EQ(a_->getContentSize(), Size(60, 20));
    // The three are the normal, selected and disabled images; a replaced normal image left behind
    // would make four.
    EXPECT_EQ(a_->getChildrenCount(), 3);
}

TEST_F(MenuTest, ASelectedItemThatLeavesActivatesNothing) {
    touchDown(Vec2(640, 360));
    // Keeps the item valid after the menu drops its reference, until the release below.
    a_->retain();
    menu_->removeChild(a_);
    // The removal itself clears the selection, so the touch that ends next has no item to
    // activate.
    EXPECT_EQ(menu_->getSelectedItem(), nullptr);
    touchUp(Vec2(640, 360));
    EXPECT_TRUE(log_.empty());
    a_->release();

    // Leaving the scene while tracking unselects.
    touchDown(Vec2(640, 460));
    EXPECT_TRUE(b_->isSelected());
    // The menu's state is read after it has left the scene, so the test needs its own reference
    // until then.
    menu_->retain();
    menu_->removeFromParent();
    EXPECT_FALSE(b_->isSelected());
    EXPECT_EQ(menu_->getState(), Menu::State::WAITING);
    menu_->release();
    touchUp(Vec2(640, 460));
    EXPECT_TRUE(log_.empty());
}

TEST_F(MenuTest, ImageItemsFromFiles) {
    testsupport::BundleDir bundle;
    for (const auto& [name, color] :
         {std::pair{"menu_n.png", Color4B(200, 0, 0, 255)}, std::pair{"menu_s.png", Color4B(0, 200, 0, 255)}}) {
        // The files must exist before the item is created from their names.
        ASSERT_TRUE(testsupport::writePNG(bundle / name, 64, 32, testsupport::solidPixels(64, 32, color)));
    }
    MenuItemImage* item = MenuItemImage::create("menu_n.png", "menu_s.png", [this](Ref*) { log_.push_back("file"); });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(64, 32));
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    menu_->addChild(item);
    // The centre is (640 - 300, 360 - 200) = (340, 160), the pixel read and touched below.
    item->setPosition(Vec2(-300, -200));  // 308..372 x 144..176
    step();
    render();
    EXPECT_EQ(pixel(340, 160), (testsupport::RGBA{200, 0, 0, 255}));
    touchDown(Vec2(340, 160));
    // No step comes between the touch and this drawing: the image changes as soon as the item is
    // selected.
    render();
    EXPECT_EQ(pixel(340, 160), (testsupport::RGBA{0, 200, 0, 255}));
    touchUp(Vec2(340, 160));
    EXPECT_EQ(log_, Log{"file"});
    // Creating an item with no images at all still gives a valid item.
    EXPECT_NE(MenuItemImage::create(), nullptr);
}

}  // namespace
