/*
 * Checks that the goods in reward lists can be made, that dungeon boxes have something to draw,
 * and that the particle lists named by code or by a table can be read. checkDrops is the way in:
 * it walks the game tables if it was given them, gathers particle list names along the way, then
 * passes each name once to checkParticleList with a phrase saying who reads it. Findings go out
 * through the report callback as file, place and fault, so one bad entry does not stop the checks
 * on the others.
 */
#include "tools/datacheck/DropCheck.h"

#include <map>
#include <set>

#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/GoodObject.h"
#include "game/Screens/growth/GUIRefineLayer.h"

namespace tw::datacheck {

// Named: unity builds put this beside the goods checks.
namespace dropcheck {

constexpr const char* kTableFile = "GameDataNew.bin";

// The id is a row index in the table that kind selects, so a table of 10 rows takes 0 to 9 and
// refuses 10. The kind is tested first, and getRowCount is asked only about the four kinds known
// here.
bool makesGood(const GameDataManager& data, int kind, int id) {
    using namespace tables;
    const bool known = kind == kSundry || kind == kEquipment || kind == kSoulFighter || kind == kSoulScrap;
    return known && id >= 0 && id < data.getRowCount(kind);
}

// Judges the text alone and looks up no file. A leading separator or a colon anywhere is refused,
// which covers absolute paths and drive prefixes.
bool underRoot(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        // Only a whole segment counts: "a/../b" is refused, while "a..b" passes.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// One particle list as the engine's reader takes it.
void checkParticleList(const DataSet& set, const std::string& name, const std::string& reader, const Report& report) {
    const std::string* bytes = set.find(name);
    // An empty file is reported as missing too, since there is nothing to parse.
    if (!bytes || bytes->empty()) {
        report(name, "", "missing (read by " + reader + ")");
        return;
    }
    engine::Value root;
    if (!engine::plist::parse(bytes->data(), bytes->size(), root) || root.getType() != engine::Value::Type::MAP) {
        report(name, "", "not a property list with a dict");
        return;
    }
    const engine::ValueMap& m = root.asValueMap();
    // Null stands for an absent key, so the checks below can tell a missing value from a stored 0.
    // That matters for emitterType, where 0 is valid.
    auto value = [&](const char* key) -> const engine::Value* {
        auto it = m.find(key);
        return it == m.end() ? nullptr : &it->second;
    };
    const engine::Value* count = value("maxParticles");
    if (!count || count->asInt() < 1) report(name, "maxParticles", "missing or below 1: the system shows nothing");
    const engine::Value* type = value("emitterType");
    if (!type || (type->asInt() != 0 && type->asInt() != 1))
        report(name, "emitterType", "missing or neither 0 (gravity) nor 1 (radius): the reader refuses it");
    const engine::Value* life = value("particleLifespan");
    // The negated comparison also catches NaN, which "<= 0" would let through.
    if (!life || !(life->asFloat() > 0)) report(name, "particleLifespan", "missing or not above 0");
    const engine::Value* texture = value("textureFileName");
    const std::string file = texture ? texture->asString() : "";
    // A list that names no texture ends here without a report.
    if (file.empty()) return;
    if (!underRoot(file)) {
        report(name, "textureFileName", "\"" + file + "\" is not under the resource root: the reader refuses it");
        return;
    }
    // The reader looks for the texture in the list's own folder.
    const size_t slash = name.rfind('/');
    // The folder keeps its slash and the texture loses its own folder: "fx/glow.plist" naming
    // "img/spark.png" is looked up as "fx/spark.png".
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    const size_t own = file.rfind('/');
    const std::string beside = folder + (own == std::string::npos ? file : file.substr(own + 1));
    if (!set.find(beside)) report(name, "textureFileName", "\"" + beside + "\" does not exist");
}

// What a settlement box's draw gives an entry of its list (any hero: no
// role filter).
int boxWeight(const GameDataManager& data, int kind, int id) {
    using namespace tables;
    // Keeps the id within its table before a weight column is read. A kSoulFighter good passes
    // this test but falls to the default and weighs 0, so a list of nothing else counts as
    // weightless.
    if (!makesGood(data, kind, id)) return 0;
    switch (kind) {
        case kSundry: return data.getIntData(kSundry, id, sundry::kDropWeight);
        case kEquipment: return data.getIntData(kEquipment, id, equipment::kDropWeight);
        case kSoulScrap: return data.getIntData(kSoulScrap, id, soulscrap::kDropWeight);
        default: return 0;
    }
}

// The settlement draws each box's good from the list its dungeon entry
// names: a list that weighs nothing leaves the box empty. (A row that does
// not exist is reported with the table references.)
void checkDungeonBoxes(const GameDataManager& data, const Report& report) {
    using namespace tables;
    const struct {
        int column;
        const char* what;
    } boxes[] = {{5, "small box"}, {6, "big box"}};
    for (int row = 0; row < data.getRowCount(kDungeon); ++row)
        for (const auto& box : boxes) {
            // The second number of the cell is the row in kReward; the first plays no part here.
            const std::vector<int>* pair = data.getPairData(kDungeon, row, box.column);
            // No box list, or one the references report.
            if (!pair || pair->size() < 2 || (*pair)[1] < 0 || (*pair)[1] >= data.getRowCount(kReward)) continue;
            const int list = (*pair)[1];
            // Weights of 0, 30 and 0 sum to 30 and pass. A list without entries stays at 0 and is
            // reported.
            int total = 0;
            for (int i = 0; i < data.getRowListSize(kReward, list); ++i)
                total += boxWeight(data, data.getRowListItem0(kReward, list, i), data.getRowListItem1(kReward, list, i));
            if (total <= 0)
                report(kTableFile,
                       "table 19 row " + std::to_string(row) + " column " + std::to_string(box.column) + " (" +
                           box.what + ")",
                       "table 17 row " + std::to_string(list) + " weighs nothing: the box draws nothing");
        }
}

}  // namespace dropcheck

// With null data the table checks are skipped and only the two lists named by code are examined.
void checkDrops(const DataSet& set, const GameDataManager* data, const Report& report) {
    // Each name added to lists needs an entry in readers as well, or its reports would name no
    // reader.
    std::set<std::string> lists = {GoodObject::kGlowFile, GUIRefineLayer::kFlashFile};
    std::map<std::string, std::string> readers = {{GoodObject::kGlowFile, "the goods on the ground (equipment glow)"},
                                                  {GUIRefineLayer::kFlashFile, "the refine screen's flash"}};
    if (data) {
        using namespace tables;
        for (int row = 0; row < data->getRowCount(kReward); ++row)
            for (int i = 0; i < data->getRowListSize(kReward, row); ++i) {
                const int kind = data->getRowListItem0(kReward, row, i), id = data->getRowListItem1(kReward, row, i);
                if (!dropcheck::makesGood(*data, kind, id))
                    report(dropcheck::kTableFile,
                           "table 17 row " + std::to_string(row) + " list entry " + std::to_string(i),
                           "good " + std::to_string(kind) + "/" + std::to_string(id) +
                               " is no good the factory can make: the drop draws nothing for it");
            }
        dropcheck::checkDungeonBoxes(*data, report);
        for (int row = 0; row < data->getRowCount(kParticle); ++row) {
            const std::string* cell = data->getStringData(kParticle, row, 0);
            // A missing cell is treated as an empty name and skipped. A file already listed keeps
            // its first reader: if rows 3 and 7 name the same file, its report says row 3.
            const std::string file = cell ? *cell : "";
            // A name the game refuses is reported with the world map's checks.
            if (file.empty() || lists.count(file) || !engine::FileUtils::isResourceRelativePath(file)) continue;
            lists.insert(file);
            readers[file] = "table 8 row " + std::to_string(row);
        }
    }
    for (const std::string& name : lists) dropcheck::checkParticleList(set, name, readers[name], report);
}

}  // namespace tw::datacheck
