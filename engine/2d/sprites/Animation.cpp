/*
 * Builds frame lists for animations and keeps a shared, name-keyed cache of them. An animation
 * wraps each sprite frame in an AnimationFrame and counts the delay units as it goes. The cache
 * holds raw pointers but owns one reference per entry, so its add, remove and destructor code must
 * keep retain and release in balance.
 */
#include "engine/2d/sprites/Animation.h"

#include <new>

#include "engine/2d/sprites/SpriteFrame.h"
#include "engine/base/Create.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits) {
    return createWith<AnimationFrame>([&](AnimationFrame* frame) {
        frame->setSpriteFrame(spriteFrame);
        frame->delayUnits_ = delayUnits;
        return true;
    });
}

AnimationFrame::~AnimationFrame() = default;

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) { spriteFrame_ = frame; }

Animation* Animation::create() {
    return createWith<Animation>([](Animation*) { return true; });
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit) {
    Animation* animation = create();
    if (!animation) return nullptr;
    animation->delayPerUnit_ = delayPerUnit;
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    // The total grows only when the frame was really created, so it stays in step with the list.
    if (AnimationFrame* f = AnimationFrame::create(frame, 1.0f)) {
        frames_.pushBack(f);
        totalDelayUnits_ += 1.0f;
    }
}

namespace {
AnimationCache* sharedAnimationCache = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
    if (!sharedAnimationCache) sharedAnimationCache = new (std::nothrow) AnimationCache();
    return sharedAnimationCache;
}

void AnimationCache::destroyInstance() {
    // Gives up the cache's own reference; a later getInstance call builds a new, empty cache.
    if (sharedAnimationCache) sharedAnimationCache->release();
    sharedAnimationCache = nullptr;
}

AnimationCache::AnimationCache() { animations_.max_load_factor(1.0f); }

AnimationCache::~AnimationCache() {
    for (auto& entry : animations_) entry.second->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released: adding the same animation again under its name
    // could otherwise destroy it in between.
    animation->retain();
    auto it = animations_.find(name);
    if (it != animations_.end()) {
        it->second->release();
        it->second = animation;
    } else {
        animations_.emplace(name, animation);
    }
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    it->second->release();
    animations_.erase(it);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    // The pointer is borrowed: a caller that keeps it past the entry's removal has to retain it.
    return it == animations_.end() ? nullptr : it->second;
}

}  // namespace engine
