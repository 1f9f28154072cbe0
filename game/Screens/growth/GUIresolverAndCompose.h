#pragma once

#include <memory>

#include "game/Component/UI/TWUILayer.h"

namespace engine {
struct Creator;
}

namespace tw {

class BaseGood;

// The confirmation of one operation on a good from the bag: resolving a
// piece of equipment into materials (mode 0) or composing a sundry good
// into the next of its line (any other mode). It shows what the operation
// gives and takes, carries it out on its button, then closes and the bag
// refreshes.
class GUIresolverAndCompose : public TWUILayer {
public:
    static GUIresolverAndCompose* create(int mode, std::shared_ptr<BaseGood> good);

protected:
    friend struct engine::Creator;
    GUIresolverAndCompose();
};

}  // namespace tw
