#include "translate/word_translation.h"

#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "translate/base_forms.h"
#include "translate/documentation.h"
#include "translate/kept_words.h"
#include "translate/names.h"
#include "translate/stem_search.h"
#include "translate/word_cut.h"
#include "translate/word_forms.h"

#include <algorithm>
#include <optional>

namespace glossaro {
namespace {

// A variant list for the key from its stem, or nothing; logs its block when it finds one.
std::optional<std::string> stemVariants(const std::string& key, const std::string& section,
                                        const IniStore& store, const WordContext& context) {
    const auto stemLength =
        findStemLength(key, [&](std::string_view stem) { return store.valueExists(section, stem); });
    if (!stemLength)
        return std::nullopt;
    const std::string stem = key.substr(0, *stemLength);
    const std::string ending = key.substr(*stemLength);
    if (!hasEndingRule(context.endings, ending))
        return std::nullopt;
    const std::string rule = ruleVariant(context.host.applyEndingRule(ending));
    std::string list = store.readString(section, stem, "");
    if (list.empty())
        return std::nullopt;
    list += ',';
    list += rule;

    for (const LogLine& line : wordLogBlock(context.sentenceIndex, context.state.inputToken, stem, rule))
        context.host.addLog(line.text, line.isError);
    return list;
}

// A variant list from the first base form the dictionary holds with a non-empty value, with
// the rule variant of its ending when that ending has a rule; logs its block as the stem
// search does.
std::optional<std::string> baseFormVariants(const std::string& key, const WordContext& context) {
    for (const BaseFormCandidate& candidate : baseFormCandidates(key)) {
        IniStore* store = context.dicts.cachedStoreFor(candidate.base);
        if (!store)
            continue;
        std::string list = store->readString(LetterDicts::dictSection(candidate.base), candidate.base, "");
        if (list.empty())
            continue;
        std::string outcome = list.substr(0, list.find(','));
        if (!candidate.ending.empty() && hasEndingRule(context.endings, candidate.ending)) {
            outcome = ruleVariant(context.host.applyEndingRule(candidate.ending));
            list += ',';
            list += outcome;
        }
        for (const LogLine& line :
             wordLogBlock(context.sentenceIndex, context.state.inputToken, candidate.base, outcome))
            context.host.addLog(line.text, line.isError);
        return list;
    }
    return std::nullopt;
}

// How deep a derived word or a compound is taken apart: unsmilingly -> unsmiling -> smiling.
constexpr int DerivationDepth = 2;

// The first variant a key has offline, without log lines: its entry, a stem with an ending
// rule, a base form, another spelling, and (depth allowing) a derivation or its parts. An
// empty string is an entry that translates to nothing.
std::optional<std::string> quietFirstVariant(const std::string& key, const WordContext& context, int depth);

std::optional<std::string> firstOf(const std::string& list) {
    if (list.empty())
        return std::nullopt;
    return splitVariants(list).front();
}

std::optional<std::string> entryOrStem(const std::string& key, const WordContext& context) {
    IniStore* store = context.dicts.cachedStoreFor(key);
    if (!store)
        return std::nullopt;
    const std::string section = LetterDicts::dictSection(key);
    constexpr std::string_view Absent = "\n";
    const std::string value = store->readString(section, key, Absent);
    if (value != Absent)
        return value.empty() ? std::string() : splitVariants(value).front();
    const auto stemLength =
        findStemLength(key, [&](std::string_view stem) { return store->valueExists(section, stem); });
    if (stemLength && hasEndingRule(context.endings, std::string_view(key).substr(*stemLength)))
        return firstOf(store->readString(section, key.substr(0, *stemLength), ""));
    return std::nullopt;
}

std::optional<std::string> baseFormFirst(const std::string& key, const WordContext& context) {
    for (const BaseFormCandidate& candidate : baseFormCandidates(key)) {
        IniStore* store = context.dicts.cachedStoreFor(candidate.base);
        if (!store)
            continue;
        if (auto first =
                firstOf(store->readString(LetterDicts::dictSection(candidate.base), candidate.base, "")))
            return first;
    }
    return std::nullopt;
}

std::optional<std::string> spellingFirst(const std::string& key, const WordContext& context) {
    const std::vector<std::string> others = otherSpellings(key);
    for (const std::string& other : others)
        if (auto first = entryOrStem(other, context))
            return first;
    for (const std::string& other : others)
        if (auto first = baseFormFirst(other, context))
            return first;
    return std::nullopt;
}

struct Derived {
    std::string variant;
    std::string lookedUp; // what the log names as looked up
};

std::optional<Derived> derivedVariant(const std::string& key, const WordContext& context, int depth) {
    for (const DerivedFrom& from : derivationBases(key)) {
        if (from.how != Derivation::Negated && !context.derivations)
            continue;
        const std::optional<std::string> base = quietFirstVariant(from.base, context, depth - 1);
        if (!base || base->empty())
            continue;
        std::optional<std::string> russian;
        switch (from.how) {
        case Derivation::Negated:
            if (context.derivations)
                russian = context.derivations->negated(*base);
            if (!russian)
                russian = "не " + *base;
            break;
        case Derivation::Adverb:
            russian = context.derivations->adverb(*base);
            break;
        case Derivation::Quality:
            russian = context.derivations->quality(*base);
            break;
        }
        if (russian)
            return Derived{*russian, from.base};
    }
    // A hyphenated word the dictionary lacks as a whole: each part by itself, joined again.
    const std::vector<std::string_view> parts = compoundParts(key);
    if (parts.empty())
        return std::nullopt;
    Derived joined;
    for (const std::string_view part : parts) {
        const std::optional<std::string> first = quietFirstVariant(std::string(part), context, depth - 1);
        if (!first)
            return std::nullopt;
        if (first->empty())
            continue;
        if (!joined.variant.empty())
            joined.variant += '-';
        joined.variant += *first;
    }
    if (joined.variant.empty())
        return std::nullopt;
    joined.lookedUp = key;
    return joined;
}

std::optional<std::string> quietFirstVariant(const std::string& key, const WordContext& context, int depth) {
    if (auto first = entryOrStem(key, context))
        return first;
    if (auto first = baseFormFirst(key, context))
        return first;
    if (auto first = spellingFirst(key, context))
        return first;
    if (depth > 0)
        if (auto derived = derivedVariant(key, context, depth))
            return derived->variant;
    return std::nullopt;
}

// A word written as one of two words the dictionary knows (fireplace, seashell, floorboards),
// the first a word of its own, the second as any word is found (a plural by its singular); the
// shortest first part that gives two known words wins (sea-shell, not seas-hell). A plural in
// -men is its -man word's (fishermen). Joined with a hyphen, as a hyphenated word's parts are.
std::optional<Derived> closedCompound(const std::string& key, const WordContext& context) {
    constexpr std::size_t LeastPart = 3;
    if (key.size() < 2 * LeastPart ||
        key.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
        return std::nullopt;
    if (key.size() > 5 && key.compare(key.size() - 3, 3, "men") == 0) {
        const std::string singular = key.substr(0, key.size() - 3) + "man";
        if (auto first = quietFirstVariant(singular, context, 0); first && !first->empty())
            return Derived{*first, singular};
    }
    for (std::size_t split = LeastPart; split + LeastPart <= key.size(); ++split) {
        const std::string head = key.substr(0, split);
        IniStore* store = context.dicts.cachedStoreFor(head);
        if (!store)
            continue;
        const std::optional<std::string> first =
            firstOf(store->readString(LetterDicts::dictSection(head), head, ""));
        if (!first)
            continue;
        // A plural's last part is its singular's (rooftops: roof-top), not a sense of its own
        // the plural may have (tops: прекрасный).
        const std::string tail = key.substr(split);
        std::optional<std::string> second;
        if (tail.size() > LeastPart && tail.back() == 's')
            second = entryOrStem(tail.substr(0, tail.size() - 1), context);
        if (!second || second->empty())
            second = quietFirstVariant(tail, context, 0);
        if (second && !second->empty())
            return Derived{*first + '-' + *second, key};
    }
    return std::nullopt;
}

// The variants of a word known by another spelling, a derivation or its parts (a word written
// in small letters also as two words run together); logs its block as the base forms do.
std::optional<std::string> otherShapeVariants(const std::string& key, const WordContext& context,
                                              bool closedCompounds) {
    std::optional<Derived> found;
    const std::vector<std::string> others = otherSpellings(key);
    for (const std::string& other : others) {
        if (auto first = entryOrStem(other, context); first && !first->empty()) {
            found = Derived{*first, other};
            break;
        }
    }
    if (!found) {
        for (const std::string& other : others) {
            if (auto first = baseFormFirst(other, context)) {
                found = Derived{*first, other};
                break;
            }
        }
    }
    if (!found)
        found = derivedVariant(key, context, DerivationDepth);
    if (!found && closedCompounds)
        found = closedCompound(key, context);
    if (!found)
        return std::nullopt;
    for (const LogLine& line :
         wordLogBlock(context.sentenceIndex, context.state.inputToken, found->lookedUp, found->variant))
        context.host.addLog(line.text, line.isError);
    return found->variant;
}

// Whether the word is made from a word the dictionary knows (Sporadically, Unfocused): then a
// capital at a sentence's start makes no name of it, even where its Russian cannot be made.
bool derivedFromKnown(const std::string& key, const WordContext& context) {
    // An inflected form (Walking, Stopped) of a word the dictionary knows.
    for (const std::string_view ending : {"ing", "ed", "es", "s", "er", "est"}) {
        if (key.size() >= ending.size() + 2 &&
            key.compare(key.size() - ending.size(), ending.size(), ending) == 0 &&
            entryOrStem(key.substr(0, key.size() - ending.size()), context))
            return true;
    }
    if (baseFormFirst(key, context))
        return true;
    for (const DerivedFrom& from : derivationBases(key))
        if (quietFirstVariant(from.base, context, 1))
            return true;
    return false;
}

bool isUpperAscii(char c) {
    return c >= 'A' && c <= 'Z';
}

// A word written as a name: a capital, then small letters (a capital after Mc, O' and the like
// is taken out before, as an identifier is kept).
bool nameShaped(std::string_view word) {
    if (word.empty() || !isUpperAscii(word[0]))
        return false;
    return std::any_of(word.begin() + 1, word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool seenInSmallLetters(const WordPlace& place, const std::string& key) {
    return place.lowerCase && place.lowerCase->contains(key);
}

// Whether a capitalised word nothing else translates is a name: inside a sentence always; at
// its start when the text never has it in small letters.
bool unknownIsName(std::string_view word, const std::string& key, const WordPlace& place) {
    return place.mixedCase && nameShaped(word) && (!place.sentenceStart || !seenInSmallLetters(place, key));
}

std::string atSignOutput(std::string_view token) {
    std::string output;
    output.reserve(token.size() + 1);
    output += token;
    output += ' ';
    return output;
}

std::string framedVariant(const CutToken& cut, const std::string& chosen) {
    std::string output;
    output.reserve(cut.prefix.size() + chosen.size() + cut.suffix.size() + 4);
    output += cut.prefix;
    if (cut.capital)
        output += capitalizeFirst(chosen);
    else
        output += chosen;
    output += cut.suffix;
    return output;
}

} // namespace

std::string tokenOutput(std::string_view token, const std::vector<std::string>& variants) {
    const CutToken cut = cutToken(token);
    if (cut.hasAtSign)
        return atSignOutput(token);
    if (cut.word.empty())
        return std::string(token);
    if (variants.empty())
        return {};
    // A number or abbreviation written whole keeps its own frame.
    if (const std::optional<ShapedToken> shaped = shapedToken(token);
        shaped && shaped->variant == variants.front())
        return shaped->output;
    return framedVariant(cut, variants.front());
}

std::vector<LogLine> wordLogBlock(int sentenceIndex, const std::string& inputToken,
                                  const std::string& lookedUp, const std::string& outcome) {
    std::vector<LogLine> lines;
    if (sentenceIndex > 0)
        lines.push_back({std::to_string(sentenceIndex), false});
    lines.push_back({"На входе.. > " + inputToken, false});
    lines.push_back({"Для перевода .. > " + lookedUp, false});
    lines.push_back({outcome, false});
    lines.push_back({"*", true});
    return lines;
}

WordTranslation translateWord(std::string_view token, const WordContext& context) {
    WordTranslation result;
    const WordState& state = context.state;
    state.inputToken.assign(prefix255(token));

    const CutToken cut = context.place && context.place->cut ? *context.place->cut : cutToken(token);
    if (cut.hasAtSign) {
        result.output = atSignOutput(token);
        return result;
    }
    state.wordToTranslate.assign(prefix255(cut.word));
    if (cut.word.empty()) {
        result.output.assign(token);
        return result;
    }

    const WordPlace* place = context.place;
    const auto asName = [&](std::string form) {
        result.variants.push_back(std::move(form));
        result.output = framedVariant(cut, result.variants.front());
        result.isName = true;
        return result;
    };
    if (place) {
        if (std::optional<ShapedToken> shaped = shapedToken(token)) {
            result.variants.push_back(std::move(shaped->variant));
            result.output = std::move(shaped->output);
            return result;
        }
        if (keptAsWritten(token, cut, *place)) {
            result.variants.emplace_back(cut.word);
            result.output.assign(token);
            return result;
        }
        if (isInitial(cut, *place))
            return asName(initialForm(cut.word[0]));
        if (context.documentation && cut.capital && place->mixedCase && !place->sentenceStart &&
            isKeyboardKey(wordKey(cut.word))) {
            result.variants.emplace_back(cut.word);
            result.output.assign(token);
            return result;
        }
        if (place->mixedCase && !place->sentenceStart && nameShaped(cut.word))
            if (const auto listed = listedName(cut.word))
                return asName(nameForm(cut.word));
    }

    const std::string key = wordKey(cut.word);
    const std::string section = LetterDicts::dictSection(key);
    state.dictSection = section;

    IniStore* store = context.dicts.cachedStoreFor(key);
    if (!store || !store->sectionExists(section)) {
        if (auto other = context.baseForms ? otherShapeVariants(key, context, !cut.capital) : std::nullopt)
            result.variants.push_back(std::move(*other));
        else if (place && unknownIsName(cut.word, key, *place))
            return asName(nameForm(cut.word));
        else
            result.variants.emplace_back(cut.word);
    } else {
        // A stored value never holds a line break, so this default marks an absent key and
        // one lookup tells "absent" from "empty".
        constexpr std::string_view Absent = "\n";
        const std::string value = store->readString(section, key, Absent);
        if (value != Absent) {
            // A listed name at a sentence's start whose common-word sense the text never shows.
            if (place && place->mixedCase && place->sentenceStart && nameShaped(cut.word) &&
                !seenInSmallLetters(*place, key))
                if (const auto listed = listedName(cut.word); listed && !listed->commonWord)
                    return asName(nameForm(cut.word));
            if (value.empty())
                return result; // an empty entry removes the token from the sentence
            result.variants = splitVariants(value);
        } else if (auto list = stemVariants(key, section, *store, context)) {
            result.variants = splitVariants(*list);
        } else if (auto base = context.baseForms ? baseFormVariants(key, context) : std::nullopt) {
            result.variants = splitVariants(*base);
        } else if (auto other =
                       context.baseForms ? otherShapeVariants(key, context, !cut.capital) : std::nullopt) {
            result.variants.push_back(std::move(*other));
        } else if (place && unknownIsName(cut.word, key, *place) &&
                   !(place->sentenceStart && derivedFromKnown(key, context))) {
            return asName(nameForm(cut.word));
        } else if (place && !std::any_of(cut.word.begin(), cut.word.end(),
                                         [](char c) { return c >= 'a' && c <= 'z'; })) {
            // An abbreviation nothing knows stays as written, and is no word to look up online.
            result.variants.emplace_back(cut.word);
        } else {
            result.variants.push_back(context.host.translateOnline(cutTo255(key)));
        }
    }

    if (context.documentation)
        preferDocumentationSense(key, result.variants);
    result.output = framedVariant(cut, result.variants.front());
    return result;
}

} // namespace glossaro
