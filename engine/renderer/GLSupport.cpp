/*
 * Decides whether vertex array objects and buffer mapping can be used, and keeps both answers in
 * one shared State. Queries go through work(), which computes them while known is false; refresh()
 * and allow() clear that flag, so the next query decides again.
 */
#include "engine/renderer/GLSupport.h"

#include "engine/base/Configuration.h"
#include "engine/platform/GLHeaders.h"

namespace engine::GLSupport {

namespace {
struct State {
    bool known = false;
    bool vao = false;
    bool map = false;
    bool allowVAO = true;
    bool allowMap = true;
};
State& state() {
    static State s;
    return s;
}
void work() {
    State& s = state();
    if (s.known) return;
    Configuration* conf = Configuration::getInstance();
    // Evaluated left to right, so a disallowed path does not load its entry points.
    s.vao = s.allowVAO && conf->supportsShareableVAO() && glext::loadVertexArrayObject();
    // Mapping is its own extension: having VAOs says nothing about it.
    s.map = s.allowMap && conf->checkForGLExtension("GL_OES_mapbuffer") && glext::loadMapBuffer();
    s.known = true;
}
}  // namespace

bool vertexArrayObjects() {
    work();
    return state().vao;
}

bool mapBuffer() {
    work();
    return state().map;
}

void refresh() { state().known = false; }

void allow(bool vertexArrayObjects, bool mapBuffer) {
    state().allowVAO = vertexArrayObjects;
    state().allowMap = mapBuffer;
    refresh();
}

}  // namespace engine::GLSupport
