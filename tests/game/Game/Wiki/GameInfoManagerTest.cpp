/*
 * Loads a small string table into the shared game data manager, then compares the markup the info
 * manager builds for each message code with the full expected string. The table must be in place
 * before the first lookup, because the sentences are built from it.
 */
#include <gtest/gtest.h>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Wiki/GameInfoManager.h"
#include "tools/datafmt/GameDataFormats.h"

namespace tw {
namespace {

// A message code's sentence: its configuration string (two for codes 20
// and 21) as one centred line, size 25, yellow or white.
TEST(GameInfoManager, SentencesOfTheMessageCodes) {
    // Whatever the loader prints is captured and dropped, to keep it out of the test log.
    testing::internal::CaptureStdout();
    GameDataManager::instance().loadStringTable(datafmt::writeStringTable(
        {{2000, "abc"}, {2004, "\xe9\x93\x9c\xe9\x92\xb1\xe4\xb8\x8d\xe8\xb6\xb3"}, {2018, "sure?"},
         {132, "first "}, {2028, "then"}, {2005, "[x]"}, {6, "six"}, {2024, "none"}, {2019, "Leave the game?"}}));
    testing::internal::GetCapturedStdout();
    // Codes are not string ids: 4 reads string 2000, while 6 gives nothing although string 6
    // exists. A missing string still yields the empty text tag. The brackets of "[x]" are gone
    // from its sentence.
    const std::pair<int, std::string> cases[] = {
        {4, "[text<font-size:25;font-color:16580352;anchor:M;isrltLF:F> abc][absLF ]"},
        {13, "[text<font-size:25;font-color:16580352;anchor:M;isrltLF:F> "
             "\xe9\x93\x9c\xe9\x92\xb1\xe4\xb8\x8d\xe8\xb6\xb3][absLF ]"},
        {31, "[text<font-size:25;font-color:16777215;anchor:M;isrltLF:F> sure?][absLF ]"},
        {21, "[text<font-size:25;font-color:16580352;anchor:M;isrltLF:F> first then][absLF ]"},
        {22, "[text<font-size:25;font-color:16580352;anchor:M;isrltLF:F> x][absLF ]"},
        {5, "[text<font-size:25;font-color:16580352;anchor:M;isrltLF:F> ][absLF ]"},  // no string 2001
        {GameInfo::kExitQuestion, "[text<font-size:25;font-color:16777215;anchor:M;isrltLF:F> Leave the game?][absLF ]"},
        {6, ""}, {37, ""}, {3, ""}, {9, ""}, {15, ""}, {18, ""}, {0, ""}, {-4, ""},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(GameInfoManager::instance().makePropertyKindText(code), text) << code;
}

}  // namespace
}  // namespace tw
