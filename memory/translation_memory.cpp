/*
 * Stores texts and their per-sentence translations in an SQLite file through a Qt SQL connection
 * with a name unique to each instance. The constructor opens the file and checks that it is
 * usable. Otherwise it renames the file and its SQLite side files aside, opens a fresh file at the
 * same path and creates the schema. Each query is prepared on that connection, and any SQL failure
 * becomes a MemoryError naming the file. A change that spans two statements runs in its own
 * transaction, or in the batch transaction when beginBatch has opened one.
 */
#include "memory/translation_memory.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

using namespace Qt::StringLiterals;

namespace glossaro {

namespace {

// "Glos": tells our store from any other SQLite file.
constexpr int ApplicationId = 0x476C6F73;
// Stored as user_version; a file with a higher version is treated as unusable rather than read.
constexpr int SchemaVersion = 1;

// Numbers each connection, so several memories open at once never share a Qt connection name.
std::atomic<int> connectionCount = 0;

QString now() {
    // UTC ISO text with milliseconds sorts as a string in time order, which the ORDER BY on opened
    // and changed relies on.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QByteArray bytes(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string fromBytes(const QVariant& v) {
    // Strings are stored as SQLite text, so reading goes through QString back to UTF-8.
    const QByteArray b = v.toString().toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

} // namespace

TranslationMemory::TranslationMemory(const QString& path)
    : m_path(QFileInfo(path).absoluteFilePath()),
      m_connection(u"glossaro-memory-"_s + QString::number(++connectionCount)) {
    open();
    // A file that fails the check gets exactly one retry on a fresh file; a second failure throws.
    if (!usable()) {
        setAside();
        open();
        if (!usable())
            throw MemoryError("Cannot open the translation memory \"" + m_path.toStdString() + "\"");
    }
    createSchema();
}

TranslationMemory::~TranslationMemory() {
    {
        // The handle is scoped so it is gone before removeDatabase, which Qt requires for the
        // connection to be removed.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void TranslationMemory::open() {
    // Reuses the connection on the reopen after setAside, changing only its database name.
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    if (!db.isValid())
        throw MemoryError("The SQLite driver of Qt (QSQLITE) is not installed; the translation memory \"" +
                          m_path.toStdString() + "\" cannot be opened");
    db.setDatabaseName(m_path);
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=2000"_s);
    if (!db.open())
        throw MemoryError("Cannot open the translation memory \"" + m_path.toStdString() +
                          "\": " + db.lastError().text().toStdString());
}

// True for a store of ours that SQLite finds whole, and for a new empty file; false for
// anything else (not SQLite, another program's database, a damaged or newer store).
bool TranslationMemory::usable() {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(u"PRAGMA application_id"_s) || !q.next())
        return false;
    const int appId = q.value(0).toInt();
    if (!q.exec(u"SELECT count(*) FROM sqlite_master"_s) || !q.next())
        return false;
    const int objects = q.value(0).toInt();
    // A fresh SQLite file has application_id 0 and no schema objects; anything with objects but id
    // 0 belongs to someone else.
    if (appId == 0 && objects == 0)
        return true; // new
    if (appId != ApplicationId)
        return false;
    if (!q.exec(u"PRAGMA user_version"_s) || !q.next() || q.value(0).toInt() > SchemaVersion)
        return false;
    // quick_check returns the single row "ok" when it finds no damage; any other first row rejects
    // the file.
    if (!q.exec(u"PRAGMA quick_check"_s) || !q.next() || q.value(0).toString() != u"ok"_s)
        return false;
    return true;
}

void TranslationMemory::setAside() {
    {
        // Closed before the rename, so the file is not held open while it is moved.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss"_s);
    QString aside = m_path + u".damaged-"_s + stamp;
    // A clash within the same second gets -2, -3 and so on appended after the stamp.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_path + u".damaged-"_s + stamp + u'-' + QString::number(n);
    if (!QFile::rename(m_path, aside))
        throw MemoryError("The translation memory \"" + m_path.toStdString() +
                          "\" is damaged and cannot be moved aside");
    // What SQLite kept beside the file belongs to it and goes with it.
    for (const QString& suffix : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
        if (QFileInfo::exists(m_path + suffix))
            QFile::rename(m_path + suffix, aside + suffix);
    // Kept for setAsideMessage; it names both the old file and the name it now has.
    m_setAside = u"Память переводов \""_s + QFileInfo(m_path).fileName() +
                 u"\" повреждена или не является памятью Glossaro. Она сохранена как \""_s +
                 QFileInfo(aside).fileName() + u"\", начата новая память."_s;
}

void TranslationMemory::exec(const QString& sql) const {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(sql))
        throw MemoryError("Translation memory \"" + m_path.toStdString() +
                          "\": " + q.lastError().text().toStdString());
}

void TranslationMemory::createSchema() {
    // WAL with NORMAL syncing: a commit is in the log before it is acknowledged, so a killed
    // process loses nothing it was told was written; only a power cut may cost the last ones.
    exec(u"PRAGMA journal_mode=WAL"_s);
    exec(u"PRAGMA synchronous=NORMAL"_s);
    exec(u"PRAGMA foreign_keys=ON"_s);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.transaction();
    try {
        exec(u"CREATE TABLE IF NOT EXISTS texts("
             "id INTEGER PRIMARY KEY, digest TEXT NOT NULL UNIQUE, name TEXT NOT NULL, "
             "sentences INTEGER NOT NULL, position INTEGER NOT NULL DEFAULT 0, opened TEXT NOT NULL)"_s);
        exec(u"CREATE TABLE IF NOT EXISTS translations("
             "text_id INTEGER NOT NULL REFERENCES texts(id) ON DELETE CASCADE, sentence INTEGER NOT NULL, "
             "source TEXT NOT NULL, target TEXT NOT NULL, changed TEXT NOT NULL, "
             "PRIMARY KEY(text_id, sentence))"_s);
        exec(u"CREATE INDEX IF NOT EXISTS translations_by_source ON translations(source, changed)"_s);
        // Written in the same transaction as the tables, so a file either gets both the schema and
        // these marks or neither.
        exec(u"PRAGMA application_id="_s + QString::number(ApplicationId));
        exec(u"PRAGMA user_version="_s + QString::number(SchemaVersion));
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw MemoryError("Translation memory \"" + m_path.toStdString() +
                          "\": " + db.lastError().text().toStdString());
}

std::string TranslationMemory::textDigest(const std::vector<std::string_view>& sentences) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string_view s : sentences) {
        // Each length goes in as 8 little-endian bytes: a 5-byte sentence adds 05 followed by
        // seven zero bytes. So ["ab","c"] and ["a","bc"] hash differently.
        const quint64 size = s.size();
        char length[8];
        for (int i = 0; i < 8; ++i)
            length[i] = char((size >> (8 * i)) & 0xFF);
        hash.addData(QByteArrayView(length, 8));
        hash.addData(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
    }
    return hash.result().toHex().toStdString();
}

namespace {

QSqlQuery prepared(const QString& connection, const QString& sql, const QString& path) {
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.prepare(sql))
        throw MemoryError("Translation memory \"" + path.toStdString() +
                          "\": " + q.lastError().text().toStdString());
    return q;
}

void run(QSqlQuery& q, const QString& path) {
    if (!q.exec())
        throw MemoryError("Translation memory \"" + path.toStdString() +
                          "\": " + q.lastError().text().toStdString());
}

MemoryText textFrom(const QSqlQuery& q) {
    MemoryText t;
    t.id = q.value(0).toLongLong();
    t.digest = q.value(1).toString().toStdString();
    t.name = q.value(2).toString();
    t.sentenceCount = q.value(3).toInt();
    t.position = q.value(4).toInt();
    t.translated = q.value(5).toInt();
    return t;
}

// The last column counts a text's translation rows, which textFrom reads as translated.
const QString TextColumns = u"SELECT id, digest, name, sentences, position, "
                            "(SELECT count(*) FROM translations WHERE text_id = texts.id) FROM texts "_s;

} // namespace

std::optional<MemoryText> TranslationMemory::findText(const std::string& digest) const {
    QSqlQuery q = prepared(m_connection, TextColumns + u"WHERE digest = ?"_s, m_path);
    q.addBindValue(QString::fromStdString(digest));
    run(q, m_path);
    if (!q.next())
        return std::nullopt;
    return textFrom(q);
}

MemoryText TranslationMemory::openText(const std::string& digest, const QString& name, int sentenceCount) {
    // An existing digest keeps its id, sentence count and position; only name and opened change,
    // so a reopened text resumes where it was.
    QSqlQuery q =
        prepared(m_connection,
                 u"INSERT INTO texts(digest, name, sentences, position, opened) VALUES(?, ?, ?, 0, ?) "
                 "ON CONFLICT(digest) DO UPDATE SET name = excluded.name, opened = excluded.opened"_s,
                 m_path);
    q.addBindValue(QString::fromStdString(digest));
    q.addBindValue(name);
    q.addBindValue(sentenceCount);
    q.addBindValue(now());
    run(q, m_path);
    // Reads the row back so a new text gets its id and a known text its stored fields.
    return *findText(digest);
}

std::optional<MemoryText> TranslationMemory::lastTextInProgress() const {
    QSqlQuery q = prepared(m_connection, TextColumns + u"ORDER BY opened DESC, id DESC LIMIT 1"_s, m_path);
    run(q, m_path);
    if (!q.next())
        return std::nullopt;
    MemoryText t = textFrom(q);
    // Position 0 means nothing was loaded, and a position at or past the count means the text is
    // done; neither counts as in progress.
    if (t.position <= 0 || t.position >= t.sentenceCount)
        return std::nullopt;
    return t;
}

std::optional<QString> TranslationMemory::lastFileName() const {
    QSqlQuery q = prepared(
        m_connection,
        u"SELECT name FROM texts WHERE name <> 'clipboard' ORDER BY opened DESC, id DESC LIMIT 1"_s, m_path);
    run(q, m_path);
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

void TranslationMemory::setPosition(std::int64_t textId, int position) {
    QSqlQuery q = prepared(m_connection, u"UPDATE texts SET position = ? WHERE id = ?"_s, m_path);
    q.addBindValue(position);
    q.addBindValue(qint64(textId));
    run(q, m_path);
}

void TranslationMemory::setTranslation(std::int64_t textId, int sentence, std::string_view source,
                                       std::string_view translation, std::optional<int> position) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Two statements are one change; inside a batch the batch is the transaction.
    const bool own = position && !m_batch;
    if (own && !db.transaction())
        throw MemoryError("Translation memory \"" + m_path.toStdString() +
                          "\": " + db.lastError().text().toStdString());
    try {
        QSqlQuery q =
            prepared(m_connection,
                     u"INSERT OR REPLACE INTO translations(text_id, sentence, source, target, changed) "
                     "VALUES(?, ?, ?, ?, ?)"_s,
                     m_path);
        q.addBindValue(qint64(textId));
        q.addBindValue(sentence);
        q.addBindValue(QString::fromUtf8(bytes(source)));
        q.addBindValue(QString::fromUtf8(bytes(translation)));
        q.addBindValue(now());
        run(q, m_path);
        if (position)
            setPosition(textId, *position);
    } catch (...) {
        if (own)
            db.rollback();
        throw;
    }
    if (own && !db.commit())
        throw MemoryError("Translation memory \"" + m_path.toStdString() +
                          "\": " + db.lastError().text().toStdString());
}

void TranslationMemory::beginBatch() {
    if (m_batch)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        throw MemoryError("Translation memory \"" + m_path.toStdString() +
                          "\": " + db.lastError().text().toStdString());
    m_batch = true;
}

void TranslationMemory::endBatch() {
    if (!m_batch)
        return;
    // Cleared before the commit, so a failed commit still leaves the memory able to begin a new
    // batch.
    m_batch = false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.commit())
        throw MemoryError("Translation memory \"" + m_path.toStdString() +
                          "\": " + db.lastError().text().toStdString());
}

void TranslationMemory::clearTranslation(std::int64_t textId, int sentence) {
    QSqlQuery q =
        prepared(m_connection, u"DELETE FROM translations WHERE text_id = ? AND sentence = ?"_s, m_path);
    q.addBindValue(qint64(textId));
    q.addBindValue(sentence);
    run(q, m_path);
}

std::vector<std::optional<std::string>> TranslationMemory::translations(std::int64_t textId,
                                                                        int sentenceCount) const {
    // Slots are sized from the caller's count; stored rows outside it are dropped.
    std::vector<std::optional<std::string>> out(static_cast<std::size_t>(std::max(sentenceCount, 0)));
    QSqlQuery q =
        prepared(m_connection, u"SELECT sentence, target FROM translations WHERE text_id = ?"_s, m_path);
    q.setForwardOnly(true);
    q.addBindValue(qint64(textId));
    run(q, m_path);
    while (q.next()) {
        const int i = q.value(0).toInt();
        if (i >= 0 && i < sentenceCount)
            out[static_cast<std::size_t>(i)] = fromBytes(q.value(1));
    }
    return out;
}

std::optional<std::string> TranslationMemory::suggestion(std::string_view source) const {
    QSqlQuery q = prepared(
        m_connection,
        u"SELECT target FROM translations WHERE source = ? ORDER BY changed DESC, rowid DESC LIMIT 1"_s,
        m_path);
    q.setForwardOnly(true);
    q.addBindValue(QString::fromUtf8(bytes(source)));
    run(q, m_path);
    if (!q.next())
        return std::nullopt;
    return fromBytes(q.value(0));
}

} // namespace glossaro
