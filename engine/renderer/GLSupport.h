#pragma once

namespace engine::GLSupport {

// Whether the renderer's buffers use OES vertex array objects / OES map
// buffer: the extension is listed and its entry points resolve. Worked out
// on first use after each refresh (the renderer refreshes when it gets its
// GL view).
bool vertexArrayObjects();
bool mapBuffer();
void refresh();

// Turns paths off even where the GPU has them (tests, benchmarks); both
// allowed by default. Takes effect for buffers set up afterwards.
void allow(bool vertexArrayObjects, bool mapBuffer);

}  // namespace engine::GLSupport
