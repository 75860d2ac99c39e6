#include "app/tform1.h"

// Placeholders until the dictionary page lands.
void TForm1::Button6Click() {}
void TForm1::Button7Click() {}
void TForm1::Button8Click() {}
void TForm1::Button11Click() {}
