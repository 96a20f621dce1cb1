// A sequencer step's pitch in the 32-bit engine (the note tables TuningMode
// picks) and where its gate closes.
#include "zuz303.h"

float Zuz303::stepFrequency(int key) const
{
    return noteFrequency(key);
}

double Zuz303::gateCloseOffset() const
{
    return 0.49;
}
