// Conversions offered by the pattern menu: the current pattern as a Standard
// MIDI File, Rebirth RB-338 songs and Phoscyon banks into patterns.
#include "zuz303.h"

#include "midifile.h"
#include "rbsfile.h"
#include "fileio.h"
#include "mystring.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
constexpr int kPitchMax = 0x1F;  // the sequencer reads the low five bits only

int clampInt(long v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : (int)v);
}
}  // namespace

// ---- MIDI export ----

int Zuz303::exportMidiPattern(const char* path)
{
    const Zuz303Pattern& pattern = *getCurrentPatternPtr();
    std::unique_ptr<MidiTrack> track(new MidiTrack(settings.clockSync ? 192 : 96));
    const int half = pattern.getTriplet() ? 16 : 12;
    // Every note-on needs a data byte velocity of at least 1 (0 means note-off).
    const int plainVelocity = clampInt((long)settings.accentVelocity - 1, 1, 127);

    int time = 0, lastEventTime = 0, lastNoteOn = -1;
    bool accentState = false, previousSlide = false;
    int held[128] = {};

    auto releaseHeld = [&]() {
        for (int key = 0; key < 128; ++key) {
            if (!held[key])
                continue;
            track->addNoteOff(time - lastEventTime, 0, key, held[key]);
            lastEventTime = time;
            lastNoteOn = -1;
            held[key] = 0;
        }
    };

    const int length = pattern.getLength() < 1 ? 1 : (pattern.getLength() > 64 ? 64 : pattern.getLength());
    for (int i = 0; i < length; ++i) {
        const step_t s = pattern.FetchNote(i);
        const int note = clampInt((long)(s.pitch & 0x1F) + 36 + 12 * (s.isUp() - s.isDown()), 0, 127);
        const bool gate = s.isGateOn();
        const bool slide = s.isSlide();
        accentState = (gate && s.isAccent()) || (previousSlide && accentState);
        if (gate) {
            const int velocity = accentState ? 127 : plainVelocity;
            if (note != lastNoteOn) {
                // Slid back onto a key that still sounds: end it first so
                // every note-on has its own note-off.
                if (held[note]) {
                    track->addNoteOff(time - lastEventTime, 0, note, held[note]);
                    lastEventTime = time;
                    held[note] = 0;
                }
                track->addNoteOn(time - lastEventTime, 0, note, velocity);
                lastEventTime = time;
                lastNoteOn = note;
            }
            time += half;
            held[note] = velocity;
            if (!slide)
                releaseHeld();
            time += half;
        } else {
            time += 2 * half;
        }
        previousSlide = slide;
    }
    // A slide on the last gated step would leave its note hanging: close it
    // where the pattern ends.
    releaseHeld();
    return track->writeTrack(path);
}

// ---- Rebirth ----

int Zuz303::importRebirthUnits(const rbs303_t* units, int count)
{
    if (!units || count < 1)
        return 0;
    if (count > kRbsMaxUnits)
        count = kRbsMaxUnits;
    const rbs303_t& first = units[0];
    for (int k = 0; k < 6; ++k)
        setParameter(k, first.knobs[k] / 127.f);
    setParameter(kParamWaveform, first.waveform ? 1.f : 0.f);
    setCurrentPattern(first.selectedPattern);

    for (int u = 0; u < count; ++u) {
        for (int k = 0; k < 32; ++k) {
            const rbs303_pattern_t& record = units[u].patterns[k];
            Zuz303Pattern work = bank.patterns[32 * u + k];
            work.setLength(record.length);
            const int steps = record.length < 16 ? record.length : 16;
            for (int j = 0; j < steps; ++j) {
                const uint8_t f = record.steps[j][1];
                step_t s;
                s.pitch = (uint8_t)(record.steps[j][0] > kPitchMax ? kPitchMax : record.steps[j][0]);
                s.flags = 0;
                if (f & kRbsStepAccent)
                    s.flags |= kStepAccent;
                if (f & kRbsStepSlide)
                    s.flags |= kStepSlide;
                if (!(f & kRbsStepRest))
                    s.flags |= kStepGate;
                if (f & kRbsStepUp)
                    s.flags |= kStepUp;
                if (f & kRbsStepDown)
                    s.flags |= kStepDown;
                work.StoreNote(j, s);
            }
            bank.patterns[32 * u + k] = work;
        }
    }
    setGuiShouldUpdate(1);
    return 1;
}

// ---- Phoscyon ----

namespace {
bool isNumberSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The next integer of a bank, whatever whitespace and line ends come before
// it: banks are written one step a line, but any wrapping reads the same.
// False at the end of the data and at a token that is not a whole integer in
// the range of an int (letters, stray bytes, too many digits).
bool readInteger(FILE* f, long& value)
{
    int c;
    do
        c = std::fgetc(f);
    while (isNumberSpace(c));
    const bool negative = c == '-';
    if (c == '-' || c == '+')
        c = std::fgetc(f);
    if (c < '0' || c > '9')
        return false;
    long long magnitude = 0;
    for (; c >= '0' && c <= '9'; c = std::fgetc(f)) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > INT_MAX)
            return false;
    }
    if (c != EOF && !isNumberSpace(c))
        return false;
    value = (long)(negative ? -magnitude : magnitude);
    return true;
}

bool readIntegers(FILE* f, long* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!readInteger(f, values[i]))
            return false;
    return true;
}
}  // namespace

int Zuz303::importPhoscyonPatterns(const char* path)
{
    return readPhoscyonPatterns(path) >= 0 ? 1 : 0;
}

int Zuz303::readPhoscyonPatterns(const char* path)
{
    if (!path)
        return -1;
    FILE* f = openFileForReading(path, kMaxTextFileBytes);
    if (!f)
        return -1;
    // Whole patterns only: one that runs short is not written at all.
    std::unique_ptr<Zuz303Pattern[]> work(new Zuz303Pattern[kNumPatterns]);
    int complete = 0;
    for (; complete < kNumPatterns; ++complete) {
        Zuz303Pattern& pattern = work[complete];
        pattern = bank.patterns[complete];
        long header[3];
        if (!readIntegers(f, header, 3))
            break;
        pattern.setLength(clampInt(header[0], 1, 64));
        int j = 0;
        for (; j < 16; ++j) {
            // note, down, up, gate, accent, slide and three unused
            long v[9];
            if (!readIntegers(f, v, 9))
                break;
            // Far enough out to clamp alike with or without the octave.
            int note = clampInt(v[0], -1024, 1024);
            const int down = v[1] != 0, up = v[2] != 0, gate = v[3] != 0, accent = v[4] != 0, slide = v[5] != 0;
            int flags = gate | up * kStepUp | down * kStepDown | slide * kStepSlide | accent * kStepAccent;
            if (up && down) {
                note += 12;
                flags &= ~kStepDown;
            }
            step_t s;
            // The pitch byte keeps the note as it is (the sequencer plays its
            // low five bits, a transpose reads it as a signed byte); only a
            // number no signed byte holds is clamped.
            s.pitch = (uint8_t)(int8_t)clampInt(note, -128, 127);
            s.flags = (uint8_t)flags;
            pattern.StoreNote(j, s);
        }
        if (j < 16)
            break;
    }
    std::fclose(f);
    for (int i = 0; i < complete; ++i)
        bank.patterns[i] = work[i];
    if (complete)
        setGuiShouldUpdate(1);
    return complete;
}

// ---- the pattern menu's import ----

int Zuz303::importForeignPatterns(const char* path)
{
    if (!path)
        return 0;
    // By the name's extension in any case, as the panel lists the files.
    if (has_extension(path, "rbs")) {
        rbs303_t units[kRbsMaxUnits];
        const int found = import_rbs(path, units);
        return found ? importRebirthUnits(units, found) : 0;
    }
    // A file that opens but holds no whole pattern imported nothing.
    if (has_extension(path, "ph"))
        return readPhoscyonPatterns(path) > 0 ? 1 : 0;
    return 0;
}
