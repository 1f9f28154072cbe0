// The floor for bench_sprites: the same picture drawn by a minimal raw
// OpenGL ES 2.0 program, no engine. N alpha-blended (ONE, ONE_MINUS_SRC_ALPHA)
// 32 px sprites of one premultiplied disc texture bounce around 1280 x 720;
// each frame moves them on the CPU, writes four vertices per sprite into an
// orphaned, mapped buffer and draws them with one glDrawElements per 16,384
// quads, with a texture-only fragment shader. Same two figures as
// bench_sprites:
//   busy      start of a frame to a glFinish after its draw calls;
//   interval  frames back to back with only the buffer swap between them
//             (queued work drained once at the end and counted).
// By default the context has no depth or stencil buffer and a frame clears
// colour alone; --depth asks for 24-bit depth and 8-bit stencil and clears
// colour and depth, as the engine's window does, to show what that costs.
#include <SDL.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The defaults of a run without arguments. The side sets both the texture's size and the sprite's
// size on screen, so one texel covers one pixel.
struct Options {
    long sprites = 1000;
    long frames = 300;
    long side = 32;
    bool nearest = false;
    bool depth = false;
    bool headless = false;
};

// Accepts text only if all of it is a decimal number from 1 to max: "12x" stops at the x and
// fails, and a number too big for long is clamped by strtol and then fails against max. On failure
// out keeps its old value.
bool parseCount(const char* text, long max, long* out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!text[0] || *end || value < 1 || value > max) return false;
    *out = value;
    return true;
}

// Returns the exit status for bad arguments, 2, which main passes on; failed setup ends with 1
// instead.
int usage() {
    std::fprintf(stderr,
                 "usage: bench_floor [--sprites N] [--frames F] [--side PIXELS] [--filter nearest|linear] [--depth]\n"
                 "                   [--headless]\n");
    return 2;
}

// The attribute pointers in the frame take their offsets and stride from this struct, so a change
// of field types here must be matched there.
struct Vertex {
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};
// Three floats, four bytes and two floats give 12 + 4 + 8 = 24, with no padding.
static_assert(sizeof(Vertex) == 24, "the engine's vertex layout");

// Four vertices per quad make 65,536 vertices, so the highest index is 65,535, the last a GLushort
// can hold. A larger batch would wrap its indices round to the first quads.
constexpr int kQuadsPerDraw = 16384;  // 16-bit indices

// The colour is part of the vertex but is not handed on to the fragment shader, so it has no
// effect on the picture.
const char* kVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_projection * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* kFragmentShader = R"(
precision lowp float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Returns a compiled shader, or prints the compile log and ends the program, so callers need not
// check the result. It needs a current context.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "bench_floor: shader: %s\n", log);
        std::exit(1);
    }
    return shader;
}

// The centre of a sprite in pixels, and its velocity in pixels per frame rather than per second,
// so a slow machine draws the same motion as a fast one.
struct Sprite {
    float x, y, vx, vy;
};

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value fails this test, matches no later branch and ends
        // in usage().
        if (arg == "--sprites" && i + 1 < argc) {
            if (!parseCount(argv[++i], 10000000, &options.sprites)) return usage();
        } else if (arg == "--frames" && i + 1 < argc) {
            if (!parseCount(argv[++i], 10000000, &options.frames)) return usage();
        } else if (arg == "--side" && i + 1 < argc) {
            if (!parseCount(argv[++i], 1024, &options.side)) return usage();
        } else if (arg == "--filter" && i + 1 < argc) {
            const std::string filter = argv[++i];
            if (filter != "nearest" && filter != "linear") return usage();
            options.nearest = filter == "nearest";
        } else if (arg == "--depth") {
            options.depth = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else {
            return usage();
        }
    }

    // The hint must come before SDL_Init, which is when the video driver is picked.
    if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
        return 1;
    }
    const int width = 1280, height = 720;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // The zeros are needed because SDL asks for a 16-bit depth buffer by default. All these
    // attributes must be set before the window is created.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, options.depth ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bench_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bench_floor: no OpenGL ES 2.0 context could be made (try --headless): %s\n",
                     SDL_GetError());
        return 1;
    }
    // Without this the swap could wait for the display's refresh, and the interval figure would
    // show the screen's rate instead of the drawing cost.
    SDL_GL_SetSwapInterval(0);
    // The mapping calls belong to an extension, not to core OpenGL ES 2.0, so they are looked up
    // at run time, once the context exists.
    auto mapBuffer = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(SDL_GL_GetProcAddress("glMapBufferOES"));
    auto unmapBuffer = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(SDL_GL_GetProcAddress("glUnmapBufferOES"));
    if (!mapBuffer || !unmapBuffer) {
        std::fprintf(stderr, "bench_floor: no GL_OES_mapbuffer\n");
        return 1;
    }

    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
    // Bound locations take effect at the next link, so these calls must precede glLinkProgram. The
    // numbers match the glVertexAttribPointer calls in the frame.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    glUseProgram(program);
    // Points to clip space, y up, as the engine's 2D projection.
    const float projection[16] = {2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    // The matrix is stored by columns, so the last four values are the offset: x = 0 gives -1, x =
    // 640 gives 0 and x = 1280 gives 1.
    glUniformMatrix4fv(glGetUniformLocation(program, "u_projection"), 1, GL_FALSE, projection);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);

    // The disc of bench_sprites, premultiplied.
    const int side = int(options.side);
    std::vector<unsigned char> px(size_t(side) * size_t(side) * 4, 0);
    // Distances run between pixel centres. With side 32 the centre is 15.5 and the radius 16:
    // pixel (0, 15) has a squared distance of 240.5, within 256, and is drawn, while corner (0, 0)
    // has 480.5 and stays transparent.
    const float centre = (float(side) - 1.0f) / 2.0f, radius = float(side) / 2.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = float(x) - centre, dy = float(y) - centre;
            if (dx * dx + dy * dy > radius * radius) continue;
            unsigned char* p = &px[(size_t(y) * size_t(side) + size_t(x)) * 4];
            p[0] = 255;
            // The ramps stay within a byte: at side 32 the last column gives 128 + 123 = 251.
            // Alpha is 255 inside the disc and 0 with black outside, so the premultiplied colours
            // equal the plain ones.
            p[1] = static_cast<unsigned char>(128 + x * 127 / side);
            p[2] = static_cast<unsigned char>(64 + y * 191 / side);
            p[3] = 255;
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    const GLint filter = options.nearest ? GL_NEAREST : GL_LINEAR;
    // The default minifying filter expects mipmaps, and none are uploaded, so it must be replaced
    // for the texture to be usable. Clamping is likewise what OpenGL ES 2.0 demands for sides that
    // are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    std::vector<GLushort> indices(size_t(kQuadsPerDraw) * 6);
    for (int q = 0; q < kQuadsPerDraw; ++q) {
        // Quad 1 starts at vertex 4 and gets 4, 5, 6 and 7, 6, 5: two triangles sharing the
        // diagonal. The pattern is the same for each batch, so one static index buffer serves them
        // all.
        const GLushort b = GLushort(q * 4);
        const GLushort quad[6] = {b, GLushort(b + 1), GLushort(b + 2), GLushort(b + 3), GLushort(b + 2),
                                  GLushort(b + 1)};
        std::memcpy(&indices[size_t(q) * 6], quad, sizeof quad);
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    // This buffer stays bound from here on; the frame's upload, mapping and attribute pointers all
    // rely on it.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glViewport(0, 0, width, height);

    // The fixed seed starts each run of the same build from the same sprites. Speeds lie between
    // -4 and 4 pixels per frame on each axis.
    std::mt19937 rng(20240601u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Sprite> sprites(size_t(options.sprites));
    for (Sprite& s : sprites) s = {unit(rng) * width, unit(rng) * height, unit(rng) * 8 - 4, unit(rng) * 8 - 4};

    const float half = float(side) / 2.0f;
    const GLbitfield clearBits = options.depth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
    // Advances every sprite by one step and draws it, but neither finishes nor swaps, so that each
    // timing loop below can place those calls itself.
    auto frame = [&] {
        glClear(clearBits);
        for (size_t first = 0; first < sprites.size(); first += kQuadsPerDraw) {
            // With 40,000 sprites the batches hold 16,384, 16,384 and 7,232.
            const size_t count = std::min(sprites.size() - first, size_t(kQuadsPerDraw));
            // Fresh storage for each batch lets the mapping go ahead without waiting for the GPU
            // to finish reading the previous batch's vertices.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * 4 * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
            auto* v = static_cast<Vertex*>(mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES));
            for (size_t i = first; i < first + count; ++i, v += 4) {
                Sprite& s = sprites[i];
                s.x += s.vx;
                s.y += s.vy;
                // The centre is tested, not the edge, so up to about half a sprite shows beyond
                // the border before it turns back.
                if (s.x < 0.0f || s.x > width) s.vx = -s.vx;
                if (s.y < 0.0f || s.y > height) s.vy = -s.vy;
                const float x0 = s.x - half, y0 = s.y - half, x1 = s.x + half, y1 = s.y + half;
                // Corners go top left, bottom left, top right, bottom right, the order the indices
                // expect. The texture's v runs downwards while y runs up, so the first row of
                // pixels lands at the top.
                v[0] = {x0, y1, 0, 255, 255, 255, 255, 0, 0};
                v[1] = {x0, y0, 0, 255, 255, 255, 255, 0, 1};
                v[2] = {x1, y1, 0, 255, 255, 255, 255, 1, 0};
                v[3] = {x1, y0, 0, 255, 255, 255, 255, 1, 1};
            }
            // The buffer must be unmapped before the draw call may read from it.
            unmapBuffer(GL_ARRAY_BUFFER);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, r)));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, u)));
            glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
        }
    };

    // These frames take first-use costs, such as the driver's late setup, out of the figures; the
    // glFinish after them keeps their work out of the first timed frame.
    for (int i = 0; i < 2; ++i) {  // warm up
        frame();
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    double busySeconds = 0.0;
    for (long f = 0; f < options.frames; ++f) {
        const Clock::time_point start = Clock::now();
        frame();
        // GL calls may return before the GPU has drawn anything, so the clock is read only after
        // this wait. The swap comes later and is not counted.
        glFinish();
        busySeconds += since(start);
        SDL_GL_SwapWindow(window);
    }
    // Empties the queue left by the first loop before the second clock starts.
    glFinish();
    const Clock::time_point loopStart = Clock::now();
    for (long f = 0; f < options.frames; ++f) {
        frame();
        SDL_GL_SwapWindow(window);
    }
    // Work still queued after the last swap belongs to the measured frames, so it is awaited
    // before the clock is read.
    glFinish();
    const double loopSeconds = since(loopStart);

    const double frames = double(options.frames);
    // The draw calls are per frame, rounded up: 40,000 sprites give 56,383 / 16,384, which is 3.
    std::printf("floor: sprites %ld, side %ld, filter %s, %s: busy %.3f ms, interval %.3f ms per frame, "
                "draw calls %ld\n",
                options.sprites, options.side, options.nearest ? "nearest" : "linear",
                options.depth ? "depth 24 + stencil 8, colour and depth cleared" : "no depth or stencil",
                busySeconds * 1000.0 / frames, loopSeconds * 1000.0 / frames,
                (options.sprites + kQuadsPerDraw - 1) / kQuadsPerDraw);

    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
