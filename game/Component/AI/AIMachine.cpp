/*
 * Reads and writes the named values of an AI context, kept in shared pointers that callers may
 * hold too.
 */
#include "game/Component/AI/AIMachine.h"

namespace tw {

const AINameContext::DataPtr& AINameContext::get(const std::string& name) const {
    // Empty shared pointers are constant-initialised and own nothing.
    static constinit const DataPtr kNone;
    auto it = data_.find(name);
    return it == data_.end() ? kNone : it->second;
}

void AINameContext::setValue(const std::string& name, int32_t value) {
    auto it = data_.find(name);
    // A value someone else also holds is replaced, so their number stays unchanged.
    if (it != data_.end() && it->second && it->second.use_count() == 1) {
        it->second->value = value;
        return;
    }
    set(name, std::make_shared<DataInGame>(value));
}

}  // namespace tw
