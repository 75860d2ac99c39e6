#include "app/jobs.h"
#include "app/tform1.h"

// Placeholders until the new-words list lands.
void TForm1::TabSheet2Show() {}
void TForm1::Button9Click() {}
void TForm1::Button10Click() {}
void TForm1::ListView1MouseUp() {}
void tdict::Execute() {}
