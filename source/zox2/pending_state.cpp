// Placeholders until the controller-map files exist; their own file replaces
// this one.
#include "zuz303.h"

int Zuz303::ReadMidiCC(const char*) { return 0; }
int Zuz303::WriteMidiCC(const char*) { return 0; }
