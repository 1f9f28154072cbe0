#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>

namespace tw {

// A property value as game objects and goods store it: the value plus a
// fixed bias, so that the number in memory is never the number the game
// shows. Each owner applies its own bias.
struct PropertyValue {
    int32_t stored = 0;
};

// An object's properties by kind. The kinds a fighter and its bullets use
// (0 to 31) sit in place, so that a new bullet copying its owner's attack
// values allocates nothing; any other kind goes to a map.
class PropertyStore {
public:
    static constexpr int32_t kInPlace = 32;

    const PropertyValue* find(int32_t kind) const {
        if (inPlace(kind)) return (present_ >> kind) & 1u ? &slots_[kind] : nullptr;
        auto it = others_.find(kind);
        return it == others_.end() ? nullptr : &it->second;
    }
    PropertyValue* find(int32_t kind) {
        return const_cast<PropertyValue*>(static_cast<const PropertyStore*>(this)->find(kind));
    }
    size_t count(int32_t kind) const { return find(kind) ? 1 : 0; }
    // The kind's value, made (as 0) when absent.
    PropertyValue& operator[](int32_t kind) {
        if (!inPlace(kind)) return others_[kind];
        if (!((present_ >> kind) & 1u)) {
            present_ |= 1u << kind;
            slots_[kind] = PropertyValue{};
        }
        return slots_[kind];
    }
    const PropertyValue& at(int32_t kind) const {
        if (const PropertyValue* v = find(kind)) return *v;
        throw std::out_of_range("no such property");
    }
    void clear() {
        present_ = 0;
        others_.clear();
    }

private:
    static bool inPlace(int32_t kind) { return kind >= 0 && kind < kInPlace; }

    uint32_t present_ = 0;
    PropertyValue slots_[kInPlace];
    std::map<int32_t, PropertyValue> others_;
};

}  // namespace tw
