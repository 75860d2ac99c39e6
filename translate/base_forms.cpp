#include "translate/base_forms.h"

#include <algorithm>
#include <vector>

namespace glossaro {

extern const char* const IrregularFormsTable; // generated from WordNet's exception lists

namespace {

struct IrregularBase {
    std::string_view base;
    char kind; // v verb, n noun, a adjective, r adverb
};

// A line "kind form base [base...]" of the compiled-in text; the form is the second word.
std::string_view formOf(std::string_view line) {
    return line.substr(2, line.find(' ', 2) - 2);
}

// A form looked for among the lines.
struct Form {
    std::string_view text;
};
struct ByForm {
    bool operator()(std::string_view a, std::string_view b) const { return formOf(a) < formOf(b); }
    bool operator()(std::string_view line, Form form) const { return formOf(line) < form.text; }
    bool operator()(Form form, std::string_view line) const { return form.text < formOf(line); }
};

// The table's lines as views into the compiled-in text, ordered by form, the lines of one
// form in their order (verbs first): found by a binary search, at a view a line rather than a
// hash node and a list a form.
std::vector<std::string_view> sortedLines() {
    std::vector<std::string_view> lines;
    std::string_view text(IrregularFormsTable);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.size() >= 5 && line[1] == ' ' && line.find(' ', 2) != std::string_view::npos)
            lines.push_back(line);
    }
    std::stable_sort(lines.begin(), lines.end(), ByForm());
    lines.shrink_to_fit();
    return lines;
}

// The bases of an irregular form, each once, in the table's order.
std::vector<IrregularBase> irregularBases(std::string_view form) {
    static const std::vector<std::string_view> lines = sortedLines();
    std::vector<IrregularBase> bases;
    const auto [first, last] = std::equal_range(lines.begin(), lines.end(), Form{form}, ByForm());
    for (auto it = first; it != last; ++it) {
        const char kind = (*it)[0];
        std::string_view rest = it->substr(2 + form.size() + 1);
        while (!rest.empty()) {
            const std::size_t next = std::min(rest.find(' '), rest.size());
            const std::string_view base = rest.substr(0, next);
            if (std::none_of(bases.begin(), bases.end(),
                             [&](const IrregularBase& b) { return b.base == base; }))
                bases.push_back({base, kind});
            rest.remove_prefix(std::min(next + 1, rest.size()));
        }
    }
    return bases;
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

    for (const IrregularBase& b : irregularBases(key))
        add(std::string(b.base), irregularEnding(key, b.kind));

    // y that became i before an ending: replied, cities, happier, happiest.
    static constexpr std::pair<std::string_view, std::string_view> YForI[] = {
        {"ied", "ed"}, {"ies", "s"}, {"ier", "er"}, {"iest", "est"}};
    for (const auto& [end, ending] : YForI)
        if (endsWith(key, end) && key.size() > end.size() + 1)
            add(std::string(key.substr(0, key.size() - end.size())) + 'y', ending);

    // Archaic forms: mounteth, maketh, carrieth; curs'd, lov'd; saw'st, know'st.
    if (endsWith(key, "eth") && key.size() >= 6) {
        const std::string_view stem = key.substr(0, key.size() - 3);
        if (endsWith(stem, "i"))
            add(std::string(stem.substr(0, stem.size() - 1)) + 'y', "");
        add(std::string(stem), "");
        add(std::string(stem) + 'e', "");
        const std::size_t n = stem.size();
        if (n >= 3 && stem[n - 1] == stem[n - 2] && isConsonant(stem[n - 1]))
            add(std::string(stem.substr(0, n - 1)), "");
    }
    if (endsWith(key, "'d") && key.size() >= 4) {
        const std::string full = std::string(key.substr(0, key.size() - 2)) + "ed";
        add(full, "ed");
        for (BaseFormCandidate& c : baseFormCandidates(full))
            add(std::move(c.base), c.ending);
    }
    if (endsWith(key, "'st") && key.size() >= 5) {
        const std::string bare(key.substr(0, key.size() - 3));
        add(bare, "");
        for (BaseFormCandidate& c : baseFormCandidates(bare))
            add(std::move(c.base), c.ending);
    }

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
