#include "game/Screens/growth/GUIresolverAndCompose.h"

#include "game/Base/exit/Missing.h"

namespace tw {

GUIresolverAndCompose::GUIresolverAndCompose() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}

GUIresolverAndCompose* GUIresolverAndCompose::create(int, std::shared_ptr<BaseGood>) {
    TW_MISSING("tw::GUIresolverAndCompose::create");
}

}  // namespace tw
