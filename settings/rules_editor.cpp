#include "app/tform1.h"

// Placeholders until the rules editor lands.
void TForm1::Button13Click() {}
void TForm1::ListView2MouseDown(Qt::MouseButton, const QPoint&) {}
void TForm1::MenuItem7Click() {}
