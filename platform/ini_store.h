#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glossaro {

// Raised when a store's file cannot be read or written; the text names the file.
class IniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An INI file held whole in memory. Names match without regard to ASCII case, the first
// match in file order wins, comments keep their place, and every change rewrites the whole
// file atomically (CR LF, one empty line between sections). All text is UTF-8 bytes.
class IniStore {
public:
    // Reads the file now; a missing file gives an empty store. Throws IniError when the
    // file exists but cannot be read.
    explicit IniStore(std::string path);
    // As above, but a file that exists and cannot be read gives an empty store, the error
    // text in *readError, and a store that refuses every change (IniError) until a later
    // attempt reads the file.
    IniStore(std::string path, std::string* readError);
    ~IniStore();
    IniStore(const IniStore&) = delete;
    IniStore& operator=(const IniStore&) = delete;

    const std::string& path() const;

    // Memory becomes the file's content again, e.g. after a change the file did not take.
    // Throws IniError when the file cannot be read; the store is then empty and refuses
    // changes, as after a failed first read.
    void reload();

    std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
    int readInteger(std::string_view section, std::string_view key, int def) const;
    bool readBool(std::string_view section, std::string_view key, bool def) const;

    // Each write that changes the store rewrites the file; on failure it throws IniError and
    // the change stays in memory only. An empty section or key name changes nothing.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    // Many entries of one section, in one rewrite of the file. Like writeString, an entry that
    // already reads so changes nothing, and a store left unchanged does not touch its file.
    void writeStrings(std::string_view section,
                      const std::vector<std::pair<std::string, std::string>>& entries);

    std::vector<std::string> readSections() const;
    std::vector<std::string> readSection(std::string_view section) const; // keys in file order
    std::size_t countKeys(std::string_view section) const; // readSection(section).size(), no copies
    bool sectionExists(std::string_view section) const;    // holds an entry that is not a comment
    bool valueExists(std::string_view section, std::string_view key) const;
    // Memory follows the file when another program changed it since the last read or write.
    // Throws IniError when the file cannot be read.
    void refresh();
    // True when the entry was there (on disk, after a refresh) and is gone now.
    bool deleteKey(std::string_view section, std::string_view key);
    void eraseSection(std::string_view section);
    // eraseSection, then writeString of each entry in order, in one rewrite of the file: on
    // failure the file keeps the old section. Writes nothing when there was no section and
    // no entry.
    void replaceSection(std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& entries);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace glossaro
