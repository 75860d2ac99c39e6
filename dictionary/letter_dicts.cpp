/*
 * Keeps one IniStore per letter a..z for the files in a folder, counts their entries at opening
 * and records which letter files exist and which are symbolic links. On Linux an inotify instance
 * watches both the folder's parent, to see the folder appear, vanish or be renamed, and the folder
 * itself. noticeChanges drains pending events, re-adds the folder watch when the folder changed,
 * and rescans existence; cachedStoreFor reads that scan instead of the disk. Without inotify, or
 * for a link, every lookup asks the disk.
 */
#include "dictionary/letter_dicts.h"

#include <stdexcept>

#include <sys/stat.h>
#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace glossaro {

namespace {

// Only lowercase ASCII: a word starting with 'A' or a multibyte UTF-8 character has no store.
bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// stat follows links, so a link to a regular file counts as existing and a dangling one does not.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// lstat looks at the entry itself, not its target.
bool isSymbolicLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// "Dictionary" gives ".", "/dict" gives "/", "a/b" gives "a".
std::string parentOf(const std::string& folder) {
    const auto slash = folder.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : folder.substr(0, slash);
}

std::string nameOf(const std::string& folder) {
    const auto slash = folder.find_last_of('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

} // namespace

LetterDicts::LetterDicts(std::string folder) : m_folder(std::move(folder)) {
    for (const char letter : Letters) {
        std::string error;
        auto store = std::make_unique<IniStore>(letterFilePath(letter), &error);
        // The store is kept even when unreadable, so every slot of m_stores is filled and store()
        // never dereferences null.
        if (!error.empty())
            m_unreadable.push_back(std::move(error));
        // A name listed twice counts its first occurrence twice, as the listing gives it.
        for (const std::string& section : store->readSections())
            m_total += static_cast<std::int64_t>(store->countKeys(section));
        m_stores[static_cast<std::size_t>(letter - 'a')] = std::move(store);
    }
#ifdef __linux__
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Without the parent watch the instance is closed, and every lookup falls back to disk checks.
    if (m_inotify >= 0 &&
        inotify_add_watch(m_inotify, parentOf(m_folder).c_str(),
                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR) < 0) {
        ::close(m_inotify);
        m_inotify = -1;
    }
#endif
    // Watching before scanning means a change right after the scan is still reported; the other
    // order could miss one.
    watchFolder();
    refreshExistence();
}

LetterDicts::~LetterDicts() {
#ifdef __linux__
    if (m_inotify >= 0)
        ::close(m_inotify);
#endif
}

void LetterDicts::watchFolder() {
#ifdef __linux__
    if (m_inotify < 0)
        return;
    // Adding the watch again for the same folder returns the same descriptor; a folder that
    // does not exist yet is watched once its parent reports it.
    m_folderWatch = inotify_add_watch(m_inotify, m_folder.c_str(),
                                      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                          IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
#endif
}

void LetterDicts::refreshExistence() {
    for (const char letter : Letters) {
        const auto index = static_cast<std::size_t>(letter - 'a');
        m_exists[index] = letterFileExists(letter);
        m_linked[index] = isSymbolicLink(letterFilePath(letter));
    }
}

void LetterDicts::noticeChanges() {
#ifdef __linux__
    if (m_inotify < 0)
        return;
    alignas(inotify_event) char buffer[16 * 1024];
    bool changed = false;
    bool folderChanged = false;
    const std::string folderName = nameOf(m_folder);
    for (;;) {
        // The descriptor is non-blocking, so read fails once the queue is empty and the loop ends.
        const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
        if (n <= 0)
            break;
        changed = true;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const bool fromParent = event->wd != m_folderWatch;
            // IN_IGNORED follows removal of the folder watch and IN_Q_OVERFLOW means lost events;
            // either way the watch is re-added.
            if ((event->mask & (IN_IGNORED | IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF)) ||
                (fromParent && event->len > 0 && folderName == event->name))
                folderChanged = true;
            // Event records vary in length: the header plus `len` name bytes.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (folderChanged)
        watchFolder();
    // Any event at all triggers the full rescan of 26 files.
    if (changed)
        refreshExistence();
#endif
}

IniStore* LetterDicts::cachedStoreFor(std::string_view word) {
    if (word.empty() || !isLetter(word.front()))
        return nullptr;
    const auto index = static_cast<std::size_t>(word.front() - 'a');
    // No change reports here, or a link whose target may come and go elsewhere unreported:
    // ask the disk each time.
    if (m_inotify < 0 || m_linked[index])
        return storeFor(word);
    if (!m_exists[index])
        return nullptr;
    return &store(word.front());
}

std::int64_t LetterDicts::totalWords() const {
    return m_total;
}

const std::vector<std::string>& LetterDicts::unreadable() const {
    return m_unreadable;
}

std::string LetterDicts::dictSection(std::string_view word) {
    // substr clamps, so "a" gives "a" and "" gives "".
    return std::string(word.substr(0, 2));
}

std::string LetterDicts::letterFilePath(char letter) const {
    std::string path = m_folder;
    // Folder "Dictionary" and 'h' give "Dictionary/h.ini".
    path.append(1, '/').append(1, letter).append(".ini");
    return path;
}

bool LetterDicts::letterFileExists(char letter) const {
    return isRegularFile(letterFilePath(letter));
}

IniStore& LetterDicts::store(char letter) {
    if (!isLetter(letter))
        throw std::invalid_argument("No letter dictionary for this letter");
    return *m_stores[static_cast<std::size_t>(letter - 'a')];
}

IniStore* LetterDicts::storeFor(std::string_view word) {
    // Unlike cachedStoreFor, this stats the file on every call.
    if (word.empty() || !isLetter(word.front()) || !letterFileExists(word.front()))
        return nullptr;
    return &store(word.front());
}

} // namespace glossaro
