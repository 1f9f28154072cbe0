#pragma once

#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Base/tools/Tools.h"

namespace engine {

class Layer;
class NodeGrid;
class RenderTexture;
class Sprite;

// A node placed on the map: it keeps a map position and on every visit
// takes its screen position from the camera's view origin and its depth
// from its map row.
class SceneNode : public Node {
public:
    static SceneNode* create();

    // -1 follows the map y.
    void setMapZOrder(int z);
    int getMapZOrder() const { return zOrder_; }
    void refreshPosition();
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

    Vec2 mapPosition;

protected:
    friend struct Creator;
    SceneNode() = default;

    int32_t zOrder_ = -1;
};

}  // namespace engine

namespace tw {

class ContractionMLG;

// Turns the loaded map into nodes: the ground drawn into a ring buffer a
// little larger than the screen (only newly exposed strips are redrawn as
// the camera scrolls) and the map objects as scene nodes. Answers the
// collision questions from the map's cell types.
class MapManager : public Singleton<MapManager> {
public:
    static constexpr int kMaxPlacements = 250;
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;

    MapManager();
    ~MapManager();

    bool reset();
    bool loadSceneMap(int sceneId);
    void releaseMap();
    bool createMapNode();
    void updateVisibleTiles(int x, int y, bool force);

    float findWallX(float fromX, float toX, float y) const;
    float findWallY(float fromY, float toY, float x) const;
    int getColumnZone(const engine::Vec2& p) const;

    // The map's size in pixels, set when a map is loaded.
    static engine::Size& mapSize();
    // Whether a scene's map is loaded: none from a release until the next
    // scene's map is read.
    static bool hasMap();

    engine::NodeGrid* getMapRoot() const { return mapRoot_.get(); }
    engine::RenderTexture* getTileBuffer() const { return tileBuffer_; }
    engine::Layer* getObjectLayer() const { return objectLayer_; }
    engine::Sprite* getBufferSprite(int i) const { return bufferSprites_[i]; }
    int getBufferWidth() const { return bufferWidth_; }
    int getBufferHeight() const { return bufferHeight_; }
    // First and last column, first and last row last drawn into the buffer.
    const int32_t* drawnWindow() const { return window_; }
    const TWVectorT<short>& placements() const { return placements_; }
    // Tiles drawn into the buffer so far (tests and benchmarks).
    int64_t tilesDrawn() const { return tilesDrawn_; }

    void drawTiles(int firstColumn, int firstRow, int lastColumn, int lastRow);

private:
    void prepareTileBuffer();
    void placeBufferSprites(int x, int y);
    void placeBufferSprite(int i, int a, int b, int dx, int dy);
    void collectPlacements();
    void buildObjectLayer();
    void addMapObject(engine::Layer* layer, int x, int y, int objectNumber);

    // The map's nodes are the manager's until the map is released: a new map
    // root takes the buffer, its sprites and the object layer over.
    engine::RefPtr<engine::Sprite> bufferSprites_[4];
    int32_t bufferWidth_ = 0;
    int32_t bufferHeight_ = 0;
    int32_t window_[4] = {0, 0, 0, 0};
    int32_t bufferYShift_ = 0;
    engine::RefPtr<engine::RenderTexture> tileBuffer_;
    engine::RefPtr<engine::Layer> objectLayer_;
    engine::RefPtr<engine::NodeGrid> mapRoot_;
    TWVectorT<short> placements_;
    int64_t tilesDrawn_ = 0;
};

}  // namespace tw
