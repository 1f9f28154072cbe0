#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/Touch.h"
#include "engine/label/Label.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIButton.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Game/Wiki/WikiMarkup.h"
#include "tests/game/Component/Animation/AniPlayerFixture.h"
#include "tests/support/Golden.h"

namespace tw::test {
namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCJKFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

datafmt::RgbaImage solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    datafmt::RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return img;
}

// Where an item ended up: position, size and tag, in the panel's centred
// coordinates.
struct Box {
    float x, y, w, h;
    int tag;
    bool operator==(const Box& o) const {
        return std::abs(x - o.x) < 0.01f && std::abs(y - o.y) < 0.01f && std::abs(w - o.w) < 0.01f &&
               std::abs(h - o.h) < 0.01f && tag == o.tag;
    }
};
void PrintTo(const Box& b, std::ostream* os) {
    *os << "(" << b.x << "," << b.y << " " << b.w << "x" << b.h << " #" << b.tag << ")";
}

Box boxOf(const engine::Node* n) {
    return {n->getPositionX(), n->getPositionY(), n->getContentSize().width, n->getContentSize().height,
            n->getTag()};
}

// The items of every line in child order, rows opened up.
std::vector<Box> itemsOf(const UIWiki* panel) {
    std::vector<Box> out;
    for (const engine::Node* line : panel->lines()) {
        for (const engine::Node* child : line->getChildren()) {
            if (child->getTag() == UIWiki::kTagSideRow && !child->getChildren().empty()) {
                for (const engine::Node* item : child->getChildren()) out.push_back(boxOf(item));
            } else {
                out.push_back(boxOf(child));
            }
        }
    }
    return out;
}

// The font file the renderers name is DejaVu Sans here (stable metrics);
// three solid images: a 40 x 60 icon, a 50 x 70 frame and a 100 x 8 bar.
class UIWikiTest : public AnimDrawTest {
protected:
    explicit UIWikiTest(const char* font = kLatinFont) {
        bundle_.put("fonts/msyh.ttf", testsupport::readFile(font));
        bundle_.put("ui/icon.png", datafmt::encodePNG(solid(40, 60, 255, 0, 0)));
        bundle_.put("ui/frame.png", datafmt::encodePNG(solid(50, 70, 0, 0, 255)));
        bundle_.put("ui/bar.png", datafmt::encodePNG(solid(100, 8, 0, 255, 0)));
        scene_->addChild(root_);
    }

    // A label as the text renderer makes it.
    static engine::Size labelSize(const std::string& text, int size) {
        engine::Label* label = engine::Label::createWithTTF(text, UIWiki::kFont, float(size));
        label->enableOutline(engine::Color4B::BLACK, 1);
        return label->getContentSize();
    }

    UIWiki* panel(const std::string& markup, int w = 0, int h = 0) {
        testing::internal::CaptureStdout();
        UIWiki* p = UIWiki::create(w, h, markup);
        testing::internal::GetCapturedStdout();
        return p;
    }

    // Images decode at load time here, not on a later main-thread pass.
    void loadAnimation() {
        deferMLGCompletion = false;
        std::map<std::string, std::string> files;
        std::string error;
        ASSERT_TRUE(datafmt::writeSplitArchive(playerArchive(), files, error)) << error;
        for (const auto& [name, bytes] : files) bundle_.put(name, bytes);
        auto list = idList({0});
        testing::internal::CaptureStdout();
        AniData::loadAnimations("ani/ani.a", list, tables_.animations(), tables_.images(), true);
        testing::internal::GetCapturedStdout();
        deferMLGCompletion = true;
    }

    BundleDir bundle_;
    LevelTables tables_{4, 4};
    engine::Node* root_ = engine::Node::create();
};

TEST_F(UIWikiTest, LinesAreStackedFromTheTopWithTheirItemsLeftToRight) {
    const engine::Size ab = labelSize("Ab", 20), big = labelSize("Big", 30);
    // Two texts and an image on one line; a gap line of 20; a line with a
    // centred and a right-anchored image.
    UIWiki* p = panel("[text Ab][text<font-size:30> Big][image ui/icon.png][absLF ][LF<height:20> ]"
                      "[image<anchor:M> ui/bar.png][image<anchor:R> ui/icon.png][absLF ]");
    const float lineW = std::floor(ab.width) + std::floor(big.width) + 40;
    const float lineH = std::max({std::floor(ab.height), std::floor(big.height), 60.0f});
    const float W = std::max(lineW, 140.0f), H = lineH + 20 + 60;
    EXPECT_EQ(p->getContentSize(), engine::Size(W, H));
    EXPECT_EQ(p->lines().size(), 3u);
    EXPECT_EQ(p->totalHeight(), int(H));
    const float top = H / 2, mid1 = top - lineH / 2, mid3 = top - lineH - 20 - 30;
    const std::vector<Box> expected = {
        {-W / 2, mid1, ab.width, ab.height, -1},
        {-W / 2 + ab.width, mid1, big.width, big.height, -1},
        {-W / 2 + ab.width + big.width, mid1, 40, 60, -1},
        {0, mid3, 100, 8, -1},
        {W / 2, mid3, 40, 60, -1},
    };
    EXPECT_EQ(itemsOf(p), expected);
    // The gap line is a 5 x 20 node of its own.
    EXPECT_EQ(p->lines().at(1)->getContentSize(), engine::Size(5, 20));
    EXPECT_EQ(p->lines().at(1)->getChildrenCount(), 0);
    EXPECT_EQ(p->lines().at(0)->getContentSize(), engine::Size(lineW, lineH));
}

// The goods-information pattern: a side icon with a frame behind it, rows
// beside it (a gap row, an indented row), then a line under the column.
TEST_F(UIWikiTest, SideColumnRowsBesideTheSideElement) {
    const engine::Size ab = labelSize("Ab", 20), cd = labelSize("Cd", 20), under = labelSize("under", 20);
    std::string markup = makeWikiImage("ui/icon.png", false, false, 0, true, false, false, 1) +
                         makeWikiImage("ui/frame.png", false, false, 2, false, true, true, 1) + wikiRltLFO() +
                         makeWikiText("Ab", 20, 0xffffff, false, 0, false) + wikiRltLFn() + makeWikiLF(5) +
                         wikiRltLFn() + makeWikiIndent(20) + makeWikiText("Cd", 20, 0xffffff, false, 0, false) +
                         wikiRltLFn() + wikiRltLFE() + wikiAbsLF() +
                         makeWikiText("under", 20, 0xffffff, true, 0, false);
    UIWiki* p = panel(markup);
    const int S = std::max(int(ab.height) + 5 + int(cd.height), 60);
    EXPECT_EQ(p->sideHeight(), S);
    const float W = std::max({40 + std::floor(ab.width), 60 + std::floor(cd.width), std::floor(under.width)});
    const float H = float(S) + std::floor(under.height);
    ASSERT_EQ(p->getContentSize(), engine::Size(W, H));
    ASSERT_EQ(p->lines().size(), 2u);
    engine::Node* line = p->lines().at(0);
    EXPECT_EQ(line->getTag(), UIWiki::kTagSideLine);
    ASSERT_EQ(line->getChildrenCount(), 6);  // icon, frame, row, gap row, indent, row

    // Rows share the column's height by the children that are rows at
    // the time (the indent before the second row counts as an item).
    const float top = H / 2, x0 = -W / 2;
    const int rowH4 = S / 4, rowH3 = S / 3;
    const float middle = top - float(S / 2);
    const std::vector<Box> expected = {
        {x0, middle, 40, 60, UIWiki::kTagSideElement},
        {x0 + 20, middle - 30, 50, 70, UIWiki::kTagBackground},
        {x0 + 40, top - float(rowH4 / 2), ab.width, ab.height, -1},
        {x0 + 40, top - float(rowH4 + rowH4 / 2), 5, 5, UIWiki::kTagSideRow},
        {x0 + 40, middle, 20, 5, -1},
        {x0 + 60, top - float(rowH3 * 2 + rowH3 / 2), cd.width, cd.height, -1},
        {x0, top - float(S) - std::floor(under.height) / 2, under.width, under.height, -1},
    };
    EXPECT_EQ(itemsOf(p), expected);
    EXPECT_EQ(line->getChildren().at(1)->getLocalZOrder(), -1);  // the frame is drawn behind
}

// The line break after a side column keeps the column's size on its line
// (what follows the column is 0 x 0 in the builders' pattern), so centring
// the lines centres the column too.
TEST_F(UIWikiTest, CentringKeepsASideColumnInsideThePanel) {
    const engine::Size ab = labelSize("Ab", 20), wide = labelSize("a much wider line below", 20);
    UIWiki* p = panel(makeWikiImage("ui/icon.png", false, false, 0, true, false, false, 1) + wikiRltLFO() +
                      makeWikiText("Ab", 20, 0xffffff, false, 0, false) + wikiRltLFn() + wikiRltLFE() + wikiAbsLF() +
                      makeWikiText("a much wider line below", 20, 0xffffff, true, 0, false));
    p->alignLinesCenter();
    const float W = std::floor(wide.width), side = 40 + std::floor(ab.width);
    EXPECT_EQ(p->lines().at(0)->getPositionX(), W / 2 - side / 2);
}

// Wrapping limit, centred lines, colours in every written form.
TEST_F(UIWikiTest, TextWrapsColoursAndCentredLines) {
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "word ";
    // A text exactly as wide as a fixed panel stays one line; a pixel
    // narrower panel wraps it 10 inside its edge.
    const std::string pair = "two words";
    const float exact = labelSize(pair, 20).width;
    ASSERT_EQ(exact, std::floor(exact)) << "the boundary rows need a whole width";
    struct Wrap {
        std::string text;
        int w, h;
        float limit;  // 0: not wrapped
    } wraps[] = {
        {longText, 0, 0, 440},
        {longText, 300, 200, 290},
        // Given a width and growing in height: wrapped at that width.
        {longText, 800, 0, 790},
        {longText, 300, 0, 290},
        {pair, int(exact), 200, 0},
        {pair, int(exact) - 1, 200, exact - 11},
    };
    for (const Wrap& c : wraps) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " letters in " << c.w << " x " << c.h);
        UIWiki* p = panel("[text " + c.text + "][absLF ]", c.w, c.h);
        auto* label = static_cast<engine::Label*>(p->lines().at(0)->getChildren().at(0));
        EXPECT_EQ(label->getDimensions().width, c.limit);
        if (c.limit == 0) {
            EXPECT_EQ(label->getContentSize().width, exact);
            EXPECT_EQ(label->getStringNumLines(), 1);
        } else {
            EXPECT_LE(label->getContentSize().width, c.limit);
            EXPECT_GT(label->getStringNumLines(), 1);
        }
    }
    const std::pair<const char*, engine::Color3B> colours[] = {
        {"0xfcff00", {252, 255, 0}}, {"fcff00x", {252, 255, 0}}, {"16580352", {252, 255, 0}},
        {"fcff00", {0, 0, 0}},       {"x", {0, 0, 0}},           {"", {0, 0, 0}},
    };
    for (const auto& [written, colour] : colours) {
        UIWiki* p = panel(std::string("[text<font-color:") + written + "> c][absLF ]");
        EXPECT_EQ(p->lines().at(0)->getChildren().at(0)->getColor(), colour) << written;
    }
    EXPECT_EQ(panel("[text c][absLF ]")->lines().at(0)->getChildren().at(0)->getColor(), engine::Color3B::WHITE);

    const engine::Size wide = labelSize("a wide line here", 20), small = labelSize("ab", 20);
    UIWiki* p = panel(makeWikiText("a wide line here", 20, 0, true, 0, false) + makeWikiText("ab", 20, 0, true, 2, false) +
                      makeWikiText("ab", 20, 0, true, 0, false) + makeWikiLF(10));
    p->alignLinesCenter();
    const float W = std::floor(wide.width);
    ASSERT_EQ(p->lines().size(), 4u);
    EXPECT_EQ(p->lines().at(0)->getPositionX(), W / 2 - W / 2);
    EXPECT_EQ(p->lines().at(1)->getTag(), UIWiki::kTagCentredLine);
    EXPECT_EQ(p->lines().at(1)->getPositionX(), 0);  // left alone: its label is centred already
    EXPECT_EQ(p->lines().at(1)->getChildren().at(0)->getPositionX(), 0);
    EXPECT_EQ(p->lines().at(2)->getPositionX(), W / 2 - std::floor(small.width) / 2);
    EXPECT_EQ(p->lines().at(3)->getPositionX(), -2.5f);  // the gap line
}

// Backgrounds and fills do not widen their line; a fill raises it and is
// stretched to the panel; scale 0 hides an image and gives it no extent.
TEST_F(UIWikiTest, BackgroundsFillsAndScales) {
    UIWiki* front = panel("[image ui/icon.png][image<isBg:T;BgDown:F;anchor:M> ui/frame.png][absLF ]");
    EXPECT_EQ(front->getContentSize(), engine::Size(40, 60));
    engine::Node* frame = front->lines().at(0)->getChildren().at(1);
    EXPECT_EQ(frame->getLocalZOrder(), 1);
    EXPECT_EQ(boxOf(frame), (Box{-20 + 20, 0, 50, 70, UIWiki::kTagBackground}));

    UIWiki* fill = panel("[image<isFill:T> ui/bar.png][absLF ][image ui/icon.png][absLF ]", 300, 200);
    engine::Node* bar = fill->lines().at(0)->getChildren().at(0);
    EXPECT_EQ(fill->lines().at(0)->getContentSize(), engine::Size(0, 8));
    EXPECT_EQ(bar->getTag(), UIWiki::kTagFill);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 3.0f);

    UIWiki* scaled = panel("[image<scale:0.5> ui/icon.png][image<scale:0> ui/bar.png][image<scale:2> ui/bar.png][absLF ]");
    EXPECT_EQ(scaled->getContentSize(), engine::Size(20 + 0 + 200, 30));
}

// Items after the last line break still show; a fixed panel keeps its
// size; a grow-mode panel stops at 600 points.
TEST_F(UIWikiTest, SizesAndTheLastOpenLine) {
    UIWiki* open = panel("[image ui/icon.png][absLF ][image ui/bar.png]");
    ASSERT_EQ(open->lines().size(), 2u);
    EXPECT_EQ(open->getContentSize(), engine::Size(100, 68));

    UIWiki* fixed = panel("[image ui/icon.png][absLF ]", 300, 100);
    EXPECT_EQ(fixed->getContentSize(), engine::Size(300, 100));
    EXPECT_EQ(itemsOf(fixed), (std::vector<Box>{{-150, 50 - 30, 40, 60, -1}}));

    std::string tall;
    for (int i = 0; i < 12; ++i) tall += "[image ui/icon.png][absLF ]";
    UIWiki* grown = panel(tall);
    EXPECT_EQ(grown->getContentSize(), engine::Size(40, 600));
    EXPECT_EQ(grown->fixedHeight(), 600);

    // The same panel rebuilt.
    grown->setPosition(300, 200);
    grown->resetWiki(0, 0, "[image ui/bar.png][absLF ]");
    EXPECT_EQ(grown->getContentSize(), engine::Size(100, 8));
    EXPECT_EQ(grown->lines().size(), 1u);
    EXPECT_EQ(grown->getPosition(), engine::Vec2(300, 200));

    // Markup that opens a side column and never closes it.
    UIWiki* unclosed = panel("[image<isrltLF:T> ui/icon.png][rltLFO ][image ui/bar.png]");
    EXPECT_EQ(unclosed->getContentSize(), engine::Size(140, 60));
    EXPECT_EQ(unclosed->lines().at(0)->getTag(), UIWiki::kTagSideLine);
}

// A vertical gap or a scroll region drops a line still open; nothing of
// the dropped items' size is left to the line that follows.
TEST_F(UIWikiTest, ADroppedLineLeavesNoSizeBehind) {
    struct Case {
        const char* name;
        std::string markup;
        engine::Size panel;
        engine::Size barLine;  // the line (or region row) holding the bar
        float scrollHeight;
    };
    const Case cases[] = {
        {"gap", "[image ui/icon.png][LF<height:20> ][image ui/bar.png][absLF ]", {100, 28}, {100, 8}, 0},
        {"region", "[image ui/icon.png][scrollO ][image ui/bar.png][absLF ][scrollE ]", {100, 8}, {100, 8}, 8},
        {"gap in a region", "[scrollO ][image ui/icon.png][LF<height:20> ][image ui/bar.png][absLF ][scrollE ]",
         {100, 28}, {100, 8}, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIWiki* p = panel(c.markup);
        EXPECT_EQ(p->getContentSize(), c.panel);
        EXPECT_EQ(p->widestLine(), 100);
        EXPECT_EQ(p->scrollHeight(), c.scrollHeight);
        const engine::Node* barLine = nullptr;
        auto look = [&](const engine::Node* line) {
            for (const engine::Node* item : line->getChildren())
                if (item->getContentSize() == engine::Size(100, 8)) barLine = line;
        };
        for (const engine::Node* line : p->lines()) {
            look(line);
            if (line->getTag() == UIWiki::kTagScroll)
                for (const engine::Node* row : static_cast<const pel::UIScrollView*>(line)->getChildren()) look(row);
        }
        ASSERT_NE(barLine, nullptr);
        EXPECT_EQ(barLine->getContentSize(), c.barLine);
    }
}

// A 100 x 50 button with its listener, placed by hand.
class PanelButton : public UIButton {
public:
    static PanelButton* create() {
        return engine::createWith<PanelButton>([](PanelButton* b) {
            b->setContentSize(engine::Size(100, 50));
            b->setTouchFlags(true, false, false, false);
            return b->createTouchListener(false, true, false, 0);
        });
    }

protected:
    friend struct engine::Creator;
    PanelButton() = default;
};

// A button placed on a panel takes its taps: the panel is a screen layer
// whose touch flag is on; the back key is not its own.
TEST_F(UIWikiTest, AButtonOnThePanelTakesItsTaps) {
    UIWiki* p = panel("[image ui/frame.png][absLF ]", 300, 200);
    p->draggable_ = false;
    p->setWikiTouchSwallow(false);
    root_->addChild(p);
    p->setPosition(640, 360);
    PanelButton* button = PanelButton::create();
    button->setPosition(-50, -25);  // 590..690 x 335..385 on screen
    p->addChild(button, 5);
    int clicks = 0;
    button->setClickCallback([&](engine::Ref*) { ++clicks; });
    render();

    engine::GLViewImpl* view = view_;
    intptr_t id = 9;
    float x = 640, y = 720 - 360;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_EQ(clicks, 1);
    float outX = 800;
    view->handleTouchesBegin(1, &id, &outX, &y);
    view->handleTouchesEnd(1, &id, &outX, &y);
    EXPECT_EQ(clicks, 1) << "beside the button";
    auto* layer = dynamic_cast<TWUILayer*>(p);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isBackKeyEnabled());
}

// A nine-slice background frames the text block: 26 points wider, 30
// higher, centred; the panel (and its touch rectangle) takes its size.
TEST_F(UIWikiTest, NineSliceBackground) {
    bundle_.put("ui/box.png", datafmt::encodePNG(solid(30, 30, 128, 128, 128)));
    UIWiki* p = UIWiki::createWithBackground(0, 0, "[image ui/icon.png][absLF ]", "ui/box.png");
    ASSERT_NE(p->background(), nullptr);
    EXPECT_EQ(p->getContentSize(), engine::Size(66, 90));
    EXPECT_EQ(p->background()->getContentSize(), engine::Size(66, 90));
    EXPECT_EQ(p->background()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(itemsOf(p), (std::vector<Box>{{-20, 0, 40, 60, -1}}));  // laid out in the 40 x 60 block
    p->setPosition(640, 360);
    root_->addChild(p);
    render();
    EXPECT_EQ(pixel(640 - 33 + 3, 360), (testsupport::RGBA{128, 128, 128, 255}));
    EXPECT_EQ(pixel(640, 360 + 45 - 3), (testsupport::RGBA{128, 128, 128, 255}));
    EXPECT_EQ(pixel(640, 360), (testsupport::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pixel(640 - 33 - 3, 360), (testsupport::RGBA{0, 0, 0, 255}));

    // Fixed size; then rebuilt without, and with a background that cannot load.
    UIWiki* fixed = UIWiki::createWithBackground(300, 100, "[image ui/icon.png][absLF ]", "ui/box.png");
    EXPECT_EQ(fixed->getContentSize(), engine::Size(326, 130));
    fixed->resetWiki(0, 0, "[image ui/bar.png][absLF ]");
    EXPECT_EQ(fixed->background(), nullptr);
    EXPECT_EQ(fixed->getContentSize(), engine::Size(100, 8));
    testing::internal::CaptureStdout();
    fixed->resetWiki(0, 0, "[image ui/bar.png][absLF ]", true, "ui/missing.png");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(fixed->background(), nullptr);
    EXPECT_EQ(fixed->getContentSize(), engine::Size(126, 38));
}

// Images resolve only under the resource root; a missing file, a label of
// size 0, and side-column items without a column are skipped.
TEST_F(UIWikiTest, ItemsThatCannotBeShownAreSkipped) {
    std::string outside = bundle_ / "ui/icon.png";
    const char* cases[] = {"[image ../ui/icon.png]", "[image ui/../ui/icon.png]", "[image ui/missing.png]",
                           "[text<font-size:0> zero]", "[text<font-size:x> zero]", "[rltLFn ][rltLFE ]",
                           "[imageData 0011]", "[wikiitem x]"};
    for (const char* markup : cases) {
        UIWiki* p = panel(std::string(markup) + "[absLF ]");
        EXPECT_EQ(p->lines().size(), 0u) << markup;
        EXPECT_EQ(p->getContentSize(), engine::Size(0, 0)) << markup;
    }
    UIWiki* p = panel("[image " + outside + "][absLF ]");
    EXPECT_EQ(p->lines().size(), 0u) << outside;
}

// An animation unit: its box is its size; isHold 0 keeps the frame sqId,
// 1 plays on; as a side element it heads a column.
TEST_F(UIWikiTest, AnimationItems) {
    loadAnimation();
    // Frame box kind 1 of the test figure: (-20, -80, 30, 0) -> 50 x 80.
    UIWiki* held = panel(makeWikiAnimation(0, 0, true, 0, false, false, 0, false, 1, 1, 0));
    scene_->addChild(held);
    held->setPosition(640, 360);
    ASSERT_EQ(held->lines().size(), 1u);
    auto* player = static_cast<AniPlayer*>(held->lines().at(0)->getChildren().at(0));
    EXPECT_EQ(held->getContentSize(), engine::Size(50, 80));
    // Placed like a left-anchored sprite, moved by half its box.
    EXPECT_EQ(player->getPosition(), engine::Vec2(-25 + 25, 0 + 40));
    EXPECT_EQ(player->curFrameIndex(), 1);
    for (int i = 0; i < 10; ++i) render();
    EXPECT_EQ(player->curFrameIndex(), 1);

    // In a scroll region's row the same: top-aligned, moved by half its box,
    // so that it stands beside its row's other items.
    UIWiki* scrolled = panel(std::string(wikiScrollO()) + "[image ui/bar.png]" +
                             makeWikiAnimation(0, 0, true, 0, false, false, 0, false, 1, 1, 0) + wikiScrollE());
    pel::UIScrollView* region = static_cast<pel::UIScrollView*>(scrolled->getChildByTag(UIWiki::kTagScroll));
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->getChildren().size(), 1u);
    const engine::Node* row = region->getChildren().at(0);
    ASSERT_EQ(row->getChildren().size(), 2u);
    EXPECT_EQ(row->getChildren().at(0)->getPosition(), engine::Vec2(0, 80 - 4));
    EXPECT_EQ(row->getChildren().at(1)->getPosition(), engine::Vec2(100 + 25, 80 - 40 + 40));

    UIWiki* playing = panel(makeWikiAnimation(0, 0, true, 0, false, false, 0, false, 0.5f, 1, 1));
    scene_->addChild(playing);
    auto* runner = static_cast<AniPlayer*>(playing->lines().at(0)->getChildren().at(0));
    EXPECT_EQ(playing->getContentSize(), engine::Size(25, 40));
    std::vector<int> frames;
    for (int i = 0; i < 12; ++i) {
        render();
        frames.push_back(runner->curFrameIndex());
    }
    EXPECT_NE(std::find(frames.begin(), frames.end(), 0), frames.end()) << "loops back to the first frame";
    EXPECT_NE(std::find(frames.begin(), frames.end(), 2), frames.end());
}

// Keep-on-screen works on the panel's bounds in the window, one edge per
// frame, and leaves a panel larger than the window alone on that axis.
TEST_F(UIWikiTest, KeepsItselfInsideTheWindow) {
    UIWiki* p = panel("[image ui/bar.png][absLF ]", 200, 100);
    root_->addChild(p);
    p->setPosition(1250, -10);
    render();
    EXPECT_EQ(p->getPosition(), engine::Vec2(1180, -10));
    render();
    EXPECT_EQ(p->getPosition(), engine::Vec2(1180, 50));
    render();
    EXPECT_EQ(p->getPosition(), engine::Vec2(1180, 50));

    // Under a moved and scaled parent the window bounds decide.
    root_->setPosition(100, 0);
    root_->setScale(2);
    p->setPosition(570, 200);  // world x 1240, half width 200
    render();
    EXPECT_EQ(p->getPosition(), engine::Vec2(490, 200));  // right edge at 1280 in the window

    root_->setPosition(0, 0);
    root_->setScale(1);
    UIWiki* wide = panel("[image ui/bar.png][absLF ]", 1400, 100);
    root_->addChild(wide);
    wide->setPosition(640, 360);
    render();
    render();
    EXPECT_EQ(wide->getPosition(), engine::Vec2(640, 360));
    wide->setPosition(600, 30);  // still fixed vertically
    render();
    EXPECT_EQ(wide->getPosition(), engine::Vec2(600, 50));
}

// The panel claims touches inside its rectangle and follows a drag when
// draggable.
TEST_F(UIWikiTest, TouchesAndDragging) {
    // A listener under the panel (added first, so drawn below it).
    std::vector<engine::Vec2> below;
    auto* under = engine::EventListenerTouchOneByOne::create();
    under->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        below.push_back(t->getLocation());
        return false;
    };
    director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(under, root_);
    UIWiki* p = panel("[image ui/bar.png][absLF ]", 200, 100);
    root_->addChild(p);
    p->setPosition(640, 360);
    render();
    engine::GLViewImpl* view = view_;
    // View coordinates have their origin at the top left.
    auto touch = [&](intptr_t id, float x, float y, float toX, float toY) {
        float vy = 720 - y, ty = 720 - toY;
        view->handleTouchesBegin(1, &id, &x, &vy);
        view->handleTouchesMove(1, &id, &toX, &ty);
        view->handleTouchesEnd(1, &id, &toX, &ty);
    };
    touch(1, 100, 100, 300, 300);  // outside: not claimed
    EXPECT_EQ(p->getPosition(), engine::Vec2(640, 360));
    EXPECT_EQ(below, (std::vector<engine::Vec2>{{100, 100}}));
    touch(2, 700, 380, 720, 350);
    EXPECT_EQ(p->getPosition(), engine::Vec2(660, 330));
    EXPECT_EQ(below.size(), 1u) << "claimed and swallowed by the panel";
    p->draggable_ = false;
    touch(3, 700, 380, 720, 350);
    EXPECT_EQ(p->getPosition(), engine::Vec2(660, 330));
}

// ------------------------------------------------------------ scroll regions

pel::UIScrollView* regionOf(const UIWiki* panel) {
    return static_cast<pel::UIScrollView*>(panel->getChildByTag(UIWiki::kTagScroll));
}

// The items of the region's rows, in the inner container's coordinates.
std::vector<Box> regionItems(const pel::UIScrollView* region) {
    std::vector<Box> out;
    for (const engine::Node* row : region->getChildren())
        for (const engine::Node* item : row->getChildren()) out.push_back(boxOf(item));
    return out;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The region's rows are stacked from the top of its content, their items
// top-aligned from its left edge; the region takes the height the other
// lines leave, and opens at the top of its content.
TEST_F(UIWikiTest, ScrollRegionLayout) {
    const std::string icon = "[image ui/icon.png][absLF ]";  // 40 x 60
    struct Case {
        const char* name;
        std::string markup;
        int w, h;
        engine::Size panel;
        Box region;                  // position and size in the panel
        engine::Size inner;          // the content
        std::vector<Box> items;      // in the content, top row first
        float scrollHeight;
    };
    const Case cases[] = {
        {"grows",
         icon + "[scrollO ][image ui/bar.png][image ui/icon.png][absLF ][LF<height:20> ][image ui/frame.png][absLF ]"
                "[scrollE ][image ui/bar.png][absLF ]",
         0, 0, {140, 218}, {-70, -101, 140, 150, UIWiki::kTagScroll}, {140, 150},
         {{0, 146, 100, 8, -1}, {100, 120, 40, 60, -1}, {0, 35, 50, 70, -1}}, 150},
        {"capped at 600", icon + "[scrollO ]" + repeat(icon, 12) + "[scrollE ]", 0, 0, {40, 600},
         {-20, -300, 40, 540, UIWiki::kTagScroll}, {40, 720},
         {{0, 690, 40, 60, -1}, {0, 630, 40, 60, -1}, {0, 570, 40, 60, -1}, {0, 510, 40, 60, -1},
          {0, 450, 40, 60, -1}, {0, 390, 40, 60, -1}, {0, 330, 40, 60, -1}, {0, 270, 40, 60, -1},
          {0, 210, 40, 60, -1}, {0, 150, 40, 60, -1}, {0, 90, 40, 60, -1}, {0, 30, 40, 60, -1}},
         720},
        // Content lower than the region fills it from the top.
        {"fixed", icon + "[scrollO ]" + icon + icon + "[scrollE ]", 300, 200, {300, 200},
         {-150, -100, 300, 140, UIWiki::kTagScroll}, {300, 140}, {{0, 110, 40, 60, -1}, {0, 50, 40, 60, -1}}, 120},
        // The other lines take the whole panel: the region is closed, not
        // given a negative height.
        {"no room left", repeat(icon, 11) + "[scrollO ][image ui/bar.png][absLF ][scrollE ]", 0, 0, {100, 600},
         {-50, -360, 100, 0, UIWiki::kTagScroll}, {100, 8}, {{0, 4, 100, 8, -1}}, 8},
        {"fixed, no room left", repeat(icon, 4) + "[scrollO ]" + icon + "[scrollE ]", 200, 200, {200, 200},
         {-100, -140, 200, 0, UIWiki::kTagScroll}, {200, 60}, {{0, 30, 40, 60, -1}}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIWiki* p = panel(c.markup, c.w, c.h);
        EXPECT_EQ(p->getContentSize(), c.panel);
        EXPECT_EQ(p->scrollHeight(), c.scrollHeight);
        pel::UIScrollView* region = regionOf(p);
        ASSERT_NE(region, nullptr);
        EXPECT_NE(std::find(p->lines().begin(), p->lines().end(), region), p->lines().end());
        EXPECT_EQ(boxOf(region), c.region);
        EXPECT_EQ(region->getAnchorPoint(), engine::Vec2(0, 0));
        EXPECT_EQ(region->getInnerContainerSize(), c.inner);
        EXPECT_FLOAT_EQ(region->getInnerContainer()->getPositionY(), c.region.h - c.inner.height) << "at the top";
        EXPECT_EQ(regionItems(region), c.items);
        EXPECT_EQ(region->getDirection(), engine::ui::ScrollView::Direction::VERTICAL);
        EXPECT_TRUE(region->isSwallowTouches());
    }

    // The lines around the region keep their places; centring leaves the
    // region, which spans the panel, where it is.
    UIWiki* p = panel(cases[0].markup);
    ASSERT_EQ(p->lines().size(), 3u);
    EXPECT_EQ(p->totalHeight(), 68);
    EXPECT_EQ(itemsOf(p).front(), (Box{-70, 79, 40, 60, -1}));
    EXPECT_EQ(boxOf(p->lines().at(2)->getChildren().at(0)), (Box{-70, -105, 100, 8, -1}));
    p->alignLinesCenter();
    EXPECT_EQ(p->lines().at(0)->getPositionX(), 70 - 20);
    EXPECT_EQ(regionOf(p)->getPosition(), engine::Vec2(-70, -101));

    // An empty region; a region never closed keeps what it holds.
    UIWiki* empty = panel("[scrollO ][scrollE ]");
    ASSERT_NE(regionOf(empty), nullptr);
    EXPECT_EQ(empty->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(regionOf(empty)->getContentSize(), engine::Size(0, 0));
    UIWiki* open = panel("[scrollO ][image ui/icon.png]");
    EXPECT_EQ(open->getContentSize(), engine::Size(40, 60));
    EXPECT_EQ(regionItems(regionOf(open)), (std::vector<Box>{{0, 30, 40, 60, -1}}));

    // Rebuilt without a region, the old one and its lines are gone.
    p->resetWiki(0, 0, icon);
    EXPECT_EQ(regionOf(p), nullptr);
    EXPECT_EQ(p->scrollHeight(), 0);
    EXPECT_EQ(p->getContentSize(), engine::Size(40, 60));
}

// The region gets its side bar beside it in the panel, scrolls under a drag
// (claiming it, so the panel stays put), and clips what lies outside it.
TEST_F(UIWikiTest, ScrollRegionScrollsUnderADragWithItsSideBar) {
    bundle_.put("celatiao.png", datafmt::encodePNG(solid(10, 40, 0, 0, 255)));
    bundle_.put("bag_0.png", datafmt::encodePNG(solid(10, 20, 255, 255, 0)));
    UIWiki* p = panel("[image ui/icon.png][absLF ][scrollO ]" + repeat("[image ui/icon.png][absLF ]", 12) + "[scrollE ]");
    pel::UIScrollView* region = regionOf(p);
    ASSERT_NE(region->getScrollBarTrack(), nullptr);
    EXPECT_EQ(region->getScrollBarTrack()->getParent(), p);
    EXPECT_EQ(region->getScrollBarTrack()->getPosition(), engine::Vec2(20, -300));
    EXPECT_EQ(region->getScrollBarTrack()->getContentSize(), engine::Size(10, 540));
    EXPECT_EQ(region->getScrollBarThumb()->getPosition(), engine::Vec2(25, 240));

    p->setPosition(640, 360);
    root_->addChild(p);
    render();
    // The panel spans y 60..660 on screen, the region 60..600; its content
    // runs 180 points further down, clipped.
    EXPECT_EQ(pixel(630, 62), (testsupport::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pixel(630, 57), (testsupport::RGBA{0, 0, 0, 255}));
    EXPECT_EQ(pixel(665, 300), (testsupport::RGBA{0, 0, 255, 255})) << "the track";

    engine::GLViewImpl* view = view_;
    intptr_t id = 7;
    auto at = [](float x, float y) { return std::pair<float, float>(x, 720 - y); };
    auto [x0, y0] = at(640, 300);
    view->handleTouchesBegin(1, &id, &x0, &y0);
    for (float dy : {10.0f, 30.0f, 60.0f}) {
        auto [x, y] = at(640, 300 + dy);
        view->handleTouchesMove(1, &id, &x, &y);
    }
    auto [x1, y1] = at(640, 360);
    view->handleTouchesEnd(1, &id, &x1, &y1);
    EXPECT_GT(region->getInnerContainer()->getPositionY(), -180.0f) << "the content moved up";
    EXPECT_EQ(p->getPosition(), engine::Vec2(640, 360)) << "the panel did not follow";
}

// A drag of the panel sets the region's size again to refresh its
// clipping; the content stays where the reader scrolled it.
TEST_F(UIWikiTest, DraggingThePanelKeepsTheRegionScrolled) {
    UIWiki* p = panel("[image ui/icon.png][absLF ][scrollO ]" + repeat("[image ui/icon.png][absLF ]", 12) + "[scrollE ]");
    p->setPosition(640, 360);
    root_->addChild(p);
    render();
    pel::UIScrollView* region = regionOf(p);
    region->getInnerContainer()->setPositionY(-100);  // scrolled part of the way
    engine::GLViewImpl* view = view_;
    intptr_t id = 8;
    float x = 640, y = 720 - 630, toY = 720 - 620;  // on the title line, above the region
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesMove(1, &id, &x, &toY);
    view->handleTouchesEnd(1, &id, &x, &toY);
    EXPECT_EQ(p->getPosition(), engine::Vec2(640, 350));
    EXPECT_FLOAT_EQ(region->getInnerContainer()->getPositionY(), -100.0f);
}

// A Latin and CJK panel with outline, an image and an animation frame.
class UIWikiGoldenTest : public UIWikiTest {
protected:
    UIWikiGoldenTest() : UIWikiTest(kCJKFont) {}
};

TEST_F(UIWikiGoldenTest, Panel) {
    loadAnimation();
    std::string markup = makeWikiText("\xe5\xaf\x8c\xe6\x96\x87\xe6\x9c\xac", 28, 0xfcff00, false, 2, false) +
                         makeWikiImage("ui/bar.png", true, true, 2, false, true, true, 1) + makeWikiLF(10) +
                         makeWikiImage("ui/icon.png", false, false, 0, true, false, false, 1) + wikiRltLFO() +
                         makeWikiIndent(10) +
                         makeWikiText("Level 12 \xe7\xad\x89\xe7\xba\xa7", 20, 0xffffff, false, 0, false) +
                         wikiRltLFn() + makeWikiText("\xe6\x94\xbb\xe5\x87\xbb +30", 20, 0x00ff00, false, 0, false) +
                         wikiRltLFn() + wikiRltLFE() + wikiAbsLF() + makeWikiLF(10) +
                         makeWikiAnimation(0, 0, false, 0, false, false, 0, false, 1, 0, 0) +
                         makeWikiText("An animation frame", 20, 0xff8000, true, 0, false);
    UIWiki* p = panel(markup);
    p->setPosition(640, 360);
    scene_->addChild(p);
    render(engine::Color4F(0.2f, 0.2f, 0.3f, 1));
    EXPECT_TRUE(testsupport::matchesGoldenScreen("wiki/panel", 2));
    // Probes: the icon is red, the stretched bar green across the panel.
    engine::Node* side = p->lines().at(2);
    const engine::Vec2 icon = side->convertToWorldSpace(side->getChildren().at(0)->getPosition() + engine::Vec2(20, 0));
    EXPECT_EQ(pixel(int(icon.x), int(icon.y)), (testsupport::RGBA{255, 0, 0, 255}));
    const engine::Size size = p->getContentSize();
    engine::Node* title = p->lines().at(0);
    const engine::Vec2 barAt = title->convertToWorldSpace(title->getChildren().at(1)->getPosition());
    EXPECT_EQ(pixel(int(640 - size.width / 2 + 2), int(barAt.y)), (testsupport::RGBA{0, 255, 0, 255}));
    EXPECT_EQ(pixel(int(640 + size.width / 2 - 2), int(barAt.y)), (testsupport::RGBA{0, 255, 0, 255}));
}

// A fixed panel: a centred title, a scroll region of rows that runs past
// its bottom (clipped), its side bar, and a line under it.
TEST_F(UIWikiGoldenTest, ScrollRegion) {
    bundle_.put("celatiao.png", datafmt::encodePNG(solid(10, 40, 90, 90, 160)));
    bundle_.put("bag_0.png", datafmt::encodePNG(solid(10, 20, 255, 255, 0)));
    std::string rows;
    for (int i = 1; i <= 8; ++i)
        rows += makeWikiImage("ui/icon.png", false, false, 0, false, false, false, 1) + makeWikiIndent(10) +
                makeWikiText("\xe7\xac\xac " + std::to_string(i) + " row", 22, 0xffffff, true, 0, false);
    std::string markup = makeWikiText("\xe6\xbb\x9a\xe5\x8a\xa8 Scroll", 28, 0xfcff00, true, 2, false) +
                         wikiScrollO() + rows + wikiScrollE() +
                         makeWikiText("Below the region", 20, 0x00ff00, true, 0, false);
    UIWiki* p = panel(markup, 320, 300);
    p->setPosition(640, 360);
    scene_->addChild(p);
    render(engine::Color4F(0.2f, 0.2f, 0.3f, 1));
    EXPECT_TRUE(testsupport::matchesGoldenScreen("wiki/scroll", 2));
    // Probes: the icons' column is red down to the region's bottom edge and
    // stops there; the bar stands right of the region.
    pel::UIScrollView* region = regionOf(p);
    ASSERT_NE(region, nullptr);
    const engine::Vec2 low = region->convertToWorldSpace(engine::Vec2::ZERO);
    EXPECT_EQ(low.x, 480);
    EXPECT_EQ(pixel(int(low.x) + 20, int(low.y) + 2), (testsupport::RGBA{255, 0, 0, 255}));
    EXPECT_NE(pixel(int(low.x) + 20, int(low.y) - 2), (testsupport::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pixel(int(low.x) + 325, int(low.y) + 10), (testsupport::RGBA{90, 90, 160, 255}));
}

}  // namespace
}  // namespace tw::test
