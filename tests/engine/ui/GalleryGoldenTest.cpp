#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/label/Label.h"
#include "engine/platform/GLHeaders.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UITestSupport.h"
#include "tests/support/Golden.h"

using namespace engine;
using engine::ui::Layout;
using engine::ui::PageView;
using engine::ui::Scale9Sprite;
using engine::ui::ScrollView;
using uitest::TestButton;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A 24 x 24 frame image: a 2-pixel dark rim around a light body, with a
// 6-pixel band under the rim in between, so that stretched borders show.
std::vector<uint8_t> framePixels(Color4B rim, Color4B band, Color4B body) {
    constexpr int n = 24;
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int edge = std::min({x, y, n - 1 - x, n - 1 - y});
            const Color4B& c = edge < 2 ? rim : edge < 8 ? band : body;
            uint8_t* p = &px[(size_t(y) * n + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return px;
}

class GalleryGoldenTest : public uitest::UITest {
protected:
    GalleryGoldenTest() {
        uitest::addFrame("frame", keep(uitest::pixelTexture(24, 24, framePixels({30, 30, 40, 255}, {90, 100, 130, 255},
                                                                                {170, 180, 200, 255}))));
        uitest::addFrame("knob", keep(uitest::pixelTexture(24, 24, framePixels({20, 20, 20, 255}, {230, 160, 40, 255},
                                                                               {250, 210, 90, 255}))));
    }
    static Label* text(const std::string& s, float size, Color3B color = Color3B::WHITE) {
        Label* label = Label::createWithTTF(s, kFont, size);
        label->setColor(color);
        return label;
    }
    static Scale9Sprite* slice(const char* frame, Size size, Vec2 corner) {
        Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName(frame);
        s->setCapInsets(Rect(8, 8, 8, 8));
        s->setAnchorPoint(Vec2::ZERO);
        s->setContentSize(size);
        s->setPosition(corner);
        return s;
    }
    TestButton* button(const char* title, Vec2 centre) {
        TestButton* b = TestButton::create(&log_, title, Size(160, 54), "frame");
        b->setPosition(centre);
        Label* label = text(title, 24);
        label->setPosition(Vec2(80, 27));
        b->addChild(label);
        return b;
    }
};

// A small gallery of every widget kind on one screen, compared with a
// picture people can open: tests/data/golden/ui/gallery.png
// (VANTOR_UPDATE_GOLDEN=1 writes it).
TEST_F(GalleryGoldenTest, WidgetGalleryScreen) {
    // A nine-slice panel with three buttons: normal, pressed, normal.
    Scale9Sprite* panel = slice("frame", Size(380, 330), Vec2(30, 360));
    scene_->addChild(panel);
    Label* title = text("Panel", 28);
    title->setPosition(Vec2(220, 655));
    scene_->addChild(title);
    TestButton* play = button("Play", Vec2(220, 580));
    TestButton* shop = button("Shop", Vec2(220, 505));
    TestButton* quit = button("Quit", Vec2(220, 430));
    for (TestButton* b : {play, shop, quit}) scene_->addChild(b);
    shop->setHighlighted(true);

    // A list of rows in a scroll view, scrolled part way, with its bar.
    ScrollView* list = ScrollView::create();
    list->setContentSize(Size(300, 330));
    list->setPosition(Vec2(450, 360));
    list->setInnerContainerSize(Size(300, 12 * 60));
    list->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    list->setBackGroundColor(Color3B(40, 44, 56));
    for (int i = 0; i < 12; ++i) {
        Layout* row = Layout::create();
        row->setContentSize(Size(280, 52));
        row->setPosition(Vec2(10, float(720 - 60 * (i + 1) + 4)));
        row->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
        row->setBackGroundColor(Color3B(70, 90, uint8_t(120 + 10 * i)), Color3B(40, 50, 70));
        Label* label = text("Row " + std::to_string(i + 1), 22);
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(Vec2(16, 26));
        row->addChild(label);
        list->addChild(row);
    }
    scene_->addChild(list);
    step();
    drag(Vec2(600, 450), Vec2(600, 600), 10, 6);  // slowly: the content moves up by 150, no fling
    step(60);
    // The game's bar: a track beside the view and a knob whose length and
    // place follow the visible part of the content.
    const float inner = list->getInnerContainerSize().height, view = 330.0f;
    const float hidden = -list->getInnerContainer()->getPositionY();  // below the view
    const float knobLength = view * view / inner;
    const float knobBottom = (hidden / inner) * view;
    scene_->addChild(slice("frame", Size(18, view), Vec2(756, 360)));
    scene_->addChild(slice("knob", Size(18, knobLength), Vec2(756, 360 + knobBottom)));

    // A page view settled on its second page, with page dots.
    PageView* pages = PageView::create();
    pages->setContentSize(Size(420, 260));
    pages->setPosition(Vec2(820, 400));
    const Color3B pageColors[] = {{150, 60, 60}, {60, 140, 80}, {60, 80, 160}};
    for (int i = 0; i < 3; ++i) {
        Layout* page = pages->createPage();
        page->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        page->setBackGroundColor(pageColors[i]);
        Label* label = text("Page " + std::to_string(i + 1), 40);
        label->setPosition(Vec2(210, 130));
        page->addChild(label);
        pages->addPage(page);
    }
    scene_->addChild(pages);
    step();
    drag(Vec2(1150, 500), Vec2(900, 500), 10);
    step(60);
    ASSERT_EQ(pages->getCurPageIndex(), 1);
    for (int i = 0; i < 3; ++i)
        scene_->addChild(slice(i == 1 ? "knob" : "frame", Size(18, 18), Vec2(float(1000 + 26 * i), 370)));

    // A menu: a label item zoomed as pressed, a disabled label item and an
    // image item showing its selected image.
    Menu* menu = Menu::create();
    MenuItemLabel* start = MenuItemLabel::create(text("Start", 36));
    start->setPosition(Vec2(-460, -160));
    MenuItemLabel* locked = MenuItemLabel::create(text("Locked", 36));
    locked->setPosition(Vec2(-250, -160));
    locked->setEnabled(false);
    MenuItemSprite* image = MenuItemSprite::create(slice("frame", Size(120, 60), Vec2::ZERO),
                                                   slice("knob", Size(120, 60), Vec2::ZERO));
    image->setPosition(Vec2(-60, -160));
    for (MenuItem* item : std::initializer_list<MenuItem*>{start, locked, image}) menu->addChild(item);
    scene_->addChild(menu);
    start->selected();
    image->selected();

    // Two edit boxes: one showing its placeholder, one its text.
    ui::EditBox* name = ui::EditBox::create(Size(400, 50), "frame", ui::Widget::TextureResType::PLIST);
    name->setAnchorPoint(Vec2::ZERO);
    name->setPosition(Vec2(760, 100));
    name->setPlaceHolder("Your name");
    ui::EditBox* pass = ui::EditBox::create(Size(400, 50), "frame", ui::Widget::TextureResType::PLIST);
    pass->setAnchorPoint(Vec2::ZERO);
    pass->setPosition(Vec2(760, 30));
    pass->setFontColor(Color3B(20, 20, 30));
    pass->setInputFlag(ui::EditBox::InputFlag::PASSWORD);
    pass->setText("secret");
    scene_->addChild(name);
    scene_->addChild(pass);
    step(10);  // the zoom of the pressed item ends

    // Probes of what matters, then the whole screen: the pressed button's
    // face, a stretched panel border, the page that settled, the grey
    // disabled item's colour.
    EXPECT_EQ(shop->face()->getColor(), TestButton::kPressed);
    EXPECT_EQ(locked->getLabel()->getDisplayedColor(), Color3B(126, 126, 126));
    EXPECT_NEAR(start->getScale(), 1.2f, 1e-4f);

    // An opaque picture: blending leaves the frame's alpha alone, so that
    // the PNG looks like the screen.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    renderRunning(Color4F(0.10f, 0.11f, 0.14f, 1.0f));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    EXPECT_EQ(pixel(850, 600).g, 140);  // the second page's colour
    EXPECT_EQ(pixel(31, 500).r, 30);  // the panel's rim, stretched
    // Glyphs land elsewhere in the shared atlas pages when other tests ran
    // first; sampling then rounds a step or two differently, no more.
    EXPECT_TRUE(testsupport::matchesGoldenScreen("ui/gallery", 2));
}

}  // namespace
