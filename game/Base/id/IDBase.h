#pragma once

#include <cstdint>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"

namespace tw {

// A 32-bit identifier in which all bits set means "no id". Reading an
// invalid id is a bug in the caller, so it stops the program.
template <typename T>
class IDBase {
public:
    static constexpr T kInvalid = static_cast<T>(~T(0));

    constexpr IDBase() : value_(kInvalid) {}
    constexpr explicit IDBase(T value) : value_(value) {}

    constexpr bool valid() const { return value_ != kInvalid; }

    T getValue() const {
        if (!valid()) {
            engine::log("InvalidValue Used");
            TW_CHECK(valid());
        }
        return value_;
    }

    void setValue(T value) { value_ = value; }
    void invalidate() { value_ = kInvalid; }
    // The stored bits, valid or not (for saving and comparing).
    constexpr T raw() const { return value_; }

    friend constexpr bool operator==(IDBase a, IDBase b) { return a.value_ == b.value_; }
    friend constexpr bool operator<(IDBase a, IDBase b) { return a.value_ < b.value_; }

private:
    T value_;
};

using KeyID = IDBase<unsigned int>;

}  // namespace tw
