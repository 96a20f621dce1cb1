// Placeholders until the settings files and the pattern edits exist; their
// own files replace this one.
#include "zuz303.h"

#include <cstring>

void Zuz303::setPreferenceDefaults() {}
int Zuz303::ReadConfig(const char*) { return 1; }
int Zuz303::ReadMidiCC(const char*) { return 0; }
int Zuz303::WriteMidiCC(const char*) { return 0; }
