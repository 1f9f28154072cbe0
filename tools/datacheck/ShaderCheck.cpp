#include "tools/datacheck/ShaderCheck.h"

#include <SDL.h>

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/PlatformSettings.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/shaders/BuiltinShaders.h"

namespace tw::datacheck {

bool buildsAsTheGameBuildsIt(const std::string& fragmentSource, std::string& why) {
    // A test program's shared context is used as it is: a second one made
    // current here would pull it from under the test's fixtures.
    if (!SDL_GL_GetCurrentContext()) {
        static engine::GLViewImpl* view = [] {
            engine::PlatformSettings::get().headless = true;
            engine::GLViewImpl* v = engine::GLViewImpl::create("vantor2-datacheck");
            if (v) v->retain();  // lives as long as the program
            return v;
        }();
        if (!view) {
            why = "no OpenGL ES 2.0 context to build it on";
            return false;
        }
        view->makeContextCurrent();
    }
    auto program = engine::makeRef<engine::GLProgram>([&](engine::GLProgram* p) {
        return p->initWithByteArrays(engine::shaders::positionTextureColorNoMVPVert, fragmentSource.c_str()) &&
               p->link();
    });
    if (!program) {
        why = "does not compile or link as the game builds its effects (the GL driver's log: --verbose)";
        return false;
    }
    return true;
}

}  // namespace tw::datacheck
