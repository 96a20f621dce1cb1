/*
 * Keeps one MIDI key number per key slot, with -1 for an empty slot. Through setMapping, a key
 * sits in at most one slot. Slots are read and written as plain text, one number per line.
 */
#include "midikeymapping.h"

#include <cstring>

MidiKeyMapping::MidiKeyMapping()
{
    for (SharedValue<int32_t>& k : key)
        k = -1;
}

int MidiKeyMapping::getMapping(int slot) const
{
    if (slot < 0 || slot >= kNumKeySlots)
        return -1;
    return key[slot];
}

int MidiKeyMapping::isMapped(int k) const
{
    for (int i = 0; i < kNumKeySlots; ++i)
        if (key[i] == k)
            return i;
    return -1;
}

void MidiKeyMapping::setMapping(int slot, int k)
{
    if (slot < 0 || slot >= kNumKeySlots)
        return;
    const int old = isMapped(k);
    // Setting a key on the slot that already holds it clears that slot, then sets it again, so
    // nothing changes.
    if (old >= 0)
        key[old] = -1;
    key[slot] = k;
}

int MidiKeyMapping::readFromStream(FILE* file, int count)
{
    if (!file || count < 0 || count > kNumKeySlots)
        return 0;
    int read = 0;
    for (; read < count; ++read) {
        int value;
        if (std::fscanf(file, "%d", &value) != 1)
            break;
        // Read values are stored as they stand: there is no range check and no check for a
        // duplicated key.
        key[read] = value;
    }
    return read;
}

int MidiKeyMapping::writeToStream(FILE* file) const
{
    if (!file)
        return 0;
    std::fprintf(file, "MidiKeyMapping = %d\n", kNumKeySlots);
    for (int32_t k : key)
        std::fprintf(file, "%d\n", (int)k);
    return 1;
}

void MidiKeyMapping::getMappingNoteText(int k, char* text)
{
    static const char names[] = "C-C#D-D#E-F-F#G-G#A-A#B-";
    if (!text)
        return;
    // Maps read from a file are taken as written; a number that is no MIDI
    // key must not index the name table.
    if (k < 0 || k > 127) {
        std::strcpy(text, "---");
        return;
    }
    const int n = k % 12;
    // Key 61 gives 61 % 12 = 1, so "C#", and 61 / 12 = 5, so "C#5". The text buffer must hold at
    // least 8 bytes.
    std::snprintf(text, 8, "%c%c%d", names[2 * n], names[2 * n + 1], k / 12);
}
