#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stack>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/GLTypes.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/VertexTransform.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Camera;
class GLProgram;
class GroupCommandManager;
class MeshCommand;
class TrianglesCommand;

// What drawing needs of a queued command, kept beside it so that the loop
// over a queue reads the command only where it must (to apply a material,
// or to transform quads that were not transformed when queued).
struct RenderEntry {
    RenderCommand* command = nullptr;
    float globalOrder = 0.0f;
    RenderCommand::Type type = RenderCommand::Type::NONE;
    // Quad commands whose quads went into the renderer's world quads when
    // queued: their material, count and first world quad, and whether those
    // are all white and opaque. worldQuads is -1 for every other command.
    uint32_t materialID = 0;
    int32_t quadCount = 0;
    int32_t worldQuads = -1;
    bool neutral = false;
};

// A growing array of entries whose push has no growth code in its way:
// every drawn node pushes one.
class RenderEntryList {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const RenderEntry* data() const { return data_.get(); }
    const RenderEntry& operator[](size_t i) const { return data_[i]; }
    RenderEntry* begin() { return data_.get(); }
    RenderEntry* end() { return data_.get() + size_; }
    const RenderEntry* begin() const { return data_.get(); }
    const RenderEntry* end() const { return data_.get() + size_; }
    RenderEntry& push() {
        if (size_ == capacity_) grow();
        return data_[size_++];
    }
    void clear() { size_ = 0; }

private:
    void grow();

    std::unique_ptr<RenderEntry[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The commands of one queue in three buckets by global order: below 0,
// exactly 0 (in order of arrival), above 0.
class RenderQueue {
public:
    enum QUEUE_GROUP { GLOBALZ_NEG = 0, GLOBALZ_ZERO = 1, GLOBALZ_POS = 2, QUEUE_COUNT = 3 };

    void push_back(RenderCommand* command);
    void push_back(const RenderEntry& entry) {
        if (entry.worldQuads >= 0) quadCount_ += entry.quadCount;
        bucketFor(entry.globalOrder).push() = entry;
    }
    // A one-quad command whose quad is the world quad at `first`.
    void pushWorldQuads(QuadCommand* command, float globalOrder, int32_t first, bool neutral) {
        quadCount_ += 1;
        RenderEntry& entry = bucketFor(globalOrder).push();
        entry.command = command;
        entry.globalOrder = globalOrder;
        entry.type = RenderCommand::Type::QUAD;
        entry.materialID = command->getMaterialID();
        entry.quadCount = 1;
        entry.worldQuads = first;
        entry.neutral = neutral;
    }
    ssize_t size() const;
    void sort();
    // Through the three buckets in order; null past the end.
    RenderCommand* operator[](ssize_t index) const {
        if (index < 0) return nullptr;
        for (const auto& bucket : commands_) {
            if (size_t(index) < bucket.size()) return bucket[size_t(index)].command;
            index -= ssize_t(bucket.size());
        }
        return nullptr;
    }
    const RenderEntryList& bucket(int group) const { return commands_[group]; }
    void clear();
    // Quads of the quad commands pushed since the last clear.
    ssize_t getQuadCount() const { return quadCount_; }

private:
    RenderEntryList& bucketFor(float z) { return commands_[z < 0 ? GLOBALZ_NEG : z > 0 ? GLOBALZ_POS : GLOBALZ_ZERO]; }

    RenderEntryList commands_[QUEUE_COUNT];
    ssize_t quadCount_ = 0;
};

// Commands with the transparent flag, drawn after the main queue.
class TransparentRenderQueue {
public:
    void push_back(RenderCommand* command) { commands_.push_back(command); }
    ssize_t size() const { return ssize_t(commands_.size()); }
    bool empty() const { return commands_.empty(); }
    void sort();
    RenderCommand* operator[](ssize_t index) const { return commands_[size_t(index)]; }
    void clear() { commands_.clear(); }

private:
    std::vector<RenderCommand*> commands_;
};

// Turns the commands that nodes queue during a visit into GL draws: orders
// them by global z, merges neighbouring quad (and triangles) commands of one
// material into one glDrawElements and runs the others in place.
class Renderer {
public:
    // Staging capacity, fixed by the 16-bit indices.
    static constexpr int VBO_SIZE = 65536;
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;
    static constexpr int MAX_QUADS = VBO_SIZE / 4;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs the GL context current; until it runs, render() draws nothing.
    void initGLView();
    bool isGLViewAssigned() const { return glViewAssigned_; }

    void addCommand(RenderCommand* command) {
        // Every drawn node comes here: the usual case without a call.
        const int queue = currentQueue_;
        if (command && !command->isTransparent() && size_t(queue) < renderGroups_.size())
            renderGroups_[size_t(queue)].push_back(command);
        else
            addCommand(command, queue);
    }
    // An id that no queue has is refused with a log line.
    void addCommand(RenderCommand* command, int renderQueueID);
    // Queues a quad command as addCommand does, with its quads moved into
    // world space by its model view now, while the caller has both at hand:
    // drawing then copies them and reads neither again (nor the node that
    // holds them), and both may change after the call. A transparent command
    // is queued as addCommand queues it.
    void addQuadCommandTransformed(QuadCommand* command) {
        // Every sprite comes here: one quad, a known queue, room kept.
        const int queue = currentQueue_;
        if (command && command->getQuadCount() == 1 && command->getQuads() && !command->isTransparent() &&
            size_t(queue) < renderGroups_.size() && worldQuadCount_ < worldQuadCapacity_) {
            const bool neutral =
                transformQuad(*command->getQuads(), worldQuads_[worldQuadCount_], command->getModelView()) == ~0u;
            renderGroups_[size_t(queue)].pushWorldQuads(command, command->getGlobalOrder(), int32_t(worldQuadCount_),
                                                        neutral);
            ++worldQuadCount_;
        } else {
            addQuadCommandTransformedSlowly(command);
        }
    }

    void pushGroup(int renderQueueID);
    void popGroup();
    int createRenderQueue();
    ssize_t getRenderQueueCount() const { return ssize_t(renderGroups_.size()); }

    void render();
    void clean();

    // Only the running scene's default camera culls; a node counts as visible
    // when its transformed box overlaps the window on both axes. While a
    // camera is being visited, what the test needs of the director is read
    // once per render.
    bool checkVisibility(const Mat4& transform, const Size& size) {
        if (!cullValid_ || visitingCamera_ != cullCamera_) refreshCulling(visitingCamera_);
        if (!cullToWindow_) return true;
        const float halfW = cullHalfWidth_, halfH = cullHalfHeight_;
        const float hw = size.width / 2, hh = size.height / 2;
        const float* m = transform.m;
        // The box's centre, as a full transform of (hw, hh, 0, 1) gives it.
        const float x = m[0] * hw + m[4] * hh + m[8] * 0.0f + m[12] - halfW;
        const float y = m[1] * hw + m[5] * hh + m[9] * 0.0f + m[13] - halfH;
        const float ex = std::max(std::fabs(hw * m[0] + hh * m[4]), std::fabs(hw * m[0] - hh * m[4]));
        if (std::fabs(x) - ex >= halfW) return false;
        const float ey = std::max(std::fabs(hw * m[1] + hh * m[5]), std::fabs(hw * m[1] - hh * m[5]));
        return std::fabs(y) - ey < halfH;
    }

    uint64_t getDrawnBatches() const { return drawnBatches_; }
    uint64_t getDrawnVertices() const { return drawnVertices_; }
    void addDrawnBatches(uint64_t number) { drawnBatches_ += number; }
    void addDrawnVertices(uint64_t number) { drawnVertices_ += number; }
    void clearDrawStats() {
        drawnBatches_ = 0;
        drawnVertices_ = 0;
    }

    GroupCommandManager* getGroupCommandManager() const { return groupCommandManager_; }

    // Deletes the GL buffers while the context is still there; the
    // renderer draws nothing afterwards until initGLView runs again.
    void releaseGLObjects();

    // The renderer inside render(), which draw counters go to; else the
    // director's.
    static Renderer* current();

    // The camera whose pass is being drawn (Camera::setVisitingCamera sets
    // it); null outside one. Culling follows it.
    static const Camera* getVisitingCamera() { return visitingCamera_; }
    static void setVisitingCamera(const Camera* camera) { visitingCamera_ = camera; }

protected:
    struct QuadRun {
        QuadCommand* command;
        uint32_t materialID;  // the command's, read while it is at hand
        int quadCount;        // a command larger than the staging array comes in pieces
        bool neutral;         // every vertex white and opaque
    };

    void setupBuffer();
    void setupVBOAndVAO();
    void setupVBO();

    // Arrays that are always written before they are read: never cleared.
    template <class T, size_t N>
    struct StagingArray {
        alignas(T) unsigned char bytes[sizeof(T) * N];
        T* data() { return reinterpret_cast<T*>(bytes); }
        const T* data() const { return reinterpret_cast<const T*>(bytes); }
        T& operator[](size_t i) { return data()[i]; }
        static constexpr size_t byteSize() { return sizeof(T) * N; }
    };

    void visitRenderQueue(int queueID);
    void visitTransparentRenderQueue();
    // quadsAhead: the quads of this and the later quad commands of its
    // queue, which sizes the vertex buffer a new batch writes into.
    void processQuadCommand(QuadCommand* command, ssize_t quadsAhead);
    // The same for quads already in world space: copied, not transformed.
    void processWorldQuads(const RenderEntry& entry, ssize_t quadsAhead);
    // The steps before a quad batch takes more quads.
    void prepareForQuads(ssize_t count);
    // From the world quads of the entry at `index` of a queue's bucket on,
    // the neighbours whose quads fit the batch being filled; answers the
    // index after the last one taken.
    size_t processWorldQuadRun(int queueID, int group, size_t index, size_t end, ssize_t& quadsAhead);
    void addQuadCommandTransformedSlowly(QuadCommand* command);
    bool processTrianglesCommand(TrianglesCommand* command);
    void flush();
    void flushQuads();
    void flushTriangles();
    void drawBatchedQuads();
    void drawQuadRuns();
    // Whether a run of the command's material whose colours are all white
    // and opaque may draw with the texture-only twin of the sprite program.
    bool drawsNeutral(const QuadCommand* command);
    // The twin, made on first use; null when it cannot be made.
    GLProgram* neutralProgram();
    void drawBatchedTriangles();
    void bindVertices(GLuint vao, GLuint vbo);
    void bindAndUploadVertices(GLuint vao, GLuint vbo, const void* data, size_t bytes);
    void setVertexLayout();
    void unbindVertices();
    // Picks where the next batch's quads go: the mapped vertex buffer when
    // mapping works, else the staging array.
    void beginQuadBatch(ssize_t quadsAhead);
    void fillQuads(QuadCommand* command, ssize_t first, int count);
    void fillVerticesAndIndices(const TrianglesCommand* command);
    void refreshCulling(const Camera* camera);

    std::stack<int> commandGroupStack_;
    int currentQueue_ = 0;  // the stack's top
    std::vector<RenderQueue> renderGroups_;
    std::vector<bool> visiting_;
    TransparentRenderQueue transparentRenderQueue_;

    uint32_t lastMaterialID_ = 0;
    // Whether the material last applied drew with the texture-only program.
    bool lastNeutral_ = false;
    // The cache's sprite program as this frame found it (looked up once per
    // render, as a game may replace it) and its texture-only twin (owned).
    GLProgram* spriteProgram_ = nullptr;
    bool spriteProgramLooked_ = false;
    GLProgram* neutralProgram_ = nullptr;
    MeshCommand* lastBatchedMeshCommand_ = nullptr;
    std::vector<TrianglesCommand*> batchedCommands_;
    std::vector<QuadRun> batchQuadCommands_;

    StagingArray<V3F_C4B_T2F, VBO_SIZE> verts_;
    StagingArray<uint16_t, INDEX_VBO_SIZE> indices_;
    GLuint vao_ = 0;
    GLuint buffersVBO_[2] = {0, 0};
    int filledVertex_ = 0;
    int filledIndex_ = 0;

    // Quads moved into world space as they were queued, in order of
    // arrival; emptied by clean(). Grown by doubling and never shrunk.
    std::unique_ptr<V3F_C4B_T2F_Quad[]> worldQuads_;
    size_t worldQuadCount_ = 0;
    size_t worldQuadCapacity_ = 0;

    StagingArray<V3F_C4B_T2F, VBO_SIZE> quadVerts_;
    StagingArray<uint16_t, INDEX_VBO_SIZE> quadIndices_;
    GLuint quadVAO_ = 0;
    GLuint quadbuffersVBO_[2] = {0, 0};
    int numberQuads_ = 0;
    // Where the pending batch's quads are written, and how many fit there.
    V3F_C4B_T2F* quadFill_ = nullptr;
    int quadCapacity_ = 0;
    bool quadsMapped_ = false;

    static inline const Camera* visitingCamera_ = nullptr;

    // What checkVisibility read of the director for the camera being visited.
    const Camera* cullCamera_ = nullptr;
    bool cullValid_ = false;
    bool cullToWindow_ = true;
    float cullHalfWidth_ = 0.0f;
    float cullHalfHeight_ = 0.0f;

    bool glViewAssigned_ = false;
    bool useVAO_ = false;
    bool useMapBuffer_ = false;

    uint64_t drawnBatches_ = 0;
    uint64_t drawnVertices_ = 0;
    GroupCommandManager* groupCommandManager_ = nullptr;
};

}  // namespace engine
