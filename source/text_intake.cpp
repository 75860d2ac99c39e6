#include "app/dialogs.h"
#include "app/jobs.h"
#include "app/tform1.h"
#include "platform/save_file.h"
#include "source/sentence_split.h"
#include "source/source_text.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

void TForm1::MenuItem5Click() {
    Button1->setEnabled(false);
    const std::optional<QString> chosen = dialogs().chooseTextFile(this);
    if (!chosen) {
        Button1->setEnabled(true);
        return;
    }
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    TranslatedLines.clear();
    SentenceIndex = 0;
    Label3->setText(u"0"_s);
    setLv1ColumnCaption(path);
    SourceLines = glossaro::fileTextLines(glossaro::readWholeFile(path.toStdString()));
    Label1->setText(QString::number(glossaro::textSize(SourceLines)));
    Label12->setText(QString::number(TranslatedLines.size()));
    // Off from here, so that a second load cannot start before the split has taken the lines.
    setMainMenuEnabled(false);
    tload::Create(*this);
}

void TForm1::MenuItem6Click() {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) {
        dialogs().showMessage(this, u"Буфер обмена пуст!"_s);
        return;
    }
    TranslatedLines.clear();
    setLv1ColumnCaption(u"clipboard"_s);
    SourceLines = glossaro::unicodeTextLines(text.toStdString());
    Label1->setText(QString::number(glossaro::textSize(SourceLines)));
    SentenceIndex = 0;
    Label3->setText(u"0"_s);
    Label12->setText(QString::number(TranslatedLines.size()));
    // Off from here, so that a second load cannot start before the split has taken the lines.
    setMainMenuEnabled(false);
    tload::Create(*this);
}

void tload::Execute() {
    StringList lines;
    RunOnWindowThread([&] {
        TForm1& f = form();
        f.setMainMenuEnabled(false);
        f.setLv1RowCount(0);
        f.Sentences.clear();
        lines.swap(f.SourceLines);
    });

    StringList sentences;
    if (!glossaro::splitSentences(lines, sentences, [this] { return cancelled(); }))
        return;
    StringList().swap(lines);

    RunOnWindowThread([&] {
        TForm1& f = form();
        f.Sentences = std::move(sentences);
        const int n = static_cast<int>(f.Sentences.size());
        f.setLv1RowCount(n);
        f.Label2->setText(QString::number(n));
        // A range of 0..0 would turn the bar into a busy indicator; an empty text shows an
        // empty bar instead.
        f.ProgressBar1->setRange(0, n > 0 ? n : 1);
        f.ProgressBar1->setValue(0);
        f.Button1->setEnabled(true);
        f.setMainMenuEnabled(true);
    });
}
