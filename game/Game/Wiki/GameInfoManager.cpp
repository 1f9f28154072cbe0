#include "game/Game/Wiki/GameInfoManager.h"

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace tw {

namespace {

constexpr int kYellow = 0xfcff00;
constexpr int kWhite = 0xffffff;

struct Sentence {
    int code;
    int first, second;  // configuration strings; second -1 when there is one
    int colour;
};

constexpr Sentence kSentences[] = {
    {4, 2000, -1, kYellow},  {5, 2001, -1, kYellow},    {7, 2002, -1, kYellow},  {8, 2031, -1, kYellow},
    {12, 2003, -1, kYellow}, {13, 2004, -1, kYellow},   {14, 2006, -1, kYellow}, {19, 2030, -1, kYellow},
    {20, 2029, 2028, kYellow}, {21, 132, 2028, kYellow}, {22, 2005, -1, kYellow}, {23, 2007, -1, kYellow},
    {24, 2008, -1, kYellow}, {25, 2009, -1, kYellow},   {26, 2010, -1, kYellow}, {27, 2011, -1, kYellow},
    {28, 2016, -1, kYellow}, {29, 2017, -1, kYellow},   {30, 2020, -1, kYellow}, {31, 2018, -1, kWhite},
    {32, 2019, -1, kWhite},  {33, 2023, -1, kYellow},   {34, 2021, -1, kWhite},  {35, 2026, -1, kWhite},
    {36, 2027, -1, kWhite},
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
    return std::string();
}

}  // namespace tw
