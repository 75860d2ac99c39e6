#pragma once
// A sentence translator over a data folder of its own: the given files (letter files, the
// ending rules) written into a temporary folder, an empty new.ini, and an online step that
// reaches no server.
#include "dictionary/letter_dicts.h"
#include "platform/http_client.h"
#include "platform/ini_store.h"
#include "tests/support/recording_log.h"
#include "translate/ending_rules.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <memory>

struct TranslatorFixture {
    // files: {path in the folder, content} pairs.
    template <std::size_t N>
    TranslatorFixture(const char* const (&files)[N][2], glossaro::TranslationOptions options) {
        for (const auto& [name, text] : files) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(text) != qint64(qstrlen(text)))
                qFatal("cannot write %s", qPrintable(path));
        }
        dicts =
            std::make_unique<glossaro::LetterDicts>(dir.filePath(QStringLiteral("Dictionary")).toStdString());
        words = std::make_unique<glossaro::IniStore>(dir.filePath(QStringLiteral("words.ini")).toStdString());
        newWords =
            std::make_unique<glossaro::IniStore>(dir.filePath(QStringLiteral("new.ini")).toStdString());
        endings.setStore(words.get());
        endings.ReadEndings();
        online.setNewWordsStore(newWords.get());
        translator.setDictionaries(dicts.get());
        translator.setOptions(options);
    }

    QTemporaryDir dir;
    std::unique_ptr<glossaro::LetterDicts> dicts;
    std::unique_ptr<glossaro::IniStore> words;
    std::unique_ptr<glossaro::IniStore> newWords;
    RecordingLog log;
    glossaro::HttpClient http;
    glossaro::EndingRules endings;
    glossaro::OnlineTranslator online{http, "https://127.0.0.1:9", log};
    glossaro::SentenceTranslator translator{endings, online, log};
};
