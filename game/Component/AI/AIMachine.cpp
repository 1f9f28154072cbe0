#include "game/Component/AI/AIMachine.h"

namespace tw {

const AINameContext::DataPtr& AINameContext::get(const std::string& name) const {
    // Empty shared pointers are constant-initialised and own nothing.
    static constinit const DataPtr kNone;
    auto it = data_.find(name);
    return it == data_.end() ? kNone : it->second;
}

}  // namespace tw
