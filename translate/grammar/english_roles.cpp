/*
 * Reads a tokenized English sentence left to right and gives each token a role for the Russian
 * side: a noun with its case and number, a verb with its tense and subject, a modifier pointing at
 * its head, a preposition with its Russian word and case, or a word to drop or keep. englishRoles
 * hands the tokens to a Reader, whose read loop calls step at each position, and step picks a
 * handler by the word's kind. Each handler returns the next position to read and may set the roles
 * of several tokens ahead. The handlers share one Clause state (the subject, whether a finite verb
 * was read, what an auxiliary asks of the verb to come) and the case of the last noun phrase for
 * lists; a token marked clauseEnd, a subordinator or a plain conjunction resets that state.
 */
#include "translate/grammar/english_roles.h"

#include "translate/base_forms.h"
#include "translate/grammar/prepositions.h"

#include <array>

namespace glossaro::grammar {

namespace {

using enum Gram;

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (word == w)
            return true;
    return false;
}

// A word with n't: what it is without it ("doesn't" -> "does", "can't" -> "can").
std::string_view withoutNot(std::string_view key) {
    // "cannot" and the irregular negatives are mapped by hand; any other key ending in n't loses
    // those three letters, so "doesn't" gives "does" and "isn't" gives "is". An empty result means
    // the key has no negation, and callers test it with empty().
    if (key == "can't" || key == "cannot")
        return "can";
    if (key == "won't")
        return "will";
    if (key == "shan't")
        return "shall";
    if (endsWith(key, "n't"))
        return key.substr(0, key.size() - 3);
    return {};
}

// A pronoun with a shortened auxiliary: I'm, he's, they're, we've, you'll, she'd.
struct Contraction {
    std::string_view pronoun;
    WordKind auxiliary = WordKind::None;
};
// Splits at the first apostrophe; a key with none, or one that starts with it, is no contraction.
// The part before it must be a pronoun pronounFacts knows and not an object form, so "we've" gives
// {we, Have}, "you'll" gives {you, Will}, and "him's" or "she'd" give an empty Contraction whose
// auxiliary is None.
Contraction pronounContraction(std::string_view key) {
    const std::size_t quote = key.find('\'');
    if (quote == std::string_view::npos || quote == 0)
        return {};
    const std::string_view pronoun = key.substr(0, quote);
    if (pronounFacts(pronoun).person == 0 || isOneOf(pronoun, {"me", "him", "us", "them", "her"}))
        return {};
    const std::string_view rest = key.substr(quote + 1);
    // "'m", "'re" and "'s" are forms of be; "it's" reaches the same result through the next test.
    if (rest == "m" || rest == "re" || (rest == "s" && pronoun != "it"))
        return {pronoun, WordKind::Be};
    if (rest == "s")
        return {pronoun, WordKind::Be};
    if (rest == "ve")
        return {pronoun, WordKind::Have};
    if (rest == "ll")
        return {pronoun, WordKind::Will};
    return {};
}

// Only these two make be() read the past; am, is, are and the rest give the present.
bool pastOfBe(std::string_view key) {
    return key == "was" || key == "were";
}

// went, saw, taken, played: a form of the past or a past participle.
bool isPastForm(std::string_view key) {
    // A key of five or more letters ending in -ed is past unless listed; the list holds words
    // whose -ed belongs to the stem. Shorter keys such as "fed" go on to the base-form candidates.
    if (key.size() >= 5 && endsWith(key, "ed") &&
        !isOneOf(key, {"need", "feed", "speed", "seed", "bleed", "breed", "proceed", "succeed", "exceed",
                       "indeed", "hundred", "sacred", "naked", "wicked", "embed", "steed", "greed", "creed"}))
        return true;
    // An irregular form counts when its first base-form candidate carries the ending "ed" while
    // the key itself does not end in -ed.
    const std::vector<BaseFormCandidate> bases = baseFormCandidates(key);
    return !bases.empty() && bases.front().ending == "ed" && !endsWith(key, "ed");
}

// A past participle spelt as its base form: have read, has put.
bool isSameFormPast(std::string_view key) {
    // These verbs spell their past or past participle like the base form, so the -ed test cannot
    // see them; have() and the agreement tests use this list.
    return isOneOf(key, {"read", "put", "cut", "set", "let", "hit", "shut", "hurt", "cost", "spread", "come",
                         "become", "run", "beat", "quit", "split"});
}

// The five-letter minimum keeps four-letter words such as "ring" or "sing" out.
bool isIngForm(std::string_view key) {
    return key.size() >= 5 && endsWith(key, "ing");
}

// The English plural of a noun: children, cats, boxes (not glass, bus, analysis, news).
bool isPluralNoun(std::string_view key) {
    // Plurals without an -s are listed first. A key of three or more letters ending in s then
    // counts unless it ends in -ss (glass), -us (bus), -is (analysis) or 's, or is a listed
    // singular. Otherwise the first base-form candidate must carry the ending "s" on a key that
    // does not end in s.
    if (isOneOf(key, {"people", "police", "cattle"}))
        return true;
    if (key.size() >= 3 && endsWith(key, "s") && !endsWith(key, "ss") && !endsWith(key, "us") &&
        !endsWith(key, "is") && !endsWith(key, "'s") &&
        !isOneOf(key, {"news", "series", "species", "means", "physics", "mathematics", "politics", "always",
                       "perhaps", "yes", "its", "this", "thus", "gas", "lens", "atlas", "canvas"}))
        return true;
    const std::vector<BaseFormCandidate> bases = baseFormCandidates(key);
    return !bases.empty() && bases.front().ending == "s" && !endsWith(key, "s");
}

// A number written in figures as a count: the last two digits tell the Russian form.
void countAfter(int number, TokenRole& head) {
    // A negative count (no number read) leaves the head as it was. For 12, the last two digits 12
    // fall in 11..14: many-genitive. For 21 the last digit 1 keeps the singular; for 23 it is the
    // count-genitive singular; for 25 or 100 it is the many-genitive. The plural flag is left
    // alone in the many-genitive cases.
    if (number < 0)
        return;
    const int lastTwo = number % 100;
    const int last = number % 10;
    if (lastTwo >= 11 && lastTwo <= 14) {
        head.manyGenitive = true;
    } else if (last == 1) {
        head.plural = false;
    } else if (last >= 2 && last <= 4) {
        head.countGenitive = true;
        head.plural = false;
    } else {
        head.manyGenitive = true;
    }
}

// The state of the clause being read: its subject, and what the auxiliaries so far ask of the
// verb to come.
struct Clause {
    // Token index of the clause's subject, -1 while it has none.
    int subject = -1;
    bool placeholder = false;  // the subject is a word the stage cannot place; a noun after it takes over
    bool finite = false;       // a finite verb (or what stands for one) was read
    bool expectObject = false; // after a verb: a noun phrase is its direct object
    bool afterCopula = false;
    // Token index of that be; set by be() and kept until the clause resets.
    int copula = -1; // the "be" a predicate follows
    // The verb to come
    enum class Wants : std::uint8_t {
        Nothing,
        Finite,
        Infinitive,
        Future,
        Conditional,
        Participle,
        Ing,
        Imperative
    };
    // Set by an auxiliary and used up by content() at the next content word, whether or not that
    // word turns out to be a verb.
    Wants wants = Wants::Nothing;
    // The tense an auxiliary gives a Finite verb, such as the past after "did" or "was".
    Tense tense = Tense::Present;
    int auxiliary = -1; // the token of will, for the future
    bool negatedCommand = false;
    bool command = false; // the clause is a command: a verb after its "and" is one too
};

// Holds a reference to the tokens, so they must outlive the Reader. m_roles has one entry per
// token and is filled by the handlers; read moves it out, so each Reader reads once.
class Reader {
public:
    explicit Reader(const std::vector<EnglishToken>& tokens) : m_tokens(tokens), m_roles(tokens.size()) {}

    std::vector<TokenRole> read() {
        // Every handler returns a position after i (each returns at least i + 1), so the loop
        // always ends.
        for (std::size_t i = 0; i < m_tokens.size();) {
            const std::size_t next = step(i);
            // A step may read several tokens, so each token it covered is checked for a clause
            // end. The reset comes after the step, so a clause end inside a noun phrase takes
            // effect once the phrase is read.
            for (std::size_t k = i; k < next && k < m_tokens.size(); ++k)
                if (m_tokens[k].clauseEnd)
                    endClause(k);
            i = next;
        }
        return std::move(m_roles);
    }

private:
    void endClause(std::size_t at) {
        // A list of noun phrases ("red, green and blue") keeps its case and verb.
        (void)at;
        // The next token starts a new clause with no subject and no pending auxiliary.
        m_clause = Clause{};
        m_listCase = std::nullopt;
    }

    // Out-of-range positions give None, so lookahead at i + 1 needs no bounds check. A negated key
    // takes the kind of its word without n't: "doesn't" is Do, "can't" is Modal. "may" after a
    // number from 1 to 31 is a month, as in "5 may".
    WordKind kindAt(std::size_t i) const {
        if (i >= m_tokens.size())
            return WordKind::None;
        const EnglishToken& t = m_tokens[i];
        if (t.multiWord)
            return WordKind::None;
        if (t.digits)
            return WordKind::Number;
        if (t.key.empty())
            return WordKind::None;
        if (!withoutNot(t.key).empty())
            return wordKind(withoutNot(t.key));
        // May after a day number is the month.
        if (t.key == "may" && i > 0 && m_tokens[i - 1].digits && m_tokens[i - 1].number >= 1 &&
            m_tokens[i - 1].number <= 31)
            return WordKind::Month;
        return wordKind(t.key);
    }

    bool negatedAt(std::size_t i) const {
        return i < m_tokens.size() && !m_tokens[i].multiWord && !withoutNot(m_tokens[i].key).empty();
    }

    // The token can be the main verb of a group: a content word whose variants hold a verb.
    bool verbAt(std::size_t i) const { return kindAt(i) == WordKind::Content && m_tokens[i].canVerb; }

    // Skips "not" and one adverb between an auxiliary and its verb: the first token after.
    std::size_t skipNotAndAdverb(std::size_t i) {
        while (i < m_tokens.size()) {
            if (kindAt(i) == WordKind::Not) {
                m_roles[i].role = Role::Negation;
                ++i;
                continue;
            }
            const EnglishToken& t = m_tokens[i];
            const bool adverb = (endsWith(t.key, "ly") && t.canAdverb) ||
                                isOneOf(t.key, {"already", "just", "never", "ever", "always", "often", "also",
                                                "still", "yet", "really", "even", "soon", "now"});
            if (kindAt(i) == WordKind::Content && adverb && verbAt(i + 1)) {
                m_roles[i].role = Role::Adverb;
                ++i;
                continue;
            }
            break;
        }
        return i;
    }

    // The negated flag is set before dispatch, so each n't token keeps it whatever role its
    // handler gives it.
    std::size_t step(std::size_t i) {
        const EnglishToken& t = m_tokens[i];
        const WordKind kind = kindAt(i);
        TokenRole& role = m_roles[i];
        if (negatedAt(i))
            role.negated = true;
        switch (kind) {
        // An unknown token ends any wait for an object, so a noun after it is not taken as the
        // object.
        case WordKind::None:
            m_clause.expectObject = false;
            return i + 1;
        case WordKind::Article:
        case WordKind::Demonstrative:
        case WordKind::Determiner:
        case WordKind::Possessive:
        case WordKind::Number:
            return nounPhrase(i, std::nullopt);
        case WordKind::Pronoun:
            return pronoun(i);
        case WordKind::Be:
            return be(i, i + 1);
        case WordKind::Have:
            return have(i, i + 1);
        case WordKind::Do:
            return doAuxiliary(i);
        case WordKind::Modal:
            return modal(i);
        case WordKind::Will:
            return will(i, i + 1);
        // When a verb follows and the clause has a subject, "would" stays as it is and the verb
        // becomes a conditional past. Returning the verb's position makes content() read it next
        // with wants already set.
        case WordKind::Would: {
            role.role = Role::Keep;
            const std::size_t verb = skipNotAndAdverb(i + 1);
            if (verbAt(verb) && m_clause.subject >= 0) {
                m_clause.wants = Clause::Wants::Conditional;
                m_clause.tense = Tense::Past;
                return verb;
            }
            return i + 1;
        }
        case WordKind::Not:
            role.role = Role::Negation;
            return i + 1;
        case WordKind::To:
            return to(i);
        case WordKind::Of:
            return of(i);
        case WordKind::Preposition:
            return preposition(i);
        case WordKind::Conjunction:
            return conjunction(i);
        // "if", "when", "which" and the like open a clause of their own: the subject and any
        // pending auxiliary are forgotten.
        case WordKind::Subordinator:
            m_clause = Clause{};
            m_listCase = std::nullopt;
            return i + 1;
        case WordKind::Month:
            // The same test kindAt uses: a month after a day number is a date; otherwise the month
            // name starts a noun phrase.
            if (i > 0 && m_tokens[i - 1].digits && m_tokens[i - 1].number >= 1 &&
                m_tokens[i - 1].number <= 31) {
                role.role = Role::Month;
                return i + 1;
            }
            return nounPhrase(i, std::nullopt);
        case WordKind::Content:
            return content(i);
        }
        (void)t;
        return i + 1;
    }

    // An English present verb agrees with its subject: -s after he, she, it or a singular
    // noun, the bare form after the others; a past form after any. "The file name" is no verb.
    bool presentAgrees(std::size_t i) const {
        const std::string_view key = m_tokens[i].key;
        if (isPastForm(key))
            return true;
        const auto s = static_cast<std::size_t>(m_clause.subject);
        bool thirdSingular = false;
        if (kindAt(s) == WordKind::Pronoun) {
            const PronounFacts facts = pronounFacts(m_tokens[s].key);
            thirdSingular = facts.person == 3 && !facts.plural;
        } else if (m_roles[s].role == Role::Noun) {
            thirdSingular = !m_roles[s].plural;
        } else {
            return true; // a subject the stage cannot place: the verb agrees with nothing
        }
        const bool endsInS = endsWith(key, "s") && !endsWith(key, "ss");
        return thirdSingular == endsInS || (thirdSingular && isSameFormPast(key));
    }

    // He read: a bare form after a singular subject can only be the past.
    bool presentForm(std::size_t i) const {
        const std::string_view key = m_tokens[i].key;
        const auto s = static_cast<std::size_t>(m_clause.subject);
        const bool thirdSingular =
            kindAt(s) == WordKind::Pronoun
                ? pronounFacts(m_tokens[s].key).person == 3 && !pronounFacts(m_tokens[s].key).plural
                : m_roles[s].role == Role::Noun && !m_roles[s].plural;
        return !(thirdSingular && isSameFormPast(key));
    }

    // Only words that lead into a command stand before the token: "Please open", "Then click".
    bool sentenceStart(std::size_t i) const {
        for (std::size_t k = 0; k < i; ++k)
            if (!m_tokens[k].key.empty() &&
                !isOneOf(m_tokens[k].key, {"please", "then", "first", "now", "also", "so"}))
                return false;
        return true;
    }

    // A command: a bare verb at the start of the sentence before what a verb takes.
    bool commandAt(std::size_t i) const {
        const EnglishToken& t = m_tokens[i];
        if (!t.canVerb || m_clause.subject >= 0 || m_clause.finite || !sentenceStart(i) ||
            isPastForm(t.key) || isIngForm(t.key) || (endsWith(t.key, "s") && !endsWith(t.key, "ss")))
            return false;
        const WordKind next = kindAt(i + 1);
        const bool adverbNext = next == WordKind::Content && m_tokens[i + 1].canAdverb &&
                                !m_tokens[i + 1].canVerb && !m_tokens[i + 1].canNoun;
        return (t.verbFirst && adverbNext) || next == WordKind::Article || next == WordKind::Possessive ||
               next == WordKind::Demonstrative || (next == WordKind::Pronoun && !t.canNoun) ||
               (next == WordKind::None && i + 1 >= m_tokens.size() && !t.canNoun);
    }

    // The order of the tests matters: a command first, then a verb an auxiliary asked for, then a
    // subject's own verb, then a predicate adjective, a -ly adverb, a noun phrase, and last a
    // placeholder subject.
    std::size_t content(std::size_t i) {
        const EnglishToken& t = m_tokens[i];
        TokenRole& role = m_roles[i];
        using Wants = Clause::Wants;
        if (m_clause.wants == Wants::Nothing && commandAt(i)) {
            role.role = Role::Imperative;
            m_clause.finite = true;
            m_clause.command = true;
            m_clause.expectObject = t.transitive;
            return i + 1;
        }
        if (t.canVerb && m_clause.wants != Wants::Nothing) {
            // Future asks for a perfective; Participle, after a perfect "have", gives the past
            // perfective; Conditional gives the past with its flag; Finite and others take the
            // tense the auxiliary recorded, such as the past after "did".
            switch (m_clause.wants) {
            case Wants::Infinitive:
                role.role = Role::Infinitive;
                break;
            case Wants::Imperative:
                role.role = Role::Imperative;
                role.negated = m_clause.negatedCommand;
                break;
            case Wants::Future:
                role.role = Role::Verb;
                role.tense = Tense::Future;
                role.perfectiveWanted = true;
                break;
            case Wants::Conditional:
                role.role = Role::Verb;
                role.tense = Tense::Past;
                role.conditional = true;
                break;
            case Wants::Participle:
                role.role = Role::Verb;
                role.tense = Tense::Past;
                role.perfectiveWanted = true;
                break;
            default:
                role.role = Role::Verb;
                role.tense = m_clause.tense;
                break;
            }
            if (role.role == Role::Verb) {
                role.subject = m_clause.subject;
                // A verb with no subject to agree with stays as it stands.
                if (role.subject < 0)
                    role.role = Role::Keep;
                m_clause.finite = true;
            }
            if (role.role == Role::Verb && role.tense == Tense::Future && m_clause.auxiliary >= 0)
                m_roles[m_clause.auxiliary].head = static_cast<int>(i);
            m_clause.wants = Wants::Nothing;
            m_clause.expectObject = t.transitive;
            m_clause.afterCopula = false;
            return i + 1;
        }
        m_clause.wants = Wants::Nothing;
        // A verb after its subject: present, or past when its form says so.
        if (m_clause.subject >= 0 && !m_clause.finite && t.canVerb && !m_clause.afterCopula &&
            presentAgrees(i)) {
            role.role = Role::Verb;
            role.subject = m_clause.subject;
            role.tense = isPastForm(t.key) || !presentForm(i) ? Tense::Past : Tense::Present;
            m_clause.finite = true;
            m_clause.expectObject = t.transitive;
            return i + 1;
        }
        // After be, an adjective counts as the predicate unless a noun follows it; then it belongs
        // to that noun's phrase, read below.
        if (m_clause.afterCopula && t.canAdjective &&
            !(i + 1 < m_tokens.size() && kindAt(i + 1) == WordKind::Content && m_tokens[i + 1].canNoun)) {
            // An adjective, or a participle the dictionary gives as its verb (open -> открывать).
            if (t.adjectiveFirst || (t.infinitiveFirst && !t.canNoun && !t.canAdverb)) {
                role.role = Role::Predicate;
                role.subject = m_clause.subject;
                role.tense = m_clause.tense;
                m_clause.afterCopula = false;
                return i + 1;
            }
        }
        if (endsWith(t.key, "ly") && t.canAdverb) {
            role.role = Role::Adverb;
            return i + 1;
        }
        if (t.canNoun || t.canAdjective) {
            const std::size_t end = nounPhrase(i, std::nullopt);
            // If the phrase ends at this token and leaves it Keep, the word was not taken as a
            // noun, and the placeholder test below applies.
            if (end > i + 1 || m_roles[i].role != Role::Keep)
                return end;
        }
        // A word the morphology cannot place (a name, a phrase): the subject, if one is
        // missing, so that the verb after it is not read as a noun; it agrees with nothing.
        if (m_clause.subject < 0 && !m_clause.finite && !m_clause.afterCopula && !t.known) {
            m_clause.subject = static_cast<int>(i);
            m_clause.placeholder = true;
        }
        return i + 1;
    }

    // A noun phrase from i: determiners, adjectives, its head noun. `governed` is the case a
    // preposition or "of" gives it. Returns the token after it.
    std::size_t nounPhrase(std::size_t i, std::optional<Gram> governed, int* headOut = nullptr) {
        // The first loop reads articles, determiners, possessives and numbers. Articles are
        // dropped; "a", "an", "this" or "each" mark the singular, "these" or "many" the plural.
        // "her" at the start of the phrase counts as a possessive.
        const std::size_t start = i;
        bool strong = false; // an article, possessive or demonstrative: what follows is a noun
        bool plural = false;
        bool singular = false;
        int count = -1;
        std::vector<std::size_t> modifiers;
        for (; i < m_tokens.size(); ++i) {
            const WordKind kind = kindAt(i);
            const std::string_view key = m_tokens[i].key;
            if (kind == WordKind::Article) {
                m_roles[i].role = Role::Drop;
                strong = true;
                singular = singular || key != "the";
            } else if (kind == WordKind::Demonstrative || kind == WordKind::Possessive ||
                       kind == WordKind::Determiner ||
                       (kind == WordKind::Pronoun && key == "her" && i == start)) {
                strong = strong || kind != WordKind::Determiner;
                modifiers.push_back(i);
                plural = plural || isOneOf(key, {"these", "those", "many", "several", "few", "both"});
                singular = singular || isOneOf(key, {"this", "that", "each", "every", "another"});
            } else if (kind == WordKind::Number) {
                // A day of the month is no count.
                if (kindAt(i + 1) == WordKind::Month)
                    break;
                count = m_tokens[i].number;
                // Number words from one to four become modifiers that agree with the noun; figures
                // and larger number words only shape the noun through countAfter.
                if (!m_tokens[i].digits && count >= 1 && count <= 4)
                    modifiers.push_back(i);
            } else {
                break;
            }
        }
        int head = -1;
        // The second loop makes adjectives that come before a noun into modifiers; the head is the
        // first noun-capable word, taken when a determiner or adjective came before it or its
        // first sense is a noun.
        for (; i < m_tokens.size() && kindAt(i) == WordKind::Content; ++i) {
            const EnglishToken& t = m_tokens[i];
            const bool nounFollows = kindAt(i + 1) == WordKind::Content && m_tokens[i + 1].canNoun;
            if (t.canAdjective && nounFollows && t.adjectiveFirst) {
                modifiers.push_back(i);
                strong = true;
                continue;
            }
            // Without a word that announces a noun, a word whose first sense is not a noun is
            // left alone (all well, grows fast).
            if (t.canNoun && (strong || t.nounFirst)) {
                head = static_cast<int>(i);
                ++i;
                // settings page, internet connection: the last noun is the head, the ones
                // before it stay as they are; a word that can be the verb ends the phrase.
                while (kindAt(i) == WordKind::Content && m_tokens[i].nounFirst && !m_tokens[i].canVerb &&
                       !m_tokens[i].capital && !m_tokens[static_cast<std::size_t>(head)].clauseEnd) {
                    head = static_cast<int>(i);
                    ++i;
                }
            }
            break;
        }
        if (head < 0) {
            // No noun: "this is", "the best"; the words stay as they are.
            for (std::size_t m : modifiers)
                m_roles[m].role = Role::Keep;
            if (i == start)
                return start + 1;
            return i;
        }
        TokenRole& h = m_roles[static_cast<std::size_t>(head)];
        h.role = Role::Noun;
        const EnglishToken& headToken = m_tokens[static_cast<std::size_t>(head)];
        // A singular determiner outweighs both a plural determiner and a plural spelling; a name
        // is never made plural by its spelling. "these files" is plural, "a news" is singular.
        h.plural = !singular && (plural || (!headToken.name && isPluralNoun(headToken.key)));
        // Case: governed, else subject, object or predicate by the clause.
        Gram grammaticalCase = nomn;
        if (governed) {
            grammaticalCase = *governed;
        } else if (m_listCase && m_afterConjunction) {
            grammaticalCase = *m_listCase;
        } else if (m_clause.expectObject && !m_clause.afterCopula) {
            grammaticalCase = accs;
        } else if ((m_clause.subject < 0 || m_clause.placeholder) && !m_clause.finite &&
                   !m_clause.afterCopula) {
            m_clause.subject = head;
            m_clause.placeholder = false;
        }
        h.grammaticalCase = grammaticalCase;
        // A count only shapes nominative and accusative nouns; after a preposition it is not
        // applied.
        if (count >= 0 && (grammaticalCase == nomn || grammaticalCase == accs))
            countAfter(count, h);
        for (std::size_t m : modifiers) {
            m_roles[m].role = Role::Modifier;
            m_roles[m].head = head;
        }
        m_afterConjunction = false;
        // Kept so that a phrase after and/or can take the same case.
        m_listCase = grammaticalCase;
        // Only an ungoverned phrase fills the object or predicate slot; a prepositional phrase
        // leaves them as they were.
        if (!governed) {
            m_clause.expectObject = false;
            m_clause.afterCopula = false;
        }
        if (headOut)
            *headOut = head;
        return i;
    }

    // Object forms (me, him, us, them) are always objects. you, it and her are objects only when
    // they are not contracted, no verb follows, and the clause already has a subject or finite
    // verb or is waiting for an object. Any other pronoun is a nominative subject.
    std::size_t pronoun(std::size_t i) {
        const std::string_view key = m_tokens[i].key;
        const Contraction contraction = pronounContraction(key);
        const std::string_view plain = contraction.pronoun.empty() ? key : contraction.pronoun;
        const bool objectForm = isOneOf(plain, {"me", "him", "us", "them"});
        const bool either = isOneOf(plain, {"you", "it", "her"});
        TokenRole& role = m_roles[i];
        // "her" before a noun or adjective is first tried as a possessive. The phrase is kept when
        // it finds a head or when "her" could not be the subject anyway; otherwise "her" falls
        // through and is read as a pronoun.
        if (plain == "her" && contraction.pronoun.empty() && kindAt(i + 1) == WordKind::Content &&
            (m_tokens[i + 1].canNoun || m_tokens[i + 1].canAdjective)) {
            // her book: a possessive.
            const bool subject = m_clause.subject < 0 && !m_clause.finite;
            int head = -1;
            const std::size_t end = nounPhrase(i, std::nullopt, &head);
            if (head >= 0 || !subject)
                return end;
        }
        // you want...: a pronoun before a verb starts a clause of its own.
        const bool beforeVerb = verbAt(i + 1) && !m_tokens[i].clauseEnd;
        if (objectForm ||
            (either && !beforeVerb && (m_clause.expectObject || m_clause.subject >= 0 || m_clause.finite) &&
             contraction.pronoun.empty())) {
            role.role = Role::Pronoun;
            // The accusative, or the list's case in "him and her".
            role.grammaticalCase = m_listCase && m_afterConjunction ? *m_listCase : accs;
            if (plain == "her" && kindAt(i + 1) == WordKind::Content && m_tokens[i + 1].canNoun)
                return nounPhrase(i, std::nullopt); // her book: a possessive
            m_clause.expectObject = false;
            m_afterConjunction = false;
            return i + 1;
        }
        role.role = Role::Pronoun;
        role.grammaticalCase = nomn;
        // A subject after a finite verb starts a new clause.
        if (m_clause.finite)
            m_clause = Clause{};
        m_clause.subject = static_cast<int>(i);
        // In "he's", "we've" or "you'll" the same token is also the auxiliary. The handlers see
        // kindAt(aux) == Pronoun and leave the token's Pronoun role as it is.
        if (contraction.auxiliary == WordKind::Be)
            return be(i, i + 1);
        if (contraction.auxiliary == WordKind::Have)
            return have(i, i + 1);
        if (contraction.auxiliary == WordKind::Will)
            return will(i, i + 1);
        return i + 1;
    }

    // A question starts with its auxiliary: the subject follows it. Reads the subject after an
    // auxiliary at i when the clause has none yet; returns the token after it.
    std::size_t subjectAfter(std::size_t i) {
        if (m_clause.subject >= 0 || i >= m_tokens.size())
            return i;
        const WordKind kind = kindAt(i);
        if (kind == WordKind::Pronoun && pronounContraction(m_tokens[i].key).pronoun.empty() &&
            !isOneOf(m_tokens[i].key, {"me", "him", "us", "them"})) {
            m_roles[i].role = Role::Pronoun;
            m_roles[i].grammaticalCase = nomn;
            m_clause.subject = static_cast<int>(i);
            return i + 1;
        }
        if (kind == WordKind::Article || kind == WordKind::Demonstrative || kind == WordKind::Possessive ||
            kind == WordKind::Determiner || (kind == WordKind::Content && m_tokens[i].nounFirst)) {
            // The object and predicate flags are cleared so that the phrase is read as the
            // nominative subject. The state is restored when no head noun is found.
            const Clause saved = m_clause;
            m_clause.expectObject = false;
            m_clause.afterCopula = false;
            int head = -1;
            const std::size_t next = nounPhrase(i, std::nullopt, &head);
            if (head >= 0) {
                m_clause.subject = head;
                m_clause.finite = saved.finite;
                return next;
            }
            m_clause = saved;
        }
        return i;
    }

    // plain is the word without n't. Not and adverbs are skipped both before and after a
    // question's subject, as in "isn't it really".
    std::size_t be(std::size_t aux, std::size_t next) {
        const std::string_view key = m_tokens[aux].key;
        const std::string_view plain = negatedAt(aux) ? withoutNot(key) : key;
        const bool contraction = kindAt(aux) == WordKind::Pronoun;
        const Tense tense = pastOfBe(plain) ? Tense::Past : Tense::Present;
        std::size_t after = subjectAfter(skipNotAndAdverb(next));
        after = skipNotAndAdverb(after);
        // After "will" (wants Future), "be" becomes a future copula that agrees with the subject,
        // and "will" is dropped. After a modal or "to", or as "been" or "being", it stays as it
        // is.
        if (plain == "be" || plain == "been" || plain == "being") {
            // After will, a modal, to: the copula the future or the infinitive gives.
            if (!contraction)
                m_roles[aux].role = m_clause.wants == Clause::Wants::Future ? Role::Copula : Role::Keep;
            if (m_clause.wants == Clause::Wants::Future) {
                m_roles[aux].tense = Tense::Future;
                m_roles[aux].subject = m_clause.subject;
                if (m_clause.auxiliary >= 0)
                    m_roles[m_clause.auxiliary].role = Role::Drop;
            }
            m_clause.wants = Clause::Wants::Nothing;
            if (plain == "be" && m_roles[aux].role == Role::Copula) {
                m_clause.afterCopula = true;
                m_clause.tense = Tense::Future;
                m_clause.finite = true;
            }
            return after;
        }
        // With no subject, be changes nothing and the clause state stays as it was.
        if (m_clause.subject < 0)
            return after;
        // "is running": be is dropped, or carries the negation for "isn't", and the -ing verb
        // takes be's tense through wants Finite.
        if (after < m_tokens.size() && verbAt(after) && isIngForm(m_tokens[after].key)) {
            // The progressive: be says nothing in Russian, the verb takes its tense.
            if (!contraction)
                m_roles[aux].role = negatedAt(aux) ? Role::Negation : Role::Drop;
            m_clause.wants = Clause::Wants::Finite;
            m_clause.tense = tense;
            return after;
        }
        // "was deleted" is left as it is; marking the clause finite stops the participle from
        // being read as the clause's verb.
        if (after < m_tokens.size() && kindAt(after) == WordKind::Content &&
            isPastForm(m_tokens[after].key) && !m_tokens[after].adjectiveFirst) {
            // The passive: left as it is.
            m_clause.finite = true;
            return after;
        }
        // The copula: unsaid in the present, был/была... in the past.
        if (!contraction) {
            if (tense == Tense::Present) {
                m_roles[aux].role = negatedAt(aux) ? Role::Negation : Role::Drop;
            } else {
                m_roles[aux].role = Role::Copula;
                m_roles[aux].tense = Tense::Past;
                m_roles[aux].subject = m_clause.subject;
            }
        }
        m_clause.finite = true;
        m_clause.afterCopula = true;
        m_clause.copula = static_cast<int>(aux);
        m_clause.tense = tense;
        m_clause.expectObject = false;
        return after;
    }

    // Reads an optional question subject, as be() does. "has gone" or "have read" is the perfect:
    // the verb after it gets wants Participle.
    std::size_t have(std::size_t aux, std::size_t next) {
        const std::string_view key = m_tokens[aux].key;
        const std::string_view plain = negatedAt(aux) ? withoutNot(key) : key;
        const bool contraction = kindAt(aux) == WordKind::Pronoun;
        std::size_t after = subjectAfter(skipNotAndAdverb(next));
        after = skipNotAndAdverb(after);
        if (after < m_tokens.size() && verbAt(after) &&
            (isPastForm(m_tokens[after].key) || isSameFormPast(m_tokens[after].key))) {
            // The perfect: have says nothing, the verb is in the past.
            if (!contraction)
                m_roles[aux].role = negatedAt(aux) ? Role::Negation : Role::Drop;
            m_clause.wants = Clause::Wants::Participle;
            return after;
        }
        if (contraction)
            return after;
        // "have" of its own: У меня есть... in the present for a subject the stage can turn.
        if (plain != "had" && !negatedAt(aux) && m_clause.subject >= 0 && !m_clause.finite &&
            m_tokens[static_cast<std::size_t>(m_clause.subject)].key != "it" && after == aux + 1 &&
            static_cast<std::size_t>(m_clause.subject) + 1 == aux &&
            kindAt(static_cast<std::size_t>(m_clause.subject)) == WordKind::Pronoun) {
            const std::size_t objectStart = after;
            const WordKind k = kindAt(objectStart);
            if (k == WordKind::Article || k == WordKind::Possessive || k == WordKind::Number ||
                k == WordKind::Determiner || k == WordKind::Demonstrative || k == WordKind::Content) {
                m_roles[static_cast<std::size_t>(m_clause.subject)].role = Role::HaveOwner;
                m_roles[aux].role = Role::Drop;
                m_clause.finite = true;
                m_clause.expectObject = false;
                return nounPhrase(objectStart, std::nullopt);
            }
        }
        // Otherwise "have" is the clause's own verb and expects an accusative object.
        if (m_clause.subject >= 0 && !m_clause.finite && m_tokens[aux].canVerb) {
            m_roles[aux].role = Role::Verb;
            m_roles[aux].subject = m_clause.subject;
            m_roles[aux].tense = plain == "had" ? Tense::Past : Tense::Present;
            m_clause.finite = true;
            m_clause.expectObject = true;
        }
        return after;
    }

    std::size_t doAuxiliary(std::size_t aux) {
        const std::string_view key = m_tokens[aux].key;
        const std::string_view plain = negatedAt(aux) ? withoutNot(key) : key;
        std::size_t after = subjectAfter(skipNotAndAdverb(aux + 1));
        after = skipNotAndAdverb(after);
        // With no subject and no negation, a following multi-word token whose key pronounFacts
        // knows makes the do a question word to drop.
        if (m_clause.subject < 0 && !negatedAt(aux) && aux + 1 < m_tokens.size() &&
            m_tokens[aux + 1].multiWord && pronounFacts(m_tokens[aux + 1].key).person != 0) {
            // Do you know...: the dictionary took "you know" whole; the question's do goes.
            m_roles[aux].role = Role::Drop;
            return aux + 1;
        }
        // "does it work", "didn't open": do is dropped or carries the negation, and the verb takes
        // the tense.
        if (after < m_tokens.size() && verbAt(after) && m_clause.subject >= 0) {
            // do-support: the verb takes the tense and the negation.
            m_roles[aux].role = negatedAt(aux) ? Role::Negation : Role::Drop;
            m_clause.wants = Clause::Wants::Finite;
            m_clause.tense = plain == "did" ? Tense::Past : Tense::Present;
            return after;
        }
        if (m_clause.subject >= 0 && !m_clause.finite && m_tokens[aux].canVerb) {
            m_roles[aux].role = Role::Verb;
            m_roles[aux].subject = m_clause.subject;
            m_roles[aux].tense = plain == "did" ? Tense::Past : Tense::Present;
            m_clause.finite = true;
            m_clause.expectObject = true;
        } else if (m_clause.subject < 0 && verbAt(after) && sentenceStart(aux)) {
            // Do not delete, Don't go: a negated command.
            m_roles[aux].role = negatedAt(aux) ? Role::Negation : Role::Drop;
            m_clause.wants = Clause::Wants::Imperative;
            m_clause.negatedCommand = true;
        }
        return after;
    }

    // With a subject, the modal agrees with it; "could" and "might" give the past. The next verb,
    // or "be" (which be() then keeps), is always read as an infinitive.
    std::size_t modal(std::size_t aux) {
        const std::string_view key = m_tokens[aux].key;
        const std::string_view plain = negatedAt(aux) ? withoutNot(key) : key;
        std::size_t after = subjectAfter(skipNotAndAdverb(aux + 1));
        after = skipNotAndAdverb(after);
        if (m_clause.subject >= 0) {
            m_roles[aux].role = Role::Modal;
            m_roles[aux].subject = m_clause.subject;
            m_roles[aux].tense = isOneOf(plain, {"could", "might"}) ? Tense::Past : Tense::Present;
            m_clause.finite = true;
        }
        if (after < m_tokens.size() && kindAt(after) == WordKind::Be) {
            m_clause.wants = Clause::Wants::Infinitive;
            return after;
        }
        m_clause.wants = Clause::Wants::Infinitive;
        return after;
    }

    // With no subject, "will" changes nothing. Before "be" it waits for be() to drop it. Before a
    // verb it becomes the future auxiliary (unless contracted), and the verb gets the future
    // perfective. With no verb after it, it stays as it is.
    std::size_t will(std::size_t aux, std::size_t next) {
        const bool contraction = kindAt(aux) == WordKind::Pronoun;
        std::size_t after = subjectAfter(skipNotAndAdverb(next));
        after = skipNotAndAdverb(after);
        if (m_clause.subject < 0)
            return after;
        if (kindAt(after) == WordKind::Be) {
            m_clause.wants = Clause::Wants::Future;
            m_clause.auxiliary = contraction ? -1 : static_cast<int>(aux);
            return after;
        }
        if (!verbAt(after))
            return after;
        if (!contraction) {
            m_roles[aux].role = Role::Future;
            m_roles[aux].subject = m_clause.subject;
            m_clause.auxiliary = static_cast<int>(aux);
        } else {
            m_clause.auxiliary = -1;
        }
        m_clause.wants = Clause::Wants::Future;
        return after;
    }

    std::size_t to(std::size_t i) {
        const std::size_t next = i + 1;
        if (next >= m_tokens.size())
            return next;
        const EnglishToken& t = m_tokens[next];
        // A "to" at the sentence start counts as coming after a verb-like word.
        const bool verbLikeBefore =
            i == 0 ||
            (i > 0 && (m_roles[i - 1].role == Role::Verb || m_roles[i - 1].role == Role::Infinitive ||
                       m_roles[i - 1].role == Role::Predicate ||
                       (kindAt(i - 1) == WordKind::Content && m_tokens[i - 1].canVerb)));
        const WordKind after = kindAt(next + 1);
        const bool objectFollows = after == WordKind::Article || after == WordKind::Possessive ||
                                   after == WordKind::Demonstrative ||
                                   (after == WordKind::Pronoun && !m_tokens[next].clauseEnd);
        // "want to go", "to open the file": "to" is dropped and the verb becomes an infinitive. A
        // verb-capable word whose first sense is a noun needs a verb before it or an object after
        // it. Otherwise "to" is read as в with the accusative.
        if (kindAt(next) == WordKind::Content && t.canVerb &&
            (t.verbFirst || !t.canNoun || verbLikeBefore || objectFollows)) {
            m_roles[i].role = Role::Drop;
            m_clause.wants = Clause::Wants::Infinitive;
            m_clause.expectObject = false;
            return next;
        }
        // "to be" or a multi-word verb: "to" is dropped, but no infinitive is requested.
        if (kindAt(next) == WordKind::Be || (t.multiWord && t.canVerb)) {
            m_roles[i].role = Role::Drop;
            return next;
        }
        return governedPhrase(i, "в", accs);
    }

    std::size_t of(std::size_t i) {
        // one of them, some of the files: "из" stays; elsewhere the genitive says "of".
        const bool part =
            i > 0 && (kindAt(i - 1) == WordKind::Number || kindAt(i - 1) == WordKind::Determiner ||
                      isOneOf(m_tokens[i - 1].key, {"most", "none", "all", "both", "each"}));
        const std::size_t next = i + 1;
        const WordKind k = kindAt(next);
        // A pronoun after a partitive "of" ("one of them") takes the genitive; otherwise "of" is
        // passed over, and step reads the pronoun.
        if (k == WordKind::Pronoun) {
            if (!part)
                return i + 1;
            m_roles[next].role = Role::Pronoun;
            m_roles[next].grammaticalCase = gent;
            return next + 1;
        }
        const bool expectObject = m_clause.expectObject;
        int head = -1;
        const std::size_t end = nounPhrase(next, gent, &head);
        // Once a head is found, "of" stays only as a partitive; otherwise the genitive carries its
        // meaning. With no head, its role is not set.
        if (head >= 0)
            m_roles[i].role = part ? Role::Keep : Role::Drop;
        m_clause.expectObject = expectObject && false;
        return end;
    }

    std::size_t preposition(std::size_t i) {
        // Keys with no rule are passed over, and the word after them is read by step.
        const std::optional<PrepositionRule> rule = prepositionRule(m_tokens[i].key);
        if (!rule)
            return i + 1;
        // on Monday: в понедельник.
        if (m_tokens[i].key == "on" && i + 1 < m_tokens.size() &&
            isOneOf(m_tokens[i + 1].key,
                    {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"}))
            return governedPhrase(i, "в", accs);
        return governedPhrase(i, rule->russian, rule->grammaticalCase);
    }

    // A preposition at i and the noun phrase or pronoun it governs.
    std::size_t governedPhrase(std::size_t i, std::string_view russian, Gram grammaticalCase) {
        const std::size_t next = i + 1;
        const WordKind k = kindAt(next);
        m_clause.expectObject = false;
        // before you start, until it runs: a clause follows, not a noun.
        if (k == WordKind::Pronoun && !isOneOf(m_tokens[next].key, {"me", "him", "us", "them", "her"}) &&
            verbAt(next + 1)) {
            // The clause is reset, and the pronoun is read by step as the new subject.
            m_clause = Clause{};
            m_listCase = std::nullopt;
            return next;
        }
        if (k == WordKind::Pronoun && pronounContraction(m_tokens[next].key).pronoun.empty()) {
            m_roles[i].role = Role::Preposition;
            m_roles[i].preposition = russian;
            m_roles[i].grammaticalCase = grammaticalCase;
            m_roles[i].head = static_cast<int>(next);
            m_roles[next].role = Role::Pronoun;
            m_roles[next].grammaticalCase = grammaticalCase;
            if (m_tokens[next].key == "her" && kindAt(next + 1) == WordKind::Content &&
                m_tokens[next + 1].canNoun)
                return finishGoverned(i, russian, grammaticalCase, next);
            return next + 1;
        }
        return finishGoverned(i, russian, grammaticalCase, next);
    }

    // Only a token that can start a noun phrase continues; otherwise the preposition's role is
    // left unset.
    std::size_t finishGoverned(std::size_t i, std::string_view russian, Gram grammaticalCase,
                               std::size_t next) {
        const WordKind k = kindAt(next);
        if (k != WordKind::Article && k != WordKind::Demonstrative && k != WordKind::Determiner &&
            k != WordKind::Possessive && k != WordKind::Number && k != WordKind::Content &&
            k != WordKind::Month && k != WordKind::Pronoun)
            return next;
        // "on 5 May": the preposition is dropped, and the number and month are read by step.
        if (k == WordKind::Number && kindAt(next + 1) == WordKind::Month) {
            // on 5 May: a date says when by itself.
            if (m_tokens[i].key == "on")
                m_roles[i].role = Role::Drop;
            return next;
        }
        int head = -1;
        const std::size_t end = nounPhrase(next, grammaticalCase, &head);
        if (head >= 0) {
            m_roles[i].role = Role::Preposition;
            m_roles[i].preposition = russian;
            m_roles[i].grammaticalCase = grammaticalCase;
            m_roles[i].head = head;
            m_roles[i].governs = static_cast<int>(next);
        }
        return end;
    }

    std::size_t conjunction(std::size_t i) {
        const std::string_view key = m_tokens[i].key;
        const std::size_t afterAnd = i + 1;
        // Not after "but": in a command, a verb after "and" starts a new command clause, and wants
        // Imperative makes the next verb an imperative.
        if (key != "but" && m_clause.command && verbAt(afterAnd) && !m_tokens[afterAnd].nounFirst) {
            // Open the page and type the word.
            m_clause = Clause{};
            m_clause.wants = Clause::Wants::Imperative;
            m_clause.command = true;
            m_listCase = std::nullopt;
            return afterAnd;
        }
        // A list of noun phrases keeps its case; a verb after and/or keeps the subject.
        if (key != "but" && m_listCase && i > 0 && m_roles[i - 1].role == Role::Noun) {
            m_afterConjunction = true;
            return i + 1;
        }
        const std::size_t next = i + 1;
        // After a predicate, the next content word is read as a predicate again.
        if (i > 0 && m_roles[i - 1].role == Role::Predicate && kindAt(next) == WordKind::Content) {
            // big and old: both agree with the subject.
            m_clause.afterCopula = true;
            return next;
        }
        // "He opened the file and closed it": the subject is kept, and the finite flag is cleared
        // so that the verb after it agrees with that subject.
        if (key != "but" && m_clause.subject >= 0 && verbAt(next) && !m_tokens[next].nounFirst) {
            m_clause.finite = false;
            m_clause.wants = Clause::Wants::Nothing;
            return next;
        }
        m_clause = Clause{};
        m_listCase = std::nullopt;
        return i + 1;
    }

    const std::vector<EnglishToken>& m_tokens;
    std::vector<TokenRole> m_roles;
    Clause m_clause;
    // The case of the last noun phrase; only the next phrase or object pronoun after and/or uses
    // it.
    std::optional<Gram> m_listCase;
    // Set by conjunction(); cleared by the next noun phrase or object pronoun.
    bool m_afterConjunction = false;
};

} // namespace

// A key that is not listed gets the default facts, whose person is tested as 0 by wordKind and
// other callers to mean "no pronoun". Subject and object forms share their facts.
PronounFacts pronounFacts(std::string_view key) {
    if (key == "i" || key == "me")
        return {1, false, masc};
    if (key == "you")
        return {2, true, masc};
    if (key == "he" || key == "him")
        return {3, false, masc};
    if (key == "she" || key == "her")
        return {3, false, femn};
    if (key == "it")
        return {3, false, neut};
    if (key == "we" || key == "us")
        return {1, true, masc};
    if (key == "they" || key == "them")
        return {3, true, masc};
    return {};
}

// The index in the list is the value, so "three" gives 3; only zero to twenty are known, and any
// other key gives -1.
int numberWord(std::string_view key) {
    static constexpr std::array<std::string_view, 21> Words = {
        "zero",     "one",     "two",     "three",     "four",     "five",     "six",
        "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
        "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
    for (std::size_t n = 0; n < Words.size(); ++n)
        if (Words[n] == key)
            return static_cast<int>(n);
    return -1;
}

// Earlier lists win: "that" is a demonstrative, not a subordinator; "may" is a modal (kindAt turns
// it into a month after a day number); "her" is a pronoun, not a possessive. Any key not listed is
// Content.
WordKind wordKind(std::string_view key) {
    if (isOneOf(key, {"a", "an", "the"}))
        return WordKind::Article;
    if (isOneOf(key, {"this", "that", "these", "those"}))
        return WordKind::Demonstrative;
    if (isOneOf(key, {"some", "any", "every", "each", "no", "all", "many", "much", "several", "few",
                      "another", "other", "both"}))
        return WordKind::Determiner;
    if (isOneOf(key, {"my", "your", "his", "its", "our", "their"}))
        return WordKind::Possessive;
    if (pronounFacts(key).person != 0 || pronounContraction(key).auxiliary != WordKind::None)
        return WordKind::Pronoun;
    if (isOneOf(key, {"am", "is", "are", "was", "were", "be", "been", "being"}))
        return WordKind::Be;
    if (isOneOf(key, {"have", "has", "had"}))
        return WordKind::Have;
    if (isOneOf(key, {"do", "does", "did"}))
        return WordKind::Do;
    if (isOneOf(key, {"can", "could", "must", "should", "may", "might"}))
        return WordKind::Modal;
    if (isOneOf(key, {"will", "shall"}))
        return WordKind::Will;
    if (key == "would")
        return WordKind::Would;
    if (key == "not")
        return WordKind::Not;
    if (key == "to")
        return WordKind::To;
    if (key == "of")
        return WordKind::Of;
    if (prepositionRule(key))
        return WordKind::Preposition;
    if (isOneOf(key, {"and", "or", "but"}))
        return WordKind::Conjunction;
    if (isOneOf(key, {"if", "because", "when", "while", "although", "though", "unless", "whether", "where",
                      "who", "which", "what", "than", "so", "as", "how", "why"}))
        return WordKind::Subordinator;
    if (numberWord(key) >= 0)
        return WordKind::Number;
    if (isOneOf(key, {"january", "february", "march", "april", "may", "june", "july", "august", "september",
                      "october", "november", "december"}))
        return WordKind::Month;
    return WordKind::Content;
}

// Returns one role per token, in the tokens' order.
std::vector<TokenRole> englishRoles(const std::vector<EnglishToken>& tokens) {
    return Reader(tokens).read();
}

} // namespace glossaro::grammar
