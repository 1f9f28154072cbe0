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

// Writes the entries to out (through a temporary file renamed over it).
// An empty passphrase writes the database in clear (benchmarks, tests).
bool writeResourceDatabase(const std::string& out, const std::vector<ResourceEntry>& entries,
                           const std::string& passphrase, std::string& error);
// Every regular file under dir, named by its path relative to dir with "/".
bool collectFiles(const std::string& dir, std::vector<ResourceEntry>& entries, std::string& error);
bool buildResourceDatabase(const std::string& out, const std::string& dir, const std::string& passphrase,
                           std::string& error, size_t* count = nullptr);

// Names and value sizes, in name order.
bool listResourceDatabase(const std::string& db, const std::string& passphrase,
                          std::vector<std::pair<std::string, size_t>>& names, std::string& error);
bool extractResource(const std::string& db, const std::string& passphrase, const std::string& name,
                     std::string& value, std::string& error);
// A deciphered copy that the stock sqlite3 program opens.
bool exportPlain(const std::string& db, const std::string& passphrase, const std::string& out, std::string& error);

}  // namespace tw::datafmt
