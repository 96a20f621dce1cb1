// The step sequencer: tempo, run state, pattern selection, step timing. A
// private member of Zuz303: zuz303_sequencer.cpp works on it; other topics go
// through Zuz303's methods.
#pragma once

#include <cstdint>

struct Zuz303SequencerState {
    double tempo = 120.0;
    int32_t currentPattern = 0;
    volatile int32_t running = 0;
    int32_t sequencerStep = 0;
    int32_t editStep = 0;
    int32_t pitchMode = 0;
    int32_t nextPattern = 0;
    double samplesPer16th = 5512.5;
    int32_t stepClock = 10000000;  // 0: a step starts at the next tick
    double stepPosition = 0.0;     // samples into the current note, remainder carried
    int32_t stepLength = 1;        // current note length in steps
    int32_t swingIndex = 0;
    double shuffleAmount = 0.0;
    double tempoScale = 1.0;
    int32_t stepSlide = 0;
    uint8_t soundingNotes[128] = {};  // notes sent to MIDI out and not yet released
};
