/*
 * Turns "name = value" text into the passphrase and the two codec parameters, and checks them
 * before use. Both loaders run the same chain, which stops at the first failure and puts the
 * reason in error: parse fills the settings, then finish lets the environment replace the
 * passphrase and validates the result. A key file named by the environment can take the place of
 * the text or path given.
 */
#include "game/Base/file/KeySettings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/platform/FileUtils.h"
#include "game/Base/storage/PageCodec.h"

namespace tw {

namespace {

std::string trim(const std::string& s) {
    // Carriage return counts as blank, so a file with CR LF line ends parses like one with LF.
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Without the "hex:" prefix the value is taken literally. With it, blanks between digits are
// dropped: "hex: 0a ff" becomes the digits 0aff and then the two bytes 10 and 255. An odd digit
// count or a character that is no hex digit fails.
bool decodeValue(const std::string& raw, std::string& out) {
    if (raw.compare(0, 4, "hex:") != 0) {
        out = raw;
        return true;
    }
    std::string digits;
    for (char c : raw.substr(4)) {
        if (c != ' ' && c != '\t') digits += c;
    }
    if (digits.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < digits.size(); i += 2) {
        int hi = hexDigit(digits[i]), lo = hexDigit(digits[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

const char kHexDigits[] = "0123456789abcdef";

std::string hexValue(const std::string& bytes) {
    std::string out = "hex:";
    // The bytes are read unsigned because a negative char would index before the digit table; byte
    // 167 gives 10 and 7, written "a7".
    for (unsigned char b : bytes) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    return out;
}

// Validation comes after the override, so a file without a passphrase is accepted when the
// variable supplies one. The variable is taken literally, with no "hex:" decoding, and a set but
// empty one still replaces the file's passphrase and then fails validation.
bool finish(KeySettings& out, std::string& error) {
    if (const char* pass = std::getenv(KeySettings::kPassphraseVariable)) {
        out.passphrase = pass;
        out.origin += std::string(" (passphrase from ") + KeySettings::kPassphraseVariable + ")";
    }
    return out.validate(error);
}

}  // namespace

bool KeySettings::parse(const std::string& text, const std::string& origin, KeySettings& out, std::string& error) {
    // Built aside and moved out at the end, so a bad line leaves out untouched. A repeated name
    // keeps its last value.
    KeySettings result;
    result.origin = origin;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Only the first '=' splits the line: "passphrase = a=b" gives the value "a=b".
        size_t eq = t.find('=');
        if (eq == std::string::npos) {
            error = origin + ":" + std::to_string(number) + ": expected name = value";
            return false;
        }
        std::string name = trim(t.substr(0, eq));
        std::string value;
        if (!decodeValue(trim(t.substr(eq + 1)), value)) {
            error = origin + ":" + std::to_string(number) + ": bad hex value for " + name;
            return false;
        }
        if (name == "passphrase") result.passphrase = value;
        else if (name == "codec.padding") result.padding = value;
        else if (name == "codec.salt") result.salt = value;
        else {
            error = origin + ":" + std::to_string(number) + ": unknown setting " + name;
            return false;
        }
    }
    out = std::move(result);
    return true;
}

bool KeySettings::validate(std::string& error) const {
    const std::string at = origin.empty() ? std::string() : origin + ": ";
    if (passphrase.empty()) {
        error = at + "the database passphrase is empty";
        return false;
    }
    // The game keys its databases with the passphrase up to its first zero
    // byte and the codec takes at most 32 bytes of it: anything else would
    // make the tools and the game use different keys.
    if (passphrase.find('\0') != std::string::npos) {
        error = at + "the database passphrase contains a zero byte";
        return false;
    }
    if (passphrase.size() > codec::kPaddingSize) {
        error = at + "the database passphrase is " + std::to_string(passphrase.size()) +
                " bytes; the page codec uses at most " + std::to_string(codec::kPaddingSize);
        return false;
    }
    if (padding.size() != codec::kPaddingSize) {
        error = at + "codec.padding must be 32 bytes, found " + std::to_string(padding.size());
        return false;
    }
    if (salt.size() != codec::kSaltSize) {
        error = at + "codec.salt must be 4 bytes, found " + std::to_string(salt.size());
        return false;
    }
    return true;
}

bool KeySettings::loadFile(const std::string& path, KeySettings& out, std::string& error, bool explicitPath) {
    std::string file = path;
    const char* other = std::getenv(kFileVariable);
    // An explicit path wins over the variable; otherwise a non-empty variable replaces it, and
    // errors and origin then name the file really read.
    if (!explicitPath && other && *other) file = other;
    std::string text;
    return readFile(file, text, error) && parse(text, file, out, error) && finish(out, error);
}

bool KeySettings::loadText(const std::string& text, const std::string& origin, KeySettings& out,
                           std::string& error) {
    // The named file replaces the text entirely, nothing is merged. The path is passed as explicit
    // since the variable has already been consulted here.
    if (const char* other = std::getenv(kFileVariable); other && *other) return loadFile(other, out, error, true);
    return parse(text, origin, out, error) && finish(out, error);
}

bool KeySettings::readFile(const std::string& path, std::string& text, std::string& error) {
    // A pipe or a device in its place would block the read or never end.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = path + ": cannot read the key settings: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": cannot read the key settings: not a regular file";
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        error = path + ": cannot read the key settings: " + std::to_string(st.st_size) + " bytes, more than a key file's " +
                std::to_string(kMaxFileBytes);
        return false;
    }
    ssize_t size = 0;
    // The limit is passed again because the file can grow after the size check above.
    unsigned char* bytes = engine::FileUtils::readRegularFile(path, &size, kMaxFileBytes);
    if (!bytes) {
        error = path + ": cannot read the key settings";
        return false;
    }
    text.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    std::free(bytes);
    return true;
}

// Every value is written as hex, so blanks at the ends, line breaks or a literal "hex:" prefix
// survive a later parse: "ab" becomes "hex:6162". The origin is not written.
std::string KeySettings::text() const {
    return "passphrase = " + hexValue(passphrase) + "\ncodec.padding = " + hexValue(padding) +
           "\ncodec.salt = " + hexValue(salt) + "\n";
}

// Does not validate by itself; FileManager calls it only once the settings have passed. The
// passphrase is not handed over here but given to each database as it is opened.
bool KeySettings::applyToCodec() const { return codec::setParameters(padding, salt); }

}  // namespace tw
