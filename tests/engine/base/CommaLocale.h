#pragma once

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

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
    struct TempDir {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("values-locale-" + std::to_string(::getpid()));
        ~TempDir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static TempDir tempDir;
    static const bool built = [] {
        const auto& dir = tempDir.path;
        std::filesystem::create_directories(dir);
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() +
                                "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return false;
        ::setenv("LOCPATH", dir.c_str(), 1);
        return true;
    }();
    return built && tryNames();
}

// Restores the C locale when the test ends.
struct LocaleGuard {
    ~LocaleGuard() { std::setlocale(LC_ALL, "C"); }
};
