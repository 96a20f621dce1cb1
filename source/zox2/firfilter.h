// FIR filters on a double delay line. Process33 is the 33-tap half-band
// decimator the output distortion runs at twice the sample rate.
#pragma once

class FIRfilter {
public:
    FIRfilter();
    ~FIRfilter();
    FIRfilter(const FIRfilter&) = delete;
    FIRfilter& operator=(const FIRfilter&) = delete;

    // Half-band low-pass: returns the output for the inputs before x, then
    // takes x in (one sample of lag on top of the 16-sample group delay).
    double Process33(double x);
    // Takes x in as Process33 does, without working out the output (the
    // decimator drops every other one).
    void Push(double x);
    // The same half-band structure (odd taps and the centre) with the
    // caller's 33 coefficients; the count is not used.
    double Process(double x, const double* coeffs, int count);

    // General form: n taps, applied to x and to the line from its second
    // entry on (the line's first entry holds the previous input).
    FIRfilter(const double* coeffs, int n);
    double Process(double x);
    void clear();

    static const double fir1_33[33];

    int taps = 0;
    double* line = nullptr;  // kLineSize doubles; the newest sample sits at line[position]
    const double* coeffs = nullptr;
    int position = 0;

    static constexpr int kLineSize = 128;
};
