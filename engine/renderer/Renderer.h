#pragma once

#include <sys/types.h>

#include <cstdint>
#include <stack>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/GLTypes.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class GroupCommandManager;
class MeshCommand;
class QuadCommand;
class TrianglesCommand;

// The commands of one queue in three buckets by global order: below 0,
// exactly 0 (in order of arrival), above 0.
class RenderQueue {
public:
    enum QUEUE_GROUP { GLOBALZ_NEG = 0, GLOBALZ_ZERO = 1, GLOBALZ_POS = 2, QUEUE_COUNT = 3 };

    void push_back(RenderCommand* command);
    ssize_t size() const;
    void sort();
    // Through the three buckets in order; null past the end.
    RenderCommand* operator[](ssize_t index) const;
    void clear();

private:
    std::vector<RenderCommand*> commands_[QUEUE_COUNT];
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

    void addCommand(RenderCommand* command);
    // An id that no queue has is refused with a log line.
    void addCommand(RenderCommand* command, int renderQueueID);

    void pushGroup(int renderQueueID);
    void popGroup();
    int createRenderQueue();
    ssize_t getRenderQueueCount() const { return ssize_t(renderGroups_.size()); }

    void render();
    void clean();

    // Only the director's default camera culls; a node counts as visible
    // when its transformed box overlaps the window on both axes.
    bool checkVisibility(const Mat4& transform, const Size& size);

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

protected:
    struct QuadRun {
        QuadCommand* command;
        int quadCount;  // a command larger than the staging array comes in pieces
    };

    void setupBuffer();
    void setupVBOAndVAO();
    void setupVBO();

    void visitRenderQueue(int queueID);
    void visitTransparentRenderQueue();
    void processQuadCommand(QuadCommand* command);
    bool processTrianglesCommand(TrianglesCommand* command);
    void flush();
    void flushQuads();
    void flushTriangles();
    void drawBatchedQuads();
    void drawBatchedTriangles();
    void bindAndUploadVertices(GLuint vao, GLuint vbo, const void* data, size_t bytes);
    void unbindVertices();
    void fillQuads(QuadCommand* command, ssize_t first, int count);
    void fillVerticesAndIndices(const TrianglesCommand* command);

    std::stack<int> commandGroupStack_;
    std::vector<RenderQueue> renderGroups_;
    std::vector<bool> visiting_;
    TransparentRenderQueue transparentRenderQueue_;

    uint32_t lastMaterialID_ = 0;
    MeshCommand* lastBatchedMeshCommand_ = nullptr;
    std::vector<TrianglesCommand*> batchedCommands_;
    std::vector<QuadRun> batchQuadCommands_;

    V3F_C4B_T2F verts_[VBO_SIZE];
    uint16_t indices_[INDEX_VBO_SIZE];
    GLuint vao_ = 0;
    GLuint buffersVBO_[2] = {0, 0};
    int filledVertex_ = 0;
    int filledIndex_ = 0;

    V3F_C4B_T2F quadVerts_[VBO_SIZE];
    uint16_t quadIndices_[INDEX_VBO_SIZE];
    GLuint quadVAO_ = 0;
    GLuint quadbuffersVBO_[2] = {0, 0};
    int numberQuads_ = 0;

    bool glViewAssigned_ = false;
    bool useVAO_ = false;
    bool useMapBuffer_ = false;

    uint64_t drawnBatches_ = 0;
    uint64_t drawnVertices_ = 0;
    GroupCommandManager* groupCommandManager_ = nullptr;
};

}  // namespace engine
