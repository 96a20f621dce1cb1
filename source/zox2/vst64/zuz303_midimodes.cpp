// Which MIDI mode plays notes in this build, and where a slid-to key folds down.
#include "zuz303.h"

bool Zuz303::midiModePlaysNotes() const
{
    return settings.midiMode == kMidiModeSynth;
}

bool Zuz303::midiModeSelectsPatterns() const
{
    return settings.midiMode == kMidiModePattern;
}

int Zuz303::slideFoldLimit() const
{
    return 83;
}
