#include "translate/base_forms.h"

#include <algorithm>
#include <unordered_map>

namespace glossaro {

extern const char* const IrregularFormsTable; // generated from WordNet's exception lists

namespace {

struct IrregularBase {
    std::string_view base;
    char kind; // v verb, n noun, a adjective, r adverb
};

using IrregularTable = std::unordered_map<std::string_view, std::vector<IrregularBase>>;

// Lines "kind form base [base...]", verbs first; views into the compiled-in text.
IrregularTable parseTable() {
    IrregularTable table;
    std::string_view text(IrregularFormsTable);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.size() < 5 || line[1] != ' ')
            continue;
        const char kind = line[0];
        line.remove_prefix(2);
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            continue;
        auto& bases = table[line.substr(0, blank)];
        line.remove_prefix(blank + 1);
        while (!line.empty()) {
            const std::size_t next = std::min(line.find(' '), line.size());
            const std::string_view base = line.substr(0, next);
            if (std::none_of(bases.begin(), bases.end(),
                             [&](const IrregularBase& b) { return b.base == base; }))
                bases.push_back({base, kind});
            line.remove_prefix(std::min(next + 1, line.size()));
        }
    }
    return table;
}

const IrregularTable& irregularTable() {
    static const IrregularTable table = parseTable();
    return table;
}

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool isVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

bool isConsonant(char c) {
    return c >= 'a' && c <= 'z' && !isVowel(c);
}

// The ending whose rule fits an irregular form of a word class.
std::string irregularEnding(std::string_view key, char kind) {
    switch (kind) {
    case 'v':
        return endsWith(key, "ing") ? "ing" : "ed";
    case 'n':
        return "s";
    default:
        if (endsWith(key, "est"))
            return "est";
        return endsWith(key, "er") ? "er" : std::string();
    }
}

} // namespace

std::vector<BaseFormCandidate> baseFormCandidates(std::string_view key) {
    std::vector<BaseFormCandidate> out;
    const auto add = [&](std::string base, std::string_view ending) {
        if (base.size() < 2 || base == key)
            return;
        if (std::any_of(out.begin(), out.end(), [&](const BaseFormCandidate& c) { return c.base == base; }))
            return;
        out.push_back({std::move(base), std::string(ending)});
    };

    if (const auto it = irregularTable().find(key); it != irregularTable().end())
        for (const IrregularBase& b : it->second)
            add(std::string(b.base), irregularEnding(key, b.kind));

    // y that became i before an ending: replied, cities, happier, happiest.
    static constexpr std::pair<std::string_view, std::string_view> YForI[] = {
        {"ied", "ed"}, {"ies", "s"}, {"ier", "er"}, {"iest", "est"}};
    for (const auto& [end, ending] : YForI)
        if (endsWith(key, end) && key.size() > end.size() + 1)
            add(std::string(key.substr(0, key.size() - end.size())) + 'y', ending);

    for (const std::string_view ending : {"ing", "ed", "er", "est"}) {
        if (!endsWith(key, ending) || key.size() < ending.size() + 2)
            continue;
        const std::string_view stem = key.substr(0, key.size() - ending.size());
        if (ending == "ing" && endsWith(stem, "y") && stem.size() >= 2)
            add(std::string(stem.substr(0, stem.size() - 1)) + "ie", ending); // dying -> die
        // A silent final e drops before a vowel: having, loved, larger, largest.
        if (!endsWith(stem, "e"))
            add(std::string(stem) + 'e', ending);
        // A final consonant doubles after a short vowel: stopped, running, bigger.
        const std::size_t n = stem.size();
        if (n >= 3 && stem[n - 1] == stem[n - 2] && isConsonant(stem[n - 1]))
            add(std::string(stem.substr(0, n - 1)), ending);
    }
    return out;
}

} // namespace glossaro
