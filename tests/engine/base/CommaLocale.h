#pragma once

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/Files.h"

// Switches the process to a locale whose decimal point is ',' (German). Uses
// an installed one when there is one, else compiles one with localedef into a
// temporary folder once per process. False when neither works.
inline bool enterCommaLocale() {
    auto tryNames = [] {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
                return true;
        }
        std::setlocale(LC_ALL, "C");
        return false;
    };
    if (tryNames()) return true;
    // Removed at exit; the loaded locale stays mapped until then.
    static testsupport::TempDir tempDir;
    static const bool built = [] {
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + (tempDir / "de_DE.UTF-8") + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return false;
        ::setenv("LOCPATH", tempDir.path().c_str(), 1);
        return true;
    }();
    return built && tryNames();
}

// Restores the C locale when the test ends.
struct LocaleGuard {
    ~LocaleGuard() { std::setlocale(LC_ALL, "C"); }
};
