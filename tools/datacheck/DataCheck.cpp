/*
 * Loads a game data folder into memory and cross-checks its files against each other and against
 * what the game reads from them. loadDataSet gathers the bytes, from the resource database first
 * and then from the loose files; check hands them to a one-use Checker, whose run method calls one
 * check after another and returns the problems found. What one check learns it leaves in a Facts
 * record, and later checks compare against it or skip a comparison when the fact is unknown, so
 * the order of the calls matters. checkQuietly does the same with standard output silenced.
 */
#include "tools/datacheck/DataCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_set>

#include "game/Base/file/KeySettings.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Base/storage/SQLite.h"
#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Map/MapData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/MissionData.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Script/ScriptActions.h"
#include "game/Game/GameData/ScriptData.h"
#include "game/Game/GameData/SceneKeys.h"
#include "tools/datacheck/AssetCheck.h"
#include "tools/datacheck/DropCheck.h"
#include "tools/datacheck/GoodsCheck.h"
#include "tools/datacheck/IconCheck.h"
#include "tools/datacheck/SkillCheck.h"
#include "tools/datacheck/SoulScreensCheck.h"
#include "tools/datacheck/GrowthCheck.h"
#include "tools/datacheck/WorldMapCheck.h"
#include "tools/datacheck/SkeletonCheck.h"
#include "tools/datacheck/LevelCheck.h"
#include "tools/datacheck/OfferCheck.h"
#include "tools/datacheck/PictureCheck.h"
#include "tools/datacheck/PayCheck.h"
#include "tools/datacheck/FaceCheck.h"
#include "tools/datacheck/SceneUICheck.h"
#include "tools/datacheck/ShaderCheck.h"
#include "tools/datacheck/Requirements.h"
#include "tools/datafmt/FileBytes.h"
#include "tools/datafmt/ResourceDatabase.h"
#include "tools/datafmt/ScriptCode.h"

namespace fs = std::filesystem;

namespace tw::datacheck {

namespace {

// The indices 0 to 32,767, the non-negative half of a signed 16-bit number, give room for 32,768
// distinct values in a pool.
constexpr int kPoolLimit = 32768;
// Sound ids run from 0 to 88; walkArchive accepts these and kNoSound and reports other numbers.
constexpr int kSoundTableSize = 89;

// Gives a reader its own stream over a copy of the bytes, with the buffer owned by the stream.
// Each call starts again from the first byte and cannot disturb another reader, at the price of
// one copy of the whole file, which the loops over scenes pay once per scene.
std::unique_ptr<TWInputStream> streamOf(const std::string& bytes) {
    auto buffer = std::make_unique<FileBuffer>();
    buffer->bytes = bytes;
    return std::make_unique<TWInputStream>(std::move(buffer));
}

// Words for the kind a reader expects; codeName gives the matching words for what the file
// declares, and tables() joins the two in one message.
const char* kindName(CellKind k) {
    switch (k) {
        case CellKind::Int: return "an integer";
        case CellKind::Pair: return "a pair";
        default: return "a text";
    }
}

// Says whether a column's type code can serve a reader of the given kind. Several codes share a
// kind: 1, 4, 5 and 6 are integers, 2 and 3 are pairs and 0 is a text. The same grouping stands in
// codeName and scanPools, so a new code has to be added in all three.
bool kindMatches(CellKind k, int code) {
    switch (k) {
        case CellKind::Int: return code == 1 || code == 4 || code == 5 || code == 6;
        case CellKind::Pair: return code == 2 || code == 3;
        default: return code == 0;
    }
}

const char* codeName(int code) {
    switch (code) {
        case 0: return "a text";
        case 1: case 4: case 5: case 6: return "an integer";
        case 2: case 3: return "a pair";
        default: return "a column without values";
    }
}

// Everything the checks learn that other checks compare with.
struct Facts {
    // Filled by tables(), with the variable kinds added by quests(). The checks here read its rows
    // only while tablesLoaded is true.
    GameDataManager data;
    bool tablesLoaded = false;
    GlobalResourceTables global;
    bool globalLoaded = false;
    // These counts stay at -1 until their file has been read, and a comparison against an unknown
    // count is skipped instead of being failed.
    int sceneCount = -1;
    int animationCount = -1;
    int aiTypeCount = -1;
    std::vector<int> scriptCounts;  // per scene; -1 when unknown
    std::vector<int> actionCounts;  // per level animation
    std::vector<int> uiActionCounts;  // per UI animation
    // Filled by walkArchive: whether each action of an animation refers to at least one image.
    DrawnActions drawnActions, uiDrawnActions;  // per animation and action
    std::vector<std::set<std::string>> aiGroups;  // group names per AI type
    // Per AI type: (state, group id) of each "setGroupId" action.
    std::vector<std::vector<std::pair<std::string, int>>> aiGroupIds;
    std::vector<AIReach> aiReach;    // per AI type
    std::vector<LevelScene> levels;  // per scene: its map cells and actors
    // Keeps its default value unless uiForms() finds the stick's form and widget.
    engine::Rect stick;              // the stick's place on the screen
};

// A music row a script plays, and the command that plays it.
struct MusicUse {
    int row;
    std::string where;
};

// Runs the checks over one data set and collects their problems. It keeps a reference to the set,
// so the set must outlive it, and it serves for one run, as run() moves the problem list out.
class Checker {
public:
    explicit Checker(const DataSet& set) : set_(set) {}

    std::vector<Problem> run() {
        // The order carries data forward. tables() comes before the checks that look up rows;
        // config() before those that need scene and animation counts; uiAnimations() before
        // uiForms(), which compares actions; maps() before scripts(), which places arrivals on map
        // cells; scripts() before musicRows() and scenes(), which use the music rows and script
        // counts it gathers; and scenes() before levels(), which needs the actors. A check moved
        // ahead of its source can silently skip its comparisons.
        requiredFiles();
        scrollBar();
        tables();
        bullets();
        strings();
        quests();
        ai();
        config();
        animations();
        uiAnimations();
        uiForms();
        maps();
        scripts();
        musicRows();
        scenes();
        levels();
        sceneKeys();
        references();
        fighterActions();
        goods();
        icons();
        // Called even without tables, with a null pointer in place of the data, while the world
        // map and growth checks below are left out in that case.
        checkDrops(set_, facts_.tablesLoaded ? &facts_.data : nullptr,
                   [this](const std::string& file, const std::string& where, const std::string& what) {
                       report(file, where, what);
                   });
        checkSkeletons(set_, [this](const std::string& file, const std::string& where, const std::string& what) {
            report(file, where, what);
        });
        checkAssets(set_, [this](const std::string& file, const std::string& where, const std::string& what) {
            report(file, where, what);
        });
        pay();
        fighterAI();
        skills();
        if (facts_.tablesLoaded) {
            checkWorldMap(set_, facts_.data, facts_.sceneCount, [this](const std::string& file, const std::string& where, const std::string& what) {
                report(file, where, what);
            });
            checkGrowth(set_, facts_.data, [this](const std::string& file, const std::string& where, const std::string& what) {
                report(file, where, what);
            });
        }
        return std::move(problems_);
    }

private:
    // Gathered by checkCommand() while the scripts are decoded, and looked up in the tables
    // afterwards by musicRows().
    std::vector<MusicUse> musicRows_;
    int scriptScene_ = -1;  // the scene whose scripts are being read

    void report(const std::string& file, const std::string& where, const std::string& what) {
        problems_.push_back({file, where, what});
    }
    // Treats an empty file like a missing one: both come back as null, so the checks need a single
    // test. The pointer leads into the data set's own storage. Where the two cases need different
    // messages, requiredFiles() and image() ask the set directly.
    const std::string* file(const char* name) {
        const std::string* bytes = set_.find(name);
        return bytes && !bytes->empty() ? bytes : nullptr;
    }

    // ---- files ----

    void requiredFiles() {
        // The namespace is spelled out because this method has the same name as the function that
        // returns the list and would hide it.
        for (const RequiredFile& f : datacheck::requiredFiles()) {
            const std::string* bytes = set_.find(f.name);
            // A staged file may be absent when the set was built without staged files; when it is
            // present it goes through the same tests as the others.
            if (!bytes && f.staged && !set_.withStagedFiles) continue;
            // loadDataSet records a dangling link under the name the game would ask for, so the
            // message can tell a broken link from a file that is simply not there.
            auto unreadable = set_.unreadable.find(f.name);
            if (!bytes && unreadable != set_.unreadable.end()) {
                report(f.name, "", unreadable->second + " (read by the " + f.reader + ")");
                continue;
            }
            if (!bytes) {
                report(f.name, "", std::string("missing") + (f.inDatabase ? " from the resource database" : "") +
                                       " (read by the " + f.reader + ")");
                continue;
            }
            // loadDataSet enters the database with no bytes, as only its presence counts here, so
            // the emptiness test below would report it each time.
            if (f.name == "encode.bin") continue;
            if (bytes->empty()) {
                report(f.name, "", "empty (the game takes an empty file for a missing one)");
                continue;
            }
            auto ends = [&](const char* suffix) {
                size_t n = std::strlen(suffix);
                return f.name.size() >= n && f.name.compare(f.name.size() - n, n, suffix) == 0;
            };
            const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
            // Only the 8-byte PNG signature is compared. A file shorter than that compares as
            // different, so no length test is needed.
            if (ends(".png") && bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) report(f.name, "", "not a PNG image");
            // An MP3 starts with an ID3 tag or directly with a frame, whose first eleven bits are
            // all set: FF, then a byte whose top three bits are set, such as FB. The length test
            // keeps b[1] inside the buffer.
            if (ends(".mp3") && !(bytes->size() >= 3 && ((b[0] == 0xFF && (b[1] & 0xE0) == 0xE0) || bytes->compare(0, 3, "ID3") == 0)))
                report(f.name, "", "not an MP3 stream");
            // The length 4 is given because the tag starts with a zero byte. A string built from
            // the literal alone would stop at that byte and be empty, and the comparison would
            // then fail for a good font.
            if (ends(".ttf") && !(bytes->size() >= 4 && (bytes->compare(0, 4, std::string("\0\1\0\0", 4)) == 0 ||
                                                         bytes->compare(0, 4, "ttcf") == 0 || bytes->compare(0, 4, "OTTO") == 0 ||
                                                         bytes->compare(0, 4, "true") == 0)))
                report(f.name, "", "not a TrueType font");
            std::string why;
            if (ends(".fsh") && !buildsAsTheGameBuildsIt(*bytes, why)) report(f.name, "", why);
        }
    }

    // The width of a PNG from its header; -1 when it has none.
    static int pngWidth(const std::string& bytes) {
        // The smallest header that can be read is 24 bytes: the signature (8), the chunk length
        // (4), the name IHDR (4), the width (4) and the height (4).
        if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
            return -1;
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + 16;
        // The width is stored with its highest byte first, so the bytes 00 00 05 00 give 5 x 256 =
        // 1280. Masking the top bit keeps a damaged value from turning negative and looking like
        // the -1 that means no header.
        return int((uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]) & 0x7FFFFFFF);
    }

    // The scroll view centres its thumb on the side track, which is
    // stretched only in height: a thumb wider than the track hangs over
    // the list beside it.
    void scrollBar() {
        const std::string* track = file(kScrollTrack);
        const std::string* thumb = file(kScrollThumb);
        if (!track || !thumb) return;  // reported as missing
        const int trackWidth = pngWidth(*track), thumbWidth = pngWidth(*thumb);
        // An unreadable track width (-1) is ruled out by the first test, and an unreadable thumb,
        // also -1, cannot be wider than a positive track.
        if (trackWidth > 0 && thumbWidth > trackWidth)
            report(kScrollThumb, "width", std::to_string(thumbWidth) + " points, wider than the side track " +
                                              kScrollTrack + " (" + std::to_string(trackWidth) + ")");
    }

    // ---- GameDataNew.bin ----

    // The cell that pushes a pool past its 16-bit index, or a text too long,
    // named by table, row and column (the loader names only the row).
    void scanPools(const std::string& bytes) {
        // Walks the file by hand, first the column types of each table and then the cells, and
        // counts the distinct values of each pool. On a header or count that makes no sense it
        // returns silently, since tables() runs the game's loader over the same bytes afterwards
        // and reports its error.
        auto in = streamOf(bytes);
        int tables = in->readInt16();
        std::vector<std::vector<int>> types;
        for (int t = 0; t < tables && !in->failed(); ++t) {
            in->readString();
            int columns = in->readInt16();
            // A column takes 4 bytes here, two 16-bit numbers, so a count that could not fit in
            // the rest of the file means damage. The test also bounds the loop below.
            if (columns < 0 || int64_t(columns) * 4 > in->remaining()) return;
            std::vector<int> codes;
            for (int c = 0; c < columns; ++c) {
                codes.push_back(in->readInt16());
                in->readInt16();
            }
            types.push_back(codes);
        }
        // The table count is written again in front of the rows. A different number shows that the
        // type section was not read as it was written, and the codes could then not be matched
        // with the cells.
        if (in->readInt16() != tables || in->failed()) return;
        // The pools are shared by all tables, so these sets live outside the table loop and a
        // value counts once however many tables hold it.
        std::unordered_set<int> ints;
        std::unordered_set<std::string> strings;
        std::unordered_set<int64_t> pairs;
        for (int t = 0; t < tables; ++t) {
            int rows = in->readInt16();
            for (int r = 0; r < rows && !in->failed(); ++r) {
                int entries = in->readInt16();
                if (entries < 0 || int64_t(entries) * 8 > in->remaining()) return;
                in->skip(entries * 8);
                int cells = in->readInt16();
                // Each row repeats its cell count. It must equal the number of declared columns,
                // because the column number indexes the type list below.
                if (cells != static_cast<int>(types[size_t(t)].size())) return;
                for (int c = 0; c < cells && !in->failed(); ++c) {
                    std::string at = "table " + std::to_string(t) + " row " + std::to_string(r) + " column " + std::to_string(c);
                    int code = types[size_t(t)][size_t(c)];
                    size_t before = 0;
                    const char* pool = nullptr;
                    if (code == 0) {
                        // The length is read ahead as an unsigned number, so that one above 32,767
                        // shows up as it is and not as a negative one. The two bytes are then
                        // given back with skip(-2), because readString reads the length itself.
                        uint16_t length = in->readUInt16();
                        if (length > 32767) {
                            report("GameDataNew.bin", at, "a text of " + std::to_string(length) +
                                                              " bytes; texts hold at most 32,767");
                            return;
                        }
                        in->skip(-2);
                        before = strings.size();
                        strings.insert(in->readString());
                        // Only a cell that adds a new value can break the limit, as a repeated one
                        // reuses an existing index. With 32,768 texts in the pool a known text
                        // still passes, and the first new one, number 32,769, is reported.
                        if (strings.size() > before && strings.size() > size_t(kPoolLimit)) pool = "text";
                    } else if (code == 1 || code == 4 || code == 5 || code == 6) {
                        before = ints.size();
                        // Wide and narrow integers go into the same set, since they share a pool:
                        // a 7 stored in 4 bytes and a 7 stored in 2 count once.
                        ints.insert(code == 1 ? in->readInt32() : in->readInt16());
                        if (ints.size() > before && ints.size() > size_t(kPoolLimit)) pool = "integer";
                    } else if (code == 2 || code == 3) {
                        int x = in->readInt16(), y = in->readInt16();
                        before = pairs.size();
                        // Packs the pair into one key, x in the upper half and y in the lower. The
                        // cast of y to unsigned stops a negative y from spreading into x's half:
                        // the pair 1 and -1 becomes 0x1FFFFFFFF.
                        pairs.insert((int64_t(x) << 32) ^ uint32_t(y));
                        if (pairs.size() > before && pairs.size() > size_t(kPoolLimit)) pool = "pair";
                    }
                    if (pool) {
                        report("GameDataNew.bin", at,
                               std::string("the ") + pool + " pool passes 32,768 distinct values (a cell holds a 16-bit index)");
                        // One message is enough: from here on, each further new value of this pool
                        // would be past the limit too.
                        return;
                    }
                }
            }
        }
    }

    void tables() {
        const std::string* bytes = file("GameDataNew.bin");
        if (!bytes) return;
        // Runs before the loader, so that a cell past a limit is named even when the load then
        // fails and ends this check.
        scanPools(*bytes);
        auto in = streamOf(*bytes);
        std::string error;
        // A failed load leaves tablesLoaded false, which makes the later checks that need rows
        // return early instead of reading half-loaded tables.
        if (!facts_.data.loadTables(*in, error)) {
            report("GameDataNew.bin", "", error);
            return;
        }
        facts_.tablesLoaded = true;
        const auto& types = facts_.data.dataTypes();
        // Several uses can name the same missing table; the set lets the first one report it and
        // silences the rest.
        std::set<int> missingTables;
        for (const ColumnUse& use : columnUses()) {
            if (use.table >= static_cast<int>(types.size())) {
                if (missingTables.insert(use.table).second)
                    report("GameDataNew.bin", "table " + std::to_string(use.table),
                           "missing (the file holds " + std::to_string(types.size()) + " tables; read by the " + use.reader + ")");
                continue;
            }
            const auto& codes = types[size_t(use.table)].vecTypes_;
            // Both ends count: a first of 2 and a last of 4 test the columns 2, 3 and 4, and each
            // bad column gets its own message.
            for (int c = use.first; c <= use.last; ++c) {
                std::string at = "table " + std::to_string(use.table) + " column " + std::to_string(c) + " (" + use.field + ")";
                if (c >= static_cast<int>(codes.size())) {
                    report("GameDataNew.bin", at, "missing: the table has " + std::to_string(codes.size()) +
                                                      " columns; the " + use.reader + " reads " + kindName(use.kind));
                    continue;
                }
                if (!kindMatches(use.kind, codes[size_t(c)]))
                    report("GameDataNew.bin", at, std::string("is ") + codeName(codes[size_t(c)]) + " column; the " +
                                                      use.reader + " reads " + kindName(use.kind));
            }
        }
        for (const RowUse& use : rowUses()) {
            int rows = facts_.data.getRowCount(use.table);
            if (rows < use.rows)
                report("GameDataNew.bin", "table " + std::to_string(use.table),
                       std::to_string(rows) + " rows; " + use.reader + " need at least " + std::to_string(use.rows));
        }
    }

    // The game refuses a bullet none of whose states has an animation.
    void bullets() {
        if (!facts_.tablesLoaded) return;
        const GameDataManager& d = facts_.data;
        const int rows = d.getRowCount(tables::kBullet);
        for (int row = 0; row < rows; ++row) {
            bool animated = false;
            // Each state column holds a pair. One pair with neither half at -1 is enough for the
            // bullet to pass, and a pair that cannot be had counts as no animation.
            for (int c = tables::bullet::kLaunchAnimation; c <= tables::bullet::kEndAnimation; ++c) {
                const std::vector<int>* pair = d.getPairData(tables::kBullet, row, c);
                animated = animated || (pair && pair->size() >= 2 && (*pair)[0] != -1 && (*pair)[1] != -1);
            }
            if (!animated)
                report("GameDataNew.bin",
                       "table " + std::to_string(tables::kBullet) + " row " + std::to_string(row) +
                           " columns 1 to 3 (state animations)",
                       "no state has an animation: the game refuses the bullet");
        }
    }

    void pay() {
        // Both checks below hang on pay.kv.txt: without it, or with tables that did not load, the
        // offers are not looked at here either.
        const std::string* keys = file("pay.kv.txt");
        if (!keys || !facts_.tablesLoaded) return;
        checkPay(*keys, facts_.data, [this](const std::string& f, const std::string& where, const std::string& what) {
            report(f, where, what);
        });
        checkOffers(facts_.data, [this](const std::string& f, const std::string& where, const std::string& what) {
            report(f, where, what);
        });
    }

    void goods() {
        if (!facts_.tablesLoaded) return;
        checkGoods(facts_.data, [this](const std::string& where, const std::string& what) {
            report("GameDataNew.bin", where, what);
        });
        checkSharedPictures(facts_.data, [this](const std::string& where, const std::string& what) {
            report("GameDataNew.bin", where, what);
        });
    }

    void icons() {
        // Which actions are drawn is known only once both archives have been walked, so without
        // one of them the icons are left unchecked instead of being called undrawn.
        if (!facts_.tablesLoaded || !file(AniData::kSplitArchive) || !file("uires.bin")) return;
        checkIcons(facts_.data, facts_.drawnActions, facts_.uiDrawnActions,
                   [this](const std::string& where, const std::string& what) { report("GameDataNew.bin", where, what); });
    }

    void skills() {
        if (!facts_.tablesLoaded) return;
        // The AI group names come from ai(), so that check has to run first; the list is empty
        // when AIData.bin could not be read.
        checkSkills(facts_.data, facts_.aiGroups, [this](const std::string& where, const std::string& what) {
            report("GameDataNew.bin", where, what);
        });
        checkSoulFighters(facts_.data, [this](const std::string& where, const std::string& what) {
            report("GameDataNew.bin", where, what);
        });
    }

    // ---- xml/string.xml ----

    void strings() {
        const std::string* xml = file("xml/string.xml");
        if (!xml) return;
        // A table object of its own, so that this check works when GameDataNew.bin is missing and
        // leaves the shared data as it was.
        GameDataManager table;
        table.loadStringTable(*xml);
        for (const IndexUse& use : stringUses())
            if (table.getConfigString(use.index).empty())
                report("xml/string.xml", "string " + std::to_string(use.index), std::string("missing (") + use.reader + ")");
    }

    // ---- questvar.bin ----

    void quests() {
        const std::string* bytes = file("questvar.bin");
        if (!bytes || !facts_.tablesLoaded) return;
        auto in = streamOf(*bytes);
        std::string error;
        MissionData missions;
        // The variable kinds go into the shared tables first, and the mission reader is then given
        // those tables. The || keeps the mission reader from running after the first step has
        // failed.
        if (!facts_.data.loadVariableKinds(*in, error) || !missions.loadMissions(*in, facts_.data, error)) {
            report("questvar.bin", "", error);
            return;
        }
        int variables = facts_.data.getSystemVariateCount();
        for (const IndexUse& use : variableUses())
            if (use.index >= variables)
                report("questvar.bin", "system variable " + std::to_string(use.index),
                       "missing: the file declares " + std::to_string(variables) + " variables; read by the " + use.reader);
        int m = missions.missionCount;
        // The map is keyed by id, so an id used twice makes the two numbers differ: 10 records
        // with one repeated id leave 9 entries.
        if (static_cast<int>(missions.missions.size()) != m)
            report("questvar.bin", "missions", "the count says " + std::to_string(m) + " records, " +
                                                   std::to_string(missions.missions.size()) + " distinct ids were read");
        // The save writes the states of ids 1..M, so the ids are exactly those.
        for (const auto& [id, mission] : missions.missions)
            if (id < 1 || id > m)
                report("questvar.bin", "mission " + std::to_string(id), "the id is outside 1.." + std::to_string(m));
        // Going through 1 to M finds the gaps, while the loop above finds the ids outside that
        // range.
        for (int id = 1; id <= m; ++id) {
            if (!missions.missions.count(id)) {
                report("questvar.bin", "mission " + std::to_string(id),
                       "missing: mission ids run 1 to " + std::to_string(m) + " without gaps");
                continue;
            }
            // Rows count from 0 and ids from 1, so 10 missions need at least 11 rows, and row 0
            // belongs to no mission.
            if (id >= facts_.data.getRowCount(tables::kMission))
                report("GameDataNew.bin", "table " + std::to_string(tables::kMission) + " row " + std::to_string(id),
                       "missing: mission " + std::to_string(id) + " needs its row in the mission table");
        }
    }

    // ---- AIData.bin ----

    static constexpr int32_t kCondAlways = 0;
    static constexpr int32_t kActionChangeGroup = 0;
    static constexpr int32_t kActionBreak = 3;
    static constexpr int32_t kActionSetGroupId = 12;

    static constexpr int32_t kCondGroupNear = 9;
    static constexpr int32_t kActionChase = 8;
    static constexpr int32_t kActionPatrol = 10;

    // How far a type's first group looks for the hero and patrols, and
    // whether a rule that finds the hero walks after him.
    static AIReach reachOf(const AIType& type, const DataValuePool& pool) {
        AIReach r;
        // The values of a condition or an action are keys into the pool, not the numbers
        // themselves. A position past the end, or a key the pool lacks, gives 0.
        auto intAt = [&pool](const std::vector<int32_t>& keys, size_t i) {
            auto v = i < keys.size() ? pool.ints.find(keys[i]) : pool.ints.end();
            return v == pool.ints.end() ? 0 : v->second;
        };
        // The condition's first value leads to a list of groups and its second to a distance. It
        // finds the hero when group 1, the one heroes join, is in that list; only then is distance
        // written.
        auto findsHero = [&pool, &intAt](const AICond& c, int& distance) {
            if (c.typeID_ != kCondGroupNear || c.vectorData.empty()) return false;
            auto list = pool.vectors.find(c.vectorData[0]);
            if (list == pool.vectors.end()) return false;
            for (auto g : list->second)
                if (g == 1) {
                    distance = intAt(c.vectorData, 1);
                    return true;
                }
            return false;
        };
        for (size_t s = 0; s < type.states.size(); ++s)
            for (const AICondActionBlock& b : type.states[s].blocks) {
                int distance = 0;
                bool hero = false;
                // findsHero stands to the left of the || so that it runs for each condition, even
                // after one has found the hero. When several do, the distance of the last one
                // stays.
                for (const AICond& c : b.conditions) hero = findsHero(c, distance) || hero;
                for (const AIAction& a : b.actions) {
                    // Following the hero counts in each state. The sight counts only in the first
                    // one: it is the largest distance at which a rule that finds the hero also
                    // changes the group.
                    if (hero && a.typeID_ == kActionChase) r.followsHero = true;
                    if (s == 0 && a.typeID_ == kActionChangeGroup && hero) r.sight = std::max(r.sight, distance);
                }
                if (s != 0) continue;
                // Patrolling counts in both branches of a rule, and the widest range wins.
                for (const auto* list : {&b.actions, &b.elseActions})
                    for (const AIAction& a : *list)
                        if (a.typeID_ == kActionPatrol) r.patrol = std::max(r.patrol, intAt(a.vectorData, 1));
            }
        return r;
    }

    // Turns the declared value codes into one letter per value, by the pool it is looked up in: i
    // for integers, s for texts, l for lists. The codes 0, 1 and 5 give "isl". A code outside 0 to
    // 6 adds no letter, so the text can be shorter than the list.
    static std::string valuePools(const std::vector<AIElementType>& codes) {
        std::string pools;
        for (AIElementType code : codes) {
            if (code == 0 || code == 2 || code == 4) pools += 'i';
            else if (code == 1 || code == 3) pools += 's';
            else if (code == 5 || code == 6) pools += 'l';
        }
        return pools;
    }

    void checkDeclared(const std::map<int32_t, AICondType>& declared, const std::vector<AIUse>& uses, const char* what) {
        for (const AIUse& use : uses) {
            std::string at = std::string(what) + " type " + std::to_string(use.id) + " (" + use.name + ")";
            auto it = declared.find(use.id);
            if (it == declared.end()) {
                report("AIData.bin", at, "not declared");
                continue;
            }
            std::string pools = valuePools(it->second.elements), wanted = use.pools;
            // The file must declare at least the minimum number of values, and as far as both
            // lists reach they must agree. With a wanted "iis" and a minimum of 2, "ii" and "iisl"
            // pass, while "is" and "i" fail.
            bool ok = static_cast<int>(pools.size()) >= use.minimum &&
                      pools.compare(0, std::min(pools.size(), wanted.size()), wanted, 0, std::min(pools.size(), wanted.size())) == 0;
            if (!ok)
                report("AIData.bin", at, "its values read as [" + pools + "], the creator reads [" + wanted + "]");
        }
    }

    void ai() {
        const std::string* bytes = file("AIData.bin");
        if (!bytes) return;
        AIDataLoader loader;
        auto in = streamOf(*bytes);
        std::string error;
        if (!loader.load(*in, error)) {
            report("AIData.bin", "", error);
            return;
        }
        facts_.aiTypeCount = static_cast<int>(loader.vecAITypes_.size());
        // One entry per type goes into each of the three lists, in file order, so that an AI id
        // indexes them directly. Skipping a type here would shift the ones after it.
        for (const AIType& type : loader.vecAITypes_) {
            std::set<std::string> groups;
            std::vector<std::pair<std::string, int>> ids;
            for (const AIState& s : type.states) {
                groups.insert(s.name);
                for (const AICondActionBlock& b : s.blocks)
                    for (const auto* list : {&b.actions, &b.elseActions})
                        for (const AIAction& a : *list) {
                            // The group id is kept with the name of the state that sets it, from
                            // either branch of a rule, for fighterAI() to compare with the group
                            // its user belongs in.
                            if (a.typeID_ != kActionSetGroupId || a.vectorData.empty()) continue;
                            auto v = loader.pool_.ints.find(a.vectorData[0]);
                            if (v != loader.pool_.ints.end()) ids.emplace_back(s.name, v->second);
                        }
            }
            facts_.aiGroups.push_back(std::move(groups));
            facts_.aiGroupIds.push_back(std::move(ids));
            facts_.aiReach.push_back(reachOf(type, loader.pool_));
        }
        checkDeclared(loader.mapCondTypes_, aiConditionUses(), "condition");
        checkDeclared(loader.mapActionTypes_, aiActionUses(), "action");
        for (const IndexUse& use : aiTypeUses())
            if (use.index >= facts_.aiTypeCount)
                report("AIData.bin", "AI type " + std::to_string(use.index),
                       std::string("missing (used by ") + use.reader + "; the file holds " + std::to_string(facts_.aiTypeCount) + ")");
        for (size_t t = 0; t < loader.vecAITypes_.size(); ++t) {
            const AIType& type = loader.vecAITypes_[t];
            std::string at = "AI type " + std::to_string(t) + " (" + type.name + ")";
            std::set<std::string> names;
            for (const AIState& s : type.states)
                if (!names.insert(s.name).second)
                    report("AIData.bin", at + " state \"" + s.name + "\"",
                           "the name is used twice (the machine files blocks under the first)");
            // A run goes on into the groups below until an action answers
            // Return: a group whose last rule can end without a change of
            // group or a break runs the next group's rules in the same run.
            auto endsRun = [](const std::vector<AIAction>& list) {
                // One such action anywhere in the list is enough; its place among the others does
                // not matter.
                for (const AIAction& a : list)
                    if (a.typeID_ == kActionChangeGroup || a.typeID_ == kActionBreak) return true;
                return false;
            };
            // The last state is left out, as no group follows it.
            for (size_t s = 0; s + 1 < type.states.size(); ++s) {
                const AIState& state = type.states[s];
                const AICondActionBlock* last = state.blocks.empty() ? nullptr : &state.blocks.back();
                // A rule that always holds does not use its else branch, so only its actions must
                // end the run. Another last rule can go either way and needs an ending action in
                // both branches.
                const bool always = last && (last->conditions.empty() ||
                                             (last->conditions.size() == 1 && last->conditions[0].typeID_ == kCondAlways));
                // A state without blocks has nothing that could end the run and is reported as
                // well.
                if (!last || !endsRun(last->actions) || (!always && !endsRun(last->elseActions)))
                    report("AIData.bin", at + " state \"" + state.name + "\"",
                           "its last rule can end without a change of group or a break, so a run goes on into \"" +
                               type.states[s + 1].name + "\"");
            }
            for (const AIState& s : type.states) {
                for (size_t b = 0; b < s.blocks.size(); ++b) {
                    std::string where = at + " state \"" + s.name + "\" block " + std::to_string(b);
                    if (s.blocks[b].conditions.empty()) report("AIData.bin", where, "no condition");
                    for (const auto* list : {&s.blocks[b].actions, &s.blocks[b].elseActions}) {
                        for (const AIAction& a : *list) {
                            // Type 0 is the change of group (kActionChangeGroup); its first value
                            // is a key into the text pool, where the name of the target group
                            // stands.
                            if (a.typeID_ != 0 || a.vectorData.empty()) continue;
                            auto name = loader.pool_.strings.find(a.vectorData[0]);
                            std::string group = name == loader.pool_.strings.end() ? std::string() : name->second;
                            if (!names.count(group))
                                report("AIData.bin", where, "changes to the group \"" + group + "\", which the type lacks");
                        }
                    }
                }
            }
        }
    }

    // ---- config.bin, scenes.bin, string.bin, keyArray.bin ----

    // A fighter's tick changes its machine to "die1" when it dies and to
    // "land" when it lands from a launch; the hero's soul transformation
    // goes through "change1" and "change2". A missing group stops the game.
    void fighterAI() {
        // emplace keeps the first user entered for an id, so a message names just one of them:
        // actor types come before roles, roles before monsters, and monsters before merged forms.
        std::map<int, std::string> users;  // AI id -> who uses it
        std::set<int> heroes, enemies;
        if (facts_.globalLoaded) {
            const auto& g = facts_.global;
            for (uint32_t t = 0; t < g.actorTypeCount; ++t) {
                // Object types 1 to 100 stand for the AI ids 0 to 99, hence the shift by one
                // below; an actor type outside that range brings no AI into this check. scenes()
                // works out the id by the same rule.
                const int kind = g.actorTypeKinds[t], objectType = g.actorTypeObjectTypes[t];
                if ((kind == 1 || kind == 3 || kind == 4) && objectType >= 1 && objectType < 101)
                    users.emplace(objectType - 1, "actor type " + std::to_string(t));
                if (kind == 4 && objectType >= 1 && objectType < 101) enemies.insert(objectType - 1);
            }
        }
        if (facts_.tablesLoaded) {
            for (int r = 0; r < facts_.data.getRowCount(tables::kRole); ++r) {
                const int ai = facts_.data.getIntData(tables::kRole, r, tables::role::kAI, -1);
                users.emplace(ai, "role " + std::to_string(r));
                heroes.insert(ai);
            }
            for (int r = 0; r < facts_.data.getRowCount(tables::kMonster); ++r) {
                const int ai = facts_.data.getIntData(tables::kMonster, r, tables::monster::kAI, -1);
                if (ai >= 0) users.emplace(ai, "monster " + std::to_string(r));
                if (ai >= 0) enemies.insert(ai);
            }
            // The hero merged with a soul fighter runs its merged AI and is
            // hit as the hero is.
            for (int r = 0; r < facts_.data.getRowCount(tables::kSoulFighter); ++r) {
                const int ai = facts_.data.getIntData(tables::kSoulFighter, r, kMergedAIColumn, -1);
                if (ai >= 0) users.emplace(ai, "soul fighter row " + std::to_string(r) + "'s merged form");
            }
        }
        for (const auto& [ai, user] : users) {
            if (ai < 0 || ai >= int(facts_.aiGroups.size())) continue;  // reported by the references
            // A hit changes the victim to its hurt groups.
            std::vector<const char*> needed = {"die1", "land", "hurt1", "hurt2", "hurt_floating"};
            // The two change groups are asked only of AIs that a row of the role table uses, as
            // the transformation belongs to the hero.
            if (heroes.count(ai)) needed.insert(needed.end(), {"change1", "change2"});
            for (const char* group : needed)
                if (!facts_.aiGroups[size_t(ai)].count(group))
                    report("AIData.bin", "AI type " + std::to_string(ai) + " state \"" + group + "\"",
                           "missing (a fighter of " + user + " changes to it)");
            // A bullet aims by its owner's group: a group-1 owner's at
            // group 2, any other's at group 1. Heroes and enemies in other
            // groups shoot past each other.
            const int want = heroes.count(ai) ? 1 : enemies.count(ai) ? 2 : 0;
            // An AI that heroes and enemies share is held to the heroes' group. One that is in
            // neither set, such as an AI used only by a merged form, has no expected group and is
            // passed over.
            if (want == 0 || size_t(ai) >= facts_.aiGroupIds.size()) continue;
            for (const auto& [state, id] : facts_.aiGroupIds[size_t(ai)])
                if (id != want)
                    report("AIData.bin", "AI type " + std::to_string(ai) + " state \"" + state + "\" setGroupId",
                           "group " + std::to_string(id) + ": " + (want == 1 ? "a hero" : "an enemy") + " (" + user +
                               ") joins group " + std::to_string(want) + ", which bullets aim by");
        }
    }

    void config() {
        const std::string* bytes = file("config.bin");
        if (!bytes) return;
        auto in = streamOf(*bytes);
        std::string error;
        // This is also the source of the scene, animation and image counts. Until it succeeds,
        // globalLoaded stays false, and the checks that lean on those counts stop early or skip
        // the comparison.
        if (!ResourceLoader::loadGlobalData(*in, facts_.global, error)) {
            report("config.bin", "", error);
            return;
        }
        facts_.globalLoaded = true;
        facts_.sceneCount = facts_.global.sceneCount;
        facts_.animationCount = facts_.global.animationCount;
        const auto& g = facts_.global;
        for (int s = 0; s < g.sceneCount; ++s) {
            const auto& list = g.sceneAnimationLists[s];
            for (uint32_t i = 0; i < list.getSize(); ++i)
                if (list[i] < 0 || list[i] >= g.animationCount)
                    report("config.bin", "scene " + std::to_string(s) + " animation list",
                           std::to_string(list[i]) + " is not an animation id (0 to " + std::to_string(g.animationCount - 1) + ")");
        }
        for (int t = 0; t < g.actorTypeCount; ++t)
            if (g.actorTypeAnimationIDs[t] < 0 || g.actorTypeAnimationIDs[t] >= g.animationCount)
                report("config.bin", "actor type " + std::to_string(t) + " animation",
                       std::to_string(g.actorTypeAnimationIDs[t]) + " is not an animation id (0 to " +
                           std::to_string(g.animationCount - 1) + ")");
        if (const std::string* scenes = file("scenes.bin")) {
            // The directory has one offset more than there are scenes. The last one marks the end
            // of the final record and so must equal the size of scenes.bin.
            int end = g.sceneOffsets[g.sceneCount];
            if (end != static_cast<int>(scenes->size()))
                report("config.bin", "scene directory", "ends at byte " + std::to_string(end) + ", scenes.bin holds " +
                                                            std::to_string(scenes->size()));
        }
        if (const std::string* strings = file("string.bin")) {
            // The sections are read only to see whether the reader accepts them; the result is
            // dropped.
            SceneResourceTables sections;
            auto s = streamOf(*strings);
            if (!ResourceLoader::loadStringSections(*s, sections, error)) report("string.bin", "", error);
        }
    }

    // The short names a level is started by: optional, but sound when there.
    void sceneKeys() {
        const std::string* text = file(scenekeys::kFileName);
        if (!text) return;
        std::map<std::string, int32_t> keys;
        std::string error;
        if (!scenekeys::parse(*text, keys, error)) return report(scenekeys::kFileName, "", error);
        // The form of the text is tested without config.bin; only the range of the ids needs its
        // scene count.
        if (!facts_.globalLoaded) return;
        for (const auto& [key, id] : keys)
            if (id >= facts_.sceneCount)
                report(scenekeys::kFileName, "key \"" + key + "\"",
                       "scene " + std::to_string(id) + " does not exist (" + std::to_string(facts_.sceneCount) + " scenes)");
    }

    void scenes() {
        if (!facts_.globalLoaded) return;
        const std::string* bytes = file("scenes.bin");
        if (!bytes) return;
        const auto& g = facts_.global;
        const std::string* keys = file("keyArray.bin");
        // The first two bytes of keyArray.bin give its number of sections; a file too short for
        // them counts as having none.
        int keySections = keys && keys->size() >= 2 ? streamOf(*keys)->readInt16() : 0;
        for (int id = 0; id < g.sceneCount; ++id) {
            std::string at = "scene " + std::to_string(id);
            SceneResourceTables scene;
            // Each scene starts from a new stream, so a record that cannot be read does not shift
            // the ones after it.
            auto in = streamOf(*bytes);
            std::string error;
            if (!ResourceLoader::loadSceneRecord(*in, g, id, scene, error)) {
                report("scenes.bin", at, error);
                continue;
            }
            // The reader must stop exactly where the next record starts. With offsets 100 and 180,
            // one that stops at byte 172 is reported as 72 bytes read of 80 given. The rest of the
            // scene is checked all the same.
            if (in->tell() != g.sceneOffsets[id + 1])
                report("scenes.bin", at, "the record reads " + std::to_string(in->tell() - g.sceneOffsets[id]) +
                                             " bytes, the directory gives it " +
                                             std::to_string(g.sceneOffsets[id + 1] - g.sceneOffsets[id]));
            if (ResourceLoader::gameModeForSceneMode(scene.sceneMode) < 0)
                report("scenes.bin", at + " mode", std::to_string(scene.sceneMode) + " is none of 4 (level), 2 (world map), 1 (hub)");
            // A negative index means that the scene has no key arrays.
            if (scene.sceneKeyArrayIndex >= 0) {
                if (!keys || scene.sceneKeyArrayIndex >= keySections) {
                    report("scenes.bin", at + " key arrays", "section " + std::to_string(scene.sceneKeyArrayIndex) +
                                                                 " is not among the " + std::to_string(keySections) +
                                                                 " of keyArray.bin");
                } else {
                    auto k = streamOf(*keys);
                    if (!ResourceLoader::loadKeyArrays(*k, scene.sceneKeyArrayIndex, scene, error))
                        report("keyArray.bin", "section " + std::to_string(scene.sceneKeyArrayIndex), error);
                }
            }
            // For a map that loaded, maps() has already put its size and cells in this entry; here
            // it gets the mode and the actors that levels() needs. The reference holds only until
            // levelAt() grows the list again, which does not happen within this pass of the loop.
            LevelScene& level = levelAt(id);
            level.mode = scene.sceneMode;
            // -1 when script.bin gave no count for this scene; the upper bound on the actors'
            // script numbers is then not tested.
            int scripts = size_t(id) < facts_.scriptCounts.size() ? facts_.scriptCounts[size_t(id)] : -1;
            for (int a = 0; a < scene.sceneActorCount; ++a) {
                std::string actor = at + " actor " + std::to_string(a);
                int type = scene.actorWord(a, 0);
                if (type < 0 || type >= g.actorTypeCount) {
                    report("scenes.bin", actor + " word 0", "actor type " + std::to_string(type) + " is not among the " +
                                                                std::to_string(g.actorTypeCount) + " of config.bin");
                    // The type indexes the lists of config.bin in the lines below, so an actor
                    // with an unknown type must not go on.
                    continue;
                }
                // -1 stands for an actor without a script, so lower numbers are wrong whatever the
                // count is.
                int script = scene.actorWord(a, 5);
                if (script < -1 || (scripts >= 0 && script >= scripts))
                    report("scenes.bin", actor + " word 5", "script " + std::to_string(script) + " is not among the scene's " +
                                                                std::to_string(scripts) + " scripts");
                int kind = g.actorTypeKinds[type], row = scene.actorWord(a, 14);
                {
                    const int objectType = g.actorTypeObjectTypes[type];
                    // Kept for levels(): number, kind, starting place, AI id and object type. The
                    // AI id is the object type less one, or -1 when the object type is outside 1
                    // to 100.
                    level.actors.push_back({a, kind, float(scene.actorWord(a, kSpawnXWord)),
                                            float(scene.actorWord(a, kSpawnYWord)),
                                            objectType >= 1 && objectType < 101 ? objectType - 1 : -1, objectType});
                }
                // Heroes are rows of the role table, enemies of the monster table.
                int table = kind == 3 ? tables::kRole : kind == 4 ? tables::kMonster : -1;
                // Kinds other than 3 and 4 give table -1 and are not tested here. The row is an
                // index, so with 12 rows the numbers 0 to 11 pass.
                if (table >= 0 && facts_.tablesLoaded && (row < 0 || row >= facts_.data.getRowCount(table)))
                    report("scenes.bin", actor + " word 14",
                           "data row " + std::to_string(row) + " is not a row of table " + std::to_string(table));
                // Map items and particle objects are rows of their own tables.
                const int objectType = g.actorTypeObjectTypes[type];
                const int own = objectType == 104 ? tables::kMapItem : objectType == 100 ? tables::kParticle : -1;
                // A negative row is wrong whatever the table holds, so it is reported even when
                // the tables did not load; the upper bound needs them.
                if (own >= 0 && row < 0)
                    report("scenes.bin", actor + " word 14",
                           "data row " + std::to_string(row) + " is negative: the object has no row of table " +
                               std::to_string(own));
                else if (own >= 0 && facts_.tablesLoaded && row >= facts_.data.getRowCount(own))
                    report("scenes.bin", actor + " word 14",
                           "data row " + std::to_string(row) + " is not a row of table " + std::to_string(own));
            }
            // Cut scenes name their actors by number within the scene, so a good number lies
            // between 0 and the actor count less one.
            for (int t = 0; t < scene.trailerCount; ++t)
                for (uint32_t i = 0; i < scene.trailerActorIDs[t].getSize(); ++i)
                    if (scene.trailerActorIDs[t][i] < 0 || scene.trailerActorIDs[t][i] >= scene.sceneActorCount)
                        report("scenes.bin", at + " cut scene " + std::to_string(t),
                               "actor " + std::to_string(scene.trailerActorIDs[t][i]) + " is not one of the scene's");
        }
    }

    // Positions within an actor's record, counted in words, where scenes() reads the starting x
    // and y.
    static constexpr int kSpawnXWord = 8, kSpawnYWord = 9;
    // The form and the widget from which uiForms() takes the stick's rectangle for levels().
    static constexpr int kStickForm = 14, kStickWidget = 43;
    // Columns of the soul fighter table: the AI of the fighter as a companion, and the AI of the
    // hero merged with it.
    static constexpr int kSoulAIColumn = 3, kMergedAIColumn = 31;

    // Grows the list when needed and stamps the entry with its id, so that maps() and scenes() can
    // fill the same entry. Growing can move the entries, so a reference from an earlier call must
    // not be used after another one.
    LevelScene& levelAt(int scene) {
        if (size_t(scene) >= facts_.levels.size()) facts_.levels.resize(size_t(scene) + 1);
        facts_.levels[size_t(scene)].id = scene;
        return facts_.levels[size_t(scene)];
    }

    void levels() {
        auto out = [this](const std::string& f, const std::string& where, const std::string& what) {
            report(f, where, what);
        };
        // These three run on whatever the earlier checks gathered, even on nothing; only the loop
        // over the soul fighters below needs the tables.
        checkLevelStarts(facts_.levels, facts_.aiReach, facts_.stick, out);
        checkMapEnds(facts_.levels, out);
        checkActorsOnFreeCells(facts_.levels, out);
        if (!facts_.tablesLoaded) return;
        for (int r = 0; r < facts_.data.getRowCount(tables::kSoulFighter); ++r)
            checkCompanionFollows(r, facts_.data.getIntData(tables::kSoulFighter, r, kSoulAIColumn, -1),
                                  facts_.aiReach, out);
    }

    // ---- script.bin ----

    static int partSections(TWInputStream& in, int64_t& end) {
        // Reads one part's directory: a count n, then n + 1 offsets relative to the byte after the
        // directory, the last of which marks the end of the part. With 3 sections the directory
        // takes 2 + 4 x 4 = 18 bytes, so in a part that starts the file a last offset of 500 puts
        // end at 518. The result is -1 for a negative count or a short read.
        int n = in.readInt16();
        if (n < 0) return -1;
        std::vector<int32_t> offsets;
        for (int k = 0; k <= n; ++k) offsets.push_back(in.readInt32());
        end = in.tell() + offsets.back();
        return in.failed() ? -1 : n;
    }

    // The lists decode as the interpreter reads them, to their last byte;
    // every command has a step and every test is one the interpreter reads
    // (mission, variable, hero), each failure named by scene, script, entry
    // and command in the assembler's words.
    void decodeLists(const ScriptData& data, const std::string& at) {
        auto bytesOf = [](const TWVectorT<unsigned char>& list) {
            std::vector<uint8_t> out;
            for (uint32_t i = 0; i < list.getSize(); ++i) out.push_back(list[i]);
            return out;
        };
        // Triggers and commands run in parallel: entry e of script s has its trigger in one list
        // and its commands in the other, under the same two indices.
        for (uint32_t s = 0; s < data.scriptTriggers_.getSize(); ++s) {
            for (uint32_t e = 0; e < data.scriptTriggers_[s].getSize(); ++e) {
                std::string where = at + " script " + std::to_string(s) + " entry " + std::to_string(e);
                int kind = 0;
                std::vector<datafmt::TriggerTest> tests;
                std::string error;
                // A trigger that does not decode does not stop the entry. Its commands are decoded
                // all the same, so both can be reported in one run.
                if (!datafmt::decodeTrigger(bytesOf(data.scriptTriggers_[s][e]), kind, tests, error)) {
                    report("script.bin", where + " trigger", error);
                } else {
                    for (size_t t = 0; t < tests.size(); ++t)
                        if (!datafmt::testTypeName(tests[t].type))
                            report("script.bin", where + " trigger test " + std::to_string(t),
                                   "type " + std::to_string(tests[t].type) +
                                       " is no test (mission 0, variable 2, hero 6): it always holds");
                }
                std::vector<datafmt::ScriptCommand> commands;
                if (!datafmt::decodeCommands(bytesOf(data.scriptCommands_[s][e]), commands, error)) {
                    report("script.bin", where + " commands", error);
                    continue;
                }
                checkTitleBeforeText(commands, where, [this](const std::string& f, const std::string& w,
                                                             const std::string& what) { report(f, w, what); });
                for (size_t k = 0; k < commands.size(); ++k) {
                    const datafmt::ScriptCommand& c = commands[k];
                    // The command is written out in the assembler's words, less the last character
                    // of that text, so that the closing quote follows the command directly.
                    std::string command = where + " command " + std::to_string(k) + " \"" +
                                          datafmt::disassembleCommands({c}).substr(0, datafmt::disassembleCommands({c}).size() - 1) + "\"";
                    if (!datafmt::opcodeHasStep(c.opcode)) {
                        report("script.bin", command, "opcode " + std::to_string(c.opcode) + " has no step");
                        // With no step to run it, the command's values have no known use, so what
                        // they might name is not looked up.
                        continue;
                    }
                    checkCommand(c, data, command);
                }
            }
        }
    }

    // What a command names exists: dialogue lines, story and tutorial
    // files, music rows.
    void checkCommand(const datafmt::ScriptCommand& c, const ScriptData& data, const std::string& where) {
        // A value the command does not carry reads as 0, so the tests below can ask for a position
        // without looking at the length first.
        auto value = [&](size_t i) { return i < c.values.size() ? c.values[i] : 0; };
        // Value 4 of a dialogue command is the line, counted from 0 among the scene's own texts.
        if (c.opcode == datafmt::opcodeByName("dialog")) {
            if (value(4) < 0 || value(4) >= data.dialogueTexts_.getSizeInt32())
                report("script.bin", where, "dialogue line " + std::to_string(value(4)) + " is not one of the scene's " +
                                                std::to_string(data.dialogueTexts_.getSizeInt32()));
        } else if (c.opcode == datafmt::opcodeByName("variable") &&
                   value(0) == datafmt::specialVariableByName("storyText")) {
            // Setting the special variable storyText picks a story file by its number, which
            // stands in value 2.
            checkStoryFile(value(2), where);
        } else if (c.opcode == datafmt::opcodeByName("tutorial")) {
            checkTeachFile(value(0), where);
        } else if (c.opcode == datafmt::opcodeByName("music")) {
            musicRows_.push_back({value(0), where});
        } else if (c.opcode == datafmt::opcodeByName("transform")) {
            // A portal's script (or any scene change) leads to a scene of
            // config.bin; another stops the loading scene.
            if (facts_.sceneCount >= 0 && (value(0) < 0 || value(0) >= facts_.sceneCount))
                report("script.bin", where, "scene " + std::to_string(value(0)) + " does not exist (" +
                                                std::to_string(facts_.sceneCount) + " scenes)");
            else if (value(0) >= 0 && size_t(value(0)) < facts_.levels.size() && scriptScene_ >= 0 &&
                     size_t(scriptScene_) < facts_.levels.size()) {
                // The step places the hero with the cells of the map it leaves.
                const LevelScene& from = facts_.levels[size_t(scriptScene_)];
                const float cw = float(from.cellWidth), ch = float(from.cellHeight);
                // Values 1 and 2 are a column and a row, turned into the centre of that cell: with
                // cells 32 wide, column 5 gives 32 x 5 + 16 = 176.
                checkArrival(facts_.levels[size_t(value(0))], cw * float(value(1)) + cw / 2,
                             ch * float(value(2)) + ch / 2, where,
                             [this](const std::string& f, const std::string& w, const std::string& what) {
                                 report(f, w, what);
                             });
            }
        }
    }

    void checkStoryFile(int id, const std::string& where) {
        // Number 7 leads to story/7.xml. The tests below form one chain, since the lines mean
        // nothing until the file is there and parsed, so at most one problem comes out per use.
        const std::string name = "story/" + std::to_string(id) + ".xml";
        const std::string* text = file(name.c_str());
        std::vector<std::string> lines;
        std::string error;
        if (!text) report(name, where, "missing");
        else if (!GameManager::parseStoryLines(*text, lines, error)) report(name, where, error);
        else if (lines.empty()) report(name, where, "no line (three element levels, lines in attribute Value)");
    }

    void checkTeachFile(int id, const std::string& where) {
        // A file named by several tutorial commands is parsed again for each of them, and its
        // problems are reported with the command that led to it.
        const std::string name = "teach/" + std::to_string(id) + ".xml";
        const std::string* text = file(name.c_str());
        std::vector<GameManager::TeachData> steps;
        std::vector<std::string> skipped;
        std::string error;
        if (!text) {
            report(name, where, "missing");
            return;
        }
        if (!GameManager::parseTeachSteps(*text, name, steps, skipped, error)) {
            report(name, where, error);
            return;
        }
        // Steps the parser passed over do not make the parse fail; each one comes with its own
        // reason.
        for (const std::string& why : skipped) report(name, where, why);
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].waitTime == 1)
                report(name, "step " + std::to_string(i) + " WaitTime", "1 would never end the step (0 waits for a touch)");
        // Said only when nothing was skipped either, because the reasons reported above already
        // explain a list that ended up empty.
        if (steps.empty() && skipped.empty()) report(name, where, "no step");
    }

    // Music rows are table 22's, paths under the resources.
    void musicRows() {
        if (!facts_.tablesLoaded) return;
        for (const auto& [row, where] : musicRows_) {
            // A null pointer is taken as a row the table lacks. That is reported with the script
            // command that asked for it, while a bad path is reported with the table row that
            // holds it.
            const std::string* path = facts_.data.getStringData(22, row, 0);
            if (!path) report("GameDataNew.bin", where, "music row " + std::to_string(row) + " is not in table 22");
            else if (!scriptAction::isResourcePath(*path))
                report("GameDataNew.bin", "table 22 row " + std::to_string(row),
                       "\"" + *path + "\" is not a path under the resources");
        }
    }

    void scripts() {
        const std::string* bytes = file("script.bin");
        if (!bytes) return;
        auto in = streamOf(*bytes);
        int64_t end = 0;
        int part1 = partSections(*in, end);
        // The second part's directory follows the first part's data, so the stream jumps to the
        // end that partSections worked out.
        in->skip(static_cast<int32_t>(end - in->tell()));
        int part2 = partSections(*in, end);
        if (part1 < 0 || part2 < 0) {
            report("script.bin", "", "the section directories are damaged");
            return;
        }
        if (facts_.sceneCount >= 0 && (part1 != facts_.sceneCount || part2 != facts_.sceneCount))
            report("script.bin", "section counts", std::to_string(part1) + " script and " + std::to_string(part2) +
                                                       " dialogue sections for the " + std::to_string(facts_.sceneCount) +
                                                       " scenes of config.bin");
        // A scene needs a section in both parts, so with unequal counts only the scenes below the
        // smaller one are read.
        int scenes = std::min(part1, part2);
        // Each scene starts as unknown. One whose scripts fail to load keeps the -1, and scenes()
        // then sets no upper bound for its actors' script numbers.
        facts_.scriptCounts.assign(static_cast<size_t>(std::max(scenes, 0)), -1);
        for (int id = 0; id < scenes; ++id) {
            ScriptData data;
            auto s = streamOf(*bytes);
            std::string error;
            if (!data.loadSceneScripts(*s, id, error)) {
                report("script.bin", "scene " + std::to_string(id), error);
                continue;
            }
            facts_.scriptCounts[size_t(id)] = data.scriptCount_;
            // Tells checkCommand() which scene a transform command leaves. Outside this stretch it
            // is -1, which turns the arrival test off.
            scriptScene_ = id;
            decodeLists(data, "scene " + std::to_string(id));
            scriptScene_ = -1;
        }
    }

    // ---- ani/ani.a, uires.bin ----

    // An archive's records (and, inline, its images) walked by their offsets;
    // each record read with the game's record reader. Returns the record
    // count (-1 when the directory is damaged); actions gets each record's
    // action count and images the stated image count.
    int walkArchive(const char* name, const std::string& bytes, bool inlineImages, std::vector<int>& actions,
                    DrawnActions& drawn, int& images) {
        // The header is two 16-bit counts, followed by one record offset more than there are
        // records. An inline archive goes on after the records with a second offset list and the
        // images themselves; the other kind only states how many images there are.
        auto in = streamOf(bytes);
        int count = in->readInt16();
        images = in->readInt16();
        // Reads n + 1 offsets, the last being the end of the last item. A negative n reads nothing
        // and gives false, so after a true result offsets.back() exists.
        auto offsetsOf = [&](int n, std::vector<int32_t>& offsets) {
            for (int k = 0; k <= n && !in->failed(); ++k) offsets.push_back(in->readInt32());
            return n >= 0 && !in->failed();
        };
        std::vector<int32_t> offsets, imageOffsets;
        if (!offsetsOf(count, offsets) || images < 0) {
            report(name, "", "the header or record offsets are damaged");
            return -1;
        }
        // Record offsets count from the byte after the offset list, so first is added to each of
        // them below.
        int64_t first = in->tell(), end = first + offsets.back();
        if (inlineImages) {
            in->skip(static_cast<int32_t>(offsets.back()));
            if (!offsetsOf(images, imageOffsets)) {
                report(name, "image offsets", "damaged or missing");
                return -1;
            }
            // The images' offsets count from the end of their own list, and the last one should
            // land on the end of the file.
            end = in->tell() + imageOffsets.back();
        }
        // Reported, but no reason to stop: the bounds of each record are tested on their own
        // below.
        if (end != static_cast<int64_t>(bytes.size()))
            report(name, "offsets", "end at byte " + std::to_string(end) + ", the file holds " + std::to_string(bytes.size()));
        int bulletRows = facts_.tablesLoaded ? facts_.data.getRowCount(tables::kBullet) : -1;
        // Both lists are sized before a record is read, so an animation id indexes them even when
        // a record is refused. Such a record keeps 0 actions and nothing drawn.
        actions.assign(static_cast<size_t>(count), 0);
        drawn.assign(static_cast<size_t>(count), {});
        for (int k = 0; k < count; ++k) {
            std::string at = "animation " + std::to_string(k);
            int64_t from = first + offsets[size_t(k)], to = first + offsets[size_t(k) + 1];
            // Keeps the substr below inside the file. A broken offset ends the whole walk, whereas
            // a record that the reader refuses is only skipped.
            if (from < first || to < from || to > static_cast<int64_t>(bytes.size())) {
                report(name, at, "its offsets lie outside the file");
                return -1;
            }
            // The record gets a stream of exactly its own bytes, so the reader cannot run on into
            // the next one, and remaining() below counts only what it left of this record.
            auto record = streamOf(bytes.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
            AniData data;
            std::string error;
            if (!AniData::readRecord(data, *record, &error)) {
                report(name, at, error);
                continue;
            }
            actions[size_t(k)] = data.actionCount;
            for (int a = 0; a < data.actionCount; ++a) drawn[size_t(k)].push_back(!data.getActionMLGIds(a).empty());
            if (record->remaining() != 0)
                report(name, at, "the record leaves " + std::to_string(record->remaining()) + " of its bytes unread");
            for (int a = 0; a < data.actionCount; ++a) {
                // Two words belong to each frame, so half the first word is the number of the
                // action's first frame: an action that starts at word 12 begins with frame 6.
                int firstFrame = data.actionFirstWord[a] / 2;
                for (int f = 0; f < data.actionFrameCounts[a]; ++f) {
                    uint32_t s = static_cast<uint32_t>(firstFrame + f);
                    // The sound list can be shorter than the frames; those past its end have no
                    // sound to test.
                    if (s >= data.sequenceSounds.getSize()) break;
                    int sound = data.sequenceSounds[s];
                    if (sound >= kSoundTableSize && sound != kNoSound)
                        report(name, at + " action " + std::to_string(a) + " frame " + std::to_string(f) + " sound",
                               std::to_string(sound) + " is neither a sound table id (below 89) nor 254 (none)");
                }
            }
            // The key holds the frame in its upper 16 bits and the kind of value in its lower 16,
            // so 0x00050011 is kind 17 on frame 5. frameValueRanges() takes the keys apart in the
            // same way.
            for (const auto& [key, value] : data.sequenceValues)
                if ((key & 0xFFFF) == AniData::kBulletValueKind && bulletRows >= 0 && (value < 0 || value >= bulletRows))
                    report(name, at + " frame " + std::to_string(key >> 16) + " bullet",
                           "row " + std::to_string(value) + " is not a row of the bullet table");
            frameValueRanges(name, at, data);
            // The player draws a placement by its record's image references;
            // one past them stops the game on the frame that shows it.
            for (uint32_t j = 0; j < data.placementWords.getSize(); ++j) {
                // The image reference is the ten bits from bit 18 up, so 0x000C0000 gives 3. The
                // word is made unsigned before the shift, so that a set top bit is not copied
                // down.
                const int ref = static_cast<int>((static_cast<uint32_t>(data.placementWords[j]) >> 18) & 0x3FF);
                if (ref >= data.imageRefCount)
                    report(name, at + " placement " + std::to_string(j),
                           "image reference " + std::to_string(ref) + ", the record has " +
                               std::to_string(data.imageRefCount));
            }
        }
        return count;
    }

    // The values a fighter's frame carries, each within what the combat
    // reads sensibly: a slow motion of 0 would stop every object, a buffer
    // row outside the ability table stops the game.
    void frameValueRanges(const std::string& name, const std::string& at, const AniData& data) {
        const int abilityRows = facts_.tablesLoaded ? facts_.data.getRowCount(tables::kRareAttribute) : -1;
        struct Range {
            int kind;
            const char* what;
            int low, high;  // high -1: an ability row
        };
        // One row per kind that has a range, with both ends allowed; a kind without a row passes
        // untested. A high of -1 is not a limit but stands for the last row of the ability table.
        static const Range ranges[] = {
            {3, "depth range", 0, 720},        {4, "slow motion percent", 1, 100},
            {6, "invulnerable flag", 0, 1},    {7, "super armour flag", 0, 1},
            {8, "damage percent", 0, 1000},    {9, "shake x", 0, 100},
            {10, "shake y", 0, 100},           {11, "shake frames", 1, 200},
            {12, "jump speed", -60, 60},       {14, "after-image life", 1, 200},
            {15, "after-image damage percent", 0, 1000}, {16, "after-image delay", 1, 100},
            {17, "hit buffer", 0, -1},         {19, "self buffer", 0, -1},
        };
        for (const auto& [key, value] : data.sequenceValues) {
            const int kind = key & 0xFFFF;
            for (const Range& r : ranges) {
                if (r.kind != kind) continue;
                // With 40 ability rows the range becomes 0 to 39. When the tables did not load,
                // the limit would come out as -2 and fail each value, so the next line leaves the
                // value untested.
                const int high = r.high >= 0 ? r.high : abilityRows - 1;
                if (r.high < 0 && abilityRows < 0) break;
                if (value < r.low || value > high)
                    report(name, at + " frame " + std::to_string(key >> 16) + " value " + std::to_string(kind) + " (" + r.what + ")",
                           std::to_string(value) + " is outside " + std::to_string(r.low) + ".." + std::to_string(high));
            }
        }
    }

    void animations() {
        const std::string* bytes = file(AniData::kSplitArchive);
        if (!bytes) return;
        animationFormatVersion = 0;
        int images = 0;
        // The images are not inside this archive: it states their number, and each one is a file
        // of its own, tested in the loop at the end.
        int count = walkArchive(AniData::kSplitArchive, *bytes, false, facts_.actionCounts, facts_.drawnActions, images);
        if (count < 0) return;
        if (facts_.animationCount >= 0 && facts_.animationCount != count)
            report("config.bin", "animation count", std::to_string(facts_.animationCount) + ", while ani/ani.a holds " +
                                                        std::to_string(count) + " animations");
        if (facts_.globalLoaded && facts_.global.aniMLGCount != images)
            report("config.bin", "animation image count", std::to_string(facts_.global.aniMLGCount) +
                                                              ", while ani/ani.a states " + std::to_string(images));
        // Goes by the number the archive states, not the one in config.bin, so the files are
        // looked for even when the two disagree or config.bin is missing.
        for (int k = 0; k < images; ++k)
            image("ani/" + std::to_string(k) + ".am", "image " + std::to_string(k) + " of ani/ani.a");
    }

    // One MLG image file, read with the game's image reader.
    void image(const std::string& name, const std::string& what) {
        // Asks the set directly, not through file(), so that the message can tell an empty file
        // from a missing one.
        const std::string* bytes = set_.find(name);
        if (!bytes || bytes->empty()) {
            report(name, "", std::string(bytes ? "empty, so missing" : "missing") + " (" + what + ")");
            return;
        }
        auto in = streamOf(*bytes);
        std::string error;
        if (!ContractionMLG::checkRecord(*in, error)) {
            report(name, "", error);
            return;
        }
        // Bytes left over mean that the reader and the file disagree on the image's length, even
        // though the image itself was accepted.
        if (in->remaining() != 0)
            report(name, "", "the image leaves " + std::to_string(in->remaining()) + " of its bytes unread");
    }

    void uiAnimations() {
        const std::string* bytes = file("uires.bin");
        if (!bytes) return;
        int images = 0;
        // Leaves behind the action counts against which uiForms() and references() test widgets
        // and table cells, so they are gathered even when config.bin could not be read.
        int count = walkArchive("uires.bin", *bytes, true, facts_.uiActionCounts, facts_.uiDrawnActions, images);
        if (count < 0 || !facts_.globalLoaded) return;
        if (facts_.global.uiAnimationCount != count || facts_.global.uiMLGCount != images)
            report("config.bin", "UI animation and image counts",
                   std::to_string(facts_.global.uiAnimationCount) + " and " + std::to_string(facts_.global.uiMLGCount) +
                       ", while uires.bin holds " + std::to_string(count) + " and " + std::to_string(images));
        // The start-up sizes the UI animation table by the level animation
        // count: a UI animation past it never loads.
        if (facts_.global.animationCount < count)
            report("config.bin", "animation count",
                   std::to_string(facts_.global.animationCount) + ", below the " + std::to_string(count) +
                       " UI animations of uires.bin (the UI animation table has as many slots as there are animations)");
    }

    // ---- uiform.bin ----

    // Read by the game's own reader; every widget on the design screen, its
    // UI animation one that uires.bin holds, and the forms of the screens
    // that exist as long as those screens address.
    void uiForms() {
        const std::string* bytes = file(UIResourceData::kFormFile);
        if (!bytes) return;
        const char* name = UIResourceData::kFormFile;
        auto in = streamOf(*bytes);
        std::string error;
        // The forms are read into the object that instance() hands out, not into a local one, so
        // they are still loaded there after this check.
        UIResourceData& ui = UIResourceData::instance();
        if (!ui.readUIFormFile(*in, error)) {
            report(name, "", error);
            return;
        }
        if (in->remaining() != 0) report(name, "", std::to_string(in->remaining()) + " bytes after the last form");
        // Taken only when both the form and the widget exist; otherwise levels() gets the
        // rectangle in its default state.
        if (kStickForm < ui.getFormCount() && kStickWidget < ui.getWidgetCount(kStickForm))
            facts_.stick = ui.getWidgetRect(kStickForm, kStickWidget);
        for (int g = 0; g < ui.getFormCount(); ++g)
            for (int w = 0; w < ui.getWidgetCount(g); ++w) {
                const std::string where = "form " + std::to_string(g) + " widget " + std::to_string(w);
                const int animation = ui.getWidgetAnimationID(g, w);
                // -1 is a widget without an animation. Lower numbers are wrong in any case; one
                // that is too high can be told only with the count from config.bin.
                if (animation < -1 || (facts_.globalLoaded && animation >= facts_.global.uiAnimationCount))
                    report(name, where, "UI animation " + std::to_string(animation) + " is not one of uires.bin's " +
                                            std::to_string(facts_.global.uiAnimationCount));
                // The widget's player starts on its action: one the animation lacks shows nothing.
                const int action = ui.getWidgetActionID(g, w);
                // Actions are compared only for an animation whose action count is known from
                // uires.bin, as the animation id indexes that list.
                if (animation >= 0 && size_t(animation) < facts_.uiActionCounts.size() &&
                    (action < 0 || action >= facts_.uiActionCounts[size_t(animation)]))
                    report(name, where, "action " + std::to_string(action) + " is not one of UI animation " +
                                            std::to_string(animation) + "'s " +
                                            std::to_string(facts_.uiActionCounts[size_t(animation)]) + " actions");
                const engine::Rect r = ui.getWidgetRect(g, w);
                // The rectangle must have an area and lie wholly inside the screen: x 1200 with a
                // width of 80 ends at 1280 and passes, while a width of 81 does not.
                if (r.origin.x < 0 || r.origin.y < 0 || r.size.width <= 0 || r.size.height <= 0 ||
                    r.origin.x + r.size.width > 1280 || r.origin.y + r.size.height > 720)
                    report(name, where, "off the 1280 x 720 design screen");
            }
        for (int box : settlementBoxes()) {
            if (box >= ui.getWidgetCount(kSettlementForm)) continue;
            const int animation = ui.getWidgetAnimationID(kSettlementForm, box);
            // A box opens with the action after its own: a widget on action 4 opens with action 5,
            // so its animation needs at least 6 actions.
            const int opening = ui.getWidgetActionID(kSettlementForm, box) + 1;
            if (animation < 0 || size_t(animation) >= facts_.uiActionCounts.size() ||
                opening >= facts_.uiActionCounts[size_t(animation)])
                report(name, "form " + std::to_string(kSettlementForm) + " widget " + std::to_string(box),
                       "a settlement box whose animation has no opening action " + std::to_string(opening));
        }
        for (const RequiredForm& f : requiredForms())
            if (ui.getWidgetCount(f.form) < f.widgets)
                report(name, "form " + std::to_string(f.form),
                       std::to_string(ui.getWidgetCount(f.form)) + " widgets, while the " + f.screen + " uses " +
                           std::to_string(f.widgets));
        for (const RequiredElement& e : requiredElements()) {
            const std::string where = "form " + std::to_string(e.form) + " widget " + std::to_string(e.widget);
            // A form too short is reported once, above.
            if (e.widget >= ui.getWidgetCount(e.form)) continue;
            if (e.need == RequiredElement::kPicture && ui.getWidgetAnimationID(e.form, e.widget) < 0)
                report(name, where, "no UI animation, while it is " + e.what);
            const engine::Rect r = ui.getWidgetRect(e.form, e.widget);
            // Both sides must be at most 1 for a report, so a thin strip of 1 x 200 still counts
            // as an area.
            if (e.need == RequiredElement::kArea && r.size.width <= 1 && r.size.height <= 1)
                report(name, where, "a 1 x 1 stand-in, while it is " + e.what);
        }
        // Called from here because it needs the forms just read together with the tables.
        if (facts_.tablesLoaded)
            checkSkillTrees(facts_.data, ui, [this, name](const std::string& where, const std::string& what) {
                report(name, where, what);
            });
        // Names each missing widget on its own, where the test of the form's length above gives
        // only a total.
        for (const UsedFormElements& f : usedFormElements())
            for (int element : f.elements)
                if (element >= ui.getWidgetCount(f.form))
                    report(name, "form " + std::to_string(f.form) + " widget " + std::to_string(element),
                           "missing, while the " + f.screen + " reads it (the form has " +
                               std::to_string(ui.getWidgetCount(f.form)) + " widgets)");
        screenFaces(ui);
    }

    // The buttons' words and the pop-ups' backdrops (FaceCheck.h).
    void screenFaces(const UIResourceData& ui) {
        const char* forms = UIResourceData::kFormFile;
        auto onForms = [this, forms](const std::string& where, const std::string& what) { report(forms, where, what); };
        checkBackdrops(ui, onForms);
        // The loading scene's animations join the list of the front scenes, so that one call
        // covers both.
        std::vector<SceneUIList> lists = frontSceneUIAnimations();
        lists.push_back(loadingSceneUIAnimations());
        checkSceneUIAnimations(ui, lists, onForms);
        for (const ScreenImage& image : screenImages())
            if (!set_.find(image.file))
                report(image.file, "", std::string("missing, while the ") + image.user + " names it");
        const char* facesName = "uifaces.txt";
        const std::string* text = file(facesName);
        // Only the naming test and the buttons' words depend on this file, so a missing one ends
        // the method here without losing the results above.
        if (!text) {
            report(facesName, "", "missing: the buttons' words cannot be checked");
            return;
        }
        UIFaces faces;
        std::string error;
        if (!parseFaces(*text, faces, error)) {
            report(facesName, "", error);
            return;
        }
        for (const auto& [id, name] : faces.names)
            if (facts_.globalLoaded && id >= facts_.global.uiAnimationCount)
                report(facesName, name, "UI animation " + std::to_string(id) + " is not one of uires.bin's " +
                                            std::to_string(facts_.global.uiAnimationCount));
        checkButtonFaces(ui, faces, onForms);
    }

    // ---- map/map.mapm ----

    // The level loader reads the map of the scene's own id.
    void maps() {
        const std::string* bytes = file(MapData::kFileName);
        // The number of map images and the number of scenes both come from config.bin, so nothing
        // can be walked without it.
        if (!bytes || !facts_.globalLoaded) return;
        int images = facts_.global.mapMLGCount;
        for (int k = 0; k < images; ++k) image("map/" + std::to_string(k) + ".mapmm", "map image " + std::to_string(k));
        std::vector<MapLook> looks;
        for (int scene = 0; scene < facts_.sceneCount; ++scene) {
            MapData map;
            // Each map is looked up by the scene's id in a new stream, so one bad record leaves
            // the others readable.
            auto in = streamOf(*bytes);
            std::string error;
            if (!map.loadMapRecord(*in, scene, error)) {
                report(MapData::kFileName, "map " + std::to_string(scene) + " (scene " + std::to_string(scene) + ")", error);
                continue;
            }
            looks.push_back({map.tileSetIndex, map.objectSetIndex});
            LevelScene& level = levelAt(scene);
            level.widthCells = map.width;
            level.heightCells = map.height;
            level.cellWidth = map.cellWidth;
            level.cellHeight = map.cellHeight;
            level.cellTypes.clear();
            for (uint32_t k = 0; k < map.cellTypes.getSize(); ++k) level.cellTypes.push_back(map.cellTypes[k]);
            const auto& used = map.usedMLGIds();
            // The used images are a bit set in 64-bit words: bit b of word w stands for image 64 x
            // w + b, so bit 5 of word 2 is image 133.
            for (uint32_t w = 0; w < used.getSize(); ++w)
                for (int b = 0; b < 64; ++b)
                    if ((used[w] >> b) & 1) {
                        int id = static_cast<int>(w) * 64 + b;
                        if (id >= images)
                            report(MapData::kFileName, "map " + std::to_string(scene) + " image " + std::to_string(id),
                                   "not among the " + std::to_string(images) + " map images of config.bin");
                    }
        }
        // A look carries no scene number, only its position in the list, so the looks are compared
        // only when each map was loaded; one gap would shift those after it.
        if (static_cast<int>(looks.size()) == facts_.sceneCount)
            checkLevelLooks(looks, [this](const std::string& f, const std::string& where, const std::string& what) {
                report(f, where, what);
            });
    }

    // ---- values that name other things ----

    void references() {
        if (!facts_.tablesLoaded) return;
        const GameDataManager& d = facts_.data;
        for (const Reference& ref : datacheck::references()) {
            // Stays at -1 when the file that holds the target was not read.
            int limit = -1;
            std::string target;
            switch (ref.target) {
                case Target::Animation: limit = facts_.animationCount; target = "an animation id"; break;
                case Target::UIAnimation:
                    // This number comes from the walk of uires.bin itself, not from config.bin; an
                    // empty list means that the archive gave no animations to compare with.
                    limit = facts_.uiActionCounts.empty() ? -1 : static_cast<int>(facts_.uiActionCounts.size());
                    target = "a UI animation id";
                    break;
                case Target::Scene: limit = facts_.sceneCount; target = "a scene id"; break;
                case Target::AIType: limit = facts_.aiTypeCount; target = "an AI id"; break;
                case Target::TableRow:
                    limit = d.getRowCount(ref.targetTable);
                    target = "a row of table " + std::to_string(ref.targetTable);
                    break;
            }
            if (limit < 0) continue;  // the other file is reported already
            for (int r = 0; r < d.getRowCount(ref.table); ++r) {
                int value = 0;
                int code = d.getColumnType(ref.table, ref.column);
                // The value can stand alone in its cell or be one half of a pair, and ref.value
                // then says which half, 0 or 1.
                if (code == 2 || code == 3) {
                    const std::vector<int>* pair = d.getPairData(ref.table, r, ref.column);
                    if (!pair) continue;
                    value = (*pair)[size_t(ref.value)];
                } else if (code >= 0) {
                    value = d.getIntData(ref.table, r, ref.column);
                } else {
                    continue;  // a missing column is reported by the column check
                }
                std::string at = "table " + std::to_string(ref.table) + " row " + std::to_string(r) + " column " +
                                 std::to_string(ref.column) + " (" + ref.what + ")";
                // Some columns use a negative number for none; where the reference allows that,
                // the cell needs no further test.
                if (value < 0 && ref.allowNegative) continue;
                if (value < 0 || value >= limit) {
                    report("GameDataNew.bin", at, std::to_string(value) + " is not " + target + " (0 to " +
                                                      std::to_string(limit - 1) + ")");
                    continue;
                }
                const std::vector<int>& counts =
                    ref.target == Target::UIAnimation ? facts_.uiActionCounts : facts_.actionCounts;
                // Only references that carry an action go on, and only when the action count of
                // the animation is known.
                if (!ref.withAction || size_t(value) >= counts.size()) continue;
                const std::vector<int>* pair = d.getPairData(ref.table, r, ref.column);
                // The second half of the pair is the action. A cell that is not a pair gives -1
                // here, which is below any count and so passes.
                int action = pair ? (*pair)[1] : -1, actions = counts[size_t(value)];
                if (action >= actions)
                    report("GameDataNew.bin", at, "action " + std::to_string(action) + " is not one of " +
                                                      (ref.target == Target::UIAnimation ? "UI animation " : "animation ") +
                                                      std::to_string(value) + "'s " + std::to_string(actions) + " actions");
            }
        }
    }

    // The animations of heroes and monsters (actor types of kinds 3 and 4,
    // and the roles' figures) hold the actions the fight plays on them.
    void fighterActions() {
        // Passes over an animation that the archive lacks without a message, unlike the helper of
        // the same name in figureActions(), which reports it.
        auto need = [&](int animation, const std::string& file, const std::string& where) {
            if (animation < 0 || size_t(animation) >= facts_.actionCounts.size()) return;  // reported elsewhere
            const int actions = facts_.actionCounts[size_t(animation)];
            // Actions are numbered from 0, so an animation with 8 of them ends at action 7 and
            // lacks the hit sparks 8 and 9. Each missing action gets its own message.
            for (int a : kFighterActions)
                if (a >= actions)
                    report(file, where, "fighter animation " + std::to_string(animation) + " has " +
                                            std::to_string(actions) + " actions, without action " + std::to_string(a) +
                                            " (2 and 3 airborne, 8 and 9 hit sparks)");
        };
        if (facts_.globalLoaded) {
            const auto& g = facts_.global;
            for (int t = 0; t < g.actorTypeCount; ++t)
                if (g.actorTypeKinds[t] == 3 || g.actorTypeKinds[t] == 4)
                    need(g.actorTypeAnimationIDs[t], "config.bin", "actor type " + std::to_string(t) + " animation");
        }
        if (!facts_.tablesLoaded) return;
        const GameDataManager& d = facts_.data;
        // Both columns hold pairs whose first half is the animation; a role without the pair is
        // passed over.
        for (int column : {tables::role::kAnimation, tables::role::kFigure})
            for (int r = 0; r < d.getRowCount(tables::kRole); ++r)
                if (const std::vector<int>* pair = d.getPairData(tables::kRole, r, column))
                    need((*pair)[0], "GameDataNew.bin",
                         "table 3 row " + std::to_string(r) + " column " + std::to_string(column) + " (hero figure)");
        // The merged hero is hit like any hero.
        for (int r = 0; r < d.getRowCount(tables::kSoulFighter); ++r)
            if (const std::vector<int>* pair = d.getPairData(tables::kSoulFighter, r, tables::soulfighter::kMergedForm))
                need((*pair)[0], "GameDataNew.bin",
                     "table 11 row " + std::to_string(r) + " column 30 (merged form)");
        figureActions();
    }

    // Actions a figure is played on by number: the companion's appearing (2)
    // and ready (3), the bag's pose (10) of the hero's figure, the suit
    // display's (10) of animation 22 + role and the heroes' display pose (10).
    void figureActions() {
        const GameDataManager& d = facts_.data;
        auto need = [&](int animation, int action, const std::string& where, const std::string& what) {
            // Here a bad animation number is a finding of its own. The calls for the role table's
            // figures therefore test the number first, as references() already reports those and
            // they would come out twice.
            if (animation < 0 || size_t(animation) >= facts_.actionCounts.size()) {
                report("GameDataNew.bin", where, "animation " + std::to_string(animation) + " is not in ani/ani.a");
                return;
            }
            const int actions = facts_.actionCounts[size_t(animation)];
            if (action >= actions)
                report("GameDataNew.bin", where, "animation " + std::to_string(animation) + " has " +
                                                     std::to_string(actions) + " actions, without action " +
                                                     std::to_string(action) + " (" + what + ")");
        };
        for (int r = 0; r < d.getRowCount(tables::kSoulFighter); ++r)
            if (const std::vector<int>* pair = d.getPairData(tables::kSoulFighter, r, tables::soulfighter::kFigure)) {
                const std::string at = "table 11 row " + std::to_string(r) + " column 2 (companion figure)";
                // Two calls, so that each pose is named: a figure with 2 actions lacks both 2 and
                // 3, one with 3 actions lacks only the ready pose.
                need((*pair)[0], 2, at, "the companion appearing");
                need((*pair)[0], 3, at, "the companion ready");
            }
        // The bag shows the hero's figure in its display pose, action 10.
        constexpr int kBagPose = 10;
        for (int r = 0; r < d.getRowCount(tables::kRole); ++r)
            // A figure that is no animation is named by the references above.
            if (const std::vector<int>* pair = d.getPairData(tables::kRole, r, tables::role::kFigure);
                pair && (*pair)[0] >= 0 && size_t((*pair)[0]) < facts_.actionCounts.size())
                need((*pair)[0], kBagPose, "table 3 row " + std::to_string(r) + " column 19 (hero figure)",
                     "the bag's figure of the hero");
        constexpr int kSuitFigure = 22, kSuitPose = 10;  // the suit display's figure: 22 + role, action 10
        for (int r = 0; r < d.getRowCount(tables::kSuitDisplay); ++r) {
            const int role = d.getIntData(tables::kSuitDisplay, r, tables::suitdisplay::kRole);
            // Role 1 leads to animation 23, which must have at least 11 actions to hold action 10.
            need(kSuitFigure + role, kSuitPose,
                 "table 31 row " + std::to_string(r) + " column 1 (role " + std::to_string(role) + ")",
                 "the suit display's figure of the role");
        }
        // The offers and the outfit show the hero figure of the role in play
        // in its display pose (an id outside the archive is the references'
        // to report).
        constexpr int kDisplayPose = 10;
        // Covers at most the first two roles, and fewer when the table is shorter, so that no row
        // past its end is asked for.
        for (int role = 0; role < std::min(2, d.getRowCount(tables::kRole)); ++role)
            if (const std::vector<int>* pair = d.getPairData(tables::kRole, role, tables::role::kFigure);
                pair && !pair->empty() && (*pair)[0] >= 0 && size_t((*pair)[0]) < facts_.actionCounts.size())
                need((*pair)[0], kDisplayPose,
                     "table 3 row " + std::to_string(role) + " column " + std::to_string(tables::role::kFigure) +
                         " (hero figure)",
                     "the display pose of the store's offers and the outfit");
    }

    const DataSet& set_;
    Facts facts_;
    std::vector<Problem> problems_;
};

}  // namespace

// Builds the set in two passes, the database's resources first and the loose files second. On
// failure it returns false with the reason in error, and out may then hold only part of the data.
bool loadDataSet(const std::string& root, const std::string& keyFile, DataSet& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        error = root + ": not a folder";
        return false;
    }
    out = DataSet();
    out.withStagedFiles = true;
    fs::path database = fs::path(root) / "encode.bin";
    // A folder without a database is accepted: no key file is needed then, and the set consists of
    // the loose files alone.
    if (fs::exists(database, ec)) {
        KeySettings keys;
        // As the other tools: the file named, else the one VANTOR_KEYS names,
        // else the data set's own.
        const char* variable = std::getenv(KeySettings::kFileVariable);
        std::string keys_path = !keyFile.empty()          ? keyFile
                                : variable && *variable ? std::string(variable)
                                                        : (fs::path(root) / KeySettings::kFileName).string();
        if (!KeySettings::loadFile(keys_path, keys, error, true)) return false;
        // Fails when other codec settings are already in use, which can happen when one process
        // loads two data sets with different key files.
        if (!keys.applyToCodec()) {
            error = keys_path + ": the codec settings differ from those already in use";
            return false;
        }
        // The game refuses it too, before reading a row (the name given is
        // the database's, whatever row a cut end would garble).
        const std::string cut = SQLite::cutProblem(database.string());
        if (!cut.empty()) {
            error = database.string() + ": " + cut;
            return false;
        }
        std::vector<std::pair<std::string, size_t>> names;
        if (!datafmt::listResourceDatabase(database.string(), keys.passphrase, names, error)) return false;
        for (const auto& [name, size] : names) {
            // As the name is not entered in the set, a loose file of the same name can still take
            // its place in the walk below.
            if (size == 0) continue;  // the game takes an empty value for a missing one
            std::string value;
            if (!datafmt::extractResource(database.string(), keys.passphrase, name, value, error)) return false;
            out.files.emplace(name, std::move(value));
            // Remembers where the bytes came from; checkAssets() passes over these names and tests
            // only the loose files.
            out.fromDatabase.insert(name);
        }
    }
    // Links are followed as the game follows them, into folders outside the
    // root too; a folder reached twice (a loop) is walked once, and a walk
    // past the caps (a link to a large folder) stops with a message.
    constexpr size_t kMaxFiles = 100000;
    // 4 shifted left by 30 bits is 4,294,967,296. The 4 has to be 64 bits wide before the shift,
    // because the result does not fit in 32.
    constexpr uint64_t kMaxBytes = uint64_t(4) << 30;
    uint64_t bytesRead = 0;
    // The root goes in first, so that a link pointing back to it is not walked again.
    std::set<fs::path> walked = {fs::canonical(root, ec)};
    // The loop below stops on this code, so nothing may be left in it from the calls above.
    ec.clear();
    const auto options = fs::directory_options::follow_directory_symlink;
    fs::path base(root);
    if (!base.has_filename()) base = base.parent_path();  // "data/" walks as "data"
    // The walk advances with increment(ec), which stores a failure in ec where ++ would throw. The
    // loop then ends, and the error is reported after it.
    for (fs::recursive_directory_iterator it(base, options, ec), end; !ec && it != end; it.increment(ec)) {
        // The name the game asks for: the path under the root as written,
        // whatever a link on the way resolves to.
        std::string name = it->path().lexically_relative(base).generic_string();
        // Single entries get an error code of their own, so that one link that cannot be resolved
        // does not end the walk, which goes by ec.
        std::error_code kind;
        if (it->is_directory(kind)) {
            // Folders are compared by their resolved path. When that is already known, the
            // iterator passes the entry without going into it.
            if (!walked.insert(fs::canonical(it->path(), kind)).second) it.disable_recursion_pending();
            continue;
        }
        // What is neither a folder nor a regular file is passed over, except that a dangling link
        // is noted for requiredFiles() to explain.
        if (!it->is_regular_file(kind)) {
            if (it->is_symlink(kind) && !fs::exists(it->path(), kind))
                out.unreadable[name] = "a symbolic link to " + fs::read_symlink(it->path(), kind).string() +
                                       ", which does not exist";
            continue;
        }
        // A resource from the database wins over a loose file of the same name.
        if (out.files.count(name)) continue;
        // Tested before each read, so the bytes can pass the cap by one file before the walk
        // stops. The file count includes the database's resources, the byte count only the loose
        // files.
        if (out.files.size() >= kMaxFiles || bytesRead > kMaxBytes) {
            error = root + ": more than " + std::to_string(kMaxFiles) + " files or 4 GB under it (a link to a large folder?)";
            return false;
        }
        std::string bytes;
        // The database enters the set by name only, with no bytes, and requiredFiles() allows for
        // that.
        if (name != "encode.bin" && !datafmt::readFileBytes(it->path().string(), bytes)) {
            error = it->path().string() + ": cannot read";
            return false;
        }
        bytesRead += bytes.size();
        out.files.emplace(name, std::move(bytes));
    }
    // An error during the walk ends the loop just as the last entry does, so only this test tells
    // a complete set from a partial one.
    if (ec) {
        error = root + ": " + ec.message();
        return false;
    }
    return true;
}

// Makes a new Checker for each call, as one serves for a single run.
std::vector<Problem> check(const DataSet& set) { return Checker(set).run(); }

std::vector<Problem> checkQuietly(const DataSet& set) {
    // What was printed before must leave the buffer while standard output still leads to its old
    // place; otherwise it would end up in /dev/null.
    std::fflush(stdout);
    // dup keeps a second handle on the real output to return to. The redirection acts on the whole
    // process, so what other threads print while the check runs is lost as well.
    int saved = dup(STDOUT_FILENO), null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // When /dev/null cannot be opened the check still runs, only without being silenced.
    if (null >= 0) dup2(null, STDOUT_FILENO);
    std::vector<Problem> problems = check(set);
    // Flushed before the switch back, so that text still in the buffer goes to /dev/null and does
    // not turn up later on the real output.
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return problems;
}

}  // namespace tw::datacheck
