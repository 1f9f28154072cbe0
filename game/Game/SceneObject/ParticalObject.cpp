/*
 * Shows a placed particle effect at a map point. initAfterCreate looks up the file name by
 * dataRow_, checks it and attaches the loaded particle system as a child; a missing, refused or
 * unloadable file leaves the object in place with particles_ null. After that, doLogic only
 * recomputes the node's screen position and draw order from mapPos_ and the current view origin.
 */
#include "game/Game/SceneObject/ParticalObject.h"

#include "engine/2d/particles/ParticleSystemQuad.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/platform/FileUtils.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

ParticalObject* ParticalObject::create() {
    return engine::createWith<ParticalObject>([](ParticalObject* o) { return o->init(); });
}

bool ParticalObject::isAllowedFileName(const std::string& name) {
    return engine::FileUtils::isResourceRelativePath(name);
}

void ParticalObject::initAfterCreate() {
    GameObject::initAfterCreate();
    // The base set-up may have made an animation player; it is hidden so that only the particles
    // show.
    if (aniPlayer_) aniPlayer_->setVisible(false);
    const std::string* file =
        GameDataManager::instance().getStringData(tables::kParticle, dataRow_, tables::particle::kFile);
    if (file && !file->empty()) {
        if (!isAllowedFileName(*file)) {
            // The table's name would reach the file layer, which takes an
            // absolute path as it is.
            engine::log("particle object: refused file name \"%s\" (row %d): not under the resource root",
                        file->c_str(), dataRow_);
        } else if ((particles_ = engine::ParticleSystemQuad::create(*file))) {
            particles_->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
            addChild(particles_);
            // The word is a percentage: 150 gives a scale of 1.5.
            particles_->setScale(float(getObjDataValue(kWordScale)) / 100.0f);
        }
    }
    objCategory_ = kCategoryParticle;
}

void ParticalObject::initObjectData() {}

void ParticalObject::doLogic() { updateScreenPosition(); }

void ParticalObject::updateScreenPosition() {
    const engine::Vec2 origin = ObjectWorld::get().getViewOrigin();
    const engine::Vec2 gl = Tools::ConvertPointToGL(mapPos_);
    setPosition(gl.x - origin.x, gl.y + origin.y);
    // A negative fixedZOrder_ means sorting by depth: a map y of 412.7 gives order 412.
    const int32_t z = fixedZOrder_ < 0 ? static_cast<int32_t>(mapPos_.y) : fixedZOrder_;
    if (getLocalZOrder() != z) setLocalZOrder(z);
}

}  // namespace tw
