#include "translate/documentation.h"

#include "translate/kept_words.h"

#include <algorithm>
#include <unordered_map>

namespace glossaro {

extern const char* const DocSensesTable;

namespace {

struct DocWord {
    std::vector<std::string_view> senses; // in the order they are preferred
    bool cue = false;
    bool key = false;
};

// The list as compiled in: one word a line, a tab, its senses separated by ", ", and a tab and
// the word's marks ("cue", "key") where it has any; '#' starts a comment line.
const std::unordered_map<std::string_view, DocWord>& docWords() {
    static const std::unordered_map<std::string_view, DocWord> words = [] {
        std::unordered_map<std::string_view, DocWord> out;
        std::string_view rest(DocSensesTable);
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.empty() || line.front() == '#')
                continue;
            const std::size_t tab = line.find('\t');
            if (tab == std::string_view::npos)
                continue;
            DocWord& word = out[line.substr(0, tab)];
            std::string_view fields = line.substr(tab + 1);
            const std::size_t marksAt = fields.find('\t');
            const std::string_view marks =
                marksAt == std::string_view::npos ? std::string_view() : fields.substr(marksAt + 1);
            std::string_view senses = fields.substr(0, marksAt);
            while (!senses.empty()) {
                const std::size_t comma = std::min(senses.find(','), senses.size());
                std::string_view sense = senses.substr(0, comma);
                while (!sense.empty() && sense.front() == ' ')
                    sense.remove_prefix(1);
                while (!sense.empty() && sense.back() == ' ')
                    sense.remove_suffix(1);
                if (!sense.empty())
                    word.senses.push_back(sense);
                senses.remove_prefix(std::min(comma + 1, senses.size()));
            }
            word.cue = marks.find("cue") != std::string_view::npos;
            word.key = marks.find("key") != std::string_view::npos;
        }
        return out;
    }();
    return words;
}

const DocWord* docWord(std::string_view key) {
    const auto& words = docWords();
    const auto it = words.find(key);
    return it == words.end() ? nullptr : &it->second;
}

// How much an earlier sentence still counts against the one after it: the signs of the last
// ten or so sentences decide.
constexpr double Fading = 0.85;
// Documentation has a sign every few words; prose with a computer in it, one in a hundred.
constexpr double CueShare = 0.06;
constexpr double LeastCues = 1.5;

} // namespace

int documentationCue(std::string_view token, const CutToken& cut) {
    if (looksLikeCode(token))
        return 2;
    // The key without an allocation: the list holds only short words of small ASCII letters.
    constexpr std::size_t Longest = 24;
    if (cut.word.empty() || cut.word.size() > Longest)
        return 0;
    char buffer[Longest];
    for (std::size_t i = 0; i < cut.word.size(); ++i) {
        const char c = cut.word[i];
        if (static_cast<unsigned char>(c) >= 0x80)
            return 0;
        buffer[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const DocWord* word = docWord(std::string_view(buffer, cut.word.size()));
    return word && word->cue ? 1 : 0;
}

bool DocumentationContext::addSentence(int words, int cues) {
    m_words = m_words * Fading + words;
    m_cues = m_cues * Fading + cues;
    m_active = m_cues >= LeastCues && m_cues >= CueShare * m_words;
    return m_active;
}

void DocumentationContext::clear() {
    m_words = 0;
    m_cues = 0;
    m_active = false;
}

bool preferDocumentationSense(std::string_view key, std::vector<std::string>& variants) {
    const DocWord* word = docWord(key);
    if (!word)
        return false;
    for (const std::string_view sense : word->senses) {
        const auto it = std::find(variants.begin(), variants.end(), sense);
        if (it == variants.end())
            continue;
        if (it == variants.begin())
            return false;
        std::rotate(variants.begin(), it, it + 1);
        return true;
    }
    return false;
}

bool isKeyboardKey(std::string_view key) {
    const DocWord* word = docWord(key);
    return word && word->key;
}

} // namespace glossaro
