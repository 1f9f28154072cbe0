#include "game/Game/SceneObject/Effect.h"

#include "engine/base/Console.h"
#include "engine/math/Vec3.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "game/Component/Animation/ShaderNode.h"

namespace engine {

Effect::~Effect() = default;

bool Effect::initWithFragmentFile(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    GLProgram* program = createSpriteProgram(files->getStringFromFile(files->fullPathForFilename(file)));
    GLProgramState* state = program ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr;
    programState_ = state;
    if (!programState_) log("Effect shader %s could not be built", file.c_str());
    return static_cast<bool>(programState_);
}

EffectOutline* EffectOutline::create() { return createWith<EffectOutline>(&EffectOutline::init); }

bool EffectOutline::init() {
    if (!initWithFragmentFile(kShader)) return false;
    programState_->setUniformVec3("u_outlineColor", Vec3(255, 255, 255));
    programState_->setUniformFloat("u_radius", 0.02f);
    programState_->setUniformFloat("u_threshold", 1.74f);
    return true;
}

}  // namespace engine
