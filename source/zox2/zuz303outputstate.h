// The audio block path and the MIDI output queue. A private member of Zuz303:
// zuz303_audio.cpp works on it; other topics go through Zuz303's methods.
#pragma once

#include "aeffectx.h"
#include "zox2distortion.h"
#include <atomic>
#include <cstdint>

struct Zuz303OutputState {
    static constexpr int kMidiOutQueueSize = 64;
    int32_t sliceOffset = 0;   // block position of the slice being rendered
    int32_t sliceSamples = 0;  // sequencer ticks since the slice started
    int32_t blockFrames = 0;   // length of the host block being rendered (0 outside one)
    float currentVolume = 0.f;
    ZOX2Distortion distortion;
    VstMidiEvent midiOutQueue[kMidiOutQueueSize];
    std::atomic<int32_t> midiOutCount{0};
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kMidiOutQueueSize];
    } midiOutEvents{};
};
