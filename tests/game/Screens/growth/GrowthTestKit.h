/*
 * Sets up a running scene in which a growth screen can be opened, touched and asked about. The
 * fixture's constructor fills the process-wide managers in a fixed order: tables and strings,
 * bundle entries, UI forms and animations, hero values, bags, and at last the screen stack. A test
 * then makes goods with give or piece, hands its screen to open and reads the outcome through the
 * static queries and the recorded messages. The form bytes and marker files are built once per
 * process and shared between tests, while manager state is shut down on both sides of each test.
 */
#pragma once

// What the growth screens' tests stand on: the demo data's own forms (built
// from data/demo/uiforms.json as the data builder builds them) drawn with
// the demo art, the markers figure of the stars, and the real game and
// goods managers over the goods test data, in a running scene with a
// screen stack.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/storage/IntCode.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tests/game/Game/Scene/ReminderTestKit.h"
#include "tests/game/Game/Sound/RecordingAudio.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tools/datagen/Context.h"
#include "tools/demoart/DemoArt.h"

namespace tw::uitest {

// "uiform.bin" of the demo data, built once from its source.
inline const std::string& demoFormBytes() {
    // The lambda runs on the first call only, so a build error is reported in the test that
    // happens to come first; later callers get the same bytes without a new failure.
    static const std::string bytes = [] {
        datagen::Context c;
        // weakly_canonical folds the two ".." steps away and does not require the path to exist,
        // so a wrong root shows up in the builder's error and not as an exception here.
        c.root = std::filesystem::weakly_canonical(std::filesystem::path(testsupport::dataRoot()) / ".." / ".." /
                                                   "data" / "demo")
                     .string();
        // The count comes from the same demo art whose images the fixture hands to loadUIForm, so
        // forms and art agree on the number of animations.
        c.uiAnimationCount = static_cast<int>(test::demoUIArt().ids.size());
        std::string error;
        if (!datagen::buildUIForms(c, error)) ADD_FAILURE() << error;
        auto it = c.outputs.find("uiform.bin");
        // The bytes are copied out because the context ends with the lambda. If the output is not
        // there the result is an empty string.
        return it == c.outputs.end() ? std::string() : it->second.bytes;
    }();
    return bytes;
}

// The markers figure as level animation 0, written once.
inline const std::map<std::string, std::string>& markerFiles() {
    // Keyed by archive name: the fixture puts each entry into its bundle under that key before it
    // loads the animation.
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> out;
        std::string error;
        if (!datafmt::writeSplitArchive(demoart::markersArchive(), out, error)) ADD_FAILURE() << error;
        return out;
    }();
    return files;
}

// Tests derive from this and find the stack on the stage, all bag cells unlocked, and a level 10
// hero with 1000 copper and 100 ingots.
class GrowthScreenTest : public UITest {
protected:
    using Good = std::shared_ptr<BaseGood>;
    using G = test::GoodsTestData;
    // Used twice, as the id in the table cell of growthTables and as the id handed to
    // loadAnimations; both have to name the same figure.
    static constexpr int kMarkers = 0;

    // The goods test data with the markers figure as the stars and the two
    // gems of detail type 1, the type the inlay screen lists.
    static std::vector<datafmt::DataTable> growthTables() {
        // A vector of its own, so the two edits below reach only the tables returned from here.
        std::vector<datafmt::DataTable> tables = test::GoodsTestData::tables();
        tables[0].rows[0].cells[18] = datafmt::DataCell::pair(kMarkers, 6);
        // The good's id serves as its row index in this table, so ruby and sapphire are found
        // without a search.
        for (int gem : {G::kRuby, G::kSapphire}) tables[1].rows[size_t(gem)].cells[6] = datafmt::DataCell::integer(1);
        return tables;
    }

    GrowthScreenTest() : levels_(1, 1) {
        testsupport::testKeys();
        // Done here as well as in the destructor, so the fixture also starts from fresh managers
        // after a test that does not use it.
        GameLifetime::shutdown();
        test::GoodsTestData::load(growthTables());
        std::map<int, std::string> strings = test::GoodsTestData::strings();
        // Each string names its own number, such as "S109", so a test can tell from the shown text
        // which entry a screen asked for. Entry 85 is replaced on the next line, which must
        // therefore stay after the loop.
        for (int k : {85, 109, 113, 114, 118, 137, 138}) strings[k] = "S" + std::to_string(k);
        strings[85] = "/";
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));

        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        bundle_.put("k.png", test::boxBackgroundPNG());
        const test::DemoUIArt& art = test::demoUIArt();
        bundle_.put(UIResourceData::kArchive, art.bytes);
        bundle_.put(UIResourceData::kFormFile, demoFormBytes());
        // Keeps what the loaders print out of the test log; the text is dropped at the matching
        // Get call. gtest allows one stdout capture at a time, so nothing in between may start
        // another.
        testing::internal::CaptureStdout();
        UIResourceData& ui = UIResourceData::instance();
        const int count = static_cast<int>(art.ids.size());
        ui.loadUIForm(count, art.images, count);
        TWVectorT<int> ids = test::idList(art.ids);
        ui.loadUIAnimations(ids);
        for (const auto& [name, bytes] : markerFiles()) bundle_.put(name, bytes);
        // Stays off for the whole test; the destructor sets it back to true.
        deferMLGCompletion = false;
        AniData::IdList markers = test::idList({kMarkers});
        AniData::loadAnimations("ani/ani.a", markers, levels_.animations(), levels_.images(), true);
        testing::internal::GetCapturedStdout();

        GameManager& g = game();
        // The handler captures this fixture and appends to messages, so codes are kept in the
        // order in which they came.
        g.setMessageHandler([this](GameInfo::info code, int32_t amount) { messages.push_back({code, amount}); });
        g.setHeroInfo(GameManager::kRole, 0);
        g.setHeroInfo(GameManager::kLevel, 10);
        g.setHeroInfo(GameManager::kCopper, 1000);
        g.setHeroInfo(GameManager::kIngots, 100);
        GoodsManager& goods = GoodsManager::instance();
        // 5 by 4 makes 20 cells and 6 by 4 makes 24, the very counts unlocked below. Change a size
        // and its unlock count together, or some cells stay locked.
        goods.createPackage(GoodsManager::kEquipmentBag, 5, 4);
        goods.createPackage(GoodsManager::kItemBag, 5, 4);
        goods.createPackage(GoodsManager::kSoulPackage, 6, 4);
        goods.setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 20);
        goods.setPackageUnlockCellCount(GoodsManager::kItemBag, 20);
        goods.setPackageUnlockCellCount(GoodsManager::kSoulPackage, 24);
        g.syncUnlockedCellCounts();
        stackLayer_ = TWUIManageLayer::create();
        scene_->addChild(stackLayer_.get());
        g.setUIManager(stackLayer_.get());
    }
    // The order matters: the screens leave the scene while the managers still exist, then the work
    // they posted on leaving runs, and only then are the UI data and the managers taken down. The
    // references in stackLayer_ and held_ go after this body, with the members.
    ~GrowthScreenTest() override {
        scene_->removeAllChildren();
        test::runPosted();
        deferMLGCompletion = true;
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }

    static GameManager& game() { return GameManager::instance(); }
    static GoodsManager& goods() { return GoodsManager::instance(); }
    static int32_t copper() { return game().getHeroInfo(GameManager::kCopper); }
    static void setCopper(int32_t value) { game().setHeroInfo(GameManager::kCopper, value); }
    // The good is returned even if adding it fails; the failure is recorded by the expectation.
    static Good give(int id, int count) {
        Good good = createGoodByType(BaseGood::eSundry, id);
        good->setProperty(BaseGood::kCount, count);
        EXPECT_EQ(goods().addGoodToPackage(good, false), 0);
        return good;
    }
    // Units of a sundry good in the item bag.
    static int itemCount(int id) {
        // Adds up all stacks of the id: stacks of 3 and 2 give 5. Returning true keeps the walk
        // going.
        int n = 0;
        goods().getPackage(GoodsManager::kItemBag)->forEachGood([&](int32_t, int32_t, const Good& good) {
            if (good->getProperty(BaseGood::kId) == id) n += good->getProperty(BaseGood::kCount);
            return true;
        });
        return n;
    }
    // Compares the pointer and not the id, so an equal piece in the same bag does not count. The
    // callback returns false once it has a match, which ends the walk.
    static bool inBag(const Good& good) {
        bool found = false;
        goods().getPackage(good->getProperty(BaseGood::kPackage))->forEachGood([&](int32_t, int32_t, const Good& held) {
            found = found || held == good;
            return !found;
        });
        return found;
    }
    // A piece read back from a saved row (nothing random) with the given
    // properties and lists, put into the equipment bag.
    static std::shared_ptr<Equipment> piece(int id, std::map<int, int> set, std::vector<int> grades = {},
                                            std::vector<int> rare = {}, bool held = true) {
        BaseGood::SavedRow row;
        const Good fresh = createGoodByType(BaseGood::eEquipment, id);
        // The row starts with all properties of a fresh piece. Those are read through GoodsBias
        // before they are encoded, whereas the caller's values in set are plain numbers.
        for (const auto& [key, value] : fresh->properties())
            row[IntCode::encode(uint32_t(key))] = IntCode::encode(uint32_t(GoodsBias::get(value)));
        // The level follows from the list and replaces a level given by the caller: three grades
        // make level 3.
        set[BaseGood::kStrengthenLevel] = static_cast<int>(grades.size());
        for (const auto& [key, value] : set) row[IntCode::encode(uint32_t(key))] = IntCode::encode(uint32_t(value));
        // List entries share the map with the properties and are told apart by the high byte: the
        // third grade has key 0x1000002, the second rare entry 0x2000001.
        for (size_t i = 0; i < grades.size(); ++i)
            row[IntCode::encode(0x1000000 | uint32_t(i))] = IntCode::encode(uint32_t(grades[i]));
        for (size_t i = 0; i < rare.size(); ++i)
            row[IntCode::encode(0x2000000 | uint32_t(i))] = IntCode::encode(uint32_t(rare[i]));
        auto made = std::static_pointer_cast<Equipment>(createGoodByType(BaseGood::eEquipment, id, row));
        // With held false the piece is in no bag, and the caller has the only reference from here.
        if (held) EXPECT_EQ(goods().addGoodToPackage(made, false), 0);
        return made;
    }
    // Pushes a made screen as the top of the stack and lets it enter.
    template <typename Screen>
    Screen* open(Screen* screen) {
        // The extra reference in held_ lets a test go on asking a screen that has already left the
        // stack.
        EXPECT_NE(screen, nullptr);
        held_.push_back(engine::RefPtr<engine::Node>(screen));
        stackLayer_->addUILayer(screen);
        stackLayer_->showUILayer(screen);
        frames(2);
        return screen;
    }
    // Takes the position as the lower left corner: at (100, 50) with size 40 by 20 the middle is
    // (120, 60) in the parent's space, then converted to the world. The node needs a parent.
    static engine::Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getParent()->convertToWorldSpace(node->getPosition() + engine::Vec2(size.width / 2, size.height / 2));
    }
    static bool onStage(engine::Node* node) { return node && node->getParent() != nullptr; }
    // Looks at the node's own flag only; a hidden parent does not make this false.
    static bool shown(engine::Node* node) { return node && node->isVisible(); }
    static std::string textOf(StringUIButton* label) {
        return label && label->getLabelNode()->getLabel() ? label->getLabelNode()->getLabel()->getString() : "";
    }
    // Packs the colour as 0xRRGGBB, so (255, 128, 0) gives 0xFF8000. Unlike textOf it needs a
    // label that already has its text node.
    static int colourOf(StringUIButton* label) {
        const engine::Color3B c = label->getLabelNode()->getLabel()->getColor();
        return (c.r << 16) | (c.g << 8) | c.b;
    }
    // Plays an effect's cycle to its end, as its last frame would.
    static void endCycle(AniUIButton* effect) { setFinished(effect->getAniNode()); }
    std::vector<int> messageCodes() const {
        std::vector<int> codes;
        for (const auto& m : messages) codes.push_back(m.first);
        return codes;
    }

    testsupport::BundleDir bundle_;
    test::RecordingAudio audio_;
    test::LevelTables levels_;
    engine::RefPtr<TWUIManageLayer> stackLayer_;
    // Declared after the stack and the level tables, so the held screens are released before them.
    std::vector<engine::RefPtr<engine::Node>> held_;
    std::vector<std::pair<int, int>> messages;
};

}  // namespace tw::uitest
