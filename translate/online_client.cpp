#include "app/tform1.h"
#include "platform/ini_store.h"

// Every word that reaches the online step is recorded for the new-words list; until the
// online service is connected, the word comes back untranslated.
std::string TForm1::TranslateOnline(const std::string& key) {
    const std::string word = key.substr(0, 255);
    NewWordsIni->writeString("words", word, word);
    return word;
}
