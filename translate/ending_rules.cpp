#include "app/tform1.h"
#include "platform/ini_store.h"

// Start-up: the endings that have a partial translation rule, in file order.
void TForm1::ReadEndings() {
    if (WordsIni && WordsIni->sectionExists("ending"))
        Endings = WordsIni->readSection("ending");
    else
        Endings.clear();
}
