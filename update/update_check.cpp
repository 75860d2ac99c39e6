#include "app/tform1.h"

// Placeholder until the update check lands.
void TForm1::Button14Click() {}
