#pragma once

#include <cctype>
#include <string>

namespace testsupport {

// A parameterised test's name from any text (a file name, a case label):
// every character gtest does not allow in a name becomes '_'.
//   INSTANTIATE_TEST_SUITE_P(Files, Decode, ValuesIn(kFiles),
//       [](const auto& info) { return testsupport::paramName(info.param.file); });
inline std::string paramName(std::string text) {
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return text.empty() ? std::string("_") : text;
}

}  // namespace testsupport
