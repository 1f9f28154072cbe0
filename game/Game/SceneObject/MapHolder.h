#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/math/Vec2.h"
#include "game/Base/tools/Tools.h"

namespace engine {
class Action;
class Label;
class Sprite;
}  // namespace engine

namespace tw {

class GameObject;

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

// How a floating mark looks and moves: a number in the damage font, an
// image (z 0, under the number's z 10) or both. Its inner node goes to
// (`side`, `jump`) at `peak` times its size in 0.05 s, back to its place at
// half size in 0.25 s, then to (`drift`, `rise`) in 0.7 s, while the holder
// fades to 254 in 0.3 s and to 50 in 0.7 s and then leaves the level.
struct FloatingLook {
    bool number = true;
    const char* image = nullptr;
    float peak = 2, jump = 25, rise = 70, side = 0, drift = 0;

    bool operator==(const FloatingLook& o) const;
};

// The looks of a hit's mark: its number (a critical one grows larger, the
// critical word standing on it) and the miss mark.
FloatingLook hitNumberLook(bool critical);
FloatingLook missLook();

// The floating marks of the level (hit numbers, "miss", the critical word,
// a buffer's number), kept once they have left and handed out again as new:
// a fight shows several a second, and each new one was a holder, an inner
// node, a label with its listener, a sprite and nine actions.
class FloatingMarks : public Singleton<FloatingMarks> {
public:
    FloatingMarks();
    ~FloatingMarks();

    struct Mark {
        MapHolder* holder = nullptr;
        engine::Node* inner = nullptr;
        engine::Label* label = nullptr;   // null without a number, or when the font fails
        engine::Sprite* image = nullptr;  // null without an image, or when it fails
    };
    // A mark of `look` in the state a new one has: the holder at the origin,
    // opaque, unnamed, map depth -1, cascading colour and opacity; the inner
    // node at the origin, scale 1, cascading opacity; the label showing
    // `text` in `colour` at the origin; the image at the origin with its
    // anchor at the centre, or standing on the number (the critical word)
    // when `onNumber`. Nothing runs yet and it is in no tree.
    Mark take(const FloatingLook& look, const std::string& text, const engine::Color3B& colour, bool onNumber);
    // Starts its motion and fade and adds it under the actors at the end of
    // the scheduler step (a level gone by then takes nothing); a rising mark
    // first moves clear of the others (addRisingMark).
    void show(const Mark& mark, bool rising);

    // Makes marks of `look` until `count` of them exist, each label laid
    // out once on a long number, and room for their actions in the action
    // manager: a fight's busiest second then finds its marks made. Marks
    // are handed out in the order they were made, so this changes nothing
    // that is shown.
    void reserve(const FloatingLook& look, size_t count);

    // Marks made so far, in play or kept.
    size_t made() const { return marks_.size(); }

private:
    struct Entry;
    Entry* find(const FloatingLook& look);
    Entry* make(const FloatingLook& look);
    void place(uint32_t index, uint32_t serial, bool rising);
    void finish(uint32_t index, uint32_t serial);

    std::vector<std::unique_ptr<Entry>> marks_;
};

// Shows a rising mark of `look` over `target`'s body (its middle, 30 above
// its top), at the target's depth: a hit's number or mark.
FloatingMarks::Mark risingMarkOver(GameObject* target, const FloatingLook& look, const std::string& text,
                                   const engine::Color3B& colour, bool onNumber);

}  // namespace tw
