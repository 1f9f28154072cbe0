#pragma once

namespace testsupport {

// Keyboard input delivered the way the platform delivers it: SDL events
// handed to the shared headless view (see GLTest.h), which passes typed
// text and the backspace and return keys to the text input dispatch while
// its keyboard is open.
void typeText(const char* utf8);
void pressBackspace();
void pressReturn();

}  // namespace testsupport
