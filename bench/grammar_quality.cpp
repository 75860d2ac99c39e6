// Measures what the grammar stage gives a reader, on sentences of our own: the share of the
// phenomenon sentences (bench/data/grammar_phenomena.tsv) whose every needed Russian form comes
// out, overall and per phenomenon, with the stage off and on; and, with --side-by-side, each
// sentence of a prose text with the stage off and on, for a reader to judge. Not a timing.
//
//   grammar_quality DATA_FOLDER MORPHOLOGY_FOLDER [PHENOMENA_TSV] [--side-by-side PROSE_TXT]
//
// DATA_FOLDER holds Dictionary/ and words.ini (a seeded data folder); phrases and base forms
// are on, as the window has them by default. A sentence also fails when it keeps a word
// Russian does not say there (к, из, есть, делать, иметь and their forms) that its forms do
// not list.
#include "dictionary/letter_dicts.h"
#include "platform/http_client.h"
#include "platform/ini_store.h"
#include "platform/log_sink.h"
#include "translate/ending_rules.h"
#include "translate/grammar/grammar_stage.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class QuietLog final : public glossaro::LogSink {
public:
    void addLog(const std::string&, bool) override {}
};

QStringList readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "grammar_quality: cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

QString normalized(QString text) {
    return text.replace(u'ё', u'е').replace(u'Ё', u'Е');
}

// The form appears in the sentence as whole words.
bool contains(const QString& sentence, QString form) {
    bool exact = form.startsWith(u'=');
    if (exact)
        form.remove(0, 1);
    QString text = normalized(sentence);
    form = normalized(form);
    if (!exact) {
        text = text.toLower();
        form = form.toLower();
    }
    for (qsizetype at = text.indexOf(form); at >= 0; at = text.indexOf(form, at + 1)) {
        const bool startOk = at == 0 || !text[at - 1].isLetterOrNumber();
        const qsizetype end = at + form.size();
        const bool endOk = end >= text.size() || !text[end].isLetterOrNumber();
        if (startOk && endOk)
            return true;
    }
    return false;
}

// A word Russian does not say where these English ones stand, left in the sentence.
bool hasStray(const QString& sentence, const QString& forms) {
    static const QStringList strays = {u"к"_s,     u"из"_s,    u"есть"_s,   u"делать"_s, u"делает"_s,
                                       u"делал"_s, u"делаю"_s, u"делают"_s, u"иметь"_s,  u"имеет"_s,
                                       u"имел"_s,  u"имею"_s,  u"имеют"_s,  u"имела"_s,  u"делала"_s};
    const QStringList words =
        normalized(sentence).toLower().split(QRegularExpression(u"[^\\w]+"_s), Qt::SkipEmptyParts);
    const QString allowed = normalized(forms).toLower();
    for (const QString& w : words)
        if (strays.contains(w) && !contains(allowed, w))
            return true;
    return false;
}

bool passes(const QString& sentence, const QString& forms) {
    for (const QString& needed : forms.split(u';')) {
        bool any = false;
        for (const QString& alternative : needed.split(u'|'))
            any = any || contains(sentence, alternative.trimmed());
        if (!any)
            return false;
    }
    return !hasStray(sentence, forms);
}

struct Tally {
    int total = 0;
    int off = 0;
    int on = 0;
};

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString prose;
    if (const qsizetype at = args.indexOf(u"--side-by-side"_s); at >= 0 && at + 1 < args.size()) {
        prose = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: grammar_quality DATA_FOLDER MORPHOLOGY_FOLDER [PHENOMENA_TSV] "
                             "[--side-by-side PROSE_TXT]\n");
        return 2;
    }
    const QString phenomena =
        args.size() > 2 ? args[2] : QStringLiteral(GLOSSARO_BENCH_DATA "/grammar_phenomena.tsv");

    std::unique_ptr<glossaro::grammar::Morphology> morph =
        glossaro::grammar::Morphology::open(args[1].toStdString());
    const glossaro::grammar::GrammarStage stage(*morph);
    QTemporaryDir scratch;
    glossaro::LetterDicts dicts((args[0] + u"/Dictionary"_s).toStdString());
    glossaro::IniStore words((args[0] + u"/words.ini"_s).toStdString());
    glossaro::IniStore newWords((scratch.path() + u"/new.ini"_s).toStdString());
    QuietLog log;
    glossaro::HttpClient http;
    glossaro::EndingRules endings;
    endings.setStore(&words);
    endings.ReadEndings();
    glossaro::OnlineTranslator online(http, "https://127.0.0.1:9", log);
    online.setNewWordsStore(&newWords);
    glossaro::SentenceTranslator translator(endings, online, log);
    translator.setDictionaries(&dicts);
    glossaro::TranslationOptions options;
    options.phrases = true;
    options.baseForms = true;
    translator.setOptions(options);

    // Both sentences of one English one: the stage off, then on.
    const auto translate = [&](const QString& english) {
        glossaro::SentenceTranslation result = translator.TranslateSentence(english.toStdString(), 0);
        const QString off = QString::fromStdString(result.sentence);
        stage.apply(result);
        return std::pair{off, QString::fromStdString(result.sentence)};
    };

    std::map<QString, Tally> byPhenomenon;
    Tally all;
    for (const QString& line : readLines(phenomena)) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cols = line.split(u'\t');
        if (cols.size() != 3)
            continue;
        const auto [off, on] = translate(cols[1]);
        Tally& t = byPhenomenon[cols[0]];
        const bool passOff = passes(off, cols[2]);
        const bool passOn = passes(on, cols[2]);
        ++t.total;
        ++all.total;
        t.off += passOff;
        all.off += passOff;
        t.on += passOn;
        all.on += passOn;
        if (!passOn)
            std::printf("miss  %-14s %s -> %s   [%s]\n", qPrintable(cols[0]), qPrintable(cols[1]),
                        qPrintable(on), qPrintable(cols[2]));
    }
    std::printf("\n%-16s %6s %9s %9s\n", "phenomenon", "rows", "stage off", "stage on");
    for (const auto& [name, t] : byPhenomenon)
        std::printf("%-16s %6d %8.0f%% %8.0f%%\n", qPrintable(name), t.total, 100.0 * t.off / t.total,
                    100.0 * t.on / t.total);
    std::printf("%-16s %6d %8.1f%% %8.1f%%\n", "all", all.total, 100.0 * all.off / all.total,
                100.0 * all.on / all.total);

    if (!prose.isEmpty()) {
        int count = 0;
        int changed = 0;
        std::printf("\nSide by side (stage off / on):\n");
        for (const QString& line : readLines(prose)) {
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            const auto [off, on] = translate(line.trimmed());
            ++count;
            changed += off != on;
            std::printf("%d. %s\n   - %s\n   + %s\n", count, qPrintable(line.trimmed()), qPrintable(off),
                        qPrintable(on));
        }
        std::printf("%d sentences, %d changed by the stage\n", count, changed);
    }
    return 0;
}
