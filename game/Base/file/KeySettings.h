#pragma once

#include <cstddef>
#include <string>

namespace tw {

// The database passphrase and the page codec's padding string and salt.
// They are settings shared by the game and the resource tools, never
// constants of the program: a small "name = value" file in the resource root
// (values as text, or "hex:" followed by hex digits), which the environment
// can replace (VANTOR_KEYS names another file) or override
// (VANTOR_DB_PASSPHRASE gives the passphrase).
struct KeySettings {
    static constexpr const char* kFileName = "vantor2.keys";
    static constexpr const char* kFileVariable = "VANTOR_KEYS";
    static constexpr const char* kPassphraseVariable = "VANTOR_DB_PASSPHRASE";
    // A key file is a few lines: anything larger is not one.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    std::string passphrase;
    std::string padding;  // 32 bytes
    std::string salt;     // 4 bytes
    std::string origin;   // where the values came from, for messages

    // Parses the text of a key file; the error names the origin and the line
    // or setting at fault.
    static bool parse(const std::string& text, const std::string& origin, KeySettings& out, std::string& error);
    // Reads the file at path (or, unless the path was given explicitly, the
    // one VANTOR_KEYS names) and applies the environment's passphrase.
    static bool loadFile(const std::string& path, KeySettings& out, std::string& error,
                         bool explicitPath = false);
    // As loadFile, for settings text already read by the caller (origin
    // names it); VANTOR_KEYS still takes precedence.
    static bool loadText(const std::string& text, const std::string& origin, KeySettings& out, std::string& error);

    // The whole key file at path: only a regular file of at most
    // kMaxFileBytes is read (a pipe or a device is refused, never waited on).
    static bool readFile(const std::string& path, std::string& text, std::string& error);
    // The settings as key-file text (values in hex), which parse() reads
    // back to the same values.
    std::string text() const;

    // Passphrase of 1 to 32 bytes without a zero byte (the game keys with the
    // bytes up to the first zero, the codec takes at most 32), padding and
    // salt of their sizes.
    bool validate(std::string& error) const;
    // Hands the padding string and salt to the page codec.
    bool applyToCodec() const;
};

}  // namespace tw
