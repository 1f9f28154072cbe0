#pragma once

#include <sys/types.h>

#include <string>

#include "engine/base/Ref.h"
#include "engine/renderer/GLTypes.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Texture2D;

// Quads sharing one texture, drawn with one glDrawElements. Keeps a client
// copy of the quads and re-uploads the vertex buffer only when they change.
class TextureAtlas : public Ref {
public:
    // 16-bit indices address this many quads; larger capacities are clamped.
    static constexpr ssize_t MAX_CAPACITY = 65536 / 4;

    TextureAtlas();
    ~TextureAtlas() override;

    bool initWithTexture(Texture2D* texture, ssize_t capacity);

    ssize_t getTotalQuads() const { return totalQuads_; }
    ssize_t getCapacity() const { return capacity_; }
    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    bool isDirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }

    // For direct writes; marks the atlas dirty.
    V3F_C4B_T2F_Quad* getQuads();
    const uint16_t* getIndices() const { return indices_; }

    // Each of these refuses, with a log line, an index outside the atlas.
    void updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    void insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    void removeQuadAtIndex(ssize_t index);
    void removeAllQuads() { totalQuads_ = 0; }
    void increaseTotalQuadsWith(ssize_t amount);
    bool resizeCapacity(ssize_t newCapacity);

    void drawQuads();
    void drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start);

    std::string getDescription() const;

protected:
    void setupIndices();
    void setupVBOandVAO();
    void mapBuffers();
    void releaseGLObjects();
    static ssize_t clampCapacity(ssize_t capacity);

    uint16_t* indices_ = nullptr;
    GLuint VAOname_ = 0;
    GLuint buffersVBO_[2] = {0, 0};
    bool dirty_ = false;
    ssize_t totalQuads_ = 0;
    ssize_t capacity_ = 0;
    Texture2D* texture_ = nullptr;
    V3F_C4B_T2F_Quad* quads_ = nullptr;
};

}  // namespace engine
