#include "dictionary/import/dict_import.h"

#include "dictionary/import/article_convert.h"
#include "dictionary/import/import_error.h"
#include "platform/ini_line.h"
#include "platform/save_file.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>

namespace glossaro {

namespace {

constexpr std::size_t MaxVariants = 5;
constexpr int MaxReferenceDepth = 4;

struct KeyArticles {
    std::vector<ArticleHomonym> homonyms; // of every article of the key, small-letter headwords first
    std::size_t main = 0;
    bool functionWord = false;
};

// The keys met in the dictionaries, each with a number: the converted entries and the usage
// counts are kept in vectors under that number, and only this table hashes strings. It is an
// open-addressing table of hashes and numbers: the usage counts look up some 100,000 words of
// the examples, and a lookup that touches one slot instead of a chain of nodes is what makes
// that cheap.
class KeyTable {
public:
    // The number of the key; a new key gets the next one.
    std::size_t add(std::string key) {
        if (2 * (m_names.size() + 1) > m_slots.size())
            rehash(std::max<std::size_t>(64, 2 * m_slots.size()));
        const std::uint64_t hash = hashOf(key);
        const std::size_t slot = slotOf(key, hash);
        if (m_slots[slot].number != Empty)
            return m_slots[slot].number;
        m_names.push_back(std::move(key));
        m_slots[slot] = {hash, m_names.size() - 1};
        return m_names.size() - 1;
    }

    std::optional<std::size_t> find(std::string_view key) const {
        if (m_slots.empty())
            return std::nullopt;
        const std::size_t number = m_slots[slotOf(key, hashOf(key))].number;
        return number == Empty ? std::nullopt : std::optional<std::size_t>(number);
    }

    const std::string& name(std::size_t number) const { return m_names[number]; }
    std::size_t size() const { return m_names.size(); }
    void reserve(std::size_t keys) {
        std::size_t slotCount = 64;
        while (slotCount < 2 * keys)
            slotCount *= 2;
        if (slotCount > m_slots.size())
            rehash(slotCount);
    }

private:
    static constexpr std::size_t Empty = std::numeric_limits<std::size_t>::max();
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t number = Empty;
    };

    static std::uint64_t hashOf(std::string_view key) { // FNV-1a
        std::uint64_t hash = 14695981039346656037ull;
        for (const char c : key)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return hash;
    }

    // The slot that holds the key, or the empty one where it would go.
    std::size_t slotOf(std::string_view key, std::uint64_t hash) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
            const Slot& s = m_slots[slot];
            if (s.number == Empty || (s.hash == hash && m_names[s.number] == key))
                return slot;
        }
    }

    void rehash(std::size_t slotCount) { // a power of two
        std::vector<Slot> old(slotCount);
        old.swap(m_slots);
        const std::size_t mask = slotCount - 1;
        for (const Slot& s : old) {
            if (s.number == Empty)
                continue;
            std::size_t slot = static_cast<std::size_t>(s.hash) & mask;
            while (m_slots[slot].number != Empty)
                slot = (slot + 1) & mask;
            m_slots[slot] = s;
        }
    }

    std::deque<std::string> m_names;
    std::vector<Slot> m_slots; // at most half of them in use
};

// The converted articles of every key in a few flat arrays, kept until every reference is
// resolved: as vectors of groups and strings they would be some 300,000 allocations and twice
// the memory.
class Catalogue {
public:
    struct Group {
        std::size_t firstVariant = 0;
        std::size_t variants = 0;
        std::optional<std::size_t> reference; // into references()
    };
    struct Homonym {
        std::size_t firstGroup = 0;
        std::size_t groups = 0;
        std::size_t lead = 0;
    };
    struct Entry {
        std::size_t firstHomonym = 0;
        std::size_t homonyms = 0;
        std::size_t main = 0;
        bool functionWord = false;
    };

    explicit Catalogue(std::size_t keys) : m_entries(keys) {}

    // Keeps what the key's articles give; a key number beyond the known ones is new.
    void add(std::size_t key, const KeyArticles& converted) {
        if (key >= m_entries.size())
            m_entries.resize(key + 1);
        m_entries[key] =
            Entry{m_homonyms.size(), converted.homonyms.size(), converted.main, converted.functionWord};
        for (const ArticleHomonym& h : converted.homonyms) {
            m_homonyms.push_back({m_groups.size(), h.groups.size(), h.lead});
            for (const ArticleGroup& g : h.groups) {
                Group group{m_variants.size(), g.variants.size(), std::nullopt};
                if (g.reference) {
                    group.reference = m_references.size();
                    m_references.push_back(*g.reference);
                }
                m_groups.push_back(group);
                for (const std::string& v : g.variants) {
                    m_variants.emplace_back(m_text.size(), v.size());
                    m_text += v;
                }
            }
        }
    }

    bool has(std::size_t key) const { return key < m_entries.size() && m_entries[key].has_value(); }
    const Entry& entry(std::size_t key) const { return *m_entries[key]; }
    const Homonym& homonym(std::size_t i) const { return m_homonyms[i]; }
    const Group& group(std::size_t i) const { return m_groups[i]; }
    const CrossReference& reference(std::size_t i) const { return m_references[i]; }
    std::string_view variant(std::size_t i) const {
        return std::string_view(m_text).substr(m_variants[i].first, m_variants[i].second);
    }

private:
    std::vector<std::optional<Entry>> m_entries; // by key number
    std::vector<Homonym> m_homonyms;
    std::vector<Group> m_groups;
    std::vector<CrossReference> m_references;
    std::vector<std::pair<std::size_t, std::size_t>> m_variants; // where each lies in m_text
    std::string m_text;                                          // all variants, one after another
};

// At most MaxVariants variants, each once, viewing the catalogue's text; a negated one
// ("не делать") is made once and kept by the resolver.
class VariantList {
public:
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    bool full() const { return m_count == MaxVariants; }
    const std::string_view* begin() const { return m_items.data(); }
    const std::string_view* end() const { return m_items.data() + m_count; }
    std::string_view& operator[](std::size_t i) { return m_items[i]; }

    // Adds a variant that is not there yet, while there is room.
    void add(std::string_view v) {
        if (!full() && std::find(begin(), end(), v) == end())
            m_items[m_count++] = v;
    }

private:
    std::array<std::string_view, MaxVariants> m_items{};
    std::size_t m_count = 0;
};

class Resolver {
public:
    Resolver(const KeyTable& keys, const Catalogue& catalogue) : m_keys(keys), m_catalogue(catalogue) {}

    // The variants of a key; refUsed/refFailed tell whether the main part came from a reference.
    std::optional<VariantList> variants(std::size_t number, int homonym, int group, int depth, bool* refUsed,
                                        bool* refFailed) {
        if (!m_catalogue.has(number))
            return std::nullopt;
        const Catalogue::Entry& entry = m_catalogue.entry(number);
        const std::string_view key = m_keys.name(number);
        if (entry.functionWord)
            return VariantList{};
        if (entry.homonyms == 0)
            return std::nullopt;
        const Catalogue::Homonym& h = m_catalogue.homonym(
            entry.firstHomonym + ((homonym > 0 && static_cast<std::size_t>(homonym) <= entry.homonyms)
                                      ? static_cast<std::size_t>(homonym) - 1
                                      : entry.main));
        // The group asked for; else the lead group, then the others in their order.
        const bool asked = group > 0 && static_cast<std::size_t>(group) <= h.groups;
        const std::size_t groups = asked ? 1 : h.groups;
        const std::size_t lead = asked           ? static_cast<std::size_t>(group) - 1
                                 : h.groups == 0 ? 0
                                                 : std::min(h.lead, h.groups - 1);
        VariantList out;
        for (std::size_t k = 0; k < groups; ++k) {
            const Catalogue::Group& g =
                m_catalogue.group(h.firstGroup + (k == 0 ? lead : (k <= lead ? k - 1 : k)));
            VariantList target;
            if (g.reference && depth < MaxReferenceDepth) {
                const CrossReference& ref = m_catalogue.reference(*g.reference);
                std::optional<VariantList> found;
                if (ref.target != key)
                    found = variants(ref.target, ref.homonym, ref.group, depth + 1);
                if ((!found || found->empty()) && !ref.altTarget.empty() && ref.altTarget != key)
                    found = variants(ref.altTarget, ref.homonym, ref.group, depth + 1);
                const bool main = out.empty();
                if (found && !found->empty()) {
                    target = *found;
                    if (ref.negative)
                        for (std::size_t i = 0; i < target.size(); ++i)
                            target[i] = m_made.emplace_back("не " + std::string(target[i]));
                    if (main && refUsed)
                        *refUsed = true;
                } else if (main && refFailed) {
                    *refFailed = true;
                }
            }
            // The reference's variants come before the group's own.
            if (out.empty()) {
                for (const std::string_view v : target)
                    out.add(v);
                for (std::size_t v = 0; v < g.variants; ++v)
                    out.add(m_catalogue.variant(g.firstVariant + v));
            } else if (!target.empty()) {
                out.add(*target.begin()); // later parts of speech give their main sense only
            } else if (g.variants > 0) {
                out.add(m_catalogue.variant(g.firstVariant));
            }
            if (out.full())
                break;
        }
        return out;
    }

private:
    std::optional<VariantList> variants(std::string_view key, int homonym, int group, int depth) {
        const std::optional<std::size_t> number = m_keys.find(key);
        return number ? variants(*number, homonym, group, depth, nullptr, nullptr) : std::nullopt;
    }

    const KeyTable& m_keys;
    const Catalogue& m_catalogue;
    std::deque<std::string> m_made;
};

// How often each English word of the articles' examples follows a word that marks a verb
// ("to", "will", "can"…) and one that marks a noun or an adjective ("the", "my", "very"…).
// A word used far more as a verb gets its verb senses first. Only the dictionaries' own
// headwords are counted: no other word is ever asked for.
class UsageCounts {
public:
    explicit UsageCounts(const KeyTable& keys) : m_keys(keys), m_counts(keys.size()) {}

    void addText(std::string_view text) {
        // Every byte of every article passes here: a table sorts them into word bytes, bytes
        // that end a phrase (a line break, ';', '.', any byte of a Russian word) and others.
        enum : std::uint8_t { Other, Word, Break };
        static constexpr auto kinds = [] {
            std::array<std::uint8_t, 256> table{};
            for (int c = 0; c < 256; ++c)
                table[static_cast<std::size_t>(c)] =
                    ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'') ? Word
                    : (c >= 0x80 || c == '\n' || c == ';' || c == '.')              ? Break
                                                                                    : Other;
            return table;
        }();
        const auto kind = [&text](std::size_t i) { return kinds[static_cast<unsigned char>(text[i])]; };
        int previous = 0; // 1 verb marker, 2 noun marker
        std::size_t i = 0;
        while (i < text.size()) {
            if (const auto k = kind(i); k != Word) {
                ++i;
                if (k == Break) {
                    previous = 0;
                    // Russian text runs on for many bytes, all of them breaks.
                    std::uint64_t eight = 0;
                    while (i + 8 <= text.size() && (std::memcpy(&eight, text.data() + i, 8),
                                                    (eight & 0x8080808080808080ull) == 0x8080808080808080ull))
                        i += 8;
                    while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80)
                        ++i;
                }
                continue;
            }
            const std::size_t start = i;
            while (i < text.size() && kind(i) == Word)
                ++i;
            // A long word after no marker neither is counted nor marks the next one.
            if (previous == 0 && i - start > MaxMarkerLength)
                continue;
            m_word.assign(text.substr(start, i - start));
            for (char& c : m_word)
                c = text::asciiLower(c);
            if (previous != 0)
                if (const std::optional<std::size_t> number = m_keys.find(m_word))
                    ++(previous == 1 ? m_counts[*number].first : m_counts[*number].second);
            previous = markerOf(m_word);
        }
    }

    // Whether the word is used mostly as a verb, and whether mostly as a noun or adjective.
    std::pair<bool, bool> usage(std::size_t key) const {
        const auto [verb, noun] = m_counts[key];
        return {verb >= 5 && verb >= 2 * noun, noun >= 5 && noun >= 2 * verb};
    }

private:
    static int markerOf(std::string_view word) {
        struct Marker {
            std::string_view word;
            int kind = 0; // 1 verb marker, 2 noun marker
        };
        // Every word of every example passes here: a table by first letter and length leaves at
        // most three markers to compare with.
        static const auto markers = [] {
            std::array<std::array<Marker, 3>, 26 * (MaxMarkerLength + 1)> table{};
            const auto put = [&table](std::initializer_list<std::string_view> words, int kind) {
                for (const std::string_view w : words) {
                    auto& slot =
                        table[static_cast<std::size_t>(w.front() - 'a') * (MaxMarkerLength + 1) + w.size()];
                    *std::find_if(slot.begin(), slot.end(),
                                  [](const Marker& m) { return m.word.empty(); }) = {w, kind};
                }
            };
            put({"to", "will", "would", "can", "could", "must", "should", "shall", "may", "might", "don't",
                 "didn't", "i", "we", "they", "you", "not"},
                1);
            put({"a",    "an",  "the", "my", "his", "her", "its",  "our", "your", "their", "this", "that",
                 "very", "too", "so",  "is", "was", "are", "were", "be",  "been", "of",    "in"},
                2);
            return table;
        }();
        if (word.empty() || word.size() > MaxMarkerLength || word.front() < 'a' || word.front() > 'z')
            return 0;
        for (const Marker& m :
             markers[static_cast<std::size_t>(word.front() - 'a') * (MaxMarkerLength + 1) + word.size()])
            if (m.word == word)
                return m.kind;
        return 0;
    }

    static constexpr std::size_t MaxMarkerLength = 7;

    const KeyTable& m_keys;
    std::vector<std::pair<int, int>> m_counts; // by key number
    std::string m_word;
};

// Moves the lead to the verb senses of a word used mostly as a verb, or away from them for a
// word used mostly as a noun or adjective: first within the main homonym, then in a full one.
void leadByUsage(KeyArticles& entry, bool verb, bool nounOrAdjective) {
    const auto wanted = [&](const ArticleGroup& g) {
        if (g.variants.empty())
            return false;
        return verb ? g.partOfSpeech == "v" : (g.partOfSpeech == "n" || g.partOfSpeech == "a");
    };
    ArticleHomonym& main = entry.homonyms[entry.main];
    if (!verb && !(nounOrAdjective && !main.groups.empty() &&
                   main.groups[std::min(main.lead, main.groups.size() - 1)].partOfSpeech == "v"))
        return;
    std::vector<std::size_t> order{entry.main};
    for (std::size_t i = 0; i < entry.homonyms.size(); ++i)
        if (i != entry.main && (verb || entry.homonyms[i].weight >= 2))
            order.push_back(i);
    for (const std::size_t h : order) {
        auto& groups = entry.homonyms[h].groups;
        const auto found = std::find_if(groups.begin(), groups.end(), wanted);
        if (found != groups.end()) {
            entry.main = h;
            entry.homonyms[h].lead = static_cast<std::size_t>(found - groups.begin());
            return;
        }
    }
}

// importKey(a) == importKey(b), without making either.
bool sameKey(std::string_view a, std::string_view b) {
    const auto next = [](std::string_view s, std::size_t& at) {
        if (s.substr(at, text::RightQuote.size()) == text::RightQuote) {
            at += text::RightQuote.size();
            return '\'';
        }
        return text::asciiLower(s[at++]);
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size())
        if (next(a, i) != next(b, j))
            return false;
    return i == a.size() && j == b.size();
}

// The headword as the article spells it on its first line: an index may list "May" (the month)
// as "may", and the small-letter article must still come first, so that a reference such as
// "_p. от may I" finds the verb.
std::string_view spelledHeadword(const SourceArticle& article) {
    const std::string_view text = article.text;
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20)
        line.remove_suffix(1);
    if (line.size() == article.headword.size() && sameKey(line, article.headword))
        return line;
    return article.headword;
}

std::string skipReasonOf(std::string_view headword) {
    if (std::count(headword.begin(), headword.end(), ' ') >= 5)
        return "headword of more than five words";
    return "headword not a word of a-z, hyphen and apostrophe";
}

// A finished entry's value: the variants separated by commas, each trimmed; empty pieces go.
std::string finishedValue(const std::string& file, const SourceArticle& article) {
    std::string value;
    std::size_t pos = 0;
    const std::string& text = article.text;
    while (pos <= text.size()) {
        std::size_t end = text.find(',', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view variant =
            text::trimmedSpacesAndTabs(std::string_view(text).substr(pos, end - pos));
        // A leading double quote would make the translator read the list differently.
        if (variant.find('"') != std::string_view::npos)
            throw ImportError(file + ": the translation of \"" + article.headword +
                              "\" holds a double quote");
        if (!variant.empty()) {
            if (!value.empty())
                value.push_back(',');
            value += variant;
        }
        pos = end + 1;
    }
    return value;
}

// A letter file taken apart in the INI line format the store reads, keeping every line's text.
struct LetterFile {
    struct Section {
        std::string name;
        std::vector<std::string> lines;
        std::unordered_map<std::string, std::size_t> keys; // folded key -> first entry line
    };
    std::vector<std::string> leading;
    std::vector<Section> sections;
    std::unordered_map<std::string, std::size_t> sectionIndex; // folded name -> first section

    void indexLine(Section& section, std::size_t pos) {
        const ini::SplitLine split = ini::splitSectionLine(section.lines[pos]);
        if (split.kind == ini::LineKind::Entry && ini::findable(split.key))
            section.keys.emplace(text::asciiFolded(split.key), pos);
    }

    void addSection(std::string name) {
        sections.push_back({std::move(name), {}, {}});
        if (ini::findable(sections.back().name))
            sectionIndex.emplace(text::asciiFolded(sections.back().name), sections.size() - 1);
    }

    void parse(std::string_view data) {
        ini::forEachLine(data, [this](std::string_view line) {
            if (ini::isHeading(line)) {
                addSection(std::string(ini::headingName(line)));
            } else if (sections.empty()) {
                leading.emplace_back(line);
            } else {
                Section& s = sections.back();
                s.lines.emplace_back(line);
                indexLine(s, s.lines.size() - 1);
            }
        });
    }

    std::string serialize() const {
        using ini::FileWriter;
        std::size_t size = 0;
        for (const std::string& line : leading)
            size += FileWriter::lineBytes(line.size());
        for (const Section& section : sections) {
            size += FileWriter::headingBytes(section.name.size());
            for (const std::string& line : section.lines)
                size += FileWriter::lineBytes(line.size());
        }
        FileWriter out(size);
        for (const std::string& line : leading)
            out.line(line);
        for (const Section& section : sections) {
            out.heading(section.name);
            for (const std::string& line : section.lines)
                out.line(line);
        }
        return std::move(out).finished();
    }
};

// A letter-file entry as the line it becomes: "key=value".
struct EntryLine {
    std::string line;
    std::size_t keyLength = 0;

    std::string_view key() const { return std::string_view(line).substr(0, keyLength); }
    std::string_view value() const { return std::string_view(line).substr(keyLength + 1); }
};

EntryLine entryLine(std::string_view key, std::string_view value) {
    EntryLine entry{std::string(), key.size()};
    entry.line.reserve(key.size() + 1 + value.size());
    entry.line.append(key).append(1, '=').append(value);
    return entry;
}

// What convertDictionaries gives, as lines in the order of their keys.
std::vector<EntryLine> convertEntries(const std::vector<SourceDictionary>& sources, ImportSummary& summary,
                                      const ImportProgress& progress) {
    // Finished entries are taken as they are and win over what other files give for the word.
    std::map<std::string, std::string> entries;
    for (const SourceDictionary& source : sources) {
        if (!source.finished)
            continue;
        summary.articles += static_cast<std::int64_t>(source.articles.size());
        for (const SourceArticle& article : source.articles) {
            if (!isImportableHeadword(article.headword)) {
                ++summary.skipped[skipReasonOf(article.headword)];
                continue;
            }
            if (!entries.emplace(importKey(article.headword), finishedValue(source.file, article)).second)
                throw ImportError(source.file + ": \"" + article.headword + "\" is given twice");
        }
    }

    // The articles of each key, in the order met; the keys get their numbers in that order.
    struct Pending {
        std::size_t key;
        const SourceArticle* article;
        bool smallLetters;
        bool translationList;
    };
    std::vector<Pending> pending;
    KeyTable keys;
    std::size_t articles = 0;
    for (const SourceDictionary& source : sources)
        articles += source.finished ? 0 : source.articles.size();
    pending.reserve(articles);
    keys.reserve(articles);
    for (const SourceDictionary& source : sources) {
        if (source.finished)
            continue;
        summary.articles += static_cast<std::int64_t>(source.articles.size());
        if (source.infoEntries > 0)
            summary.skipped["entry about the dictionary itself"] += source.infoEntries;
        for (const SourceArticle& article : source.articles) {
            if (!isImportableHeadword(article.headword)) {
                ++summary.skipped[skipReasonOf(article.headword)];
                continue;
            }
            std::string key = importKey(article.headword);
            if (!entries.empty() && entries.count(key))
                continue;
            const bool smallLetters = key == spelledHeadword(article);
            pending.push_back({keys.add(std::move(key)), &article, smallLetters, source.translationLists});
        }
    }
    // Grouped by key, each key's articles in the order met.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending& a, const Pending& b) { return a.key < b.key; });
    std::vector<std::size_t> order(keys.size()); // key numbers to resolve, in the order first met
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;

    UsageCounts usage(keys);
    for (const SourceDictionary& source : sources)
        if (!source.finished)
            for (const SourceArticle& article : source.articles)
                usage.addText(article.text);

    Catalogue catalogue(keys.size());
    const auto total = static_cast<std::int64_t>(keys.size());
    std::int64_t done = 0;
    for (auto first = pending.begin(); first != pending.end();) {
        const std::size_t key = first->key;
        const auto last =
            std::find_if(first, pending.end(), [key](const Pending& p) { return p.key != key; });
        std::stable_partition(first, last, [](const Pending& p) { return p.smallLetters; });
        KeyArticles entry;
        bool onlyAffixes = true;
        for (auto p = first; p != last; ++p) {
            ConvertedArticle converted =
                convertArticle(p->article->headword, p->article->text, p->translationList);
            entry.functionWord = entry.functionWord || converted.functionWord;
            if (converted.affix && !converted.functionWord)
                continue;
            onlyAffixes = false;
            if (entry.homonyms.empty())
                entry.homonyms = std::move(converted.homonyms);
            else
                for (ArticleHomonym& h : converted.homonyms)
                    entry.homonyms.push_back(std::move(h));
        }
        entry.main = mainHomonym(entry.homonyms);
        if (!entry.homonyms.empty()) {
            const auto [verb, nounOrAdjective] = usage.usage(key);
            leadByUsage(entry, verb, nounOrAdjective);
        }
        if (onlyAffixes && !entry.functionWord)
            summary.skipped["prefix or suffix"] += static_cast<std::int64_t>(last - first);
        else
            catalogue.add(key, entry);
        if (progress && (++done % 4096 == 0 || done == total))
            progress("converting", done, total);
        first = last;
    }

    // An alternative headword is an article that points at its main one.
    for (const SourceDictionary& source : sources) {
        for (const auto& [word, target] : source.synonyms) {
            if (!isImportableHeadword(word)) {
                ++summary.skipped["synonym " + skipReasonOf(word)];
                continue;
            }
            std::string key = importKey(word);
            const std::optional<std::size_t> known = keys.find(key);
            if ((known && catalogue.has(*known)) || entries.count(key))
                continue;
            KeyArticles entry;
            entry.homonyms.resize(1);
            entry.homonyms[0].groups.resize(1);
            entry.homonyms[0].groups[0].reference = CrossReference{importKey(target), {}, 0, 0};
            const std::size_t number = keys.add(std::move(key));
            catalogue.add(number, entry);
            order.push_back(number);
        }
    }

    std::vector<EntryLine> lines;
    lines.reserve(entries.size() + order.size());
    for (const auto& [key, value] : entries)
        lines.push_back(entryLine(key, value));
    Resolver resolver(keys, catalogue);
    for (const std::size_t number : order) {
        if (!catalogue.has(number))
            continue;
        const std::string& key = keys.name(number);
        bool refUsed = false;
        bool refFailed = false;
        const std::optional<VariantList> variants = resolver.variants(number, 0, 0, 0, &refUsed, &refFailed);
        if (refUsed)
            ++summary.referencesResolved;
        else if (refFailed)
            ++summary.referencesUnresolved;
        if (!variants || (variants->empty() && !catalogue.entry(number).functionWord)) {
            ++summary
                  .skipped[refFailed ? "cross-reference to a missing word" : "no Russian translation found"];
            continue;
        }
        EntryLine entry{key + '=', key.size()};
        std::size_t length = entry.line.size() + variants->size();
        for (const std::string_view v : *variants)
            length += v.size();
        entry.line.reserve(length);
        for (const std::string_view v : *variants) {
            if (entry.line.size() > entry.keyLength + 1)
                entry.line.push_back(',');
            entry.line += v;
        }
        lines.push_back(std::move(entry));
    }
    // A key met twice keeps its first entry, as a map would.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const EntryLine& a, const EntryLine& b) { return a.key() < b.key(); });
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [](const EntryLine& a, const EntryLine& b) { return a.key() == b.key(); }),
                lines.end());
    return lines;
}

// What mergeIntoFolder does, taking the lines of the entries (in the order of their keys) into
// the files.
void mergeLines(std::vector<EntryLine> entries, const ImportOptions& options, ImportSummary& summary,
                const ImportProgress& progress) {
    std::array<std::vector<EntryLine*>, 26> byLetter;
    for (EntryLine& entry : entries)
        byLetter[static_cast<std::size_t>(entry.key().front() - 'a')].push_back(&entry);

    // Everything is read and merged in memory first, so a file that cannot be read changes nothing.
    std::vector<std::pair<std::string, std::string>> writes;
    for (std::size_t letter = 0; letter < 26; ++letter) {
        if (byLetter[letter].empty())
            continue;
        const std::string path = options.folder + "/" + static_cast<char>('a' + letter) + ".ini";
        std::string original;
        // A link that leads nowhere readable is not a missing file: writing through it would
        // replace whatever the user keeps there.
        const QFileInfo info(QString::fromStdString(path));
        if (info.exists() || info.isSymLink()) {
            try {
                original = readWholeFile(path);
            } catch (const std::exception& e) {
                throw ImportError(e.what());
            }
        }
        LetterFile file;
        file.parse(original);
        bool changed = false;
        for (EntryLine* entry : byLetter[letter]) {
            const std::string key(entry->key());
            const std::string section = key.substr(0, 2);
            const auto found = file.sectionIndex.find(text::asciiFolded(section));
            if (found != file.sectionIndex.end()) {
                LetterFile::Section& s = file.sections[found->second];
                const auto existing = s.keys.find(key);
                if (existing != s.keys.end()) {
                    std::string& old = s.lines[existing->second];
                    const ini::SplitLine oldEntry = ini::splitSectionLine(old);
                    if (options.replace && oldEntry.value != entry->value()) {
                        old = std::string(oldEntry.key) + "=" + std::string(entry->value());
                        ++summary.replaced;
                        changed = true;
                    } else {
                        ++summary.kept;
                    }
                    continue;
                }
                // The imported keys are distinct: only lines read from the file are ever looked up.
                s.lines.push_back(std::move(entry->line));
            } else {
                file.addSection(section);
                file.sections.back().lines.push_back(std::move(entry->line));
            }
            ++summary.imported;
            changed = true;
        }
        if (changed)
            writes.emplace_back(path, file.serialize());
    }
    std::int64_t written = 0;
    for (const auto& [path, data] : writes) {
        try {
            saveFileAtomically(path, data);
        } catch (const std::exception& e) {
            throw ImportError(e.what());
        }
        summary.filesWritten.push_back(path);
        if (progress)
            progress("writing", ++written, static_cast<std::int64_t>(writes.size()));
    }
}

} // namespace

std::map<std::string, std::string> convertDictionaries(const std::vector<SourceDictionary>& sources,
                                                       ImportSummary& summary,
                                                       const ImportProgress& progress) {
    std::map<std::string, std::string> entries;
    for (const EntryLine& entry : convertEntries(sources, summary, progress))
        entries.emplace_hint(entries.end(), entry.key(), entry.value());
    return entries;
}

void mergeIntoFolder(const std::map<std::string, std::string>& entries, const ImportOptions& options,
                     ImportSummary& summary, const ImportProgress& progress) {
    std::vector<EntryLine> lines;
    lines.reserve(entries.size());
    for (const auto& [key, value] : entries)
        lines.push_back(entryLine(key, value));
    mergeLines(std::move(lines), options, summary, progress);
}

ImportSummary importDictionaries(const std::vector<std::string>& files, const ImportOptions& options,
                                 const ImportProgress& progress) {
    ImportSummary summary;
    std::vector<SourceDictionary> sources;
    std::int64_t done = 0;
    for (const std::string& file : files) {
        if (options.exact) {
            const QString name = QString::fromStdString(file);
            if (!name.endsWith(u".tsv") && !name.endsWith(u".tab") && !name.endsWith(u".txt"))
                throw ImportError(file + ": --exact takes tab-separated files only (.tsv, .tab, .txt)");
            sources.push_back(readTabSeparated(file));
            sources.back().finished = true;
        } else {
            sources.push_back(readDictionary(file));
        }
        if (progress)
            progress("reading", ++done, static_cast<std::int64_t>(files.size()));
    }
    std::vector<EntryLine> entries = convertEntries(sources, summary, progress);
    sources.clear();
    mergeLines(std::move(entries), options, summary, progress);
    return summary;
}

} // namespace glossaro
