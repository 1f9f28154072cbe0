// The resolve and compose confirmation on the demo forms: the frames of
// what resolving gives, the counts of composing, and that the screen closes
// and the bag redraws whatever the operation answered.
#include "game/Screens/growth/GUIresolverAndCompose.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "game/Component/UI/UIConstants.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/SundryGood.h"
#include "tests/game/Screens/growth/GrowthTestKit.h"

namespace tw::uitest {
namespace {

// A bag of the stack (tag 0) that counts its refreshes.
class RecordingBag : public TWUILayer {
public:
    static RecordingBag* create() { return engine::createWith<RecordingBag>([](RecordingBag* b) { return b->init(); }); }
    void onEnter() override {
        TWUILayer::onEnter();
        setTag(kTagBag);
    }
    void refreshGoods() override { ++refreshes; }
    int refreshes = 0;

protected:
    friend struct engine::Creator;
    RecordingBag() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}
};

class ResolveComposeTest : public GrowthScreenTest {
protected:
    ResolveComposeTest() {
        // Step row 1 gives three stones when dismantled; composing takes
        // five materials.
        std::vector<datafmt::DataTable> tables = growthTables();
        tables[16].rows[1].cells[5] = datafmt::DataCell::integer(3);
        tables[1].rows[G::kComposeMaterial].cells[25] = datafmt::DataCell::integer(5);
        test::GoodsTestData::load(tables);
        std::map<int, std::string> strings = test::GoodsTestData::strings();
        for (int k : {114, 118}) strings[k] = "S" + std::to_string(k);
        strings[85] = "/";
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));
        bag_ = open(RecordingBag::create());
    }
    GUIresolverAndCompose* show(int mode, const Good& good) {
        GUIresolverAndCompose* screen = open(GUIresolverAndCompose::create(mode, good));
        EXPECT_EQ(screen->getTag(), kTagResolveCompose);
        return screen;
    }
    RecordingBag* bag_ = nullptr;
};

// One column per material across the background (x 320, 640 wide; frames
// 96 wide), each frame with its icon, name and count.
TEST_F(ResolveComposeTest, TheMaterialFramesStandInEqualColumns) {
    struct Case {
        int level;
        std::vector<float> xs;
        std::vector<std::string> counts;
    };
    const Case cases[] = {
        {2, {592}, {"3"}},                       // row 1: three stones
        {0, {432, 752}, {"2", "1"}},             // row 0: stones and iron
        {1, {378.667f, 592, 805.333f}, {"2", "1", "2"}},  // row 2: all three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xs.size());
        auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}}, std::vector<int>(size_t(c.level), 3));
        GUIresolverAndCompose* screen = show(0, blade);
        ASSERT_EQ(screen->getFrames().size(), c.xs.size());
        std::vector<std::string> counts;
        for (StringUIButton* text : screen->getTexts())
            if (text->getLabelNode()->getLabel()->getString().find_first_not_of("0123456789") == std::string::npos)
                counts.push_back(textOf(text));
        EXPECT_EQ(counts, c.counts);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_NEAR(screen->getFrames()[i]->getPositionX(), c.xs[i], 0.01f) << i;
            EXPECT_FLOAT_EQ(screen->getFrames()[i]->getPositionY(), 720 - 270 - 96);
        }
        screen->close();
    }
}

TEST_F(ResolveComposeTest, ResolvingTakesThePieceGivesTheMaterialsAndCloses) {
    auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}}, {3});
    GUIresolverAndCompose* screen = show(0, blade);
    tap(middleOf(screen->getActionButton()));
    frames(1);
    EXPECT_FALSE(inBag(blade));
    EXPECT_EQ(itemCount(G::kStone), 2);
    EXPECT_EQ(itemCount(G::kIron), 1);
    EXPECT_EQ(itemCount(G::kCrystal), 2);
    EXPECT_FALSE(onStage(screen));
    EXPECT_EQ(bag_->refreshes, 1);

    // The close button and the back key close with nothing done.
    auto helm = piece(G::kFixedHelm, {{BaseGood::kWearLevel, 1}});
    screen = show(0, helm);
    tap(middleOf(screen->getCloseButton()));
    frames(1);
    EXPECT_FALSE(onStage(screen));
    screen = show(0, helm);
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_FALSE(onStage(screen));
    EXPECT_TRUE(inBag(helm));
    EXPECT_EQ(bag_->refreshes, 1);
}

// A worn piece is not dismantled, and the screen still closes and the bag
// redraws.
TEST_F(ResolveComposeTest, ARefusedResolveStillClosesAndRefreshesTheBag) {
    auto blade = piece(G::kFixedBlade, {{BaseGood::kWearLevel, 1}});
    blade->doEquipOperation();
    GUIresolverAndCompose* screen = show(0, blade);
    tap(middleOf(screen->getActionButton()));
    frames(1);
    EXPECT_TRUE(inBag(blade));
    EXPECT_EQ(itemCount(G::kStone), 0);
    EXPECT_FALSE(onStage(screen));
    EXPECT_EQ(bag_->refreshes, 1);
}

TEST_F(ResolveComposeTest, TheOwnedCountIsRedBelowTheNeedAndGreenAtIt) {
    for (auto [owned, colour] : {std::pair{3, 0xff0000}, {5, 0x0ed600}, {7, 0x0ed600}}) {
        SCOPED_TRACE(owned);
        goods().clearAllGoods(false);
        const Good material = give(G::kComposeMaterial, owned);
        GUIresolverAndCompose* screen = show(1, material);
        ASSERT_NE(screen->getOwnedLabel(), nullptr);
        EXPECT_EQ(textOf(screen->getOwnedLabel()), std::to_string(owned) + "/");
        EXPECT_EQ(colourOf(screen->getOwnedLabel()), colour);
        EXPECT_EQ(textOf(screen->getNeededLabel()), "5");
        EXPECT_EQ(colourOf(screen->getNeededLabel()), 0xffffff);
        EXPECT_EQ(screen->getFrames().size(), 2u) << "the material and the result";
        screen->close();
    }
}

// The price composing spends is shown, copper before ingots and only what
// the recipe takes, in green while the hero has it and red when short.
TEST_F(ResolveComposeTest, ThePriceShowsWhatComposingSpends) {
    struct Case {
        int32_t ingotPrice, copperHeld;
        std::vector<std::string> texts;
        std::vector<int> colours;
    };
    for (const Case& c : {Case{0, 1000, {"100"}, {0x0ed600}}, Case{0, 99, {"100"}, {0xff0000}},
                          Case{150, 100, {"100", "150"}, {0x0ed600, 0xff0000}}}) {
        SCOPED_TRACE(std::to_string(c.ingotPrice) + " ingots, " + std::to_string(c.copperHeld) + " copper held");
        std::vector<datafmt::DataTable> tables = growthTables();
        tables[1].rows[G::kComposeMaterial].cells[25] = datafmt::DataCell::integer(5);
        tables[1].rows[G::kComposeMaterial].cells[tables::sundry::kComposeIngots] =
            datafmt::DataCell::integer(c.ingotPrice);
        test::GoodsTestData::load(tables);
        goods().clearAllGoods(false);
        setCopper(c.copperHeld);
        const Good material = give(G::kComposeMaterial, 5);
        GUIresolverAndCompose* screen = show(1, material);
        std::vector<std::string> texts;
        std::vector<int> colours;
        for (StringUIButton* label : screen->getPriceLabels()) {
            texts.push_back(textOf(label));
            colours.push_back(colourOf(label));
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(colours, c.colours);
        ASSERT_EQ(screen->getPriceIcons().size(), c.texts.size());
        // Each icon stands beside its amount, on its row.
        for (size_t k = 0; k < c.texts.size(); ++k)
            EXPECT_NEAR(middleOf(screen->getPriceIcons()[k]).y, middleOf(screen->getPriceLabels()[k]).y, 8);
        screen->close();
    }
}

// Too few materials: message 30, nothing changes, and the screen closes
// and the bag redraws all the same; enough of them compose.
TEST_F(ResolveComposeTest, ARefusedComposeStillClosesAndRefreshesTheBag) {
    const Good material = give(G::kComposeMaterial, 3);
    GUIresolverAndCompose* screen = show(1, material);
    tap(middleOf(screen->getActionButton()));
    frames(1);
    EXPECT_EQ(messageCodes(), std::vector<int>{30});
    EXPECT_EQ(itemCount(G::kComposeMaterial), 3);
    EXPECT_EQ(itemCount(G::kSapphire), 0);
    EXPECT_EQ(copper(), 1000);
    EXPECT_FALSE(onStage(screen));
    EXPECT_EQ(bag_->refreshes, 1);

    give(G::kComposeMaterial, 2);
    screen = show(1, material);
    tap(middleOf(screen->getActionButton()));
    frames(1);
    EXPECT_EQ(itemCount(G::kComposeMaterial), 0);
    EXPECT_EQ(itemCount(G::kSapphire), 1);
    EXPECT_EQ(copper(), 900);
    EXPECT_FALSE(onStage(screen));
    EXPECT_EQ(bag_->refreshes, 2);
}

// Compose with a good that has no recipe shows nothing to compose and
// composes nothing.
TEST_F(ResolveComposeTest, AGoodWithoutARecipeShowsAnEmptyPreview) {
    const Good potion = give(G::kPotion, 2);
    GUIresolverAndCompose* screen = show(1, potion);
    EXPECT_TRUE(screen->getFrames().empty());
    EXPECT_EQ(screen->getOwnedLabel(), nullptr);
    tap(middleOf(screen->getActionButton()));
    frames(1);
    EXPECT_EQ(itemCount(G::kPotion), 2);
    EXPECT_FALSE(onStage(screen));
}

}  // namespace
}  // namespace tw::uitest
