#include "app/dialogs.h"
#include "app/tform1.h"
#include "dictionary/letter_dicts.h"
#include "dictionary/word_checks.h"
#include "platform/ini_store.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

void TForm1::Button6Click() {
    const std::string w = Edit3->text().toStdString();
    if (w.empty())
        return;
    DictSection = glossaro::LetterDicts::dictSection(w);
    const glossaro::IniStore* store = LetterDicts->storeFor(w);
    if (!store)
        return;
    Edit4->setText(QString::fromStdString(store->readString(DictSection, w, "no found!")));
}

void TForm1::Button7Click() {
    const std::string w = Edit3->text().toStdString();
    if (w.empty())
        return;
    const std::string translation = Edit4->text().toStdString();
    if (const auto failure = glossaro::saveCheckFailure(w, translation)) {
        dialogs().showMessage(this, QString::fromStdString(*failure));
        return;
    }
    DictSection = glossaro::LetterDicts::dictSection(w);
    glossaro::IniStore* store = LetterDicts->storeFor(w);
    if (!store)
        return;
    // A failed write of the letter file leaves by exception here, so the personal dictionary
    // never holds an entry that the main one did not take.
    store->writeString(DictSection, w, translation);
    NewWordsIni->writeString("my_dict", w, translation);
    Label5->setText(QString::fromStdString(w) + u" Записано в основной и в личный словарь!"_s);
}

void TForm1::Button8Click() {
    const std::string w = Edit3->text().toStdString();
    if (w.size() < 2)
        return;
    DictSection = glossaro::LetterDicts::dictSection(w);
    glossaro::IniStore* store = LetterDicts->storeFor(w);
    // Decided on the file as it is now, which the store reads again when another program
    // changed it, not on what the store read at start-up.
    if (!store || !store->deleteKey(DictSection, w))
        return;
    Label5->setText(QString::fromStdString(w) + u" удалено из словаря!"_s);
}

void TForm1::Button11Click() {
    showPage(0);
}
