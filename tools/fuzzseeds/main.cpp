// Writes seed corpora for the data-format fuzz targets with the project's own
// writers: vantor2-fuzzseeds <folder> fills <folder>/<target>/seed-N.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/CommandLine.h"
#include "tools/datafmt/AnimationFormats.h"
#include "tools/datafmt/AssetFormats.h"
#include "tools/datafmt/BinaryWriter.h"
#include "tools/datafmt/FontFormats.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tools/datafmt/LogicFormats.h"
#include "tools/datafmt/ResourceFormats.h"
#include "tools/datafmt/TextureContainers.h"
#include "tools/datafmt/UIFormFormats.h"
#include "game/Game/Wiki/WikiMarkup.h"

using namespace tw::datafmt;
namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: vantor2-fuzzseeds FOLDER\n"
    "Writes the seed corpora of the data-format fuzz targets, made with the project's\n"
    "own writers, to FOLDER/<target>/seed-N (folders are created as needed).\n"
    "  -h, --help   this text\n";

std::string g_root;
bool g_ok = true;

void report(const std::string& message) {
    std::fprintf(stderr, "vantor2-fuzzseeds: %s\n", message.c_str());
    g_ok = false;
}

void put(const std::string& target, const std::vector<std::string>& seeds) {
    fs::path folder = fs::path(g_root) / target;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        report(folder.string() + ": " + ec.message());
        return;
    }
    for (size_t i = 0; i < seeds.size(); ++i) {
        fs::path file = folder / ("seed-" + std::to_string(i));
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << seeds[i];
        out.close();
        if (!out) report(file.string() + ": cannot write: " + std::strerror(errno));
    }
}

void require(bool ok, const std::string& error) {
    if (!ok) report(error);
}

std::string prefixed(std::initializer_list<uint8_t> head, const std::string& body) {
    std::string s(head.begin(), head.end());
    return s + body;
}

// Rich text as the game writes it: a goods panel (title, bar, icon heading
// a side column, a scroll region), a message line, and a data image.
std::vector<std::string> wikiSeeds() {
    using namespace tw;
    std::string goods = makeWikiText("\xe9\x9d\x92\xe9\x94\x8b\xe5\x89\x91", 30, 0xfcff00, false, 2, false) +
                        makeWikiImage("ui/titlebar.png", true, true, 2, false, true, true, 1.0f) + makeWikiLF(10) +
                        makeWikiIndent(10) + makeWikiAnimation(3, 0, false, 0, true, false, 0, true, 1.0f, 0, 0) +
                        makeWikiAnimation(10, 19, false, 2, false, true, 1, true, 1.0f, 2, 0) + wikiRltLFO() +
                        makeWikiIndent(8) + makeWikiText("Lv 12", 20, 0xffffff, false, 0, false) + wikiRltLFn() +
                        makeWikiLF(5) + wikiRltLFn() + makeWikiText("\xe6\x94\xbb\xe5\x87\xbb +40", 18, 0x0ed600,
                                                                  false, 0, false) +
                        wikiRltLFn() + wikiRltLFE() + wikiAbsLF() + wikiScrollO() + makeWikiIndent(20) +
                        makeWikiText("a sword of the Qingshi smiths", 20, 0xffffff, true, 0, false) + wikiScrollE();
    std::string message = makeWikiLF(15) + makeWikiText("\xe9\x93\x9c\xe9\x92\xb1\xe4\xb8\x8d\xe8\xb6\xb3",
                                                        25, 0xfcff00, true, 2, false);
    std::string image = makeWikiImage("k.png", false, false, 1, false, false, false, 0.5f) +
                        makeWikiAnimation(0, 2, true, 2, false, false, 1, false, 1.5f, 1, 1);
    RgbaImage dot(2, 2);
    std::string png = encodePNG(dot), hex;
    for (unsigned char b : png) {
        hex += "0123456789abcdef"[b >> 4];
        hex += "0123456789abcdef"[b & 15];
    }
    return {goods, message, image, "[imageData<k:v> " + hex + "]" + wikiAbsLF()};
}

std::vector<DataTable> tables() {
    DataTable a;
    a.name = "t";
    a.types = {0, 1, 2, 3, 4, 5, 6, 9};
    DataRow row;
    row.list = {{1, 2, 3, 4}};
    row.cells = {DataCell::string("x"), DataCell::integer(7), DataCell::pair(3, 4), DataCell::pair(3, 4),
                 DataCell::integer(-5), DataCell::integer(7), DataCell::integer(0), DataCell()};
    a.rows = {row, row};
    DataTable empty;
    empty.types = {1};
    return {a, empty};
}

}  // namespace

int main(int argc, char** argv) {
    tw::tools::CommandLine line = tw::tools::parseCommandLine(argc, argv, "vantor2-fuzzseeds", kUsage);
    if (line.exitCode >= 0) return line.exitCode;
    if (line.args.size() != 1)
        return tw::tools::misuse("vantor2-fuzzseeds", line.args.empty() ? "no folder given" : "one folder only");
    const std::vector<std::string>& args = line.args;
    g_root = args[0];
    std::error_code ec;
    fs::create_directories(g_root, ec);
    if (ec || !fs::is_directory(g_root, ec)) {
        report(g_root + ": " + (ec ? ec.message() : std::string("not a folder")));
        return 1;
    }
    std::string bytes, error;

    require(writeGameData(tables(), bytes, error), error);
    put("gamedata_tables", {bytes});

    QuestVarFile quest;
    quest.kinds = {0, 1, 2, 3};
    MissionRecord m;
    m.id = 1;
    m.name = "m";
    MissionRecord full = m;
    full.id = 2;
    for (auto& g : full.groups) g = {true, 1, 2, 3};
    quest.missions = {m, full};
    require(writeQuestVar(quest, bytes, error), error);
    put("questvar", {bytes});

    put("string_table", {writeStringTable({{1, "a"}, {2, "b & <c>"}, {81, ""}}, 2),
                         "<r><g><e SIndex=\"1\"/><e Value=\"v\"/></g></r>"});

    SceneRecord scene;
    scene.keyArrayIndex = 0;
    scene.actors = {{0, 1, 2, 3}, {1}};
    scene.tracks = {{10, {{0, {{1, 2, 3, 4, 5, 6}}}}}};
    std::vector<int32_t> offsets;
    std::string scenes;
    require(writeScenes({scene, SceneRecord{}}, scenes, offsets, error), error);
    ConfigFile config;
    config.sceneOffsets = offsets;
    config.sceneAnimationLists = {{1, 2}, {}};
    config.actorTypes = {{0, 1, 0, 0, 2}, {3, 4, 5, 6, 7}};
    std::string configBytes, shortConfig;
    require(writeConfig(config, configBytes, error), error);
    config.extendedHeader = false;
    require(writeConfig(config, shortConfig, error), error);
    std::string strings, keys;
    require(writeStringSections({std::vector<std::string>{"a"}, {}, {"b", "c"}, {}, {"d"}}, strings, error), error);
    KeyArray array = {{1, 2, 3, 4}};
    require(writeKeyArrays({{array}, {array, {}}}, keys, error), error);
    put("resource_tables", {prefixed({0, 0}, configBytes), prefixed({0, 0}, shortConfig), prefixed({1, 0}, scenes),
                            prefixed({2, 0}, strings), prefixed({2, 1}, strings), prefixed({3, 1}, keys)});

    AIDataFile ai;
    ai.condTypes = {{1, {0, 1, 2}}, {2, {5, 6}}};
    ai.actionTypes = {{3, {3, 4}}};
    AIBlockSpec block;
    block.conditions = {{1, 1, {AIValue::integer(1), AIValue::string("s"), AIValue::integer(2)}},
                        {0, 2, {AIValue::ints({1, 2}), AIValue::ints({3})}}};
    block.actions = {{3, {AIValue::string("a"), AIValue::integer(4)}}};
    block.elseActions = block.actions;
    ai.types = {{"type", {{"idle", {block}}, {"empty", {}}}}};
    require(writeAIData(ai, bytes, error), error);
    put("aidata", {bytes});

    ScriptFile scripts;
    scripts.scenes = {{{{{1, 2, 3}, {1, 4}}}}, {}};
    scripts.dialogues = {{{{1, 2}, "hi"}}, {}};
    require(writeScripts(scripts, bytes, error), error);
    put("script_data", {prefixed({0}, bytes), prefixed({1}, bytes)});

    AniRecordSpec record;
    record.slotMLGIds = {1};
    record.slotLists = {{2}};
    record.slotAlternatives = {{3}};
    record.imageRefs = {(1 << 16) | 2};
    record.frameBoxIndices = {0, 0};
    record.framePlacementCounts = {1};
    record.framePlacementStart = {0, 1};
    record.placements.resize(1);
    record.placements[0].rotation = 45.0f;
    record.actionBytes = {0};
    record.actionFrameCounts = {1};
    record.actionFirstWord = {0, 2};
    record.sequenceFrames = {1 << 10, 0};
    record.boxes1 = {{0, 0, 1, 1}};
    record.tailBytes = {1, 2, 3, 4, 5};
    std::vector<std::string> ani;
    for (int16_t version : {int16_t(0), int16_t(202), int16_t(203)}) {
        AniRecordSpec r = record;
        r.version = version;
        if (version >= 202) {
            r.details.resize(1);
            r.details[0].sound = 5;
            if (version >= 203) {
                r.details[0].values = {{2, 1}};
                r.details[0].rects = {{1, 2, 3, 4, 5}};
            }
        }
        BinaryWriter w;
        require(writeAniRecord(r, version, w, error), error);
        uint8_t versionByte = version == 0 ? 0 : version == 202 ? 1 : 2;
        ani.push_back(prefixed({versionByte}, w.bytes() + w.bytes()));
    }
    put("ani_record", ani);

    MapFileSpec map;
    MapRecordSpec grid;
    grid.width = 2;
    grid.height = 2;
    grid.tiles = {0, 1, -1, 2};
    grid.objectIds = {-1, 0, -1, -1};
    grid.cellTypes = {0, 1, 2, static_cast<int8_t>(0x81)};
    MapRecordSpec extended = grid;
    extended.version = 201;
    extended.tileSet = 0;
    extended.extraGroups = {{{1, 2, 3, 4, 5, 6}}};
    extended.extraColumns = 1;
    extended.extraRows = 2;
    extended.extraBytes = {1, 2};
    map.maps = {grid, extended};
    TileSetSpec tiles;
    tiles.imageIds = {1, 2};
    tiles.imageLists = {{1}, {}};
    tiles.imageRefs = {{1, 0}, {2, 3}};
    tiles.definitions = {{0, 0}, {1, 5}};
    map.tileSets = {tiles};
    ObjectSetSpec objects;
    objects.imageIds = {3};
    objects.imageRefs = {{3, 1}};
    objects.objects = {{{0, 1, 2, 3}}};
    ObjectSetSpec narrow = objects;
    narrow.version = 202;
    map.objectSets = {objects, narrow};
    std::string mapBytes, wideBytes;
    require(writeMapFile(map, mapBytes, error), error);
    map.wideCount = true;
    require(writeMapFile(map, wideBytes, error), error);
    put("map_data", {prefixed({0}, mapBytes), prefixed({1}, mapBytes), prefixed({1}, wideBytes)});

    // MLG records of each payload kind, with and without frame tables, and
    // an inline animation archive over them.
    RgbaImage sheet(8, 4);
    for (size_t i = 0; i < sheet.pixels.size(); ++i) sheet.pixels[i] = static_cast<uint8_t>(i * 37);
    MlgSpec webp;
    webp.frames = {{3, 4, 4, 0, 0}, {3, 4, 4, 4, 0}};
    webp.image = encodeWebP(sheet);
    MlgSpec engineImage = webp;
    engineImage.payload = MlgSpec::Payload::EngineImage;
    engineImage.image = encodePNG(sheet);
    MlgSpec palette = engineImage;
    palette.payload = MlgSpec::Payload::Palette;
    palette.paletteEntrySize = 3;
    palette.palette = {1, 2, 3, 4, 5, 6};
    MlgSpec bare = webp;
    bare.frameTables = false;
    bare.frameCount = 2;
    std::vector<std::string> mlgs;
    for (const MlgSpec* m : {&webp, &engineImage, &palette, &bare}) mlgs.push_back(writeMlg(*m, error));
    put("mlg_record", mlgs);
    AniArchiveSpec archive;
    archive.records = {record, record};
    archive.images = {webp, bare, engineImage};
    std::string inlineBytes;
    require(writeInlineArchive(archive, inlineBytes, error), error);
    put("ani_archive", {prefixed({0x03}, inlineBytes), prefixed({0x01}, inlineBytes)});

    for (const auto& [target, seeds] : textureContainerSeeds()) put(target, seeds);
    for (const auto& [target, seeds] : fontFuzzSeeds()) put(target, seeds);
    put("ui_form", uiFormFuzzSeeds());

    put("wiki_markup", wikiSeeds());

    return g_ok ? 0 : 1;
}
