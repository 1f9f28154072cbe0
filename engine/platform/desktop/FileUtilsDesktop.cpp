/*
 * Resolves file names for the desktop build and reads and writes property lists. Relative names
 * are looked up under the resource root, absolute ones are taken as they are, and a name that
 * leads nowhere comes back as an empty string. Both configured directories are stored absolute and
 * ending in a slash, so the other methods can join names by plain concatenation. Property list
 * readers share one pattern: parse, check the type of the root, and return an empty container on
 * failure.
 */
#include "engine/platform/desktop/FileUtilsDesktop.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/base/Console.h"
#include "engine/platform/PropertyList.h"

namespace engine {

namespace {

// stat() follows links and accepts directories too, so this tells only that something is there.
bool pathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

// An empty path stays empty: joined after the resource root it adds nothing, where a slash would
// turn it into a doubled separator.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Relative directories are taken from the working directory once, so that
// every resolved path is absolute.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char resolved[PATH_MAX];
    // realpath() works only for paths that exist. A folder still to be created, such as a new save
    // directory, falls through to a plain join with the working directory.
    if (realpath(path.c_str(), resolved)) return resolved;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd))) return withSlash(cwd) + path;
    return "/" + path;
}

bool readPlist(FileUtils* fu, const std::string& filename, Value& out) {
    Data data = fu->getDataFromFile(fu->fullPathForFilename(filename));
    if (data.isNull()) return false;
    return plist::parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()), out);
}

}  // namespace

FileUtilsDesktop* FileUtilsDesktop::getDesktopInstance() { return dynamic_cast<FileUtilsDesktop*>(getInstance()); }

FileUtilsDesktop::FileUtilsDesktop() : resourceRoot_(defaultResourceRoot()) {}

FileUtilsDesktop::~FileUtilsDesktop() = default;

std::string FileUtilsDesktop::defaultResourceRoot() {
    char exe[PATH_MAX];
    // readlink() writes no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0) return withSlash(absolute("data"));
    std::string dir(exe, static_cast<size_t>(n));
    // /opt/game/bin/app gives /opt/game/bin/../data, which realpath() shortens to /opt/game/data;
    // if that folder is missing, the unshortened form stays.
    dir = dir.substr(0, dir.find_last_of('/') + 1) + "../data";
    char resolved[PATH_MAX];
    if (realpath(dir.c_str(), resolved)) dir = resolved;
    return withSlash(dir);
}

std::string FileUtilsDesktop::defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as the XDG specification asks.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "vantor2/";
    const char* home = std::getenv("HOME");
    std::string base;
    if (home && home[0] == '/') {
        base = home;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        base = pw->pw_dir;
    } else {
        base = "/tmp";
    }
    return withSlash(base) + ".local/share/vantor2/";
}

void FileUtilsDesktop::setResourceRoot(const std::string& directory) {
    resourceRoot_ = withSlash(absolute(directory.empty() ? "." : directory));
    // Full paths cached so far may point into the old root.
    purgeCachedEntries();
}

void FileUtilsDesktop::setWritablePath(const std::string& directory) {
    // Empty must stay empty here, because getWritablePath() takes it as the sign to use the
    // default.
    writablePath_ = directory.empty() ? std::string() : withSlash(absolute(directory));
}

std::string FileUtilsDesktop::getWritablePath() const {
    std::string path = writablePath_.empty() ? defaultWritablePath() : writablePath_;
    // The folder is created on demand, and the cast is there because createDirectory() is not
    // const. A failure is only logged and the path is returned anyway, so callers learn of it when
    // their write fails.
    if (!isDirectoryExistInternal(path) && !const_cast<FileUtilsDesktop*>(this)->createDirectory(path))
        engine::log("cannot create the writable folder %s", path.c_str());
    return path;
}

bool FileUtilsDesktop::isFileExistInternal(const std::string& path) const {
    if (path.empty()) return false;
    if (path[0] == '/') return pathExists(path);
    return pathExists(resourceRoot_ + path);
}

bool FileUtilsDesktop::isDirectoryExistInternal(const std::string& dirPath) const {
    if (dirPath.empty()) return false;
    return FileUtils::isDirectoryExistInternal(dirPath[0] == '/' ? dirPath : resourceRoot_ + dirPath);
}

std::string FileUtilsDesktop::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                                 const std::string& filename) const {
    if (filename.empty()) return {};
    if (!directory.empty() && directory[0] == '/') {
        std::string full = withSlash(directory) + filename;
        return pathExists(full) ? full : std::string();
    }
    // With the root /opt/game/data/, the directory fonts and the name a.ttf give
    // /opt/game/data/fonts/a.ttf.
    std::string full = resourceRoot_ + withSlash(directory) + filename;
    return pathExists(full) ? full : std::string();
}

ValueMap FileUtilsDesktop::getValueMapFromFile(const std::string& filename) {
    Value root;
    // An unreadable file and a list at the root both give an empty map, which callers cannot tell
    // from a stored empty one.
    if (!readPlist(this, filename, root) || root.getType() != Value::Type::MAP) return {};
    return root.asValueMap();
}

ValueMap FileUtilsDesktop::getValueMapFromData(const char* filedata, int filesize) {
    Value root;
    // The size is checked before the cast, since a negative one would become a huge size_t.
    if (filesize <= 0 || !plist::parse(filedata, static_cast<size_t>(filesize), root) ||
        root.getType() != Value::Type::MAP)
        return {};
    return root.asValueMap();
}

ValueVector FileUtilsDesktop::getValueVectorFromFile(const std::string& filename) {
    Value root;
    if (!readPlist(this, filename, root) || root.getType() != Value::Type::VECTOR) return {};
    return root.asValueVector();
}

bool FileUtilsDesktop::writeToFile(const ValueMap& dict, const std::string& fullPath) {
    // The whole document is built in memory before the file is touched.
    const std::string xml = plist::toXml(Value(dict));
    return writeBytesAtomically(xml.data(), xml.size(), fullPath);
}

bool FileUtilsDesktop::writeValueVectorToFile(const ValueVector& vector, const std::string& fullPath) {
    const std::string xml = plist::toXml(Value(vector));
    return writeBytesAtomically(xml.data(), xml.size(), fullPath);
}

}  // namespace engine
