#include "game/Game/Scene/GUIMLGScanLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/label/Label.h"
#include "engine/renderer/Texture2D.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Map/MapData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Scene/ReminderTestKit.h"
#include "tests/support/Files.h"

namespace tw::test {
namespace {

using engine::Vec2;

// An image of one colour, as a loaded MLG image holds it.
struct Image {
    int w, h;
    engine::Color4B colour;
};

// The three lists the viewer pages through, swapped in for the test and
// given back after it; the level's animations name the images they use.
class GUIMLGScanLayerTest : public uitest::UITest {
protected:
    GUIMLGScanLayerTest()
        : savedLevel_(ResourceLoader::globals().levelMLGs),
          savedAnimations_(ResourceLoader::globals().levelAnimations),
          savedUI_(UIResourceData::instance().uiMLGs()),
          savedMap_(MapData::mapMLGs()) {
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
        ResourceLoader::globals().levelMLGs = TWVectorT<ContractionMLG*>();
        ResourceLoader::globals().levelAnimations = TWVectorT<AniData*>();
        UIResourceData::instance().uiMLGs() = TWVectorT<ContractionMLG*>();
        MapData::mapMLGs() = TWVectorT<ContractionMLG*>();
    }

    ~GUIMLGScanLayerTest() override {
        scene_->removeAllChildren();
        for (TWVectorT<ContractionMLG*>* list :
             {&ResourceLoader::globals().levelMLGs, &UIResourceData::instance().uiMLGs(), &MapData::mapMLGs()})
            for (uint32_t i = 0; i < list->getSize(); ++i) delete (*list)[i];
        for (uint32_t i = 0; i < ResourceLoader::globals().levelAnimations.getSize(); ++i)
            delete ResourceLoader::globals().levelAnimations[i];
        ResourceLoader::globals().levelMLGs = savedLevel_;
        ResourceLoader::globals().levelAnimations = savedAnimations_;
        UIResourceData::instance().uiMLGs() = savedUI_;
        MapData::mapMLGs() = savedMap_;
    }

    // A list with an image where one is given and null elsewhere.
    TWVectorT<ContractionMLG*> list(const std::vector<const Image*>& images) {
        TWVectorT<ContractionMLG*> out;
        out.init(static_cast<uint32_t>(images.size()));
        for (uint32_t i = 0; i < images.size(); ++i) {
            if (!images[i]) continue;
            auto* mlg = new ContractionMLG();
            mlg->texture = texture(images[i]->w, images[i]->h, images[i]->colour);  // the image owns it
            out[i] = mlg;
        }
        return out;
    }

    // Level animation k uses the images of uses[k] (none: not loaded).
    void animations(const std::vector<std::vector<short>>& uses) {
        TWVectorT<AniData*> out;
        out.init(static_cast<uint32_t>(uses.size()));
        for (uint32_t k = 0; k < uses.size(); ++k) {
            if (uses[k].empty()) continue;
            auto* a = new AniData();
            a->slotMLGIds.init(static_cast<uint32_t>(uses[k].size()));
            for (uint32_t i = 0; i < uses[k].size(); ++i) a->slotMLGIds[i] = uses[k][i];
            out[k] = a;
        }
        ResourceLoader::globals().levelAnimations = out;
    }

    GUIMLGScanLayer* viewer() {
        if (!viewer_) {
            viewer_ = GUIMLGScanLayer::create(engine::Touch::DispatchMode::ALL_AT_ONCE);
            scene_->addChild(viewer_, 20);
            frames(1);
        }
        return viewer_;
    }

    // n fingers down in one event, then lifted.
    void fingers(int n) {
        std::vector<std::pair<intptr_t, Vec2>> down;
        for (int i = 0; i < n; ++i) down.emplace_back(100 + i, Vec2(100.0f + 100 * i, 360));
        touchesDown(down);
        for (const auto& [id, at] : down) touchUp(at, id);
        frames(1);
    }
    void press(Vec2 at) {
        tap(at);
        frames(1);
    }
    void open() {
        viewer();
        fingers(7);
        ASSERT_EQ(viewer()->getMode(), GUIMLGScanLayer::kChoosing);
    }

    // Where the items stand on the 1280 x 720 screen.
    static constexpr Vec2 kObjects{300, 670}, kUI{640, 670}, kMap{980, 670}, kBack{1180, 100};
    static constexpr Vec2 kPrevious{590, 670}, kNext{690, 670};

    std::string sort() const { return viewer_->getSortLabel()->getString(); }
    std::string index() const { return viewer_->getIndexLabel()->getString(); }

    const Image red_{30, 20, {255, 0, 0, 255}}, green_{64, 32, {0, 255, 0, 255}}, blue_{16, 48, {0, 0, 255, 255}};
    testsupport::BundleDir bundle_;
    GUIMLGScanLayer* viewer_ = nullptr;

private:
    TWVectorT<ContractionMLG*> savedLevel_;
    TWVectorT<AniData*> savedAnimations_;
    TWVectorT<ContractionMLG*> savedUI_;
    TWVectorT<ContractionMLG*> savedMap_;
};

// Only seven fingers together open it, and only while it is closed.
TEST_F(GUIMLGScanLayerTest, SevenFingersTogetherOpenTheListChoice) {
    ResourceLoader::globals().levelMLGs = list({&red_, &green_});
    for (int n : {1, 6, 8}) {
        fingers(n);
        EXPECT_EQ(viewer()->getMode(), GUIMLGScanLayer::kClosed) << n;
    }
    // Seven touches that do not come down in one event do not count.
    for (int i = 0; i < 7; ++i) touchDown(Vec2(100.0f + 100 * i, 360), 100 + i);
    for (int i = 0; i < 7; ++i) touchUp(Vec2(100.0f + 100 * i, 360), 100 + i);
    EXPECT_EQ(viewer()->getMode(), GUIMLGScanLayer::kClosed);

    EXPECT_FALSE(viewer()->getCategoryMenu()->isVisible());
    open();
    EXPECT_TRUE(viewer()->getCategoryMenu()->isVisible());
    EXPECT_FALSE(viewer()->getBrowseMenu()->isVisible());

    press(kObjects);
    EXPECT_EQ(viewer()->getMode(), GUIMLGScanLayer::kObjects);
    EXPECT_FALSE(viewer()->getCategoryMenu()->isVisible());
    EXPECT_TRUE(viewer()->getBrowseMenu()->isVisible());
    fingers(7);
    EXPECT_EQ(viewer()->getMode(), GUIMLGScanLayer::kObjects) << "open already";

    // Back to the choice, then closed; the category items answer only there.
    press(kBack);
    EXPECT_EQ(viewer()->getMode(), GUIMLGScanLayer::kChoosing);
    press(kBack);
    EXPECT_EQ(viewer()->getMode(), GUIMLGScanLayer::kClosed);
    EXPECT_FALSE(viewer()->getImageSprite()->isVisible());
    press(kObjects);
    EXPECT_EQ(viewer()->getMode(), GUIMLGScanLayer::kClosed);
}

// A list with gaps: entering shows the first loaded image after index 0,
// "下一张" as many times as there are images comes back to it with the count
// at 1, "上一张" right after entering shows the count at the total.
TEST_F(GUIMLGScanLayerTest, PagingThroughAListWithGaps) {
    ResourceLoader::globals().levelMLGs = list({&red_, nullptr, &green_, nullptr, &blue_, nullptr});
    animations({{2, 4}, {}, {0, 2}, {5}});
    open();
    press(kObjects);
    EXPECT_EQ(viewer()->getImageIndex(), 2);
    EXPECT_EQ(viewer()->getTotal(), 3);
    EXPECT_EQ(sort(), "排序/累计：1/3");
    EXPECT_EQ(index(), "当前MLG图片索引：2");
    EXPECT_EQ(viewer()->getSizeLabel()->getString(), "当前MLG图片尺寸：64*32");
    EXPECT_EQ(viewer()->getRefsLabel()->getString(), "引用当前MLG图片对象ID列表：0, 2, ");
    engine::Sprite* shown = viewer()->getImageSprite();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->getTexture(), ResourceLoader::globals().levelMLGs[2]->texture);
    EXPECT_EQ(shown->getTextureRect(), engine::Rect(0, 0, 64, 32));

    struct Step {
        int index;
        const char* sort;
    };
    for (Step s : {Step{4, "排序/累计：2/3"}, Step{0, "排序/累计：3/3"}, Step{2, "排序/累计：1/3"}}) {
        press(kNext);
        EXPECT_EQ(viewer()->getImageIndex(), s.index);
        EXPECT_EQ(sort(), s.sort);
    }
    EXPECT_EQ(viewer()->getRefsLabel()->getString(), "引用当前MLG图片对象ID列表：0, 2, ");
    press(kNext);  // index 4: used by animation 0 only
    EXPECT_EQ(viewer()->getRefsLabel()->getString(), "引用当前MLG图片对象ID列表：0, ");

    // Out and in again: the count starts over; one step back wraps to the total.
    press(kBack);
    EXPECT_EQ(viewer()->getImageIndex(), 0);
    EXPECT_EQ(viewer()->getPositionInList(), 0);
    press(kObjects);
    press(kPrevious);
    EXPECT_EQ(viewer()->getImageIndex(), 0);
    EXPECT_EQ(sort(), "排序/累计：3/3");
    EXPECT_EQ(viewer()->getSizeLabel()->getString(), "当前MLG图片尺寸：30*20");
    EXPECT_EQ(viewer()->getRefsLabel()->getString(), "引用当前MLG图片对象ID列表：2, ");
    press(kPrevious);
    EXPECT_EQ(viewer()->getImageIndex(), 4);
    EXPECT_EQ(sort(), "排序/累计：2/3");
}

// Only index 0 loaded: entering steps through the whole list to it. The UI
// list names no animations; a list that does not exist sends the viewer back
// to the choice without a message.
TEST_F(GUIMLGScanLayerTest, OtherListsAndAnOnlyFirstImage) {
    UIResourceData::instance().uiMLGs() = list({&blue_, nullptr, nullptr});
    animations({{0}});
    open();
    press(kUI);
    EXPECT_EQ(viewer()->getMode(), GUIMLGScanLayer::kUI);
    EXPECT_EQ(viewer()->getImageIndex(), 0);
    EXPECT_EQ(sort(), "排序/累计：1/1");
    EXPECT_EQ(viewer()->getSizeLabel()->getString(), "当前MLG图片尺寸：16*48");
    EXPECT_EQ(viewer()->getRefsLabel()->getString(), "");
    press(kNext);
    EXPECT_EQ(viewer()->getImageIndex(), 0);
    EXPECT_EQ(sort(), "排序/累计：1/1");

    press(kBack);
    press(kMap);  // no map loaded: the list has no block
    EXPECT_EQ(viewer()->getMode(), GUIMLGScanLayer::kChoosing);
    EXPECT_EQ(viewer()->getPositionInList(), 0);
    EXPECT_FALSE(viewer()->getImageSprite()->isVisible());
}

// A list whose every slot is empty: a box with a close button on the box
// layer says so, and the viewer goes back to the choice.
TEST_F(GUIMLGScanLayerTest, AListWithoutAnyImageSaysSoInABox) {
    useForms(reminderForms(nullptr));
    bundle_.put("k.png", boxBackgroundPNG());
    boxLayer_ = engine::Node::create();
    scene_->addChild(boxLayer_.get(), 30);
    MapData::mapMLGs() = list({nullptr, nullptr});
    open();
    press(kMap);
    EXPECT_EQ(viewer()->getMode(), GUIMLGScanLayer::kChoosing);
    ASSERT_EQ(boxLayer_->getChildrenCount(), 1u);
    auto* box = dynamic_cast<GUIreminderLayer*>(boxLayer_->getChildren().at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), 10);
    EXPECT_EQ(box->getMode(), 2);
    EXPECT_EQ(box->getBoxSize(), engine::Size(400, 200));
    EXPECT_NE(box->getCloseButton(), nullptr);
}

// An image whose texture is not made yet shows as an empty 0 x 0 frame
// instead of reading a texture that is not there.
TEST_F(GUIMLGScanLayerTest, AnImageWithoutItsTextureYet) {
    MapData::mapMLGs() = list({nullptr, &red_});
    MapData::mapMLGs()[1]->texture = nullptr;
    open();
    press(kMap);
    EXPECT_EQ(viewer()->getImageIndex(), 1);
    EXPECT_EQ(viewer()->getSizeLabel()->getString(), "当前MLG图片尺寸：0*0");
    EXPECT_EQ(viewer()->getImageSprite()->getTextureRect().size, engine::Size(0, 0));
    render();
}

// The list shrank while an image past its new end was shown: a step back
// starts from index 0 instead of reading outside the list.
TEST_F(GUIMLGScanLayerTest, AListThatShrankUnderTheViewer) {
    ResourceLoader::globals().levelMLGs = list({&red_, nullptr, nullptr, nullptr, &blue_});
    open();
    press(kObjects);
    ASSERT_EQ(viewer()->getImageIndex(), 4);
    TWVectorT<ContractionMLG*> old = ResourceLoader::globals().levelMLGs;
    ResourceLoader::globals().levelMLGs = list({&green_, nullptr});
    press(kPrevious);
    EXPECT_EQ(viewer()->getImageIndex(), 0);
    EXPECT_EQ(sort(), "排序/累计：1/1");
    EXPECT_EQ(viewer()->getSizeLabel()->getString(), "当前MLG图片尺寸：64*32");
    for (uint32_t i = 0; i < old.getSize(); ++i) delete old[i];
}

// The image in the middle of the screen in a red frame while browsing;
// nothing at all while closed, when touches reach what lies under it.
TEST_F(GUIMLGScanLayerTest, DrawsTheImageFramedAndStaysOutOfTheWayWhenClosed) {
    ResourceLoader::globals().levelMLGs = list({nullptr, &green_});
    std::vector<Vec2> below;
    engine::Node* under = engine::Node::create();
    scene_->addChild(under, 0);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        below.push_back(t->getLocation());
        return true;
    };
    director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, under);

    viewer();
    render();
    EXPECT_EQ(pixel(640, 360), (testsupport::RGBA{0, 0, 0, 255}));
    tap(kObjects);
    tap(kBack);
    EXPECT_EQ(below, (std::vector<Vec2>{kObjects, kBack}));
    EXPECT_EQ(viewer()->getMode(), GUIMLGScanLayer::kClosed);

    open();
    press(kObjects);
    render();
    EXPECT_EQ(pixel(640, 360), (testsupport::RGBA{0, 255, 0, 255}));
    // The frame: 64 x 32 around (640, 360), two pixels wide on its edges.
    auto redAround = [&](int x, int y, bool vertical) {
        int hits = 0;
        for (int d = -2; d <= 2; ++d)
            if (pixel(vertical ? x : x + d, vertical ? y + d : y) == testsupport::RGBA{255, 0, 0, 255}) ++hits;
        return hits;
    };
    EXPECT_GE(redAround(640, 376, true), 1);   // top edge
    EXPECT_GE(redAround(640, 344, true), 1);   // bottom edge
    EXPECT_GE(redAround(608, 360, false), 1);  // left edge
    EXPECT_GE(redAround(672, 360, false), 1);  // right edge
    EXPECT_EQ(pixel(640, 382), (testsupport::RGBA{0, 0, 0, 255}));
    press(kBack);
    render();
    EXPECT_EQ(pixel(640, 360), (testsupport::RGBA{0, 0, 0, 255})) << "the choice shows no image";
}

}  // namespace
}  // namespace tw::test
