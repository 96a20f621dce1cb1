// A single MIDI track held in memory and written as a Standard MIDI File
// (format 1, one track). Used to export a pattern.
#pragma once

#include <cstdint>
#include <cstdio>

enum { kMidiTrackMaxEvents = 1024 };

class MidiTrack {
public:
    explicit MidiTrack(int ppq = 96) : ppq(ppq) {}
    virtual ~MidiTrack() = default;

    // Each returns 1, or 0 when the track is full.
    int addNoteOn(int delta, int channel, int note, int velocity);
    int addNoteOff(int delta, int channel, int note, int velocity);

    // 1 when written, 0 when the file cannot be created or written.
    int writeTrack(const char* path);

    struct Event {
        int32_t delta;  // ticks since the previous event
        int32_t type;   // 9 note on, 8 note off
        int32_t channel;
        int32_t note;
        int32_t velocity;
    };
    Event events[kMidiTrackMaxEvents];
    int32_t count = 0;
    int32_t ppq = 96;

private:
    int add(int type, int delta, int channel, int note, int velocity);
};

// Variable-length quantity (7 bits a byte, most significant group first);
// returns the number of bytes written.
int fputvar_m(uint32_t value, FILE* stream);
// Big-endian 32-bit read; 0 at end of file.
uint32_t fgetu_m(FILE* stream);
// Variable-length read of at most four bytes (the format's limit).
uint32_t fgetvar_m(FILE* stream);
