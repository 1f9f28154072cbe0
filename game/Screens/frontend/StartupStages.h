#pragma once

#include <string>

namespace tw {

// What the start-up screen loads, one stage per loading frame. Each stage is
// named by the loading counter value it runs at (4, 9, 19, 29, 49, 69, 89):
// the data tables and the string table, the quest variables with the
// missions, the AI data, the global resource tables, the UI forms, the
// start-up UI animation, then the bags, the start-up settings, the goods
// lists, the installation's save sections and last the pay keys.
namespace startup {

// The counter values that run a stage, in order.
inline constexpr int kStageTicks[] = {4, 9, 19, 29, 49, 69, 89};
bool isStage(int tick);

// Runs the stage of `tick` (other values load nothing). False, with a
// message naming the file, when a data file is missing or damaged; what was
// loaded before it stays. The UI forms and animations stop inside their
// loader instead.
bool runStage(int tick, std::string& error);
// The status line a stage leaves behind; null for a tick without one.
const char* stageText(int tick);
// The bags and the limited storage, sized by the package table (the stage
// of tick 89 makes them).
void createPackages();
// The configuration row's start-up settings: the first-gift gate, the
// fixed hero role (100: the player picks one), the pack mode.
void applySettings();
// The pay key that marks the partner's logo, matched exactly.
bool isPartnerLogoFull();
// The shell's own statistics option: the data's debug switch turns the
// statistics display on or off, and off only when the shell did not ask for
// it.
void setShellStats(bool on);

}  // namespace startup

// The launch's pay keys, then the data stages in order without the UI
// ones: for tools and tests that need the game's tables without a screen.
bool loadStartupData(std::string& error);

// The files loadStartupData reads, in order.
extern const char* const kStartupFiles[];
extern const int kStartupFileCount;

}  // namespace tw
