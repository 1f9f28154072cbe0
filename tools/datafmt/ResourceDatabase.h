#pragma once

#include <string>
#include <vector>

namespace tw::datafmt {

// Resource databases: table "tarnwickFiles" with names and values as BLOBs,
// every page enciphered with the passphrase (the key settings must already
// be applied to the codec). Every failure message names the file and the
// reason.
struct ResourceEntry {
    std::string name;
    std::string value;
};

// Writes the entries to out through a new temporary file that is synced and
// then renamed over it. Names are relative paths that stay inside the
// folder (no leading "/", no ".." part); others are refused. An empty
// passphrase writes the database in clear (benchmarks, tests).
bool writeResourceDatabase(const std::string& out, const std::vector<ResourceEntry>& entries,
                           const std::string& passphrase, std::string& error);

// What collectFiles left out, for the tool to tell.
struct CollectNotes {
    // Files of 0 bytes: the game reads an empty value as absent.
    std::vector<std::string> emptyFiles;
};

// Every regular file under dir, named by its path relative to dir with "/".
// A symbolic link to a file is stored under the link's own name with the
// bytes it points to; a link to a folder, a broken link or anything that is
// not a regular file (a named pipe would hang the reader) is refused.
// exclude (when it exists) is left out: the output of a build inside dir.
bool collectFiles(const std::string& dir, std::vector<ResourceEntry>& entries, std::string& error,
                  const std::string& exclude = std::string(), CollectNotes* notes = nullptr);
bool buildResourceDatabase(const std::string& out, const std::string& dir, const std::string& passphrase,
                           std::string& error, size_t* count = nullptr, CollectNotes* notes = nullptr);

// Names and value sizes, in name order.
bool listResourceDatabase(const std::string& db, const std::string& passphrase,
                          std::vector<std::pair<std::string, size_t>>& names, std::string& error);
bool extractResource(const std::string& db, const std::string& passphrase, const std::string& name,
                     std::string& value, std::string& error);
// A deciphered copy that the stock sqlite3 program opens. A hot journal
// beside db (left by an interrupted write) is first replayed through the
// codec; when that cannot be done the export is refused, since a copy
// without the replay would hold half a transaction. out must not be db.
bool exportPlain(const std::string& db, const std::string& passphrase, const std::string& out, std::string& error);

// Whether path's rollback journal holds pages still to be replayed.
bool hasHotJournal(const std::string& path);

// Writes bytes to a new temporary file beside path, syncs it and renames it
// over path, so that path is either the old file or the whole new one.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace tw::datafmt
