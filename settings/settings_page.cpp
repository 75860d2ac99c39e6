#include "app/tform1.h"

// Placeholders until the settings page lands.
void TForm1::ReadSettings() {}
void TForm1::WriteSettings() {}
void TForm1::TabSheet3Show() {}
void TForm1::Button12Click() {}
void TForm1::Button15Click() {}
