#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"

namespace engine {

class SpriteFrame;

// One frame of an animation: a sprite frame shown for a number of delay units.
class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits);
    ~AnimationFrame() override;

    SpriteFrame* getSpriteFrame() const { return spriteFrame_; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return delayUnits_; }
    void setDelayUnits(float delayUnits) { delayUnits_ = delayUnits; }

protected:
    friend struct Creator;
    AnimationFrame() = default;

    RefPtr<SpriteFrame> spriteFrame_;
    float delayUnits_ = 0.0f;
};

// An ordered list of frames; the engine reads only the frames.
class Animation : public Ref {
public:
    static Animation* create();
    // Each sprite frame shown for one unit of `delayPerUnit` seconds.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f);

    void addSpriteFrame(SpriteFrame* frame);
    const Vector<AnimationFrame*>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float delayPerUnit) { delayPerUnit_ = delayPerUnit; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }

protected:
    friend struct Creator;
    Animation() = default;

    Vector<AnimationFrame*> frames_;
    float delayPerUnit_ = 0.0f;
    float totalDelayUnits_ = 0.0f;
};

// The process-wide map from animation names to animations.
class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    Animation* getAnimation(const std::string& name) const;

    ~AnimationCache() override;

protected:
    AnimationCache();

    std::unordered_map<std::string, Animation*> animations_;
};

}  // namespace engine
