// The pattern: its steps and flags, the pattern edits, and its text form
// (one block of a pattern file).
#include "zuz303pattern.h"

#include "fileio.h"
#include "textlines.h"
#include "zuz303patternmetadata.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Keeps a step count inside 1..kPatternMaxSteps, so 0 becomes 1 and 100 becomes 64.
int clampLength(int n)
{
    return n < 1 ? 1 : (n > kPatternMaxSteps ? kPatternMaxSteps : n);
}
}  // namespace

void Zuz303Pattern::setLength(int n)
{
    // Only the length field changes; shuffle and triplet bits stay as they were.
    storeFlags((getPatternFlags() & ~kPatternLengthMask) | (uint32_t)clampLength(n));
}

uint32_t Zuz303Pattern::clampFlagsLength(uint32_t word)
{
    // Clamps the length field and passes every other bit through, so 0x00000280 (length 0, shuffle
    // 2) becomes 0x00000281.
    return (word & ~kPatternLengthMask) | (uint32_t)clampLength((int)(word & kPatternLengthMask));
}

void Zuz303Pattern::setPatternFlags(uint32_t word)
{
    // Every whole flags word from outside goes through the clamp, so getLength never returns 0 or
    // more than 64.
    storeFlags(clampFlagsLength(word));
}

int Zuz303Pattern::getNoteLength(int i) const
{
    const int length = getLength();
    // Counts the step itself plus each tie step that directly follows it within the length: ties
    // on steps 3 and 4 give getNoteLength(2) == 3.
    int n = 1;
    for (int j = i + 1; j < length && FetchNote(j).isTie(); ++j)
        ++n;
    return n;
}

int Zuz303Pattern::getNotePitch(int i) const
{
    const step_t s = FetchNote(i);
    // The low five bits plus or minus an octave from the up and down flags: pitch 5 with up gives
    // 17, with both flags it stays 5.
    return (s.pitch & 0x1F) + 12 * s.isUp() - 12 * s.isDown();
}

int Zuz303Pattern::getNoteTime(int n) const
{
    const int length = getLength();
    int count = 0;
    // Walks the steps counting note marks and returns that step's mark once the count reaches n +
    // 1; with too few marks it falls back to the step just past the length, which exists only when
    // the length is below 64.
    for (int i = 0; i < length; ++i) {
        const int note = FetchNote(i).isNote();
        count += note;
        if (count == n + 1)
            return note;
    }
    return length < kPatternMaxSteps ? FetchNote(length).isNote() : 0;
}

void Zuz303Pattern::Copy(const Zuz303Pattern* source)
{
    // A null source or a copy onto itself leaves the pattern untouched.
    if (source && source != this)
        *this = *source;
}

void Zuz303Pattern::Clear(int gateOn)
{
    // Clears triplet, but leaves length and shuffle; only the first length steps are reset, so
    // steps beyond keep their content.
    setTriplet(0);
    const int length = getLength();
    step_t cleared;
    cleared.flags = gateOn ? kStepGate : 0;
    for (int i = 0; i < length; ++i)
        StoreNote(i, cleared);
}

void Zuz303Pattern::Transpose(int semitones)
{
    changeSteps([semitones](step_t& s) {
        // Works on the signed pitch with octave flags folded in, then folds back by at most one
        // octave each way: pitch 5 with up (17) plus 3 is 20, which becomes 8 with up; pitch 2
        // minus 5 is -3, which becomes 9 with down. Values still out of range after one fold are
        // clamped at 0 or kept in the low five bits.
        int e = (int8_t)s.pitch + 12 * s.isUp() - 12 * s.isDown() + semitones;
        int up = 0, down = 0;
        if (e > 12) {
            e -= 12;
            up = 1;
        }
        if (e < 0) {
            e += 12;
            up = 0;
            down = 1;
        }
        if (e < 0)
            e = 0;
        s.pitch = (uint8_t)(e & 0x1F);
        // Mask 0xF9 clears up and down before the new ones are set; gate, slide, accent and the
        // mark bits survive.
        s.flags = (uint8_t)((s.flags & 0xF9) | up * kStepUp | down * kStepDown);
    });
}

void Zuz303Pattern::Shift(int n)
{
    const int length = getLength();
    // Any amount is a rotation; reducing it keeps the index inside the pattern.
    n %= length;
    // Reads from a snapshot so that steps already overwritten in this loop are not read again.
    const Zuz303Pattern copy = *this;
    for (int i = 0; i < length; ++i) {
        int s = i - n;
        if (s < 0)
            s += length;
        // A negative n keeps its sign after %, so i - n can reach up to 2 * length - 2; this folds
        // it back: length 16, n = -3, i = 14 reads step 1.
        if (s >= length)
            s -= length;
        StoreNote(i, copy.FetchNote(s));
    }
}

void Zuz303Pattern::NotesOff()
{
    // Mask 0xDE clears the gate and tie bits together.
    changeSteps([](step_t& s) { s.flags &= 0xDE; });
}

void Zuz303Pattern::AccentsOff()
{
    changeSteps([](step_t& s) { s.flags &= 0xEF; });
}

void Zuz303Pattern::SlidesOff()
{
    changeSteps([](step_t& s) { s.flags &= 0xF7; });
}

void Zuz303Pattern::Randomize()
{
    changeSteps([](step_t& s) {
        const int accent = std::rand() % 2;
        // Gate on about three times in four, slide about one in three; up and down are drawn
        // separately, so a step can get both.
        const int gate = (std::rand() & 3) != 0;
        const int slide = std::rand() % 3 == 0;
        const int up = std::rand() % 2;
        const int down = std::rand() % 2;
        // Pitch 0..13 covers one octave plus a step, within the five bits the sequencer reads.
        s.pitch = (uint8_t)(std::rand() % 14);
        s.flags = (uint8_t)(gate | up * kStepUp | down * kStepDown | slide * kStepSlide | accent * kStepAccent);
    });
}

void Zuz303Pattern::RandomizePitches()
{
    changeSteps([](step_t& s) {
        (void)std::rand();
        (void)std::rand();
        // Only the pitch changes; every flag of the step is kept.
        s.pitch = (uint8_t)(std::rand() % 14);
    });
}

void Zuz303Pattern::AlterPattern()
{
    const int length = getLength();
    const Zuz303Pattern copy = *this;
    // Marks source steps already taken, so the result is a permutation of the first length steps:
    // each is used exactly once and the retry loop ends.
    bool used[kPatternMaxSteps] = {};
    for (int i = 0; i < length; ++i) {
        int r;
        do
            r = std::rand() % length;
        while (used[r]);
        used[r] = true;
        StoreNote(i, copy.FetchNote(r));
    }
}

void Zuz303Pattern::ConvertTies()
{
    const int length = getLength();
    const Zuz303Pattern copy = *this;
    int source = 0;
    uint8_t held = 0;
    for (int i = 0; i < length; ++i) {
        // Each gated step takes the pitch of the next source step in order, wrapping at the
        // length; ungated steps repeat the last pitch taken, or 0 before the first gate.
        if (copy.FetchNote(i).isGateOn()) {
            held = copy.FetchNote(source).pitch;
            if (++source >= length)
                source = 0;
        }
        step_t s = FetchNote(i);
        s.pitch = held;
        StoreNote(i, s);
    }
}

void Zuz303Pattern::setFrom(int n, const int* notes, const int* gates, const int* accents, const int* slides,
                            int doPitch, int doGate, int doAccent, int doSlide)
{
    // Sets the length from the unclamped n first, since setLength clamps on its own; the loop
    // bound is then clamped so the arrays are read at most 64 deep.
    setLength(n);
    if (n > kPatternMaxSteps)
        n = kPatternMaxSteps;
    for (int i = 0; i < n; ++i) {
        step_t s = FetchNote(i);
        if (doPitch && notes) {
            const int note = notes[i];
            // Octave 3 is the base octave: note 50 gives octave 4, pitch 2 with up; note 62 gives
            // octave 5, up and pitch 14; note -1 gives octave -1, down and pitch 11 after the loop
            // below.
            const int octave = (int)std::floor(note / 12.0);
            int8_t pitch = (int8_t)(note % 12);
            s.setDown(octave < 3);
            s.setUp(octave > 3);
            if (octave >= 5)
                pitch = (int8_t)(pitch + 12);
            while (pitch < 0)
                pitch = (int8_t)(pitch + 12);
            s.pitch = (uint8_t)pitch;
        }
        if (doAccent && accents)
            s.setAccent(accents[i] != 0);
        if (doGate && gates)
            s.setGate(gates[i] != 0);
        if (doSlide && slides)
            s.setSlide(slides[i] != 0);
        StoreNote(i, s);
    }
}

// ---- the text form of a pattern ----

namespace {
const char kNoteNames[] = "c-c#d-d#e-f-f#g-g#a-a#b-";
const char kNoteNamesUpper[] = "C-C#D-D#E-F-F#G-G#A-A#B-";
const char kMarker[] = "ZOX2 Meta tag: ";
constexpr int kCommentKeep = 255;
constexpr int kPitchMax = 0x1F;  // the sequencer reads the low five bits only

// The flags word of a marker, with only the fields a pattern has: length,
// shuffle (at most 127, where the sequencer's swing is full) and triplet.
uint32_t sanitizeMarkerFlags(uint32_t word)
{
    // Shuffle sits in bits 8..15; anything above 127 is cut to 127, so 200 is stored as 127.
    uint32_t shuffle = (word & kPatternShuffleMask) >> 8;
    if (shuffle > 127)
        shuffle = 127;
    // Bits outside length, shuffle and triplet are dropped.
    return (word & kPatternLengthMask) | (shuffle << 8) | (word & kPatternTripletBit);
}

// "<digits>" after the marker text: false when there are none or they do not
// fit 32 bits.
bool parseMarkerNumber(const char* p, uint32_t& word)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (uint64_t)(*p - '0');
        // Checked after each digit, so "4294967296" fails instead of wrapping.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    word = (uint32_t)v;
    return true;
}

int noteIndex(char a, char b, const char* table)
{
    for (int k = 0; k < 12; ++k)
        if (table[2 * k] == a && table[2 * k + 1] == b)
            return k;
    return -1;
}

// One step line: two name characters, the octave digit, then gate, slide and
// accent digits (blanks between them optional). False when it is not one.
bool parseStepLine(const char* line, int& lastNote, step_t& step)
{
    if (!line[0] || !line[1] || !line[2])
        return false;
    const char octave = line[2];
    const char* p = line + 3;
    char bits[3];
    for (char& b : bits) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p < '0' || *p > '9')
            return false;
        b = *p++;
    }
    if (octave < '0' || octave > '9')
        return false;

    const int k = noteIndex(line[0], line[1], kNoteNames);
    // A name not in the table, such as "--", keeps the previous step's note.
    if (k >= 0)
        lastNote = k;
    int pitch = lastNote;
    if (octave == '5')
        pitch += 12;
    else if (octave == '6')
        pitch += 24;
    if (pitch > kPitchMax)
        pitch = kPitchMax;

    uint8_t flags = 0;
    flags |= (uint8_t)(((bits[0] - '0') & 1) * kStepGate);
    flags |= (uint8_t)(((bits[1] - '0') & 1) * kStepSlide);
    flags |= (uint8_t)(((bits[2] - '0') & 1) * kStepAccent);
    // Octave 3 sets neither flag; 4 and above set up, 2 and below set down. For "c#4 1 0 1", pitch
    // is 1 and the flags are gate, accent and up.
    if (octave > '3')
        flags |= kStepUp;
    if (octave <= '2')
        flags |= kStepDown;
    step.pitch = (uint8_t)pitch;
    step.flags = flags;
    return true;
}

// Reads one block into pattern. A block that brings neither a marker nor a
// step line leaves the pattern as it was and returns false.
bool readPatternBlock(FILE* f, Zuz303Pattern& pattern, Zuz303PatternMetaData* meta)
{
    if (meta)
        meta->Clear();
    // Starts from a copy, so a failed block leaves the pattern as it was, and steps past the last
    // line read keep their old content.
    Zuz303Pattern work = pattern;  // steps not read keep their content
    int i = 0;
    int expected = 0;
    int lastNote = 0;
    bool marker = false;
    for (;;) {
        int c;
        do
            c = std::fgetc(f);
        while (isLineSpace(c));
        if (c == EOF)
            break;
        if (c == ';') {
            char text[kCommentKeep + 1];
            readRestOfLine(f, text, kCommentKeep);
            uint32_t word = 0;
            const char* m = std::strstr(text, kMarker);
            // The number starts right after the marker text; sizeof counts the terminator, hence
            // the -1.
            if (m && parseMarkerNumber(m + sizeof(kMarker) - 1, word)) {
                work.storeFlags(sanitizeMarkerFlags(word));
                // The unsanitized length field ends the block after that many step lines; with
                // none, the block runs to EOF or a line that is not a step line.
                expected = (int)(word & kPatternLengthMask);
                marker = true;
            }
            if (meta)
                meta->Parse(text);
        } else {
            char line[kCommentKeep + 1];
            line[0] = (char)c;
            readRestOfLine(f, line + 1, kCommentKeep - 1);
            step_t step;
            if (!parseStepLine(line, lastNote, step))
                break;  // a damaged line ends the block; the good lines stay
            if (i < kPatternMaxSteps)
                work.StoreNote(i++, step);
        }
        if (expected > 0 && i >= expected)
            break;
    }
    if (!marker && i == 0)
        return false;
    // The read line count becomes the length, overriding the marker's length.
    work.setLength(i < 1 ? 1 : i);
    pattern = work;
    return true;
}

void writePatternBlock(FILE* f, const Zuz303Pattern& pattern, const Zuz303PatternMetaData* meta)
{
    const uint32_t word = Zuz303Pattern::clampFlagsLength(pattern.getPatternFlags());
    std::fprintf(f, "; %s%u\n", kMarker, (unsigned)word);
    if (meta)
        meta->Write(f);
    const int length = (int)(word & kPatternLengthMask);
    for (int i = 0; i < length; ++i) {
        const step_t s = pattern.FetchNote(i);
        // What the sequencer plays: the low five bits of the pitch.
        const int pitch = s.pitch & kPitchMax;
        const int k = pitch % 12;
        // Inverse of parseStepLine: pitch 14 with up is note d, octave '5', which reads back as 2
        // + 12 with up.
        const char octave = (char)('3' + s.isUp() - s.isDown() + pitch / 12);
        std::fprintf(f, "%c%c%c %d %d %d\n", kNoteNames[2 * k], kNoteNames[2 * k + 1], octave, s.isGateOn(),
                     s.isSlide(), s.isAccent());
    }
}
}  // namespace


// ---- step_t pitch text ----

void step_t::getPitchText(char* text) const
{
    // A pitch above 127 is negative here; its note index is forced to 0 so the table is not read
    // out of range.
    const int p = (int8_t)pitch;
    int k = p % 12;
    if (k < 0)
        k = 0;
    text[0] = kNoteNamesUpper[2 * k];
    text[1] = kNoteNamesUpper[2 * k + 1];
    text[2] = (char)('3' + isUp() - isDown() + p / 12);
    text[3] = 0;
}

int step_t::setPitchText(const char* text)
{
    if (!text || !text[0] || !text[1])
        return 0;
    char first = text[0];
    if (first >= 'a' && first <= 'z')
        first = (char)(first - 'a' + 'A');
    const int k = noteIndex(first, text[1], kNoteNamesUpper);
    if (k < 0)
        return 0;
    int p = k;
    const char o = text[2];
    // Without an octave digit, the up and down flags stay as they were and the pitch is only the
    // note index.
    if (o >= '0' && o <= '9') {
        const int d = o - '0';
        setUp(d > 3);
        setDown(d < 3);
        // "f#5" gives index 6, up flag set and pitch 18.
        if (d == 5)
            p += 12;
        else if (d == 6)
            p += 24;
    }
    pitch = (uint8_t)p;
    return 1;
}


int Zuz303Pattern::Save(const char* path, FILE* stream, const Zuz303PatternMetaData* meta) const
{
    if (path) {
        AtomicFileWriter out(path);
        if (!out.file())
            return 0;
        writePatternBlock(out.file(), *this, meta);
        // Success means the commit succeeded, not only that the text was written.
        return out.commit() ? 1 : 0;
    }
    if (!stream)
        return 0;
    writePatternBlock(stream, *this, meta);
    return std::ferror(stream) ? 0 : 1;
}

int Zuz303Pattern::Load(const char* path, FILE* stream, Zuz303PatternMetaData* meta)
{
    if (path) {
        FILE* f = openFileForReading(path, kMaxTextFileBytes);
        if (!f)
            return 0;
        // Returns 1 once the file opened, even if no block was found in it.
        readPatternBlock(f, *this, meta);
        std::fclose(f);
        return 1;
    }
    if (!stream)
        return 0;
    readPatternBlock(stream, *this, meta);
    return 1;
}

bool Zuz303Pattern::readBlock(FILE* stream, Zuz303PatternMetaData* meta)
{
    return readPatternBlock(stream, *this, meta);
}

void Zuz303Pattern::writeBlock(FILE* stream, const Zuz303PatternMetaData* meta) const
{
    writePatternBlock(stream, *this, meta);
}
