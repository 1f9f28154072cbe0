#pragma once

#include <string>

namespace tw {

// Loads what the start-up screen loads, in its order: the data tables and
// the string table, the quest variables with the missions, the AI data,
// the global resource tables, the start-up settings, then the
// installation's save sections. Until the start-up screen exists the shell
// calls this once at launch. False, with a message naming the file, when a
// file is missing or damaged; what was loaded before it stays.
bool loadStartupData(std::string& error);

// The files loadStartupData reads, in order.
extern const char* const kStartupFiles[];
extern const int kStartupFileCount;

}  // namespace tw
