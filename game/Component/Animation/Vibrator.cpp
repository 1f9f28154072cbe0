/*
 * Answers a vibration request with a debug log line alone.
 */
#include "game/Component/Animation/Vibrator.h"

#include "game/Base/tools/DebugLog.h"

namespace tw {

void Vibrator::vibrate(int value) { debugLog("vibrate %d: no vibration on this platform", value); }

}  // namespace tw
