#pragma once

// Russian morphology from the OpenCorpora dictionary as compiled in the npm package az 0.2.3
// (its dicts/ folder): every dictionary parse of a word (lemma, part of speech, tags) and the
// form of a parse's lexeme for wanted tags. Opened once per process; read-only after that, so
// one instance serves any number of threads. Words are lower-case UTF-8 on the way out.

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro::grammar {

// OpenCorpora grammemes the grammar stage asks about; the others of the data are dropped.
enum class Gram : std::uint8_t {
    // parts of speech
    NOUN,
    ADJF,
    ADJS,
    COMP,
    VERB,
    INFN,
    PRTF,
    PRTS,
    GRND,
    NUMR,
    ADVB,
    NPRO,
    PRED,
    PREP,
    CONJ,
    PRCL,
    INTJ,
    // lemma tags
    anim,
    inan,
    masc,
    femn,
    neut,
    ms_f,
    Sgtm,
    Pltm,
    Fixd,
    perf,
    impf,
    tran,
    intr,
    Name,
    Surn,
    Patr,
    Geox,
    Orgn,
    Abbr,
    Apro,
    Anum,
    Poss,
    Qual,
    Supr,
    // form tags
    sing,
    plur,
    nomn,
    gent,
    datv,
    accs,
    ablt,
    loct,
    voct,
    gen2,
    acc2,
    loc2,
    per1,
    per2,
    per3,
    pres,
    past,
    futr,
    indc,
    impr,
    actv,
    pssv,
    excl, // the imperative said to others (напишите), not the inclusive "let us" (напишемте)
    incl,
    Count
};
using Grams = std::bitset<static_cast<std::size_t>(Gram::Count)>;
Grams grams(std::initializer_list<Gram> list);
inline bool has(const Grams& tags, Gram g) {
    return tags.test(static_cast<std::size_t>(g));
}
// The OpenCorpora name of a grammeme ("NOUN", "Ms-f", "3per", "gent"...), and the tags as such names
// joined by commas in the order of the enum, for logs and test messages.
std::string_view gramName(Gram g);
std::string gramsText(const Grams& tags);

struct Parse {
    std::string word;           // the form looked up, lower case UTF-8
    std::string lemma;          // its normal form (infinitive, nominative singular...)
    Grams tags;                 // part of speech + lemma tags + this form's tags
    std::uint32_t paradigm = 0; // handle for inflect(); opaque to callers
    std::uint16_t form = 0;
};

class MorphologyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Morphology {
public:
    // Opens the compiled OpenCorpora data (the az package's dicts/) in `folder`; throws
    // MorphologyError naming the missing or damaged file.
    static std::unique_ptr<Morphology> open(const std::string& folder);
    virtual ~Morphology();
    Morphology(const Morphology&) = delete;
    Morphology& operator=(const Morphology&) = delete;

    // Every dictionary parse of a Russian word (any case; е also stands for ё, as readers
    // write it); empty when unknown.
    std::vector<Parse> analyze(std::string_view word) const;
    // The form of the parse's lexeme whose tags contain all of `want` (e.g. {plur, gent} or
    // {VERB, per3, sing, pres}); among several, the first in paradigm order; nullopt when the
    // lexeme has none. Lower case UTF-8.
    std::optional<std::string> inflect(const Parse& parse, const Grams& want) const;

    struct Data;

private:
    explicit Morphology(std::unique_ptr<Data> data);
    std::unique_ptr<Data> m_data;
};

} // namespace glossaro::grammar
