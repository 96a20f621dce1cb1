// One pattern of the step sequencer and one of its steps. Both records are
// stored byte for byte in the host chunk and in pattern files: the layout is
// a fixed format.
#pragma once

#include "relaxedaccess.h"

#include <cstdint>
#include <cstdio>

class Zuz303PatternMetaData;

enum {
    kStepGate = 0x01,
    kStepUp = 0x02,
    kStepDown = 0x04,
    kStepSlide = 0x08,
    kStepAccent = 0x10,
    kStepTie = 0x20,
    kStepRestMark = 0x40,
    kStepNoteMark = 0x80,
};

constexpr int kPatternMaxSteps = 64;
constexpr uint32_t kPatternLengthMask = 0x7F;
constexpr uint32_t kPatternShuffleMask = 0xFF00;
constexpr uint32_t kPatternTripletBit = 0x80000000u;

// Aligned to its size: a step is loaded and stored whole (relaxedaccess.h).
struct alignas(2) step_t {
    uint8_t pitch = 0;  // semitone within the octave; sequencer uses pitch & 0x1F
    uint8_t flags = 0;  // gate, up, down, slide, accent, tie, rest mark, note mark

    int isGateOn() const { return flags & 1; }
    int isUp() const { return (flags >> 1) & 1; }
    int isDown() const { return (flags >> 2) & 1; }
    int isSlide() const { return (flags >> 3) & 1; }
    int isAccent() const { return (flags >> 4) & 1; }
    int isTie() const { return (flags >> 5) & 1; }
    int isNote() const { return (flags >> 7) & 1; }

    // Callers pass 0 or 1; only the low bit is used so nothing else is touched.
    void setGate(int on) { setBit(0, on); }
    void setUp(int on) { setBit(1, on); }
    void setDown(int on) { setBit(2, on); }
    void setSlide(int on) { setBit(3, on); }
    void setAccent(int on) { setBit(4, on); }
    void setTie(int on) { setBit(5, on); }

    // ---- pitch text of the text form ----
    // Three characters and a terminator, e.g. "C#4": upper-case name, octave digit.
    void getPitchText(char* text) const;
    // Name in either case plus an octave digit; 1 when the name matched (pitch
    // and octave flags set), else 0 and nothing changes.
    int setPitchText(const char* text);
    // ---- (end of pitch text) ----

private:
    void setBit(int bit, int on) { flags = (uint8_t)((flags & ~(1u << bit)) | ((on & 1u) << bit)); }
};

// The flags word and the steps are private and read and written whole
// (relaxed atomic accesses, one step's two bytes at once): the editor and MIDI
// key programming edit the pattern the sequencer plays on the audio thread.
// Whole-pattern copies go step by step the same way.
class Zuz303Pattern {
public:
    Zuz303Pattern() = default;
    Zuz303Pattern(const Zuz303Pattern& o) { copyFrom(o); }
    Zuz303Pattern& operator=(const Zuz303Pattern& o)
    {
        if (&o != this)
            copyFrom(o);
        return *this;
    }

    int getLength() const { return (int)(getPatternFlags() & kPatternLengthMask); }
    int GetLength() const { return getLength(); }
    void setLength(int n);
    int getShuffle() const { return (int)((getPatternFlags() & kPatternShuffleMask) >> 8); }
    void setShuffle(int v) { storeFlags((getPatternFlags() & ~kPatternShuffleMask) | ((uint32_t)(v & 0xFF) << 8)); }
    int getTriplet() const { return (getPatternFlags() & kPatternTripletBit) ? 1 : 0; }
    void setTriplet(int on) { storeFlags((getPatternFlags() & ~kPatternTripletBit) | ((uint32_t)(on & 1) << 31)); }
    uint32_t getPatternFlags() const { return relaxedLoad(flags); }
    // The whole word, as a restored chunk or a file brings it; the length
    // field is clamped into 1..64 so the sequencer never sees 0 or > 64.
    void setPatternFlags(uint32_t word);
    static uint32_t clampFlagsLength(uint32_t word);
    // The word as it stands, unclamped: a chunk image in the other byte order.
    void storeFlags(uint32_t word) { relaxedStore(flags, word); }

    // Step i (0..63) by value: a change goes back through StoreNote.
    step_t FetchNote(int i) const { return relaxedLoad(steps[i]); }
    void StoreNote(int i, step_t step) { relaxedStore(steps[i], step); }
    int getNoteLength(int i) const;
    int getNotePitch(int i) const;
    int getNoteFlags(int i) const { return (int)(int8_t)FetchNote(i).flags; }
    int getNoteTime(int n) const;

    void Copy(const Zuz303Pattern* source);
    void Clear() { Clear(1); }
    void Clear(int gateOn);
    void Transpose(int semitones);
    void Shift(int steps);
    void NotesOff();
    void AccentsOff();
    void SlidesOff();
    void Randomize();
    void RandomizePitches();
    void AlterPattern();
    void ConvertTies();
    void setFrom(int n, const int* notes, const int* gates, const int* accents, const int* slides, int doPitch,
                 int doGate, int doAccent, int doSlide);

    // ---- text form ----
    // One text block: with a path the file is written (or read) and closed;
    // with a null path the block goes to (or comes from) the open stream.
    int Save(const char* path, FILE* stream, const Zuz303PatternMetaData* meta) const;
    int Load(const char* path, FILE* stream, Zuz303PatternMetaData* meta);
    // One block from / to an open stream; readBlock is false when the input
    // ended before a block.
    bool readBlock(FILE* stream, Zuz303PatternMetaData* meta);
    void writeBlock(FILE* stream, const Zuz303PatternMetaData* meta) const;
    // ---- (end of text form) ----

private:
    void copyFrom(const Zuz303Pattern& o)
    {
        storeFlags(o.getPatternFlags());
        for (int i = 0; i < kPatternMaxSteps; ++i)
            StoreNote(i, o.FetchNote(i));
    }
    // Each step of the first length through change (a step_t&), in order.
    template <class Change>
    void changeSteps(Change change)
    {
        const int length = getLength();
        for (int i = 0; i < length; ++i) {
            step_t s = FetchNote(i);
            change(s);
            StoreNote(i, s);
        }
    }

    uint32_t flags = 16;  // length 16, no shuffle, no triplet
    step_t steps[kPatternMaxSteps] = {};
};

static_assert(sizeof(step_t) == 2, "step_t is stored raw");
static_assert(sizeof(Zuz303Pattern) == 132, "Zuz303Pattern is stored raw");
