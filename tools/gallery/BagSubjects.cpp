// The goods screens for the gallery: the bag, the storage and the unlimited
// package of the demo's fixture save (tables 120 and 121), loaded through
// the game's own save.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Random.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Screens/bag/GUInoLimitPackageLayer.h"
#include "game/Screens/bag/GUIparcelLayer.h"
#include "game/Screens/bag/GUIstorageLayer.h"
#include "tools/gallery/SubjectParts.h"
#include "tools/gallery/Subjects.h"

namespace tw::gallery {

namespace {

namespace goodscol {
// Columns of table 120, one good a row, as placeGood reads them. kGood holds a pair, the good's
// type and its id; kPlace holds a Place value.
constexpr int kPlace = 0, kRow = 1, kColumn = 2, kGood = 3, kCount = 4, kQuality = 5, kNew = 6, kWorn = 7;
}
namespace herocol {
// Columns of table 121, of which only row 0 is read. The last three count rows of four cells, not
// cells: a 3 opens 12 cells.
constexpr int kRole = 0, kLevel = 1, kCopper = 2, kIngots = 3, kBagRows = 4, kItemRows = 5, kStorageRows = 6;
}
// Values 0 and 1 serve twice: placeGood compares them with the good's own kPackage property and
// passes them to getPackage, so they must stay equal to the package ids. A 2 matches no place and
// is refused as an error.
enum Place : int { kInEquipmentBag = 0, kInItemBag = 1, kInLimitedStorage = 3, kInUnlimitedStorage = 4 };

std::string fixtureRow(int row) { return "fixture save (table 120) row " + std::to_string(row) + ": "; }

// The bags and the limited storage in the package table's sizes, each with
// its open rows; everything emptied.
void resetPackages(int bagRows, int itemRows, int storageRows) {
    const GameDataManager& data = GameDataManager::instance();
    GoodsManager& goods = GoodsManager::instance();
    GameManager& game = GameManager::instance();
    // The worn pieces go too, the soul fighter's slot included. Without this, the second reset in
    // loadFixtureSave would leave the hero wearing pieces that did not come out of the database.
    for (int slot = 0; slot <= GameManager::kSoulFighterSlot; ++slot)
        game.setHeroEquipment(GameManager::HeroEquipInfo(slot), nullptr);
    // The table gives a size in cells and createPackage takes rows and columns, hence the division
    // by 4. It rounds down: a size of 50 would give 12 rows, 48 cells.
    goods.createPackage(GoodsManager::kEquipmentBag, data.getIntData(tables::kPackage, 0, 0) / 4, 4);
    goods.createPackage(GoodsManager::kItemBag, data.getIntData(tables::kPackage, 1, 0) / 4, 4);
    goods.createPackage(GoodsManager::kSoulPackage, 6, 4);
    // Made once in the game; a count's run may have grown it.
    goods.createLimitedStorage(data.getIntData(tables::kPackage, 2, 0) / 4, 4);
    *goods.getLimitedStorage() = *GoodPackage::create(data.getIntData(tables::kPackage, 2, 0) / 4, 4);
    goods.clearAllGoods(true);
    // The parameters are rows, the open counts are cells: three rows open 12 cells. With 0, as
    // before the save is loaded back, nothing is open.
    goods.setPackageUnlockCellCount(GoodsManager::kEquipmentBag, bagRows * 4);
    goods.setPackageUnlockCellCount(GoodsManager::kItemBag, itemRows * 4);
    goods.setPackageUnlockCellCount(GoodsManager::kSoulPackage, 24);
    goods.getLimitedStorage()->setUnlockCellCount(storageRows * 4);
    // Comes after the counts are set; whatever changes open counts in these functions must end
    // with this call as well.
    game.syncUnlockedCellCounts();
}

// The hero the bag shows: the role's figure and values from its level and
// what it wears, held by a hidden node of the scene (its own tick needs a
// level).
SceneObject* placeHero(engine::Scene* scene) {
    ObjectWorldLink::install();
    SceneObject* hero = SceneObject::create();
    hero->setActorKind(3);
    hero->setObjDataID(IDBase<unsigned int>(0));
    hero->initAniID();
    engine::Node* holder = engine::Node::create();
    holder->setVisible(false);
    holder->addChild(hero);
    // The scene keeps the holder and the holder keeps the hero, so the pointer returned is good
    // only while the scene holds them.
    scene->addChild(holder);
    GameManager::instance().setHeroObject(hero);
    return hero;
}

// Makes the good of one row, sets its properties, then puts it where the row says. The first bad
// row ends the load with an error naming that row; the goods of earlier rows stay where they were
// put.
bool placeGood(int row, std::string& error) {
    using namespace goodscol;
    const GameDataManager& data = GameDataManager::instance();
    GoodsManager& goods = GoodsManager::instance();
    const std::vector<int>* which = data.getPairData(120, row, kGood);
    // The comma expression stores the message and then yields false, so one return does both. The
    // other error returns here work the same way.
    if (!which || which->size() < 2) return error = fixtureRow(row) + "no good", false;
    std::shared_ptr<BaseGood> good = createGoodByType((*which)[0], (*which)[1]);
    if (!good)
        return error = fixtureRow(row) + "no good " + std::to_string((*which)[0]) + "/" + std::to_string((*which)[1]),
               false;
    good->setProperty(BaseGood::kCount, data.getIntData(120, row, kCount));
    // A negative quality in the table means the good keeps the one it was made with.
    if (const int quality = data.getIntData(120, row, kQuality); quality >= 0)
        good->setProperty(BaseGood::kQuality, quality);
    good->setProperty(BaseGood::kNew, data.getIntData(120, row, kNew));
    const int place = data.getIntData(120, row, kPlace);
    const int r = data.getIntData(120, row, kRow), c = data.getIntData(120, row, kColumn);
    const engine::Vec2 cell(static_cast<float>(r), static_cast<float>(c));
    // The unlimited storage has no cells: the row, column and worn columns are not used for a good
    // placed there, and none of the checks below apply.
    if (place == kInUnlimitedStorage) {
        goods.addGoodToNoLimitedStorage(good);
        return true;
    }
    std::shared_ptr<GoodPackage> package;
    if (place == kInLimitedStorage) {
        package = goods.getLimitedStorage();
        good->setProperty(BaseGood::kInLimitedStorage, 1);
    } else if (place == kInEquipmentBag || place == kInItemBag) {
        // A good knows which bag it belongs in. A row that puts it in the other one is an error in
        // the table, reported with the bag it should have named.
        if (good->getProperty(BaseGood::kPackage) != place)
            return error = fixtureRow(row) + "the good belongs in package " +
                           std::to_string(good->getProperty(BaseGood::kPackage)),
                   false;
        package = goods.getPackage(place);
    } else {
        return error = fixtureRow(row) + "no place " + std::to_string(place), false;
    }
    const int columns = package->getColumnCount();
    // Cells are numbered along the rows and the open ones come first. With 4 columns and 12 open
    // cells, row 2 column 3 is cell 11 and passes, while row 3 column 0 is cell 12 and fails. The
    // column needs its own test: 0,5 would otherwise count as cell 5, which is 1,1.
    if (r < 0 || c < 0 || c >= columns || r * columns + c >= package->getUnlockCellCount())
        return error = fixtureRow(row) + "no open cell " + std::to_string(r) + "," + std::to_string(c), false;
    if (package->getGood(cell)) return error = fixtureRow(row) + "its cell is taken", false;
    package->addGood(r, c, good);
    // A piece is put on only after it lies in its cell of the equipment bag. The tests run from
    // left to right, so doEquipOperation, which returns 0 on success, is not tried on a good that
    // is no Equipment or lies elsewhere.
    if (data.getIntData(120, row, kWorn) == 1) {
        auto* piece = dynamic_cast<Equipment*>(good.get());
        if (!piece || place != kInEquipmentBag || piece->doEquipOperation() != 0)
            return error = fixtureRow(row) + "cannot be worn", false;
    }
    return true;
}

// Every empty cell of the bags and the limited storage filled, every row
// open: the largest grids the screens build.
void fillEveryCell() {
    GoodsManager& goods = GoodsManager::instance();
    GameDataManager& data = GameDataManager::instance();
    const int sundries = data.getRowCount(tables::kSundry), equipment = data.getRowCount(tables::kEquipment);
    // One counter runs through all three fills, so the item bag and the storage go on in the
    // sequence where the package before them stopped.
    int next = 0;
    auto fill = [&](GoodPackage& package, bool pieces) {
        package.setUnlockCellCount(package.getCellCount());
        for (int r = 0; r < package.getRowCount(); ++r)
            for (int c = 0; c < package.getColumnCount(); ++c) {
                if (package.getGood(engine::Vec2(float(r), float(c)))) continue;
                // Pieces cycle through the whole equipment table; sundries skip the first three
                // rows. With 10 sundries the ids run 3 to 9, and next = 7 starts again at 3.
                const int id = pieces ? next % equipment : 3 + next % (sundries - 3);
                std::shared_ptr<BaseGood> good = createGoodByType(pieces ? BaseGood::eEquipment : BaseGood::eSundry, id);
                if (!good) continue;
                // Qualities cycle from 1 to 5: next = 4 gives 5, next = 5 gives 1 again.
                good->setProperty(BaseGood::kQuality, 1 + next % 5);
                package.addGood(r, c, good);
                ++next;
            }
    };
    fill(*goods.getPackage(GoodsManager::kEquipmentBag), true);
    fill(*goods.getPackage(GoodsManager::kItemBag), false);
    fill(*goods.getLimitedStorage(), false);
    GameManager::instance().syncUnlockedCellCounts();
}

// The fixture save: the hero's values and every good put where the tables
// say, saved through the game's save into a database of its own and loaded
// back into emptied managers, as a player's saved game is.
bool loadFixtureSave(engine::Scene* scene, bool fullGrids, std::string& error) {
    GameDataManager& data = GameDataManager::instance();
    if (data.getRowCount(121) < 1) return error = "the fixture save has no hero (table 121)", false;
    // The pieces roll their values when made: the same rolls every time.
    engine::RandomHelper::seed(36);
    GameManager& game = GameManager::instance();
    game.setGameMode(GameManager::kHubMode);
    game.setHeroInfo(GameManager::kSlot, 0);
    game.setHeroInfo(GameManager::kRole, data.getIntData(121, 0, herocol::kRole));
    game.setHeroInfo(GameManager::kLevel, data.getIntData(121, 0, herocol::kLevel));
    game.setHeroInfo(GameManager::kCopper, data.getIntData(121, 0, herocol::kCopper));
    game.setHeroInfo(GameManager::kIngots, data.getIntData(121, 0, herocol::kIngots));
    resetPackages(data.getIntData(121, 0, herocol::kBagRows), data.getIntData(121, 0, herocol::kItemRows),
                  data.getIntData(121, 0, herocol::kStorageRows));
    // The hero has to be in place before the goods, since placing a worn piece puts it on at once.
    SceneObject* hero = placeHero(scene);
    for (int row = 0; row < data.getRowCount(120); ++row)
        if (!placeGood(row, error)) return false;
    // Done before the save, so the filled cells and the opened rows pass through the database like
    // the fixture's own goods.
    if (fullGrids) fillEveryCell();

    auto db = std::make_shared<SQLite>();
    // SQLite keeps a ":memory:" database within its connection, so no save file on disk is
    // written. It lasts as long as something holds db, which is handed to the storage manager
    // below.
    if (db->openPlain(":memory:") != 0) return error = "no save database in memory", false;
    StorageManager& storage = StorageManager::instance();
    storage.setDatabase(db);
    if (!storage.saveAll()) return error = "the fixture save could not be saved", false;
    // Empties the bags and closes their rows between saving and loading, so that the goods and
    // open rows on the screen are those read back from the database.
    resetPackages(0, 0, 0);
    storage.loadAll();
    game.syncUnlockedCellCounts();
    // Must follow loadAll: the hero's values depend on the level and the pieces that were just
    // loaded.
    hero->refreshHeroProperty(false, true, false);

    // The figure and the goods' icons, as a level loads them.
    std::vector<int> ids = {hero->animationID()};
    GoodsManager& goods = GoodsManager::instance();
    auto icons = [&ids](GoodPackage& package) {
        package.forEachGood([&ids](int32_t, int32_t, const std::shared_ptr<BaseGood>& good) {
            // Only icons of source 0 are collected as level animations. An id may be listed more
            // than once, as two equal goods each add theirs.
            if (good->getIcon().source == 0) ids.push_back(good->getIcon().animationId);
            return true;
        });
    };
    icons(*goods.getPackage(GoodsManager::kEquipmentBag));
    icons(*goods.getPackage(GoodsManager::kItemBag));
    icons(*goods.getLimitedStorage());
    for (const auto& good : goods.getNoLimitedStorage())
        if (good->getIcon().source == 0) ids.push_back(good->getIcon().animationId);
    return loadLevelAnimations(ids, error);
}

}  // namespace

// Only makes the screen and hands it to the scene; the managers must be filled first, by
// loadFixtureSave or prepareGoodsCount. Returns null with error set when no screen was made.
TWUILayer* openGoodsScreen(engine::Scene* scene, GoodsScreen which, std::string& error) {
    TWUILayer* screen = nullptr;
    switch (which) {
        case GoodsScreen::kBag: screen = GUIparcelLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE); break;
        case GoodsScreen::kStorage: screen = GUIstorageLayer::create(); break;
        case GoodsScreen::kUnlimited: screen = GUInoLimitPackageLayer::create(); break;
    }
    if (!screen) return error = "the screen could not be made", nullptr;
    scene->addChild(screen);
    return screen;
}

// The && keeps the order: the screen is made only once the save is loaded, and a null screen turns
// into false.
bool buildGoodsScreen(engine::Scene* scene, GoodsScreen which, bool fullGrids, std::string& error) {
    return loadFixtureSave(scene, fullGrids, error) && openGoodsScreen(scene, which, error);
}

// Loads the fixture save, then grows the one package that the screen shows to hold `count` goods.
// It opens no screen, so a caller can prepare first and call openGoodsScreen on its own.
bool prepareGoodsCount(engine::Scene* scene, GoodsScreen which, int count, std::string& error) {
    if (count < 0) return error = "a negative count of goods", false;
    if (!loadFixtureSave(scene, false, error)) return false;
    GoodsManager& goods = GoodsManager::instance();
    GameDataManager& data = GameDataManager::instance();
    const int sundries = data.getRowCount(tables::kSundry), equipment = data.getRowCount(tables::kEquipment);
    // The ids below are taken modulo the equipment count and the sundry count less 3; both
    // divisors must be at least 1.
    if (sundries < 4 || equipment < 1) return error = "the data has too few goods", false;
    // Rounds up to whole rows: 9 goods need (9 + 3) / 4 = 3 rows. A count of 0 still gets one row.
    const int rows = std::max(1, (count + 3) / 4);
    std::vector<int> ids;
    // The number n alone decides id and quality, so equal counts ask for equal goods; n = 7 gives
    // quality 3. The result may be null, which the callers test for.
    auto make = [&](int n, bool piece) {
        std::shared_ptr<BaseGood> good = piece ? createGoodByType(BaseGood::eEquipment, n % equipment)
                                               : createGoodByType(BaseGood::eSundry, 3 + n % (sundries - 3));
        if (good) {
            good->setProperty(BaseGood::kQuality, 1 + n % 5);
            if (good->getIcon().source == 0) ids.push_back(good->getIcon().animationId);
        }
        return good;
    };
    // Up to `count` goods in all: the save's own first, the rest in the free
    // cells.
    auto fill = [&](GoodPackage& package, bool pieces) {
        package.setUnlockCellCount(package.getCellCount());
        int held = 0;
        for (int cell = 0; cell < package.getCellCount(); ++cell)
            if (package.getGood(engine::Vec2(float(cell / 4), float(cell % 4)))) ++held;
        // Stops at the count or at the last cell, whichever comes first: for 5 goods there are two
        // rows, and three of the 8 cells stay empty. Cell 9 is row 2, column 1, which relies on
        // the packages being four columns wide.
        for (int cell = 0; cell < package.getCellCount() && held < count; ++cell) {
            if (package.getGood(engine::Vec2(float(cell / 4), float(cell % 4)))) continue;
            if (std::shared_ptr<BaseGood> good = make(cell, pieces)) {
                package.addGood(cell / 4, cell % 4, good);
                // Only a good that was really made counts, so a failed one is made up for in a
                // later cell.
                ++held;
            }
        }
    };
    switch (which) {
        case GoodsScreen::kBag:
            // Only the equipment bag is resized; the item bag keeps the fixture's goods and open
            // rows.
            goods.createPackage(GoodsManager::kEquipmentBag, rows, 4);
            fill(*goods.getPackage(GoodsManager::kEquipmentBag), true);
            break;
        case GoodsScreen::kStorage:
            // The storage is made once in the game: it is resized in place.
            *goods.getLimitedStorage() = *GoodPackage::create(rows, 4);
            fill(*goods.getLimitedStorage(), false);
            break;
        case GoodsScreen::kUnlimited:
            // Even numbers ask for equipment and odd ones for sundries: a count of 5 asks for
            // three pieces (n = 0, 2, 4) and two sundries.
            for (int n = 0; n < count; ++n)
                if (std::shared_ptr<BaseGood> good = make(n, n % 2 == 0)) goods.addGoodToNoLimitedStorage(good);
            break;
    }
    GameManager::instance().syncUnlockedCellCounts();
    // Holds just the icons of the goods made here; the hero's figure and the save's own icons were
    // loaded by loadFixtureSave.
    return loadLevelAnimations(ids, error);
}

bool buildGoodsScreenWithCount(engine::Scene* scene, GoodsScreen which, int count, std::string& error) {
    return prepareGoodsCount(scene, which, count, error) && openGoodsScreen(scene, which, error);
}

// Building the list loads nothing; each lambda does its work when it is called with a scene. The
// help texts quote the fixture, such as three open rows or five goods, so they must be changed
// along with tables 120 and 121.
std::vector<ScreenSubject> bagSubjects() {
    return {
        {"bag", "bag", "the bag of the fixture save in the town: three open rows, the worn pieces, the hero's values",
         [](engine::Scene* scene, std::string& error) { return buildGoodsScreen(scene, GoodsScreen::kBag, false, error); }},
        {"storage", "bag", "the storage of the fixture save: the equipment bag beside the limited storage",
         [](engine::Scene* scene, std::string& error) {
             return buildGoodsScreen(scene, GoodsScreen::kStorage, false, error);
         }},
        {"unlimited", "bag", "the unlimited package of the fixture save: five goods",
         [](engine::Scene* scene, std::string& error) {
             return buildGoodsScreen(scene, GoodsScreen::kUnlimited, false, error);
         }},
    };
}

}  // namespace tw::gallery
