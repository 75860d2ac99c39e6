/*
 * Maps an English preposition to a Russian preposition and the case its noun takes, by a linear
 * search of a fixed table. It also adjusts a Russian preposition's spelling to the word after it.
 * The spelling step reads only the first two letters of that word and a few listed whole forms, so
 * the word must arrive in lower case UTF-8.
 */
#include "translate/grammar/prepositions.h"

#include <array>

namespace glossaro::grammar {

namespace {

using enum Gram;

// The sense a rough translation needs most often; a reader corrects the rest from the tree.
constexpr std::array<PrepositionRule, 35> Rules = {{
    {"about", "о", loct},         {"above", "над", ablt},      {"across", "через", accs},
    {"after", "после", gent},     {"against", "против", gent}, {"along", "вдоль", gent},
    {"among", "среди", gent},     {"around", "вокруг", gent},  {"at", "в", loct},
    {"before", "перед", ablt},    {"behind", "за", ablt},      {"below", "под", ablt},
    {"beside", "рядом с", ablt},  {"between", "между", ablt},  {"beyond", "за", ablt},
    {"during", "во время", gent}, {"except", "кроме", gent},   {"for", "для", gent},
    {"from", "из", gent},         {"in", "в", loct},           {"inside", "внутри", gent},
    {"into", "в", accs},          {"near", "у", gent},         {"on", "на", loct},
    {"onto", "на", accs},         {"outside", "вне", gent},    {"over", "над", ablt},
    {"since", "с", gent},         {"through", "через", accs},  {"toward", "к", datv},
    {"towards", "к", datv},       {"under", "под", ablt},      {"until", "до", gent},
    {"with", "с", ablt},          {"without", "без", gent},
}};

// The first letter of a UTF-8 word (two bytes for Cyrillic), and the rest.
std::string_view firstLetter(std::string_view word) {
    if (word.empty())
        return {};
    const auto b = static_cast<unsigned char>(word[0]);
    // A lead byte of 0xC0 or above starts a multi-byte letter, and two bytes are taken, which
    // covers Cyrillic; a lead byte alone at the end is taken as one byte.
    return word.substr(0, b >= 0xC0 && word.size() >= 2 ? 2 : 1);
}

bool isVowel(std::string_view letter) {
    for (std::string_view v : {"а", "е", "ё", "и", "о", "у", "ы", "э", "ю", "я"})
        if (letter == v)
            return true;
    return false;
}

// A word that begins with the given letter and a consonant after it.
bool clusterAfter(std::string_view word, std::initializer_list<std::string_view> letters) {
    const std::string_view first = firstLetter(word);
    bool matches = false;
    for (std::string_view l : letters)
        matches = matches || first == l;
    if (!matches)
        return false;
    // A soft or hard sign after the letter does not make a cluster. So в before вторник gives a
    // cluster (в then т), but в before воде does not.
    const std::string_view second = firstLetter(word.substr(first.size()));
    return !second.empty() && !isVowel(second) && second != "ь" && second != "ъ";
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (word == w)
            return true;
    return false;
}

} // namespace

// The match is exact and case-sensitive, so "In" finds nothing; "to" and "of" give nullopt because
// the table lacks them.
std::optional<PrepositionRule> prepositionRule(std::string_view english) {
    for (const PrepositionRule& rule : Rules)
        if (rule.english == english)
            return rule;
    return std::nullopt;
}

// Each branch first tests a letter cluster and then a short list of whole forms that take the long
// spelling whatever their letters. Any other preposition comes back unchanged.
std::string_view voicedPreposition(std::string_view preposition, std::string_view next) {
    if (preposition == "в")
        return clusterAfter(next, {"в", "ф"}) ||
                       isOneOf(next, {"мне", "всём", "всем", "всех", "многом", "многих"})
                   ? "во"
                   : "в";
    if (preposition == "с")
        return clusterAfter(next, {"с", "з", "ш", "ж"}) ||
                       isOneOf(next, {"мной", "мною", "всем", "всеми", "многими"})
                   ? "со"
                   : "с";
    if (preposition == "к")
        return clusterAfter(next, {"к", "г"}) || isOneOf(next, {"мне", "всем"}) ? "ко" : "к";
    if (preposition == "о") {
        // This list is checked before the vowel test because мне and всех begin with consonants
        // and would otherwise keep о.
        if (isOneOf(next, {"мне", "всём", "всем", "всех"}))
            return "обо";
        // Only а, и, о, у, ы, э give об. So операции gives об операции, while ёлке gives о ёлке.
        return isVowel(firstLetter(next)) && firstLetter(next) != "е" && firstLetter(next) != "ё" &&
                       firstLetter(next) != "ю" && firstLetter(next) != "я"
                   ? "об"
                   : "о";
    }
    // These three gain a vowel only before мной (подо мной); any other next word returns the input
    // view itself.
    if (preposition == "под" || preposition == "над" || preposition == "перед")
        return next == "мной" ? (preposition == "под"   ? "подо"
                                 : preposition == "над" ? "надо"
                                                        : "передо")
                              : preposition;
    return preposition;
}

} // namespace glossaro::grammar
