// Wave playback: the two buffers and the play position. A private member of
// Zuz303: zuz303_wave.cpp works on it; other topics go through Zuz303's
// methods.
#pragma once

#include "sharedvalue.h"
#include "wavebuffer.h"
#include <cstdint>

struct Zuz303WaveState {
    WaveBuffer waveBufferStore[2];
    WaveBuffer* waveBuffers[2] = {&waveBufferStore[0], &waveBufferStore[1]};
    SharedValue<int32_t> playWave{0};  // the analyzer switches it while the audio thread plays
    double wavePlayPosition = 0.0;  // in buffer-0 samples; kept while playback is off
};
