/*
 * Keeps the uniform and attribute values that go with a GL program and sends them to GL when a
 * draw applies the state. Setters only record a value or a callback in a slot found by name;
 * nothing reaches GL until apply(), which makes the program current, then sets attributes, then
 * uniforms. A dirty flag makes applyGLProgram() refresh the slots' pointers into the program and
 * rebuild the attribute mask before they are used. GLProgramStateCache keeps one state per
 * program, and each state holds a reference to its program.
 */
#include "engine/renderer/GLProgramState.h"

#include <cstring>
#include <new>

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

// ---- UniformValue

UniformValue::UniformValue() { std::memset(&value_, 0, sizeof(value_)); }

// Both pointers are borrowed. The owning GLProgramState keeps the program alive, and
// applyGLProgram() renews the uniform pointer when the state is dirty.
UniformValue::UniformValue(Uniform* uniform, GLProgram* glprogram) : uniform_(uniform), glprogram_(glprogram) {
    // Clears the whole union, so a numeric uniform that no setter has touched is sent as zeros.
    std::memset(&value_, 0, sizeof(value_));
}

void UniformValue::apply() {
    if (!uniform_ || !glprogram_) return;
    // A callback replaces the stored value entirely; an empty one sends nothing and leaves the
    // uniform as it was.
    if (useCallback_) {
        if (callback_) callback_(glprogram_, uniform_);
        return;
    }
    const GLint location = uniform_->location;
    // The declared type of the uniform picks the union member, not the setter last called, so the
    // two must agree. The members share storage: setFloat(1.0f) on an int uniform would send the
    // float's bits, 1065353216.
    switch (uniform_->type) {
    case GL_INT:
        glprogram_->setUniformLocationWith1i(location, value_.intValue);
        break;
    case GL_FLOAT:
        glprogram_->setUniformLocationWith1f(location, value_.floatValue);
        break;
    case GL_FLOAT_VEC2:
        glprogram_->setUniformLocationWith2f(location, value_.v2Value[0], value_.v2Value[1]);
        break;
    case GL_FLOAT_VEC3:
        glprogram_->setUniformLocationWith3f(location, value_.v3Value[0], value_.v3Value[1], value_.v3Value[2]);
        break;
    case GL_FLOAT_VEC4:
        glprogram_->setUniformLocationWith4f(location, value_.v4Value[0], value_.v4Value[1], value_.v4Value[2],
                                             value_.v4Value[3]);
        break;
    case GL_FLOAT_MAT4:
        glprogram_->setUniformLocationWithMatrix4fv(location, value_.matrixValue, 1);
        break;
    case GL_SAMPLER_2D:
        // A sampler uniform holds a unit number, not a texture name. With texture 57 on unit 2,
        // the shader is given 2 and texture 57 is bound to unit 2.
        glprogram_->setUniformLocationWith1i(location, GLint(value_.tex.textureUnit));
        GL::bindTexture2DN(value_.tex.textureUnit, value_.tex.textureId);
        break;
    // Types without a case above, such as GL_FLOAT_MAT3, are skipped silently; supporting one
    // takes a case here and a matching setter.
    default:
        break;
    }
}

void UniformValue::setCallback(const std::function<void(GLProgram*, Uniform*)>& callback) {
    // The union keeps its old contents, but they aren't sent until a value setter turns
    // useCallback_ off again.
    callback_ = callback;
    useCallback_ = true;
}

void UniformValue::setFloat(float value) {
    value_.floatValue = value;
    // As in the other value setters, the last call wins: a callback set earlier stays stored but
    // is no longer run.
    useCallback_ = false;
}

void UniformValue::setInt(int value) {
    value_.intValue = value;
    useCallback_ = false;
}

void UniformValue::setVec2(const Vec2& value) {
    value_.v2Value[0] = value.x;
    value_.v2Value[1] = value.y;
    useCallback_ = false;
}

void UniformValue::setVec3(const Vec3& value) {
    value_.v3Value[0] = value.x;
    value_.v3Value[1] = value.y;
    value_.v3Value[2] = value.z;
    useCallback_ = false;
}

void UniformValue::setVec4(const Vec4& value) {
    value_.v4Value[0] = value.x;
    value_.v4Value[1] = value.y;
    value_.v4Value[2] = value.z;
    value_.v4Value[3] = value.w;
    useCallback_ = false;
}

void UniformValue::setMat4(const Mat4& value) {
    // Copies all 16 floats, so the caller's matrix may change or go away before apply().
    std::memcpy(value_.matrixValue, value.m, sizeof(value_.matrixValue));
    useCallback_ = false;
}

void UniformValue::setTexture(GLuint textureId, GLuint textureUnit) {
    // Only the GL name is kept, which doesn't hold the texture alive; it must still exist when the
    // state is applied.
    value_.tex.textureId = textureId;
    value_.tex.textureUnit = textureUnit;
    useCallback_ = false;
}

// ---- VertexAttribValue

VertexAttribValue::VertexAttribValue() = default;

VertexAttribValue::VertexAttribValue(VertexAttrib* vertexAttrib) : vertexAttrib_(vertexAttrib) {}

void VertexAttribValue::apply() {
    // A slot stays disabled until setPointer() or setCallback() is called, so attributes the state
    // was never given are left to whoever set them up.
    if (!enabled_ || !vertexAttrib_) return;
    if (useCallback_) {
        if (callback_) callback_(vertexAttrib_);
        return;
    }
    // GL reads the pointer as an offset into the buffer bound to GL_ARRAY_BUFFER at this moment,
    // or as a client memory address if none is bound. The right buffer must therefore be bound
    // before the state is applied.
    glVertexAttribPointer(vertexAttrib_->index, pointer_.size, pointer_.type, pointer_.normalized, pointer_.stride,
                          pointer_.pointer);
}

void VertexAttribValue::setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                   const GLvoid* pointer) {
    pointer_.size = size;
    pointer_.type = type;
    pointer_.normalized = normalized;
    pointer_.stride = stride;
    // Only the address is stored, so client-side vertex data must stay valid until the draws that
    // use it are done.
    pointer_.pointer = pointer;
    useCallback_ = false;
    enabled_ = true;
}

void VertexAttribValue::setCallback(const std::function<void(VertexAttrib*)>& callback) {
    callback_ = callback;
    useCallback_ = true;
    // Enabling here puts the attribute into the mask too, so its array is switched on even though
    // the callback supplies the pointer.
    enabled_ = true;
}

// ---- GLProgramState

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key) {
    // An unknown key gives null rather than a state without a program.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
    return program ? getOrCreateWithGLProgram(program) : nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* glprogram) {
    return glprogram ? GLProgramStateCache::getInstance()->getGLProgramState(glprogram) : nullptr;
}

GLProgramState::GLProgramState() = default;

GLProgramState::~GLProgramState() {
    if (glprogram_) glprogram_->release();
}

bool GLProgramState::init(GLProgram* glprogram) {
    if (!glprogram) return false;
    // Takes the reference that the destructor releases; the raw program pointers in the uniform
    // slots depend on it.
    safeAssign(glprogram_, glprogram);
    attributes_.clear();
    uniforms_.clear();
    uniformsByName_.clear();
    for (const auto& [name, attrib] : glprogram->getVertexAttribs())
        attributes_.emplace(name, VertexAttribValue(glprogram->getVertexAttrib(name)));
    // Lookup goes in two steps, name to location and location to slot. That keeps uniforms_ sorted
    // by location, giving a stable order for material keys.
    for (const auto& [name, uniform] : glprogram->getUserUniforms()) {
        uniforms_.emplace(uniform.location, UniformValue(glprogram->getUniform(name), glprogram));
        uniformsByName_[name] = uniform.location;
    }
    uniformAttributeValueDirty_ = true;
    return true;
}

void GLProgramState::apply(const Mat4& modelView) {
    // Must come first: it makes the program current, which the uniform calls need, and rebuilds
    // the mask that applyAttributes() tests.
    applyGLProgram(modelView);
    applyAttributes(true);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    if (uniformAttributeValueDirty_) {
        for (const auto& [name, location] : uniformsByName_) {
            // Slots hold pointers into the program's own tables, so they are looked up again by
            // name rather than trusted across changes.
            auto it = uniforms_.find(location);
            if (it != uniforms_.end()) it->second.setUniform(glprogram_->getUniform(name));
        }
        vertexAttribsFlags_ = 0;
        for (auto& [name, value] : attributes_) {
            value.setVertexAttrib(glprogram_->getVertexAttrib(name));
            // The mask has one bit per attribute index: enabled attributes at 0 and 2 give binary
            // 101, or 5. The limit of 32 keeps the shift within the width of the 32-bit mask.
            if (value.isEnabled() && value.getVertexAttrib() && value.getVertexAttrib()->index < 32)
                vertexAttribsFlags_ |= 1u << value.getVertexAttrib()->index;
        }
        uniformAttributeValueDirty_ = false;
    }
    glprogram_->use();
    // Comes after use() because GL uniform writes go to the current program.
    glprogram_->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes(bool applyAttribFlags) {
    // With no attribute values of its own, the state leaves the caller's vertex setup alone. The
    // mask is only as fresh as the last applyGLProgram(), so a newly set pointer doesn't count
    // before that call.
    if (vertexAttribsFlags_ == 0) return;
    // Passing false sends the pointers but leaves enabling the arrays to the caller.
    if (applyAttribFlags) GL::enableVertexAttribs(vertexAttribsFlags_);
    for (auto& entry : attributes_) entry.second.apply();
}

void GLProgramState::applyUniforms() {
    for (auto& entry : uniforms_) entry.second.apply();
}

UniformValue* GLProgramState::getUniformValue(const std::string& name) {
    auto byName = uniformsByName_.find(name);
    if (byName == uniformsByName_.end()) return nullptr;
    auto it = uniforms_.find(byName->second);
    // The pointer leads into the map node, so it holds until init() clears the slots or the state
    // is destroyed.
    return it == uniforms_.end() ? nullptr : &it->second;
}

VertexAttribValue* GLProgramState::getVertexAttribValue(const std::string& name) {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? nullptr : &it->second;
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    // A name the program doesn't have is ignored without a log line, here and in the other uniform
    // setters; a shader may drop an unused uniform.
    if (UniformValue* v = getUniformValue(name)) v->setInt(value);
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
    if (UniformValue* v = getUniformValue(name)) v->setFloat(value);
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    if (UniformValue* v = getUniformValue(name)) v->setVec2(value);
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    if (UniformValue* v = getUniformValue(name)) v->setVec3(value);
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    if (UniformValue* v = getUniformValue(name)) v->setVec4(value);
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
    if (UniformValue* v = getUniformValue(name)) v->setMat4(value);
}

void GLProgramState::setUniformCallback(const std::string& name,
                                        const std::function<void(GLProgram*, Uniform*)>& callback) {
    if (UniformValue* v = getUniformValue(name)) v->setCallback(callback);
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    if (!texture) return;
    // Passes on only the GL name and takes no reference to the Texture2D, so the caller must keep
    // it alive.
    setUniformTexture(name, texture->getName());
}

void GLProgramState::setUniformTexture(const std::string& name, GLuint textureId) {
    UniformValue* v = getUniformValue(name);
    // Checked before a unit is handed out, so an unknown name doesn't use one up.
    if (!v) return;
    auto bound = boundTextureUnits_.find(name);
    // A name keeps its first unit for good, so changing its texture on every draw doesn't consume
    // more units.
    if (bound != boundTextureUnits_.end()) {
        v->setTexture(textureId, GLuint(bound->second));
        return;
    }
    // Units past what the state cache tracks (or the GPU offers) would bind
    // out of range: refuse the name instead.
    const unsigned usable = GL::getUsableTextureUnits();
    // Unit 0 is never handed out here, so 8 usable units serve 7 sampler names, on units 1 to 7.
    // The eighth name finds the index at 8 and is refused, its slot left unchanged.
    if (textureUnitIndex_ >= int(usable)) {
        log("GLProgramState: no texture unit left for sampler \"%s\" (%u units in use)", name.c_str(), usable);
        return;
    }
    const int unit = textureUnitIndex_++;
    boundTextureUnits_[name] = unit;
    v->setTexture(textureId, GLuint(unit));
}

int GLProgramState::getTextureUnit(const std::string& name) const {
    auto it = boundTextureUnits_.find(name);
    return it == boundTextureUnits_.end() ? -1 : it->second;
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                            GLsizei stride, const GLvoid* pointer) {
    if (VertexAttribValue* v = getVertexAttribValue(name)) {
        v->setPointer(size, type, normalized, stride, pointer);
        uniformAttributeValueDirty_ = true;  // rebuild the enable mask
    }
}

void GLProgramState::setVertexAttribCallback(const std::string& name,
                                             const std::function<void(VertexAttrib*)>& callback) {
    if (VertexAttribValue* v = getVertexAttribValue(name)) {
        v->setCallback(callback);
        // The callback enables the slot, so the mask needs rebuilding just as for a pointer.
        uniformAttributeValueDirty_ = true;
    }
}

// ---- GLProgramStateCache

namespace {
GLProgramStateCache* stateCache = nullptr;
}

GLProgramStateCache* GLProgramStateCache::getInstance() {
    if (!stateCache) stateCache = new (std::nothrow) GLProgramStateCache();
    return stateCache;
}

void GLProgramStateCache::destroyInstance() {
    delete stateCache;
    stateCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache() { removeAllGLProgramState(); }

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
    // The raw pointer works as a key because each stored state retains its program, so the address
    // can't be reused while the entry exists.
    auto it = states_.find(program);
    if (it != states_.end()) return it->second;

    RefPtr<GLProgramState> state = makeRef<GLProgramState>([&](GLProgramState* s) { return s->init(program); });
    if (state) addGLProgramState(state, program);
    return state;  // held by the cache from here on
}

void GLProgramStateCache::addGLProgramState(GLProgramState* state, GLProgram* program) {
    // Retained before the old entry is released, so storing the same state again can't destroy it.
    state->retain();
    auto it = states_.find(program);
    if (it != states_.end()) {
        it->second->release();
        it->second = state;
    } else {
        states_.emplace(program, state);
    }
}

void GLProgramStateCache::removeAllGLProgramState() {
    // The map is emptied before anything is released, so a destructor that reaches back into this
    // cache can't disturb the loop. The clear() is there because a moved-from map isn't guaranteed
    // to be empty.
    auto states = std::move(states_);
    states_.clear();
    for (auto& entry : states) entry.second->release();
}

}  // namespace engine
