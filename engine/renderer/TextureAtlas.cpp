/*
 * Keeps an array of textured quads in CPU memory, mirrors it into GL vertex and index buffers, and
 * draws ranges of it with one texture. Edits to quads touch only the CPU array and set dirty_; the
 * next draw uploads the used quads and clears the flag. Initialisation picks one of two paths,
 * with or without a vertex array object, and drawing follows it by testing VAOname_.
 * initWithTexture must succeed before quads are edited or drawn, and creating, resizing, drawing
 * and destroying need the GL context current.
 */
#include "engine/renderer/TextureAtlas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Console.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLSupport.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {
constexpr size_t kQuadBytes = sizeof(V3F_C4B_T2F_Quad);
// Two triangles of three 16-bit indices each, so 12 bytes per quad.
constexpr size_t kIndexBytesPerQuad = 6 * sizeof(uint16_t);

// While a buffer object is bound, GL reads its pointer arguments as byte offsets into that buffer,
// hence the cast.
const GLvoid* byteOffset(size_t offset) { return reinterpret_cast<const GLvoid*>(offset); }

// GL ties each pointer to the buffer bound to GL_ARRAY_BUFFER at the time of the call, so the
// vertex buffer must be bound first. The stride is one vertex, not one quad.
void setVertexPointers() {
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          byteOffset(offsetof(V3F_C4B_T2F, vertices)));
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F),
                          byteOffset(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          byteOffset(offsetof(V3F_C4B_T2F, texCoords)));
}
}  // namespace

TextureAtlas::TextureAtlas() = default;

TextureAtlas::~TextureAtlas() {
    std::free(quads_);
    std::free(indices_);
    releaseGLObjects();
    if (texture_) texture_->release();
}

// Zeroes the names after deletion, so a second call does nothing and initWithTexture can create
// new objects.
void TextureAtlas::releaseGLObjects() {
    if (buffersVBO_[0] || buffersVBO_[1]) glDeleteBuffers(2, buffersVBO_);
    buffersVBO_[0] = buffersVBO_[1] = 0;
    if (VAOname_) {
        glext::deleteVertexArraysOES(1, &VAOname_);
        GL::bindVAO(0);
        VAOname_ = 0;
    }
}

// A negative capacity becomes 0 and one above MAX_CAPACITY is cut with a log line; neither counts
// as an error for the callers.
ssize_t TextureAtlas::clampCapacity(ssize_t capacity) {
    if (capacity < 0) return 0;
    if (capacity > MAX_CAPACITY) {
        log("TextureAtlas: capacity %ld cut to %ld, what 16-bit indices can address", long(capacity),
            long(MAX_CAPACITY));
        return MAX_CAPACITY;
    }
    return capacity;
}

// May be called again on a live atlas: old arrays and GL objects go first. On failure the atlas is
// left with no arrays, capacity 0 and no texture.
bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity) {
    capacity = clampCapacity(capacity);
    std::free(quads_);
    std::free(indices_);
    quads_ = nullptr;
    indices_ = nullptr;
    releaseGLObjects();

    totalQuads_ = 0;
    capacity_ = capacity;
    // Retain comes before release so that passing the texture already held cannot destroy it in
    // between.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;

    quads_ = static_cast<V3F_C4B_T2F_Quad*>(std::malloc(kQuadBytes * size_t(capacity)));
    indices_ = static_cast<uint16_t*>(std::malloc(kIndexBytesPerQuad * size_t(capacity)));
    // malloc of zero bytes may return null, so null is a failure only when capacity is above 0.
    if ((!quads_ || !indices_) && capacity > 0) {
        std::free(quads_);
        std::free(indices_);
        quads_ = nullptr;
        indices_ = nullptr;
        capacity_ = 0;
        if (texture_) texture_->release();
        texture_ = nullptr;
        return false;
    }
    if (quads_) std::fill_n(quads_, capacity, V3F_C4B_T2F_Quad{});
    if (indices_) std::memset(indices_, 0, kIndexBytesPerQuad * size_t(capacity));

    setupIndices();
    if (GLSupport::vertexArrayObjects()) {
        setupVBOandVAO();
    } else {
        glGenBuffers(2, buffersVBO_);
        mapBuffers();
    }
    dirty_ = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture) {
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// The caller can write through the returned pointer, so the quads are marked dirty up front. A
// draw clears that mark, so call this again before later writes; resizing or initialising again
// can invalidate the pointer.
V3F_C4B_T2F_Quad* TextureAtlas::getQuads() {
    dirty_ = true;
    return quads_;
}

// Quad i owns vertices 4i to 4i+3, and its two triangles share the edge between the second and
// third. For i = 2, v is 8 and the indices are 8, 9, 10 and 11, 10, 9.
void TextureAtlas::setupIndices() {
    for (ssize_t i = 0; i < capacity_; ++i) {
        const auto v = static_cast<uint16_t>(i * 4);
        uint16_t* q = indices_ + i * 6;
        q[0] = v;
        q[1] = uint16_t(v + 1);
        q[2] = uint16_t(v + 2);
        q[3] = uint16_t(v + 3);
        q[4] = uint16_t(v + 2);
        q[5] = uint16_t(v + 1);
    }
}

void TextureAtlas::setupVBOandVAO() {
    glext::genVertexArraysOES(1, &VAOname_);
    GL::bindVAO(VAOname_);
    glGenBuffers(2, buffersVBO_);
    glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadBytes * size_t(capacity_)), quads_, GL_DYNAMIC_DRAW);
    for (GLuint attrib :
         {GLProgram::VERTEX_ATTRIB_POSITION, GLProgram::VERTEX_ATTRIB_COLOR, GLProgram::VERTEX_ATTRIB_TEX_COORD})
        glEnableVertexAttribArray(attrib);
    setVertexPointers();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kIndexBytesPerQuad * size_t(capacity_)), indices_,
                 GL_STATIC_DRAW);
    // The VAO records the element buffer binding, so it must be unbound before that binding is
    // cleared, or it would lose its index buffer.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Reallocates both buffers at full capacity under their existing names, so a VAO that refers to
// them stays valid.
void TextureAtlas::mapBuffers() {
    // Without this, the element buffer calls below would change whichever VAO is bound.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadBytes * size_t(capacity_)), quads_, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kIndexBytesPerQuad * size_t(capacity_)), indices_,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index) {
    if (!quad || index < 0 || index >= capacity_) {
        log("TextureAtlas: updateQuad at %ld outside capacity %ld", long(index), long(capacity_));
        return;
    }
    // Writing past the end extends the count: with 2 quads, index 5 makes it 6, and slots 2 to 4
    // keep what they held.
    if (index + 1 > totalQuads_) totalQuads_ = index + 1;
    quads_[index] = *quad;
    dirty_ = true;
}

// An index equal to totalQuads_ appends. A full atlas refuses the quad; it does not grow.
void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index) {
    if (!quad || totalQuads_ >= capacity_ || index < 0 || index > totalQuads_) {
        log("TextureAtlas: insertQuad at %ld refused (%ld of %ld quads)", long(index), long(totalQuads_),
            long(capacity_));
        return;
    }
    const ssize_t moving = totalQuads_ - index;
    totalQuads_++;
    // The ranges overlap, so copying runs from the back. With 4 quads and index 1, quads 1 to 3
    // move to 2 to 4.
    if (moving > 0) std::copy_backward(quads_ + index, quads_ + totalQuads_ - 1, quads_ + totalQuads_);
    quads_[index] = *quad;
    dirty_ = true;
}

void TextureAtlas::removeQuadAtIndex(ssize_t index) {
    if (index < 0 || index >= totalQuads_) {
        log("TextureAtlas: removeQuadAtIndex %ld outside %ld quads", long(index), long(totalQuads_));
        return;
    }
    const ssize_t moving = totalQuads_ - 1 - index;
    // Closes the gap front to back, which suits an overlapping move to the left. With 4 quads and
    // index 1, quads 2 and 3 move to 1 and 2.
    if (moving > 0) std::copy(quads_ + index + 1, quads_ + totalQuads_, quads_ + index);
    totalQuads_--;
    dirty_ = true;
}

void TextureAtlas::increaseTotalQuadsWith(ssize_t amount) {
    // Comparing with the remaining room avoids overflow in totalQuads_ + amount.
    if (amount < 0 || amount > capacity_ - totalQuads_) {
        log("TextureAtlas: %ld more quads do not fit (%ld of %ld)", long(amount), long(totalQuads_), long(capacity_));
        return;
    }
    totalQuads_ += amount;
}

bool TextureAtlas::resizeCapacity(ssize_t newCapacity) {
    newCapacity = clampCapacity(newCapacity);
    if (newCapacity == capacity_) return true;
    const ssize_t oldCapacity = capacity_;

    // Shrinking drops the quads at the end.
    totalQuads_ = std::min(totalQuads_, newCapacity);
    capacity_ = newCapacity;

    if (newCapacity == 0) {
        std::free(quads_);
        std::free(indices_);
        quads_ = nullptr;
        indices_ = nullptr;
    } else {
        auto* quads = static_cast<V3F_C4B_T2F_Quad*>(std::realloc(quads_, kQuadBytes * size_t(newCapacity)));
        // A successful realloc has already invalidated the old pointer, so each result is stored
        // before either failure is handled; the cleanup below then frees whichever blocks are
        // current.
        if (quads) quads_ = quads;
        auto* indices = static_cast<uint16_t*>(std::realloc(indices_, kIndexBytesPerQuad * size_t(newCapacity)));
        if (indices) indices_ = indices;
        if (!quads || !indices) {
            std::free(quads_);
            std::free(indices_);
            quads_ = nullptr;
            indices_ = nullptr;
            capacity_ = 0;
            totalQuads_ = 0;
            return false;
        }
    }
    if (newCapacity > oldCapacity) {
        // realloc leaves the added tail uninitialised, so it is cleared; the existing quads are
        // kept.
        std::fill(quads_ + oldCapacity, quads_ + newCapacity, V3F_C4B_T2F_Quad{});
        std::memset(indices_ + oldCapacity * 6, 0, kIndexBytesPerQuad * size_t(newCapacity - oldCapacity));
    }

    setupIndices();
    mapBuffers();
    dirty_ = true;
    return true;
}

void TextureAtlas::drawQuads() { drawNumberOfQuads(totalQuads_, 0); }

void TextureAtlas::drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start) {
    if (numberOfQuads == 0) return;
    // start is checked first so the subtraction cannot go negative, and no sum is formed that
    // could overflow.
    if (numberOfQuads < 0 || start < 0 || start > capacity_ || numberOfQuads > capacity_ - start) {
        log("TextureAtlas: %ld quads from %ld outside capacity %ld", long(numberOfQuads), long(start),
            long(capacity_));
        return;
    }
    GL::bindTexture2D(texture_ ? texture_->getName() : 0);

    const GLsizeiptr usedBytes = GLsizeiptr(kQuadBytes * size_t(totalQuads_));
    if (VAOname_) {
        if (dirty_) {
            glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
            // Passing null gives the buffer fresh storage, so the driver need not wait for earlier
            // draws still reading the old contents.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadBytes * size_t(capacity_)), nullptr, GL_DYNAMIC_DRAW);
            void* buf = GLSupport::mapBuffer() ? glext::mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
            if (buf) {
                std::memcpy(buf, quads_, size_t(usedBytes));
                glext::unmapBufferOES(GL_ARRAY_BUFFER);
            } else {
                // Used when mapping is unsupported or returned null.
                glBufferSubData(GL_ARRAY_BUFFER, 0, usedBytes, quads_);
            }
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            dirty_ = false;
        }
        GL::bindVAO(VAOname_);
        // The offset is in bytes: start = 2 begins 24 bytes into the index buffer, and 3 quads
        // draw 18 indices.
        glDrawElements(GL_TRIANGLES, GLsizei(numberOfQuads * 6), GL_UNSIGNED_SHORT,
                       byteOffset(kIndexBytesPerQuad * size_t(start)));
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
        if (dirty_) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, usedBytes, quads_);
            dirty_ = false;
        }
        // No VAO holds the attribute state on this path, so it is set again for each draw.
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setVertexPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
        glDrawElements(GL_TRIANGLES, GLsizei(numberOfQuads * 6), GL_UNSIGNED_SHORT,
                       byteOffset(kIndexBytesPerQuad * size_t(start)));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    Renderer* renderer = Renderer::current();
    renderer->addDrawnBatches(1);
    // Counts indices, not distinct vertices: 10 quads add 60, though they store 40 vertices.
    renderer->addDrawnVertices(uint64_t(numberOfQuads) * 6);
}

std::string TextureAtlas::getDescription() const {
    char text[64];
    std::snprintf(text, sizeof text, "<TextureAtlas | totalQuads = %d>", int(totalQuads_));
    return text;
}

}  // namespace engine
