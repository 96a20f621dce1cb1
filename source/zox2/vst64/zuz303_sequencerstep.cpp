// A sequencer step's pitch in this build (the VCOTuning base) and where its gate closes.
#include "zuz303.h"

#include <cmath>

float Zuz303::stepFrequency(int key) const
{
    const float base = (float)((double)settings.vcoTuning - 0.5 + 2.0);
    const float exponent = (float)((key + 3) / 12.0);
    return (float)(6.875 * std::pow((double)base, (double)exponent));
}

double Zuz303::gateCloseOffset() const
{
    return 0.5;
}
