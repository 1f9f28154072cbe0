#pragma once

#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/base/Create.h"
#include "engine/math/Vec2.h"

namespace tw {

// A free node of the level (a rising number, an effect text): it keeps a
// map position and takes its screen position from the view at every
// visit, with a fixed depth or, at -1, its map row.
class MapHolder : public engine::Node {
public:
    static MapHolder* create();

    // -1 follows the map y.
    void setMapZOrder(int32_t z);
    int32_t getMapZOrder() const { return zOrder_; }
    void refreshPosition();
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using engine::Node::visit;

    engine::Vec2 mapPosition;

protected:
    friend struct engine::Creator;
    MapHolder() = default;

    int32_t zOrder_ = -1;
};

// A node whose posted add found no level (the level ended first): its
// actions, and its children's, stop, since the action manager would
// otherwise hold it for ever.
void dropUnplaced(engine::Node* node);

// A hit's mark rising over a fighter (its number, "miss", the critical
// word), added under the actors at the end of the scheduler step; a level
// gone by then takes nothing. It starts above the live hit marks it would
// run into: a miss on the hero and a number on the foe beside him would
// read as one text. (Other floating numbers, a countdown's digits, keep
// their place.)
void addRisingMark(MapHolder* mark);
// Raises `mark` over the live rising marks under `actors` that it would
// run into; the steps and reach are those of addRisingMark.
void keepRisingMarkClear(engine::Node* actors, MapHolder* mark);
// The critical word stands on its number, a quarter of it behind the
// number's top, so that both read.
void standOnNumber(engine::Node* word, engine::Node* number);

}  // namespace tw
