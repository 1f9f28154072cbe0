#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Create.h"
#include "engine/base/Types.h"
#include "engine/renderer/QuadCommand.h"
#include "game/Base/webp/AtlasPageTexture.h"
#include "game/Component/Animation/SkeletonData.h"

namespace tw {

// A skeletal animation node: one skeleton (JSON) with its atlas, both loose
// files under the resource root, playing one animation on one track. It
// advances in its scheduled update and draws one quad per visible region,
// a quad command per run of regions on the same page.
//
// It never fails to exist: a missing or damaged file, an unknown animation
// or a page that cannot be loaded is logged with file and place, the node
// then draws nothing, and its end listener fires on the next update, so
// that a caller waiting for the end always gets it.
class SkeletonAnimation : public engine::Node {
public:
    using EndListener = std::function<void(int trackIndex)>;

    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale = 1.0f);

    // Starts the named animation on track 0 (the only one) from its start.
    void setAnimation(int trackIndex, const std::string& name, bool loop);
    // Called once when a non-looping animation reaches its end, and once on
    // the update after a failure.
    void setEndListener(EndListener listener) { endListener_ = std::move(listener); }

    void update(float delta) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    using engine::Node::draw;

    // What tests and the checker look at.
    bool isBroken() const { return broken_; }
    const std::string& failure() const { return failure_; }
    float getTime() const { return time_; }
    const SkeletonData& data() const { return data_; }
    const SkeletonPose& pose() const { return pose_; }
    const SkeletonAtlasData& atlas() const { return atlas_; }
    const std::vector<SkeletonAtlasPage>& pages() const { return pages_; }
    // Regions drawn by the last draw, and quad commands it used.
    size_t drawnQuads() const { return quads_.size(); }
    size_t drawnCommands() const { return commandsUsed_; }

protected:
    friend struct engine::Creator;
    SkeletonAnimation() = default;
    ~SkeletonAnimation() override;

    bool initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale);
    bool loadFiles(const std::string& skeletonFile, const std::string& atlasFile, float scale);
    // Logged once; the end follows on the next update.
    void breakWith(const std::string& file, const std::string& place);
    void applyPose();

    SkeletonData data_;
    SkeletonAtlasData atlas_;
    std::vector<SkeletonAtlasPage> pages_;  // one texture reference each, given back when the node goes
    // Per slot and attachment: the atlas region drawn, resolved once.
    std::vector<std::vector<int>> regionOf_;
    SkeletonPose pose_;
    std::string skeletonFile_;

    const SkeletonAnimationData* animation_ = nullptr;  // into data_
    bool loop_ = false;
    float time_ = 0.0f;
    bool ended_ = false;
    bool broken_ = false;
    bool endPending_ = false;
    std::string failure_;
    EndListener endListener_;

    std::vector<engine::V3F_C4B_T2F_Quad> quads_;
    std::vector<engine::QuadCommand> commands_;
    size_t commandsUsed_ = 0;
};

}  // namespace tw
