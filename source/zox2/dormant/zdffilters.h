// Two zero-delay-feedback low-pass filters and a radix-2 FFT. Each filter
// keeps its state in its own object, so instances never share it.
#pragma once

// Trapezoidal one-pole low-pass step with prewarped gain.
struct integrate_zdf {
    double integrate(double x, double g)
    {
        const double v = (x - s) * g / (1.0 + g);
        const double y = s + v;
        s = y + v;
        last = y;
        return y;
    }
    double s = 0.0;
    double last = 0.0;
};

double nonlin(double x);
double lookup_sep(const double* table, int rows, double x, double scale);
double tanhXdX(double x);

extern const double septable[18 * 3];

// Four saturating one-pole stages with resonance feedback corrected by septable.
class Zdf303 {
public:
    double zdf303(double in, double cutoff, double resonance, double bias);

    integrate_zdf zc0, zc1, zc2, zc3;
    double zdf_feedback = 0.0;
};

// Non-linear transistor ladder, linearised per sample; in and out may alias.
class TransistorLadder {
public:
    void transistorLadder(double cutoff, double resonance, const float* in, float* out, unsigned n);

    double s[4] = {0, 0, 0, 0};
    double zi = 0.0;
};

class CFFT {
public:
    CFFT() = default;
    ~CFFT();
    CFFT(const CFFT&) = delete;
    CFFT& operator=(const CFFT&) = delete;

    // Transforms the first min(count, n) samples (n a power of two), zero
    // padded; returns the bin 0..n/2 with the largest magnitude.
    unsigned long ComplexFFT(const float* data, unsigned long count, unsigned int n, int sign);
    const float* result() const { return buffer; }

    double pi = 3.141592653589793;
    unsigned long peakBin = 0;
    float* buffer = nullptr;
    unsigned int size = 0;
};
