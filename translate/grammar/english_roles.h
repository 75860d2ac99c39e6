#pragma once

// The English side of a sentence, read by rules over its words: which word is a determiner,
// a pronoun, an auxiliary, a preposition, the head of a noun phrase or a verb; the subject and
// the tense of each verb; the case each noun phrase takes. Knows nothing of Russian but what
// the caller says a word's Russian variants can be (noun, verb, adjective, adverb).
// english_roles.cpp runs past 800 lines: its rules are one ordered pass over the words, each
// reading what the ones before it decided.

#include "translate/grammar/morphology.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro::grammar {

// What a word is by itself, from closed English word lists.
enum class WordKind : std::uint8_t {
    None, // no word (punctuation, a number, a phrase of several words)
    Article,
    Demonstrative, // this, that, these, those
    Determiner,    // some, any, every, each...
    Possessive,    // my, your, his, her, its, our, their
    Pronoun,       // I, you, he, she, it, we, they, me, him, us, them
    Be,
    Have,
    Do,
    Modal, // can, could, must, should, may, might
    Will,  // will, shall, 'll
    Would,
    Not,
    To,
    Of,
    Preposition,
    Conjunction,  // and, or, but: a list or a new clause
    Subordinator, // if, because, when, that...: a new clause
    Number,
    Month,
    Content, // a word of an open class: noun, verb, adjective or adverb
};

// What the caller knows of a word: its text and what its Russian variants can be.
struct EnglishToken {
    std::string key;        // the word in small letters; empty when the token has none
    bool multiWord = false; // a phrase the dictionary translated whole
    bool digits = false;    // the token is a number written in figures
    int number = -1;        // the number it is, written in figures or words, when known
    bool clauseEnd = false; // the token ends with , ; : or a bracket
    bool canNoun = false;   // the Russian variants hold a noun
    bool canVerb = false;   // ... a verb
    bool canAdjective = false;
    bool canAdverb = false;
    bool adjectiveFirst = false;  // the first variant the morphology knows is an adjective
    bool nounFirst = false;       // ... is a noun
    bool verbFirst = false;       // ... is a verb
    bool transitive = true;       // the verb variant takes a direct object
    bool infinitiveFirst = false; // the first variant the morphology knows is an infinitive
    bool known = false;           // the morphology knows one of the variants
    bool capital = false;         // written with a capital (a name, a weekday, a sentence's first word)
    bool name = false;            // a name written in Cyrillic: its final -s is no plural (Thomas, Dickens)
};

enum class Role : std::uint8_t {
    Keep,        // today's output
    Drop,        // an English word Russian does not say
    Noun,        // the head of a noun phrase
    Modifier,    // agrees with its head noun: adjective, demonstrative, possessive, "two"
    Pronoun,     // a personal pronoun in a case
    Verb,        // a finite verb
    Infinitive,  // a verb after to, a modal, will
    Predicate,   // an adjective after the copula: agrees with the subject in the nominative
    Adverb,      // an adverb slot
    Preposition, // a preposition of the table, before a noun phrase it governs
    Negation,    // not
    Future,      // will before an imperfective verb: "будет"; drops before a perfective one
    Copula,      // a past or future "be" Russian says: был, будет
    Modal, // can, must...: a verb (мочь) or a short adjective (должен) agreeing with the subject
    Month, // a month after a day number: genitive
    HaveOwner,  // the subject of "have" turned into "у" + genitive
    Imperative, // a command opening the sentence: the plural imperative (откройте)
};

enum class Tense : std::uint8_t { Present, Past, Future };

struct TokenRole {
    Role role = Role::Keep;
    Gram grammaticalCase = Gram::nomn; // of a noun, modifier, pronoun
    bool plural = false;               // of a noun: the English plural
    int head = -1;                     // of a modifier: its noun; of a preposition: the noun it governs
    int governs = -1;                  // of a preposition: the first token after it
    int subject = -1;                  // of a verb, predicate, modal, copula: the subject's token
    Tense tense = Tense::Present;
    bool negated = false;          // a contraction with n't: "не" goes before the word
    bool countGenitive = false;    // of a noun after two, three, four: genitive singular
    bool manyGenitive = false;     // of a noun after five and more: genitive plural
    bool perfectiveWanted = false; // a verb of the past perfect or a will-future: may take its perfective
    bool conditional = false;      // after would: past with бы
    std::string_view preposition;  // of a preposition: the Russian one
};

// The personal pronoun a word is: its person (1..3), number and gender; person 0 when none.
struct PronounFacts {
    int person = 0;
    bool plural = false;
    Gram gender = Gram::masc;
};
PronounFacts pronounFacts(std::string_view key);

WordKind wordKind(std::string_view key);
// The number a word names (one..twenty), else -1.
int numberWord(std::string_view key);

// The roles of a sentence's tokens, one a token.
std::vector<TokenRole> englishRoles(const std::vector<EnglishToken>& tokens);

} // namespace glossaro::grammar
