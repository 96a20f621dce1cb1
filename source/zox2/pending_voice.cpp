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
void Zuz303::NoteOff(int, int) {}
void Zuz303::NoteOn(int, int, int) {}
void Zuz303::SlideTo(int, int, int) {}
int Zuz303::blockProcess303(float* buffer, int count, bool clear)
{
    if (clear && count > 0)
        std::memset(buffer, 0, sizeof(float) * (size_t)count);
    return 1;
}
