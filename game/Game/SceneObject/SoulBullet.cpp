#include "game/Game/SceneObject/SoulBullet.h"

#include "game/Base/exit/Missing.h"

namespace tw {

SoulBullet::SoulBullet(uint32_t orbObjectID) { objDataID_ = IDBase<unsigned int>(orbObjectID); }

SoulBullet::~SoulBullet() = default;

bool SoulBullet::init() { return GameObject::init(); }

void SoulBullet::initObjectData(GameObject*) { TW_MISSING("tw::SoulBullet::initObjectData"); }
void SoulBullet::setState(int32_t) { TW_MISSING("tw::SoulBullet::setState"); }
void SoulBullet::doLogic() { TW_MISSING("tw::SoulBullet::doLogic"); }
bool SoulBullet::isInAttackDepth(GameObject*) { TW_MISSING("tw::SoulBullet::isInAttackDepth"); }
void SoulBullet::flightStep() { TW_MISSING("tw::SoulBullet::flightStep"); }
void SoulBullet::touchTest() { TW_MISSING("tw::SoulBullet::touchTest"); }
void SoulBullet::checkArrival() { TW_MISSING("tw::SoulBullet::checkArrival"); }

}  // namespace tw
