#include "app/jobs.h"
#include "app/tform1.h"

// Placeholders until the update download lands.
void TForm1::TabSheet4Show() {}
void TForm1::Button16Click() {}
void TForm1::Button17Click() {}
void TForm1::Button18Click() {}
void TForm1::httpWorkBegin(glossaro::HttpClient::Direction, qint64) {}
void TForm1::httpWork(glossaro::HttpClient::Direction, qint64) {}
void tupdate::Execute() {}
