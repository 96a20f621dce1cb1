// Placeholders until the voice exists; the voice's own files replace this one.
#include "zuz303.h"

#include <cstring>

void Zuz303::initVoiceRunningValues() {}
void Zuz303::buildLookupTables() {}
void Zuz303::createWavetables() {}
void Zuz303::initVoiceDefaults() {}
void Zuz303::initVoiceConstants() {}
void Zuz303::setAccentCarryFactor(float) {}
void Zuz303::releaseWavetables() {}
void Zuz303::silenceVoice() {}
// Clears the held flag, the gate and the slide together.
void Zuz303::NoteOff(int, int)
{
    noteHeld = false;
    voiceGate = 0;
    slideActive = 0;
}
void Zuz303::NoteOn(int note, int velocity, int)
{
    lastNote = note;
    noteHeld = true;
    // Only a velocity strictly above accentVelocity gives an accent. A velocity equal to it plays
    // unaccented.
    voiceAccent = noteAccent = velocity > accentVelocity;
    slideActive = 0;
    voiceGate = 1;
    // Only NoteOn sets the trigger and the gate. SlideTo changes the note and accent but leaves
    // both as they are.
    voiceTrigger = 1;
}
void Zuz303::SlideTo(int note, int velocity, int)
{
    lastNote = note;
    voiceAccent = noteAccent = velocity > accentVelocity;
    slideActive = 1;
}
int Zuz303::blockProcess303(float* buffer, int count, bool clear)
{
    // Zeroes the buffer only when asked and when count is positive. The result is 1 in every case.
    if (clear && count > 0)
        std::memset(buffer, 0, sizeof(float) * (size_t)count);
    return 1;
}
