/*
 * Rewrites a translated sentence in place so that its Russian words agree with one another. Each
 * token is cut into prefix, word and suffix, and its English facts and Russian variant choices are
 * collected; englishRoles then gives every token a role, head, subject and case. The passes run in
 * a fixed order because each one reads what an earlier pass wrote: persons after prepositions
 * change case, nouns are inflected, verbs, pronouns, modals, copulas and predicates agree with
 * their subject, will is settled from its verb, and modifiers agree with their noun. Last, each
 * token's output is rebuilt around its new word and the sentence text is joined from those
 * outputs.
 */
#include "translate/grammar/grammar_stage.h"

#include "translate/grammar/agreement.h"
#include "translate/grammar/english_roles.h"
#include "translate/grammar/prepositions.h"
#include "translate/sentence_translator.h"
#include "translate/word_cut.h"

#include <QString>

#include <optional>

namespace glossaro::grammar {

namespace {

using enum Gram;

// Sentences longer than this are left as they are: they are lists, tables or code, not prose.
constexpr std::size_t MaxTokens = 200;

// The forms of a personal pronoun by case (nomn, gent, datv, accs, ablt, loct); after a
// preposition the third person takes н- (у него, с ними).
struct PronounForms {
    // The subject and object forms of the English pronoun; a key that matches either one selects
    // this row.
    std::string_view english[2];
    // Indexed by caseIndex, with the nominative in column 0 and the locative in column 5.
    std::string_view plain[6];
    std::string_view afterPreposition[6];
};
constexpr PronounForms Pronouns[] = {
    {{"i", "me"}, {"я", "меня", "мне", "меня", "мной", "мне"}, {"я", "меня", "мне", "меня", "мной", "мне"}},
    {{"you", "you"}, {"вы", "вас", "вам", "вас", "вами", "вас"}, {"вы", "вас", "вам", "вас", "вами", "вас"}},
    {{"he", "him"}, {"он", "его", "ему", "его", "им", "нём"}, {"он", "него", "нему", "него", "ним", "нём"}},
    {{"she", "her"}, {"она", "её", "ей", "её", "ей", "ней"}, {"она", "неё", "ней", "неё", "ней", "ней"}},
    {{"it", "it"},
     {"это", "этого", "этому", "это", "этим", "этом"},
     {"это", "этого", "этому", "это", "этим", "этом"}},
    {{"we", "us"}, {"мы", "нас", "нам", "нас", "нами", "нас"}, {"мы", "нас", "нам", "нас", "нами", "нас"}},
    {{"they", "them"}, {"они", "их", "им", "их", "ими", "них"}, {"они", "них", "ним", "них", "ними", "них"}},
};

// Gives the column of a case in PronounForms. The nominative, and any case not listed here such as
// voct, fall to column 0.
int caseIndex(Gram c) {
    switch (c) {
    case gent:
        return 1;
    case datv:
        return 2;
    case accs:
        return 3;
    case ablt:
        return 4;
    case loct:
        return 5;
    default:
        return 0;
    }
}

// Finds the row whose subject or object form equals the key, so "he" and "him" give the same
// forms. A key that is not a personal pronoun gives nullopt. Example: "them" in accs after a
// preposition reads column 3 of the н- forms, "них".
std::optional<std::string_view> pronounForm(std::string_view key, Gram grammaticalCase,
                                            bool afterPreposition) {
    for (const PronounForms& p : Pronouns)
        if (p.english[0] == key || p.english[1] == key)
            return (afterPreposition ? p.afterPreposition : p.plain)[caseIndex(grammaticalCase)];
    return std::nullopt;
}

// A month after its day: 29 июня.
std::string_view monthGenitive(std::string_view month) {
    static constexpr std::pair<std::string_view, std::string_view> Months[] = {
        {"january", "января"},  {"february", "февраля"}, {"march", "марта"},
        {"april", "апреля"},    {"may", "мая"},          {"june", "июня"},
        {"july", "июля"},       {"august", "августа"},   {"september", "сентября"},
        {"october", "октября"}, {"november", "ноября"},  {"december", "декабря"}};
    for (const auto& [english, russian] : Months)
        if (english == month)
            return russian;
    // A word that is not one of the twelve months gives an empty view.
    return {};
}

// The pronoun of a contraction (i'm -> i), else the key.
std::string_view pronounOf(std::string_view key) {
    // Example: "they're" gives "they". A key without an apostrophe is returned whole.
    const std::size_t quote = key.find('\'');
    return quote == std::string_view::npos ? key : key.substr(0, quote);
}

// True for an empty view as well as for a run of spaces. Tabs and other whitespace count as text.
bool blankOnly(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

bool isAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

// A word of two letters or more written all in capitals.
bool allCapitals(std::string_view word) {
    // Only ASCII letters count here. Any lower-case ASCII letter fails the word at once, and bytes
    // outside A–Z are skipped, so "I'M" passes with two capitals while "A" fails with one.
    int letters = 0;
    for (char c : word) {
        if (c >= 'a' && c <= 'z')
            return false;
        letters += isAsciiUpper(c) ? 1 : 0;
    }
    return letters >= 2;
}

std::string upper(std::string_view text) {
    // Goes through QString so that Cyrillic letters are upper-cased too, which a per-byte toupper
    // on UTF-8 would not do.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

// One token as the stage sees it.
struct Word {
    // The prefix and suffix of the cut frame the new word when the output is rebuilt.
    CutToken cut;
    // wordKey of the word. It stays empty for phrases, numbers and tokens with an at sign, because
    // those skip the word setup.
    std::string key;
    VariantChoices choices;
    std::optional<std::string> text; // the Russian word the stage puts in; nullopt keeps the output
    // Set by a Drop role or by a will before a perfective verb. The output pass clears the token
    // only when its punctuation is blank.
    bool drop = false;
    std::optional<NounForm> noun;    // what a noun became
    bool imperfectiveFuture = false; // a verb after will that needs быть
};

} // namespace

GrammarStage::GrammarStage(const Morphology& morph) : m_morph(morph) {
    // Takes the first parse of each lemma that carries the wanted part of speech, or a default
    // Parse when the dictionary has none.
    const auto first = [&](std::string_view word, Gram pos) -> Parse {
        for (Parse& p : morph.analyze(word))
            if (has(p.tags, pos))
                return p;
        return {};
    };
    m_can = first("мочь", INFN);
    m_must = first("должен", ADJS);
    m_be = first("быть", INFN);
}

void GrammarStage::apply(SentenceTranslation& sentence) const {
    std::vector<TranslatedToken>& tokens = sentence.tokens;
    // An empty sentence, or one longer than MaxTokens, keeps its output untouched.
    if (tokens.empty() || tokens.size() > MaxTokens)
        return;
    // words and english are index-aligned with tokens, and every later pass indexes them together.
    std::vector<Word> words(tokens.size());
    std::vector<EnglishToken> english(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Word& w = words[i];
        EnglishToken& e = english[i];
        const std::string& token = tokens[i].token;
        w.cut = cutToken(token);
        const std::string_view suffix = w.cut.suffix;
        // A clause ends at a token whose trailing punctuation holds a comma, a semicolon, a colon
        // or a bracket.
        e.clauseEnd = suffix.find_first_of(",;:()") != std::string_view::npos;
        // A space after the first non-blank character and before the last one marks a phrase. " go
        // home " counts as a phrase; " go " does not.
        if (token.find_first_not_of(' ') != std::string::npos &&
            token.find(' ', token.find_first_not_of(' ')) < token.find_last_not_of(' ')) {
            e.multiWord = true; // a phrase the dictionary translated whole
            if (!w.cut.word.empty())
                e.key = wordKey(w.cut.word);
            // A phrase whose translation opens with an infinitive (go home -> идти домой).
            if (!tokens[i].variants.empty()) {
                const std::string& v = tokens[i].variants.front();
                // Only the first word of the first variant is analysed, meaning the part before
                // its first space.
                for (const Parse& p : m_morph.analyze(std::string_view(v).substr(0, v.find(' ')))) {
                    e.canVerb = e.canVerb || has(p.tags, INFN);
                    // "you know" given as one verb form (знаешь): said as вы with the plural.
                    if (e.key == "you" && !w.text && v.find(' ') == std::string::npos && has(p.tags, VERB) &&
                        has(p.tags, per2) && has(p.tags, sing)) {
                        Grams want = grams({VERB, per2, plur, indc});
                        // Future for a future parse and present otherwise, so the tense survives
                        // the change of number.
                        want.set(static_cast<std::size_t>(has(p.tags, futr) ? futr : pres));
                        if (std::optional<std::string> form = m_morph.inflect(p, want))
                            w.text = "вы " + *form;
                    }
                }
            }
            // Phrases get no variant choices, so the passes that inflect from choices leave them
            // as the dictionary gave them.
            continue;
        }
        // A token with an at sign gets no key and no choices.
        if (w.cut.hasAtSign)
            continue;
        if (w.cut.word.empty()) {
            // Takes the leading part up to the first space or punctuation mark. Example: "42,"
            // gives "42", so number becomes 42. No more than four digits are accepted, which keeps
            // stoi far from overflow; "12345" stays a plain token.
            const std::string_view t = std::string_view(token).substr(0, token.find_first_of(" ,.;:!?)"));
            if (!t.empty() && t.size() <= 4 && t.find_first_not_of("0123456789") == std::string_view::npos) {
                e.digits = true;
                e.number = std::stoi(std::string(t));
            }
            continue;
        }
        w.key = wordKey(w.cut.word);
        e.key = w.key;
        e.number = numberWord(w.key);
        // A variant the reader picked in the tree stays the word; the stage only inflects it.
        w.choices = chooseVariants(m_morph,
                                   tokens[i].picked && !tokens[i].variants.empty()
                                       ? std::vector<std::string>{tokens[i].variants.front()}
                                       : tokens[i].variants,
                                   w.cut.capital);
        e.canNoun = static_cast<bool>(w.choices.noun);
        e.canVerb = static_cast<bool>(w.choices.verb);
        e.canAdjective = static_cast<bool>(w.choices.adjective);
        e.canAdverb = static_cast<bool>(w.choices.adverb);
        // firstKnown tells which kind of variant came first, as read here: 0 is a noun, 1 or 4 a
        // verb, 1 also an infinitive, 2 an adjective, and a negative value means none is known.
        e.nounFirst = w.choices.firstKnown == 0;
        e.verbFirst = w.choices.firstKnown == 1 || w.choices.firstKnown == 4;
        e.infinitiveFirst = w.choices.firstKnown == 1;
        e.known = w.choices.firstKnown >= 0;
        e.capital = w.cut.capital;
        e.name = tokens[i].isName;
        e.adjectiveFirst = w.choices.firstKnown == 2;
        // A word with no verb choice counts as transitive. Only a chosen verb parse tagged intr
        // makes it intransitive.
        e.transitive = !w.choices.verb || !has(w.choices.verb.parse.tags, intr);
    }
    std::vector<TokenRole> roles = englishRoles(english);

    // "to" a person is the dative alone; "from" a person is от.
    for (std::size_t i = 0; i < roles.size(); ++i) {
        TokenRole& r = roles[i];
        // Only prepositions that have a head are looked at. A person is a pronoun head, or a noun
        // whose chosen parse is tagged anim.
        if (r.role != Role::Preposition || r.head < 0)
            continue;
        const auto head = static_cast<std::size_t>(r.head);
        const bool person = roles[head].role == Role::Pronoun ||
                            (words[head].choices.noun && has(words[head].choices.noun.parse.tags, anim));
        // This runs before the noun pass so that the head is inflected in the dative set here.
        // Example: in "to him", "to" is dropped and the pronoun is asked for in the dative, ему.
        if (words[i].key == "to" && person) {
            r.role = Role::Drop;
            roles[head].grammaticalCase = datv;
        } else if (words[i].key == "from" && person) {
            r.preposition = "от";
        }
    }

    // Nouns first: the words that agree with them need their gender and number.
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const TokenRole& r = roles[i];
        Word& w = words[i];
        // Nouns are inflected from the case, number and genitive flags of their role. A noun that
        // nounForm cannot build keeps its dictionary text.
        if (r.role == Role::Noun && w.choices.noun) {
            NounRequest request{r.grammaticalCase, r.plural, r.countGenitive, r.manyGenitive, false};
            // Looks back at most four tokens, nearest first, for a preposition governing this
            // noun. When that preposition is в or на, nounForm is asked for the second locative.
            for (std::size_t p = i; p-- > 0 && i - p <= 4;)
                if (roles[p].role == Role::Preposition && roles[p].head == static_cast<int>(i))
                    request.secondLocative = roles[p].preposition == "в" || roles[p].preposition == "на";
            w.noun = nounForm(m_morph, w.choices.noun.parse, request);
            if (w.noun)
                w.text = w.noun->text;
        } else if (r.role == Role::Month) {
            // Months do not go through nounForm; they take the fixed genitive.
            w.text = std::string(monthGenitive(w.key));
        }
    }

    // Who each verb agrees with.
    const auto agentOf = [&](int subject) -> std::optional<Agent> {
        if (subject < 0)
            return std::nullopt;
        const auto s = static_cast<std::size_t>(subject);
        const PronounFacts facts = pronounFacts(pronounOf(words[s].key));
        if (facts.person != 0)
            return Agent{facts.person, facts.plural, facts.gender};
        if (words[s].noun)
            return Agent{3, words[s].noun->plural, words[s].noun->gender};
        return std::nullopt;
    };

    for (std::size_t i = 0; i < roles.size(); ++i) {
        const TokenRole& r = roles[i];
        Word& w = words[i];
        switch (r.role) {
        case Role::Drop:
            w.drop = true;
            break;
        case Role::Negation:
            w.text = "не";
            break;
        case Role::Pronoun: {
            // The н- forms are used only when the token right before the pronoun is a preposition.
            const bool afterPreposition = i > 0 && roles[i - 1].role == Role::Preposition;
            // A nominative pronoun keeps the dictionary's word, except "you", which is rendered as
            // вы.
            if (r.grammaticalCase == nomn && w.key != "you")
                break;
            if (std::optional<std::string_view> form =
                    pronounForm(w.key, r.grammaticalCase, afterPreposition))
                w.text = std::string(*form);
            break;
        }
        case Role::HaveOwner: {
            // Possession is expressed with у and the form used after a preposition: "he" becomes
            // "у него". "it" is left with its own text.
            if (std::optional<std::string_view> form = pronounForm(w.key, gent, true); form && w.key != "it")
                w.text = "у " + std::string(*form);
            break;
        }
        case Role::Infinitive:
            if (w.choices.verb)
                w.text = w.choices.verb.parse.lemma;
            break;
        case Role::Adverb:
            if (w.choices.adverb)
                w.text = tokens[i].variants[static_cast<std::size_t>(w.choices.adverb.variant)];
            break;
        case Role::Verb: {
            const std::optional<Agent> agent = agentOf(r.subject);
            if (!agent || !w.choices.verb)
                break;
            Choice verb = w.choices.verb;
            // A perfective verb has no present tense. For present time, the first imperfective
            // verb variant replaces it when one exists.
            if (r.tense == Tense::Present && has(verb.parse.tags, perf))
                for (const Choice& c : w.choices.verbs)
                    if (has(c.parse.tags, impf)) {
                        verb = c;
                        break;
                    }
            std::optional<std::string> form;
            if (r.tense == Tense::Future) {
                form = verbForm(m_morph, verb.parse, VerbTense::Future, *agent);
                // When no future form exists and the verb is imperfective, the infinitive is kept
                // and the will pass later puts the future of быть before it.
                if (!form && has(verb.parse.tags, impf)) {
                    w.imperfectiveFuture = true;
                    form = verb.parse.lemma;
                }
            } else {
                form = verbForm(m_morph, verb.parse,
                                r.tense == Tense::Past ? VerbTense::Past : VerbTense::Present, *agent);
            }
            if (form)
                w.text = r.negated ? "не " + *form : *form;
            break;
        }
        case Role::Imperative: {
            // A command to the reader: the plural imperative, of the perfective where the
            // variants have one (откройте), of the imperfective when negated (не удаляйте).
            const Choice* verb = nullptr;
            // Takes the first perfective variant, or the first imperfective one when the command
            // is negated. If neither exists, the main verb choice is used.
            for (const Choice& c : w.choices.verbs)
                if (!verb && has(c.parse.tags, r.negated ? impf : perf))
                    verb = &c;
            if (!verb && w.choices.verb)
                verb = &w.choices.verb;
            if (verb)
                w.text = m_morph.inflect(verb->parse, grams({VERB, impr, excl, plur}));
            break;
        }
        case Role::Modal: {
            const std::optional<Agent> agent = agentOf(r.subject);
            if (!agent)
                break;
            // Strips a trailing n't, and both "can't" and "cannot" become "can". Example:
            // "couldn't" becomes "could", which is neither must nor should and so falls to мочь.
            const std::string_view plain = w.key == "can't" || w.key == "cannot" ? "can"
                                           : w.key.ends_with("n't")
                                               ? std::string_view(w.key).substr(0, w.key.size() - 3)
                                               : std::string_view(w.key);
            std::optional<std::string> form;
            // "must" and "should" become the short form of должен agreeing with the subject. Every
            // other modal becomes мочь, in the past only when the role's tense is past.
            if (plain == "must" || plain == "should")
                form = shortForm(m_morph, m_must, *agent);
            else
                form = verbForm(m_morph, m_can, r.tense == Tense::Past ? VerbTense::Past : VerbTense::Present,
                                *agent);
            if (form)
                w.text = r.negated ? "не " + *form : *form;
            break;
        }
        case Role::Copula: {
            const std::optional<Agent> agent = agentOf(r.subject);
            if (!agent)
                break;
            // The future takes person and number. Any other tense takes the past, adding the
            // subject's gender when the subject is singular.
            Grams want = grams({VERB, indc, agent->plural ? plur : sing});
            if (r.tense == Tense::Future) {
                want |= grams({futr, agent->person == 1 ? per1 : agent->person == 2 ? per2 : per3});
            } else {
                want.set(static_cast<std::size_t>(past));
                if (!agent->plural)
                    want.set(static_cast<std::size_t>(agent->gender));
            }
            if (std::optional<std::string> form = m_morph.inflect(m_be, want))
                w.text = r.negated ? "не " + *form : *form;
            break;
        }
        case Role::Predicate: {
            const std::optional<Agent> agent = agentOf(r.subject);
            // A predicate adjective takes the form that predicateForm gives for its subject.
            if (agent && w.choices.adjective)
                w.text = predicateForm(m_morph, w.choices.adjective.parse, *agent);
            break;
        }
        default:
            break;
        }
    }

    // Will: быть before an imperfective verb, nothing before a perfective one.
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const TokenRole& r = roles[i];
        if (r.role != Role::Future)
            continue;
        const std::optional<Agent> agent = agentOf(r.subject);
        // Runs after the verb pass, which sets imperfectiveFuture. A will whose verb received no
        // text is left alone.
        if (!agent || r.head < 0 || !words[static_cast<std::size_t>(r.head)].text)
            continue;
        // A perfective future already carries the tense, so will is dropped, or becomes не when
        // negated.
        if (!words[static_cast<std::size_t>(r.head)].imperfectiveFuture) {
            words[i].drop = !r.negated;
            if (r.negated)
                words[i].text = "не";
            continue;
        }
        // Before an imperfective verb, will becomes the future of быть in the subject's person and
        // number.
        Grams want = grams({VERB, indc, futr, agent->plural ? plur : sing,
                            agent->person == 1   ? per1
                            : agent->person == 2 ? per2
                                                 : per3});
        if (std::optional<std::string> form = m_morph.inflect(m_be, want))
            words[i].text = r.negated ? "не " + *form : *form;
    }

    // Modifiers agree with their noun; "two" takes its noun's gender.
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const TokenRole& r = roles[i];
        if (r.role != Role::Modifier || r.head < 0)
            continue;
        const Word& head = words[static_cast<std::size_t>(r.head)];
        const TokenRole& headRole = roles[static_cast<std::size_t>(r.head)];
        // Modifiers agree only with nouns that the noun pass was able to form.
        if (!head.noun)
            continue;
        Word& w = words[i];
        if (w.key == "two") {
            // два or две is written only when the noun stands in the counting genitive; otherwise
            // the dictionary's word stays.
            if (head.noun->grammaticalCase == gent && headRole.countGenitive)
                w.text = head.noun->gender == femn ? "две" : "два";
            continue;
        }
        if (!w.choices.adjective)
            continue;
        // The adjective takes its case, number and gender from the formed noun.
        w.text = adjectiveForm(m_morph, w.choices.adjective.parse, *head.noun, headRole.countGenitive);
    }

    // The output: each changed word framed by its token, the sentence's capital kept when its
    // first word is dropped, the comma before the last "and" of a list dropped.
    bool capitalNext = false;
    bool started = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Word& w = words[i];
        TranslatedToken& t = tokens[i];
        const TokenRole& r = roles[i];
        // A dropped token disappears only when it has a word and both its prefix and suffix are
        // blank; otherwise its punctuation would go with it, so it keeps its translation. When the
        // dropped word opened the sentence with a capital, the next visible word takes the
        // capital.
        if (w.drop && blankOnly(w.cut.prefix) && blankOnly(w.cut.suffix) && !w.cut.word.empty()) {
            if (!started && w.cut.capital)
                capitalNext = true;
            t.output.clear();
            continue;
        }
        // The form of the preposition depends on the next token that stays: its new text, or else
        // its current output. That text is lower-cased before voicedPreposition sees it.
        if (r.role == Role::Preposition && !r.preposition.empty()) {
            std::string_view next;
            for (std::size_t k = i + 1; k < tokens.size(); ++k) {
                if (words[k].drop)
                    continue;
                next = words[k].text ? std::string_view(*words[k].text) : std::string_view(tokens[k].output);
                break;
            }
            const QString lower =
                QString::fromUtf8(next.data(), static_cast<qsizetype>(next.size())).toLower();
            const std::string nextLower = lower.toStdString();
            w.text = std::string(voicedPreposition(r.preposition, nextLower));
        }
        if (w.text) {
            std::string word = *w.text;
            // An English word written all in capitals, such as HTTP, is written all in capitals in
            // Russian. Otherwise the English capital is kept, except on months, and a capital
            // passed on from a dropped first word is applied.
            if (allCapitals(w.cut.word))
                word = upper(word);
            else if ((w.cut.capital && r.role != Role::Month) || capitalNext)
                word = capitalizeFirst(word);
            t.output.assign(w.cut.prefix);
            t.output += word;
            // For a phrase, the tail is taken from after the token's last ASCII letter rather than
            // from the cut's suffix.
            if (english[i].multiWord) {
                // A phrase: what follows its last word.
                const std::size_t last =
                    t.token.find_last_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
                t.output += std::string_view(t.token).substr(last + 1);
            } else {
                t.output += w.cut.suffix;
            }
        } else if (capitalNext && !t.output.empty()) {
            t.output = capitalizeFirst(t.output);
        }
        // The first non-blank output marks the sentence as started and uses up any pending
        // capital.
        if (!t.output.empty() && !blankOnly(t.output)) {
            started = true;
            capitalNext = false;
        }
        if ((w.key == "and" || w.key == "or") && i >= 2) {
            // The comma before the last item of a list: "HTTP, HTTPS, and FTP".
            std::string& before = tokens[i - 1].output;
            // The comma goes only when three things hold: the previous output ends in a comma, one
            // of the three tokens before it also has one, and the previous English suffix holds
            // nothing but commas and spaces. Example: "HTTP, HTTPS, and FTP" loses the comma after
            // HTTPS.
            const std::size_t comma = before.find_last_not_of(' ');
            bool listBefore = false;
            for (std::size_t k = i - 1; k-- > 0 && i - 1 - k <= 3;)
                listBefore = listBefore || words[k].cut.suffix.find(',') != std::string_view::npos;
            if (comma != std::string::npos && before[comma] == ',' && listBefore &&
                words[i - 1].cut.suffix.find_first_not_of(", ") == std::string_view::npos)
                before.erase(comma, 1);
        }
    }
    // The sentence text is rebuilt from the outputs, which carry their own spacing and
    // punctuation.
    sentence.sentence.clear();
    for (const TranslatedToken& t : tokens)
        sentence.sentence += t.output;
}

} // namespace glossaro::grammar
