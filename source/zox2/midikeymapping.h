// The MIDI key assigned to each programming function when keys drive the
// front-panel buttons. Stored in "MidiCC.ini" after the controller map.
#pragma once

#include "sharedvalue.h"

#include <cstdint>
#include <cstdio>

enum MidiKeySlot {
    kKeySlotBase = 0,  // first of 13 note keys
    kKeySlotDown,
    kKeySlotUp,
    kKeySlotAccent,
    kKeySlotSlide,
    kKeySlotRunStop,
    kKeySlotPitchMode,
    kKeySlotForward,
    kKeySlotBack,
    kKeySlotEditZero,
    kKeySlotPatternLatch,
    kKeySlotClear,
    kKeySlotGate,
    kNumKeySlots
};

class MidiKeyMapping {
public:
    MidiKeyMapping();

    int getCount() const { return kNumKeySlots; }
    int getMapping(int slot) const;  // key number, or -1
    int isMapped(int key) const;     // first slot holding the key, or -1
    // A key lives in one slot at most: setting it elsewhere frees the old slot.
    void setMapping(int slot, int key);

    // count numbers, one a line, into slots 0..count-1; a count outside
    // 0..13 reads nothing. Returns the number of slots read.
    int readFromStream(FILE* file, int count);
    int writeToStream(FILE* file) const;

    // "C-4" for key 48, "C#5" for key 61; "---" for anything that is no key.
    static void getMappingNoteText(int key, char* text);

    // The audio thread learns keys into it while the editor shows them.
    SharedValue<int32_t> key[kNumKeySlots];
};
