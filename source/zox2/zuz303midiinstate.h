// MIDI input: the event queue, the controller map, learn and key programming.
// A private member of Zuz303: zuz303_midi.cpp and zuz303_midimap.cpp work on
// it; other topics go through Zuz303's methods. The learn markers and the
// two maps are SharedValues: the audio thread learns into them while the
// editor shows them, and the editor reads map files into them while the
// audio thread plays.
#pragma once

#include "aeffectx.h"
#include "midikeymapping.h"
#include "sharedvalue.h"
#include <algorithm>
#include <cstdint>
#include <iterator>

struct Zuz303MidiInState {
    enum { kMidiInQueueSize = 64, kMidiCCMapSize = 128 };
    Zuz303MidiInState() { std::fill(std::begin(midiCCMap), std::end(midiCCMap), -1); }
    SharedValue<int32_t> touchedParameter{-1};
    SharedValue<int32_t> touchedButton{-1};
    SharedValue<int32_t> midiLearn{0};
    int32_t keyProgrammingLatch = 0;
    bool keyProgrammingHeldOff = false;  // while a key may only select a pattern
    // Every controller unassigned until the defaults are set: the settings
    // read before them move parameters, whose controller echo reads the map.
    SharedValue<int32_t> midiCCMap[kMidiCCMapSize];
    MidiKeyMapping midiKeyMapping;
    uint8_t heldKeys[128] = {};
    // Recorded on receipt; nothing reads them.
    int32_t lastKeyIn = 0;
    int32_t lastVelocityIn = 0;
    int32_t sustainPedal = 0;
    int32_t pitchBendIn = 8192;
    VstMidiEvent midiInQueue[kMidiInQueueSize];
    int32_t midiInQueueCount = 0;
};
