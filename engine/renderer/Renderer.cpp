/*
 * Collects a frame's draw commands in numbered queues and turns them into GL draw calls, merging
 * neighbours where their order allows. render() draws queue 0; another queue is reached through a
 * group command that names its index. Quads and triangles are gathered, already transformed by
 * their model-view matrices, into a vertex batch, and neighbours of one material share a call. A
 * command of another kind first draws out what is pending. initGLView() must have run before
 * render() can draw, and clean() empties the queues at the end of each render(), whether it drew
 * or not.
 */
#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Console.h"
#include "engine/base/Services.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/BatchCommand.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLSupport.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/MeshCommand.h"
#include "engine/renderer/PrimitiveCommand.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/shaders/BuiltinShaders.h"

namespace engine {

namespace {

// The renderer whose render() is running, or null outside one; current() then falls back to the
// service's renderer.
Renderer* g_current = nullptr;

// Compares the order copied into the entries at queueing time, so sorting does not have to follow
// the command pointers.
bool compareRenderEntry(const RenderEntry& a, const RenderEntry& b) { return a.globalOrder < b.globalOrder; }

// Descending, unlike the ordinary queues: a transparent command with order 5 is drawn before one
// with order 2.
bool compareTransparentRenderCommand(RenderCommand* a, RenderCommand* b) {
    return a->getGlobalOrder() > b->getGlobalOrder();
}

// While a buffer is bound, GL reads its pointer arguments as byte offsets into that buffer.
const GLvoid* byteOffset(size_t offset) { return reinterpret_cast<const GLvoid*>(offset); }

// Positions, colours and texture coordinates of the 24-byte vertex.
void setVertexPointers() {
    // Each pointer call records the array buffer bound at that moment, so the right one must be
    // bound before this runs.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          byteOffset(offsetof(V3F_C4B_T2F, vertices)));
    // GL_TRUE normalises the colour bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F),
                          byteOffset(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          byteOffset(offsetof(V3F_C4B_T2F, texCoords)));
}

// Orphans the bound array buffer and maps `bytes` of new storage for
// writing; null when mapping fails.
V3F_C4B_T2F* orphanAndMap(GLsizeiptr bytes) {
    // Fresh storage lets the driver finish earlier draws from the old one without making this
    // write wait.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    return static_cast<V3F_C4B_T2F*>(glext::mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES));
}

// Orphans the bound array buffer and fills it with `bytes` of `data`,
// mapped when the map-buffer extension is there.
void uploadArrayBuffer(const void* data, GLsizeiptr bytes, bool mapBuffer) {
    // A failed mapping is not an error here: control falls through to the plain copying upload
    // below.
    if (mapBuffer) {
        if (void* buf = orphanAndMap(bytes)) {
            std::memcpy(buf, data, size_t(bytes));
            glext::unmapBufferOES(GL_ARRAY_BUFFER);
            return;
        }
    }
    glBufferData(GL_ARRAY_BUFFER, bytes, data, GL_DYNAMIC_DRAW);
}

}  // namespace

// ---------------------------------------------------------------- queues

void RenderQueue::push_back(RenderCommand* command) {
    // Order and type are read once, now. A command that changes either after being queued is still
    // sorted and dispatched by the old values.
    RenderEntry entry;
    entry.command = command;
    entry.globalOrder = command->getGlobalOrder();
    entry.type = command->getType();
    if (entry.type == RenderCommand::Type::QUAD) quadCount_ += static_cast<QuadCommand*>(command)->getQuadCount();
    push_back(entry);
}


// Capacity goes 64, 128, 256 and so on. The entries move to a new array and the old one is freed,
// so pointers and references into the list do not survive a push.
void RenderEntryList::grow() {
    const size_t capacity = capacity_ ? capacity_ * 2 : 64;
    std::unique_ptr<RenderEntry[]> grown(new RenderEntry[capacity]);
    std::copy(begin(), end(), grown.get());
    data_ = std::move(grown);
    capacity_ = capacity;
}

ssize_t RenderQueue::size() const {
    return ssize_t(commands_[0].size() + commands_[1].size() + commands_[2].size());
}

// Only the negative and positive buckets are sorted; the remaining one keeps the order in which
// its commands were queued.
void RenderQueue::sort() {
    std::sort(commands_[GLOBALZ_NEG].begin(), commands_[GLOBALZ_NEG].end(), compareRenderEntry);
    std::sort(commands_[GLOBALZ_POS].begin(), commands_[GLOBALZ_POS].end(), compareRenderEntry);
}

void RenderQueue::clear() {
    for (auto& bucket : commands_) bucket.clear();
    // The total must fall with the buckets: it sizes the buffers mapped for the next frame's
    // quads.
    quadCount_ = 0;
}

void TransparentRenderQueue::sort() {
    std::sort(commands_.begin(), commands_.end(), compareTransparentRenderCommand);
}

// ---------------------------------------------------------------- set-up

Renderer::Renderer() {
    groupCommandManager_ = new GroupCommandManager(this);
    // Queue 0 is the main queue: the bottom of the group stack and the first element of both
    // renderGroups_ and visiting_, which are indexed by the same id.
    commandGroupStack_.push(0);
    renderGroups_.emplace_back();
    visiting_.push_back(false);
    // The staging arrays stay as allocated: every part is written before
    // it is read, and untouched pages cost nothing.
    batchQuadCommands_.reserve(256);
    batchedCommands_.reserve(256);
}

Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    renderGroups_.clear();
    // The manager is cut off from this renderer before the reference is dropped, as another holder
    // of a reference could keep it alive longer.
    groupCommandManager_->detachRenderer();
    groupCommandManager_->release();
    releaseGLObjects();
}

// Also works when no buffers were ever made: the programs are let go first, then it returns.
// Clearing glViewAssigned_ at the end lets initGLView() build everything again, for example in a
// new GL context.
void Renderer::releaseGLObjects() {
    if (neutralProgram_) {
        neutralProgram_->release();
        neutralProgram_ = nullptr;
    }
    // Borrowed from the program cache without a retain, so it is forgotten and not released.
    spriteProgram_ = nullptr;
    spriteProgramLooked_ = false;
    if (!glViewAssigned_) return;
    glDeleteBuffers(2, buffersVBO_);
    glDeleteBuffers(2, quadbuffersVBO_);
    if (useVAO_) {
        glext::deleteVertexArraysOES(1, &vao_);
        glext::deleteVertexArraysOES(1, &quadVAO_);
        GL::bindVAO(0);
    }
    buffersVBO_[0] = buffersVBO_[1] = quadbuffersVBO_[0] = quadbuffersVBO_[1] = 0;
    vao_ = quadVAO_ = 0;
    glViewAssigned_ = false;
}

void Renderer::initGLView() {
    if (glViewAssigned_) return;
    // Quad i owns vertices 4i to 4i + 3 and gets two triangles sharing a diagonal. Quad 2 gives 8,
    // 9, 10 and 11, 10, 9. As indices have 16 bits, the last vertex may be at most 65535, which
    // limits MAX_QUADS to 16384.
    for (int i = 0; i < MAX_QUADS; ++i) {
        const auto v = static_cast<uint16_t>(i * 4);
        uint16_t* q = quadIndices_.data() + i * 6;
        q[0] = v;
        q[1] = uint16_t(v + 1);
        q[2] = uint16_t(v + 2);
        q[3] = uint16_t(v + 3);
        q[4] = uint16_t(v + 2);
        q[5] = uint16_t(v + 1);
    }
    // The capabilities have to be known before setupBuffer(), which picks its path by useVAO_.
    GLSupport::refresh();
    useVAO_ = GLSupport::vertexArrayObjects();
    useMapBuffer_ = GLSupport::mapBuffer();
    setupBuffer();
    glViewAssigned_ = true;
}

// The buffer names are generated here for the plain path only; setupVBOAndVAO() generates its own,
// set by set.
void Renderer::setupBuffer() {
    if (useVAO_) {
        setupVBOAndVAO();
    } else {
        glGenBuffers(2, buffersVBO_);
        glGenBuffers(2, quadbuffersVBO_);
        setupVBO();
    }
}

void Renderer::setupVBOAndVAO() {
    // Vertex storage is only reserved: every draw uploads what it uses. The
    // triangle indices are uploaded with each draw too; the quad pattern once.
    struct Set {
        GLuint* vao;
        GLuint* buffers;
        const void* indices;
    };
    // The first set serves triangles and the second quads. A null index pointer reserves storage
    // without filling it.
    for (const Set& set : {Set{&vao_, buffersVBO_, nullptr}, Set{&quadVAO_, quadbuffersVBO_, quadIndices_.data()}}) {
        glext::genVertexArraysOES(1, set.vao);
        GL::bindVAO(*set.vao);
        glGenBuffers(2, set.buffers);
        glBindBuffer(GL_ARRAY_BUFFER, set.buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, verts_.byteSize(), nullptr, GL_DYNAMIC_DRAW);
        for (GLuint attrib : {GLProgram::VERTEX_ATTRIB_POSITION, GLProgram::VERTEX_ATTRIB_COLOR,
                              GLProgram::VERTEX_ATTRIB_TEX_COORD})
            glEnableVertexAttribArray(attrib);
        // The array object now remembers this buffer and layout, so later draws need to bind just
        // the array object.
        setVertexPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, set.buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices_.byteSize(), set.indices, GL_STATIC_DRAW);
        // The array object must be unbound first. The element buffer binding is part of its state,
        // so unbinding that buffer while it is still bound would leave it without indices.
        GL::bindVAO(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

void Renderer::setupVBO() {
    // With no array object bound, the element buffer bindings below cannot end up in the state of
    // one made elsewhere.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
    glBufferData(GL_ARRAY_BUFFER, verts_.byteSize(), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, quadbuffersVBO_[0]);
    glBufferData(GL_ARRAY_BUFFER, quadVerts_.byteSize(), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices_.byteSize(), nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadbuffersVBO_[1]);
    // The quad pattern is uploaded this once; drawBatchedQuads() later just binds it.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, quadIndices_.byteSize(), quadIndices_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// ---------------------------------------------------------------- queueing


void Renderer::addCommand(RenderCommand* command, int renderQueueID) {
    // A null command is ignored. A transparent one goes to its own queue whatever id was passed,
    // so a bad id matters for opaque commands alone.
    if (!command) return;
    if (command->isTransparent()) {
        transparentRenderQueue_.push_back(command);
        return;
    }
    if (renderQueueID < 0 || size_t(renderQueueID) >= renderGroups_.size()) {
        log("Renderer: no render queue %d; command dropped", renderQueueID);
        return;
    }
    renderGroups_[size_t(renderQueueID)].push_back(command);
}

// Transforms the quads while queueing and stores the result in worldQuads_, so that drawing them
// later is a plain copy. The matrix and vertices are thus read now, and changes made to them after
// this call do not show in the frame. The command itself is still needed at draw time for its
// material.
void Renderer::addQuadCommandTransformedSlowly(QuadCommand* command) {
    const int queue = currentQueue_;
    const ssize_t count = command ? command->getQuadCount() : 0;
    // Whatever cannot take this path goes through addCommand(): null, transparent, empty or
    // oversized commands and those without quads. A negative queue turns into a huge size_t, so
    // the one comparison catches it too.
    if (!command || command->isTransparent() || size_t(queue) >= renderGroups_.size() || count <= 0 ||
        count > MAX_QUADS || !command->getQuads()) {
        addCommand(command);
        return;
    }
    // Growth at least doubles, starts at 1024 and covers what is asked. With 1000 of 1024 used,
    // 100 more quads give 2048; a first command of 3000 gives 3000.
    if (worldQuadCount_ + size_t(count) > worldQuadCapacity_) {
        const size_t capacity =
            std::max<size_t>(worldQuadCapacity_ * 2, std::max<size_t>(1024, worldQuadCount_ + size_t(count)));
        std::unique_ptr<V3F_C4B_T2F_Quad[]> grown(new V3F_C4B_T2F_Quad[capacity]);
        if (worldQuadCount_)
            std::memcpy(static_cast<void*>(grown.get()), worldQuads_.get(), worldQuadCount_ * sizeof(V3F_C4B_T2F_Quad));
        worldQuads_ = std::move(grown);
        worldQuadCapacity_ = capacity;
    }
    RenderEntry entry;
    entry.command = command;
    entry.globalOrder = command->getGlobalOrder();
    entry.type = RenderCommand::Type::QUAD;
    entry.materialID = command->getMaterialID();
    entry.quadCount = int32_t(count);
    // An index, not a pointer, because the array may move when it grows. A value of 0 or more also
    // tells visitRenderQueue() that these quads are already transformed.
    entry.worldQuads = int32_t(worldQuadCount_);
    // The quads are handled as a flat row of vertices starting at the first tl, four to a quad. A
    // result with all bits set marks them as neutral, meaning white and opaque throughout.
    entry.neutral = transformVertices(&command->getQuads()->tl, &worldQuads_[worldQuadCount_].tl, size_t(count) * 4,
                                      command->getModelView()) == ~0u;
    worldQuadCount_ += size_t(count);
    renderGroups_[size_t(queue)].push_back(entry);
}

// currentQueue_ mirrors the top of the stack. The id is not checked here but when a command is
// added.
void Renderer::pushGroup(int renderQueueID) {
    commandGroupStack_.push(renderQueueID);
    currentQueue_ = renderQueueID;
}

void Renderer::popGroup() {
    // The main queue stays at the bottom whatever callers do.
    if (commandGroupStack_.size() > 1) {
        // With 0, 3, 5 on the stack, popping makes 3 the current queue again.
        commandGroupStack_.pop();
        currentQueue_ = commandGroupStack_.top();
    } else
        log("Renderer: popGroup without a matching pushGroup");
}

// The id is the index into renderGroups_, and visiting_ must grow with it. Adding a queue may move
// the others, so references to a queue must not be held across this call.
int Renderer::createRenderQueue() {
    renderGroups_.emplace_back();
    visiting_.push_back(false);
    return int(renderGroups_.size()) - 1;
}

// ---------------------------------------------------------------- frame

Renderer* Renderer::current() { return g_current ? g_current : services::renderer(); }

// Sorts every queue first, since a group command may lead to any of them, then draws from the main
// queue and last the transparent commands with depth testing on. Without a GL view nothing is
// drawn, but the queues are still emptied; otherwise they would keep growing and hold pointers to
// commands that may be gone.
void Renderer::render() {
    if (glViewAssigned_) {
        // Kept and put back, so a render() started from within another renderer's render() leaves
        // current() right afterwards.
        Renderer* outer = g_current;
        g_current = this;
        for (auto& queue : renderGroups_) queue.sort();
        // The sprite program is looked up afresh once per frame, in case the cache holds another
        // by now.
        spriteProgramLooked_ = false;
        visitRenderQueue(0);
        // The last batch is still pending when the visit returns, and it has to be drawn before
        // the transparent commands.
        flush();
        if (!transparentRenderQueue_.empty()) {
            transparentRenderQueue_.sort();
            glEnable(GL_DEPTH_TEST);
            visitTransparentRenderQueue();
            glDisable(GL_DEPTH_TEST);
        }
        g_current = outer;
    }
    clean();
}

void Renderer::clean() {
    // A batch is drawn before anything else can run; this only guards
    // against a buffer left mapped.
    if (quadsMapped_) {
        glext::unmapBufferOES(GL_ARRAY_BUFFER);
        unbindVertices();
        quadsMapped_ = false;
    }
    // What refreshCulling() worked out holds for one frame at most.
    cullValid_ = false;
    for (auto& queue : renderGroups_) queue.clear();
    worldQuadCount_ = 0;
    batchedCommands_.clear();
    batchQuadCommands_.clear();
    transparentRenderQueue_.clear();
    filledVertex_ = 0;
    filledIndex_ = 0;
    numberQuads_ = 0;
    // Zero makes the next run apply its material in full, as other code may change GL state
    // between frames.
    lastMaterialID_ = 0;
    lastNeutral_ = false;
    lastBatchedMeshCommand_ = nullptr;
}

// Draws the commands of one queue, bucket by bucket. Quads, triangles and meshes may stay pending
// on return, so that they can merge with what the caller draws next; a caller who needs them on
// screen must flush.
void Renderer::visitRenderQueue(int queueID) {
    // A group naming a queue already being drawn would recurse for ever.
    if (queueID < 0 || size_t(queueID) >= renderGroups_.size() || visiting_[size_t(queueID)]) {
        log("Renderer: render queue %d cannot be drawn here", queueID);
        return;
    }
    visiting_[size_t(queueID)] = true;
    // Commands may create render queues while they run, which can move the
    // queues: look the queue up again for every command. What is drawn is
    // what the queue held when its drawing began.
    size_t sizes[RenderQueue::QUEUE_COUNT];
    for (int group = 0; group < RenderQueue::QUEUE_COUNT; ++group)
        sizes[group] = renderGroups_[size_t(queueID)].bucket(group).size();
    // Quads not yet passed, the present command's included; beginQuadBatch() sizes its mapping by
    // it. With 300 in the queue, a first command of 100 sees 300 and the next one 200.
    ssize_t quadsAhead = renderGroups_[size_t(queueID)].getQuadCount();
    for (int group = 0; group < RenderQueue::QUEUE_COUNT; ++group) {
        for (size_t index = 0; index < sizes[group]; ++index) {
            // A copy: the queue may move while the command runs.
            const RenderEntry entry = renderGroups_[size_t(queueID)].bucket(group)[index];
            RenderCommand* command = entry.command;
            switch (entry.type) {
                case RenderCommand::Type::QUAD: {
                    if (entry.worldQuads >= 0) {
                        // The call returns the first entry it did not take, at least index + 1,
                        // and the loop adds one. A run over entries 4 to 9 returns 10, so index
                        // becomes 9 and the loop goes on at 10.
                        index = processWorldQuadRun(queueID, group, index, sizes[group], quadsAhead) - 1;
                        break;
                    }
                    auto* quads = static_cast<QuadCommand*>(command);
                    processQuadCommand(quads, quadsAhead);
                    quadsAhead -= quads->getQuadCount();
                    break;
                }
                case RenderCommand::Type::CUSTOM:
                    // Pending batches must reach the screen before the command draws over them.
                    // The flush also resets the material, since the command may leave other GL
                    // state behind.
                    flush();
                    static_cast<CustomCommand*>(command)->execute();
                    break;
                case RenderCommand::Type::BATCH:
                    flush();
                    static_cast<BatchCommand*>(command)->execute();
                    break;
                case RenderCommand::Type::PRIMITIVE:
                    flush();
                    static_cast<PrimitiveCommand*>(command)->execute();
                    break;
                case RenderCommand::Type::GROUP:
                    flush();
                    visitRenderQueue(static_cast<GroupCommand*>(command)->getRenderQueueID());
                    break;
                case RenderCommand::Type::MESH: {
                    // Not flush(): that would also end the mesh run this command may belong to.
                    flushQuads();
                    flushTriangles();
                    auto* mesh = static_cast<MeshCommand*>(command);
                    // Meshes of one material share one preBatchDraw(). Materials A, A, B run as
                    // pre A, draw, draw, post A, pre B, draw. The closing postBatchDraw() goes to
                    // the mesh that opened the run and comes when another material or kind of
                    // command arrives.
                    if (lastBatchedMeshCommand_ && lastBatchedMeshCommand_->getMaterialID() == mesh->getMaterialID()) {
                        mesh->batchDraw();
                    } else {
                        if (lastBatchedMeshCommand_) lastBatchedMeshCommand_->postBatchDraw();
                        mesh->preBatchDraw();
                        mesh->batchDraw();
                        lastBatchedMeshCommand_ = mesh;
                    }
                    break;
                }
                case RenderCommand::Type::TRIANGLES:
                    processTrianglesCommand(static_cast<TrianglesCommand*>(command));
                    break;
                default:
                    break;
            }
        }
    }
    visiting_[size_t(queueID)] = false;
}

// Ends whatever batch of another kind is open, to keep the drawing order, and then makes room for
// count quads. A count of 0 does the first part alone.
void Renderer::prepareForQuads(ssize_t count) {
    if (lastBatchedMeshCommand_) {
        lastBatchedMeshCommand_->postBatchDraw();
        lastBatchedMeshCommand_ = nullptr;
    }
    if (filledIndex_ > 0) {
        drawBatchedTriangles();
        // Makes the first quad run apply its material even if the triangles used the same one.
        lastMaterialID_ = 0;
    }
    if (numberQuads_ + count > MAX_QUADS) drawBatchedQuads();
}

void Renderer::processWorldQuads(const RenderEntry& entry, ssize_t quadsAhead) {
    const ssize_t count = entry.quadCount;
    prepareForQuads(count);
    auto* command = static_cast<QuadCommand*>(entry.command);
    const V3F_C4B_T2F_Quad* quads = &worldQuads_[size_t(entry.worldQuads)];
    // Pieces as processQuadCommand makes them.
    ssize_t first = 0;
    while (first < count) {
        // The estimate is never below what this command still has to place. With 100 quads of
        // which 40 are placed and 250 ahead, it asks for 210.
        if (numberQuads_ == 0) beginQuadBatch(std::max(quadsAhead, count) - first);
        const int room = quadCapacity_ - numberQuads_;
        // Drawing resets numberQuads_ to 0, so the next turn of the loop begins a new batch and
        // this cannot spin.
        if (room == 0) {
            drawBatchedQuads();
            continue;
        }
        // With room for 30 and 100 quads to place, this takes 30 and leaves 70 for later batches.
        const int piece = int(std::min<ssize_t>(room, count - first));
        std::memcpy(static_cast<void*>(quadFill_ + numberQuads_ * 4), quads + first,
                    size_t(piece) * sizeof(V3F_C4B_T2F_Quad));
        // Neighbours of one material are drawn as one run anyway: one record.
        if (!batchQuadCommands_.empty() && entry.materialID != 0 &&
            batchQuadCommands_.back().materialID == entry.materialID) {
            QuadRun& run = batchQuadCommands_.back();
            run.quadCount += piece;
            run.neutral = run.neutral && entry.neutral;
        } else {
            // Material 0 gets a record of its own each time, because such commands must not share
            // a draw call.
            batchQuadCommands_.push_back({command, entry.materialID, piece, entry.neutral});
        }
        numberQuads_ += piece;
        first += piece;
    }
}

// Handles the entry at index, which must hold world quads, and as many of the following ones as
// fit the same batch. It lowers quadsAhead by the quads taken and returns the index of the first
// entry left over.
size_t Renderer::processWorldQuadRun(int queueID, int group, size_t index, size_t end, ssize_t& quadsAhead) {
    {
        // The first goes the whole way: it may end a batch or begin one.
        const RenderEntry first = renderGroups_[size_t(queueID)].bucket(group)[index];
        processWorldQuads(first, quadsAhead);
        quadsAhead -= first.quadCount;
        ++index;
    }
    // Its neighbours only copy their quads while the batch has room: nothing
    // runs that could touch the queue, so its entries stay where they are,
    // and what the loop changes is kept in locals until it ends.
    const RenderEntry* entries = renderGroups_[size_t(queueID)].bucket(group).data();
    const V3F_C4B_T2F_Quad* world = worldQuads_.get();
    // Read after the first entry has been placed, because that may have mapped a new buffer and
    // changed both target and capacity.
    auto* fill = reinterpret_cast<V3F_C4B_T2F_Quad*>(quadFill_);
    int filled = numberQuads_;
    const int capacity = quadCapacity_;
    ssize_t ahead = quadsAhead;
    // The first entry holds at least one quad, as empty commands are turned away when queued, so a
    // record exists and the subtraction cannot wrap. An index is kept, not a reference, because
    // push_back may move the records.
    size_t runIndex = batchQuadCommands_.size() - 1;
    uint32_t runMaterial = batchQuadCommands_[runIndex].materialID;
    // Counts what the loop adds to the open record, not what the record held before; closeRun()
    // adds it in.
    int runQuads = 0;
    bool runNeutral = true;
    // Quads that follow each other in the world quads are copied together.
    size_t copyFrom = 0, copyCount = 0;
    int copyTo = filled;
    // Entries at world quads 10 (two quads), 12 (three) and 20 (one) become two copies: five quads
    // from 10, then one from 20. Afterwards copyTo stands where the next entry's quads belong, so
    // it must run before filled is advanced for that entry.
    auto copyPending = [&] {
        if (copyCount)
            std::memcpy(static_cast<void*>(fill + copyTo), world + copyFrom, copyCount * sizeof(V3F_C4B_T2F_Quad));
        copyCount = 0;
        copyTo = filled;
    };
    auto closeRun = [&] {
        QuadRun& run = batchQuadCommands_[runIndex];
        run.quadCount += runQuads;
        run.neutral = run.neutral && runNeutral;
    };
    for (; index < end; ++index) {
        const RenderEntry& entry = entries[index];
        // An entry that does not fit whole is left for the next call, where processWorldQuads()
        // can draw the batch or split the entry. With capacity 256 and 250 filled, an entry of 10
        // stops here.
        if (entry.type != RenderCommand::Type::QUAD || entry.worldQuads < 0 || filled == 0 ||
            entry.quadCount > capacity - filled)
            break;
        const auto from = size_t(entry.worldQuads);
        if (copyCount && from != copyFrom + copyCount) copyPending();
        if (!copyCount) copyFrom = from;
        copyCount += size_t(entry.quadCount);
        if (entry.materialID != 0 && entry.materialID == runMaterial) {
            runQuads += entry.quadCount;
            runNeutral = runNeutral && entry.neutral;
        } else {
            // The open record gets its total before runIndex moves on to the new one.
            closeRun();
            batchQuadCommands_.push_back(
                {static_cast<QuadCommand*>(entry.command), entry.materialID, entry.quadCount, entry.neutral});
            runIndex = batchQuadCommands_.size() - 1;
            runMaterial = entry.materialID;
            runQuads = 0;
            runNeutral = true;
        }
        filled += entry.quadCount;
        ahead -= entry.quadCount;
    }
    // The last record and the last stretch of quads are still open when the loop ends, whichever
    // way it ended.
    closeRun();
    copyPending();
    // Until here the members lag behind the locals, so nothing inside the loop may draw or read
    // numberQuads_.
    numberQuads_ = filled;
    quadsAhead = ahead;
    return index;
}

// For quads that were not transformed at queueing: transforms them straight into the batch,
// drawing whenever it is full.
void Renderer::processQuadCommand(QuadCommand* command, ssize_t quadsAhead) {
    const ssize_t count = command->getQuadCount();
    if (count <= 0 || !command->getQuads()) {
        // An empty command adds nothing but still ends an open mesh or triangle batch.
        prepareForQuads(0);
        return;
    }
    prepareForQuads(count);
    // A command larger than the staging array is drawn in pieces; each piece
    // keeps the material so runs still merge.
    ssize_t first = 0;
    while (first < count) {
        if (numberQuads_ == 0) beginQuadBatch(std::max(quadsAhead, count) - first);
        const int room = quadCapacity_ - numberQuads_;
        if (room == 0) {
            drawBatchedQuads();
            continue;
        }
        const int piece = int(std::min<ssize_t>(room, count - first));
        // The record goes in first: fillQuads() writes the real neutral flag into the last one.
        batchQuadCommands_.push_back({command, command->getMaterialID(), piece, false});
        fillQuads(command, first, piece);
        first += piece;
    }
}

// Adds the command to the triangle batch, after drawing any open mesh run or quads to keep the
// order. Returns false when the command is refused, and then nothing of it was added.
bool Renderer::processTrianglesCommand(TrianglesCommand* command) {
    if (lastBatchedMeshCommand_) {
        lastBatchedMeshCommand_->postBatchDraw();
        lastBatchedMeshCommand_ = nullptr;
    }
    if (numberQuads_ > 0) {
        drawBatchedQuads();
        lastMaterialID_ = 0;
    }
    const ssize_t vertexCount = command->getVertexCount();
    const ssize_t indexCount = command->getIndexCount();
    // Indices may point anywhere in the command's vertices, so a command that
    // does not fit empty staging arrays cannot be split: it is refused.
    if (vertexCount < 0 || indexCount < 0 || vertexCount > VBO_SIZE || indexCount > INDEX_VBO_SIZE ||
        (vertexCount > 0 && !command->getVertices()) || (indexCount > 0 && !command->getIndices())) {
        log("Renderer: triangles command with %ld vertices and %ld indices refused", long(vertexCount),
            long(indexCount));
        return false;
    }
    // Either limit ends the batch. After the check above, the command is sure to fit the emptied
    // arrays.
    if (filledVertex_ + vertexCount > VBO_SIZE || filledIndex_ + indexCount > INDEX_VBO_SIZE) drawBatchedTriangles();
    batchedCommands_.push_back(command);
    fillVerticesAndIndices(command);
    return true;
}

void Renderer::flushQuads() {
    drawBatchedQuads();
    lastMaterialID_ = 0;
}

void Renderer::flushTriangles() {
    drawBatchedTriangles();
    lastMaterialID_ = 0;
}

// Each kind of batch draws out the others before it starts, so the order of these steps decides
// nothing on screen.
void Renderer::flush() {
    flushQuads();
    flushTriangles();
    if (lastBatchedMeshCommand_) {
        lastBatchedMeshCommand_->postBatchDraw();
        lastBatchedMeshCommand_ = nullptr;
    }
}

// Chooses where the next quads are written: the staging array, or a mapped buffer when the
// extension is there. If mapping fails, the staging array set up first stays in use.
void Renderer::beginQuadBatch(ssize_t quadsAhead) {
    quadFill_ = quadVerts_.data();
    quadCapacity_ = MAX_QUADS;
    if (!useMapBuffer_) return;
    // The mapping is kept as small as the estimate allows: 0 becomes 1, 200 stays 200, and more
    // than MAX_QUADS is cut to it. Too low a guess costs an extra batch, not lost quads.
    const int capacity = int(std::clamp<ssize_t>(quadsAhead, 1, MAX_QUADS));
    bindVertices(quadVAO_, quadbuffersVBO_[0]);
    if (V3F_C4B_T2F* mapped = orphanAndMap(GLsizeiptr(sizeof(V3F_C4B_T2F_Quad)) * capacity)) {
        quadFill_ = mapped;
        quadCapacity_ = capacity;
        // From now until drawBatchedQuads() unmaps it, the buffer must stay bound, because
        // unmapping acts on the current array buffer binding.
        quadsMapped_ = true;
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

// The caller must have checked that count quads fit and have pushed their record, which receives
// the neutral flag here.
void Renderer::fillQuads(QuadCommand* command, ssize_t first, int count) {
    const V3F_C4B_T2F* in = &command->getQuads()[first].tl;
    const uint32_t colours =
        transformVertices(in, quadFill_ + numberQuads_ * 4, size_t(count) * 4, command->getModelView());
    batchQuadCommands_.back().neutral = colours == ~0u;
    numberQuads_ += count;
}

void Renderer::fillVerticesAndIndices(const TrianglesCommand* command) {
    const ssize_t vertexCount = command->getVertexCount();
    const ssize_t indexCount = command->getIndexCount();
    if (vertexCount > 0)
        transformVertices(command->getVertices(), verts_.data() + filledVertex_, size_t(vertexCount),
                          command->getModelView());
    const uint16_t* indices = command->getIndices();
    // Indices are relative to the command's own vertices and are shifted to their place in the
    // batch: with 100 vertices already there, index 2 becomes 102. This is why filledVertex_ is
    // advanced afterwards.
    for (ssize_t i = 0; i < indexCount; ++i) indices_[filledIndex_ + i] = uint16_t(filledVertex_ + indices[i]);
    filledVertex_ += int(vertexCount);
    filledIndex_ += int(indexCount);
}

namespace {

// Draws the merged runs of a batch: neighbouring commands of one material
// (other than 0, which never merges) share one glDrawElements.
template <class Runs, class CommandOf, class IndexCountOf>
void drawMaterialRuns(const Runs& runs, CommandOf commandOf, IndexCountOf indexCountOf, uint32_t& lastMaterialID,
                      uint64_t& drawnBatches, uint64_t& drawnVertices) {
    int indexToDraw = 0;
    int startIndex = 0;
    auto drawRun = [&] {
        if (indexToDraw <= 0) return;
        // The offset is in bytes and an index has two: a start of 12 becomes 24.
        glDrawElements(GL_TRIANGLES, indexToDraw, GL_UNSIGNED_SHORT,
                       byteOffset(sizeof(GLushort) * size_t(startIndex)));
        drawnBatches++;
        drawnVertices += uint64_t(indexToDraw);
        startIndex += indexToDraw;
        indexToDraw = 0;
    };
    for (const auto& run : runs) {
        auto* command = commandOf(run);
        const uint32_t materialID = command->getMaterialID();
        // Pending indices are drawn before the new material takes effect. Ids 7, 7, 0, 0 with six
        // indices each give calls of 12, 6 and 6. lastMaterialID outlives the batch, so a
        // following batch of the same material need not apply it again.
        if (materialID != lastMaterialID || materialID == 0) {
            drawRun();
            command->useMaterial();
            lastMaterialID = materialID;
        }
        indexToDraw += indexCountOf(run);
    }
    drawRun();
}

}  // namespace

void Renderer::bindVertices(GLuint vao, GLuint vbo) {
    // The array buffer binding is not part of a vertex array object, so the buffer is bound
    // separately for the upload.
    if (useVAO_) GL::bindVAO(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
}

// After the upload: the vertex array object keeps the layout; without one it
// is set for the bound buffer.
void Renderer::setVertexLayout() {
    if (useVAO_) {
        // The pointers recorded at set-up still name the buffer, so drawing works without this
        // binding.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setVertexPointers();
    }
}

// The order matters: the upload needs the buffer bound, and setVertexLayout() may unbind it.
void Renderer::bindAndUploadVertices(GLuint vao, GLuint vbo, const void* data, size_t size) {
    bindVertices(vao, vbo);
    uploadArrayBuffer(data, GLsizeiptr(size), useMapBuffer_);
    setVertexLayout();
}

void Renderer::unbindVertices() {
    if (useVAO_) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

// Sends the quad batch to GL and empties it. lastMaterialID_ is kept, so the next batch can go on
// with the same material; flushQuads() is the variant that resets it.
void Renderer::drawBatchedQuads() {
    if (quadsMapped_) {
        // The quads were written straight into the buffer.
        glext::unmapBufferOES(GL_ARRAY_BUFFER);
        quadsMapped_ = false;
        if (numberQuads_ <= 0 || batchQuadCommands_.empty()) {
            unbindVertices();
            return;
        }
        setVertexLayout();
    } else {
        if (numberQuads_ <= 0 || batchQuadCommands_.empty()) return;
        // Uploads the filled part of the staging array, not its whole size.
        bindAndUploadVertices(quadVAO_, quadbuffersVBO_[0], quadVerts_.data(),
                              sizeof(V3F_C4B_T2F_Quad) * size_t(numberQuads_));
    }
    // The quad indices never change; the vertex array object keeps their binding.
    if (!useVAO_) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadbuffersVBO_[1]);

    drawQuadRuns();

    unbindVertices();
    batchQuadCommands_.clear();
    // Zero is also the sign for the next quad command to call beginQuadBatch().
    numberQuads_ = 0;
}

bool Renderer::drawsNeutral(const QuadCommand* command) {
    // Only the plain sprite program with nothing of the state's own to apply.
    GLProgramState* state = command->getGLProgramState();
    // Id 0 means the state carries user uniforms, which the texture-only program would not apply.
    if (!state || command->getMaterialID() == 0 || state->hasEnabledVertexAttribs()) return false;
    // The flag, not the pointer, records that the lookup was made, so a missing program is not
    // searched for again in the same frame.
    if (!spriteProgramLooked_) {
        spriteProgramLooked_ = true;
        spriteProgram_ = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    }
    return spriteProgram_ && state->getGLProgram() == spriteProgram_;
}

// Made on first use and retained until releaseGLObjects(). It may return null, in which case
// drawQuadRuns() uses the command's own material.
GLProgram* Renderer::neutralProgram() {
    if (!neutralProgram_) {
        neutralProgram_ =
            GLProgram::createWithByteArrays(shaders::positionTextureNoMVPVert, shaders::positionTextureFrag);
        if (neutralProgram_) neutralProgram_->retain();
    }
    return neutralProgram_;
}

// Neighbouring runs of one material (other than 0, which never merges) share
// one glDrawElements. A merged run whose quads are all white and opaque is
// drawn with the texture-only program when the command's is the sprite
// program: a colour of ones multiplies to the same pixels, and the per-pixel
// multiply is most of a software rasteriser's shading cost. The choice is per
// merged run, so the draw calls stay as they were.
void Renderer::drawQuadRuns() {
    int indexToDraw = 0;
    int startIndex = 0;
    auto drawRun = [&] {
        if (indexToDraw <= 0) return;
        glDrawElements(GL_TRIANGLES, indexToDraw, GL_UNSIGNED_SHORT,
                       byteOffset(sizeof(GLushort) * size_t(startIndex)));
        drawnBatches_++;
        drawnVertices_ += uint64_t(indexToDraw);
        startIndex += indexToDraw;
        indexToDraw = 0;
    };
    const size_t count = batchQuadCommands_.size();
    for (size_t i = 0; i < count;) {
        QuadCommand* command = batchQuadCommands_[i].command;
        const uint32_t materialID = batchQuadCommands_[i].materialID;
        bool neutral = batchQuadCommands_[i].neutral;
        int quads = batchQuadCommands_[i].quadCount;
        size_t end = i + 1;
        if (materialID != 0) {
            // One coloured record makes the whole merged run coloured. Two neutral quads followed
            // by three coloured ones of the same id give one run of 5 quads, 30 indices, drawn
            // with the ordinary program.
            for (; end < count && batchQuadCommands_[end].materialID == materialID; ++end) {
                neutral = neutral && batchQuadCommands_[end].neutral;
                quads += batchQuadCommands_[end].quadCount;
            }
        }
        const bool wantNeutral = neutral && drawsNeutral(command);
        // The program in use counts as part of the material: the same id still needs a new set-up
        // when a run turns from neutral to coloured or back.
        if (materialID != lastMaterialID_ || materialID == 0 || wantNeutral != lastNeutral_) {
            // The pending run draws with the program in use: nothing may
            // touch GL state before it (making the twin program does).
            drawRun();
            GLProgram* program = wantNeutral ? neutralProgram() : nullptr;
            if (program) {
                GL::bindTexture2D(command->getTextureID());
                GL::blendFunc(command->getBlendType().src, command->getBlendType().dst);
                program->use();
                program->setUniformsForBuiltins(command->getModelView());
            } else {
                command->useMaterial();
            }
            lastMaterialID_ = materialID;
            // Notes the program really in use, not the one wanted, so a failed creation counts as
            // the ordinary material.
            lastNeutral_ = program != nullptr;
        }
        indexToDraw += quads * 6;
        i = end;
    }
    drawRun();
}

// Draws the triangle batch and empties it. Without vertices or indices there is nothing to draw
// and it returns at once.
void Renderer::drawBatchedTriangles() {
    if (filledVertex_ <= 0 || filledIndex_ <= 0 || batchedCommands_.empty()) return;
    // A material last applied with the texture-only program is not this one's.
    if (lastNeutral_) {
        lastMaterialID_ = 0;
        lastNeutral_ = false;
    }

    bindAndUploadVertices(vao_, buffersVBO_[0], verts_.data(), sizeof(V3F_C4B_T2F) * size_t(filledVertex_));
    // Must follow the binding of the vertex array object, which would otherwise bring back its own
    // element buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(uint16_t)) * filledIndex_, indices_.data(), GL_STATIC_DRAW);

    // Here each command is its own run, so the first function returns it unchanged.
    drawMaterialRuns(
        batchedCommands_, [](TrianglesCommand* command) { return command; },
        [](TrianglesCommand* command) { return int(command->getIndexCount()); }, lastMaterialID_, drawnBatches_,
        drawnVertices_);

    unbindVertices();
    batchedCommands_.clear();
    filledVertex_ = 0;
    filledIndex_ = 0;
}

// Draws each transparent command on its own before going on to the next, because merging or
// delaying would break the sorted order. Groups are the exception inside: their queue batches as
// usual and is flushed at its end.
void Renderer::visitTransparentRenderQueue() {
    batchedCommands_.clear();
    filledVertex_ = 0;
    filledIndex_ = 0;
    // Taken once, so commands added while this runs are not drawn in this pass.
    const ssize_t size = transparentRenderQueue_.size();
    for (ssize_t index = 0; index < size; ++index) {
        RenderCommand* command = transparentRenderQueue_[index];
        switch (command->getType()) {
            case RenderCommand::Type::QUAD: {
                auto* quads = static_cast<QuadCommand*>(command);
                // Its own count is the estimate, since no other command will join the batch.
                processQuadCommand(quads, quads->getQuadCount());
                drawBatchedQuads();
                break;
            }
            case RenderCommand::Type::TRIANGLES:
                // A refused command has added nothing, so there is nothing to draw.
                if (processTrianglesCommand(static_cast<TrianglesCommand*>(command))) drawBatchedTriangles();
                break;
            case RenderCommand::Type::CUSTOM:
                static_cast<CustomCommand*>(command)->execute();
                break;
            case RenderCommand::Type::BATCH:
                static_cast<BatchCommand*>(command)->execute();
                break;
            case RenderCommand::Type::PRIMITIVE:
                static_cast<PrimitiveCommand*>(command)->execute();
                break;
            case RenderCommand::Type::GROUP:
                visitRenderQueue(static_cast<GroupCommand*>(command)->getRenderQueueID());
                flush();  // the group's last batch would otherwise be dropped
                break;
            case RenderCommand::Type::MESH:
                static_cast<MeshCommand*>(command)->execute();
                break;
            default:
                break;
        }
    }
}

// ---------------------------------------------------------------- culling

void Renderer::refreshCulling(const Camera* camera) {
    // Keeps the per-camera answers, so they need not be asked for again with each node.
    cullToWindow_ = services::cullsToWindow(camera);
    const Size& winSize = services::winSize();
    // A window of 960 by 640 gives 480 and 320.
    cullHalfWidth_ = winSize.width / 2;
    cullHalfHeight_ = winSize.height / 2;
    cullCamera_ = camera;
    // The scene, its cameras and the window size stay put while a camera is
    // visited; render() forgets all this. Outside a visit nothing is kept.
    cullValid_ = camera != nullptr;
}

}  // namespace engine
