/*
 * Translates a sentence in two halves around the online step. beginSentence cuts the tokens and,
 * when the options ask, marks each word's place for names and counts documentation cues. It then
 * translates each token, or a whole phrase at once. While it runs, m_pending redirects online
 * words and log lines into the pending sentence, keyed by result token. finishSentence puts the
 * online answers into those tokens and writes the held log lines in token order. completeSentence
 * then applies the grammar stage and joins the outputs. TranslateSentence runs both halves with
 * the online step between them on the calling thread.
 */
#include "translate/sentence_translator.h"

#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "platform/log_sink.h"
#include "translate/ending_rules.h"
#include "translate/grammar/grammar_stage.h"
#include "translate/kept_words.h"
#include "translate/online_translator.h"
#include "translate/phrase_match.h"
#include "translate/word_cut.h"

#include <algorithm>
#include <stdexcept>

namespace glossaro {

namespace {

// Only ASCII a to z count; other small letters make no difference.
bool hasSmallLetter(std::string_view text) {
    for (const char c : text)
        if (c >= 'a' && c <= 'z')
            return true;
    return false;
}

// Words after which a full stop ends no sentence: titles and initials.
bool endsNoSentence(std::string_view word) {
    static constexpr std::string_view Titles[] = {"Mr", "Mrs",  "Ms",  "Dr",   "St",  "Jr",
                                                  "Sr", "Prof", "Rev", "Capt", "Col", "Gen",
                                                  "Lt", "Sgt",  "Mt",  "No",   "vs",  "etc"};
    // Any one-character word counts as an initial, so after "J." the next word is not a sentence
    // start.
    if (word.size() == 1)
        return true;
    return std::find(std::begin(Titles), std::end(Titles), word) != std::end(Titles);
}

// Whether what follows a word ends a sentence inside the sentence (a quoted one, a colon).
bool endsSentence(std::string_view suffix) {
    static constexpr std::string_view Closing = " \"')]";
    static constexpr std::string_view Quotes[] = {"\xE2\x80\x9D", "\xE2\x80\x99", "\xC2\xBB"};
    static constexpr std::string_view Ends = ".!?:";
    // Closing characters are stripped first, then the Quotes entries, then the last byte is
    // tested: a suffix of '.', '"' and a blank gives true.
    while (!suffix.empty() && Closing.find(suffix.back()) != std::string_view::npos)
        suffix.remove_suffix(1);
    for (const std::string_view quote : Quotes)
        while (suffix.size() >= quote.size() && suffix.substr(suffix.size() - quote.size()) == quote)
            suffix.remove_suffix(quote.size());
    return !suffix.empty() && Ends.find(suffix.back()) != std::string_view::npos;
}

bool opensQuote(std::string_view prefix) {
    if (prefix.empty())
        return false;
    static constexpr std::string_view Opening = "\"'([";
    // Any ASCII opener anywhere in the prefix counts, as do the three multi-byte marks tested
    // below.
    return prefix.find_first_of(Opening) != std::string_view::npos ||
           prefix.find("\xE2\x80\x9C") != std::string_view::npos ||
           prefix.find("\xE2\x80\x98") != std::string_view::npos ||
           prefix.find("\xC2\xAB") != std::string_view::npos;
}

} // namespace

void SentenceTranslator::noteText(std::string_view text) {
    addSmallLetterWords(text, m_smallLetterWords);
}

SentenceTranslator::SentenceTranslator(EndingRules& endings, OnlineTranslator& online, LogSink& log)
    : m_endings(endings), m_online(online), m_log(log) {}

// The online step runs here, between the two halves and on the caller's thread.
SentenceTranslation SentenceTranslator::TranslateSentence(std::string_view sentence, int sentenceIndex) {
    PendingSentence pending = beginSentence(sentence, sentenceIndex);
    OnlineStep step = m_online.begin(pending.online, pending.text);
    OnlineTranslator::run(step, m_online.http(), m_online.hooks());
    const OnlineOutcome outcome = m_online.finish(step);
    return finishSentence(std::move(pending), outcome);
}

PendingSentence SentenceTranslator::beginSentence(std::string_view sentence, int sentenceIndex) {
    if (!m_dicts)
        throw std::logic_error("No letter dictionaries are open");
    // Letter files added or removed since the last sentence are taken into account from this
    // sentence on.
    m_dicts->noticeChanges();
    PendingSentence pending;
    pending.text.assign(sentence);
    SentenceTranslation& result = pending.translation;
    std::vector<std::string> tokens = cutTokens(sentence);
    result.tokens.reserve(tokens.size());
    // Where each word stands, for names: worked out before any token is translated.
    // Kept from sentence to sentence, so that a sentence costs no allocation for them.
    std::vector<WordPlace>& places = m_places;
    std::vector<CutToken>& cuts = m_cuts;
    places.clear();
    cuts.clear();
    if (m_options.names) {
        places.resize(tokens.size());
        // Reserving first keeps cuts from reallocating during emplace_back, which would leave the
        // cut pointers in places dangling.
        cuts.reserve(tokens.size());
        // mixedCase describes the whole sentence, so an all-capitals sentence sets it false for
        // every word.
        const bool mixedCase = hasSmallLetter(sentence);
        // tokens.size() means no word has been found yet.
        std::size_t lastWord = tokens.size();
        bool start = true;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const CutToken& cut = cuts.emplace_back(cutToken(tokens[i]));
            places[i].cut = &cut;
            places[i].mixedCase = mixedCase;
            places[i].lowerCase = &m_smallLetterWords;
            if (cut.word.empty())
                continue;
            lastWord = i;
            // Small-letter words are recorded before any token is translated, so they count for
            // the capitalised forms in this same sentence.
            if (cut.word[0] >= 'a' && cut.word[0] <= 'z')
                addSmallLetterWord(cut.word, m_smallLetterWords);
            places[i].sentenceStart = start || opensQuote(cut.prefix);
            // After "Mr." start stays false, because Mr is in Titles; after "went." the next word
            // starts a sentence.
            start = endsSentence(cut.suffix) && !endsNoSentence(cut.word);
        }
        if (lastWord < tokens.size())
            places[lastWord].lastWord = true;
    }
    if (m_options.baseForms) {
        int words = 0;
        int cues = 0;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            // With names on, cuts holds one entry per token, so the cuts are reused; otherwise
            // each token is cut again.
            const CutToken cut = cuts.empty() ? cutToken(tokens[i]) : cuts[i];
            if (cut.word.empty())
                continue;
            ++words;
            cues += documentationCue(tokens[i], cut);
        }
        m_documentation.addSentence(words, cues);
    }
    // m_pending points at this local; it is reset on both the normal and the exception path before
    // pending is returned or dropped.
    m_pending = &pending;
    // The sentence's new words reach new.ini in one save, also when a word fails midway.
    m_online.beginSentence();
    try {
        for (std::size_t i = 0; i < tokens.size();) {
            // Log lines and online words are filed under the node the token becomes.
            m_token = result.tokens.size();
            if (m_options.phrases) {
                if (std::optional<PhraseMatch> phrase = matchPhrase(tokens, i, *m_dicts)) {
                    TranslatedToken joined;
                    // The joined token keeps every covered token in full, blanks and punctuation
                    // included.
                    for (std::size_t k = i; k < i + phrase->tokens; ++k)
                        joined.token += tokens[k];
                    joined.variants = splitVariants(phrase->value);
                    // WordToTranslate is the joined text with the phrase prefix cut from its front
                    // and the suffix from its back.
                    InputToken.assign(prefix255(joined.token));
                    WordToTranslate.assign(prefix255(
                        std::string_view(joined.token)
                            .substr(phrase->prefix.size(),
                                    joined.token.size() - phrase->prefix.size() - phrase->suffix.size())));
                    DictSection = phrase->section;
                    const std::string& chosen = joined.variants.front();
                    joined.output = phrase->prefix;
                    joined.output += phrase->capital ? capitalizeFirst(chosen) : chosen;
                    joined.output += phrase->suffix;
                    result.tokens.push_back(std::move(joined));
                    // The scan moves past every token the phrase covered.
                    i += phrase->tokens;
                    continue;
                }
            }
            WordTranslation word =
                TranslateWord(tokens[i], sentenceIndex, places.empty() ? nullptr : &places[i]);
            result.tokens.push_back(
                {std::move(tokens[i]), std::move(word.variants), std::move(word.output), word.isName});
            ++i;
        }
    } catch (...) {
        m_pending = nullptr;
        m_online.endSentence();
        throw;
    }
    m_pending = nullptr;
    // A save error is filed under the last token, or under 0 with no tokens, so it is logged after
    // that token's own lines.
    if (const std::optional<std::string> error = m_online.flushSentence())
        pending.lines.push_back(
            {result.tokens.empty() ? 0 : result.tokens.size() - 1, LogLine{*error, true}});
    return pending;
}

// Walks the tokens once. For each token it first writes that token's held lines, then its online
// lines, then puts its online answer in.
SentenceTranslation SentenceTranslator::finishSentence(PendingSentence pending,
                                                       const OnlineOutcome& outcome) {
    SentenceTranslation result = std::move(pending.translation);
    std::size_t line = 0;
    std::size_t online = 0;
    for (std::size_t t = 0; t < result.tokens.size(); ++t) {
        // pending.lines were appended in token order, so one forward cursor finds each token's
        // lines.
        for (; line < pending.lines.size() && pending.lines[line].first == t; ++line)
            m_log.addLog(pending.lines[line].second.text, pending.lines[line].second.isError);
        // onlineTokens is ascending as well, so a second cursor matches online words to tokens in
        // step.
        if (online < pending.onlineTokens.size() && pending.onlineTokens[online] == t) {
            TranslatedToken& token = result.tokens[t];
            // When the outcome holds fewer answers, the token keeps the key that translateOnline
            // returned for it.
            if (online < outcome.variants.size()) {
                for (const LogLine& wordLine : outcome.wordLines[online])
                    m_log.addLog(wordLine.text, wordLine.isError);
                const std::string& variant = outcome.variants[online];
                token.variants = {variant};
                const CutToken cut = cutToken(token.token);
                token.output.assign(cut.prefix);
                // The output is rebuilt from the raw token's prefix and suffix around the answer,
                // with a capital when the token had one.
                token.output += cut.capital ? capitalizeFirst(variant) : variant;
                token.output += cut.suffix;
            }
            ++online;
        }
    }
    // Lines filed under a token index past the last result token, such as a save error on an empty
    // sentence, are written here.
    for (; line < pending.lines.size(); ++line)
        m_log.addLog(pending.lines[line].second.text, pending.lines[line].second.isError);
    for (const LogLine& trailing : outcome.trailingLines)
        m_log.addLog(trailing.text, trailing.isError);
    completeSentence(result);
    return result;
}

void SentenceTranslator::completeSentence(SentenceTranslation& translation) const {
    // The grammar stage needs both the option and a stage; otherwise the outputs are joined as
    // they are.
    if (m_options.grammar && m_grammar)
        m_grammar->apply(translation);
    translation.sentence.clear();
    for (const TranslatedToken& token : translation.tokens)
        translation.sentence += token.output;
}

WordTranslation SentenceTranslator::TranslateWord(std::string_view token, int sentenceIndex) {
    // A word alone is a sentence of its own.
    WordPlace alone;
    // A lone word is both the first and the last word of its own sentence.
    alone.sentenceStart = true;
    alone.lastWord = true;
    alone.mixedCase = hasSmallLetter(token);
    alone.lowerCase = &m_smallLetterWords;
    return TranslateWord(token, sentenceIndex, m_options.names ? &alone : nullptr);
}

WordTranslation SentenceTranslator::TranslateWord(std::string_view token, int sentenceIndex,
                                                  const WordPlace* place) {
    if (!m_dicts)
        throw std::logic_error("No letter dictionaries are open");
    // Kept for translateOnline, which has no index of its own.
    m_sentenceIndex = sentenceIndex;
    const WordContext context{*m_dicts,
                              m_endings.Endings,
                              sentenceIndex,
                              {InputToken, WordToTranslate, DictSection},
                              *this,
                              m_options.baseForms,
                              m_options.names ? place : nullptr,
                              m_derivations,
                              m_options.baseForms && m_documentation.active()};
    return translateWord(token, context);
}

std::string SentenceTranslator::translateOnline(const std::string& key) {
    // Outside beginSentence the word goes online at once.
    if (!m_pending)
        return m_online.TranslateOnline(key, m_sentenceIndex, InputToken, WordToTranslate);
    // Recorded now, in the order of the words; sent with the rest of the sentence.
    const std::string word = key.substr(0, OnlineTranslator::MaxWordBytes);
    // A failure to record the word is logged, but the word is still queued for the online step.
    if (const std::optional<std::string> error = m_online.recordWord(word))
        addLog(*error, true);
    m_pending->online.push_back(OnlineWord{word, m_sentenceIndex, InputToken, WordToTranslate});
    m_pending->onlineTokens.push_back(m_token);
    return word;
}

std::string SentenceTranslator::applyEndingRule(const std::string& ending) {
    return m_endings.ApplyEndingRule(ending);
}

void SentenceTranslator::addLog(const std::string& text, bool isError) {
    // Held lines carry m_token, so finishSentence writes them beside the token that produced them.
    if (m_pending)
        m_pending->lines.push_back({m_token, LogLine{text, isError}});
    else
        m_log.addLog(text, isError);
}

} // namespace glossaro
