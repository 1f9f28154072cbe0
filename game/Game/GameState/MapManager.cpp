/*
 * Draws the tile map through a ring buffer a little larger than the window, and answers wall
 * queries from the same shared map data. Once loadSceneMap has filled that data, createMapNode
 * sizes the buffer, draws the first view and builds the layer of placed objects. Later calls of
 * updateVisibleTiles draw just the cells that scroll in, each at its map position modulo the
 * buffer size, and up to four sprites put the buffer's parts in their right places on screen.
 * Object nodes follow the camera by themselves at each visit. The wall queries read cell types and
 * do not need the buffer.
 */
#include "game/Game/GameState/MapManager.h"

#include <cmath>

#include "engine/2d/Layer.h"
#include "engine/2d/NodeGrid.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Map/MapData.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/SpriteForceRender.h"

namespace engine {

SceneNode* SceneNode::create() {
    return createWith<SceneNode>([](SceneNode* n) { return n->init(); });
}

void SceneNode::setMapZOrder(int z) {
    zOrder_ = z;
    if (getLocalZOrder() != z) setLocalZOrder(z);
}

void SceneNode::refreshPosition() {
    const tw::CameraManager& camera = tw::CameraManager::instance();
    Vec2 p = tw::Tools::ConvertPointToGL(mapPosition);
    // The camera offset is subtracted in x but added in y, because map y runs down and GL y runs
    // up.
    setPosition(p.x - camera.viewOrigin.x, p.y + camera.viewOrigin.y);
    // An order of -1 means sorting by map y: a node at y 300 is drawn over one at 200, as it
    // stands nearer the viewer.
    int z = zOrder_ == -1 ? static_cast<int>(mapPosition.y) : zOrder_;
    if (getLocalZOrder() != z) setLocalZOrder(z);
}

void SceneNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Has to come before Node::visit, which uses the position and passes it on to the children in
    // the same frame.
    refreshPosition();
    Node::visit(renderer, parentTransform, parentFlags);
}

}  // namespace engine

namespace tw {

namespace {

ContractionMLG* mapImage(int id) {
    TWVectorT<ContractionMLG*>& images = MapData::mapMLGs();
    // Map data may name an image that is not there; callers get null and skip the piece.
    if (id < 0 || id >= images.getSizeInt32()) return nullptr;
    return images[static_cast<uint32_t>(id)];
}

// Cells the window spans along one axis: the first and the last of
// trunc(first + span) in floating point.
int windowColumns(int cw) { return static_cast<int>(std::trunc(float(cw + 1280 - 1) / float(cw))) + 1; }
int windowRows(int ch) { return static_cast<int>(std::trunc(720.0f / float(ch) + 1.0f)) + 1; }

}  // namespace

MapManager::MapManager() = default;

MapManager::~MapManager() = default;

// One size shared by all callers. releaseMap does not clear it, so it stays that of the last map
// loaded.
engine::Size& MapManager::mapSize() {
    static engine::Size size;
    return size;
}

bool MapManager::hasMap() {
    const MapData& map = MapData::instance();
    return map.width > 0 && map.height > 0;
}

// Drops the drawing nodes but keeps objectLayer_, which createMapNode then uses again instead of
// building a new one. releaseMap does the reverse: it drops the layer and the map data and keeps
// the buffer and its sprites.
bool MapManager::reset() {
    for (auto& s : bufferSprites_) s = nullptr;
    tileBuffer_ = nullptr;
    mapRoot_ = nullptr;
    return true;
}

bool MapManager::loadSceneMap(int sceneId) {
    MapData& map = MapData::instance();
    map.loadLevelMap(sceneId);
    mapSize() = engine::Size(float(map.mapWidth), float(map.mapHeight));
    return true;
}

void MapManager::releaseMap() {
    objectLayer_ = nullptr;
    mapRoot_ = nullptr;
    MapData::instance().clear();
}

bool MapManager::createMapNode() {
    if (!mapRoot_) {
        mapRoot_ = engine::NodeGrid::create();
        mapRoot_->setPosition(0, 0);
    }
    // The order matters: drawTiles does nothing without a buffer, the forced draw sets the window
    // that later calls compare with, and collectPlacements makes the object layer added below.
    // That layer gets order 1 to lie over the tile sprites at 0.
    prepareTileBuffer();
    updateVisibleTiles(0, 0, true);
    collectPlacements();
    if (objectLayer_ && !objectLayer_->getParent()) mapRoot_->addChild(objectLayer_, 1);
    return true;
}

void MapManager::prepareTileBuffer() {
    const MapData& map = MapData::instance();
    // At least 1, so that a map without cell sizes does not divide by zero.
    int cw = std::max<int>(map.cellWidth, 1), ch = std::max<int>(map.cellHeight, 1);
    // Whole cells only, as many as the window spans: a buffer that ends in
    // part of a cell would cut the cell drawn across its edge, and one with
    // fewer cells than the window would draw two rows over each other.
    bufferWidth_ = windowColumns(cw) * cw;
    bufferHeight_ = windowRows(ch) * ch;
    // How much taller the buffer is than the window, 112 for a buffer of 832 and a window of 720.
    // drawTiles takes it off y so that the screen-based GL conversion counts from the buffer's
    // top.
    bufferYShift_ = bufferHeight_ - kScreenHeight;
    // An existing buffer is used again at its old size, so reset must come before a map with other
    // cell sizes.
    if (!tileBuffer_)
        tileBuffer_ = engine::RenderTexture::create(bufferWidth_, bufferHeight_, engine::Texture2D::PixelFormat::RGB565);
    if (!tileBuffer_) {
        engine::log("Map tile buffer of %d x %d could not be made", bufferWidth_, bufferHeight_);
        return;
    }
    tileBuffer_->setPosition(float(bufferWidth_) / 2, float(map.mapHeight) / 2);
    // Nearest sampling keeps texels from blending across the seams where the buffer's parts meet.
    tileBuffer_->getSprite()->getTexture()->setAliasTexParameters();
    // The buffer node itself stays hidden; the four sprites show its texture.
    tileBuffer_->setVisible(false);
    if (!tileBuffer_->getParent()) mapRoot_->addChild(tileBuffer_);
    for (auto& sprite : bufferSprites_) {
        if (!sprite) sprite = engine::Sprite::create();
        if (!sprite->getParent()) mapRoot_->addChild(sprite);
    }
}

// x and y are the view's top left corner in map pixels. Both cell ranges are inclusive and reach
// one cell past what an aligned view needs, for the cell cut at each edge.
void MapManager::updateVisibleTiles(int x, int y, bool force) {
    const MapData& map = MapData::instance();
    int cw = std::max<int>(map.cellWidth, 1), ch = std::max<int>(map.cellHeight, 1);
    int c0 = x / cw;
    int c1 = static_cast<int>(std::trunc(float(c0) + float(cw + kScreenWidth - 1) / float(cw)));
    int r0 = y / ch;
    int r1 = static_cast<int>(std::trunc(float(r0) + float(kScreenHeight) / float(ch) + 1.0f));
    if (force) {
        drawTiles(c0, r0, c1, r1);
        window_[0] = c0;
        window_[1] = c1;
        window_[2] = r0;
        window_[3] = r1;
    } else {
        // Strips are cut to the new window: after a jump wider than the
        // ring, drawing every column in between would leave the far ones
        // over the ones the view needs.
        if (window_[0] != c0 || window_[1] != c1) {
            // Columns 0 to 20 moving to 1 to 21 draw column 21 alone; a jump to 30 to 50 draws
            // from max(21, 30), so all 21 columns.
            if (window_[0] < c0) drawTiles(std::max(window_[1] + 1, c0), r0, c1, r1);
            else drawTiles(c0, r0, std::min(window_[0] - 1, c1), r1);
            window_[0] = c0;
            window_[1] = c1;
        }
        // The column strip above already spans the new rows, and this strip spans the new columns,
        // so a diagonal move draws the shared corner twice but leaves no gap.
        if (window_[2] != r0 || window_[3] != r1) {
            if (window_[2] < r0) drawTiles(c0, std::max(window_[3] + 1, r0), c1, r1);
            else drawTiles(c0, r0, c1, std::min(window_[2] - 1, r1));
            window_[2] = r0;
            window_[3] = r1;
        }
    }
    // Needed even when no cell was drawn, since scrolling within a cell still moves the sprites.
    placeBufferSprites(x, y);
}

void MapManager::drawTiles(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    const MapData& map = MapData::instance();
    // The view's range can pass the map's edge; clamping keeps the tile index valid. A range that
    // ends before it starts draws nothing.
    firstColumn = std::max(firstColumn, 0);
    firstRow = std::max(firstRow, 0);
    lastColumn = std::min(lastColumn, map.width - 1);
    lastRow = std::min(lastRow, map.height - 1);
    if (!tileBuffer_) return;
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    int cw = map.cellWidth, ch = map.cellHeight;
    // Begins without clearing, because the cells drawn earlier are still in use.
    tileBuffer_->begin();
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            int t = map.tiles[static_cast<uint32_t>(c + map.width * r)];
            if (t < 0) continue;
            // A cell leads to its image in two steps: tile 7 reads definitions 14 and 15 for a
            // reference and a transform, and reference 3 reads entries 6 and 7 for the image and
            // its frame.
            int ref = map.tileDefinitions[static_cast<uint32_t>(2 * t)];
            int transform = map.tileDefinitions[static_cast<uint32_t>(2 * t + 1)];
            int mlgId = map.tileImageRefs[static_cast<uint32_t>(2 * ref)];
            int frame = map.tileImageRefs[static_cast<uint32_t>(2 * ref + 1)];
            ContractionMLG* image = mapImage(mlgId);
            if (!image) continue;
            engine::SpriteForceRender* sprite = engine::SpriteForceRender::create();
            // In a buffer 1344 wide, column 21 of 64 pixels lands at 1344 % 1344 = 0 and takes the
            // place of column 0, which has left the view by then.
            int px = (c * cw) % bufferWidth_;
            int py = (r * ch) % bufferHeight_;
            engine::Vec2 at = Tools::ConvertPointToGL(engine::Vec2(float(px), float(py - bufferYShift_)));
            if (!image->applyFrameToSprite(sprite, frame, at, ContractionMLG::kAnchorCentre, transform)) continue;
            // The sprite has no parent, so it is visited by hand with an identity transform,
            // between the buffer's begin and end.
            sprite->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
            ++tilesDrawn_;
        }
    }
    tileBuffer_->end();
}

// Shows the whole buffer so that its pixel (a, b) falls on screen point (dx, dy); what lies
// outside the window is simply not seen.
void MapManager::placeBufferSprite(int i, int a, int b, int dx, int dy) {
    engine::Sprite* sprite = bufferSprites_[i].get();
    if (!sprite || !tileBuffer_) return;
    engine::Texture2D* texture = tileBuffer_->getSprite()->getTexture();
    if (sprite->getTexture() != texture) sprite->setTexture(texture);
    float w = float(bufferWidth_), h = float(bufferHeight_);
    sprite->setTextureRect(engine::Rect(0, 0, w, h), false, engine::Size(w, h));
    // A render texture's rows are stored bottom up, so the sprite flips them. The anchor (0, 1) is
    // the top left corner in GL, which matches the top-down point given below.
    sprite->setFlippedY(true);
    sprite->setAnchorPoint(engine::Vec2(0, 1));
    sprite->setVisible(true);
    sprite->setPosition(Tools::ConvertPointToGL(engine::Vec2(float(dx - a), float(dy - b))));
}

void MapManager::placeBufferSprites(int x, int y) {
    // No buffer size is set before prepareTileBuffer, and the remainders below would divide by
    // zero.
    if (bufferWidth_ <= 0 || bufferHeight_ <= 0) return;
    const int W = bufferWidth_, H = bufferHeight_;
    int sx = x % W, ex = (x + kScreenWidth) % W, sy = y % H, ey = (y + kScreenHeight) % H;
    // The view wraps when its end falls at or before its start in the ring. With a width of 1344
    // and x at 100, the end is 1380 % 1344 = 36, so the second part starts at 1280 - 36 = 1244,
    // just where the first one ends (1344 - 100).
    bool wrapX = ex <= sx, wrapY = ey <= sy;
    placeBufferSprite(0, sx, sy, 0, 0);
    int used = 1;
    if (wrapX && wrapY) {
        placeBufferSprite(1, sx, 0, 0, kScreenHeight - ey);
        placeBufferSprite(2, 0, sy, kScreenWidth - ex, 0);
        placeBufferSprite(3, 0, 0, kScreenWidth - ex, kScreenHeight - ey);
        used = 4;
    } else if (wrapX) {
        placeBufferSprite(1, 0, sy, kScreenWidth - ex, 0);
        used = 2;
    } else if (wrapY) {
        placeBufferSprite(1, sx, 0, 0, kScreenHeight - ey);
        used = 2;
    }
    // Parts shown for an earlier view must not stay on screen.
    for (int i = used; i < 4; ++i)
        if (bufferSprites_[i]) bufferSprites_[i]->setVisible(false);
}

void MapManager::collectPlacements() {
    const MapData& map = MapData::instance();
    // Each placement takes three shorts: object number, x and y in pixels. Object 5 in column 10,
    // row 4 of 64-pixel cells becomes 5, 640, 256. A number of -1 marks an unused place, which
    // buildObjectLayer skips.
    placements_.init(3 * kMaxPlacements);
    for (uint32_t k = 0; k < placements_.getSize(); ++k) placements_[k] = -1;
    int count = 0;
    bool warned = false;
    for (int r = 0; r < map.height; ++r) {
        for (int c = 0; c < map.width; ++c) {
            int id = map.objectIds[static_cast<uint32_t>(c + map.width * r)];
            if (id < 0) continue;
            if (count == kMaxPlacements) {
                // The list holds 250; further objects are left out.
                if (!warned) engine::log("Map objects beyond %d are left out", kMaxPlacements);
                warned = true;
                continue;
            }
            placements_[static_cast<uint32_t>(3 * count)] = static_cast<short>(id);
            placements_[static_cast<uint32_t>(3 * count + 1)] = static_cast<short>(c * map.cellWidth);
            placements_[static_cast<uint32_t>(3 * count + 2)] = static_cast<short>(r * map.cellHeight);
            ++count;
        }
    }
    // A layer that is still held is kept with its nodes; releaseMap has to drop it before another
    // map's objects can appear.
    if (!objectLayer_) buildObjectLayer();
}

void MapManager::buildObjectLayer() {
    engine::Layer* layer = engine::Layer::create();
    for (int k = 0; k < kMaxPlacements; ++k) {
        int number = placements_[static_cast<uint32_t>(3 * k)];
        if (number < 0) continue;
        addMapObject(layer, placements_[static_cast<uint32_t>(3 * k + 1)], placements_[static_cast<uint32_t>(3 * k + 2)],
                     number);
    }
    objectLayer_ = layer;
}

void MapManager::addMapObject(engine::Layer* layer, int x, int y, int objectNumber) {
    const MapData& map = MapData::instance();
    const TWVectorT<short>& pieces = map.objectDefinitions[static_cast<uint32_t>(objectNumber)];
    // A piece is four shorts: image reference, transform, and x and y offset from the object. An
    // incomplete group at the end is ignored.
    for (uint32_t p = 0; p + 3 < pieces.getSize(); p += 4) {
        int ref = pieces[p];
        int transform = pieces[p + 1];
        int mlgId = map.objectImageRefs[static_cast<uint32_t>(2 * ref)];
        int frame = map.objectImageRefs[static_cast<uint32_t>(2 * ref + 1)];
        engine::SceneNode* node = engine::SceneNode::create();
        node->mapPosition = engine::Vec2(float(x + pieces[p + 2]), float(y + pieces[p + 3]));
        if (ContractionMLG* image = mapImage(mlgId)) {
            engine::Sprite* sprite = engine::Sprite::create();
            if (image->applyFrameToSprite(sprite, frame, engine::Vec2(0, 0), ContractionMLG::kAnchorCentre, transform))
                node->addChild(sprite);
        }
        // Each piece sorts by the object's y, not by its own offset, so an object built of several
        // pieces keeps one depth.
        node->setMapZOrder(y);
        layer->addChild(node);
    }
}

// ------------------------------------------------------------ collision

namespace {
// Where a move from `from` (in cell first) towards cell last stops: just
// outside the first blocking cell ahead, on the mover's side; -1 when the
// way is free. A mover that already stands in a blocking cell keeps its
// place: the near side of its own cell lies behind it, and answering that
// would throw it back a cell a frame, through any wall, against its way.
float firstWall(float from, int first, int last, int across, int size, bool alongRow) {
    const MapData& map = MapData::instance();
    auto blocks = [&](int k) { return (alongRow ? map.getCellType(k, across) : map.getCellType(across, k)) >= 1; };
    if (blocks(first)) return from;
    // The two cells must differ. Were they equal, the step would be -1 and the loop would walk
    // away from `last`; both callers deal with that case first.
    int step = first < last ? 1 : -1;
    for (int k = first + step;; k += step) {
        // For cell 5 of 64 pixels, a move to the right stops at 319 and a move to the left at 385.
        if (blocks(k)) return step > 0 ? float(k * size - 1) : float((k + 1) * size + 1);
        if (k == last) return -1.0f;
    }
}
}  // namespace

float MapManager::findWallX(float fromX, float toX, float y) const {
    const MapData& map = MapData::instance();
    int cw = map.cellWidth, ch = map.cellHeight;
    if (cw <= 0 || ch <= 0) return -1.0f;
    int c0 = static_cast<int>(fromX / float(cw)), c1 = static_cast<int>(toX / float(cw));
    int row = static_cast<int>(y / float(ch));
    // Within one cell there is no wall to reach: a blocking cell holds the mover where it is, any
    // other lets it go.
    if (c0 == c1) return map.getCellType(c0, row) >= 1 ? fromX : -1.0f;
    return firstWall(fromX, c0, c1, row, cw, true);
}

float MapManager::findWallY(float fromY, float toY, float x) const {
    const MapData& map = MapData::instance();
    int cw = map.cellWidth, ch = map.cellHeight;
    if (cw <= 0 || ch <= 0) return -1.0f;
    int r0 = static_cast<int>(fromY / float(ch)), r1 = static_cast<int>(toY / float(ch));
    int column = static_cast<int>(x / float(cw));
    // Unlike in findWallX, a vertical move within one cell is free even if the cell blocks.
    if (r0 == r1) return -1.0f;
    return firstWall(fromY, r0, r1, column, ch, false);
}

// Tells whether a point lies above (1), below (2) or inside (0) the open part of its column. `top`
// ends as the last row of the first blocked run, `bottom` as the last blocked row after it. With
// 12 rows of 64 pixels, 0 to 2 and 9 to 11 blocked, top is 2 and bottom 11: y under 128 gives 1,
// over 640 gives 2.
int MapManager::getColumnZone(const engine::Vec2& p) const {
    const MapData& map = MapData::instance();
    int cw = map.cellWidth, ch = map.cellHeight;
    if (cw <= 0 || ch <= 0) return 0;
    int column = static_cast<int>(p.x / float(cw));
    int top = -1, bottom = -1;
    for (int r = 0; r < map.height; ++r) {
        if (map.getCellType(column, r) < 1) continue;
        // A run that ends in row 0 does not count as found, so a later run replaces it.
        if (top >= 1) bottom = r;
        else if (r == map.height - 1 || map.getCellType(column, r + 1) < 1) top = r;
    }
    if (p.y < float(ch * top)) return 1;
    // Without a second run, the map's last row stands in for the bottom.
    int b = bottom == -1 ? map.height - 1 : bottom;
    if (p.y > float(ch * (b - 1))) return 2;
    return 0;
}

}  // namespace tw
