// The one goods cell under its presets, on writer-made forms and the demo
// art: what each shows for a table of goods, and where a tap goes.
#include "game/Screens/goods/GoodsCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Screens/goods/GUIfinishLayer.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Scene/GoodsTestKit.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using Log = std::shared_ptr<std::vector<std::string>>;

// Checks that goods cells built by different factories follow their own rules while sharing one
// base type. A table of presets states what each factory should show and is run against a table of
// goods; the later tests look closer at label places, glows, slot hints and taps. Cells that read
// a package get their good through cell (0, 0) of the equipment bag, the others get it directly.
// Scripted goods and recording screens are given the same log, so the order of calls can be
// compared.
class GoodsCellTest : public UITest {
protected:
    GoodsCellTest() {
        GameLifetime::shutdown();
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        test::loadGoodsArt(bundle_);
        // 2 by 4 cells, all 8 unlocked, so cell (0, 0) can take a good.
        GoodsManager::instance().createPackage(GoodsManager::kEquipmentBag, 2, 4);
        GoodsManager::instance().setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 8);
    }
    // Removes the widgets before the resources and managers go. Cells that a test holds in a
    // RefPtr are released earlier, when the test body ends.
    ~GoodsCellTest() override {
        scene_->removeAllChildren();
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }
    // The good in the equipment bag's first cell, for the cells that read
    // their package.
    static void putInBag(const std::shared_ptr<BaseGood>& good) {
        std::shared_ptr<GoodPackage> bag = GoodsManager::instance().getPackage(GoodsManager::kEquipmentBag);
        // Cleared first so that a good from an earlier call does not stay; passing null therefore
        // leaves the cell empty.
        bag->clearCell(0, 0);
        if (good) bag->addGood(0, 0, good);
    }
    // Gives the world point to tap, taking the node's position as its lower left corner. The cell
    // must already hang in the scene, as the conversion goes through its parent.
    static Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getParent()->convertToWorldSpace(node->getPosition() + Vec2(size.width / 2, size.height / 2));
    }

    testsupport::BundleDir bundle_;
    // Shared because goods and screens hold it as well, and each test clears it between steps.
    Log log_ = std::make_shared<std::vector<std::string>>();
};

// The rule for a count label. kStackAbove1 looks at the stack size and kCountFrom2 at the count,
// so they part on mixed goods: stack 2 with count 1 is labelled "1" under the first and not at all
// under the second, and stack 1 with count 2 is the reverse.
enum class Count { kNone, kStackAbove1, kCountFrom2 };

// One factory with the results expected from it. A new kind of cell is covered by adding a row to
// presets().
struct Preset {
    const char* name;
    // Returns a new cell that no parent owns yet, so the caller has to take a reference.
    std::function<GoodsCell*(const std::shared_ptr<BaseGood>&)> make;
    Count count;
    // The lowest quality that selects a frame; anything below it uses frame 0.
    int minQuality;
    int glow4, glow5;  // elements; -1 for no glow
    // Whether the cell has the new and equipped marks at all. Where it does, they exist even while
    // hidden.
    bool marks;
    bool decoration;
};

// The expectation table. The two StorageBox rows name their glows in the other order, 20 for
// quality 4 and 19 for quality 5, where the other glowing cells have 55 and 56.
std::vector<Preset> presets() {
    const Vec2 first(0, 0);
    // Wraps a factory that finds its good by package position: the returned maker puts the good
    // into cell (0, 0) and then builds the cell for that position. It takes a plain function
    // pointer, so the lambdas passed in must capture nothing and must spell out GoodsCell* as
    // their return type; one returning GoodCell* would not convert.
    auto bag = [](GoodsCell* (*make)(const Vec2&)) {
        return [make](const std::shared_ptr<BaseGood>& good) {
            std::shared_ptr<GoodPackage> p = GoodsManager::instance().getPackage(GoodsManager::kEquipmentBag);
            // The same cell serves every good of the table, so the previous one has to go first.
            p->clearCell(0, 0);
            p->addGood(0, 0, good);
            return make(Vec2(0, 0));
        };
    };
    (void)first;
    return {
        {"GoodCell", bag([](const Vec2& p) -> GoodsCell* { return GoodCell::create(10, 54, p, 0, true); }),
         Count::kStackAbove1, 0, 55, 56, true, false},
        {"StorageBoxPackage", bag([](const Vec2& p) -> GoodsCell* { return StorageBox::createPackageCell(p, 0); }),
         Count::kStackAbove1, 0, 20, 19, true, false},
        {"StorageBoxStorage",
         [](const std::shared_ptr<BaseGood>& g) -> GoodsCell* { return StorageBox::createStorageCell(Vec2(0, 0), g); },
         Count::kStackAbove1, 0, 20, 19, false, false},
        {"NolimitBox", [](const std::shared_ptr<BaseGood>& g) -> GoodsCell* { return NolimitBox::create(g); },
         Count::kCountFrom2, 0, 55, 56, false, true},
        {"GoodBox", bag([](const Vec2& p) -> GoodsCell* { return GoodBox::create(3, 35, p, 0, true, ""); }),
         Count::kStackAbove1, 0, 55, 56, true, false},
        {"InlayBox", bag([](const Vec2& p) -> GoodsCell* { return InlayBox::create(32, 35, p, 0, true, ""); }),
         Count::kStackAbove1, 0, 55, 56, true, false},
        {"RefineCell", bag([](const Vec2& p) -> GoodsCell* { return RefineCell::create(27, 35, p, 0, true); }),
         Count::kStackAbove1, 1, 55, 56, true, false},
        {"StatementBox",
         [](const std::shared_ptr<BaseGood>& g) -> GoodsCell* { return StatementBox::create(36, 39, g); },
         Count::kNone, 0, -1, -1, false, false},
        {"FinishBox", [](const std::shared_ptr<BaseGood>& g) -> GoodsCell* { return FinishBox::create(41, 9, g); },
         Count::kCountFrom2, 0, -1, -1, false, false},
    };
}

// One good to show. The fields run stack, count, quality, while ScriptedGood::make takes quality,
// count, stack.
struct GoodCase {
    int stack, count, quality, isNew;
};

// Every preset over a table of goods: the count label, the frame, the glow
// and the marks each follows its own rule.
TEST_F(GoodsCellTest, EachPresetShowsCountFrameGlowAndMarksByItsRules) {
    // The mix separates the rules: stack and count disagree in rows 2 and 3, quality -1 lies below
    // every minimum, 4 and 5 ask for glows, and a count of 7 over a stack of 5 shows that the
    // label prints the count as it is.
    const std::vector<GoodCase> goods = {
        {1, 1, -1, 0}, {2, 1, 0, 1}, {1, 2, 1, 0}, {2, 2, 4, 1}, {5, 7, 5, 0}, {1, 1, 4, 0},
    };
    for (const Preset& preset : presets()) {
        for (const GoodCase& g : goods) {
            SCOPED_TRACE(std::string(preset.name) + " stack " + std::to_string(g.stack) + " count " +
                         std::to_string(g.count) + " quality " + std::to_string(g.quality));
            auto good = test::ScriptedGood::make({}, log_, g.quality, g.count, g.stack);
            good->setProperty(BaseGood::kNew, g.isNew);
            // The cell is never added to a scene, so this reference owns it and frees it at the
            // end of each round.
            engine::RefPtr<GoodsCell> cell(preset.make(good));
            ASSERT_NE(cell, nullptr);
            ASSERT_NE(cell->getBackground(), nullptr);
            EXPECT_EQ(cell->getContentSize(), cell->getBackground()->getContentSize());
            EXPECT_NE(cell->getIcon(), nullptr);
            // The icon is drawn directly above the background.
            EXPECT_EQ(cell->getIcon()->getLocalZOrder(), cell->getBackground()->getLocalZOrder() + 1);

            const bool counted = preset.count == Count::kStackAbove1   ? g.stack > 1
                                 : preset.count == Count::kCountFrom2 ? g.count >= 2
                                                                      : false;
            ASSERT_EQ(cell->getCountLabel() != nullptr, counted);
            if (counted) EXPECT_EQ(cell->getCountLabel()->getLabelNode()->getString(), std::to_string(g.count));

            // Quality 4 gives frame 4 in each preset, and quality -1 falls back to frame 0.
            EXPECT_EQ(cell->getFrameIndex(), g.quality >= preset.minQuality ? g.quality : 0);

            AniUIButton* glow = cell->getShownGlow();
            // For quality 4 a GoodCell should show element 55 and a storage cell element 20. Other
            // qualities, and presets without a glow, give -1, which stands for no glow.
            const int glowElement = g.quality == 4 ? preset.glow4 : g.quality == 5 ? preset.glow5 : -1;
            if (glowElement < 0) {
                EXPECT_EQ(glow, nullptr);
            } else {
                ASSERT_NE(glow, nullptr);
                EXPECT_EQ(glow->getElementId(), glowElement);
            }

            // A preset without marks must not create them; a hidden mark would fail here.
            EXPECT_EQ(cell->getNewMark() != nullptr, preset.marks);
            EXPECT_EQ(cell->getEquippedMark() != nullptr, preset.marks);
            if (preset.marks) {
                EXPECT_EQ(cell->getNewMark()->isVisible(), g.isNew != 0);
                EXPECT_FALSE(cell->getEquippedMark()->isVisible()) << "no worn equipment";
            }
            EXPECT_EQ(cell->getDecoration() != nullptr, preset.decoration);
            EXPECT_EQ(cell->getHintLabel(), nullptr) << "list cells have no hint";
        }
    }
}

// The count sits where its preset puts it.
TEST_F(GoodsCellTest, TheCountLabelSitsByItsPreset) {
    // Quality 1, count 6, stack 9: this passes both label rules, as 9 is above 1 and 6 is at least
    // 2, so all three cells below have a label.
    auto good = test::ScriptedGood::make({}, log_, 1, 6, 9);
    putInBag(good);
    engine::RefPtr<GoodsCell> bag(GoodCell::create(10, 54, Vec2(0, 0), 0, true));
    StringUIButton* label = bag->getCountLabel();
    ASSERT_NE(label, nullptr);
    // The place depends on the label's own height: at height 30 this is -10, and the storage rule
    // below gives -15 + 15 = 0.
    EXPECT_FLOAT_EQ(label->getPositionY(), -label->getContentSize().height / 3);
    EXPECT_EQ(label->getLocalZOrder(), label->getElementZOrder() + 300);

    engine::RefPtr<GoodsCell> storage(StorageBox::createStorageCell(Vec2(0, 0), good));
    label = storage->getCountLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getPositionY(), -0.5f * label->getContentSize().height + 15);
    EXPECT_EQ(label->getLocalZOrder(), 50);
    EXPECT_EQ(label->getLabelNode()->getAlignment(), 2);

    engine::RefPtr<GoodsCell> finish(FinishBox::create(41, 9, good));
    label = finish->getCountLabel();
    ASSERT_NE(label, nullptr);
    // The finish cell takes the place from its form, as the offset between elements 14 and 9, and
    // not from the label's height.
    EXPECT_EQ(label->getPosition(), getUIElementOffset(FormID(41), 14, 9));
    EXPECT_EQ(label->getLabelNode()->getAlignment(), 2);
}

// A glow rebuilt with the quality (strengthen, inlay) belongs to the
// current quality; one made once (storage) is kept and hidden.
TEST_F(GoodsCellTest, GlowsFollowAQualityChange) {
    auto good = test::ScriptedGood::make({}, log_, 4, 1, 1);
    putInBag(good);
    engine::RefPtr<GoodsCell> strengthen(GoodBox::create(3, 35, Vec2(0, 0), 0, true, ""));
    AniUIButton* before = strengthen->getShownGlow();
    ASSERT_NE(before, nullptr);
    // The property is changed on the good itself, and the cell is then told to redraw through
    // refreshQualityFrame.
    good->setProperty(BaseGood::kQuality, 5);
    strengthen->refreshQualityFrame();
    ASSERT_NE(strengthen->getShownGlow(), nullptr);
    EXPECT_EQ(strengthen->getShownGlow()->getElementId(), 56);
    EXPECT_EQ(strengthen->getFrameIndex(), 5);
    good->setProperty(BaseGood::kQuality, 2);
    strengthen->refreshQualityFrame();
    EXPECT_EQ(strengthen->getShownGlow(), nullptr);
    // Counts hidden children too, so 0 means the old glows were removed and not just switched off.
    int glows = 0;
    for (engine::Node* child : strengthen->getChildren())
        if (auto* b = dynamic_cast<AniUIButton*>(child); b && (b->getElementId() == 55 || b->getElementId() == 56))
            ++glows;
    EXPECT_EQ(glows, 0) << "rebuilt glows leave nothing behind";

    good->setProperty(BaseGood::kQuality, 5);
    engine::RefPtr<GoodsCell> storage(StorageBox::createStorageCell(Vec2(0, 0), good));
    AniUIButton* five = storage->getShownGlow();
    ASSERT_NE(five, nullptr);
    auto four = test::ScriptedGood::make({}, log_, 4, 1, 1);
    // Quality 5 showed element 19. The good of quality 4 brings up element 20, while the first
    // glow stays a child of the cell and is only hidden.
    storage->showGood(four);
    ASSERT_NE(storage->getShownGlow(), nullptr);
    EXPECT_EQ(storage->getShownGlow()->getElementId(), 20);
    EXPECT_EQ(five->getParent(), storage.get()) << "kept, hidden";
    EXPECT_FALSE(five->isVisible());
    // Showing null empties the cell but keeps its icon as a hidden node.
    storage->showGood(nullptr);
    EXPECT_EQ(storage->getShownGlow(), nullptr);
    EXPECT_FALSE(storage->getIcon()->isVisible());
}

// Slots show their hint only while empty; an inlay slot in state 2 keeps it
// hidden once a good was shown.
TEST_F(GoodsCellTest, ASlotHintShowsOnlyWhileEmpty) {
    struct Case {
        const char* name;
        std::function<GoodsCell*()> make;
        float width;
    };
    // Both slots start without a good, so the hint is visible from the beginning.
    const std::vector<Case> cases = {
        {"GoodBox", [] { return GoodBox::create(3, 26, Vec2(-1, -1), 0, false, "Add"); }, 60},
        {"InlayBox", [] { return InlayBox::create(32, 29, Vec2(-1, -1), 1, false, "Add"); }, 50},
    };
    auto good = test::ScriptedGood::make({}, log_, 2, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<GoodsCell> slot(c.make());
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->getHintLabel(), nullptr);
        EXPECT_TRUE(slot->getHintLabel()->isVisible());
        EXPECT_EQ(slot->getHintLabel()->getLabelNode()->getString(), "Add");
        // A slot places itself at the form element named in its style, without help from its
        // parent.
        EXPECT_EQ(slot->getPosition(), getUIElementPosition(FormID(slot->getStyle().form), slot->getStyle().element));
        slot->showGood(good);
        EXPECT_FALSE(slot->getHintLabel()->isVisible());
        ASSERT_NE(slot->getIcon(), nullptr);
        EXPECT_TRUE(slot->getIcon()->isVisible());
        slot->showGood(nullptr);
        EXPECT_TRUE(slot->getHintLabel()->isVisible());
        EXPECT_FALSE(slot->getIcon()->isVisible());
        // The hint is visible at this point. Showing a good hides it in state 2 as well, but
        // emptying the slot no longer brings it back as it did above.
        slot->setSlotState(2);
        slot->showGood(good);
        slot->showGood(nullptr);
        EXPECT_FALSE(slot->getHintLabel()->isVisible()) << "state 2 leaves the hint as it was";
    }
    // Cells that have no hint rule never show one.
    engine::RefPtr<GoodsCell> refine(RefineCell::create(27, 29, Vec2(-1, -1), 0, false));
    EXPECT_EQ(refine->getHintLabel(), nullptr);
    // A settlement cell without a good stays empty.
    engine::RefPtr<GoodsCell> empty(StatementBox::create(36, 39, nullptr));
    // Creating the cell succeeds without a good, so code that uses its background or icon has to
    // allow for null.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getBackground(), nullptr);
    EXPECT_EQ(empty->getIcon(), nullptr);
}

// A tap opens the popup of the cell's screen, with that screen's kind and
// place; a list cell whose list did not take the touch does nothing.
TEST_F(GoodsCellTest, ATapOpensTheGoodInItsScreenPopup) {
    auto good = test::ScriptedGood::make({}, log_, 3, 1, 1);
    putInBag(good);

    // A bag screen (tag 0) with a list view holding a grid cell.
    test::RecordingGoodsScreen* bag = test::RecordingGoodsScreen::create(GoodsScreenKind::kBag, log_);
    // The tag matters as much as the screen's type: the cell reacts only under the tag it expects,
    // as the strengthen slot shows further down.
    bag->setTag(kTagBag);
    scene_->addChild(bag);
    pel::UIScrollView* list = pel::UIScrollView::create(engine::Size(300, 120));
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list->setPosition(Vec2(100, 100));
    bag->addChild(list);
    GoodCell* cell = GoodCell::create(10, 54, Vec2(0, 0), 0, true);
    cell->setPosition(Vec2(10, 10));
    list->addChild(cell);
    frames(2);
    tap(middleOf(cell->getBackground()));
    // The two numbers are the popup's kind and its place.
    EXPECT_EQ(*log_, std::vector<std::string>{"show 0 0"});
    ASSERT_NE(openPopup(bag->popup_), nullptr);
    EXPECT_EQ(bag->popup_->getGUIType(), BaseGood::eBagGUI);
    bag->popup_->close();
    // Closing the popup and clearing the log lets the next step start clean, so an empty log there
    // can only mean that the tap did nothing.
    log_->clear();

    // Scrolled out of the list's view: the list does not take the touch.
    cell->setPosition(Vec2(10, 200));
    // At height 200 the cell lies above the 120 high view, though its node is still in the list
    // and the tap hits its place on screen.
    frames(1);
    tap(middleOf(cell->getBackground()));
    EXPECT_TRUE(log_->empty());
    // Taken away so that this screen is not in the way of the taps on the next one.
    bag->removeFromParent();

    // A strengthen screen (tag 4): a filled slot records its good, an
    // empty one asks for the material list.
    test::RecordingGoodsScreen* strengthen = test::RecordingGoodsScreen::create(GoodsScreenKind::kStrengthen, log_);
    strengthen->setTag(kTagStrengthen);
    scene_->addChild(strengthen);
    GoodBox* slot = GoodBox::create(3, 26, Vec2(-1, -1), 0, false, "Add");
    strengthen->addChild(slot);
    frames(2);
    tap(middleOf(slot->getBackground()));
    EXPECT_EQ(*log_, std::vector<std::string>{"openMaterialList"});
    log_->clear();
    slot->showGood(good);
    tap(middleOf(slot->getBackground()));
    // The order counts: the good is recorded before its popup is shown.
    EXPECT_EQ(*log_, (std::vector<std::string>{"setCurGood", "show 1 1"}));
    strengthen->popup_->close();
    log_->clear();
    // The wrong screen tag: nothing.
    strengthen->setTag(kTagInlay);
    // The slot is still filled and its popup closed, so the changed tag is the one thing that can
    // silence this tap.
    tap(middleOf(slot->getBackground()));
    EXPECT_TRUE(log_->empty());
    strengthen->removeFromParent();

    // The settlement's cell asks its parent, at the wide place.
    test::RecordingGoodsScreen* settlement = test::RecordingGoodsScreen::create(GoodsScreenKind::kOther, log_);
    scene_->addChild(settlement);
    StatementBox* won = StatementBox::create(36, 39, good);
    // This cell is a direct child of the screen, with no list between them to take the touch
    // first.
    settlement->addChild(won, won->getItemZOrder() + 100);
    frames(2);
    tap(middleOf(won->getBackground()));
    EXPECT_EQ(*log_, std::vector<std::string>{"show 0 2"});
    ASSERT_NE(openPopup(settlement->popup_), nullptr);
    EXPECT_EQ(settlement->popup_->getPosition(), getUIElementPosition(FormID(47), 8));
}

}  // namespace
}  // namespace tw::uitest
