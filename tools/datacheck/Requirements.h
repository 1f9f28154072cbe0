#pragma once

#include <string>
#include <vector>

namespace tw::datacheck {

// What the game's code reads of its data, kept in one place so that the
// checker and the people adding content see the same list. Every entry names
// who reads it.

// A cell kind as the readers take it: any integer code (1, 4, 5, 6), a pair
// (2, 3) or a text (0).
enum class CellKind { Int, Pair, Text };

struct ColumnUse {
    int table;
    int first, last;  // columns, both included
    CellKind kind;
    const char* field;
    const char* reader;
};

struct RowUse {
    int table;
    int rows;  // at least this many
    const char* reader;
};

// A cell whose value names something else: an animation, a scene, an AI
// type, a row of another table.
enum class Target { Animation, UIAnimation, Scene, AIType, TableRow };
struct Reference {
    int table, column;
    int value;  // 0: the integer or a pair's first value; 1: a pair's second value
    Target target;
    int targetTable;  // for TableRow
    bool allowNegative;  // -1 (or any negative) means none
    const char* what;
    // For an animation named by a pair {animation, action}: the action must
    // be one of the animation's.
    bool withAction = false;
};

// Loose pictures: the scroll view's side bar, loaded by the game scroll
// view, and the fill of the bars (the gallery draws a form's bars with it).
constexpr const char* kScrollTrack = "celatiao.png";
constexpr const char* kScrollThumb = "bag_0.png";
constexpr const char* kBarImage = "heroXP.png";
// The demo form with bars (the gallery's bars-and-buttons form).
constexpr int kBarForm = 90;

struct RequiredFile {
    std::string name;
    bool inDatabase;  // read through the file manager (else a loose bundle file)
    std::string reader;
    // Shipped from the program's own files (data/files), not made by the
    // data generator: asked for only of a whole data folder.
    bool staged = false;
};

// The actions every fighter's animation holds: 2 and 3 while a hit keeps
// it in the air, 8 and 9 the sparks of the hits it takes.
constexpr int kFighterActions[] = {2, 3, 8, 9};

const std::vector<ColumnUse>& columnUses();
const std::vector<RowUse>& rowUses();
const std::vector<Reference>& references();
std::vector<RequiredFile> requiredFiles();

// A UI form a screen lays itself out from, and how many widgets it
// addresses (element numbers 0 to widgets - 1).
struct RequiredForm {
    int form;
    int widgets;
    std::string screen;
};
const std::vector<RequiredForm>& requiredForms();
// One element a screen draws from (a picture: a UI animation) or lays out
// by (an area: a rectangle larger than the 1 x 1 stand-in of an unused
// widget).
struct RequiredElement {
    enum Need { kPicture, kArea };
    int form;
    int widget;
    Need need;
    std::string what;
};
const std::vector<RequiredElement>& requiredElements();
// The elements of a UI form a screen's code reads by number, as that screen
// lists them.
struct UsedFormElements {
    int form;
    std::vector<int> elements;
    std::string screen;
};
const std::vector<UsedFormElements>& usedFormElements();
// The settlement's boxes (form 36): each plays its action while closed and
// the next one, once, while it opens.
constexpr int kSettlementForm = 36;
const std::vector<int>& settlementBoxes();

// Configuration strings the code asks for, and system variables it reads by
// a fixed index.
struct IndexUse {
    int index;
    const char* reader;
};
const std::vector<IndexUse>& stringUses();
const std::vector<IndexUse>& variableUses();

// The value pools the AI creators read, per value, for each condition and
// action type id: 'i' integer, 's' string, 'l' list. The creators need at
// least the first `minimum` values.
struct AIUse {
    int id;
    const char* pools;
    int minimum;
    const char* name;
};
const std::vector<AIUse>& aiConditionUses();
const std::vector<AIUse>& aiActionUses();
// AI ids the code uses by number.
const std::vector<IndexUse>& aiTypeUses();

// The sound table: file names by sound id, and the fixed interface sounds.
const std::vector<std::string>& soundTable();
struct FixedSound {
    int id;
    const char* file;
};
const std::vector<FixedSound>& fixedSounds();

constexpr int kNoSound = 254;

}  // namespace tw::datacheck
