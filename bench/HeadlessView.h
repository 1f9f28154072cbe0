#pragma once

#include <cstdlib>

#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/PlatformSettings.h"

namespace bench {

// One headless GL ES 2.0 context for the whole program, current on return;
// null when none can be made. With `onDirector` it is also the director's
// view (the statistics labels and label layout need one).
inline engine::GLViewImpl* headlessView(bool onDirector = false) {
    static engine::GLViewImpl* view = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        engine::PlatformSettings::get().headless = true;
        engine::GLViewImpl* v = engine::GLViewImpl::create("bench");
        if (v) {
            v->retain();
            engine::Configuration::getInstance()->gatherGPUInfo();
        }
        return v;
    }();
    if (view) {
        view->makeContextCurrent();
        if (onDirector) engine::Director::getInstance()->setOpenGLView(view);
    }
    return view;
}

}  // namespace bench
