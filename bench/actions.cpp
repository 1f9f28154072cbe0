/*
 * Times ActionManager::update on its own, with no scene, director or renderer involved. Each node
 * gets four endless actions in a manager that the benchmark owns, and every iteration then
 * advances that manager by a sixtieth of a second.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"

namespace {

using namespace engine;

// One frame of the action manager with a typical mix of endless animations
// on many nodes: eased moves, fades, blinks and delayed calls.
void BM_ActionManagerFrame(benchmark::State& state) {
    const int targets = static_cast<int>(state.range(0));
    auto* manager = new ActionManager();
    std::vector<Node*> nodes;
    int calls = 0;
    for (int i = 0; i < targets; ++i) {
        Node* node = Node::create();
        // The vector holds plain pointers, so this reference keeps the node alive through the pool
        // clear below; the release at the end pairs with it.
        node->retain();
        nodes.push_back(node);
        auto* there = EaseBackOut::create(MoveBy::create(1.0f, Vec2(100, 0)));
        // The reversed move brings the node back, so it swings 100 units out and home every two
        // seconds instead of drifting away.
        manager->addAction(RepeatForever::create(Sequence::create(there, there->reverse(), nullptr)), node, false);
        manager->addAction(RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f), nullptr)),
                           node, false);
        manager->addAction(RepeatForever::create(Spawn::create(Blink::create(2.0f, 4), RotateBy::create(2.0f, 360),
                                                               nullptr)),
                           node, false);
        // At 1/60 s a step, 0.3 s is about 18 updates, so most frames only advance the delay.
        manager->addAction(RepeatForever::create(Sequence::create(DelayTime::create(0.3f),
                                                                  CallFunc::create([&calls] { ++calls; }), nullptr)),
                           node, false);
    }
    PoolManager::getInstance()->getCurrentPool()->clear();

    for (auto _ : state) manager->update(1.0f / 60.0f);
    // Four actions per node: 100 nodes count as 400 items an iteration.
    state.SetItemsProcessed(state.iterations() * targets * 4);
    benchmark::DoNotOptimize(calls);

    manager->release();
    for (Node* node : nodes) node->release();
}
BENCHMARK(BM_ActionManagerFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
