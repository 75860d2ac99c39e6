/*
 * Replaces the letter dictionaries with ones read from the Dictionary folder, logs each message
 * that unreadable() reports with the flag set, then logs the total word count.
 */
#include "app/tform1.h"
#include "dictionary/letter_dicts.h"

using namespace Qt::StringLiterals;

void TForm1::OpenLetterDicts() {
    LetterDicts = std::make_unique<glossaro::LetterDicts>("Dictionary");
    for (const std::string& error : LetterDicts->unreadable())
        AddLog(QString::fromUtf8(error), true);
    AddLog(u"Всего слов в словаре: "_s + QString::number(LetterDicts->totalWords()), false);
}
