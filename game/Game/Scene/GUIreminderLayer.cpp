// Declared operations of the reminder boxes; each stops the program naming
// itself until the screens are built.

#include "game/Game/Scene/GUIreminderLayer.h"

#include "game/Base/exit/Missing.h"

namespace tw {

GUIreminderLayer* GUIreminderLayer::createWithSureButton(const std::string&, const std::function<void(engine::Ref*)>&,
                                                         const engine::Size&, const std::string&) {
    TW_MISSING("tw::GUIreminderLayer::createWithSureButton");
}

}  // namespace tw
