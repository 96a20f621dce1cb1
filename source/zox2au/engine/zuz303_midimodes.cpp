// MIDI modes of the 32-bit engine: mode 2 plays notes, modes 0 and 1 select
// patterns; a slid-to key folds down above 71.
#include "zuz303.h"

#include <cstdio>

bool Zuz303::midiModePlaysNotes() const
{
    return settings.midiMode == 2;
}

bool Zuz303::midiModeSelectsPatterns() const
{
    return settings.midiMode == 0 || settings.midiMode == 1;
}

int Zuz303::slideFoldLimit() const
{
    return 71;
}

void Zuz303::HandleMidiWithMidiKeyProgramming(int channel, int status, int data1, int data2)
{
    std::printf("HandleMidiWithMidiKeyProgramming: channel:%d status:%d param1:%d param2:%d\n", channel, status,
                data1, data2);
    const int type = status & 0xF0;
    if (midiModeSelectsPatterns() && (type == 0x90 || type == 0x80)) {
        if (channel == 1) {
            if (type == 0x90 && (data2 & 0x7F) > 0)
                MidiKeyProgramming(data1 & 0x7F, data2 & 0x7F);
            return;
        }
        if (channel != 0)
            return;
        HandleMidiSelectingPatterns(channel, status, data1, data2);  // channel 0 only selects patterns
        return;
    }
    HandleMidi(channel, status, data1, data2);
}
