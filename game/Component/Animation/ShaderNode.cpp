/*
 * Gives a sprite its own fragment shader and drives it by the frame count. Creation caches the
 * shader text, builds a program from it and then runs the caller's uniform setter; update
 * refreshes the time uniform.
 */
#include "game/Component/Animation/ShaderNode.h"

#include <cmath>

#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/shaders/BuiltinShaders.h"

namespace engine {

const std::string& ShaderManager::source(const std::string& file) {
    auto found = sources_.find(file);
    if (found != sources_.end()) return found->second;
    FileUtils* files = FileUtils::getInstance();
    std::string text = files->getStringFromFile(files->fullPathForFilename(file));
    ++reads_;
    // An empty text is cached too, so a failed read is not retried. The returned reference stays
    // valid as the map grows.
    return sources_.emplace(file, std::move(text)).first->second;
}

GLProgram* createSpriteProgram(const std::string& fragmentSource) {
    if (fragmentSource.empty()) return nullptr;
    return GLProgram::createWithByteArrays(shaders::positionTextureColorNoMVPVert, fragmentSource.c_str());
}

ShaderNode* ShaderNode::create(Texture2D* texture, const std::string& fragmentFile, const UniformSetter& setter) {
    return createWith<ShaderNode>([&](ShaderNode* node) {
        if (!node->initWithTexture(texture)) return false;
        // Both fields must be set before initShader, which reads them.
        node->fragmentFile_ = fragmentFile;
        node->setter_ = setter;
        node->initShader();
        return true;
    });
}

void ShaderNode::initShader() {
    // A new program each time: the cache spares only the file read.
    if (GLProgram* program = createSpriteProgram(ShaderManager::instance().source(fragmentFile_)))
        setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
    // Runs after the program is attached, so its uniforms reach the new state.
    if (setter_) setter_(this);
}

float ShaderNode::timeUniformFor(unsigned int frames, double interval) {
    // Wraps at 25 seconds: 1600 frames of 1/60 s make about 26.67, giving 1.67.
    return std::fmod(static_cast<float>(static_cast<double>(frames) * interval), 25.0f);
}

void ShaderNode::update(float) {
    Director* director = Director::getInstance();
    // Unlike the uniform, time_ is not wrapped.
    time_ = static_cast<float>(static_cast<double>(director->getTotalFrames()) * director->getAnimationInterval());
    if (GLProgramState* state = getGLProgramState())
        state->setUniformFloat("shadertime", timeUniformFor(director->getTotalFrames(), director->getAnimationInterval()));
}

}  // namespace engine
