#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/Game/GameData/GameDataManager.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/GameDataFormats.h"

namespace tw::test {

// System variables 0 to 99, all 0: enough for the special ones a level
// reads (94 the newbie gift, 97 skipping off).
inline void loadLevelSystemVariables() {
    datafmt::QuestVarFile quests;
    quests.kinds.assign(100, 0);
    std::string bytes, error;
    EXPECT_TRUE(datafmt::writeQuestVar(quests, bytes, error)) << error;
    EXPECT_TRUE(GameDataManager::instance().loadQuestVar(*testsupport::streamOf(bytes), error)) << error;
}

}  // namespace tw::test
