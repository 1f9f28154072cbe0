#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/Base/file/KeySettings.h"
#include "tests/support/Files.h"

namespace testsupport {

// The test key settings (tests/data/gamebase/test.keys), applied to the
// database codec on every call, so a test that changed the codec's keys
// gets them back.
inline const tw::KeySettings& testKeys() {
    static const tw::KeySettings keys = [] {
        tw::KeySettings k;
        std::string error;
        if (!tw::KeySettings::parse(readFile(dataPath("gamebase/test.keys")), "test.keys", k, error))
            ADD_FAILURE() << error;
        return k;
    }();
    keys.applyToCodec();
    return keys;
}

}  // namespace testsupport
