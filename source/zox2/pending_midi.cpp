// Placeholders until MIDI input exists; its own file replaces this one.
#include "zuz303.h"

void Zuz303::resetMidiInput() {}
void Zuz303::setMidiMode(int mode) { midiMode = mode; }
void Zuz303::setMidiLearn(int)
{
    touchedParameter = -1;
    touchedButton = -1;
}
void Zuz303::clearKeyProgrammingLatch() {}
void Zuz303::setDefaultKeyMap() {}
void Zuz303::setDefaultControllerMap() {}
int Zuz303::LookupCC(int) { return -1; }
