#pragma once

#include <functional>

namespace testsupport {

// Work that must follow every test whatever its fixture does, such as giving
// the shared GL view back: the test main runs these after each test, in the
// order they were added. Hooks are added once, by the harness part that
// made the shared thing, and never removed.
void afterEachTest(std::function<void()> hook);
void runAfterEachTest();

}  // namespace testsupport
