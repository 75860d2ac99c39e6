#include "translate/word_translation.h"

#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "translate/base_forms.h"
#include "translate/stem_search.h"
#include "translate/word_cut.h"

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

    CutToken cut = cutToken(token);
    if (cut.hasAtSign) {
        result.output = atSignOutput(token);
        return result;
    }
    state.wordToTranslate.assign(prefix255(cut.word));
    if (cut.word.empty()) {
        result.output.assign(token);
        return result;
    }

    const std::string key = wordKey(cut.word);
    const std::string section = LetterDicts::dictSection(key);
    state.dictSection = section;

    IniStore* store = context.dicts.cachedStoreFor(key);
    if (!store || !store->sectionExists(section)) {
        result.variants.emplace_back(cut.word);
    } else {
        // A stored value never holds a line break, so this default marks an absent key and
        // one lookup tells "absent" from "empty".
        constexpr std::string_view Absent = "\n";
        const std::string value = store->readString(section, key, Absent);
        if (value != Absent) {
            if (value.empty())
                return result; // an empty entry removes the token from the sentence
            result.variants = splitVariants(value);
        } else if (auto list = stemVariants(key, section, *store, context)) {
            result.variants = splitVariants(*list);
        } else if (auto base = context.baseForms ? baseFormVariants(key, context) : std::nullopt) {
            result.variants = splitVariants(*base);
        } else {
            result.variants.push_back(context.host.translateOnline(cutTo255(key)));
        }
    }

    result.output = framedVariant(cut, result.variants.front());
    return result;
}

} // namespace glossaro
