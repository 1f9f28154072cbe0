#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/datafmt/ImageEncode.h"

namespace engine {
class Node;
}

namespace tw::gallery {

// A level scene's map and fighters ticking under their own AI, in a world
// of their own: no scripts, no story, nobody dies for good. The data set
// must be the resource root and a GL context current.
class Arena {
public:
    Arena();
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Loads the tables, AI, the scene and its map and animations, seeds the
    // engine's generator and makes the scene's objects; the view's left
    // edge at viewX.
    bool open(int scene, uint32_t seed, float viewX, std::string& error);
    // One frame: what was posted, then the objects' ticks by a visit.
    void frame();
    // The monster of that actor id takes a hit of 40 % of its maximum HP:
    // its HP bar shows for the next 100 frames. False when no such monster
    // is in play.
    bool markHit(int actorID, std::string& error);
    // The hero wears the soul fighter named by key (a row of table 11, by
    // number or name) and its companion joins: charged full beside the hero
    // (110 points behind it), appearing on the first frame and ready once
    // that action ends; or merged for its whole time, as a scene entered
    // merged restores it. False when there is no such fighter or no hero.
    bool addSoul(const std::string& key, bool merged, std::string& error);
    // One line per fighter: actor id, HP, MP and map position.
    std::string dumpFighters() const;
    engine::Node* root() const;
    // The number of fighters in play.
    int fighterCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The arena after `frames` frames, drawn 1280 x 720; the fighters' dump
// written to dumpFile when one is named; the monster of actor id hitActor
// (-1 none) marked as hit before the first frame; the soul fighter soulKey
// (none when empty) added, ready or merged, before the first frame.
bool renderArena(int scene, int frames, uint32_t seed, float viewX, const std::string& dumpFile,
                 datafmt::RgbaImage& out, std::string& error, int hitActor = -1, const std::string& soulKey = {},
                 bool soulMerged = false);

}  // namespace tw::gallery
