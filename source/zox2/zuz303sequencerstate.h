// The step sequencer: tempo, run state, pattern selection, step timing. A
// private member of Zuz303: zuz303_sequencer.cpp works on it; other topics go
// through Zuz303's methods. What the editor shows of it, and the audio thread
// moves, is held in SharedValue: the editor reads it whole on its own thread.
#pragma once

#include "sharedvalue.h"
#include "singlewriterqueue.h"

#include <cstdint>

// A start, a stop, a rewind or an auditioned note the main thread asks of
// the audio thread.
struct Zuz303RunRequest {
    enum Kind : uint8_t { kStart, kStop, kRunFlag, kRewind, kNoteOn, kNoteOff };
    Kind kind = kStart;
    uint8_t value = 0;     // kRunFlag: the flag; kNoteOn, kNoteOff: the note
    uint8_t velocity = 0;  // kNoteOn
};

struct Zuz303SequencerState {
    static constexpr int kRunRequestSlots = 16;
    SharedValue<double> tempo{120.0};
    SharedValue<int32_t> currentPattern{0};
    SharedValue<int32_t> running{0};
    // The main thread's Run/Stop, play and audition presses; the audio thread applies
    // each whole at the start of its next block. requestedRun is the run
    // flag they leave (the main thread's own, shown while they wait).
    SingleWriterQueue<Zuz303RunRequest, kRunRequestSlots> runRequests;
    SharedValue<int32_t> requestedRun{0};
    // The main thread's own: presses taken whose release is still to come;
    // each keeps a slot free that only a release may take.
    int32_t releasesOwed = 0;
    SharedValue<int32_t> sequencerStep{0};
    SharedValue<int32_t> editStep{0};
    SharedValue<int32_t> pitchMode{0};
    SharedValue<int32_t> nextPattern{0};  // the editor and MIDI pattern select both write it
    SharedValue<double> samplesPer16th{5512.5};  // the audio thread sets it every block; the analyzer reads it
    int32_t stepClock = 10000000;  // 0: a step starts at the next tick
    double stepPosition = 0.0;     // samples into the current note, remainder carried
    int32_t stepLength = 1;        // current note length in steps
    int32_t swingIndex = 0;
    double shuffleAmount = 0.0;
    double tempoScale = 1.0;
    int32_t stepSlide = 0;
    uint8_t soundingNotes[128] = {};  // notes sent to MIDI out and not yet released
};
