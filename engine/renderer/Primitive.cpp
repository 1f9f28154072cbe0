/*
 * Wraps GL vertex and index buffers, describes how attributes read them and issues the draw. A
 * buffer gets its fixed capacity in init and its contents later through updateVertices or
 * updateIndices, both checked by fits. VertexData maps attribute indices to buffers it retains,
 * and its use method points GL at them. Primitive::draw ties these together: it checks the index
 * range, calls use, draws and then clears both buffer bindings.
 */
#include "engine/renderer/Primitive.h"

#include <climits>

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {

namespace {
// Compares count with the room left rather than adding begin and count, which could overflow. For
// a capacity of 10, begin 8 leaves room for 2, so a count of 3 fails; a count of 0 at begin 10
// passes.
bool fits(int count, int begin, int capacity) {
    return count >= 0 && begin >= 0 && begin <= capacity && count <= capacity - begin;
}
}  // namespace

// ---------------------------------------------------------------- buffers

VertexBuffer* VertexBuffer::create(int sizePerVertex, int vertexNumber) {
    return createWith<VertexBuffer>([&](VertexBuffer* buffer) { return buffer->init(sizePerVertex, vertexNumber); });
}

bool VertexBuffer::init(int sizePerVertex, int vertexNumber) {
    // The division keeps the total byte size within int without multiplying first: at 24 bytes a
    // vertex, the most allowed is 89478485.
    if (sizePerVertex <= 0 || vertexNumber <= 0 || vertexNumber > INT_MAX / sizePerVertex) return false;
    sizePerVertex_ = sizePerVertex;
    vertexNumber_ = vertexNumber;
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A null source only reserves the storage; its contents are undefined until updateVertices
    // fills them.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizePerVertex) * vertexNumber, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // glGenBuffers gives nonzero names, so 0 means that no buffer was made.
    return vbo_ != 0;
}

VertexBuffer::~VertexBuffer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool VertexBuffer::updateVertices(const void* verts, int count, int begin) {
    if (!verts || !fits(count, begin, vertexNumber_)) {
        log("VertexBuffer: %d vertices at %d do not fit %d", count, begin, vertexNumber_);
        return false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // GL takes the position and length in bytes: begin 2 with 24-byte vertices writes from byte
    // 48.
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(begin) * sizePerVertex_, GLsizeiptr(count) * sizePerVertex_, verts);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

IndexBuffer* IndexBuffer::create(IndexType type, int number) {
    return createWith<IndexBuffer>([&](IndexBuffer* buffer) { return buffer->init(type, number); });
}

bool IndexBuffer::init(IndexType type, int number) {
    // Set before the check below, because getSizePerIndex reads it.
    type_ = type;
    if (number <= 0 || number > INT_MAX / getSizePerIndex()) return false;
    indexNumber_ = number;
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(getSizePerIndex()) * number, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return vbo_ != 0;
}

IndexBuffer::~IndexBuffer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool IndexBuffer::updateIndices(const void* indices, int count, int begin) {
    if (!indices || !fits(count, begin, indexNumber_)) {
        log("IndexBuffer: %d indices at %d do not fit %d", count, begin, indexNumber_);
        return false;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(begin) * getSizePerIndex(),
                    GLsizeiptr(count) * getSizePerIndex(), indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

// ---------------------------------------------------------------- vertex data

VertexData* VertexData::create() {
    return createWith<VertexData>([](VertexData*) { return true; });
}

VertexData::~VertexData() {
    for (auto& entry : streams_) entry.second.buffer->release();
}

bool VertexData::setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream) {
    // The semantic serves both as attribute index and as bit number in the mask that use builds,
    // hence the range check.
    if (!buffer || stream.semantic < 0 || stream.semantic >= int(GL::MAX_VERTEX_ATTRIBS)) return false;
    // Retained before the old buffer is released: if both are the same object, the reverse order
    // could destroy it in between.
    buffer->retain();
    auto it = streams_.find(stream.semantic);
    if (it != streams_.end()) {
        it->second.buffer->release();
        it->second = {buffer, stream};
    } else {
        streams_.emplace(stream.semantic, Stream{buffer, stream});
    }
    return true;
}

void VertexData::removeStream(int semantic) {
    auto it = streams_.find(semantic);
    if (it == streams_.end()) return;
    it->second.buffer->release();
    streams_.erase(it);
}

void VertexData::use() {
    uint32_t flags = 0;
    // One bit per attribute: streams 0 and 3 give 1 | 8 = 9. Attributes without a stream stay out
    // of the mask.
    for (const auto& entry : streams_) flags |= 1u << entry.second.stream.semantic;
    GL::enableVertexAttribs(flags);
    for (const auto& [semantic, s] : streams_) {
        // glVertexAttribPointer records the buffer bound at the time of the call, so each stream
        // binds its own first. The pointer argument is then a byte offset into that buffer. The
        // last buffer stays bound when the method returns.
        glBindBuffer(GL_ARRAY_BUFFER, s.buffer->getVBO());
        glVertexAttribPointer(GLuint(s.stream.semantic), s.stream.size, s.stream.type,
                              s.stream.normalize ? GL_TRUE : GL_FALSE, s.buffer->getSizePerVertex(),
                              reinterpret_cast<const GLvoid*>(static_cast<intptr_t>(s.stream.offset)));
    }
}

// ---------------------------------------------------------------- primitive

Primitive* Primitive::create(VertexData* vertexData, IndexBuffer* indexBuffer, GLenum type) {
    return createWith<Primitive>([&](Primitive* primitive) {
        // The members are RefPtrs, so the primitive shares ownership of both objects.
        primitive->vertexData_ = vertexData;
        primitive->indexBuffer_ = indexBuffer;
        primitive->type_ = type;
        return true;
    });
}

Primitive::~Primitive() = default;

void Primitive::draw() {
    if (!vertexData_) return;
    // The driver is not trusted to check ranges: a draw past the buffers is refused.
    if (indexBuffer_ && !fits(count_, start_, indexBuffer_->getIndexNumber())) {
        log("Primitive: %d indices from %d exceed the index buffer", count_, start_);
        return;
    }
    vertexData_->use();
    if (indexBuffer_) {
        const GLenum type =
            indexBuffer_->getType() == IndexBuffer::IndexType::INDEX_TYPE_UINT_32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_->getVBO());
        // Indexed draws start at a byte offset, so start_ is scaled: 6 becomes 12 for 16-bit
        // indices and 24 for 32-bit ones. glDrawArrays below takes start_ as a vertex number
        // instead.
        glDrawElements(type_, count_, type,
                       reinterpret_cast<const GLvoid*>(static_cast<intptr_t>(start_) * indexBuffer_->getSizePerIndex()));
    } else {
        glDrawArrays(type_, start_, count_);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace engine
