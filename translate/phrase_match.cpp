/*
 * Finds the longest dictionary phrase that starts at a given token. It cuts up to MaxPhraseWords
 * tokens from there and stops at the first token that cannot join a phrase. It then joins their
 * word keys with single blanks, noting where each run of n words ends. Keys are tried from the
 * longest run down to MinPhraseWords in one store, and the first key with a non-empty value wins.
 */
#include "translate/phrase_match.h"

#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "translate/word_cut.h"

#include <algorithm>
#include <array>

namespace glossaro {

namespace {

bool onlyBlanks(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

} // namespace

std::optional<PhraseMatch> matchPhrase(const std::vector<std::string>& tokens, std::size_t first,
                                       LetterDicts& dicts) {
    // Fewer than two tokens from first on cannot hold a phrase; this test also rejects a first at
    // or past the end.
    if (first + 1 >= tokens.size())
        return std::nullopt;
    std::array<CutToken, MaxPhraseWords> cuts;
    std::size_t count = 0;
    for (std::size_t i = first; i < tokens.size() && count < MaxPhraseWords; ++i) {
        const CutToken cut = cutToken(tokens[i]);
        // A token with hasAtSign or no word ends the scan before it; so does a prefix on any token
        // but the first.
        if (cut.hasAtSign || cut.word.empty() || (count > 0 && !cut.prefix.empty()))
            break;
        cuts[count++] = cut;
        if (!onlyBlanks(cut.suffix))
            break; // punctuation ends the phrase with this word
    }
    if (count < MinPhraseWords)
        return std::nullopt;

    // Keys of the first n words for every n, longest tried first.
    std::array<std::size_t, MaxPhraseWords> ends{};
    std::string joined = wordKey(cuts[0].word);
    // ends[n] is where the key of n+1 words stops in joined: for keys "of" and "course", ends
    // holds 2 and 9.
    ends[0] = joined.size();
    for (std::size_t n = 1; n < count; ++n) {
        joined += ' ';
        joined += wordKey(cuts[n].word);
        ends[n] = joined.size();
    }
    // Every shorter key starts with the same bytes as the full one, so the store found for joined
    // serves each length tried.
    IniStore* store = dicts.cachedStoreFor(joined);
    if (!store)
        return std::nullopt;
    constexpr std::string_view Absent = "\n"; // no stored value holds a line break
    // With count 3 this tries joined cut at ends[2], then at ends[1], and stops there.
    for (std::size_t n = count; n >= MinPhraseWords; --n) {
        const std::string_view key = std::string_view(joined).substr(0, ends[n - 1]);
        const std::string section = LetterDicts::dictSection(key);
        std::string value = store->readString(section, key, Absent);
        // A missing entry and an empty value both fall through to the next shorter key.
        if (value == Absent || value.empty())
            continue;
        PhraseMatch match;
        match.tokens = n;
        match.key = std::string(key);
        match.section = section;
        match.value = std::move(value);
        match.prefix = cuts[0].prefix;
        // The phrase keeps the first token's prefix and the suffix of its last covered token, not
        // of the last token cut.
        match.suffix = cuts[n - 1].suffix;
        match.capital = cuts[0].capital;
        return match;
    }
    return std::nullopt;
}

} // namespace glossaro
