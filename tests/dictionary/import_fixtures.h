#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// Small dictionaries written for the importer's tests: the same articles as a dictd pair, a
// StarDict set or tab-separated text.
namespace importfixtures {

struct Article {
    QByteArray headword;
    QByteArray text; // without the headword line
};

// The test dictionary, in the order its index lists it.
QList<Article> testArticles();

QByteArray gzip(const QByteArray& data);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// NAME.index and NAME.dict (or NAME.dict.dz); articles start with their headword line, as
// dictd's do. The index lists a headword as indexWords gives it, else as it is. Returns the
// index path.
QString writeDictd(const QString& folder, const QList<Article>& articles, bool compressed,
                   const QMap<QByteArray, QByteArray>& indexWords = {});

struct StarDictOptions {
    bool offsets64 = false;
    bool gzipIndex = false;
    QList<QPair<QByteArray, int>> synonyms; // word, index of its article
};
// NAME.ifo, NAME.idx(.gz), NAME.dict and NAME.syn; article type m. Returns the .ifo path.
QString writeStarDict(const QString& folder, const QList<Article>& articles, const StarDictOptions& options);

} // namespace importfixtures
