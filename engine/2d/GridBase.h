#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;
class Texture2D;

// Redirects drawing into a texture through a framebuffer of its own.
class Grabber : public Ref {
public:
    Grabber();
    ~Grabber() override;

    // Attaches the texture as the colour target; false when the GPU cannot
    // render into it.
    bool grab(Texture2D* texture);
    void beforeRender(Texture2D* texture);
    void afterRender(Texture2D* texture);

    uint32_t getFramebuffer() const { return fbo_; }

private:
    uint32_t fbo_ = 0;
    int32_t oldFBO_ = 0;
    float oldClearColor_[4] = {0, 0, 0, 0};
};

// The bracket a grid effect draws through: the subtree goes into the
// grid's texture, then the effect draws that texture as its mesh. The mesh
// operations belong to the effects; the base draws nothing.
class GridBase : public Ref {
public:
    ~GridBase() override;

    // Draws the grabbed texture as the effect's mesh.
    virtual void drawGrid() {}
    // Gets the mesh ready to be drawn again.
    virtual void resetGrid() {}
    // Rebuilds the mesh's vertices.
    virtual void updateVertices() {}

    // Takes the texture the subtree is drawn into (retained); false when it
    // cannot be rendered into.
    bool initWithTexture(Texture2D* texture);

    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    Texture2D* getTexture() const { return texture_; }
    Grabber* getGrabber() const { return grabber_; }

    void beforeDraw();
    void afterDraw(Node* target);
    void set2DProjection();

protected:
    GridBase() = default;

    bool active_ = false;
    RefPtr<Texture2D> texture_;
    RefPtr<Grabber> grabber_;
    int32_t directorProjection_ = 0;

private:
    GridBase(const GridBase&) = delete;
    GridBase& operator=(const GridBase&) = delete;
};

}  // namespace engine
