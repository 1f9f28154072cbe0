/*
 * Builds a world in which a test can run a purchase from its start to its result and read back
 * what it changed. A test picks a pack mode and a store answer, starts the purchase through the
 * pay manager, taps the confirmation box, steps frames and then looks at goods, hero values,
 * result pop-ups and the save. Most of this state lives in process-wide singletons, so the game is
 * shut down before it is set up and again when the test ends. The box layer is the shared meeting
 * point: confirmations, offers, gained-goods messages and result pop-ups are all found among its
 * children.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/label/Label.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/storage/SQLite.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Pay/SimulatedStore.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Game/Wiki/PopupLayer.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Pay/PayTestData.h"
#include "tests/game/Game/Scene/ReminderTestKit.h"
#include "tests/game/Game/Sound/RecordingAudio.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tools/datafmt/GameDataFormats.h"

namespace tw::uitest {

// The real game manager, goods manager, pay manager and simulated store
// over the pay test data, in a running scene with a box layer and a screen
// stack: a swordsman (role 0) with 1000 copper, 100 ingots and nothing
// paid, bags with room, slot 0 in play with a save database of its own, a
// ledger in a temporary folder, recording screen fakes and a purchase
// timeout of 30 frames.
class PayFlowTest : public UITest {
protected:
    // Tests choose their store delays around this number: 4 to 6 frames are answered in time, 40
    // and 1000 are not.
    static constexpr int kTimeout = 30;

    // Uses EXPECT instead of ASSERT, because a fatal assertion returns from its function and
    // cannot be used in a constructor.
    PayFlowTest() {
        testsupport::testKeys();
        // The singletons may still hold state from an earlier test in the same process, so the
        // set-up begins with a shutdown.
        GameLifetime::shutdown();
        loadData(test::PayTestData::tables());
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        bundle_.put("k.png", test::boxBackgroundPNG());
        bundle_.put("normal.png", test::boxBackgroundPNG());
        bundle_.put("selected.png", test::boxBackgroundPNG());
        test::loadReminderArt(bundle_);

        db_ = std::make_shared<SQLite>();
        EXPECT_EQ(db_->open(dir_ / "archives.bin", testsupport::testKeys().passphrase), SQLITE_OK);
        StorageManager::instance().setDatabase(db_);

        GameManager& g = game();
        // The handler captures this fixture and appends to its messages, so it must not be called
        // once the fixture is gone.
        g.setMessageHandler([this](GameInfo::info code, int32_t amount) { messages.push_back({code, amount}); });
        g.setHeroInfo(GameManager::kSlot, 0);
        g.setHeroInfo(GameManager::kRole, 0);
        g.setHeroInfo(GameManager::kLevel, 10);
        g.setHeroInfo(GameManager::kCopper, 1000);
        g.setHeroInfo(GameManager::kIngots, 100);
        g.setHeroInfo(GameManager::kPaidTotal, 0);
        g.setGameMode(GameManager::kHubMode);
        GoodsManager& goods = GoodsManager::instance();
        goods.createPackage(GoodsManager::kEquipmentBag, 5, 4);
        goods.createPackage(GoodsManager::kItemBag, 5, 4);
        goods.createPackage(GoodsManager::kSoulPackage, 6, 4);
        // Unlocks each package in full: 5 x 4 = 20 cells for the two bags and 6 x 4 = 24 for the
        // soul package.
        goods.setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 20);
        goods.setPackageUnlockCellCount(GoodsManager::kItemBag, 20);
        goods.setPackageUnlockCellCount(GoodsManager::kSoulPackage, 24);
        g.syncUnlockedCellCounts();
        // Mode 0 is the starting point; tests of ingot packs switch to mode 1 themselves.
        setPackMode(0);

        boxes_ = engine::Node::create();
        scene_->addChild(boxes_.get());
        g.setBoxLayer(boxes_.get());
        stackLayer_ = TWUIManageLayer::create();
        scene_->addChild(stackLayer_.get());
        g.setUIManager(stackLayer_.get());

        std::string error;
        EXPECT_TRUE(GamePay::instance().initFromText(test::PayTestData::keys(), error)) << error;
        SimulatedStore::instance().setLedgerPath(dir_ / "store-ledger.txt");
        PayManager::instance().setTimeoutFrames(kTimeout);
        screens_ = std::make_unique<FakeScreens>();
    }
    // Takes down the screens and the scene while the managers still exist, and shuts the game down
    // last.
    ~PayFlowTest() override {
        screens_.reset();
        scene_->removeAllChildren();
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }

    // Also called by a test that swaps in other tables; the pay lists are read separately, so
    // setPackMode() has to follow it.
    static void loadData(const std::vector<datafmt::DataTable>& tables) {
        test::GoodsTestData::load(tables);
        datafmt::QuestVarFile vars;
        // A hundred variables of kind 0 and no missions, enough for the pay code to store its
        // first-purchase variable.
        vars.kinds.assign(100, 0);
        std::string bytes, error;
        ASSERT_TRUE(datafmt::writeQuestVar(vars, bytes, error)) << error;
        ASSERT_TRUE(GameDataManager::instance().loadQuestVar(*testsupport::streamOf(bytes), error)) << error;
        std::map<int, std::string> strings = test::GoodsTestData::strings();
        strings[122] = "Cancel";
        strings[123] = "OK";
        strings[127] = "Gained";
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(strings));
    }

    static GameManager& game() { return GameManager::instance(); }
    static PayManager& pay() { return PayManager::instance(); }
    // The mode in the game manager and the lists in the goods manager belong together; setting
    // only one would leave pack indexes pointing into the wrong list.
    static void setPackMode(int mode) {
        game().setPackMode(mode);
        GoodsManager::instance().loadPayTables(mode);
    }
    // Takes the mode as text, such as "approve", "decline", "fail" or "delay:6", where the number
    // is in frames. Text that does not parse fails the test and leaves the store's setting as it
    // was.
    static void setStore(const std::string& mode) {
        SimulatedStore::Setting s;
        std::string error;
        ASSERT_TRUE(SimulatedStore::parseMode(mode, s, error)) << error;
        SimulatedStore::instance().setSetting(s);
    }

    // Result pop-ups swallow touches for their second; waits them out.
    void settle() { frames(45); }
    // The purchase's confirmation box, when it is up.
    GUIreminderLayer* confirmBox() const {
        // The type alone is not enough, since offers and gained-goods messages are reminder layers
        // too; the z order tells them apart.
        for (engine::Node* child : boxes_->getChildren())
            if (auto* box = dynamic_cast<GUIreminderLayer*>(child); box && box->getLocalZOrder() == GamePay::kConfirmZ)
                return box;
        return nullptr;
    }
    // Taps the confirmation's sure (or cancel) button.
    void answerConfirmation(bool sure) {
        frames(2);
        GUIreminderLayer* box = confirmBox();
        ASSERT_NE(box, nullptr) << "no confirmation box";
        // The casts give both branches of the conditional one common pointer type.
        engine::Node* button = sure ? static_cast<engine::Node*>(box->getSureButton())
                                    : static_cast<engine::Node*>(box->getCloseButton());
        ASSERT_NE(button, nullptr);
        tap(middleOf(button));
    }
    // Takes the node's position as its lower left corner: at (10, 20) with size 40 x 30 the middle
    // is (30, 35) in the parent, which is then converted to world coordinates. Scale is not
    // counted.
    static engine::Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->getParent()->convertToWorldSpace(node->getPosition() + engine::Vec2(size.width / 2, size.height / 2));
    }
    // The texts of the result pop-ups shown so far on the box layer.
    std::vector<std::string> results() const {
        // The wait pop-up is of the same class, so it is left out by its pointer. Only pop-ups
        // still on the layer are found.
        std::vector<std::string> out;
        for (engine::Node* child : boxes_->getChildren())
            if (auto* popup = dynamic_cast<PopupLayer*>(child); popup && popup != pay().waitPopup() &&
                                                                popup->getContentLabel())
                out.push_back(popup->getContentLabel()->getString());
        return out;
    }
    static int32_t hero(GameManager::HeroInfo key) { return game().getHeroInfo(key); }
    // Units of a sundry good in the item bag.
    static int32_t itemCount(int32_t id) {
        // Adds up the counts, not the cells, so a good spread over several stacks is counted in
        // full.
        int32_t n = 0;
        GoodsManager::instance().getPackage(GoodsManager::kItemBag)->forEachGood([&](int32_t, int32_t, const std::shared_ptr<BaseGood>& good) {
            if (good->getProperty(BaseGood::kId) == id) n += good->getProperty(BaseGood::kCount);
            return true;
        });
        return n;
    }
    // Counts pieces, one for each good in the bag, whatever its id.
    static int32_t equipmentCount() {
        int32_t n = 0;
        GoodsManager::instance().getPackage(GoodsManager::kEquipmentBag)->forEachGood([&](int32_t, int32_t, const std::shared_ptr<BaseGood>&) {
            ++n;
            return true;
        });
        return n;
    }

    struct Message {
        GameInfo::info code;
        int32_t amount;
    };
    std::vector<Message> messages;
    // Declared before db_, and members are destroyed in reverse order, so the fixture lets go of
    // the database before the folder that holds its file.
    testsupport::TempDir dir_;
    testsupport::BundleDir bundle_;
    test::RecordingAudio audio_;
    std::shared_ptr<SQLite> db_;
    engine::RefPtr<engine::Node> boxes_;
    engine::RefPtr<TWUIManageLayer> stackLayer_;
    std::unique_ptr<FakeScreens> screens_;
};

}  // namespace tw::uitest
