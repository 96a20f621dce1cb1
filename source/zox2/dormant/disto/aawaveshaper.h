// Static wave shaper with first-order antiderivative anti-aliasing: the
// output is the difference quotient of the shaper's antiderivative between
// successive inputs, which suppresses most of the aliasing of a plain shaper.
#pragma once

class AAWaveShaper {
public:
    enum Type { kGain = 0, kTanh, kDiode, kClip, kHalfRect, kSineFold };

    AAWaveShaper();
    static void init();
    static void setSSE(bool on);
    static bool getSSE() { return s_sse; }

    void process(float* out, const float* in, int n);
    void processSSE2(float* out, const float* in, int n);
    void processFPU(float* out, const float* in, int n);

    // The plain shaper f(x) and its antiderivative F(x), for comparison.
    static double shaper(int type, double x);
    static double antiderivative(int type, double x);

    int type = kGain;
    float a = 1.f;  // gain
    float b = 0.f;  // bias
    float unused = 1.f;
    double x1 = 0.0;
    double F1 = 0.0;

    static bool s_sse;
    static bool s_initialized;

private:
    void distortTanhFPU(float* out, const float* in, int n, float a, float b);
    void distortDiodeFPU(float* out, const float* in, int n, float a, float b);
    void distortClipFPU(float* out, const float* in, int n, float a, float b);
    void distortHalfRectFPU(float* out, const float* in, int n, float a, float b);
    void distortSineFPU(float* out, const float* in, int n, float a, float b);
};
