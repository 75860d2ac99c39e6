/*
 * Runs TForm1's sentence loop. Button1Click locks the controls and creates a tread, and each
 * Execute of it runs readStep on the window thread. readStep puts the next sentence into Edit1 and
 * either translates it or ends the run through Button4Click, which unlocks the controls. Lines
 * collected in TranslatedLines are written to RU_text.txt when the sentences run out, or by
 * Button5Click.
 */
#include "app/dialogs.h"
#include "app/jobs.h"
#include "app/tform1.h"
#include "platform/desktop.h"
#include "platform/save_file.h"
#include "source/source_text.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* OutputFile = "RU_text.txt";

void saveTranslatedLines(const StringList& lines) {
    glossaro::saveFileAtomically(OutputFile, glossaro::outputFileText(lines));
}

// One step of the sentence loop, on the window's thread.
void readStep(TForm1& f) {
    if (f.SentenceIndex < static_cast<int>(f.Sentences.size())) {
        // SentenceIndex is advanced after the sentence is shown, so it counts the sentences read.
        f.Edit1->setText(QString::fromStdString(f.Sentences[static_cast<std::size_t>(f.SentenceIndex)]));
        ++f.SentenceIndex;
        // With cb1 unchecked, the step ends the run through Button4Click, which also unchecks cb1.
        if (f.cb1->isChecked())
            f.TranslateSentence();
        else
            f.Button4Click();
        // Example: after the first sentence the bar shows 1.
        f.ProgressBar1->setValue(f.SentenceIndex);
        return;
    }
    f.Button4Click();
    // The index restarts at 0, so the next run begins with the first sentence.
    f.SentenceIndex = 0;
    if (!f.TranslatedLines.empty()) {
        saveTranslatedLines(f.TranslatedLines);
        f.AddLog(u"Please, \"Show translate\" press"_s, false);
        // Cleared only after saving, so the next run collects from empty.
        f.TranslatedLines.clear();
    }
    f.AddLog(u"End!"_s, false);
}

} // namespace

void TForm1::Button1Click() {
    // With no sentences, the controls stay enabled and no tread is created.
    if (Sentences.empty())
        return;
    Panel1->setEnabled(false);
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Button19->setEnabled(false);
    setMainMenuEnabled(false);
    Edit2->clear();
    tread::Create(*this);
}

void tread::Execute() {
    RunOnWindowThread([this] { readStep(form()); });
}

void TForm1::Button4Click() {
    cb1->setChecked(false);
    Panel1->setEnabled(true);
    setMainMenuEnabled(true);
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    Button19->setEnabled(true);
    // Label3 shows how many sentences were read, Label12 how many lines were collected.
    Label3->setText(QString::number(SentenceIndex));
    Label12->setText(QString::number(TranslatedLines.size()));
}

void TForm1::Button5Click() {
    if (TranslatedLines.empty()) {
        dialogs().showMessage(this, u"No data!"_s);
        return;
    }
    saveTranslatedLines(TranslatedLines);
    AddLog(u"Show \"RU_text.txt\" file"_s, false);
}

void TForm1::Button19Click() {
    // Edit2's current text is appended as it stands, even when empty.
    TranslatedLines.push_back(Edit2->text().toStdString());
    Label12->setText(QString::number(TranslatedLines.size()));
}

void TForm1::MenuItem3Click() {
    const QFileInfo file(QString::fromLatin1(OutputFile));
    // Nothing happens unless RU_text.txt exists as a file.
    if (!file.isFile())
        return;
    try {
        desktop().openFile(file.absoluteFilePath());
    } catch (...) {
        // Whether the desktop could open it is not reported.
    }
}

// Rows outside Sentences give an empty text.
QString TForm1::lv1Data(int row) const {
    if (row < 0 || row >= static_cast<int>(Sentences.size()))
        return {};
    return QString::fromStdString(Sentences[static_cast<std::size_t>(row)]);
}
