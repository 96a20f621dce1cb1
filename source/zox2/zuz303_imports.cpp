// Conversions offered by the pattern menu: the current pattern as a Standard
// MIDI File, Rebirth RB-338 songs and Phoscyon banks into patterns.
#include "zuz303.h"

#include "midifile.h"
#include "rbsfile.h"
#include "fileio.h"

#include <cerrno>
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
        const step_t& s = *pattern.FetchNote(i);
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
// Reads up to max integers from a line; returns how many were read. Stops at
// the first token that is not an integer.
int readIntegers(const char* line, long* values, int max)
{
    int n = 0;
    const char* p = line;
    while (n < max) {
        while (*p == ' ' || *p == '\t' || *p == '\r')
            ++p;
        if (!*p)
            break;
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE)
            break;
        values[n++] = v;
        p = end;
    }
    return n;
}

// Next line that is not blank; false at end of file. Overlong lines are cut.
bool nextLine(FILE* f, char* line, int size)
{
    while (std::fgets(line, size, f)) {
        const size_t len = std::strlen(line);
        if (len && line[len - 1] != '\n') {
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
        }
        const char* p = line;
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (*p)
            return true;
    }
    return false;
}
}  // namespace

int Zuz303::importPhoscyonPatterns(const char* path)
{
    if (!path)
        return 0;
    FILE* f = openFileForReading(path, kMaxTextFileBytes);
    if (!f)
        return 0;
    // Whole patterns only: one that runs short is not written at all.
    std::unique_ptr<Zuz303Pattern[]> work(new Zuz303Pattern[kNumPatterns]);
    int complete = 0;
    char line[512];
    for (; complete < kNumPatterns; ++complete) {
        Zuz303Pattern& pattern = work[complete];
        pattern = bank.patterns[complete];
        long header[3];
        if (!nextLine(f, line, sizeof(line)) || readIntegers(line, header, 3) < 3)
            break;
        pattern.setLength(clampInt(header[0], 1, 64));
        int j = 0;
        for (; j < 16; ++j) {
            long v[9];
            if (!nextLine(f, line, sizeof(line)) || readIntegers(line, v, 9) < 9)
                break;
            long note = v[0];
            const int down = v[1] != 0, up = v[2] != 0, gate = v[3] != 0, accent = v[4] != 0, slide = v[5] != 0;
            int flags = gate | up * kStepUp | down * kStepDown | slide * kStepSlide | accent * kStepAccent;
            if (up && down) {
                note += 12;
                flags &= ~kStepDown;
            }
            step_t s;
            s.pitch = (uint8_t)clampInt(note, 0, kPitchMax);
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
    return 1;
}

// ---- the pattern menu's import ----

int Zuz303::importForeignPatterns(const char* path)
{
    if (!path)
        return 0;
    if (std::strstr(path, ".rbs")) {
        rbs303_t units[kRbsMaxUnits];
        const int found = import_rbs(path, units);
        return found ? importRebirthUnits(units, found) : 0;
    }
    if (std::strstr(path, ".ph"))
        return importPhoscyonPatterns(path);
    return 0;
}
