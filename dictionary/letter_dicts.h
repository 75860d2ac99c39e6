#pragma once

#include "platform/ini_store.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// The 26 letter dictionaries Dictionary/<letter>.ini. A word lives in the store of its first
// byte, in the section named by its first two bytes. Whether a letter file exists is asked
// of the disk, so a file removed or put in place while the program runs counts.
class LetterDicts {
public:
    static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz";

    // Opens all 26 stores in letter order. A missing folder or file gives an empty store.
    // A file that exists but cannot be read gives an empty store that refuses changes until
    // the file can be read; its error text is added to unreadable().
    explicit LetterDicts(std::string folder = "Dictionary");
    ~LetterDicts();

    std::int64_t totalWords() const; // entries of all sections, counted at opening
    const std::vector<std::string>& unreadable() const;

    static std::string dictSection(std::string_view word); // first two bytes (or the one byte)
    std::string letterFilePath(char letter) const;         // "Dictionary/h.ini"
    bool letterFileExists(char letter) const;

    IniStore& store(char letter); // letter in a..z
    // The store of a non-empty word, or nullptr when its letter is outside a..z or the
    // letter file does not exist now.
    IniStore* storeFor(std::string_view word);

    // Word translation asks for thousands of words a second; a disk test for each would
    // cost more than the lookup itself. It asks cachedStoreFor instead, whose answers follow
    // the disk as of the last noticeChanges(): that call takes in what the kernel reported
    // about the folder since (one system call when nothing changed). A letter file that is a
    // symbolic link is asked of the disk at each use, as its target changes unreported.
    void noticeChanges();
    IniStore* cachedStoreFor(std::string_view word);

private:
    void watchFolder();
    void refreshExistence();

    std::string m_folder;
    int m_inotify = -1; // change reports of the folder and of the folder that holds it
    int m_folderWatch = -1;
    std::array<bool, 26> m_exists{};
    std::array<bool, 26> m_linked{}; // the letter file is a symbolic link
    std::array<std::unique_ptr<IniStore>, 26> m_stores;
    std::int64_t m_total = 0;
    std::vector<std::string> m_unreadable;
};

} // namespace glossaro
