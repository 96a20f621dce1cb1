// Placeholders until the voice exists; the voice's own files replace this one.
#include "zuz303.h"

void Zuz303::initVoiceRunningValues() {}
void Zuz303::buildLookupTables() {}
void Zuz303::createWavetables() {}
void Zuz303::initVoiceDefaults() {}
void Zuz303::initVoiceConstants() {}
void Zuz303::setAccentCarryFactor(float) {}
void Zuz303::releaseWavetables() {}
void Zuz303::silenceVoice() {}
void Zuz303::NoteOff()
{
    noteHeld = false;
    voiceGate = 0;
    slideActive = 0;
}
void Zuz303::NoteOn(int note, int velocity)
{
    lastNote = note;
    noteHeld = true;
    voiceAccent = noteAccent = velocity > accentVelocity;
    slideActive = 0;
    voiceGate = 1;
    voiceTrigger = 1;
}
void Zuz303::SlideTo(int note, int velocity)
{
    lastNote = note;
    voiceAccent = noteAccent = velocity > accentVelocity;
    slideActive = 1;
}
