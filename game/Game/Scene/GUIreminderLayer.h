#pragma once

#include <functional>
#include <string>

#include "engine/2d/Node.h"
#include "engine/math/Geometry.h"

namespace tw {

// Reminder boxes: a text on a background with OK, close or other buttons.
// Built with the screens; this header declares what the exit box calls and
// grows with that issue.
class GUIreminderLayer : public engine::Node {
public:
    // A modal box with the text and one OK button that runs the action.
    static GUIreminderLayer* createWithSureButton(const std::string& wikiText,
                                                  const std::function<void(engine::Ref*)>& onOk,
                                                  const engine::Size& size, const std::string& background);
};

}  // namespace tw
