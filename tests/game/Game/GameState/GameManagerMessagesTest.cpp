// The game manager's message boxes, offers, pop-ups and the fight value's
// change on a box layer in the running scene, with the goods operations'
// confirmation boxes that go through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/label/Label.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/PopupLayer.h"
#include "game/Game/Wiki/UIWiki.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tests/game/Game/Scene/ReminderTestKit.h"
#include "tests/game/Game/Sound/RecordingAudio.h"
#include "tests/support/GameKeys.h"
#include "tools/datafmt/FontFormats.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tools/demoart/DemoArt.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using test::GoodsTestData;

// Every label's text under node, in child order.
void collectText(engine::Node* node, std::string& out) {
    // The node's own text goes in before its children's, and out is appended to, so a caller
    // starts with an empty string and gets the pieces joined with nothing between them.
    if (auto* label = dynamic_cast<engine::Label*>(node)) out += label->getString();
    for (engine::Node* child : node->getChildren()) collectText(child, out);
}
// Reads just the text panel, so captions elsewhere in the box, such as those of its buttons, do
// not mix into the result. A box without a panel gives an empty string.
std::string textOf(GUIreminderLayer* box) {
    std::string out;
    if (box->getTextPanel()) collectText(box->getTextPanel(), out);
    return out;
}

// The goods test data with message strings "M<index>" for the message
// codes, real captions and the fight value's prefixes.
class GameMessagesTest : public UITest {
protected:
    // The shutdown drops what an earlier test left in the game's singletons before the data is
    // loaded. The string map starts from the goods data's own strings, so the table loaded here
    // still has the goods' texts beside the messages.
    GameMessagesTest() {
        testsupport::testKeys();
        GameLifetime::shutdown();
        GoodsTestData::load();
        std::map<int, std::string> strings = GoodsTestData::strings();
        // Each message string names its own index, so an expected text shows which strings were
        // read and in which order: "M2029M2028" is string 2029 followed by string 2028.
        for (int i = 2000; i <= 2031; ++i) strings[i] = "M" + std::to_string(i);
        strings[132] = "M132";
        strings[122] = "Cancel";
        strings[123] = "OK";
        strings[1002] = "+";
        strings[1003] = "-";
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));

        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        bundle_.put("k.png", test::boxBackgroundPNG());
        bundle_.put("zl.png", test::boxBackgroundPNG());
        datafmt::FntSpec fnt;
        fnt.lineHeight = 16;
        fnt.base = 14;
        fnt.scaleW = 64;
        fnt.scaleH = 16;
        fnt.page = "num.png";
        // Ten digit glyphs, 6 wide and 16 high, side by side: digit d starts at x = 6d, so the 9
        // begins at 54 and ends within the page's width of 64.
        for (uint32_t d = 0; d < 10; ++d) fnt.chars.push_back({'0' + d, uint16_t(d * 6), 0, 6, 16, 0, 0, 7, 0, 15});
        bundle_.put("fonts/NumDamage.fnt", datafmt::writeFntText(fnt));
        bundle_.put("fonts/num.png", test::boxBackgroundPNG());
        test::loadReminderArt(bundle_);

        // The layer hangs in the running scene, so the boxes put on it take part in the frames and
        // can be tapped. The game manager is told of it last, when the art that the boxes use is
        // in the bundle.
        boxLayer_ = engine::Node::create();
        scene_->addChild(boxLayer_.get());
        game().setBoxLayer(boxLayer_.get());
    }
    // The nodes leave the scene before the UI resources are released and the singletons shut down,
    // so nothing still on screen outlives what it draws from.
    ~GameMessagesTest() override {
        scene_->removeAllChildren();
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }

    static GameManager& game() { return GameManager::instance(); }
    // The boxes on the box layer, in the order added.
    std::vector<GUIreminderLayer*> boxes() const {
        // The pointers are not owned and hold only while the boxes stay on the layer. Pop-ups and
        // the fight value's nodes are passed over, which is why tests that expect nothing at all
        // look at the layer's children instead.
        std::vector<GUIreminderLayer*> out;
        for (engine::Node* child : boxLayer_->getChildren())
            if (auto* box = dynamic_cast<GUIreminderLayer*>(child)) out.push_back(box);
        return out;
    }
    // Takes away every child, not just the boxes, and then runs one frame, so that a table-driven
    // test starts its next case from an empty layer.
    void clearBoxes() {
        boxLayer_->removeAllChildren();
        frames(1);
    }
    // Adds half the size to the position without regard to the anchor, so the result is the middle
    // only of a node whose position is its lower left corner. It is in world coordinates, which is
    // what a tap needs.
    static Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getParent()->convertToWorldSpace(node->getPosition() + Vec2(size.width / 2, size.height / 2));
    }

    testsupport::BundleDir bundle_;
    test::RecordingAudio audio_;
};

// Runs one message code after another through the same call and checks the whole look of what
// comes up: text, mode, time, size and depth. A code may also be meant to show nothing.
TEST_F(GameMessagesTest, EachMessageCodeShowsItsKindOfBox) {
    // kNothing leaves the layer empty, kTimed is a one-second tip of 400 by 200 at depth 10, and
    // kOffer is a box with buttons, 400 by 250, at depth 1000.
    enum Kind { kNothing, kTimed, kOffer };
    struct Case {
        int code;
        int amount;
        Kind kind;
        std::string text;  // what the box says
    };
    // An offer's text is the message followed by the offer's question. Code 22 reads the amount as
    // the ingots missing: 20 asks about the 2 yuan pack, 21 about the 5 yuan pack, and 0 leaves
    // the bare "M2005" because there is nothing to offer.
    const Case cases[] = {
        {3, 0, kNothing, ""},
        {4, 0, kOffer, "M2000是否购买2元经验丹？"},
        {5, 0, kTimed, "M2001"},
        {6, 0, kNothing, ""},
        {7, 0, kTimed, "M2002"},
        {8, 0, kTimed, "M2031"},
        {9, 0, kNothing, ""},
        {12, 0, kNothing, ""},  // a sentence of its own, shown elsewhere
        {13, 0, kOffer, "M2004是否购买5元经验礼包？"},
        {14, 0, kTimed, "M2006"},
        {19, 0, kTimed, "M2030"},
        {20, 0, kTimed, "M2029M2028"},
        {21, 0, kTimed, "M132M2028"},
        {22, 20, kOffer, "M2005是否购买2元优惠礼包？"},
        {22, 21, kOffer, "M2005是否购买5元经验礼包？"},
        {22, 201, kOffer, "M2005是否购买30元经验礼包？"},
        {22, 0, kOffer, "M2005"},
        {23, 0, kTimed, "M2007"},
        {26, 0, kTimed, "M2010"},
        {28, 0, kTimed, "M2016"},
        {29, 0, kNothing, ""},
        {30, 0, kTimed, "M2020"},
        {31, 0, kNothing, ""},
        {32, 0, kNothing, ""},
        {33, 0, kTimed, "M2023"},
        {37, 0, kNothing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " / " + std::to_string(c.amount));
        // The number is cast to the enumeration, so the table can hold codes by value without
        // naming them.
        game().showMessageBoxByGameInfo(GameInfo::info(c.code), c.amount);
        const std::vector<GUIreminderLayer*> shown = boxes();
        if (c.kind == kNothing) {
            // Looks at the layer itself rather than at boxes(), so a pop-up or any other node
            // added by mistake fails here too.
            EXPECT_TRUE(boxLayer_->getChildren().empty());
            continue;
        }
        // The assertion guards the access to shown[0] below; without it an empty list would be
        // read past its end.
        ASSERT_EQ(shown.size(), 1u);
        GUIreminderLayer* box = shown[0];
        EXPECT_EQ(textOf(box), c.text);
        if (c.kind == kTimed) {
            EXPECT_EQ(box->getMode(), GUIreminderLayer::kTimedTip);
            EXPECT_EQ(box->getSeconds(), 1);
            EXPECT_EQ(box->getLocalZOrder(), 10);
            EXPECT_EQ(box->getBoxSize(), engine::Size(400, 200));
        } else {
            EXPECT_EQ(box->getMode(), GUIreminderLayer::kButtons);
            EXPECT_EQ(box->getLocalZOrder(), 1000);
            EXPECT_EQ(box->getBoxSize(), engine::Size(400, 250));
            ASSERT_NE(box->getLastListButton(), nullptr);
            EXPECT_EQ(box->getLastListButton()->getFormId(), 61);
            EXPECT_EQ(box->getLastListButton()->getElementId(), 10);
            // Counts the direct children that are buttons with element 13. The comparison adds 0
            // or 1 for each, so a missing and a doubled close button both fail.
            int corners = 0;
            for (engine::Node* child : box->getChildren())
                if (auto* b = dynamic_cast<AniUIButton*>(child)) corners += b->getElementId() == 13;
            EXPECT_EQ(corners, 1) << "with its close button";
        }
        // A box left standing would make the next case find two.
        clearBoxes();
    }
}

// The packs go by how many ingots are missing: 1 to 20, 21 to 50, 51 to 100, 101 to 200, and above
// 200. The cases stand on both sides of each limit. Zero and negative amounts get no offer, while
// codes 4 and 13 get theirs with an amount of 0.
TEST_F(GameMessagesTest, TheOfferFollowsTheIngotsMissing) {
    struct Case {
        int code, amount;
        const char* payPoint;  // "" none
    };
    const Case cases[] = {{22, 1, "YouHuiLiBao"},     {22, 20, "YouHuiLiBao"},    {22, 21, "ChaoZhiLiBao"},
                          {22, 50, "ChaoZhiLiBao"},   {22, 51, "HaoHuaLiBao"},    {22, 100, "HaoHuaLiBao"},
                          {22, 101, "DianCangLiBao"}, {22, 200, "DianCangLiBao"}, {22, 201, "ZhiZunLiBao"},
                          {22, 0, ""},                {22, -3, ""},               {4, 0, "JingYanDan"},
                          {13, 0, "ChaoZhiLiBao"},    {5, 0, ""}};
    for (const Case& c : cases) {
        // A new offer for each case, so one that is filled in cannot pass on values from the case
        // before.
        GameManager::PurchaseOffer offer;
        const bool offered = GameManager::purchaseOfferFor(GameInfo::info(c.code), c.amount, offer);
        // The first character of the text is zero exactly when the text is empty, so this reads
        // "offered if a pay point is named".
        EXPECT_EQ(offered, *c.payPoint != 0) << c.code << " / " << c.amount;
        if (offered) {
            EXPECT_EQ(offer.payPoint, c.payPoint) << c.code << " / " << c.amount;
        }
    }
    GameManager::PurchaseOffer offer;
    // 60 lies between 51 and 100, so the pack is the 10 yuan one. Its name and its question are
    // checked apart from the pay point, since each is a string of its own.
    ASSERT_TRUE(GameManager::purchaseOfferFor(GameInfo::kNotEnoughIngots, 60, offer));
    EXPECT_EQ(offer.packName, "10元经验礼包计费点");
    EXPECT_EQ(offer.line, "是否购买10元经验礼包？");

    // Nothing missing: the button only closes the box.
    game().showMessageBoxByGameInfo(GameInfo::kNotEnoughIngots, 0);
    ASSERT_EQ(boxes().size(), 1u);
    GUIreminderLayer* box = boxes()[0];
    frames(10);
    // The offer box keeps its button even with no offer behind it, and the tap must reach that
    // button, so its middle is turned into world coordinates first.
    tap(middleOf(box->getLastListButton()));
    EXPECT_TRUE(boxes().empty());
}

// In the ingot pack mode copper short opens the props pack on the screen
// stack instead of an offer box; without a stack nothing opens.
TEST_F(GameMessagesTest, InTheIngotPackModeCopperShortOpensThePropsPack) {
    // Records the screens asked for by name, so the test can tell a screen opened from a box
    // shown.
    FakeScreens screens;
    game().setPackMode(1);
    game().showMessageBoxByGameInfo(GameInfo::kNotEnoughCopper, 300);
    EXPECT_TRUE(screens.calls.empty());
    EXPECT_TRUE(boxLayer_->getChildren().empty());

    TWUIManageLayer* stack = TWUIManageLayer::create();
    scene_->addChild(stack);
    // The call below is the same as the one above, with the same pack mode and amount. The stack
    // is the only difference, so it alone decides whether the pack opens.
    game().setUIManager(stack);
    game().showMessageBoxByGameInfo(GameInfo::kNotEnoughCopper, 300);
    EXPECT_EQ(screens.calls, std::vector<std::string>{"propsPack"});
    ASSERT_EQ(stack->getChildrenCount(), 1u);
    EXPECT_EQ(stack->getChildren().at(0)->getName(), "propsPack");
    EXPECT_TRUE(boxLayer_->getChildren().empty()) << "no offer box besides";
    // The stack belongs to the scene, which the fixture empties at the end, so the game manager
    // lets go of it first.
    game().setUIManager(nullptr);
}

// Kinds 0 and 1 share mode 0 and differ in their time, 1 and 2 seconds. Kinds 2 and 3 get the mode
// of the same number and no time. Numbers outside 0 to 3 give null and put nothing on the layer.
TEST_F(GameMessagesTest, ReminderBoxesByKind) {
    struct Case {
        int kind;
        int mode;  // -1: none
        float seconds;
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, 2}, {2, 2, 0}, {3, 3, 0}, {4, -1, 0}, {-1, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GUIreminderLayer* box = game().showReminderBox(c.kind, "[text hi]", [](engine::Ref*) {}, {400, 250});
        if (c.mode < 0) {
            EXPECT_EQ(box, nullptr);
            EXPECT_TRUE(boxLayer_->getChildren().empty());
            continue;
        }
        ASSERT_NE(box, nullptr);
        // Compares pointers: the box handed back is the very one on the layer, not a second one.
        EXPECT_EQ(boxes(), std::vector<GUIreminderLayer*>{box});
        EXPECT_EQ(box->getMode(), c.mode);
        EXPECT_EQ(box->getSeconds(), c.seconds);
        EXPECT_EQ(box->getBoxSize(), engine::Size(400, 250));
        EXPECT_EQ(box->getLocalZOrder(), 10);
        clearBoxes();
    }
    // Without a box layer the box is made, not shown.
    game().setBoxLayer(nullptr);
    // With no layer to be its parent, the box has no owner but this reference, which keeps it
    // alive for the checks.
    engine::RefPtr<GUIreminderLayer> loose = game().showReminderBox(2, "[text hi]", nullptr, {400, 200});
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getParent(), nullptr);
}

// Kind 0 stays until its close button is used, kinds 1 and 2 go by themselves after 1 and 2
// seconds, and kind 3 is a one-second pop-up with plain text. Kind 4 is past the end and shows
// nothing.
TEST_F(GameMessagesTest, PopupMessagesByKind) {
    struct Case {
        int kind;
        bool shown;
        bool closeButton;
        int seconds;  // 0: stays
        bool plainText;
    };
    const Case cases[] = {{0, true, true, 0, false}, {1, true, false, 1, false}, {2, true, false, 2, false},
                          {3, true, false, 1, true},  {4, false, false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Kind 3 takes the words as they are; the others read markup, of which only "Rich words"
        // may remain as text, the line feed tag adding no characters.
        game().showPopupMessage(c.kind, c.plainText ? "Plain words" : "[text Rich words][absLF ]");
        if (!c.shown) {
            EXPECT_TRUE(boxLayer_->getChildren().empty());
            continue;
        }
        ASSERT_EQ(boxLayer_->getChildren().size(), 1u);
        // A pop-up is a PopupLayer, not the reminder box that boxes() looks for, so the layer's
        // child is cast here directly.
        auto* popup = dynamic_cast<PopupLayer*>(boxLayer_->getChildren().at(0));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getLocalZOrder(), 10);
        EXPECT_EQ(popup->getContentSize(), engine::Size(400, 200));
        EXPECT_EQ(popup->isAutoClose(), c.seconds != 0);
        EXPECT_EQ(popup->getAutoCloseSeconds(), c.seconds);
        EXPECT_EQ(popup->getMenuItems().size(), c.closeButton ? 1u : 0u);
        if (c.plainText) {
            ASSERT_NE(popup->getContentLabel(), nullptr);
            EXPECT_EQ(popup->getContentLabel()->getString(), "Plain words");
            frames(1);
            EXPECT_EQ(popup->getContentLabel()->getDimensions(), engine::Size(300, 100));
            EXPECT_EQ(popup->getContentLabel()->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
        } else {
            // Gathers the text of the whole pop-up, not of one panel, so a stray caption on the
            // close button would show up as well.
            std::string text;
            collectText(popup, text);
            EXPECT_EQ(text, "Rich words");
        }
        clearBoxes();
    }
}

// The first argument is the number of a string in the table, so 2022 shows "M2022". The list has
// one cell per good, not per piece: the potion counts 3 and still takes one cell. With no goods
// there is no list view at all, rather than an empty one.
TEST_F(GameMessagesTest, AConfigurationTextWithTheGoodsUnderIt) {
    auto potion = createGoodByType(BaseGood::eSundry, GoodsTestData::kPotion);
    potion->setProperty(BaseGood::kCount, 3);
    auto stone = createGoodByType(BaseGood::eSundry, GoodsTestData::kStone);
    game().showConfigTextMessage(2022, {potion, stone}, {400, 250});
    ASSERT_EQ(boxes().size(), 1u);
    GUIreminderLayer* box = boxes()[0];
    EXPECT_EQ(box->getMode(), GUIreminderLayer::kCloseButton);
    EXPECT_EQ(textOf(box), "M2022");
    ASSERT_NE(box->getGoodsListView(), nullptr);
    EXPECT_EQ(box->getGoodsListView()->getInnerContainer()->getChildren().size(), 2u);
    clearBoxes();

    game().showConfigTextMessage(2023, {}, {400, 200});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->getGoodsListView(), nullptr);
}

// The change stands over the boxes and offers shown with it: the goods an
// experience pack gave, a purchase offer.
TEST_F(GameMessagesTest, TheFightValueChangeStandsOverTheBoxes) {
    // One box is put up before the change and one after it, so the change must win by its depth
    // and not by the order of adding. The later box is the offer, at 1000, which is the height to
    // beat.
    ASSERT_NE(game().showReminderBox(2, "[text goods]", nullptr, {400, 200}), nullptr);
    game().showFightChangeNumber(94);
    game().showMessageBoxByGameInfo(GameInfo::info(22), 0);  // the ingots offer
    ASSERT_EQ(boxes().size(), 2u);
    int boxesZ = 0;
    for (GUIreminderLayer* box : boxes()) boxesZ = std::max(boxesZ, box->getLocalZOrder());
    EXPECT_EQ(boxesZ, 1000);
    int changes = 0;
    for (engine::Node* child : boxLayer_->getChildren()) {
        // Only the layer's direct children are looked at, so pictures and labels inside the boxes
        // are not counted. The next line skips a box even if its class should pass as a sprite.
        if (!dynamic_cast<engine::Sprite*>(child) && !dynamic_cast<engine::Label*>(child)) continue;
        if (dynamic_cast<GUIreminderLayer*>(child)) continue;
        ++changes;
        EXPECT_GT(child->getLocalZOrder(), boxesZ);
    }
    EXPECT_EQ(changes, 2) << "the icon and the number";
    clearBoxes();
}

// The box widens so that every listed good shows without scrolling, up to
// the screen's width less 80; a narrow list keeps the box's own width.
TEST_F(GameMessagesTest, AGoodsBoxWidensToShowEveryGood) {
    // Two goods fit the asked width of 400, six need a wider box and then all show, and twelve run
    // into the screen's limit, so part of the list has to be scrolled to.
    struct Case {
        size_t goods;
        bool widened, allInView;
    };
    for (const Case& c : {Case{2, false, true}, Case{6, true, true}, Case{12, true, false}}) {
        SCOPED_TRACE(std::to_string(c.goods) + " goods");
        std::vector<std::shared_ptr<BaseGood>> goods;
        for (size_t i = 0; i < c.goods; ++i) goods.push_back(createGoodByType(BaseGood::eSundry, GoodsTestData::kStone));
        game().showConfigTextMessage(127, goods, {400, 200});
        ASSERT_EQ(boxes().size(), 1u);
        GUIreminderLayer* box = boxes()[0];
        EXPECT_EQ(box->getBoxSize().width > 400, c.widened);
        // Holds for all three cases, the narrow one included. On a screen 1280 wide the limit
        // would be 1200.
        EXPECT_LE(box->getBoxSize().width, engine::Director::getInstance()->getWinSize().width - 80);
        pel::UIScrollView* list = box->getGoodsListView();
        ASSERT_NE(list, nullptr);
        const auto& cells = list->getInnerContainer()->getChildren();
        ASSERT_EQ(cells.size(), c.goods);
        // The right edge of the last cell, measured in the inner container, against the visible
        // width of the list. The inner container's own width would not do, as it may reach beyond
        // what shows.
        float right = 0;
        for (engine::Node* cell : cells) right = std::max(right, cell->getPositionX() + cell->getContentSize().width);
        EXPECT_EQ(right <= list->getContentSize().width, c.allInView) << right << " in " << list->getContentSize().width;
        clearBoxes();
    }
}

// A change of 0 adds nothing. Any other adds two nodes straight to the layer, first the icon and
// then the number, and the checks below rely on that order.
TEST_F(GameMessagesTest, TheFightValueChangeRisesAndGoes) {
    game().showFightChangeNumber(0);
    EXPECT_TRUE(boxLayer_->getChildren().empty());

    struct Case {
        int change;
        const char* text;
        engine::Color3B colour;
    };
    // A loss is red and a gain yellow, and both nodes take the colour. INT_MIN is there because
    // its positive counterpart does not fit an int, so text made by negating the number would come
    // out wrong.
    const Case cases[] = {{-120, "-120", {255, 0, 0}}, {35, "+35", {252, 255, 0}}, {INT_MIN, "-2147483648", {255, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        game().showFightChangeNumber(c.change);
        ASSERT_EQ(boxLayer_->getChildren().size(), 2u);
        auto* icon = dynamic_cast<engine::Sprite*>(boxLayer_->getChildren().at(0));
        auto* number = dynamic_cast<engine::Label*>(boxLayer_->getChildren().at(1));
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getString(), c.text);
        EXPECT_EQ(icon->getColor(), c.colour);
        EXPECT_EQ(number->getColor(), c.colour);
        // An anchor of (1, 0) is the lower right corner, so the icon's picture extends to the left
        // of its position.
        EXPECT_EQ(icon->getAnchorPoint(), Vec2(1, 0));
        EXPECT_EQ(number->getPosition(), Vec2(640, 360));
        // 60 frames making 1.5 s means 0.025 s a frame. The 8 frames after it bring the time to
        // 1.7 s, just past the 1.65 s after which both nodes must have removed themselves.
        frames(60);  // 1.5 s: fading
        EXPECT_EQ(boxLayer_->getChildren().size(), 2u);
        frames(8);   // past the 1.65 s of the rise and fade
        EXPECT_TRUE(boxLayer_->getChildren().empty());
    }
}

// The goods operations ask first; the work waits for the end of the frame.
class GoodsConfirmationTest : public GameMessagesTest {
protected:
    // Both bags start empty, 5 by 4 with 8 cells unlocked. The game manager's counts are brought
    // in line last, when both bags have theirs.
    GoodsConfirmationTest() {
        game().setHeroInfo(GameManager::kRole, 0);
        game().setHeroInfo(GameManager::kLevel, 10);
        game().setHeroInfo(GameManager::kCopper, 1000);
        GoodsManager& goods = GoodsManager::instance();
        goods.createPackage(GoodsManager::kEquipmentBag, 5, 4);
        goods.createPackage(GoodsManager::kItemBag, 5, 4);
        goods.setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 8);
        goods.setPackageUnlockCellCount(GoodsManager::kItemBag, 8);
        game().syncUnlockedCellCounts();
    }
    // Presses the sure button of the one box up, then lets the frame end.
    void confirm() {
        // A failed assertion in a helper leaves the helper only, and the test that called it goes
        // on. The tests therefore count the boxes again after confirm() before they read one.
        ASSERT_EQ(boxes().size(), 1u);
        GUIreminderLayer* box = boxes()[0];
        EXPECT_EQ(box->getMode(), GUIreminderLayer::kSureButton);
        frames(10);
        tap(middleOf(box->getSureButton()));
        // Without this frame the work put off by the button would not have run, and the box with
        // the answer would not be up.
        frames(1);
    }
};

// The bag is empty, so agreeing sells nothing and the answer is the tip "M2017". The question is
// made of two strings, the second of which, 2014, the dismantling question uses as well.
TEST_F(GoodsConfirmationTest, SellingAllAsksAndTellsWhenNothingSold) {
    game().sellAllGoodByPackageType(GoodsManager::kEquipmentBag);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(textOf(boxes()[0]), "M2013M2014");
    confirm();
    ASSERT_EQ(boxes().size(), 1u) << "the question went, the answer came";
    EXPECT_EQ(boxes()[0]->getMode(), GUIreminderLayer::kTimedTip);
    EXPECT_EQ(textOf(boxes()[0]), "M2017");
}

TEST_F(GoodsConfirmationTest, ResolvingAllAsksAndTellsWhenNothingWasResolved) {
    game().resolveAllEquip();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(textOf(boxes()[0]), "M2015M2014");
    confirm();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->getMode(), GUIreminderLayer::kTimedTip);
    EXPECT_EQ(textOf(boxes()[0]), "M2016");
}

// Two pieces of quality 1 at level 0: their materials, summed, listed
// under the text of what dismantling gave.
TEST_F(GoodsConfirmationTest, ResolvingAllListsTheMaterialsItGave) {
    // Both pieces are put in the equipment bag, the one resolveAllEquip() empties. Each material
    // gets one cell for the two pieces together, so the list has 2 cells.
    for (int id : {GoodsTestData::kSword, GoodsTestData::kHelmet})
        GoodsManager::instance().addGoodToPackage(createGoodByType(BaseGood::eEquipment, id), false);
    game().resolveAllEquip();
    confirm();
    ASSERT_EQ(boxes().size(), 1u);
    GUIreminderLayer* box = boxes()[0];
    EXPECT_EQ(textOf(box), "M2022");
    ASSERT_NE(box->getGoodsListView(), nullptr);
    EXPECT_EQ(box->getGoodsListView()->getInnerContainer()->getChildren().size(), 2u) << "stones and iron";
    // All 8 unlocked cells are empty again: both pieces are gone and none of the materials landed
    // in this bag.
    EXPECT_EQ(GoodsManager::instance().getPackage(GoodsManager::kEquipmentBag)->getEmptyCellCount(), 8);
}

}  // namespace
}  // namespace tw::uitest
