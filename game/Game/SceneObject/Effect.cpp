/*
 * Builds shader program states from fragment files and draws sprites with them instead of the
 * sprites' own. An effect holds one program state; an effect sprite holds a reference to one
 * effect and, at each draw, queues its single quad with that effect's state.
 */
#include "game/Game/SceneObject/Effect.h"

#include "engine/base/Console.h"
#include "engine/math/Vec3.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "game/Component/Animation/ShaderNode.h"

namespace engine {

Effect::~Effect() = default;

bool Effect::initWithFragmentFile(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    GLProgram* program = createSpriteProgram(files->getStringFromFile(files->fullPathForFilename(file)));
    // A program that could not be made leaves the state null, so the check below covers it too.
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

EffectSprite::EffectSprite() { effects_.reserve(2); }

EffectSprite::~EffectSprite() = default;

EffectSprite* EffectSprite::create() { return createWith<EffectSprite>([](EffectSprite* s) { return s->init(); }); }

void EffectSprite::setEffect(Effect* effect) {
    // A new sprite holds no effect, so setting null on it also returns here.
    if (effect == defaultEffect_.get()) return;
    // The hook runs before the effect is stored: getEffect() still returns the previous one during
    // it.
    if (effect) effect->attachTo(this);
    defaultEffect_ = effect;
    setGLProgramState(effect ? effect->getGLProgramState() : nullptr);
}

void EffectSprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    GLProgramState* state = defaultEffect_ ? defaultEffect_->getGLProgramState() : nullptr;
    if (!renderer || !texture_ || !state) return;
    // With an unchanged transform the last visibility result stands.
    if (flags & FLAGS_TRANSFORM_DIRTY) insideBounds_ = renderer->checkVisibility(transform, contentSize_);
    if (!insideBounds_) return;
    quadCommand_.init(globalZOrder_, texture_->getName(), state, blendFunc_, &quad_, 1, transform);
    renderer->addCommand(&quadCommand_);
}

}  // namespace engine
