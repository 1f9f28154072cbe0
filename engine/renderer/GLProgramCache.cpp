/*
 * Compiles and links the built-in shader programs and hands them out by key. The first
 * getInstance() creates one shared cache, which walks a static table of keys and shader sources
 * and stores a program for each row in programs_. The map holds one reference per program, so a
 * looked-up pointer is borrowed: a caller that keeps it beyond the cache's life must retain it.
 * Row numbers in the table are the Type values, and both loading and keyForType() depend on that
 * match.
 */
#include "engine/renderer/GLProgramCache.h"

#include <cstdio>
#include <new>

#include "engine/base/Configuration.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/shaders/BuiltinShaders.h"

namespace engine {

namespace {

// Holds the one reference that destroyInstance() gives up; null before the first use and again
// after destruction.
GLProgramCache* instance = nullptr;

struct BuiltIn {
    const char* key;
    std::string vert;
    std::string frag;
};

// Built on first use: some sources are assembled from shared snippets.
const BuiltIn* builtIns() {
    // Rows are indexed by Type, so a new program needs its row and its enum entry at the same
    // position. Row 9, for example, must stay the kShaderType_Position_uColor entry. A missing row
    // would still compile, leaving a null key at the end of the table.
    static const BuiltIn table[GLProgramCache::kShaderType_MAX] = {
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, shaders::positionTextureColorVert,
         shaders::positionTextureColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, shaders::positionTextureColorNoMVPVert,
         shaders::positionTextureColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, shaders::positionTextureColorVert,
         shaders::positionTextureColorAlphaTestFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, shaders::positionTextureColorNoMVPVert,
         shaders::positionTextureColorAlphaTestFrag},
        {GLProgram::SHADER_NAME_POSITION_COLOR, shaders::positionColorVert, shaders::positionColorFrag},
        {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, shaders::positionTextureColorNoMVPVert,
         shaders::positionColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE, shaders::positionTextureVert, shaders::positionTextureFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, shaders::positionTextureVert,
         shaders::positionTextureUColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, shaders::positionTextureColorVert,
         shaders::positionTextureA8ColorFrag},
        {GLProgram::SHADER_NAME_POSITION_U_COLOR, shaders::positionUColorVert, shaders::positionColorFrag},
        {GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, shaders::positionLengthTextureColorVert,
         shaders::positionLengthTextureColorFrag},
        {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, shaders::positionTextureColorVert,
         shaders::labelDistanceFieldNormalFrag},
        {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, shaders::positionTextureColorVert,
         shaders::labelDistanceFieldGlowFrag},
        {GLProgram::SHADER_NAME_LABEL_NORMAL, shaders::positionTextureColorVert, shaders::labelNormalFrag},
        {GLProgram::SHADER_NAME_LABEL_OUTLINE, shaders::positionTextureColorVert, shaders::labelOutlineFrag},
        {GLProgram::SHADER_3D_POSITION, shaders::position3DTextureVert, shaders::color3DFrag},
        {GLProgram::SHADER_3D_POSITION_TEXTURE, shaders::position3DTextureVert, shaders::colorTexture3DFrag},
        {GLProgram::SHADER_3D_SKINPOSITION_TEXTURE, shaders::skinPositionTextureVert, shaders::colorTexture3DFrag},
        {GLProgram::SHADER_3D_POSITION_NORMAL, shaders::positionNormalTextureVert, shaders::colorNormalFrag},
        {GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE, shaders::positionNormalTextureVert,
         shaders::colorNormalTextureFrag},
        {GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE, shaders::skinPositionNormalTextureVert,
         shaders::colorNormalTextureFrag},
    };
    return table;
}

}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!instance) {
        // The pointer is set before loading starts, so a nested getInstance() call would get this
        // same object instead of starting a second load. When the allocation fails, null is
        // returned and the next call tries again.
        instance = new (std::nothrow) GLProgramCache();
        if (instance) instance->loadDefaultGLPrograms();
    }
    return instance;
}

void GLProgramCache::destroyInstance() {
    if (instance) {
        // The global is cleared before the release, so code running during destruction can't pick
        // up the dying cache through it.
        GLProgramCache* cache = instance;
        instance = nullptr;
        cache->release();
    }
}

GLProgramCache::GLProgramCache() = default;

GLProgramCache::~GLProgramCache() {
    // Drops only the map's own reference; a program retained elsewhere, such as by a
    // GLProgramState, lives on.
    for (auto& entry : programs_) entry.second->release();
}

const char* GLProgramCache::keyForType(int type) {
    // Valid numbers run from 0 to kShaderType_MAX - 1, here 0 to 20; -1 or 21 gives null instead
    // of reading outside the table.
    return type >= 0 && type < kShaderType_MAX ? builtIns()[type].key : nullptr;
}

GLProgram* GLProgramCache::getGLProgram(std::string_view key) const {
    // An unknown key gives null and doesn't trigger a load.
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    // Retaining first matters when the same program is added again under its key: releasing the
    // old entry first could destroy the very object being stored.
    program->retain();
    auto it = programs_.find(key);
    if (it != programs_.end()) {
        it->second->release();
        it->second = program;
    } else {
        programs_.emplace(key, program);
    }
}

void GLProgramCache::loadDefaultGLPrograms() {
    for (int type = 0; type < kShaderType_MAX; ++type) {
        // The callback returns true whatever the compile or link result, so a broken program is
        // still stored and its key still resolves.
        RefPtr<GLProgram> program = makeRef<GLProgram>([&](GLProgram* p) {
            loadDefaultGLProgram(p, type);
            return true;
        });
        if (program) addGLProgram(program, builtIns()[type].key);
    }
}

void GLProgramCache::loadDefaultGLProgram(GLProgram* program, int type) {
    if (!program || type < 0 || type >= kShaderType_MAX) return;
    const BuiltIn& builtIn = builtIns()[type];
    bool ok;
    // This comparison relies on enum order: types 18 to 20 are the ones whose sources get the
    // light-count macros. A new type that needs them must be placed at or after
    // kShaderType_3DPositionNormal, and one that doesn't must go before it.
    if (type >= kShaderType_3DPositionNormal) {
        const std::string macros = getShaderMacrosForLight();
        // The macros go in front because a #define only affects the text after it.
        const std::string vert = macros + builtIn.vert;
        const std::string frag = macros + builtIn.frag;
        ok = program->initWithByteArrays(vert.c_str(), frag.c_str());
    } else {
        ok = program->initWithByteArrays(builtIn.vert.c_str(), builtIn.frag.c_str());
    }
    if (!ok) {
        // Kept under its key all the same; it draws nothing.
        log("GLProgramCache: built-in program \"%s\" did not compile", builtIn.key);
        return;
    }
    // GL applies attribute bindings at the next link, so these calls have to stay between
    // compiling and link().
    if (type == kShaderType_Position_uColor) program->bindAttribLocation("aVertex", GLProgram::VERTEX_ATTRIB_POSITION);
    // The draw node feeds this program's coordinates on the texture attribute.
    if (type == kShaderType_PositionLengthTextureColor)
        program->bindAttribLocation("a_texcoord", GLProgram::VERTEX_ATTRIB_TEX_COORD);
    if (!program->link()) log("GLProgramCache: built-in program \"%s\" did not link", builtIn.key);
    // Has to follow link(), since linking is what assigns the uniform locations.
    program->updateUniforms();
}

std::string GLProgramCache::getShaderMacrosForLight() const {
    Configuration* conf = Configuration::getInstance();
    // The fixed text takes 98 characters and three 32-bit ints at most 11 each, so the longest
    // result is 131 plus the terminator, within the 160 bytes. Adding another macro means checking
    // this size again.
    char text[160];
    std::snprintf(text, sizeof(text),
                  "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n\n#define MAX_POINT_LIGHT_NUM %d \n\n#define MAX_SPOT_LIGHT_NUM %d \n",
                  conf->getMaxSupportDirLightInShader(), conf->getMaxSupportPointLightInShader(),
                  conf->getMaxSupportSpotLightInShader());
    return text;
}

}  // namespace engine
