#include "zuz303pattern.h"

#include <cmath>
#include <cstdlib>

namespace {
int clampLength(int n)
{
    return n < 1 ? 1 : (n > kPatternMaxSteps ? kPatternMaxSteps : n);
}
}  // namespace

void Zuz303Pattern::setLength(int n)
{
    flags = (flags & ~kPatternLengthMask) | (uint32_t)clampLength(n);
}

uint32_t Zuz303Pattern::clampFlagsLength(uint32_t word)
{
    return (word & ~kPatternLengthMask) | (uint32_t)clampLength((int)(word & kPatternLengthMask));
}

void Zuz303Pattern::setPatternFlags(uint32_t word)
{
    flags = clampFlagsLength(word);
}

int Zuz303Pattern::getNoteLength(int i) const
{
    const int length = getLength();
    int n = 1;
    for (int j = i + 1; j < length && steps[j].isTie(); ++j)
        ++n;
    return n;
}

int Zuz303Pattern::getNotePitch(int i) const
{
    const step_t& s = steps[i];
    return (s.pitch & 0x1F) + 12 * s.isUp() - 12 * s.isDown();
}

int Zuz303Pattern::getNoteTime(int n) const
{
    const int length = getLength();
    int count = 0;
    for (int i = 0; i < length; ++i) {
        count += steps[i].isNote();
        if (count == n + 1)
            return steps[i].isNote();
    }
    return length < kPatternMaxSteps ? steps[length].isNote() : 0;
}

void Zuz303Pattern::Copy(const Zuz303Pattern* source)
{
    if (source && source != this)
        *this = *source;
}

void Zuz303Pattern::Clear(int gateOn)
{
    setTriplet(0);
    const int length = getLength();
    for (int i = 0; i < length; ++i) {
        steps[i].pitch = 0;
        steps[i].flags = gateOn ? kStepGate : 0;
    }
}

void Zuz303Pattern::Transpose(int semitones)
{
    const int length = getLength();
    for (int i = 0; i < length; ++i) {
        step_t& s = steps[i];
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
        s.flags = (uint8_t)((s.flags & 0xF9) | up * kStepUp | down * kStepDown);
    }
}

void Zuz303Pattern::Shift(int n)
{
    const int length = getLength();
    // Any amount is a rotation; reducing it keeps the index inside the pattern.
    n %= length;
    const Zuz303Pattern copy = *this;
    for (int i = 0; i < length; ++i) {
        int s = i - n;
        if (s < 0)
            s += length;
        if (s >= length)
            s -= length;
        steps[i] = copy.steps[s];
    }
}

void Zuz303Pattern::NotesOff()
{
    for (int i = 0; i < getLength(); ++i)
        steps[i].flags &= 0xDE;
}

void Zuz303Pattern::AccentsOff()
{
    for (int i = 0; i < getLength(); ++i)
        steps[i].flags &= 0xEF;
}

void Zuz303Pattern::SlidesOff()
{
    for (int i = 0; i < getLength(); ++i)
        steps[i].flags &= 0xF7;
}

void Zuz303Pattern::Randomize()
{
    const int length = getLength();
    for (int i = 0; i < length; ++i) {
        const int accent = std::rand() % 2;
        const int gate = (std::rand() & 3) != 0;
        const int slide = std::rand() % 3 == 0;
        const int up = std::rand() % 2;
        const int down = std::rand() % 2;
        steps[i].pitch = (uint8_t)(std::rand() % 14);
        steps[i].flags = (uint8_t)(gate | up * kStepUp | down * kStepDown | slide * kStepSlide | accent * kStepAccent);
    }
}

void Zuz303Pattern::RandomizePitches()
{
    const int length = getLength();
    for (int i = 0; i < length; ++i) {
        (void)std::rand();
        (void)std::rand();
        steps[i].pitch = (uint8_t)(std::rand() % 14);
    }
}

void Zuz303Pattern::AlterPattern()
{
    const int length = getLength();
    const Zuz303Pattern copy = *this;
    bool used[kPatternMaxSteps] = {};
    for (int i = 0; i < length; ++i) {
        int r;
        do
            r = std::rand() % length;
        while (used[r]);
        used[r] = true;
        steps[i] = copy.steps[r];
    }
}

void Zuz303Pattern::ConvertTies()
{
    const int length = getLength();
    const Zuz303Pattern copy = *this;
    int source = 0;
    uint8_t held = 0;
    for (int i = 0; i < length; ++i) {
        if (copy.steps[i].isGateOn()) {
            held = copy.steps[source].pitch;
            if (++source >= length)
                source = 0;
        }
        steps[i].pitch = held;
    }
}

void Zuz303Pattern::setFrom(int n, const int* notes, const int* gates, const int* accents, const int* slides,
                            int doPitch, int doGate, int doAccent, int doSlide)
{
    setLength(n);
    if (n > kPatternMaxSteps)
        n = kPatternMaxSteps;
    for (int i = 0; i < n; ++i) {
        step_t& s = steps[i];
        if (doPitch && notes) {
            const int note = notes[i];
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
    }
}
