// The sequencer's per-sample clock. Inline, so the voice loop counts the
// common tick (inside a step, nothing due) without a call.
#pragma once

#include "zuz303.h"

namespace zuz303clock {
constexpr double kBoundarySlack = 1e-6;  // samples
}

inline double Zuz303::sequencerTempoScale(bool triplet) const
{
    double scale = 1.0;
    if (settings.clockSync == 1)
        scale *= 2.0;
    if (triplet)
        scale *= settings.tripletScale;
    return scale;
}

inline double Zuz303::swungDuration(bool triplet, double divisor) const
{
    const double s = sequencer.shuffleAmount;
    if (triplet) {
        const double swing[3] = {1.0 - 2.0 * s / 3.0, 1.0 + s / 3.0, 1.0 + s / 3.0};
        return sequencer.samplesPer16th * swing[sequencer.swingIndex % 3] / divisor;
    }
    const double swing[2] = {1.0 - s, 1.0 + s};
    return sequencer.samplesPer16th * swing[sequencer.swingIndex % 2] / divisor;
}

inline void Zuz303::wrapSwingIndex(bool triplet)
{
    const int cycle = triplet ? 3 : 2;
    if (sequencer.swingIndex >= cycle)
        sequencer.swingIndex -= cycle;
}

inline void Zuz303::tickSequencer(double gateOffset)
{
    if (sequencer.currentPattern < 0 || sequencer.currentPattern >= kNumPatterns ||
        (sequencer.stepClock == 0 && sequencer.running)) {
        RunSequencer();
        return;
    }
    const bool triplet = getCurrentPatternPtr()->getTriplet() != 0;
    const double scale = sequencerTempoScale(triplet);
    if (!sequencer.running) {  // stopped: the clock only keeps its divisor
        sequencer.tempoScale = scale;
        return;
    }
    // A TripletScale of 0 or less from a settings file would stop the clock.
    const double duration = swungDuration(triplet, scale > 0.0 ? scale : 1.0);
    const double position = sequencer.stepPosition + 1.0;
    const bool stepEnds = position > sequencer.stepLength * duration + zuz303clock::kBoundarySlack;
    const bool gateEnds = !sequencer.stepSlide && getVoiceGate() &&
                          position > (sequencer.stepLength - gateOffset) * duration + zuz303clock::kBoundarySlack;
    if (stepEnds || gateEnds) {
        RunSequencer();
        return;
    }
    sequencer.tempoScale = scale;
    countSliceSample();
    wrapSwingIndex(triplet);
    sequencer.stepPosition = position;
    sequencer.stepClock += 1;
}
