// The life cycle's state: instance number, data folder, editor flag,
// diagnostic ring and work buffers. A private member of Zuz303: zuz303.cpp
// works on it; other topics go through Zuz303's methods.
#pragma once

#include <atomic>
#include <cstdint>

enum {
    kRenderBufferSize = 44100,
    kDataPathSize = 1024,
    // The largest block size taken from a host (about 24 s at 44.1 kHz, far
    // beyond what hosts send even when rendering offline).
    kMaxBlockSize = 1 << 20,
};

struct Zuz303LifeState {
    int32_t instanceNumber = 0;
    char dataFolder[kDataPathSize];
    // Raised by whichever thread changed what the editor shows (the audio
    // thread among them), taken by the editor's idle: released and acquired,
    // so the idle that sees it sees the change.
    std::atomic<int32_t> guiShouldUpdate{0};
    float probeRing[1024];
    int32_t probePosition = 0;
    float probePrevious = 0.f;  // the last value tapped
    int32_t probeCalls = 0;     // taps since the ring was last lined up
    float* renderBuffer = nullptr;
    float* spareBuffer = nullptr;
    float* oversampleBuffers[2] = {nullptr, nullptr};
};
