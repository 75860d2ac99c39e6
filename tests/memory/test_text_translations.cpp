// The loaded text's translations without a window: one slot per sentence, written through to
// the memory, given back in the next sitting, and going on alone when the memory fails.
#include "memory/text_translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using glossaro::MemoryText;
using glossaro::TextTranslations;
using glossaro::TranslationMemory;

namespace {

const std::vector<std::string> Text{"One.", "Two.", "Three."};

std::string digestOf(const std::vector<std::string>& sentences) {
    return TranslationMemory::textDigest(std::vector<std::string_view>(sentences.begin(), sentences.end()));
}

// The reports a TextTranslations gives, counted.
struct Reported {
    QStringList failed;
    QStringList setAside;
    TextTranslations::Reports reports() {
        return {[this](const QString& m) { failed << m; }, [this](const QString& m) { setAside << m; }};
    }
};

} // namespace

class TestTextTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A start writes nothing; the first text with sentences makes the memory; the next sitting
    // gets the text's translations and position back, and other texts get suggestions.
    void keptAcrossSittings() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"memory.sqlite"_s);
        Reported r;
        {
            TextTranslations t(path, r.reports());
            t.openMemory();
            QVERIFY(!QFileInfo::exists(path));
            QVERIFY(!t.load(digestOf({}), u"/texts/empty.txt"_s, 0));
            QVERIFY(!QFileInfo::exists(path)); // an empty text makes no memory
            QVERIFY(!t.load(digestOf(Text), u"/texts/a.txt"_s, 3));
            QVERIFY(QFileInfo::exists(path));
            QVERIFY(t.set(1, std::string("Два."), Text[1], 2));
            QVERIFY(t.set(0, std::string("Один"), Text[0], 2));
            QVERIFY(t.set(0, std::string("Один."), Text[0], 2)); // replaces, counts once
            QVERIFY(!t.set(3, std::string("Четыре."), "Four.", 2));
            QVERIFY(!t.set(-1, std::string("?"), "?", 2));
            QCOMPARE(t.count(), 2);
            QCOMPARE(t.collectedLines(), (std::vector<std::string>{"Один.", "Два."}));
            t.setPosition(2);
        }
        TextTranslations next(path, r.reports());
        next.openMemory();
        QCOMPARE(next.lastFileName().value_or(QString()), u"/texts/a.txt"_s);
        const std::optional<MemoryText> known = next.load(digestOf(Text), u"/moved/a.txt"_s, 3);
        QVERIFY(known);
        QCOMPARE(known->position, 2);
        QCOMPARE(next.count(), 2);
        QCOMPARE(next.at(1).value_or(""), std::string("Два."));
        QVERIFY(!next.at(2));
        // Its own translation first; a sentence of another text gets the one kept last.
        QVERIFY(next.set(1, std::nullopt, Text[1], 2));
        QCOMPARE(next.count(), 1);
        QCOMPARE(next.suggestion(0, Text[0]).value_or(""), std::string("Один."));
        QVERIFY(!next.suggestion(1, Text[1])); // cleared in the memory as well
        QVERIFY(!next.load(digestOf({"Other.", "One."}), u"/texts/b.txt"_s, 2));
        QCOMPARE(next.suggestion(-1, "One.").value_or(""), std::string("Один."));
        QVERIFY(r.failed.isEmpty());
        QVERIFY(r.setAside.isEmpty());
    }

    // An automatic run's writes in one transaction reach the file when it ends.
    void batchReachesTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"memory.sqlite"_s);
        Reported r;
        TextTranslations t(path, r.reports());
        t.openMemory();
        t.beginBatch(); // no text yet: nothing to begin
        t.endBatch();
        t.load(digestOf(Text), u"/texts/a.txt"_s, 3);
        t.beginBatch();
        for (int i = 0; i < 3; ++i)
            QVERIFY(t.set(i, "RU " + Text[static_cast<std::size_t>(i)], Text[static_cast<std::size_t>(i)],
                          i + 1));
        t.endBatch();
        TranslationMemory reader(path);
        const std::optional<MemoryText> text = reader.findText(digestOf(Text));
        QVERIFY(text);
        QCOMPARE(reader.translations(text->id, 3)[2].value_or(""), std::string("RU Three."));
        QVERIFY(r.failed.isEmpty());
    }

    // A memory that cannot be made is said once; the slots still hold and count the work.
    void slotsGoOnWithoutAMemory() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(u"blocked"_s)); // a file where the memory's folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Reported r;
        TextTranslations t(dir.filePath(u"blocked/memory.sqlite"_s), r.reports());
        t.openMemory();
        QVERIFY(r.failed.isEmpty()); // a start tries nothing
        t.load(digestOf(Text), u"/texts/a.txt"_s, 3);
        QCOMPARE(r.failed.size(), 1);
        QVERIFY2(r.failed.constFirst().contains(u"memory.sqlite"_s), qPrintable(r.failed.constFirst()));
        QVERIFY(!t.memory());
        QVERIFY(t.set(2, std::string("Три."), Text[2], 3));
        t.setPosition(3);
        t.beginBatch();
        t.endBatch();
        QCOMPARE(t.count(), 1);
        QCOMPARE(t.suggestion(2, Text[2]).value_or(""), std::string("Три."));
        QVERIFY(!t.suggestion(0, Text[0]));
        t.load(digestOf(Text), u"/texts/a.txt"_s, 3);
        QCOMPARE(r.failed.size(), 1);
        QCOMPARE(t.count(), 0); // a new load starts with empty slots
    }

    // A damaged file is moved aside and said so; a fresh memory takes the work.
    void damagedFileIsSetAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"memory.sqlite"_s);
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        Reported r;
        TextTranslations t(path, r.reports());
        t.openMemory();
        QCOMPARE(r.setAside.size(), 1);
        QVERIFY2(r.setAside.constFirst().contains(u"damaged"_s), qPrintable(r.setAside.constFirst()));
        QVERIFY(t.memory());
        t.load(digestOf(Text), u"/texts/a.txt"_s, 3);
        QVERIFY(t.set(0, std::string("Один."), Text[0], 1));
        QCOMPARE(TranslationMemory(path).suggestion(Text[0]).value_or(""), std::string("Один."));
        QVERIFY(r.failed.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTextTranslations)
#include "test_text_translations.moc"
