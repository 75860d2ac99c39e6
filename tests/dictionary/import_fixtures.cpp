/*
 * Writes small dictionaries to disk for the importer's tests. testArticles gives a fixed list of
 * headword and text pairs. writeDictd lays such a list out as a dictd index with its .dict or
 * .dict.dz, and writeStarDict as a StarDict .ifo, .idx or .idx.gz, .dict and optional .syn. Every
 * file goes through writeFile, which throws std::runtime_error on failure. Both writers name their
 * files test.*, so each call needs a folder of its own.
 */
#include "import_fixtures.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

#include <zlib.h>

namespace importfixtures {

// Thirteen articles in byte order of their headwords. Tests rely on the count and on positions: 1
// is came, 4 is come, 6 is hallo and 8 is house. ghost refers to spook, which no article provides.
QList<Article> testArticles() {
    // Written in the style of a large English-Russian dictionary: transcriptions, labels,
    // numbered senses, English examples and cross-references of every kind.
    return {
        {"better", "   _I  [\xE2\x86\x97"
                   "b\xC9\x9Bt\xC9\x9C] _n. держащий пари\n"
                   "   _II [\xE2\x86\x97"
                   "b\xC9\x9Bt\xC9\x9C]\n"
                   "      1. _a. (_comp. от good 1)\n"
                   "         1) лучший; I am better мне лучше\n"
                   "         2) _predic. чувствующий себя лучше\n"
                   "      2. _adv. лучше\n"},
        {"came", "   [k\xC9\x9B\xC9\xAAm] _p. от come\n"},
        {"child", "   [t\xCA\x83\x61\xC9\xAAld] _n. (_pl. children) ребёнок, дитя; from a child с детства\n"},
        {"children", "   [\xE2\x86\x97t\xCA\x83\xC9\xAAldr\xC9\x9Cn] _pl. от child\n"},
        {"come", "   [k\xCA\x8Cm] _v. (came - come)\n"
                 "   1) приходить, приезжать; come here! иди сюда!\n"
                 "   2) происходить, случаться\n"},
        {"ghost", "   [g\xC9\x9C\xCA\x8Ast] = spook\n"},
        {"hallo", "   [h\xC9\x9C\xE2\x86\x97l\xC9\x9C\xCA\x8A]\n"
                  "   1. _interj. привет!, алло!\n"
                  "   2. _v. звать, окликать\n"},
        {"hello", "   [h\xC9\x9B\xE2\x86\x97l\xC9\x9C\xCA\x8A] = hallo\n"},
        {"house", "   [ha\xCA\x8As]\n"
                  "   1. _n.\n"
                  "      1) дом; жилище; to keep house вести хозяйство\n"
                  "      2) семья; род\n"
                  "   2. _v. поселять\n"},
        {"ice cream", "   [\xE2\x86\x97\x61\xC9\xAAs\xE2\x86\x97kri:m] _n. мороженое\n"},
        {"ran", "   [r\xC3\xA6n] _p. от run 2\n"},
        {"run", "   [r\xCA\x8Cn]\n"
                "   1. _n. бег; at a run бегом\n"
                "   2. _v. (ran - run) бежать, бегать\n"},
        {"the", "   [\xC3\xB0i:] определённый артикль\n"},
    };
}

QByteArray gzip(const QByteArray& data) {
    z_stream z{};
    // windowBits of 16 + MAX_WBITS asks zlib for a gzip header and trailer rather than a zlib
    // stream.
    if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound plus spare bytes gives a buffer large enough for one Z_FINISH call to reach
    // Z_STREAM_END; any other result throws.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile replaces path only on commit. A short write or a failed commit throws with the
    // path in the message.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

// Writes value in the base-64 digits dictd indexes use, most significant first. The do-while gives
// "A" for zero. For 70 it gives 'G' for 70 % 64 = 6, then 'B' for 70 / 64 = 1, so "BG".
QByteArray base64Number(quint64 value) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    do {
        out.prepend(digits[value % 64]);
        value /= 64;
    } while (value > 0);
    return out;
}

// Appends the low bytes bytes of value, most significant first: 258 with bytes 4 appends 00 00 01
// 02.
void appendBigEndian(QByteArray& out, quint64 value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

QString writeDictd(const QString& folder, const QList<Article>& articles, bool compressed,
                   const QMap<QByteArray, QByteArray>& indexWords) {
    QByteArray dict;
    QByteArray index;
    const QList<Article> all = QList<Article>{{"00-database-short", "   Test dictionary\n"}} + articles;
    for (const Article& a : all) {
        const QByteArray text = a.headword + "\n" + a.text;
        // Each index line is word, offset and length. The offset is the size of dict before this
        // text, so articles sit back to back. indexWords changes only the index's word, not the
        // headword line inside the article.
        index += indexWords.value(a.headword, a.headword) + "\t" + base64Number(quint64(dict.size())) + "\t" +
                 base64Number(quint64(text.size())) + "\n";
        dict += text;
    }
    const QString base = folder + QStringLiteral("/test");
    writeFile(base + QStringLiteral(".index"), index);
    if (compressed)
        writeFile(base + QStringLiteral(".dict.dz"), gzip(dict));
    else
        writeFile(base + QStringLiteral(".dict"), dict);
    return base + QStringLiteral(".index");
}

QString writeStarDict(const QString& folder, const QList<Article>& articles, const StarDictOptions& options) {
    QByteArray dict;
    QByteArray idx;
    for (const Article& a : articles) {
        idx += a.headword + '\0';
        // Each .idx record is headword, NUL, an offset of 8 or 4 bytes, then a length of 4 bytes.
        // The .dict text has no headword line, and no header article is added.
        appendBigEndian(idx, quint64(dict.size()), options.offsets64 ? 8 : 4);
        appendBigEndian(idx, quint64(a.text.size()), 4);
        dict += a.text;
    }
    QByteArray syn;
    for (const auto& [word, target] : options.synonyms) {
        syn += word + '\0';
        // A .syn record is the word, NUL and the 4-byte position of its target in articles; the
        // position is written as given.
        appendBigEndian(syn, quint64(target), 4);
    }
    const QString base = folder + QStringLiteral("/test");
    QByteArray ifo = "StarDict's dict ifo file\n";
    ifo += options.offsets64 ? "version=3.0.0\nidxoffsetbits=64\n" : "version=2.4.2\n";
    // idxfilesize is the .idx size before any gzip, and wordcount is the article count: 13 for
    // testArticles.
    ifo += "bookname=Test\nwordcount=" + QByteArray::number(articles.size()) +
           "\nidxfilesize=" + QByteArray::number(idx.size()) + "\nsametypesequence=m\n";
    if (!options.synonyms.isEmpty())
        ifo += "synwordcount=" + QByteArray::number(options.synonyms.size()) + "\n";
    writeFile(base + QStringLiteral(".ifo"), ifo);
    if (options.gzipIndex)
        writeFile(base + QStringLiteral(".idx.gz"), gzip(idx));
    else
        writeFile(base + QStringLiteral(".idx"), idx);
    writeFile(base + QStringLiteral(".dict"), dict);
    if (!options.synonyms.isEmpty())
        writeFile(base + QStringLiteral(".syn"), syn);
    return base + QStringLiteral(".ifo");
}

} // namespace importfixtures
