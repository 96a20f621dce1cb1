// Polyphase half-band resampler: one or two 2x stages, up or down.
#pragma once

class Resampler2X4Stage {
public:
    // taps: T coefficients; copies: 4 for up stages, 2 for down stages.
    Resampler2X4Stage(const float* taps, int tapCount, int copies, int capacity, bool up);
    ~Resampler2X4Stage();
    Resampler2X4Stage(const Resampler2X4Stage&) = delete;
    Resampler2X4Stage& operator=(const Resampler2X4Stage&) = delete;

    // Up: n inputs give 2n outputs. Down: 2n inputs give n outputs.
    void upSampleHBFPU(float* out, const float* in, int n);
    void downSampleFPU(float* out, const float* in, int n);

    int tapCount;
    int rowSize;     // taps rounded up to a multiple of 4
    int historyLen;  // inputs kept between calls
    int capacity;
    float* coeffs;   // four rows of rowSize
    float* unused;
    float* history;  // historyLen old inputs, then the current call's

private:
    float dot(const float* x) const;
    void keepHistory(int newInputs);
};

class Resampler2X4 {
public:
    // mode 2: two stages (4x); otherwise one. direction >= 0: up.
    Resampler2X4(int mode, int direction, bool first);
    ~Resampler2X4();
    Resampler2X4(const Resampler2X4&) = delete;
    Resampler2X4& operator=(const Resampler2X4&) = delete;

    static void setSSE(bool on) { s_sse = on; }
    static bool getSSE() { return s_sse; }

    // Up: n inputs; down: n outputs. Returns n.
    int resample(float* out, const float* in, int n);
    void upsample(float* out, const float* in, int n);
    void downsample(float* out, const float* in, int n);

    static float* allocBuffer(int bytes);
    static void freeBuffer(float* p);

    Resampler2X4Stage* stageA = nullptr;
    Resampler2X4Stage* stageB = nullptr;
    float* work = nullptr;
    bool up;

    static bool s_sse;
};

class FIRfilter;

// Owns two half-band filters for a plain 2x path.
class Resampler2X {
public:
    Resampler2X();
    ~Resampler2X();
    Resampler2X(const Resampler2X&) = delete;
    Resampler2X& operator=(const Resampler2X&) = delete;

    FIRfilter* filters[2];
};
