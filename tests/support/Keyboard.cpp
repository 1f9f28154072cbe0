/*
 * Feeds test text and key presses to the shared headless view as SDL events, calling handleEvent
 * directly instead of going through SDL's queue. Without a view the calls do nothing.
 */
#include "tests/support/Keyboard.h"

#include <SDL.h>

#include <cstring>

#include "engine/platform/desktop/GLViewImpl.h"
#include "tests/support/GLTest.h"

namespace testsupport {

namespace {

void pressKey(SDL_Keycode key) {
    engine::GLViewImpl* view = HeadlessGL::view();
    if (!view) return;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    view->handleEvent(event);
    event.type = SDL_KEYUP;
    view->handleEvent(event);
}

}  // namespace

void typeText(const char* utf8) {
    engine::GLViewImpl* view = HeadlessGL::view();
    if (!view) return;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // SDL hands text in pieces of at most 31 bytes.
    const size_t room = sizeof(event.text.text) - 1;
    for (size_t at = 0, n = std::strlen(utf8); at < n;) {
        // Forty ASCII bytes go as 31 and 9. When a three-byte character starts at offset 30, the
        // cut at 31 would fall on a continuation byte, so take drops to 30.
        size_t take = n - at < room ? n - at : room;
        // Never split a character between two events.
        while (take < n - at && take > 0 && (static_cast<unsigned char>(utf8[at + take]) & 0xC0) == 0x80) --take;
        std::memset(event.text.text, 0, sizeof(event.text.text));
        std::memcpy(event.text.text, utf8 + at, take);
        view->handleEvent(event);
        at += take;
    }
}

void pressBackspace() { pressKey(SDLK_BACKSPACE); }
void pressReturn() { pressKey(SDLK_RETURN); }

}  // namespace testsupport
