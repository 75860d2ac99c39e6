#pragma once

// The import of dictionaries into the letter files. dict_import.cpp runs past 800 lines: the
// headword checks, the merge of articles by key and the rewrite of each letter file are one
// transaction over all files, which no file may leave half done.

#include "dictionary/import/dict_source.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

struct ImportOptions {
    std::string folder = "Dictionary";
    bool replace = false; // an imported entry replaces one that is already there
    bool exact = false;   // the files are tab-separated lists of finished entries (see SourceDictionary)
};

struct ImportSummary {
    std::int64_t articles = 0;                   // articles read from the files
    std::int64_t imported = 0;                   // entries new to the letter files
    std::int64_t replaced = 0;                   // existing entries given the imported value (--replace)
    std::int64_t kept = 0;                       // existing entries that stayed as they were
    std::map<std::string, std::int64_t> skipped; // articles left out, by reason
    std::int64_t referencesResolved = 0;
    std::int64_t referencesUnresolved = 0;
    std::vector<std::string> filesWritten;
};

// Reports how far a stage has got: "reading", "converting", "writing".
using ImportProgress = std::function<void(std::string_view stage, std::int64_t done, std::int64_t total)>;

// Letter-file entries made of dictionaries: key = the headword in small letters, value = the
// comma-separated variants, main sense first. Cross-references are followed to their targets.
std::map<std::string, std::string> convertDictionaries(const std::vector<SourceDictionary>& sources,
                                                       ImportSummary& summary,
                                                       const ImportProgress& progress = {});

// Adds entries to the letter files of a folder: an entry already there wins unless replace is
// set, comments and lines that are not entries stay, and each changed file is written once,
// atomically. Every file is read and checked before the first one is written.
void mergeIntoFolder(const std::map<std::string, std::string>& entries, const ImportOptions& options,
                     ImportSummary& summary, const ImportProgress& progress = {});

// Reads, converts and merges the named dictionary files; with exact, only tab-separated files
// are taken, and their entries are stored as written. Throws ImportError naming the file
// for bad input; then no letter file has changed.
ImportSummary importDictionaries(const std::vector<std::string>& files, const ImportOptions& options,
                                 const ImportProgress& progress = {});

} // namespace glossaro
