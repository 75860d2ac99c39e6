// glossaro-translate: a whole text through the translation engine of a data folder, without
// the window; the same bytes that the window's automatic mode writes to RU_text.txt.
#include "platform/app_config.h"
#include "platform/log_sink.h"
#include "text/output_target.h"
#include "text/source_text.h"
#include "tools/online_module.h"
#include "translate/translation_engine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace glossaro;
using namespace Qt::StringLiterals;

namespace {

// Prefixes every message on standard error and names the application.
const char* const Program = "glossaro-translate";

const char* const Description =
    R"(Translates an English text into rough Russian with Glossaro's engine, without its window.

The text is read as "load from txt file" reads it: UTF-8 or UTF-16 with a byte-order mark,
UTF-8 without one, otherwise Windows-1251; it is split into sentences as the window splits
it. FILE - reads standard input; a FILE that is not a regular file (a pipe, a device) or not
text (a program, an archive) is refused. The dictionary (FOLDER/Dictionary), the ending rules
(FOLDER/words.ini) and the switches of FOLDER/settings.ini come from the data folder, by
default the one the glossaro launcher uses: $XDG_DATA_HOME/glossaro, or
~/.local/share/glossaro.

Output formats:
  text  exactly what the window's automatic mode writes to RU_text.txt for the same text:
        one translated sentence a line, UTF-8, each line ending in CR LF
  tsv   one line per sentence: the English sentence, a tab, the Russian one (tabs and line
        breaks inside replaced by blanks), each line ending in LF

By default no word goes online and nothing in the data folder changes. --online sends the
words that neither the dictionary nor the rules translate to the translation service, with
the key of the settings (the desktop's key store, else settings.ini), unless online
translation is switched off there. --new-words records those words in FOLDER/new.ini, as
the window does.

A progress bar goes to standard error when it is a terminal; a summary line ends every run.
Exit status: 0 on success, 1 when the text, the data folder or the output cannot be used,
or --online cannot load the online part (the message names the file and the reason;
--output then leaves the file as it was), 2 for a wrong command line.)";

// The default data folder, found as the launcher finds it.
QString defaultDataFolder() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (xdg.startsWith(u'/'))
        return QDir(xdg).filePath(u"glossaro"_s);
    // Used when XDG_DATA_HOME is unset, empty or relative.
    return QDir(QDir::homePath()).filePath(u".local/share/glossaro"_s);
}

// Settings of the installation: glossaro.conf beside this program (a build tree) or beside
// the window program it was installed with (bin/ and lib/glossaro/).
AppConfig installationConfig() {
    // With the program in /usr/bin, /usr/bin/glossaro.conf is tried, then
    // /usr/lib/glossaro/glossaro.conf; the first that exists wins, and with neither the built-in
    // defaults apply.
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath(u"glossaro.conf"_s), here.filePath(u"../lib/glossaro/glossaro.conf"_s)})
        if (QFileInfo::exists(candidate))
            return AppConfig::load(candidate);
    return AppConfig::defaults();
}

// What is not text stops the reading at once: /dev/zero would otherwise be read until memory
// runs out.
std::string readStandardInput() {
    // QFile on the stdin stream, so standard input is read through Qt's device interface.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read standard input: " + in.errorString().toStdString());
    const auto notText = [] { return std::runtime_error("Cannot read standard input: not a text file"); };
    std::string data;
    // Fed every chunk in order: refused() can stop the reading at the first chunk judged not text,
    // and isText() gives the verdict on the whole stream after it ends.
    TextCheck check;
    for (;;) {
        char chunk[65536];
        const qint64 n = in.read(chunk, sizeof chunk);
        if (n < 0)
            throw std::runtime_error("Cannot read standard input: " + in.errorString().toStdString());
        if (n == 0)
            break;
        // Checked before it is kept, so refused bytes are never held.
        check.feed(std::string_view(chunk, static_cast<std::size_t>(n)));
        if (check.refused())
            throw notText();
        data.append(chunk, static_cast<std::size_t>(n));
    }
    // A stream whose every chunk passed may still fail the check on the whole of it.
    if (!check.isText())
        throw notText();
    return data;
}

// A TSV field: one line, no tab of its own.
void appendField(std::string& out, std::string_view text) {
    // Each tab, LF or CR becomes a blank, so a sentence stays one row of two columns: "a\tb"
    // becomes "a b". Other bytes are copied as they are, so UTF-8 sequences, whose bytes are all
    // above 0x7F, pass untouched.
    for (const char c : text)
        out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

// Unlike the importer's bar, this one redraws at most every 100 ms, since it is called after each
// batch of sentences, and estimates the time left.
class ProgressBar {
public:
    ProgressBar() : m_terminal(::isatty(STDERR_FILENO) == 1) { m_timer.start(); }

    // done of total bytes of the text's lines; sentences so far.
    void show(std::int64_t done, std::int64_t total, std::int64_t sentences) {
        // m_next is the earliest elapsed time at which the next redraw may happen.
        if (!m_terminal || total <= 0 || m_timer.elapsed() < m_next)
            return;
        m_next = m_timer.elapsed() + 100;
        constexpr int Width = 30;
        // The bar's fill counts bytes of the text, not sentences, since the total number of
        // sentences is not known until the end.
        const int filled = static_cast<int>(Width * done / total);
        const double seconds = std::max(0.001, static_cast<double>(m_timer.elapsed()) / 1000.0);
        // Extrapolated from the byte rate so far: 10 s for 250 of 1000 bytes gives 10 * 750 / 250
        // = 30 s, shown as 0:30.
        const double left =
            done > 0 ? seconds * static_cast<double>(total - done) / static_cast<double>(done) : 0;
        std::fprintf(stderr, "\r[%s%s] %lld sentences  %.0f/s  %d:%02d left ",
                     std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(Width - filled), ' ').c_str(),
                     static_cast<long long>(sentences), static_cast<double>(sentences) / seconds,
                     static_cast<int>(left) / 60, static_cast<int>(left) % 60);
        m_shown = true;
    }

    // Clears the bar's line, so that a message or the summary starts on a clean line.
    void clear() {
        if (m_shown)
            std::fputs("\r\033[K", stderr);
        m_shown = false;
    }

private:
    bool m_terminal;
    bool m_shown = false;
    qint64 m_next = 0;
    QElapsedTimer m_timer;
};

// The engine's red lines (a failed request, new.ini that cannot be written) go to standard
// error; its green lines are the window's log and are not wanted here.
class StderrLog final : public LogSink {
public:
    // Keeps a reference to the bar: main declares the bar before the log, so the bar outlives it.
    explicit StderrLog(ProgressBar& bar) : m_bar(bar) {}
    void addLog(const std::string& text, bool isError) override {
        // Green lines are dropped, and so is an error line that is only "*".
        if (!isError || text == "*")
            return;
        // Wiped first, so the message does not follow the bar on its line.
        m_bar.clear();
        std::fprintf(stderr, "%s: %s\n", Program, text.c_str());
    }

private:
    ProgressBar& m_bar;
};

// Where the translation goes, piece by piece: standard output as it comes, or a file that is
// put in place whole at the end, so that a failed run leaves the old one as it was (a pipe or a
// device named with --output is written as the text comes). The text's own file is refused.
class Output {
public:
    // Without --output m_file stays null and every write goes to standard output.
    Output(const std::optional<std::string>& file, const FileIdentity& source) {
        if (file)
            m_file = std::make_unique<OutputFileWriter>(*file, OutputRules{source, false, true});
    }
    void write(const std::string& text) {
        if (m_file)
            m_file->write(text);
        else if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
            failStandardOutput();
    }
    // Must come after the last write: a file is committed only here, and on standard output
    // buffered bytes can fail only when flushed, so the stream's error flag is checked too.
    void finish() {
        if (m_file)
            m_file->commit();
        else if (std::fflush(stdout) != 0 || std::ferror(stdout))
            failStandardOutput();
    }

private:
    [[noreturn]] static void failStandardOutput() {
        throw std::runtime_error(std::string("Cannot write standard output: ") + std::strerror(errno));
    }

    std::unique_ptr<OutputFileWriter> m_file;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(Program));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    // The option is kept because parse() is used instead of process(), so --help must be answered
    // by hand.
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption dataOption(u"data"_s, u"Data folder (default: %1)."_s.arg(defaultDataFolder()),
                                        u"FOLDER"_s, defaultDataFolder());
    const QCommandLineOption outputOption(u"output"_s,
                                          u"Write to FILE, replacing it whole and only at the end; a pipe "
                                          "or a device is written into as the text comes. Its folder "
                                          "must exist, and it cannot be the text itself "
                                          "(default: standard output)."_s,
                                          u"FILE"_s);
    const QCommandLineOption formatOption(u"format"_s, u"text (default) or tsv."_s, u"FORMAT"_s, u"text"_s);
    const QCommandLineOption onlineOption(u"online"_s,
                                          u"Send words the dictionary lacks to the translation service "
                                          "of the data folder's settings."_s);
    const QCommandLineOption newWordsOption(
        u"new-words"_s, u"Record words the dictionary lacks in the data folder's new.ini."_s);
    parser.addOptions({dataOption, outputOption, formatOption, onlineOption, newWordsOption});
    parser.addPositionalArgument(u"FILE"_s, u"The English text, a .txt file; - for standard input."_s);
    // parse() rather than process(), so a wrong option ends with status 2 and this program's own
    // message.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s: %s (see --help)\n", Program, qPrintable(parser.errorText()));
        return 2;
    }
    // Prints the help and ends the program with status 0.
    if (parser.isSet(helpOption))
        parser.showHelp(0);

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        std::fprintf(stderr, "%s: %s (see --help)\n", Program,
                     files.isEmpty() ? "no text file given" : "give one text file");
        return 2;
    }
    const QString format = parser.value(formatOption);
    if (format != u"text"_s && format != u"tsv"_s) {
        std::fprintf(stderr, "%s: unknown format \"%s\": text or tsv (see --help)\n", Program,
                     qPrintable(format));
        return 2;
    }
    const bool tsv = format == u"tsv"_s;
    const QString input = files.constFirst();
    const std::string dataFolder = parser.value(dataOption).toStdString();

    ProgressBar bar;
    StderrLog log(bar);
    try {
        // Standard input is held whole; a file is read as it is translated.
        std::optional<std::string> standardInput;
        // A named file is opened here, before the data folder is checked, so an unusable text is
        // reported first.
        std::optional<TextFileReader> file;
        if (input == u"-"_s)
            standardInput = readStandardInput();
        else
            file.emplace(input.toStdString());

        EngineOptions options;
        options.online = parser.isSet(onlineOption);
        options.newWords = parser.isSet(newWordsOption);
        const AppConfig config = installationConfig();
        // Only the default folder gets this hint; a folder named with --data is checked by the
        // engine itself, which reports it with its own message.
        if (!parser.isSet(dataOption) && !QFileInfo::exists(QString::fromStdString(dataFolder)))
            throw EngineError(
                "Data folder " + dataFolder +
                " does not exist: start glossaro once to make it, or name a folder with --data");
        // The module is loaded only with --online; a missing or mismatched one throws, and the run
        // ends with status 1.
        const OnlineModule* online =
            options.online ? &loadOnlineModule(QCoreApplication::applicationDirPath()) : nullptr;
        // keys is declared before engine, so it outlives the engine, which gets only a raw pointer
        // to it.
        const std::unique_ptr<KeyStore> keys =
            online ? online->makeKeyStore(config.keyStoreService) : nullptr;
        // The transport is handed to the engine to own; offline it is null.
        TranslationEngine engine(dataFolder, options, log, config, keys.get(),
                                 online ? online->makeTransport() : nullptr);
        // Notes (online switched off, no key, no grammar stage) are printed once, before any
        // sentence.
        for (const std::string& note : engine.notes())
            std::fprintf(stderr, "%s: %s\n", Program, note.c_str());

        // The text's identity lets Output refuse to write onto the text itself; standard input has
        // an identity of its own.
        Output output(parser.isSet(outputOption) ? std::optional(parser.value(outputOption).toStdString())
                                                 : std::nullopt,
                      file ? fileIdentity(input.toStdString()) : standardInputIdentity());
        std::string out;
        TranslationEngine::Counts counts;
        int index = 0;
        QElapsedTimer timer;
        timer.start();
        // The index is raised before the call, so the first sentence is number 1; it also counts
        // the sentences for the bar and the summary.
        const auto translateOne = [&](std::string_view sentence) {
            const std::string translated = engine.translateLine(sentence, ++index, &counts);
            if (tsv) {
                appendField(out, sentence);
                out += '\t';
                appendField(out, translated);
                out += '\n';
            } else {
                out += translated;
                out += "\r\n";
            }
            // The output is written in batches of at least 64 KiB; what is left goes out after the
            // last sentence.
            if (out.size() >= 65536) {
                output.write(out);
                out.clear();
            }
        };
        // Translated as it is split, a paragraph or a line at a time.
        const SentencesHandler translateAll = [&](SentenceList& sentences, std::int64_t done,
                                                  std::int64_t total) {
            for (const std::string_view sentence : sentences)
                translateOne(sentence);
            bar.show(done, total, index);
        };
        // A file is streamed through its reader; the standard-input bytes are moved in, since they
        // are not needed afterwards.
        if (file)
            engine.forEachSentences(*file, translateAll);
        else
            engine.forEachSentences(std::move(*standardInput), translateAll);
        // The rest is written before finish(), which commits a file only once it holds every line.
        output.write(out);
        output.finish();
        bar.clear();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        // Percent of counted words translated: 80 of 100 gives 80.0%; with no words 0.0 is printed
        // rather than dividing by zero.
        std::fprintf(stderr, "%s: %d sentences, %lld words, %.1f%% translated, %.2f s\n", Program, index,
                     static_cast<long long>(counts.words),
                     counts.words > 0
                         ? 100.0 * static_cast<double>(counts.translated) / static_cast<double>(counts.words)
                         : 0.0,
                     seconds);
    } catch (const std::exception& e) {
        bar.clear();
        std::fprintf(stderr, "%s: %s\n", Program, e.what());
        return 1;
    }
    return 0;
}
