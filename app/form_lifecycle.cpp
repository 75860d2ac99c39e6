#include "app/dialogs.h"
#include "app/tform1.h"
#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "platform/version.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A store whose file exists but cannot be read starts empty and refuses changes, so the
// file is never replaced by an empty memory; the user is told once.
std::unique_ptr<glossaro::IniStore> openStore(TForm1& form, const char* path) {
    std::string error;
    auto store = std::make_unique<glossaro::IniStore>(path, &error);
    if (!error.empty())
        form.AddLog(QString::fromUtf8(error), true);
    return store;
}

} // namespace

void TForm1::FormCreate() {
    showPage(0);
    ApiKey.clear();
    UpdateCheckDue = false;
    NewWordsIni = openStore(*this, "new.ini");
    TranslatedLines.clear();
    NewWordList.clear();
    SourceLines.clear();
    Sentences.clear();
    OpenLetterDicts();
    SentenceIndex = 0;
    setWindowTitle(windowTitle() + u" ("_s + QString::fromLatin1(glossaro::ProgramVersion) + u")"_s);
    Downloading = false;
    Endings.clear();
    SettingsIni = openStore(*this, "settings.ini");
    WordsIni = openStore(*this, "words.ini");
    ReadSettings();
    ReadEndings();
}

void TForm1::FormClose() {
    // From here on a job's hand-over no longer reaches the window.
    m_closed = true;
    Timer1->stop();
    LetterDicts.reset();
    NewWordsIni.reset();
    NewWordList.clear();
    TranslatedLines.clear();
    Sentences.clear();
    SourceLines.clear();
    guarded([this] { WriteSettings(); });
    Endings.clear();
    SettingsIni.reset();
    WordsIni.reset();
}

void TForm1::UniqueInstance1OtherInstance(int /*paramCount*/, const QStringList& /*params*/) {
    dialogs().showMessage(this, u"Double running!"_s);
}

void TForm1::Timer1Timer() {
    // Off first: a check that shows a box must not let the timer tick again meanwhile.
    Timer1->stop();
    if (UpdateCheckDue)
        Button14Click();
}
