/*
 * Draws one subject of the game, such as an animation's frames, a map or a UI form, and returns
 * the pixels as an image. subjects() is the table that ties an option to its companion options,
 * its help text and a function that parses the values and calls a renderer; unusable values end as
 * kMisuse, a renderer that returns false as kFailed. The renderers here check ids against the data
 * first, then load into the game's shared tables and singletons, build a node tree, pass it to
 * drawAndRead and release what they loaded. useDataSet has to run before them, since it sets the
 * folder that files are looked up in.
 */
#include "tools/gallery/Gallery.h"

#include "tools/gallery/Arena.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/2d/DrawNode.h"
#include "engine/2d/Node.h"
#include "engine/2d/NodeGrid.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "game/Base/file/FileManager.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Map/MapData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/MapManager.h"
#include "tools/datafmt/UIFormFormats.h"

namespace tw::gallery {

namespace {

// Side of one animation cell in pixels; a sheet is at most kColumns cells wide, so ten frames give
// 960 x 384.
constexpr int kCell = 192;
constexpr int kColumns = 5;

// Accepts a decimal number only if it fills the whole string, so "12x" is refused. strtol
// saturates on overflow, so the range test catches that too and makes the narrowing to int
// lossless. out is written only on success, which lets callers preset a default.
bool parseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// Splits at the first separator: "3:1" gives 3 and 1, while "3:1:2" fails because "1:2" is not a
// whole number. When only the second half is bad, a has already been overwritten.
bool parsePair(const std::string& text, char separator, int& a, int& b) {
    size_t at = text.find(separator);
    return at != std::string::npos && parseInt(text.substr(0, at), a) && parseInt(text.substr(at + 1), b);
}

// Stores the message and yields the result in one expression, so an option function can return
// straight from its check.
Drawn misuse(std::string& error, const char* what) {
    error = what;
    return Drawn::kMisuse;
}
Drawn drawn(bool ok) { return ok ? Drawn::kDone : Drawn::kFailed; }

}  // namespace

// Makes root the only search path and opens its resource database if there is one. Returns false
// with error set when the folder is absent or the keys do not validate.
bool useDataSet(const std::string& root, std::string& error) {
    std::error_code ec;
    // The comma expression assigns the message first and then yields false; the renderers below
    // report their errors the same way.
    if (!std::filesystem::is_directory(root, ec)) return error = "no data folder " + root, false;
    engine::FileUtils::getInstance()->setSearchPaths({root + "/"});
    // A built data set keeps the archives and maps in its resource database;
    // the file manager reads it first.
    const std::string database = root + "/encode.bin";
    // The database is optional: a folder without it counts as a usable data set of loose files.
    if (!std::filesystem::exists(database, ec)) return true;
    // Checked before opening, so a failed validation leaves the database unopened.
    if (!FileManager::instance().keys().validate(error)) return false;
    FileManager::instance().openSQLite(FileManager::ShippedDatabase, database);
    return true;
}

// Updates the scheduler once with no elapsed time, so work waiting for the next update gets its
// turn without time moving on.
void runPosted() { engine::Director::getInstance()->getScheduler()->update(0.0f); }

// Draws root once into the default framebuffer and reads back its lower left w x h pixels. The
// framebuffer must be at least that large, because OpenGL leaves the values of pixels outside it
// undefined.
datafmt::RgbaImage drawAndRead(engine::Node* root, int w, int h) {
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.16f, 0.17f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The tree is visited directly with an identity matrix, so root needs no running scene around
    // it. render() has to follow before the pixels are read.
    root->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
    renderer->render();
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
    // Rows must come without padding, because the buffer size and the row offsets below count
    // exactly w * 4 bytes for each.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    datafmt::RgbaImage out(w, h);
    // OpenGL delivers the bottom row first and the image starts at the top, so rows are copied in
    // reverse: with h = 720, row 0 comes from row 719.
    for (int y = 0; y < h; ++y)
        std::copy_n(&rows[size_t(h - 1 - y) * size_t(w) * 4], size_t(w) * 4, out.at(0, y));
    // The screen is opaque; blending leaves partial alpha in the buffer.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return out;
}

// Lays the first frames of an action out as a grid, left to right and top to bottom. The shared
// level animation and image tables are taken over for this and left empty, so nothing else may be
// using them during the call.
bool renderAnimation(int animationId, int action, int frames, datafmt::RgbaImage& out, std::string& error) {
    if (frames < 1 || frames > 10) return error = "--frames takes 1 to 10", false;
    TWInputStream header(AniData::kSplitArchive);
    // The archive starts with two 16-bit counts, animations and then images, so the order of these
    // reads matters.
    int count = header.readInt16();
    int images = header.readInt16();
    if (header.failed() || count <= 0) return error = "no animation archive \"ani/ani.a\"", false;
    if (animationId < 0 || animationId >= count)
        return error = "animation " + std::to_string(animationId) + " is not among the " + std::to_string(count), false;

    GlobalResourceTables& global = ResourceLoader::globals();
    // Sized for the whole archive although one animation is loaded, so that the archive's ids
    // serve as indices.
    global.levelAnimations.init(static_cast<uint32_t>(count));
    global.levelMLGs.init(static_cast<uint32_t>(std::max(images, 1)));
    bool deferred = deferMLGCompletion;
    // Switched off for this load only, so that image completion is not put off to a later update;
    // the saved setting is restored right after.
    deferMLGCompletion = false;
    AniData::IdList list;
    list.init(1);
    list[0] = animationId;
    AniData::loadAnimations(AniData::kSplitArchive, list, global.levelAnimations, global.levelMLGs, true);
    deferMLGCompletion = deferred;

    bool ok = true;
    {
        // The inner block ends the root's reference before the pool is cleared and the tables are
        // deleted.
        engine::RefPtr<engine::Node> root = engine::Node::create();
        // This player is never added to the tree; it is only asked for the action's frame count,
        // and a count of zero or less means the action does not exist.
        AniPlayer* probe = AniPlayer::create(CompactFrameID(0, animationId, unsigned(action)), {0, 0});
        int actionFrames = probe->getActionFrameCount(action);
        if (actionFrames <= 0) {
            error = "animation " + std::to_string(animationId) + " has no action " + std::to_string(action);
            ok = false;
        }
        for (int k = 0; ok && k < frames; ++k) {
            float x = float((k % kColumns) * kCell + kCell / 2);
            // y grows upwards, so the first row gets the highest y. With 7 frames, k = 0 lands at
            // (96, 232) and k = 6 at (288, 40); the player's origin sits 40 pixels above its
            // cell's lower edge.
            float y = float(((frames - 1) / kColumns - k / kColumns) * kCell + 40);
            AniPlayer* p = AniPlayer::create(CompactFrameID(0, animationId, unsigned(action)), {x, y});
            p->silent_ = true;
            // The frame number wraps round: an action of 4 frames asked for 6 shows 0, 1, 2, 3, 0,
            // 1. Each player is frozen, so it holds its frame while the sheet is drawn.
            p->setActionAtFrame(action, k % actionFrames, AniPlayer::kFrozen);
            root->addChild(p);
        }
        if (ok) {
            // Rows are rounded up and columns shrink for short requests: 7 frames give 960 x 384,
            // 3 frames give 576 x 192.
            int columns = std::min(frames, kColumns), rows = (frames + kColumns - 1) / kColumns;
            out = drawAndRead(root, columns * kCell, rows * kCell);
        }
        // Queued work runs while the nodes and tables still exist; after the cleanup below it
        // could reach deleted objects.
        runPosted();
    }
    // The pool lets go of the players first, because they show the animations and images that are
    // deleted next.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    for (uint32_t i = 0; i < global.levelAnimations.getSize(); ++i) delete global.levelAnimations[i];
    for (uint32_t i = 0; i < global.levelMLGs.getSize(); ++i) delete global.levelMLGs[i];
    global.levelAnimations.clear();
    global.levelMLGs.clear();
    // An empty table takes the place of the current one, so that it no longer leads to the images
    // just deleted.
    AniData::setCurrentMLGTable(TWVectorT<ContractionMLG*>());
    return ok;
}

// Draws a 1280 x 720 view of a scene's map with its corner at (dx, dy). The map manager is reset
// before and after, so a map it held earlier is lost.
bool renderMap(int scene, int dx, int dy, datafmt::RgbaImage& out, std::string& error) {
    TWInputStream probe(MapData::kFileName);
    if (probe.getDataSize() == 0) return error = "no map file \"map/map.mapm\"", false;
    std::string why;
    // The record is read into a separate object first, which yields the map size and an error text
    // before any shared map state is touched.
    MapData check;
    if (!check.loadMapRecord(probe, scene, why)) return error = "map " + std::to_string(scene) + ": " + why, false;
    // The largest scroll is the map size less the view: a map 2000 wide allows dx up to 720. A map
    // smaller than the view in either direction is refused even at 0,0.
    if (dx < 0 || dy < 0 || dx > check.mapWidth - 1280 || dy > check.mapHeight - 720)
        return error = "--scroll must keep the view inside the " + std::to_string(check.mapWidth) + " x " +
                       std::to_string(check.mapHeight) + " map",
               false;

    GlobalResourceTables& global = ResourceLoader::globals();
    // Only ever raises the count; a larger value already set is kept.
    global.mapMLGCount = std::max<int16_t>(global.mapMLGCount, 256);
    MapManager& maps = MapManager::instance();
    maps.releaseMap();
    maps.reset();
    maps.loadSceneMap(scene);
    runPosted();  // the map images complete on the next update
    maps.createMapNode();
    engine::RefPtr<engine::Node> root = engine::Node::create();
    root->addChild(maps.getMapRoot(), -2);
    // Scroll as the camera does, a step at a time.
    int x = 0, y = 0;
    // The clamp lets the last step be shorter, so both axes stop exactly on target. For (40, 10),
    // x goes 15, 30, 40 while y reaches 10 at once and waits, which makes three updates.
    while (x != dx || y != dy) {
        x += std::clamp(dx - x, -15, 15);
        y += std::clamp(dy - y, -15, 15);
        maps.updateVisibleTiles(x, y, false);
    }
    CameraManager& camera = CameraManager::instance();
    camera.viewOrigin = engine::Vec2(float(dx), float(dy));
    // Repeats the update with the camera at its final place; for a scroll of 0,0 the loop above
    // does nothing and this is the only update.
    maps.updateVisibleTiles(dx, dy, false);
    out = drawAndRead(root, 1280, 720);
    // The tree gives up its hold on the map nodes before the map manager releases the map.
    root = nullptr;
    maps.releaseMap();
    maps.reset();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return true;
}

namespace {

// Every widget of a form built as a screen builds it (nothing touches them
// here): images are display-only animated buttons and buttons animated
// buttons, both showing their rest frame, texts
// text buttons labelled with their element number, check boxes at rest
// (the first checked), cells along their long side and bars cut from the
// bar image, filled to the given percentage with their trail a tick behind.
// What has no art of its own (an element without a UI animation) gets a
// faint guide frame beneath the screen's widgets.
void buildForm(int form, TWUILayer* screen, float percent, const std::string& barImage) {
    UIResourceData& ui = UIResourceData::instance();
    const FormID id(form);
    bool firstCheckBox = true;
    for (int w = 0; w < ui.getWidgetCount(form); ++w) {
        // Field 0 of a widget holds its kind.
        const int kind = ui.field(form, w, 0);
        const bool animated = ui.getWidgetAnimationID(form, w) != -1;
        switch (kind) {
            case datafmt::UIWidgetRecord::kText:
                createStringButton(id, w, "text " + std::to_string(w), screen, 0xFFFFFF, 24, 1);
                break;
            case datafmt::UIWidgetRecord::kCheckBox: {
                // The last argument is the checked state, so exactly one box of the form starts
                // checked.
                auto* box = UICheckBox::create(form, w, false, firstCheckBox ? 1 : 0);
                firstCheckBox = false;
                screen->addChild(box, box->getElementZOrder());
                break;
            }
            case datafmt::UIWidgetRecord::kCells: {
                const engine::Size size = ui.getWidgetSize(form, w);
                // A square widget counts as horizontal.
                auto* cells = AniMultipleUIButton::create(form, w, false, size.width >= size.height);
                screen->addChild(cells, cells->getElementZOrder());
                break;
            }
            case datafmt::UIWidgetRecord::kBar: {
                auto* bar = ProgressBarUIButton::create(form, w, engine::Vec2(0, 0));
                bar->setBarImage(barImage);
                // Colours are written as red, green, blue, alpha from the high byte down; with the
                // top bit set they exceed a positive int, hence the cast.
                bar->setBackBar(static_cast<int>(0xF0E0A0FFu));
                bar->setFrontBar(static_cast<int>(0xE04030FFu));
                bar->setPercentage(percent);
                screen->addChild(bar, bar->getElementZOrder());
                break;
            }
            case datafmt::UIWidgetRecord::kMultiBar: {
                auto* bar = ProgressMultBarUIButton::create(form, w, engine::Vec2(0, 0));
                bar->setBarImage(barImage);
                // Three layers, top first: yellow, orange, red; each trail a
                // lighter shade of its front.
                const int yellow = static_cast<int>(0xE0C830FFu), orange = static_cast<int>(0xE08020FFu),
                          red = static_cast<int>(0xC03028FFu);
                bar->setBarsFromColors({yellow, yellow, orange, orange, red, red});
                bar->setTrailLighten(40);
                bar->setPercentage(percent);
                screen->addChild(bar, bar->getElementZOrder());
                break;
            }
            default:  // images (display only), buttons and kinds the editor may add later
                createAniButton(id, w, screen,
                                {.touchEnabled = kind != datafmt::UIWidgetRecord::kImage, .pressFeedback = true});
                break;
        }
        // Texts and bars show something without a UI animation, so a guide is left for images,
        // buttons, check boxes and cells that have none.
        if (animated || kind == datafmt::UIWidgetRecord::kText || kind == datafmt::UIWidgetRecord::kBar ||
            kind == datafmt::UIWidgetRecord::kMultiBar)
            continue;
        const engine::Rect r = ui.getWidgetRect(form, w);
        // Widget rectangles count y down from the top of a 720 high screen, nodes count it up from
        // the bottom. A 200 x 80 widget at (100, 50) gets corners (100.5, 590.5) and (299.5,
        // 669.5); the half pixel inset puts the outline on pixel centres inside the widget.
        const engine::Vec2 bottomLeft(r.origin.x + 0.5f, 720 - r.origin.y - r.size.height + 0.5f);
        const engine::Vec2 topRight(r.origin.x + r.size.width - 0.5f, 720 - r.origin.y - 0.5f);
        // The corners run round the rectangle in order, as a polygon outline needs; swapping two
        // would make its edges cross.
        const engine::Vec2 corners[4] = {bottomLeft, {topRight.x, bottomLeft.y}, topRight, {bottomLeft.x, topRight.y}};
        auto* guide = engine::DrawNode::create();
        guide->drawPolygon(corners, 4, engine::Color4F(0, 0, 0, 0), 1, engine::Color4F(0.55f, 0.6f, 0.7f, 0.5f));
        screen->addChild(guide, -1000);
    }
}

}  // namespace

// Checks the form, its animation ids and the bar image before it replaces the loaded UI data, then
// builds the form on a screen of its own and draws it at 1280 x 720.
bool renderForm(int form, float percent, const std::string& barImage, datafmt::RgbaImage& out, std::string& error) {
    // Written as a negated range so that NaN, for which every comparison is false, is refused as
    // well.
    if (!(percent >= 0 && percent <= 100)) return error = "--percent takes 0 to 100", false;
    TWInputStream in(UIResourceData::kFormFile);
    if (in.getDataSize() == 0) return error = "no form file \"uiform.bin\"", false;
    UIResourceData& ui = UIResourceData::instance();
    if (!ui.readUIFormFile(in, error)) return error = std::string("uiform.bin: ") + error, false;
    if (form < 0 || form >= ui.getFormCount() || ui.getWidgetCount(form) == 0)
        return error = "form " + std::to_string(form) + " has no widgets (uiform.bin holds " +
                       std::to_string(ui.getFormCount()) + " forms)",
               false;
    TWInputStream archive(UIResourceData::kArchive);
    // An archive too short for its two counts is taken as holding none. A form without animations
    // can still be drawn then, while any animation id fails the range check below.
    const int animations = archive.getDataSize() >= 4 ? archive.readInt16() : 0;
    const int images = archive.getDataSize() >= 4 ? archive.readInt16() : 0;
    std::vector<int> wanted;
    bool bars = false;
    for (int w = 0; w < ui.getWidgetCount(form); ++w) {
        const int kind = ui.field(form, w, 0);
        bars = bars || kind == datafmt::UIWidgetRecord::kBar || kind == datafmt::UIWidgetRecord::kMultiBar;
        const int id = ui.getWidgetAnimationID(form, w);
        if (id == -1) continue;
        if (id < 0 || id >= animations)
            return error = "form " + std::to_string(form) + " widget " + std::to_string(w) + ": UI animation " +
                           std::to_string(id) + " is not in uires.bin",
                   false;
        // Widgets may share an animation, and each id is requested once.
        if (std::find(wanted.begin(), wanted.end(), id) == wanted.end()) wanted.push_back(id);
    }
    // Bars without their image would leave the form short of them.
    if (bars && !engine::Director::getInstance()->getTextureCache()->addImage(barImage))
        return error = "form " + std::to_string(form) + " has bars and the bar image \"" + barImage +
                       "\" cannot be read",
               false;
    // The checks are over, and the shared UI data is loaded afresh from here. Table sizes are kept
    // at 1 or more even when the archive gave no counts, while the real animation count is passed
    // on separately.
    ui.releaseAll();
    ui.loadUIForm(std::max(animations, 1), std::max(images, 1), animations);
    // A form made only of widgets without art skips the animation load altogether.
    if (!wanted.empty()) {
        TWVectorT<int> list;
        list.init(static_cast<uint32_t>(wanted.size()));
        list.copy(wanted.begin(), wanted.end(), 0);
        ui.loadUIAnimations(list);
    }
    {
        // The screen lives only inside this block, so its widgets are let go before the pool is
        // cleared and the UI data they show is released.
        engine::RefPtr<TWUILayer> screen = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        buildForm(form, screen, percent, barImage);
        // The tick a screen gets before it is first drawn: bars take their
        // percentage, buttons their frame.
        screen->update(0);
        out = drawAndRead(screen, 1280, 720);
        // Runs queued work while the screen and its widgets still exist.
        runPosted();
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    ui.releaseAll();
    return true;
}

// The list is built on the first call and lives until the program ends, so references into it stay
// valid. Each function reads its own option with at() and therefore must be called only when that
// option is present; companion options are tested with count() first and otherwise keep their
// defaults.
const std::vector<Subject>& subjects() {
    static const std::vector<Subject> list = {
        {"--anim",
         {"--frames"},
         "--anim ID:ACTION [--frames N]   frames 0..N-1 (1 to 10) of a level animation's action",
         [](const Options& o, datafmt::RgbaImage& out, std::string& error) {
             int id = 0, action = 0, frames = 1;
             if (!parsePair(o.at("--anim"), ':', id, action)) return misuse(error, "--anim takes ID:ACTION");
             // The renderer checks the same range, but catching it here reports kMisuse instead of
             // kFailed.
             if (o.count("--frames") && (!parseInt(o.at("--frames"), frames) || frames < 1 || frames > 10))
                 return misuse(error, "--frames takes 1 to 10");
             return drawn(renderAnimation(id, action, frames, out, error));
         }},
        {"--map",
         {"--scroll"},
         "--map SCENE [--scroll DX,DY]    a scene's map with the view scrolled to (DX, DY)",
         [](const Options& o, datafmt::RgbaImage& out, std::string& error) {
             int scene = 0, dx = 0, dy = 0;
             if (!parseInt(o.at("--map"), scene)) return misuse(error, "--map takes a scene number");
             // Without --scroll both offsets stay 0. Whether the view fits the map is known only
             // once the map is read, so that check is left to renderMap and ends as kFailed.
             if (o.count("--scroll") && !parsePair(o.at("--scroll"), ',', dx, dy))
                 return misuse(error, "--scroll takes DX,DY");
             return drawn(renderMap(scene, dx, dy, out, error));
         }},
        {"--arena",
         {"--frames", "--seed", "--view", "--dump-fighters", "--hit", "--soul", "--soul-state"},
         "--arena SCENE [--frames N] [--seed S] [--view X] [--dump-fighters FILE] [--hit ACTOR]\n"
         "        [--soul KEY --soul-state ready|merged]\n"
         "                                  a level's map and fighters after N frames (0) of their AI,\n"
         "                                  scripts off, the generator seeded with S (1), the view's\n"
         "                                  left edge at X (0); FILE gets each fighter's actor id,\n"
         "                                  HP, MP and map position; the monster of actor id ACTOR\n"
         "                                  is hit for 40 % of its HP first (its HP bar shows); the\n"
         "                                  hero wears soul fighter KEY (row or name of table 11),\n"
         "                                  its companion ready beside it or the hero merged with it",
         [](const Options& o, datafmt::RgbaImage& out, std::string& error) {
             int scene = 0, frames = 0, seed = 1, view = 0;
             if (!parseInt(o.at("--arena"), scene)) return misuse(error, "--arena takes a scene id");
             if (o.count("--frames") && (!parseInt(o.at("--frames"), frames) || frames < 0))
                 return misuse(error, "--frames takes a count");
             // Negative seeds are accepted and wrap in the later cast: -1 becomes 4294967295.
             if (o.count("--seed") && !parseInt(o.at("--seed"), seed)) return misuse(error, "--seed takes a number");
             if (o.count("--view") && (!parseInt(o.at("--view"), view) || view < 0))
                 return misuse(error, "--view takes a map x");
             // -1 stands for no hit; it cannot clash with a given id, because negative ones are
             // refused.
             int hit = -1;
             if (o.count("--hit") && (!parseInt(o.at("--hit"), hit) || hit < 0))
                 return misuse(error, "--hit takes an actor id");
             const std::string dump = o.count("--dump-fighters") ? o.at("--dump-fighters") : std::string();
             const std::string soul = o.count("--soul") ? o.at("--soul") : std::string();
             const std::string soulState = o.count("--soul-state") ? o.at("--soul-state") : std::string();
             // The two options must come together or not at all. An empty KEY is refused too, so
             // an empty soul further down can only mean that the option was not given.
             if (o.count("--soul") != o.count("--soul-state") || (o.count("--soul") && soul.empty()))
                 return misuse(error, "--soul KEY goes with --soul-state");
             if (!soul.empty() && soulState != "ready" && soulState != "merged")
                 return misuse(error, "--soul-state takes ready or merged");
             return drawn(renderArena(scene, frames, static_cast<uint32_t>(seed), float(view), dump, out, error, hit,
                                      soul, soulState == "merged"));
         }},
        {"--skill-slot",
         {},
         "--skill-slot STATE              the fight HUD's key-1 skill slot: idle, cooldown (25 % left)\n"
         "                                  or mp-short",
         [](const Options& o, datafmt::RgbaImage& out, std::string& error) {
             const std::string& state = o.at("--skill-slot");
             // Only the exact words pass, so a misspelt state is reported as misuse before
             // anything is drawn.
             if (state != "idle" && state != "cooldown" && state != "mp-short")
                 return misuse(error, "--skill-slot takes idle, cooldown or mp-short");
             return drawn(renderSkillSlot(state, out, error));
         }},
        {"--story",
         {},
         "--story STATE                   what a level's story shows: portrait (a dialogue line with a\n"
         "                                  portrait), text-only (a line without), story-text (a story\n"
         "                                  text at full opacity), teach (a tutorial step's mask) or skip",
         [](const Options& o, datafmt::RgbaImage& out, std::string& error) {
             const std::string& state = o.at("--story");
             if (state != "portrait" && state != "text-only" && state != "story-text" && state != "teach" &&
                 state != "skip")
                 return misuse(error, "--story takes portrait, text-only, story-text, teach or skip");
             return drawn(renderStory(state, out, error));
         }},
        {"--form",
         {"--percent", "--bar-image"},
         "--form ID [--percent P] [--bar-image F]\n"
         "                                  a UI form built by the game's widget builders on a screen;\n"
         "                                  bars at P percent (60), cut from F (heroXP.png)",
         [](const Options& o, datafmt::RgbaImage& out, std::string& error) {
             int form = 0, percent = 60;
             if (!parseInt(o.at("--form"), form)) return misuse(error, "--form takes a form id");
             // Whole numbers only: "37.5" does not parse and is refused, although renderForm
             // itself takes a float.
             if (o.count("--percent") && (!parseInt(o.at("--percent"), percent) || percent < 0 || percent > 100))
                 return misuse(error, "--percent takes 0 to 100");
             const std::string image = o.count("--bar-image") ? o.at("--bar-image") : std::string(kBarImage);
             // A bar image named on purpose must be there, bars or not.
             if (o.count("--bar-image") && !engine::FileUtils::getInstance()->isFileExist(image))
                 return error = "no bar image \"" + image + "\" under the data folder", Drawn::kFailed;
             return drawn(renderForm(form, static_cast<float>(percent), image, out, error));
         }},
    };
    return list;
}

}  // namespace tw::gallery
