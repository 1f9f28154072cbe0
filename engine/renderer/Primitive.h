#pragma once

#include <cstddef>
#include <map>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLTypes.h"

namespace engine {

// A GL vertex buffer with its stride.
class VertexBuffer : public Ref {
public:
    static VertexBuffer* create(int sizePerVertex, int vertexNumber);

    ~VertexBuffer() override;

    // Copies `count` vertices from `verts` to vertex `begin`; false when
    // they do not fit.
    bool updateVertices(const void* verts, int count, int begin);

    GLuint getVBO() const { return vbo_; }
    int getSizePerVertex() const { return sizePerVertex_; }
    int getVertexNumber() const { return vertexNumber_; }

protected:
    friend struct Creator;
    VertexBuffer() = default;
    bool init(int sizePerVertex, int vertexNumber);

    GLuint vbo_ = 0;
    int sizePerVertex_ = 0;
    int vertexNumber_ = 0;
};

// A GL index buffer of 16- or 32-bit indices.
class IndexBuffer : public Ref {
public:
    enum class IndexType { INDEX_TYPE_SHORT_16 = 0, INDEX_TYPE_UINT_32 = 1 };

    static IndexBuffer* create(IndexType type, int number);

    ~IndexBuffer() override;

    bool updateIndices(const void* indices, int count, int begin);

    GLuint getVBO() const { return vbo_; }
    IndexType getType() const { return type_; }
    int getSizePerIndex() const { return type_ == IndexType::INDEX_TYPE_SHORT_16 ? 2 : 4; }
    int getIndexNumber() const { return indexNumber_; }

protected:
    friend struct Creator;
    IndexBuffer() = default;
    bool init(IndexType type, int number);

    GLuint vbo_ = 0;
    IndexType type_ = IndexType::INDEX_TYPE_SHORT_16;
    int indexNumber_ = 0;
};

// How one attribute reads its vertex buffer.
struct VertexStreamAttribute {
    bool normalize = false;
    int offset = 0;    // bytes
    int semantic = 0;  // attribute index
    GLenum type = 0;
    int size = 0;  // components
};

// Attribute streams by attribute index, each with the buffer that holds it.
class VertexData : public Ref {
public:
    static VertexData* create();
    ~VertexData() override;

    // Retains the buffer; a stream for the same attribute is replaced.
    bool setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream);
    void removeStream(int semantic);
    size_t getVertexStreamCount() const { return streams_.size(); }

    void use();

protected:
    friend struct Creator;
    VertexData() = default;

    struct Stream {
        VertexBuffer* buffer;
        VertexStreamAttribute stream;
    };
    std::map<int, Stream> streams_;
};

// One draw of vertex data, indexed or not.
class Primitive : public Ref {
public:
    static Primitive* create(VertexData* vertexData, IndexBuffer* indexBuffer, GLenum type);
    ~Primitive() override;

    void setStart(int start) { start_ = start; }
    void setCount(int count) { count_ = count; }
    int getStart() const { return start_; }
    int getCount() const { return count_; }
    GLenum getType() const { return type_; }
    VertexData* getVertexData() const { return vertexData_; }
    IndexBuffer* getIndexBuffer() const { return indexBuffer_; }

    void draw();

protected:
    friend struct Creator;
    Primitive() = default;

    RefPtr<VertexData> vertexData_;
    RefPtr<IndexBuffer> indexBuffer_;  // may be null
    int start_ = 0;
    int count_ = 0;
    GLenum type_ = 0;
};

}  // namespace engine
