/*
 * Turns a message code into a finished line of wiki markup. A fixed table gives each known code
 * one or two configuration string ids and a colour, and the lookup walks it from the top and
 * fetches the strings on every call, so no text is kept here.
 */
#include "game/Game/Wiki/GameInfoManager.h"

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace tw {

namespace {


struct Sentence {
    int code;
    int first, second;  // configuration strings; second -1 when there is one
    int colour;
};

// A second id of 0 or more is appended directly to the first string: code 20 yields string 2029
// followed by 2028, with no separator added between them.
constexpr Sentence kSentences[] = {
    {4, 2000, -1, kWikiYellow},  {5, 2001, -1, kWikiYellow},    {7, 2002, -1, kWikiYellow},  {8, 2031, -1, kWikiYellow},
    {12, 2003, -1, kWikiYellow}, {13, 2004, -1, kWikiYellow},   {14, 2006, -1, kWikiYellow}, {19, 2030, -1, kWikiYellow},
    {20, 2029, 2028, kWikiYellow}, {21, 132, 2028, kWikiYellow}, {22, 2005, -1, kWikiYellow}, {23, 2007, -1, kWikiYellow},
    {24, 2008, -1, kWikiYellow}, {25, 2009, -1, kWikiYellow},   {26, 2010, -1, kWikiYellow}, {27, 2011, -1, kWikiYellow},
    {28, 2016, -1, kWikiYellow}, {29, 2017, -1, kWikiYellow},   {30, 2020, -1, kWikiYellow}, {31, 2018, -1, kWikiWhite},
    {32, 2019, -1, kWikiWhite},  {33, 2023, -1, kWikiYellow},   {34, 2021, -1, kWikiWhite},  {35, 2026, -1, kWikiWhite},
    {36, 2027, -1, kWikiWhite},
};

}  // namespace

std::string GameInfoManager::makePropertyKindText(int code) {
    for (const Sentence& s : kSentences) {
        if (s.code != code) continue;
        const GameDataManager& data = GameDataManager::instance();
        std::string text = data.getConfigString(s.first);
        if (s.second >= 0) text += data.getConfigString(s.second);
        return makeWikiText(text, 25, s.colour, true, 2, false);
    }
    // Codes missing from the table, such as 6, end here with an empty string.
    return std::string();
}

}  // namespace tw
