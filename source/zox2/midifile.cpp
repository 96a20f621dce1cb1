/*
 * Builds one track of note events in memory and writes it out as a Standard MIDI File. add masks
 * and clamps each event into the fixed events array. writeTrack writes the header chunk, then
 * counts the bytes of the track chunk in a first pass, because its length field comes before the
 * data. A second pass writes each event as a variable-length delta followed by status, note and
 * velocity bytes, then the end-of-track event. fgetu_m and fgetvar_m read the same encodings back.
 */
#include "midifile.h"

#include "fileio.h"

int MidiTrack::add(int type, int delta, int channel, int note, int velocity)
{
    // A full track refuses the event, so count never passes kMidiTrackMaxEvents.
    if (count >= kMidiTrackMaxEvents)
        return 0;
    Event& e = events[count++];
    // A negative delta becomes 0. The masks keep channel within 0..15 and note and velocity within
    // 0..127, so each fits its byte.
    e.delta = delta < 0 ? 0 : delta;
    e.type = type;
    e.channel = channel & 0x0F;
    e.note = note & 0x7F;
    e.velocity = velocity & 0x7F;
    return 1;
}

int MidiTrack::addNoteOn(int delta, int channel, int note, int velocity)
{
    // writeTrack shifts the type into the high nibble: note-on on channel 2 gives status 0x92.
    return add(9, delta, channel, note, velocity);
}

int MidiTrack::addNoteOff(int delta, int channel, int note, int velocity)
{
    return add(8, delta, channel, note, velocity);
}

int fputvar_m(uint32_t value, FILE* stream)
{
    value &= 0x0FFFFFFF;  // the format carries 28 bits
    unsigned char bytes[4];
    int n = 0;
    // Groups are collected low first and written in reverse: 200 gives 0x48, then 0x81, so the
    // file holds 0x81 0x48.
    bytes[n++] = value & 0x7F;
    while ((value >>= 7) != 0)
        bytes[n++] = (unsigned char)(0x80 | (value & 0x7F));
    for (int i = n - 1; i >= 0; --i)
        std::fputc(bytes[i], stream);
    return n;
}

uint32_t fgetu_m(FILE* stream)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = std::fgetc(stream);
        // End of file gives 0, the same as a stored zero.
        if (c == EOF)
            return 0;
        v = (v << 8) | (uint32_t)c;
    }
    return v;
}

uint32_t fgetvar_m(FILE* stream)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = std::fgetc(stream);
        if (c == EOF)
            break;
        v = (v << 7) | (uint32_t)(c & 0x7F);
        if (!(c & 0x80))
            break;
    }
    return v;
}

namespace {
void put32(uint32_t v, FILE* f)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        std::fputc((int)((v >> shift) & 0xFF), f);
}
}  // namespace

int MidiTrack::writeTrack(const char* path)
{
    AtomicFileWriter out(path);
    FILE* f = out.file();
    if (!f)
        return 0;
    std::fwrite("MThd", 1, 4, f);
    put32(6, f);
    // Format 1, one track, then ppq as the division, high byte first.
    const unsigned char header[6] = {0, 1, 0, 1, (unsigned char)((ppq >> 8) & 0xFF), (unsigned char)(ppq & 0xFF)};
    std::fwrite(header, 1, sizeof(header), f);
    std::fwrite("MTrk", 1, 4, f);

    uint32_t length = 4;  // the end-of-track event
    for (int i = 0; i < count; ++i) {
        uint32_t d = (uint32_t)events[i].delta & 0x0FFFFFFF;
        // This counts the bytes the same way fputvar_m does, so the length matches what is
        // written: delta 200 takes 2 bytes, making a 5-byte event.
        int n = 1;
        while ((d >>= 7) != 0)
            ++n;
        length += (uint32_t)n + 3;
    }
    put32(length, f);
    for (int i = 0; i < count; ++i) {
        const Event& e = events[i];
        fputvar_m((uint32_t)e.delta, f);
        std::fputc((e.type << 4) | e.channel, f);
        std::fputc(e.note, f);
        std::fputc(e.velocity, f);
    }
    const unsigned char end[4] = {0x00, 0xFF, 0x2F, 0x00};
    std::fwrite(end, 1, sizeof(end), f);
    return out.commit() ? 1 : 0;
}
