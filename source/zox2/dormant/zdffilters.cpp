/*
 * Implements a four-stage saturating ZDF low-pass whose resonance is scaled from a table, a
 * non-linear transistor ladder solved per sample in closed form, and a radix-2 FFT that reports
 * its strongest bin. zdf303 handles one sample per call and feeds back its previous output.
 * transistorLadder runs a block and keeps four stage states and the last input. ComplexFFT reuses
 * its buffer while n stays the same.
 */
#include "zdffilters.h"

#include <cmath>
#include <utility>

const double septable[18 * 3] = {
    0,      1.001,  1.0, 0.015,  0.851,  1.0, 0.0345, 0.716,  1.0, 0.051,  0.6855, 1.0, 0.077, 0.6475, 1.0,
    0.1055, 0.5985, 1.0, 0.135,  0.5565, 1.0, 0.1675, 0.5135, 1.0, 0.204,  0.4715, 1.0, 0.228, 0.4495, 1.0,
    0.245,  0.433,  1.0, 0.3,    0.388,  1.0, 0.335,  0.363,  1.0, 0.37,   0.3365, 1.0, 0.42,  0.302,  1.0,
    0.47,   0.267,  1.0, 0.4875, 0.254,  1.0, 0.5,    0.2475, 1.0,
};

double nonlin(double x)
{
    return std::tanh(x);
}

double lookup_sep(const double* table, int rows, double x, double scale)
{
    // Interpolates the value column between the two rows that bracket x; x below the first point,
    // or at or past the last one, gives 0. For example, x = 0.25 lies between 0.245 and 0.3, so t
    // ≈ 0.091 and the result is about 0.429 times scale.
    for (int r = 0; r < rows - 1; ++r) {
        const double x0 = table[3 * r], x1 = table[3 * r + 3];
        if (table[3 * r] <= x && x < x1) {
            const double t = (x - x0) / (x1 - x0);
            return (table[3 * r + 1] * (1 - t) + table[3 * r + 4] * t) * scale;
        }
    }
    return 0.0;
}

double tanhXdX(double x)
{
    const double q = x * x;
    // Equals x(945 + 105x² + x⁴)/(945 + 420x² + 15x⁴) divided by x, a rational form of tanh(x)/x
    // that is exactly 1 at 0.
    return ((q + 105) * q + 945) / ((15 * q + 420) * q + 945);
}

double Zdf303::zdf303(double in, double cutoff, double resonance, double bias)
{
    float e = (float)(cutoff * 0.5);
    // Kept below the table's last point 0.5, so lookup_sep still finds a row.
    if (e > 0.499f)
        e = 0.499f;
    const float r = (float)lookup_sep(septable, 18, e, (float)resonance);
    e = e < 0.f ? 0.f : (e > 0.5f ? 0.5f : e);
    const float g = (float)std::tan(e * M_PI);
    // Uses the previous call's y4, which puts one sample of delay in the loop: x = in - 8 r y4.
    const double x = zdf_feedback * (-4) * (2 * r) + in;
    const double y1 = nonlin(zc0.integrate(x, g) + bias);
    const double y2 = nonlin(zc1.integrate(y1, g) - bias);
    const double y3 = nonlin(zc2.integrate(y2, g) + bias);
    const double y4 = nonlin(zc3.integrate(y3, g) - bias);
    zdf_feedback = y4;
    return y4;
}

void TransistorLadder::transistorLadder(double cutoff, double resonance, const float* in, float* out, unsigned n)
{
    const double f = std::tan(M_PI * cutoff);
    const double k = resonance * 40.0 / 9.0;
    double& s0 = s[0];
    double& s1 = s[1];
    double& s2 = s[2];
    double& s3 = s[3];
    for (unsigned i = 0; i < n; ++i) {
        const double x = in[i];
        const double ih = 0.5 * (x + zi);
        zi = x;
        // Each tanh(v)/v is taken at the current state, which makes the step linear in the
        // unknowns.
        const double t0 = tanhXdX(ih - k * s3);
        const double t1 = tanhXdX(s0);
        const double t2 = tanhXdX(s1);
        const double t3 = tanhXdX(s2);
        const double t4 = tanhXdX(s3);
        const double g0 = 1 / (1 + f * t1);
        const double g1 = 1 / (1 + f * t2);
        const double g2 = 1 / (1 + f * t3);
        const double g3 = 1 / (1 + f * t4);
        const double a3 = f * t3 * g3;
        const double a2 = f * t2 * g2 * a3;
        const double a1 = f * t1 * g1 * a2;
        const double a0 = f * t0 * g0 * a1;
        // Solves y = S + a0 (x - k y), with S the states' share and a0 the gain from x to y
        // through all four stages.
        const double y = (g3 * s3 + a3 * g2 * s2 + a2 * g1 * s1 + a1 * g0 * s0 + a0 * x) / (1 + k * a0);
        const double u0 = (x - k * y) * t0;
        const double z0 = t1 * g0 * (s0 + f * u0);
        s0 += 2 * f * (u0 - z0);
        const double z1 = t2 * g1 * (s1 + f * z0);
        s1 += 2 * f * (z0 - z1);
        const double z2 = t3 * g2 * (s2 + f * z1);
        s2 += 2 * f * (z1 - z2);
        s3 += 2 * f * (z2 - t4 * y);
        out[i] = (float)y;
    }
}

CFFT::~CFFT()
{
    delete[] buffer;
}

unsigned long CFFT::ComplexFFT(const float* data, unsigned long count, unsigned int n, int sign)
{
    // Only powers of two (at least 2) make sense for the butterflies below.
    if (n < 2 || (n & (n - 1)) != 0)
        return peakBin = 0;
    // Reallocated only when n changes; the old contents are overwritten below.
    if (size != n) {
        delete[] buffer;
        buffer = new float[2 * (size_t)n];
        size = n;
    }
    float* X = buffer;
    for (unsigned int i = 0; i < n; ++i) {
        X[2 * i] = (data && i < count) ? data[i] : 0.f;
        X[2 * i + 1] = 0.f;
    }
    // Bit reversal, in interleaved float offsets (1-based offsets of the classic form shifted to 0).
    const unsigned long nn = 2ul * n;
    unsigned long j = 0;
    for (unsigned long i = 0; i < nn; i += 2) {
        if (j > i) {
            std::swap(X[j], X[i]);
            std::swap(X[j + 1], X[i + 1]);
        }
        unsigned long m = n;
        while (m >= 2 && j >= m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
    for (unsigned long mmax = 2; nn > mmax;) {
        const unsigned long step = mmax << 1;
        // mmax counts floats, two per value, so the first pass has theta = ±pi; sign picks the
        // direction and no scaling follows.
        const double theta = sign * (2 * pi / (double)mmax);
        const double wtemp = std::sin(0.5 * theta);
        // wpr = cos(theta) - 1 and wpi = sin(theta), so the twiddle is rotated each step instead
        // of calling sin and cos per value.
        const double wpr = -2.0 * wtemp * wtemp;
        const double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (unsigned long m = 0; m < mmax; m += 2) {
            for (unsigned long i = m; i < nn; i += step) {
                const unsigned long k = i + mmax;
                const float tr = (float)(wr * X[k] - wi * X[k + 1]);
                const float ti = (float)(wr * X[k + 1] + wi * X[k]);
                X[k] = X[i] - tr;
                X[k + 1] = X[i + 1] - ti;
                X[i] += tr;
                X[i + 1] += ti;
            }
            const double w = wr;
            wr = w * wpr - wi * wpi + wr;
            wi = wi * wpr + w * wpi + wi;
        }
        mmax = step;
    }
    float best = -1.f;
    unsigned long bestOffset = 0;
    // Offsets 0..n are bins 0..n/2; the strict > keeps the lowest bin on ties, so an all-zero
    // input gives bin 0.
    for (unsigned long off = 0; off <= n; off += 2) {
        const float p = X[off] * X[off] + X[off + 1] * X[off + 1];
        if (p > best) {
            best = p;
            bestOffset = off;
        }
    }
    peakBin = bestOffset / 2;
    return peakBin;
}
