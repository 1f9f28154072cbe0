/*
 * Times the engine's per-frame cost of stepping actions and walking a large two-level node tree.
 * The tree is built and entered once, ahead of the timed loop, so setup stays out of the figure.
 * The loop steps the director's action manager by hand and then renders the scene. Both cases use
 * 10,000 nodes, one with 1,000 animated leaves and one with none, so their difference shows what
 * the animation costs.
 */
#include <benchmark/benchmark.h>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"

namespace {

// One frame of a scene of range(0) nodes (groups of 100 under the scene),
// with range(1) of the leaves moving and turning under actions: the action
// manager's step, then the scene's render pass (the visit; nodes draw nothing).
void BM_NodesFrame(benchmark::State& state) {
    const int total = static_cast<int>(state.range(0));
    const int animated = static_cast<int>(state.range(1));
    engine::Director* director = engine::Director::getInstance();
    engine::ActionManager* actions = director->getActionManager();

    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    int made = 0;
    int running = 0;
    while (made < total) {
        engine::Node* group = engine::Node::create();
        group->setPosition(static_cast<float>(made % 1280), static_cast<float>(made % 720));
        scene->addChild(group);
        ++made;
        // The group counts towards the total too: 10,000 nodes make 100 groups of 99 leaves, and a
        // last group may be cut short.
        for (int i = 0; i < 99 && made < total; ++i, ++made) {
            engine::Node* leaf = engine::Node::create();
            leaf->setContentSize(engine::Size(16, 16));
            leaf->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            leaf->setPosition(static_cast<float>(i * 12), static_cast<float>(i % 10) * 8);
            leaf->setLocalZOrder(i % 3 - 1);
            group->addChild(leaf);
            if (running < animated) {
                ++running;
                // The two moves cancel out, so a leaf swings about its place however many frames
                // run.
                auto* move = engine::MoveBy::create(0.5f, engine::Vec2(40, 0));
                auto* back = engine::MoveBy::create(0.5f, engine::Vec2(-40, 0));
                leaf->runAction(engine::RepeatForever::create(engine::Sequence::create(move, back)));
                leaf->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
            }
        }
    }
    // The scene outlives this clear through the retain above, which the release at the end
    // balances.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    scene->onEnter();
    scene->onEnterTransitionDidFinish();

    for (auto _ : state) {
        actions->update(1.0f / 60.0f);
        scene->render(nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * total);

    scene->onExit();
    scene->cleanup();
    scene->release();
}
BENCHMARK(BM_NodesFrame)->Args({10000, 1000})->Args({10000, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
