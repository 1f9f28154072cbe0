#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "game/Base/id/IDBase.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Component/Animation/ShaderNode.h"

namespace engine {
class Sprite;
}

namespace tw {

struct AniData;
class ContractionMLG;

// One frame of one animation: source (0 level, 1 UI), animation, action
// and frame index.
struct CompactFrameID {
    int32_t source = 0;
    int32_t animationId = 0;
    IDBase<unsigned int> actionId;
    IDBase<unsigned int> frameIndex;

    CompactFrameID() = default;
    CompactFrameID(int32_t src, int32_t animation, unsigned int action)
        : source(src), animationId(animation), actionId(action) {}
};

// A light running over an equipment part.
struct RunningLight {
    engine::RefPtr<engine::ShaderNode> node;

    // Visible, with the sprite's texture, rectangle, anchor, flip, rotation,
    // scales and position.
    void showAndCopyOtherSpriteState(engine::Sprite* sprite);
};

// The animation and image tables of one source.
struct AniTableRef {
    TWVectorT<AniData*>* animations = nullptr;
    TWVectorT<ContractionMLG*>* images = nullptr;
};

// Shows one frame animation: times the frames of the chosen action, plays
// frame sounds, mirrors the figure, swaps and lights part images, and
// answers the frame queries of game objects. It advances and draws from
// its own visit, once per rendered frame.
class AniPlayer : public engine::Node {
public:
    enum PlayFlag : uint32_t { kFrozen = 1, kBackwards = 2, kFinished = 4, kHold = 8 };
    static constexpr int kNoAlternative = 999;
    static constexpr const char* kLightShader = "shader/equipEffect.fsh";
    static constexpr const char* kNormalMap = "normalMap.png";
    static constexpr int kBodyPieceSound = 5002;

    using SpriteFactory = std::function<engine::Sprite*()>;
    using PartCallback = std::function<void(engine::Sprite*, ContractionMLG*)>;

    static AniPlayer* create(const CompactFrameID& animation, const engine::Vec2& position);
    // Makes kept players with as many part sprites as `animation` has until
    // `count` of them are kept (before a benchmark's measured frames, say):
    // `create` then finds them, which changes nothing that is shown.
    static void reserve(const CompactFrameID& animation, size_t count);
    static AniPlayer* createWithCallbacks(const CompactFrameID& animation, const engine::Vec2& position,
                                          SpriteFactory factory, PartCallback beforePartDraw,
                                          PartCallback afterPartDraw);

    // The UI tables (source 1) belong to the UI resource data, which
    // installs this; without it UI players find no animation.
    static void setUITablesHook(std::function<AniTableRef()> hook);
    static AniTableRef tablesFor(int source);

    void setAction(int action);
    void setActionAtFrame(int action, int frame, uint32_t flags);
    void changeAnimation(int source, int animationId, int action, uint32_t flags);
    // The hold count: extra ticks for the current frame only.
    void setFrameDelayOffset(int ticks) { frameDelayOffset_ = ticks; }
    void setAniFrameDelayOffset(int ticks) { setFrameDelayOffset(ticks); }
    int getFrameDelayOffset() const { return frameDelayOffset_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    bool isFlipX() const { return flipX_; }
    float getFrameTime() const { return elapsed_; }
    float getSpeed() const { return ownSpeedEnabled_ ? ownSpeed_ : 1.0f; }
    int getActionFrameCount(int action) const;

    void setPartImage(int slot, int alternative, int variant);
    void setPartEffectColor(int imageKey, int color);
    void clearPartEffectColors() { partEffectColors_.clear(); }
    void setPartEffectValue(int imageKey, int value);

    bool hasCurFrameFlags() const;
    int getCurFrameAttr1() const { return getFrameAttr(1, curAction(), curFrameIndex()); }
    int getCurFrameAttr2() const { return getFrameAttr(2, curAction(), curFrameIndex()); }
    int getCurFrameAttr3() const { return getFrameAttr(3, curAction(), curFrameIndex()); }
    int getCurFrameAttr4() const { return getFrameAttr(4, curAction(), curFrameIndex()); }
    int getCurFrameAttr5() const { return getFrameAttr(5, curAction(), curFrameIndex()); }
    int getCurFrameAttr6() const { return getFrameAttr(6, curAction(), curFrameIndex()); }
    int getFrameAttr1(int action, int frame) const { return getFrameAttr(1, action, frame); }
    int getFrameAttr2(int action, int frame) const { return getFrameAttr(2, action, frame); }
    int getFrameAttr3(int action, int frame) const { return getFrameAttr(3, action, frame); }
    int getFrameAttr4(int action, int frame) const { return getFrameAttr(4, action, frame); }
    int getFrameAttr5(int action, int frame) const { return getFrameAttr(5, action, frame); }
    int getFrameAttr6(int action, int frame) const { return getFrameAttr(6, action, frame); }
    // Attribute n (1-6) of a frame; 0 outside the set's tables.
    int getFrameAttr(int n, int action, int frame) const;

    int getCurFrameValue(int kind) const { return getFrameValue(curAction(), curFrameIndex(), kind); }
    bool hasCurFrameValue(int kind) const { return hasFrameValue(curAction(), curFrameIndex(), kind); }
    engine::Rect getCurFrameRect(int kind) const { return getFrameRect(curAction(), curFrameIndex(), kind); }
    bool hasCurFrameRect(int kind) const { return hasFrameRect(curAction(), curFrameIndex(), kind); }
    int getFrameValue(int action, int frame, int kind) const;
    bool hasFrameValue(int action, int frame, int kind) const;
    engine::Rect getFrameRect(int action, int frame, int kind) const;
    bool hasFrameRect(int action, int frame, int kind) const;
    TWVectorT<short> getCurFrameBox(int kind) const;

    void createDismemberedBody(int x, int y, int vx, int vy, int z);

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using engine::Node::visit;
    void update(float) override {}

    // What the game objects create a dismembered body with; the object
    // factory installs these.
    struct BodyPieceHooks {
        // A body-piece object for the animation and action, and the sprite
        // that shows its part.
        std::function<engine::Node*(int animationId, int action, engine::Sprite** partSprite)> create;
        std::function<void(engine::Node* piece, float x, float y, float z)> place;
        std::function<void(engine::Node* piece, int mode, int v0, int v1, int v2)> startFloating;
        // The root the pieces go under, asked when they are added.
        std::function<engine::Node*()> gameRoot;
        // The piece's short hold after its throw; without it a new delay
        // action.
        std::function<void(engine::Node* piece)> hold;
    };
    static void setBodyPieceHooks(BodyPieceHooks hooks);

    AniData* getAniData() const { return aniData_; }
    int getSource() const { return source_; }
    const CompactFrameID& getCurFrame() const { return curFrame_; }
    int curAction() const { return curFrame_.actionId.valid() ? static_cast<int>(curFrame_.actionId.raw()) : -1; }
    int curFrameIndex() const {
        return curFrame_.frameIndex.valid() ? static_cast<int>(curFrame_.frameIndex.raw()) : -1;
    }
    const std::vector<engine::Sprite*>& partSprites() const { return partSprites_; }
    // Room in its lists for the parts of another animation it will change
    // to, so that the change makes no list grow.
    void reserveParts(int source, int animationId);
    const std::vector<RunningLight>& runningLights() const { return runningLights_; }

    // Read and written directly by game objects.
    CompactFrameID curFrame_;
    float elapsed_ = 0.0f;
    int32_t frameDelayOffset_ = 0;
    bool flipX_ = false;
    uint32_t playFlags_ = 0;
    TWVectorT<short> partImageTable_;
    bool ownSpeedEnabled_ = false;
    float ownSpeed_ = 0.3f;
    bool silent_ = false;
    int32_t pulse_ = 0, pulseMax_ = 100, pulseStep_ = 1;
    int32_t textureFilterMode_ = 0;

protected:
    friend struct engine::Creator;
    AniPlayer() = default;
    ~AniPlayer() override = default;

    bool initWith(int source, int animationId, const engine::Vec2& position);
    // A kept player, put back in the state initWith gives a new one: its
    // part sprites are used again, reset as new, as many as the animation
    // has; spares or new sprites make up the rest.
    void restart(int source, int animationId, const engine::Vec2& position);
    // A player made by `create` is kept by the players' pool when it would
    // be freed (the pool has room for 256).
    bool keptForReuse() override;
    void rebuildPartSprites();
    // Keeps, retained in partSprites_, the parts still its children (before
    // they are removed); the rebuild then uses them again.
    void holdParts();
    // Adds the held parts, then spares, then new sprites, as the animation's
    // parts; the held ones beyond its count become spares (shared by all
    // players, keeping no texture).
    void placeParts();
    void beginWith(int source, int animationId, const engine::Vec2& position);
    void prepareFrame();
    void applyPartImages(AniTableRef tables);
    void drawFrame(const CompactFrameID& frame, bool mirror);
    void advanceFrame();
    // Sequence frame index of (action, frame) in the set; -1 outside it.
    int sequenceIndex(int action, int frame) const;
    int frameDuration(int action, int frame) const;
    RunningLight& lightFor(size_t m, engine::Sprite* sprite, int color);

    AniData* aniData_ = nullptr;  // a record of the loaded animation table, not reference-counted
    int32_t source_ = 0;
    SpriteFactory spriteFactory_;
    PartCallback beforePartDraw_, afterPartDraw_;
    std::vector<engine::Sprite*> partSprites_;  // children of the player
    std::map<int, int> partEffectColors_;
    std::map<int, int> partEffectValues_;
    std::vector<RunningLight> runningLights_;
};

}  // namespace tw
