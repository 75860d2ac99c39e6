// glossaro-import: brings dictd, StarDict and tab-separated dictionaries into the letter files.
#include "dictionary/import/dict_import.h"
#include "dictionary/import/import_error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <string>

#include <unistd.h>

using namespace glossaro;
using namespace Qt::StringLiterals;

namespace {

// The --help description, shown as written: it is a raw string, so its line breaks and indentation
// reach the terminal unchanged.
const char* const Description = R"(Imports English-Russian dictionaries into Glossaro's letter files
(FOLDER/a.ini ... FOLDER/z.ini). Each FILE is one of:
  NAME.index   dictd: the index with NAME.dict.dz or NAME.dict beside it
  NAME.ifo     StarDict 2.4.2 or 3.0.0: NAME.idx or NAME.idx.gz, NAME.dict.dz or NAME.dict,
               and NAME.syn when there is one (article types m, t, x, g, h)
  NAME.tsv     UTF-8 text, one "word<TAB>translation" a line (also .tab, .txt)
An entry is the headword in small letters (a word of a-z, hyphen, apostrophe, or a phrase of
up to five such words) and its Russian variants, main sense first. Cross-references ("= hallo", "_p. от come") take the
variants of the word they point at. Entries already in the folder win unless --replace is
given; comments and other lines stay, and each letter file is written once. With --exact a
.tsv holds finished entries (Glossaro's own core lexicon): no conversion. Bad input
changes no file and ends with an error naming the file.)";

// A one-line bar on standard error that each call redraws in place with a carriage return; a new
// stage starts a line of its own, so the finished bar of the stage before stays visible.
class ProgressBar {
public:
    ProgressBar() : m_terminal(::isatty(STDERR_FILENO) == 1) { m_timer.start(); }

    void show(std::string_view stage, std::int64_t done, std::int64_t total) {
        // Nothing is drawn when standard error is not a terminal, so a redirected log gets no
        // carriage-return redraws; a total of zero or less is skipped, since it would divide by
        // zero below.
        if (!m_terminal || total <= 0)
            return;
        if (stage != m_stage) { // each stage has its own count and rate
            // The line of the previous stage is ended, and the timer restarted below, so that the
            // rate counts only this stage.
            if (m_shown)
                std::fputs("\n", stderr);
            m_stage = std::string(stage);
            m_timer.restart();
        }
        // Any stage other than "writing" and "reading" is counted in entries.
        const char* unit = stage == "writing" ? "letter files" : (stage == "reading" ? "files" : "entries");
        constexpr int Width = 30;
        // The multiplication comes first in 64-bit arithmetic: 250 done of 1000 gives 30 * 250 /
        // 1000 = 7 '#' and 23 blanks.
        const int filled = static_cast<int>(Width * done / total);
        // At least a millisecond, so the rate stays finite right after a restart.
        const double seconds = std::max(0.001, static_cast<double>(m_timer.elapsed()) / 1000.0);
        // The stage is printed with an explicit length, since a string_view need not end in a
        // null, and padded to ten columns; the trailing blank covers what a longer earlier line
        // left.
        std::fprintf(stderr, "\r%-10.*s [%s%s] %lld/%lld %s  %.0f/s ", static_cast<int>(stage.size()),
                     stage.data(), std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(Width - filled), ' ').c_str(),
                     static_cast<long long>(done), static_cast<long long>(total), unit,
                     static_cast<double>(done) / seconds);
        m_shown = true;
    }

    // Ends the bar's line so that the summary or an error starts on a fresh one; m_shown is reset,
    // so a second call prints no empty line.
    void finish() {
        if (m_shown)
            std::fputs("\n", stderr);
        m_shown = false;
    }

private:
    bool m_terminal;
    bool m_shown = false;
    std::string m_stage;
    QElapsedTimer m_timer;
};

// Goes to standard output while the bar goes to standard error, so a redirected output holds only
// the summary.
void printSummary(const ImportSummary& s, const std::string& folder) {
    std::printf("Articles read: %lld\n", static_cast<long long>(s.articles));
    std::printf("Imported: %lld\n", static_cast<long long>(s.imported));
    if (s.replaced > 0)
        std::printf("Replaced: %lld\n", static_cast<long long>(s.replaced));
    std::printf("Kept (already in %s): %lld\n", folder.c_str(), static_cast<long long>(s.kept));
    // The total counts every reason; below, only reasons with a count above zero are listed.
    std::int64_t skipped = 0;
    for (const auto& [reason, count] : s.skipped)
        skipped += count;
    std::printf("Skipped: %lld\n", static_cast<long long>(skipped));
    for (const auto& [reason, count] : s.skipped)
        if (count > 0)
            std::printf("  %s: %lld\n", reason.c_str(), static_cast<long long>(count));
    std::printf("Cross-references resolved: %lld, unresolved: %lld\n",
                static_cast<long long>(s.referencesResolved), static_cast<long long>(s.referencesUnresolved));
    std::printf("Letter files written: %zu\n", s.filesWritten.size());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"glossaro-import"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    parser.addHelpOption();
    const QCommandLineOption replace(u"replace"_s, u"Let imported entries replace entries already there."_s);
    const QCommandLineOption folder(u"dictionary"_s,
                                    u"Letter-file folder to import into (default: Dictionary)."_s,
                                    u"FOLDER"_s, u"Dictionary"_s);
    const QCommandLineOption exact(
        u"exact"_s, u"The files are tab-separated lists of finished entries: each translation is stored as "
                    u"written (variants separated by commas, main sense first; an empty one translates "
                    u"to nothing)."_s);
    parser.addOption(replace);
    parser.addOption(exact);
    parser.addOption(folder);
    parser.addPositionalArgument(u"FILE"_s, u"Dictionary files: .index (dictd), .ifo (StarDict), .tsv."_s,
                                 u"FILE…"_s);
    // process() answers --help and unknown options itself and ends the program before the lines
    // below.
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        std::fputs("glossaro-import: no dictionary file given (see --help)\n", stderr);
        // Status 2 is a wrong command line; a failed import ends with 1 below.
        return 2;
    }
    ImportOptions options;
    options.folder = parser.value(folder).toStdString();
    options.replace = parser.isSet(replace);
    options.exact = parser.isSet(exact);
    std::vector<std::string> names;
    for (const QString& file : files)
        names.push_back(file.toStdString());

    ProgressBar bar;
    try {
        const ImportSummary summary = importDictionaries(
            names, options, [&bar](std::string_view stage, std::int64_t done, std::int64_t total) {
                bar.show(stage, done, total);
            });
        bar.finish();
        printSummary(summary, options.folder);
    } catch (const std::exception& e) {
        // The bar's line is ended first, so the error is not appended to it.
        bar.finish();
        std::fprintf(stderr, "glossaro-import: %s\n", e.what());
        return 1;
    }
    return 0;
}
