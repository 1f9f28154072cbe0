#pragma once

// The command-line conventions of the project's tools: -h or --help prints
// the usage and ends well, "--" ends the options, options that take a value
// take the next argument or "=value", and anything else that starts with a
// dash is refused with a message instead of being taken for a name.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tw::tools {

struct CommandLine {
    std::vector<std::string> args;              // the non-option arguments, in order
    std::map<std::string, std::string> values;  // option -> its value
    std::vector<std::string> flags;             // the switches given (options without a value)
    int exitCode = -1;                          // set when the program is done (help or misuse)

    bool has(const std::string& flag) const {
        for (const std::string& f : flags)
            if (f == flag) return true;
        return false;
    }
};

// Wrong use: what was wrong, then where to read more; exit status 2.
inline int misuse(const char* program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, message.c_str(), program);
    return 2;
}

inline CommandLine parseCommandLine(int argc, char** argv, const char* program, const char* usage,
                                    const std::vector<std::string>& optionsWithValue = {},
                                    const std::vector<std::string>& switches = {}) {
    CommandLine line;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (!options || a.size() < 2 || a[0] != '-') {
            line.args.push_back(a);
            continue;
        }
        if (a == "--") {
            options = false;
            continue;
        }
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            line.exitCode = std::fflush(stdout) == 0 ? 0 : 1;
            return line;
        }
        bool known = false;
        for (const std::string& flag : switches) {
            if (a == flag) {
                line.flags.push_back(flag);
                known = true;
            }
        }
        for (const std::string& option : optionsWithValue) {
            if (a == option) {
                if (i + 1 >= argc) {
                    line.exitCode = misuse(program, option + " needs a value");
                    return line;
                }
                line.values[option] = argv[++i];
                known = true;
            } else if (a.rfind(option + "=", 0) == 0) {
                line.values[option] = a.substr(option.size() + 1);
                known = true;
            }
        }
        if (!known) {
            line.exitCode = misuse(program, "unknown option " + a);
            return line;
        }
    }
    return line;
}

}  // namespace tw::tools
