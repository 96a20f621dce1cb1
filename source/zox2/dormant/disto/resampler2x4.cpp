/*
 * Raises or lowers a signal's sample rate by 2 or 4 through one or two polyphase half-band stages.
 * The constructor picks the stages, and resample feeds them pieces of at most 256 base-rate
 * samples. Going up runs stageA then stageB, going down runs stageB then stageA, and two stages
 * pass their data through the shared work buffer. Each stage keeps its last tapCount - 1 inputs,
 * so one instance must see its signal in order.
 */
#include "resampler2x4.h"

#include "firfilter.h"

#include <cstring>

bool Resampler2X4::s_sse = false;

namespace {
// Stage taps, passed with their full lengths: fir12 and fir24 for the up stages, fir21 and fir42
// for the down stages.
const float fir12[17] = {-0.0015f, 0.0054f, -0.0133f, 0.0277f, -0.0525f, 0.0969f, -0.1926f, 0.6298f, 0.6298f,
                         -0.1926f, 0.0969f, -0.0525f, 0.0277f, -0.0133f, 0.0054f, -0.0015f, 0.f};
const float fir24[9] = {-0.0061f, 0.0374f, -0.14f, 0.6086f, 0.6086f, -0.14f, 0.0374f, -0.0061f, 0.f};
const float fir21[29] = {0.0024f, 0.0045f, -0.0021f, -0.0095f, 0.0021f, 0.0175f, -0.002f, -0.0301f,
                         0.0019f, 0.0519f, -0.0017f, -0.0987f, 0.0015f, 0.3158f, 0.4985f, 0.3158f,
                         0.0015f, -0.0987f, -0.0017f, 0.0519f, 0.0019f, -0.0301f, -0.002f, 0.0175f,
                         0.0021f, -0.0095f, -0.0021f, 0.0045f, 0.0024f};
const float fir42[9] = {-0.0182f, -0.0433f, 0.0461f, 0.2911f, 0.4396f, 0.2911f, 0.0461f, -0.0433f, -0.0182f};
}  // namespace

// rowSize ends up as count + 3 rounded up to a multiple of four: 20, 12 and 32 for 17, 9 and 29
// taps.
Resampler2X4Stage::Resampler2X4Stage(const float* taps, int count, int copies, int cap, bool /*up*/)
    : tapCount(count), rowSize((count + 3) & ~3), historyLen(count - 1), capacity(cap)
{
    // Row 0 holds the taps reversed at rowSize - 4 - j; further rows are the
    // shifted copies a four-wide form would read.
    if (rowSize < tapCount + 3)
        rowSize += 4;
    coeffs = new float[(size_t)rowSize * 4]();
    for (int j = 0; j < tapCount; ++j)
        coeffs[rowSize - 4 - j] = taps[j];
    // Further rows shift by one slot in up stages and by two in down stages; rows past copies stay
    // zero.
    const int shift = copies == 4 ? 1 : 2;
    for (int row = 1; row < copies && row < 4; ++row)
        for (int p = 0; p < rowSize; ++p) {
            const int src = p + row * shift;
            coeffs[row * rowSize + p] = src < rowSize ? coeffs[src] : 0.f;
        }
    unused = new float[(size_t)rowSize]();
    // Holds historyLen old inputs plus up to capacity new ones; rowSize + 4 covers historyLen.
    history = new float[(size_t)(capacity + rowSize + 4)]();
}

Resampler2X4Stage::~Resampler2X4Stage()
{
    delete[] coeffs;
    delete[] unused;
    delete[] history;
}

// x points at the newest input of the window; taps run back from it.
float Resampler2X4Stage::dot(const float* x) const
{
    // Even and odd taps are summed apart; the total is taps[j] * x[-j] over all j.
    float even = 0.f, odd = 0.f;
    for (int j = 0; j < tapCount; ++j) {
        const float product = coeffs[rowSize - 4 - j] * x[-j];
        if (j & 1)
            odd += product;
        else
            even += product;
    }
    return even + odd;
}

void Resampler2X4Stage::keepHistory(int newInputs)
{
    // The newest historyLen inputs end at history + newInputs + historyLen; moving them to the
    // front makes them the next call's past, and memmove handles the overlap.
    std::memmove(history, history + newInputs, sizeof(float) * (size_t)historyLen);
}

void Resampler2X4Stage::upSampleHBFPU(float* out, const float* in, int n)
{
    if (n <= 0)
        return;
    if (n > capacity)
        n = capacity;
    float* x = history + historyLen;
    std::memcpy(x, in, sizeof(float) * (size_t)n);
    for (int i = 0; i < n; ++i) {
        // Even outputs are the input delayed to the filter's centre: with 17 taps historyLen is
        // 16, so out[2i] = x[i - 8].
        out[2 * i] = x[i - historyLen / 2];
        out[2 * i + 1] = dot(x + i);
    }
    keepHistory(n);
}

void Resampler2X4Stage::downSampleFPU(float* out, const float* in, int n)
{
    if (n <= 0)
        return;
    if (2 * n > capacity)
        n = capacity / 2;
    float* x = history + historyLen;
    std::memcpy(x, in, sizeof(float) * (size_t)(2 * n));
    for (int i = 0; i < n; ++i)
        out[i] = dot(x + 2 * i);
    keepHistory(2 * n);
}

Resampler2X4::Resampler2X4(int mode, int direction, bool first) : up(direction >= 0)
{
    // mode 2 builds both stages, and mode 1 builds stageA when first and stageB otherwise. Other
    // modes build stageA when first and nothing otherwise, which leaves a plain copy.
    const bool buildA = mode == 2 || first;
    const bool buildB = mode == 2 || (mode > 0 && !first);
    if (up) {
        if (buildA)
            stageA = new Resampler2X4Stage(fir12, 17, 4, 256, true);
        if (buildB)
            stageB = new Resampler2X4Stage(fir24, 9, 4, 512, true);
    } else {
        if (buildA)
            stageA = new Resampler2X4Stage(fir21, 29, 2, 512, false);
        if (buildB)
            stageB = new Resampler2X4Stage(fir42, 9, 2, 1024, false);
    }
    work = allocBuffer(576 * (int)sizeof(float));
}

Resampler2X4::~Resampler2X4()
{
    delete stageA;
    delete stageB;
    freeBuffer(work);
}

float* Resampler2X4::allocBuffer(int bytes)
{
    return new float[(size_t)bytes / sizeof(float)]();
}

void Resampler2X4::freeBuffer(float* p)
{
    delete[] p;
}

int Resampler2X4::resample(float* out, const float* in, int n)
{
    // High-rate samples per base-rate sample: 4 with both stages, 2 with one, 1 with none.
    const int factor = (stageA ? 2 : 1) * (stageB ? 2 : 1);
    int done = 0;
    while (done < n) {
        // 256 keeps every stage within its capacity and the intermediate within work; 600 inputs
        // run as 256, 256 and 88.
        const int piece = n - done < 256 ? n - done : 256;
        if (up)
            upsample(out + (size_t)done * factor, in + done, piece);
        else
            downsample(out + done, in + (size_t)done * factor, piece);
        done += piece;
    }
    return n;
}

void Resampler2X4::upsample(float* out, const float* in, int n)
{
    if (s_sse)
        return;
    if (stageA && stageB) {
        stageA->upSampleHBFPU(work, in, n);
        stageB->upSampleHBFPU(out, work, 2 * n);
    } else if (stageA) {
        stageA->upSampleHBFPU(out, in, n);
    } else if (stageB) {
        stageB->upSampleHBFPU(out, in, n);
    } else {
        std::memcpy(out, in, sizeof(float) * (size_t)n);
    }
}

void Resampler2X4::downsample(float* out, const float* in, int n)
{
    if (s_sse)
        return;
    if (stageA && stageB) {
        stageB->downSampleFPU(work, in, 2 * n);
        stageA->downSampleFPU(out, work, n);
    } else if (stageA) {
        stageA->downSampleFPU(out, in, n);
    } else if (stageB) {
        stageB->downSampleFPU(out, in, n);
    } else {
        std::memcpy(out, in, sizeof(float) * (size_t)n);
    }
}

Resampler2X::Resampler2X() : filters{new FIRfilter(), new FIRfilter()} {}

Resampler2X::~Resampler2X()
{
    delete filters[0];
    delete filters[1];
}
