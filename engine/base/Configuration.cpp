/*
 * Keeps a shared dictionary of engine settings and graphics capabilities. getInstance fills in the
 * build facts, gatherGPUInfo adds what the GL driver reports, and loadConfigFile merges in entries
 * from a file. The capabilities are held twice, as members and as "gl." entries in the dictionary,
 * and both are written together. Values from the driver are there only after gatherGPUInfo has
 * run.
 */
#include "engine/base/Configuration.h"

#include "engine/base/Console.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLHeaders.h"

namespace engine {

namespace {
Configuration* s_sharedConfiguration = nullptr;

// GL_MAX_SAMPLES_APPLE; not in the core ES 2.0 headers.
constexpr GLenum kMaxSamplesApple = 0x8D57;

// glGetString answers null on an error, and a std::string must not be built from null.
std::string glString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}
}  // namespace

Configuration* Configuration::getInstance() {
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new Configuration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

// Gives up the shared reference. A later getInstance builds a new object, without GPU values or
// loaded files until they are gathered again.
void Configuration::destroyInstance() {
    if (s_sharedConfiguration) s_sharedConfiguration->release();
    s_sharedConfiguration = nullptr;
}

// Makes no GL calls, so the instance can be created before a GL context exists.
bool Configuration::init() {
    valueDict_["engine.version"] = Value(engineVersion());
    valueDict_["engine.compiled_with_profiler"] = Value(false);
    valueDict_["engine.compiled_with_gl_state_cache"] = Value(true);
    valueDict_["engine.build_type"] = Value("RELEASE");
    return true;
}

// Needs a current GL context on the calling thread.
void Configuration::gatherGPUInfo() {
    valueDict_["gl.vendor"] = Value(glString(GL_VENDOR));
    valueDict_["gl.renderer"] = Value(glString(GL_RENDERER));
    valueDict_["gl.version"] = Value(glString(GL_VERSION));

    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    maxTextureSize_ = value;
    valueDict_["gl.max_texture_size"] = Value(maxTextureSize_);

    // Cleared before the query, so that a failed one gives 0 and not the texture size left from
    // above.
    value = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
    maxTextureUnits_ = value;
    valueDict_["gl.max_texture_units"] = Value(maxTextureUnits_);

    // Drivers without the Apple multisample extension report an error and
    // leave the value untouched: it stays 0.
    value = 0;
    glGetIntegerv(kMaxSamplesApple, &value);
    // GL may hold several error flags and returns one per call, so they are read until none is
    // left. Otherwise a later check would pick up this query's error.
    while (glGetError() != GL_NO_ERROR) {
    }
    maxSamplesAllowed_ = value;
    valueDict_["gl.max_samples_allowed"] = Value(maxSamplesAllowed_);

    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    if (extensions)
        setGLExtensions(reinterpret_cast<const char*>(extensions));
    else
        setGLExtensions(std::string());
}

// Works from the string alone, without GL calls. Each call replaces the earlier string and
// recomputes every flag.
void Configuration::setGLExtensions(const std::string& extensions) {
    glExtensions_ = extensions;
    // Must come before the checks below, since checkForGLExtension answers false until it is set.
    hasGLExtensions_ = true;

    supportsETC1_ = checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    valueDict_["gl.supports_ETC1"] = Value(supportsETC1_);
    supportsS3TC_ = checkForGLExtension("GL_EXT_texture_compression_s3tc");
    valueDict_["gl.supports_S3TC"] = Value(supportsS3TC_);
    supportsATITC_ = checkForGLExtension("GL_AMD_compressed_ATC_texture");
    valueDict_["gl.supports_ATITC"] = Value(supportsATITC_);
    supportsPVRTC_ = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    valueDict_["gl.supports_PVRTC"] = Value(supportsPVRTC_);
    // Set to true whatever the extension string says.
    supportsNPOT_ = true;
    valueDict_["gl.supports_NPOT"] = Value(supportsNPOT_);
    supportsBGRA8888_ = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    valueDict_["gl.supports_BGRA8888"] = Value(supportsBGRA8888_);
    supportsDiscardFramebuffer_ = checkForGLExtension("GL_EXT_discard_framebuffer");
    valueDict_["gl.supports_discard_framebuffer"] = Value(supportsDiscardFramebuffer_);
    // The name has no vendor prefix, so GL_OES_vertex_array_object matches as well as other
    // vendors' variants.
    supportsShareableVAO_ = checkForGLExtension("vertex_array_object");
    valueDict_["gl.supports_vertex_array_object"] = Value(supportsShareableVAO_);
}

// A plain substring search: part of a name matches too.
bool Configuration::checkForGLExtension(const std::string& searchName) const {
    return hasGLExtensions_ && glExtensions_.find(searchName) != std::string::npos;
}

// Returns a reference to the stored value or to the caller's default, so a temporary passed as
// default must not be used beyond the calling expression.
const Value& Configuration::getValue(const std::string& key, const Value& defaultValue) const {
    auto it = valueDict_.find(key);
    return it != valueDict_.end() ? it->second : defaultValue;
}

// Overwrites an existing entry, unlike loadConfigFile. The capability members are not touched.
void Configuration::setValue(const std::string& key, const Value& value) { valueDict_[key] = value; }

// Both the metadata and the data section are checked before anything is merged, so a rejected file
// leaves the dictionary unchanged.
bool Configuration::loadConfigFile(const std::string& filename) {
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils) return false;
    ValueMap dict = fileUtils->getValueMapFromFile(filename);
    auto metadata = dict.find("metadata");
    bool validFormat = false;
    // The type is checked before asValueMap is called; a missing or different type counts as an
    // invalid format.
    if (metadata != dict.end() && metadata->second.getType() == Value::Type::MAP) {
        const ValueMap& meta = metadata->second.asValueMap();
        auto format = meta.find("format");
        validFormat = format != meta.end() && format->second.asInt() == 1;
    }
    if (!validFormat) {
        log("Invalid config format for file: %s", filename.c_str());
        return false;
    }
    auto data = dict.find("data");
    if (data == dict.end() || data->second.getType() != Value::Type::MAP) {
        log("Expected 'data' dict, but not found. Config file: %s", filename.c_str());
        return false;
    }
    for (const auto& entry : data->second.asValueMap()) {
        // Existing keys win: a file cannot replace "engine.version", and of two files with the
        // same key the first one loaded counts.
        if (valueDict_.count(entry.first))
            log("Key already present. Ignoring '%s'", entry.first.c_str());
        else
            valueDict_[entry.first] = entry.second;
    }
    return true;
}

std::string Configuration::getInfo() const { return Value(valueDict_).getDescription(); }

}  // namespace engine
