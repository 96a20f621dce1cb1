/*
 * Runs FIR filters over a zeroed double delay line that each object owns. Process33, Push and the
 * three-argument Process share one window that slides down the line, with the newest sample at
 * position. The one-argument Process instead shifts the whole line on each call.
 */
#include "firfilter.h"

#include <cstring>

// Symmetric, with every even tap but the centre zero, so the half-band paths read only the odd
// taps and d[16].
const double FIRfilter::fir1_33[33] = {
    0.0, -0.00188787839582, 0.0, 0.003862478304199, 0.0, -0.008242466596548, 0.0, 0.015947113970594,
    0.0, -0.028676559233976, 0.0, 0.050718561562229, 0.0, -0.098015907472862, 0.0, 0.315941764435879,
    0.500705786852609,
    0.315941764435879, 0.0, -0.098015907472862, 0.0, 0.050718561562229, 0.0, -0.028676559233976, 0.0,
    0.015947113970594, 0.0, -0.008242466596548, 0.0, 0.003862478304199, 0.0, -0.00188787839582, 0.0,
};

FIRfilter::FIRfilter() : line(new double[kLineSize]())
{
    clear();
}

FIRfilter::~FIRfilter()
{
    delete[] line;
}

void FIRfilter::clear()
{
    std::memset(line, 0, sizeof(double) * kLineSize);
    // The 33-sample window slides down the line; it is moved back to the top
    // when it reaches the start, so most samples cost no shifting at all.
    position = kLineSize - 33;
}

double FIRfilter::Process33(double x)
{
    const double* d = line + position;
    double acc = 0.500705786852609 * d[16];
    for (int k = 1; k < 32; k += 2)
        acc += fir1_33[k] * d[k];
    Push(x);
    return acc;
}

void FIRfilter::Push(double x)
{
    // At the bottom, the 32 newest samples move to the top so that the window (newest sample plus
    // 32 older ones) stays inside the line; with kLineSize 128, position then becomes 95.
    if (position == 0) {
        std::memmove(line + kLineSize - 32, line, sizeof(double) * 32);
        position = kLineSize - 32;
    }
    position -= 1;
    line[position] = x;
}

FIRfilter::FIRfilter(const double* c, int n)
    : taps(n < 1 ? 1 : n), line(new double[(size_t)(taps + 1 > kLineSize ? taps + 1 : kLineSize)]()), coeffs(c)
{
    position = kLineSize - 33;
}

double FIRfilter::Process(double x)
{
    double y = coeffs ? coeffs[0] * x : 0.0;
    for (int i = 1; i < taps && coeffs; ++i)
        y += coeffs[i] * line[i];
    // Shifts from the end so nothing is overwritten before it is copied; the line holds at least
    // taps + 1 entries.
    for (int i = taps - 1; i >= 0; --i)
        line[i + 1] = line[i];
    line[0] = x;
    return y;
}

double FIRfilter::Process(double x, const double* c, int /*count*/)
{
    const double* d = line + position;
    double acc = c[16] * d[16];
    for (int k = 1; k < 32; k += 2)
        acc += c[k] * d[k];
    if (position == 0) {
        std::memmove(line + kLineSize - 32, line, sizeof(double) * 32);
        position = kLineSize - 32;
    }
    position -= 1;
    line[position] = x;
    return acc;
}
