/*
 * Turns resource names into full paths and reads, writes and removes files for the engine. A
 * relative name goes through the lookup dictionary and is then tried under the search paths, with
 * each resolution folder in turn; hits are kept in fullPathCache_, which is cleared when the
 * dictionary or either list is replaced. Reads produce a malloc'd buffer, and whole-file writes go
 * through a temporary file and a rename. getInstance creates the shared object on first use and
 * destroyInstance deletes it.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <zlib.h>

#include "engine/base/Console.h"
#include "engine/platform/PlatformBackend.h"
#include "engine/platform/RegularFile.h"

namespace engine {

FileUtils* FileUtils::s_sharedFileUtils = nullptr;

namespace {

bool s_notifyOnMissingFile = true;

bool isRegularFile(const struct stat& st) { return S_ISREG(st.st_mode); }

// Syncs the folder that holds path, so that a rename inside it survives a
// power loss.
bool syncFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // "a/b" gives "a", "/b" gives "/" because the root must not become an empty string, and a bare
    // "b" gives the working directory.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// stat follows symbolic links, so a link to a directory counts as one.
bool statIsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Callback for the nftw walk in removeDirectory. A non-zero return stops the walk and becomes
// nftw's result, so the first entry that cannot be removed ends the whole removal.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    int rv = std::remove(path);
    if (rv != 0) engine::log("Fail to remove:%s ", path);
    return rv;
}

}  // namespace

FileUtils::FileUtils() = default;

FileUtils::~FileUtils() = default;

// The object is published only after init succeeded. After a failure the pointer stays null, so
// the next call tries again from the start.
FileUtils* FileUtils::getInstance() {
    if (!s_sharedFileUtils) {
        FileUtils* fu = backend::createFileUtils();
        if (!fu) return nullptr;
        if (!fu->init()) {
            delete fu;
            return nullptr;
        }
        s_sharedFileUtils = fu;
    }
    return s_sharedFileUtils;
}

void FileUtils::destroyInstance() {
    delete s_sharedFileUtils;
    // Without the reset getInstance would hand out the deleted object; with it the next call
    // builds a new one. Pointers obtained earlier are dead from here on.
    s_sharedFileUtils = nullptr;
}

// Both lists start with one entry because the search loops run over their product: an empty list
// would make every relative name fail. defaultResRootPath_ has to be set before this copies it.
bool FileUtils::init() {
    searchPathArray_.clear();
    searchPathArray_.push_back(defaultResRootPath_);
    searchResolutionsOrderArray_.clear();
    searchResolutionsOrderArray_.push_back("");
    return true;
}

// Needed when files move or vanish behind the cache, since fullPathForFilename returns a cached
// path without looking at the disk again.
void FileUtils::purgeCachedEntries() { fullPathCache_.clear(); }

Data FileUtils::getDataFromFile(const std::string& filename) {
    Data result;
    if (filename.empty()) return result;
    ssize_t size = 0;
    unsigned char* bytes = getFileData(filename, "rb", &size);
    if (!bytes) return result;
    // An empty file still comes with a buffer, which has to be freed here. The caller gets the
    // same empty Data as for a missing file.
    if (size <= 0) {
        std::free(bytes);
        return result;
    }
    result.fastSet(bytes, size);
    return result;
}

std::string FileUtils::getStringFromFile(const std::string& filename) {
    if (filename.empty()) return {};
    ssize_t size = 0;
    unsigned char* bytes = getFileData(filename, "rb", &size);
    if (!bytes) return {};
    // Text up to the first 0 byte; the reader terminated the buffer.
    std::string text(reinterpret_cast<const char*>(bytes));
    std::free(bytes);
    return text;
}

// Returns a buffer the caller releases with std::free, or null with *size at 0. The size is zeroed
// before anything can fail, so it is valid on each way out.
unsigned char* FileUtils::readRegularFile(const std::string& fullPath, ssize_t* size, size_t maxSize) {
    ssize_t ignored = 0;
    if (!size) size = &ignored;
    *size = 0;
    RegularFile file;
    if (!file.open(fullPath)) {
        // A missing file is the caller's to report (it knows the name asked for).
        if (file.errorNumber() != ENOENT) log("FileUtils: %s", file.error().c_str());
        return nullptr;
    }
    // Straight into the caller's buffer: a font of megabytes is neither
    // copied nor paged in twice.
    size_t got = 0;
    unsigned char* buffer = file.readAllToBuffer(got, maxSize);
    if (!buffer) {
        log("FileUtils: %s", file.error().c_str());
        return nullptr;
    }
    *size = static_cast<ssize_t>(got);
    return buffer;
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size) {
    ssize_t ignored = 0;
    if (!size) size = &ignored;
    *size = 0;
    if (filename.empty() || !mode) return nullptr;
    // A name that resolved nowhere comes back relative: never read it from
    // the working directory.
    const std::string fullPath = fullPathForFilename(filename);
    if (!isAbsolutePath(fullPath)) return nullptr;
    return readRegularFile(fullPath, size);
}

// Extracts one entry into a malloc'd buffer that the caller frees. The declared sizes are checked
// first, then the data is read in growing steps, and the result counts only if the byte count
// matches and closing the entry reports no error. An entry declared empty gives a non-null buffer
// with *size 0, so null means failure.
unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                             ssize_t* size) {
    ssize_t ignored = 0;
    if (!size) size = &ignored;
    *size = 0;
    if (zipFilePath.empty()) return nullptr;
    struct stat st {};
    // st is needed again below: no entry can hold more packed bytes than the archive has.
    if (::stat(zipFilePath.c_str(), &st) != 0 || !isRegularFile(st)) return nullptr;

    // The archive is opened as every outside file is: a pipe swapped in
    // after the check above never holds the open.
    zlib_filefunc64_def io;
    // Fills in the stdio callbacks. Only the open is replaced below, so it has to return a FILE*
    // that the remaining callbacks can read, seek and close.
    fill_fopen64_filefunc(&io);
    io.zopen64_file = [](voidpf, const void* name, int) -> voidpf {
        RegularFile file;
        if (!name || !file.open(static_cast<const char*>(name))) return nullptr;
        std::FILE* stream = ::fdopen(file.fd(), "rb");
        // The descriptor must have one owner. Once fdopen succeeds the stream closes it, so file
        // lets go; if fdopen fails, file keeps it and nothing leaks.
        if (stream) file.release();
        return stream;
    };
    unzFile zip = unzOpen2_64(zipFilePath.c_str(), &io);
    if (!zip) return nullptr;
    unsigned char* buffer = nullptr;
    // A loop of one pass, so that each break lands on unzClose below.
    do {
        // The 1 asks for a case-sensitive name match.
        if (unzLocateFile(zip, filename.c_str(), 1) != UNZ_OK) break;
        char entryName[260];
        unz_file_info info{};
        if (unzGetCurrentFileInfo(zip, &info, entryName, sizeof(entryName), nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // The sizes in the entry are the file's word: check them against
        // the limit and against each other before believing them.
        const uint64_t expected = info.uncompressed_size;
        const uint64_t packed = info.compressed_size;
        bool plausible = expected <= kMaxZipEntryBytes && packed <= static_cast<uint64_t>(st.st_size);
        // A stored entry must have equal sizes. A deflated one may claim up to 1032 bytes per
        // packed byte plus 1032, about the best ratio deflate can reach: 10 packed bytes may
        // declare at most 11352. Other methods are refused.
        if (info.compression_method == 0) plausible = plausible && packed == expected;
        else if (info.compression_method == Z_DEFLATED) plausible = plausible && expected <= packed * 1032 + 1032;
        else plausible = false;
        if (!plausible) {
            log("FileUtils: zip entry %s in %s declares %llu bytes from %llu, refused", filename.c_str(),
                zipFilePath.c_str(), static_cast<unsigned long long>(expected),
                static_cast<unsigned long long>(packed));
            break;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;
        // Grows with what is really read, never past the declared size.
        size_t capacity = static_cast<size_t>(std::min<uint64_t>(expected, 64 * 1024));
        // malloc(0) may return null, which would look like a failed allocation, so an empty entry
        // asks for one byte.
        buffer = static_cast<unsigned char*>(std::malloc(capacity ? capacity : 1));
        size_t total = 0;
        bool ok = buffer != nullptr;
        while (ok && total < expected) {
            if (total == capacity) {
                // Doubles up to the declared size: an entry of 200000 bytes goes from 65536 to
                // 131072 to 200000. As total is below expected here, the new capacity is always
                // larger than the old.
                const size_t grownSize = static_cast<size_t>(std::min<uint64_t>(uint64_t(capacity) * 2, expected));
                auto* grown = static_cast<unsigned char*>(std::realloc(buffer, grownSize));
                // A failed realloc leaves the old block alive; buffer still points to it and it is
                // freed after the loop.
                if (!grown) {
                    ok = false;
                    break;
                }
                buffer = grown;
                capacity = grownSize;
            }
            const int n = unzReadCurrentFile(zip, buffer + total, static_cast<unsigned>(capacity - total));
            // There is always room for at least one byte here, so 0 means the entry ended before
            // its declared size, and a negative value is a read error.
            if (n <= 0) {
                ok = false;
                break;
            }
            total += static_cast<size_t>(n);
        }
        // Closing checks the CRC once the whole entry was read.
        if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
        // Frees partial data too, so a caller never sees a truncated entry.
        if (!ok || total != expected) {
            std::free(buffer);
            buffer = nullptr;
            break;
        }
        *size = static_cast<ssize_t>(expected);
    } while (false);
    unzClose(zip);
    return buffer;
}

// Names without a dictionary entry pass through unchanged.
std::string FileUtils::getNewFilename(const std::string& filename) const {
    auto it = filenameLookupDict_.find(filename);
    if (it == filenameLookupDict_.end()) return filename;
    return it->second.asString();
}

// The resolution folder goes between the file's own folder and its name: "img/a.png" with "hd/"
// under "/res/" is looked for as "/res/img/hd/a.png". An empty result means there is no such file.
std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                          const std::string& searchPath) const {
    std::string file = filename;
    std::string filePath;
    size_t pos = filename.find_last_of('/');
    if (pos != std::string::npos) {
        filePath = filename.substr(0, pos + 1);
        file = filename.substr(pos + 1);
    }
    const std::string directory = searchPath + filePath + resolutionDirectory;
    return getFullPathForDirectoryAndFilename(directory, file);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) const {
    std::string ret = directory;
    if (!directory.empty() && directory.back() != '/') ret += '/';
    ret += filename;
    return isFileExistInternal(ret) ? ret : std::string();
}

// Tries all resolutions under one search path before moving to the next, so path order outweighs
// resolution order. A miss returns the name as it came in, still relative, which getFileData and
// searchFullPathForFilename rely on to detect it. Absolute names are returned without checking
// that they exist.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    if (isAbsolutePath(filename)) return filename;

    auto cached = fullPathCache_.find(filename);
    if (cached != fullPathCache_.end()) return cached->second;

    const std::string newFilename = getNewFilename(filename);
    for (const auto& searchPath : searchPathArray_) {
        for (const auto& resolution : searchResolutionsOrderArray_) {
            std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                // Keyed by the name asked for, not the one from the dictionary, so a new
                // dictionary makes the entries stale. Misses are not stored, and a file that
                // appears later is found.
                fullPathCache_.emplace(filename, fullPath);
                return fullPath;
            }
        }
    }
    (void)isNotifyOnMissingFile();
    return filename;
}

std::string FileUtils::searchFullPathForFilename(const std::string& filename) const {
    if (isAbsolutePath(filename)) return filename;
    std::string path = fullPathForFilename(filename);
    // Getting the same relative name back means nothing was found; that becomes an empty string
    // here.
    return path == filename ? std::string() : path;
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict) {
    // Cached paths were resolved through the old dictionary.
    fullPathCache_.clear();
    filenameLookupDict_ = filenameLookupDict;
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return;
    ValueMap dict = getValueMapFromFile(fullPath);
    if (dict.empty()) return;
    auto metadata = dict.find("metadata");
    auto filenames = dict.find("filenames");
    // Both sections must be maps and the version must be 1 before anything is replaced; on any
    // mismatch the current dictionary stays in force.
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP) return;
    if (filenames == dict.end() || filenames->second.getType() != Value::Type::MAP) return;
    const ValueMap& meta = metadata->second.asValueMap();
    auto version = meta.find("version");
    if (version == meta.end() || version->second.asInt() != 1) return;
    setFilenameLookupDictionary(filenames->second.asValueMap());
}

// Accepts only plain forward-slash paths in which no part is empty, "." or "..". "ui/a.png"
// passes; "/a", "a//b", "a/" and "ui/../a" do not.
bool FileUtils::isResourceRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // The <= gives one more round after a trailing slash: for "a/" start reaches 2, the size, and
    // the empty last part is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Swaps the last part of relativeFile for the looked-up filename: "b.png" beside "ui/a.plist"
// gives "ui/b.png". Nothing checks that the result exists.
std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) {
    size_t pos = relativeFile.find_last_of('/');
    std::string base = pos == std::string::npos ? std::string() : relativeFile.substr(0, pos + 1);
    return base + getNewFilename(filename);
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    bool existDefault = false;
    fullPathCache_.clear();
    searchResolutionsOrderArray_.clear();
    for (const auto& entry : searchResolutionsOrder) {
        std::string resolution = entry;
        if (!existDefault && resolution.empty()) existDefault = true;
        if (!resolution.empty() && resolution.back() != '/') resolution += '/';
        searchResolutionsOrderArray_.push_back(resolution);
    }
    // The empty entry stands for the file without a resolution folder. If the caller left it out
    // it is tried last, so {"hd"} becomes {"hd/", ""}.
    if (!existDefault) searchResolutionsOrderArray_.push_back("");
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    std::string resolution = order;
    if (!resolution.empty() && resolution.back() != '/') resolution += '/';
    if (front)
        searchResolutionsOrderArray_.insert(searchResolutionsOrderArray_.begin(), resolution);
    else
        searchResolutionsOrderArray_.push_back(resolution);
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const { return searchResolutionsOrderArray_; }

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    bool existDefaultRootPath = false;
    fullPathCache_.clear();
    searchPathArray_.clear();
    for (const auto& entry : searchPaths) {
        // Relative entries are placed under the default root: with root "/app/", "mods" ends up as
        // "/app/mods/".
        std::string path = isAbsolutePath(entry) ? entry : defaultResRootPath_ + entry;
        // getPathForFilename joins the search path and the file's folder with no separator;
        // without this slash "/res" and "img/" would become "/resimg/".
        if (!path.empty() && path.back() != '/') path += '/';
        if (!existDefaultRootPath && path == defaultResRootPath_) existDefaultRootPath = true;
        searchPathArray_.push_back(path);
    }
    // The default root stays reachable as the last resort unless the caller gave it a place of its
    // own.
    if (!existDefaultRootPath) searchPathArray_.push_back(defaultResRootPath_);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return searchPathArray_; }

void FileUtils::setNotifyOnMissingFile(bool notify) { s_notifyOnMissingFile = notify; }

bool FileUtils::isNotifyOnMissingFile() const { return s_notifyOnMissingFile; }

ValueMap FileUtils::getValueMapFromFile(const std::string&) { return {}; }

ValueMap FileUtils::getValueMapFromData(const char*, int) { return {}; }

bool FileUtils::writeToFile(const ValueMap&, const std::string&) { return false; }

ValueVector FileUtils::getValueVectorFromFile(const std::string&) { return {}; }

bool FileUtils::writeValueVectorToFile(const ValueVector&, const std::string&) { return false; }

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) {
    return writeBytesAtomically(text.data(), text.size(), fullPath);
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) {
    return writeBytesAtomically(data.getBytes(), static_cast<size_t>(data.getSize()), fullPath);
}

// Writes a temporary file next to the target and renames it over the target, so readers see either
// the old content or the new, never a part. It must be in the same folder because rename cannot
// cross file systems. On a false return a file already at fullPath is unchanged.
bool FileUtils::writeBytesAtomically(const void* bytes, size_t size, const std::string& fullPath) {
    if (fullPath.empty() || fullPath.back() == '/') return false;
    std::string tmpl = fullPath + ".tmpXXXXXX";
    // mkstemp replaces the six X in place, so tmpl then holds the real name that the rename and
    // the clean-up need.
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return false;

    bool ok = true;
    const auto* p = static_cast<const unsigned char*>(bytes);
    // Null bytes with any size produce an empty file.
    size_t left = bytes ? size : 0;
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal that arrives before anything was written is no failure; the same bytes are
            // tried again. Short writes are handled below by moving p on.
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Keep the mode of the file being replaced; new files get the usual 0644.
    struct stat old {};
    // mkstemp creates the file with mode 0600, so without the fchmod below a replaced file would
    // lose its permissions.
    mode_t mode = stat(fullPath.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (ok && fchmod(fd, mode) != 0) ok = false;
    // The content reaches the disk before the name points at it, and the
    // folder after, or a power loss could leave an empty file in its place.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Some file systems report a write error only at close, so this has to be checked before the
    // rename.
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmpl.c_str(), fullPath.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    // The new content is in place either way; only its durability is unsure.
    if (!syncFolderOf(fullPath)) log("FileUtils: cannot sync the folder of %s", fullPath.c_str());
    return true;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    if (isAbsolutePath(filename)) return isFileExistInternal(filename);
    return !searchFullPathForFilename(filename).empty();
}

// A leading slash is the whole test, so "~/a" and "./a" count as relative.
bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

bool FileUtils::isDirectoryExistInternal(const std::string& dirPath) const { return statIsDirectory(dirPath); }

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    if (dirPath.empty()) return false;
    if (isAbsolutePath(dirPath)) return isDirectoryExistInternal(dirPath);

    auto cached = fullPathCache_.find(dirPath);
    // Files and directories share this cache. A cached path is checked on disk again, so a removed
    // directory, or a name cached for a file, answers false.
    if (cached != fullPathCache_.end()) return isDirectoryExistInternal(cached->second);

    for (const auto& searchPath : searchPathArray_) {
        for (const auto& resolution : searchResolutionsOrderArray_) {
            // Plain joining: "/res/" with "img/" and "hd/" gives "/res/img/hd/".
            std::string candidate = searchPath + dirPath + resolution;
            if (isDirectoryExistInternal(candidate)) {
                fullPathCache_.emplace(dirPath, candidate);
                return true;
            }
        }
    }
    return false;
}

// Creates missing parents as well. An earlier level stays in place when a later one fails.
bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectoryExist(path)) return true;

    std::vector<std::string> components;
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '/' || path[i] == '\\') {
            // Each piece keeps its separator, so "/a/b" splits into "/", "a/" and "b", and prefix
            // grows through "/", "/a/" and "/a/b".
            components.push_back(path.substr(start, i - start + 1));
            start = i + 1;
        }
    }
    if (start < path.size()) components.push_back(path.substr(start));

    std::string prefix;
    for (const auto& component : components) {
        prefix += component;
        if (statIsDirectory(prefix)) continue;
        // EEXIST is accepted because another process may create the directory between the check
        // and the mkdir. The umask still narrows 0777.
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& path) {
    // The trailing slash is required, so a plain file path is turned down before the walk starts.
    if (path.empty() || path.back() != '/') return false;
    // FTW_DEPTH visits the content before its directory, which must be empty to be removed.
    // FTW_PHYS removes symbolic links themselves instead of walking into their targets. At most 64
    // directories are held open at once.
    return nftw(path.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

// std::remove also deletes an empty directory on POSIX systems.
bool FileUtils::removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

// An existing file called name is replaced without notice. An empty path makes both names relative
// to the working directory.
bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name) {
    std::string dir = path;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return std::rename((dir + oldname).c_str(), (dir + name).c_str()) == 0;
}

// Returns 0 when a relative name is not found and -1 when stat fails on the full path, so 0 alone
// does not prove an empty file.
long FileUtils::getFileSize(const std::string& filepath) {
    std::string fullpath = isAbsolutePath(filepath) ? filepath : searchFullPathForFilename(filepath);
    if (fullpath.empty()) return 0;
    struct stat info {};
    if (stat(fullpath.c_str(), &info) != 0) return -1;
    return static_cast<long>(info.st_size);
}

}  // namespace engine
