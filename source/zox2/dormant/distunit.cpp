/*
 * Implements a decimator with bit reduction, a six-stage phaser and a damped feedback delay, each
 * working in place on a buffer through blockProcess. It also sets up a filter unit and a comb and
 * provides float bit-trick helpers. For the smoothed parameters (currentRate, currentAmount and
 * the like), setters store targets. blockProcess then ramps the smoothed copies linearly toward
 * them across the block, so a change is fully reached by the block's last sample.
 */
#include "distunit.h"

#include "firfilter.h"

#include <cmath>
#include <cstring>
#include <new>

void DecimationUnit::setSampleRate(float sr)
{
    sampleRate = sr;
    rateFactor = sr / 44100.f;
}

void DecimationUnit::setRate(float x)
{
    rawRate = x;
    // Squared for finer control near zero; the square also serves as the smoothing coefficient in
    // blockProcess.
    rateTarget = x * x;
}

void DecimationUnit::setBits(float x)
{
    bits = 1.f - x;
}

void DecimationUnit::setMix(float x)
{
    mix = x * x;
}

void DecimationUnit::blockProcess(float* buffer, int count)
{
    if (count < 1)
        return;
    const float d = (rateTarget - currentRate) / (float)count;
    int shift = (int)(bits * 15.f);
    shift = shift < 0 ? 0 : (shift > 15 ? 15 : shift);
    const float gain = shift <= 12 ? 1.f : (shift == 13 ? 0.5f : (shift == 14 ? 0.25f : 0.125f));
    const float k = rateTarget;
    for (int i = 0; i < count; ++i) {
        const float x = buffer[i];
        lp1 += (denormal + x - lp1) * k;
        lp2 += (lp1 + denormal - lp2) * k;
        phase += currentRate * rateFactor;
        currentRate += d;
        if (phase > 1.f) {
            phase -= 1.f;
            held = lp2;
        }
        const float s = held > 0.f ? 1.f : -1.f;
        // held becomes a non-positive 16.16 fixed-point magnitude whose low shift bits are then
        // cleared. For example, held 0.3 gives -19660; with shift 12, -19660 >> 12 is -5, so m is
        // -20480, a magnitude of 0.3125.
        int m = (int)(-s * held * 65536.f);
        // Arithmetic shift on a non-positive value: the magnitude rounds up.
        m = (int)((unsigned)(m >> shift) << shift);
        const float q = s * ((float)m / 65536.f) * gain;
        buffer[i] = x * (1.f - mix) + mix * q;
        denormal = -denormal;
    }
}

PhaserUnit::PhaserUnit()
{
    for (int i = 0; i < 512; ++i) {
        sine[i] = (float)std::sin(2.0 * M_PI * i / 512.0);
        unusedRatio[i] = (1.f - i / 512.f) / (1.f + i / 512.f);
    }
    // Uses the default 44.1 kHz; setRange reads sampleRate when called, so it must be called again
    // after setSampleRate.
    setRange(440.f, 1600.f);
}

void PhaserUnit::setSampleRate(float sr)
{
    sampleRate = sr;
}

void PhaserUnit::setRange(float lo, float hi)
{
    rangeLow = lo / (sampleRate / 2.f);
    rangeHigh = hi / (sampleRate / 2.f);
}

void PhaserUnit::setRate(float hz)
{
    // The table index is bits 20 to 28 of phase, so one cycle is 2^29 counts and this step gives
    // hz cycles per second.
    increment = (uint32_t)(int)(hz * 536870912.f / sampleRate);
}

void PhaserUnit::blockProcess(float* buffer, int count)
{
    if (count < 1)
        return;
    const float stepAmount = (amount - currentAmount) / (float)count;
    const float stepDepth = (depth - currentDepth) / (float)count;
    const float stepOffset = (offset - currentOffset) / (float)count;
    for (int i = 0; i < count; ++i) {
        const float x = buffer[i];
        // The offset is added in whole table steps; setOffset maps 1 to 255 steps, half a cycle.
        const float lfo = sine[((phase >> 20) + (uint32_t)(int)currentOffset) & 511];
        phase += increment;
        const float r = rangeLow + (rangeHigh - rangeLow) * ((lfo + 1.f) * 8.f * currentDepth);
        const float c = (1.f - r) / (1.f + r);
        for (Allpass& a : stages)
            a.setCoeff(c);
        float y = x + feedback * lastOutput;
        for (int s = 5; s >= 0; --s)
            y = stages[s].Process(y);
        lastOutput = y;
        buffer[i] = currentAmount * y + x * (1.f - currentAmount);
        currentAmount += stepAmount;
        currentDepth += stepDepth;
        currentOffset += stepOffset;
    }
}

// The line is made when the unit is first set up: a unit that is built and
// never used costs no memory for it.
DelayUnit::DelayUnit(int cap) : capacity(cap > 1 ? cap : 2)
{
    delay = clampedDelay(delay);  // the default delay must fit a short line too
}

DelayUnit::~DelayUnit()
{
    delete[] line;
}

int DelayUnit::clampedDelay(int samples) const
{
    // A delay longer than the line would read outside it.
    return samples < 0 ? 0 : (samples > capacity - 2 ? capacity - 2 : samples);
}

bool DelayUnit::prepare()
{
    // On failure line stays null, blockProcess passes the signal through, and a later call tries
    // the allocation again.
    if (!line)
        line = new (std::nothrow) float[(size_t)capacity]();
    return line != nullptr;
}

void DelayUnit::setSize(int samples)
{
    prepare();
    delay = clampedDelay(samples);
}

void DelayUnit::clear()
{
    if (prepare())
        std::memset(line, 0, sizeof(float) * (size_t)capacity);
    currentAmount = amount;
}

void DelayUnit::blockProcess(float* buffer, int count)
{
    // Never set up: nothing to delay, the signal goes through as it is.
    if (count < 1 || !line)
        return;
    const float stepAmount = (amount - currentAmount) / (float)count;
    const float stepFeedback = (feedback - currentFeedback) / (float)count;
    for (int i = 0; i < count; ++i) {
        const float x = buffer[i];
        // read trails position by delay, wrapping by capacity: capacity 1000, position 5 and delay
        // 20 read index 985.
        int read = position - delay;
        if (read < 0)
            read += capacity;
        const float d = line[read];
        lowpass += (x + d * currentFeedback - lowpass + denormal) * damping;
        line[position] = lowpass;
        buffer[i] = x + d * currentAmount;
        position += 1;
        if (position >= capacity - 1)
            position = 0;
        currentAmount += stepAmount;
        currentFeedback += stepFeedback;
        denormal = -denormal;
    }
}

DistortionUnitX::DistortionUnitX() : fir(new FIRfilter())
{
    filters[0].setCutoff(0.5f);
    filters[0].setResonance(1.f);
}

DistortionUnitX::~DistortionUnitX()
{
    delete fir;
}

Comb::Comb() : line(new double[1024]()) {}

Comb::~Comb()
{
    delete[] line;
}

namespace {
int32_t bitsOf(float x)
{
    int32_t i;
    std::memcpy(&i, &x, 4);
    return i;
}
float floatOf(int32_t i)
{
    float x;
    std::memcpy(&x, &i, 4);
    return x;
}
// The bits of 1.0f; subtracting them from a float's bits leaves roughly log2(x) times 2^23.
const int32_t kOneBits = 0x3F800000;
}  // namespace

float fastpower(float x, int k)
{
    if (k < 1)
        return x;
    // Scaling that offset by 2^(k-1) raises x to that power: 4 with k = 2 gives 0x01000000
    // doubled, which is the bits of 16.
    const int64_t v = (int64_t)(bitsOf(x) - kOneBits) * ((int64_t)1 << (k - 1));
    return floatOf((int32_t)(v + kOneBits));
}

float fastroot(float x, int k)
{
    if (k < 1)
        return x;
    // Dividing the offset takes the root: 16 with k = 2 gives 0x02000000 >> 1, which is the bits
    // of 4.
    const int32_t v = (bitsOf(x) - kOneBits) >> (k - 1);
    return floatOf(v + kOneBits);
}

float shapeChebyshev(float x, const float* c, int n)
{
    // tPrev and t start as T0 = 1 and T1 = x, so c[0] weights T1. Each step applies T(n+1) = 2x
    // T(n) - T(n-1), and n = 0 gives 0.
    float tPrev = 1.f, t = x, sum = 0.f;
    for (int i = 0; i < n; ++i) {
        sum += c[i] * t;
        const float next = 2.f * x * t - tPrev;
        tPrev = t;
        t = next;
    }
    return sum;
}
