#pragma once

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

namespace engine {

class Camera;
class Event;
class GLView;
class MatrixStack;
class Renderer;
class Scheduler;
class TextureCache;

// How base, platform and renderer code reach the frame's services without
// seeing the director or the scenes it runs. The director owns every one of
// them: it makes them when it starts and takes them down in the order
// written at Director::purgeDirector. These calls are defined beside it;
// each asks the running director, and starts one when none runs, as
// Director::getInstance() does.
namespace services {

Scheduler* scheduler();
// Through the director's event dispatcher.
void dispatchEvent(Event* event);
Renderer* renderer();
// Null once the director's teardown has freed it.
TextureCache* textureCache();
MatrixStack& matrices();

// The frames drawn so far times the frame interval, in seconds: time as
// the frame loop counts it, steady whatever the machine's speed.
double frameTime();

// The window in points: the view's design size (zero without a view).
const Size& winSize();
float contentScaleFactor();
// A point of the view (origin at the top left, design units) in GL
// coordinates through the current projection; unchanged without a view.
Vec2 convertToGL(const Vec2& point);
// Whether drawing through this camera culls nodes to the window: the
// running scene's default camera does, and so does any while no scene runs.
bool cullsToWindow(const Camera* camera);

// The view tells the director that its design resolution changed.
void onDesignResolutionChanged(GLView* view);

// Director::purgeProcessServices, for the application when it goes: it
// needs no director and starts none.
void purgeProcessServices();

}  // namespace services
}  // namespace engine
