#include "platform/ini_store.h"

#include "platform/ini_line.h"
#include "platform/save_file.h"
#include "platform/text.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

namespace glossaro {

namespace {

constexpr std::uint32_t NotFound = 0xFFFFFFFFu;

using ini::Bom;
using ini::findable;
using ini::isHeading;
using ini::LineKind;
using ini::SplitLine;
using ini::splitSectionLine;

std::uint64_t nameHash(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(text::asciiLower(c));
        h *= 1099511628211ull;
    }
    return h ^ (h >> 29);
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Open-addressing index from a case-folded name to the position of its first occurrence.
// It stores positions only; names are read back from the owner through nameOf(position).
class NameIndex {
public:
    void clear() {
        m_slots.clear();
        m_count = 0;
    }

    template <class NameOf> void addFirst(std::uint32_t pos, std::string_view name, NameOf nameOf) {
        if ((m_count + 1) * 4 > m_slots.size() * 3) // linear probing stays short up to three quarters full
            grow(nameOf);
        const std::uint64_t h = nameHash(name);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = m_slots[i];
            if (s.pos1 == 0) {
                s = {pos + 1, static_cast<std::uint32_t>(h >> 32)};
                ++m_count;
                return;
            }
            if (s.tag == static_cast<std::uint32_t>(h >> 32) &&
                text::equalsIgnoringAsciiCase(nameOf(s.pos1 - 1), name))
                return; // an earlier occurrence keeps the name
        }
    }

    template <class NameOf> std::uint32_t find(std::string_view name, NameOf nameOf) const {
        if (m_slots.empty())
            return NotFound;
        const std::uint64_t h = nameHash(name);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.pos1 == 0)
                return NotFound;
            if (s.tag == static_cast<std::uint32_t>(h >> 32) &&
                text::equalsIgnoringAsciiCase(nameOf(s.pos1 - 1), name))
                return s.pos1 - 1;
        }
    }

private:
    struct Slot {
        std::uint32_t pos1 = 0; // position + 1; 0 marks a free slot
        std::uint32_t tag = 0;  // high half of the hash, to skip most name comparisons
    };

    template <class NameOf> void grow(NameOf nameOf) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<std::size_t>(8, old.size() * 2), Slot{});
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.pos1 == 0)
                continue;
            const std::uint64_t h = nameHash(nameOf(s.pos1 - 1));
            std::size_t i = h & mask;
            while (m_slots[i].pos1 != 0)
                i = (i + 1) & mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

// Entries are kept as the exact "key=value" text they are written as. The text of a section's
// lines lives in one buffer of the section, so an opened dictionary costs little more than its
// file: a line is where its text starts, how long it is and where its key ends, in twelve
// bytes (the kind shares a word with the key's length: keys up to 1 GiB, sections up to 4 GiB).
class Line {
public:
    Line(std::uint32_t offset, std::uint32_t size, std::uint32_t keyLen, LineKind kind)
        : offset(offset), size(size), keyLen(keyLen), m_kind(static_cast<std::uint32_t>(kind)) {}
    LineKind kind() const { return static_cast<LineKind>(m_kind); }

    std::uint32_t offset;
    std::uint32_t size;
    std::uint32_t keyLen : 30;

private:
    std::uint32_t m_kind : 2;
};
static_assert(sizeof(Line) == 12);

// A line before it is stored in its section.
struct LineText {
    std::string text;
    std::uint32_t keyLen = 0;
    LineKind kind = LineKind::Raw;
};

LineText sectionLine(std::string_view line) {
    const SplitLine split = splitSectionLine(line);
    if (split.kind != LineKind::Entry)
        return {std::string(line), 0, split.kind};
    std::string text;
    text.reserve(split.key.size() + 1 + split.value.size());
    text.append(split.key).append(1, '=').append(split.value);
    return {std::move(text), static_cast<std::uint32_t>(split.key.size()), LineKind::Entry};
}

struct Section {
    std::string name;
    std::string text; // the lines' text, one after another, without line ends
    std::vector<Line> lines;
    NameIndex keys;
    std::size_t stale = 0; // bytes of text that no line uses any more

    std::string_view textOf(const Line& l) const { return std::string_view(text).substr(l.offset, l.size); }
    std::string_view keyOf(const Line& l) const { return std::string_view(text).substr(l.offset, l.keyLen); }
    std::string_view valueOf(const Line& l) const {
        return std::string_view(text).substr(l.offset + l.keyLen + 1, l.size - l.keyLen - 1);
    }
    std::string_view keyAt(std::uint32_t pos) const { return keyOf(lines[pos]); }

    Line store(std::string_view a, std::string_view b, std::string_view c, std::uint32_t keyLen,
               LineKind kind) {
        const Line line{static_cast<std::uint32_t>(text.size()),
                        static_cast<std::uint32_t>(a.size() + b.size() + c.size()), keyLen, kind};
        text.append(a).append(b).append(c);
        return line;
    }
    Line store(const LineText& t) { return store(t.text, {}, {}, t.keyLen, t.kind); }

    // A line read from the file, stored without a text of its own on the way.
    void addParsed(std::string_view line) {
        const SplitLine split = splitSectionLine(line);
        if (split.kind != LineKind::Entry)
            lines.push_back(store(line, {}, {}, 0, split.kind));
        else
            lines.push_back(store(split.key, "=", split.value, static_cast<std::uint32_t>(split.key.size()),
                                  LineKind::Entry));
    }
    void add(const LineText& t) { lines.push_back(store(t)); }
    void replace(std::size_t pos, const LineText& t) {
        stale += lines[pos].size;
        lines[pos] = store(t);
        compactIfStale();
    }
    void erase(std::size_t pos) {
        stale += lines[pos].size;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(pos));
        compactIfStale();
    }
    // Changed lines leave their old text behind; it goes once it is half the buffer.
    void compactIfStale() {
        if (stale * 2 <= text.size())
            return;
        std::string fresh;
        fresh.reserve(text.size() - stale);
        for (Line& line : lines) {
            const std::string_view t = textOf(line);
            line.offset = static_cast<std::uint32_t>(fresh.size());
            fresh.append(t);
        }
        text = std::move(fresh);
        stale = 0;
    }
    void shrink() {
        text.shrink_to_fit();
        lines.shrink_to_fit();
    }

    void indexLine(std::uint32_t pos) {
        const Line& line = lines[pos];
        if (line.kind() == LineKind::Entry && findable(keyOf(line)))
            keys.addFirst(pos, keyOf(line), [this](std::uint32_t p) { return keyAt(p); });
    }

    void reindex() {
        keys.clear();
        for (std::uint32_t i = 0; i < lines.size(); ++i)
            indexLine(i);
    }

    const Line* find(std::string_view key) const {
        if (!findable(key))
            return nullptr;
        const std::uint32_t pos = keys.find(key, [this](std::uint32_t p) { return keyAt(p); });
        return pos == NotFound ? nullptr : &lines[pos];
    }
};

struct Content {
    std::vector<std::string> leading; // lines before the first section
    std::vector<Section> sections;
    NameIndex index;

    std::string_view nameAt(std::uint32_t pos) const { return sections[pos].name; }

    void indexSection(std::uint32_t pos) {
        if (findable(sections[pos].name))
            index.addFirst(pos, sections[pos].name, [this](std::uint32_t p) { return nameAt(p); });
    }

    void reindex() {
        index.clear();
        for (std::uint32_t i = 0; i < sections.size(); ++i)
            indexSection(i);
    }

    Section* find(std::string_view name) {
        if (!findable(name))
            return nullptr;
        const std::uint32_t pos = index.find(name, [this](std::uint32_t p) { return nameAt(p); });
        return pos == NotFound ? nullptr : &sections[pos];
    }
    const Section* find(std::string_view name) const { return const_cast<Content*>(this)->find(name); }
};

Content parse(std::string_view data) {
    Content c;
    Section* current = nullptr;
    ini::forEachLine(data, [&](std::string_view line) {
        if (isHeading(line)) {
            if (current) {
                current->shrink();
                current->reindex();
            }
            c.sections.push_back(Section{std::string(ini::headingName(line)), {}, {}, {}, 0});
            current = &c.sections.back();
        } else if (!current) {
            c.leading.emplace_back(line);
        } else {
            current->addParsed(line);
        }
    });
    if (current) {
        current->shrink();
        current->reindex();
    }
    c.reindex();
    return c;
}

std::string serialize(const Content& c) {
    using ini::FileWriter;
    std::size_t size = 0;
    for (const std::string& line : c.leading)
        size += FileWriter::lineBytes(line.size());
    for (const Section& s : c.sections) {
        size += FileWriter::headingBytes(s.name.size());
        for (const Line& line : s.lines)
            size += FileWriter::lineBytes(line.size);
    }
    FileWriter out(size);
    for (const std::string& line : c.leading)
        out.line(line);
    for (const Section& s : c.sections) {
        out.heading(s.name);
        for (const Line& line : s.lines)
            out.line(s.textOf(line));
    }
    return std::move(out).finished();
}

// What identifies the file on disk; any difference means someone else has replaced it.
struct Stamp {
    bool known = false; // false when the disk could not be asked: never equal to anything
    int error = 0;      // why it could not be asked
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t mtimeSec = 0;
    std::int64_t mtimeNsec = 0;
    std::int64_t ctimeSec = 0;
    std::int64_t ctimeNsec = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;

    bool sameAs(const Stamp& o) const {
        return known && o.known && exists == o.exists && size == o.size && mtimeSec == o.mtimeSec &&
               mtimeNsec == o.mtimeNsec && ctimeSec == o.ctimeSec && ctimeNsec == o.ctimeNsec &&
               inode == o.inode && device == o.device;
    }
};

Stamp stampOf(const std::string& path) {
    Stamp s;
#ifdef Q_OS_UNIX
    struct stat st {};
    const QByteArray name = QFile::encodeName(QString::fromStdString(path));
    if (::stat(name.constData(), &st) != 0) {
        s.error = errno;
        s.known = s.error == ENOENT || s.error == ENOTDIR;
        return s;
    }
    s.known = true;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeSec = st.st_mtim.tv_sec;
    s.mtimeNsec = st.st_mtim.tv_nsec;
    s.ctimeSec = st.st_ctim.tv_sec;
    s.ctimeNsec = st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
#else
    const QFileInfo info(QString::fromStdString(path));
    s.known = true;
    s.exists = info.exists();
    if (s.exists) {
        s.size = info.size();
        s.mtimeSec = info.lastModified().toMSecsSinceEpoch();
    }
#endif
    return s;
}

std::string quotesStripped(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

} // namespace

struct IniStore::Impl {
    std::string path;
    Content content;
    Stamp stamp;             // the file as last read or written
    bool readFailed = false; // memory is not the file's content: refuse changes until a read works
    bool reparse = false;    // a change was made whose text would read back differently
    bool unsaved = false;    // a change is in memory only: its save failed

    // Replaces memory by the file's content; memory stays as it was when reading fails.
    void load() {
        const Stamp now = stampOf(path);
        if (!now.known)
            throw IniError("Cannot read file " + path + ": " + std::generic_category().message(now.error));
        Content fresh;
        if (now.exists) {
            try {
                fresh = parse(readWholeFile(path));
            } catch (const IniError&) {
                throw;
            } catch (const std::exception& e) {
                throw IniError(e.what());
            }
        }
        content = std::move(fresh);
        stamp = now;
        readFailed = false;
        unsaved = false;
    }

    // Changes apply to the file as it is on disk now, never to a stale or failed reading of it.
    void prepareChange() {
        if (readFailed || !stampOf(path).sameAs(stamp))
            load();
    }

    // The text of the file. A first line that begins like a byte-order mark was read with
    // something before it (only a mark at the very start is skipped); a blank in front keeps it
    // that line, where a mark at the start would turn the rest into a heading of its own.
    static std::string fileText(const Content& c) {
        std::string out = serialize(c);
        if (std::string_view(out).substr(0, Bom.size()) == Bom)
            out.insert(out.begin(), ' ');
        return out;
    }

    void save() {
        std::string out = fileText(content);
        while (reparse) {
            content = parse(out);
            out = fileText(content);
            reparse = false;
        }
        try {
            saveFileAtomically(path, out);
        } catch (const std::exception& e) {
            unsaved = true;
            throw IniError(e.what());
        }
        unsaved = false;
        stamp = stampOf(path);
    }

    // Sets the entry in memory; false when it already read exactly so.
    bool put(std::string_view sectionName, std::string_view key, std::string_view value) {
        Section* s = content.find(sectionName);
        if (!s) {
            if (hasLineBreak(sectionName))
                reparse = true;
            content.sections.push_back(Section{std::string(sectionName), {}, {}, {}, 0});
            content.indexSection(static_cast<std::uint32_t>(content.sections.size() - 1));
            s = &content.sections.back();
        }
        if (const Line* found = s->find(key)) {
            // The key keeps its spelling and place; only the value changes.
            const auto pos = static_cast<std::size_t>(found - s->lines.data());
            const LineText line = entryLine(s->keyOf(*found), value);
            if (line.kind == LineKind::Entry && line.text == s->textOf(*found))
                return false;
            s->replace(pos, line);
            if (s->lines[pos].kind() != LineKind::Entry)
                s->reindex();
        } else {
            s->add(entryLine(key, value));
            s->indexLine(static_cast<std::uint32_t>(s->lines.size() - 1));
        }
        return true;
    }

    // The line "key=value" as reading it back gives it; odd texts (line breaks, a heading or a
    // comment in disguise) are stored raw and the whole store is re-read from its own text.
    LineText entryLine(std::string_view key, std::string_view value) {
        std::string text;
        text.reserve(key.size() + 1 + value.size());
        text.append(key).append(1, '=').append(value);
        const std::string_view line = text::trimmedControlsAndSpaces(text);
        if (!hasLineBreak(text) && !isHeading(line) && line.front() != ';')
            return sectionLine(line);
        reparse = true;
        return {std::move(text), static_cast<std::uint32_t>(key.size()), LineKind::Raw};
    }
};

IniStore::IniStore(std::string path) : d(std::make_unique<Impl>()) {
    d->path = std::move(path);
    d->load();
}

IniStore::IniStore(std::string path, std::string* readError) : d(std::make_unique<Impl>()) {
    d->path = std::move(path);
    try {
        d->load();
    } catch (const IniError& e) {
        d->readFailed = true;
        if (readError)
            *readError = e.what();
    }
}

IniStore::~IniStore() = default;

const std::string& IniStore::path() const {
    return d->path;
}

void IniStore::reload() {
    try {
        d->load();
    } catch (const IniError&) {
        d->content = Content();
        d->readFailed = true;
        d->reparse = false;
        throw;
    }
}

std::string IniStore::readString(std::string_view section, std::string_view key, std::string_view def) const {
    if (const Section* s = d->content.find(section))
        if (const Line* line = s->find(key))
            return quotesStripped(s->valueOf(*line));
    return std::string(def);
}

int IniStore::readInteger(std::string_view section, std::string_view key, int def) const {
    const std::string v = readString(section, key, {});
    const char* first = v.data();
    const char* last = v.data() + v.size();
    if (first != last && *first == '+')
        ++first;
    int result = 0;
    const auto [ptr, ec] = std::from_chars(first, last, result);
    return (first == last || ec != std::errc() || ptr != last) ? def : result;
}

bool IniStore::readBool(std::string_view section, std::string_view key, bool def) const {
    const std::string v = readString(section, key, {});
    return v.empty() ? def : v.front() == '1';
}

void IniStore::writeString(std::string_view section, std::string_view key, std::string_view value) {
    if (!findable(section) || !findable(key))
        return;
    d->prepareChange();
    // The same write again after a failed save must still reach the file.
    if (d->put(section, key, value) || d->unsaved)
        d->save();
}

void IniStore::writeStrings(std::string_view section,
                            const std::vector<std::pair<std::string, std::string>>& entries) {
    if (!findable(section))
        return;
    d->prepareChange();
    bool changed = false;
    for (const auto& [key, value] : entries) {
        if (!findable(key))
            continue;
        changed = d->put(section, key, value) || changed;
        // An odd text is read back first, as a write of its own would have been.
        if (d->reparse) {
            d->content = parse(Impl::fileText(d->content));
            d->reparse = false;
        }
    }
    if (changed || d->unsaved)
        d->save();
}

void IniStore::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniStore::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniStore::readSections() const {
    std::vector<std::string> names;
    names.reserve(d->content.sections.size());
    for (const Section& s : d->content.sections)
        names.push_back(s.name);
    return names;
}

std::vector<std::string> IniStore::readSection(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = d->content.find(section))
        for (const Line& line : s->lines)
            if (line.kind() == LineKind::Entry)
                keys.emplace_back(s->keyOf(line));
    return keys;
}

std::size_t IniStore::countKeys(std::string_view section) const {
    const Section* s = d->content.find(section);
    if (!s)
        return 0;
    return static_cast<std::size_t>(std::count_if(s->lines.begin(), s->lines.end(),
                                                  [](const Line& l) { return l.kind() == LineKind::Entry; }));
}

bool IniStore::sectionExists(std::string_view section) const {
    const Section* s = d->content.find(section);
    return s && std::any_of(s->lines.begin(), s->lines.end(),
                            [](const Line& l) { return l.kind() == LineKind::Entry; });
}

bool IniStore::valueExists(std::string_view section, std::string_view key) const {
    const Section* s = d->content.find(section);
    return s && s->find(key);
}

void IniStore::refresh() {
    d->prepareChange();
}

bool IniStore::deleteKey(std::string_view section, std::string_view key) {
    if (!findable(section) || !findable(key))
        return false;
    d->prepareChange();
    Section* s = d->content.find(section);
    const Line* line = s ? s->find(key) : nullptr;
    if (!line)
        return false;
    s->erase(static_cast<std::size_t>(line - s->lines.data()));
    s->reindex();
    d->save();
    return true;
}

void IniStore::replaceSection(std::string_view section,
                              const std::vector<std::pair<std::string, std::string>>& entries) {
    if (!findable(section))
        return;
    d->prepareChange();
    Content& c = d->content;
    bool changed = false;
    if (Section* s = c.find(section)) {
        c.sections.erase(c.sections.begin() + (s - c.sections.data()));
        c.reindex();
        changed = true;
    }
    for (const auto& [key, value] : entries) {
        if (!findable(key))
            continue;
        d->put(section, key, value);
        // An odd text is read back first, as a write of its own would have been.
        if (d->reparse) {
            d->content = parse(Impl::fileText(d->content));
            d->reparse = false;
        }
        changed = true;
    }
    if (changed)
        d->save();
}

void IniStore::eraseSection(std::string_view section) {
    if (!findable(section))
        return;
    d->prepareChange();
    Content& c = d->content;
    Section* s = c.find(section);
    if (!s)
        return;
    c.sections.erase(c.sections.begin() + (s - c.sections.data()));
    c.reindex();
    d->save();
}

} // namespace glossaro
