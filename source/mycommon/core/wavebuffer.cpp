/*
 * Storage and measurements for WaveBuffer. Only allocate and adopt replace data, and each frees
 * the previous array only when owned says this buffer made or adopted it. Every range measurement
 * goes through clipRange, so maxabs, sumsquared, find_max and find_min ignore the parts of a range
 * outside the buffer and return their starting value for an empty one. normalize is built from
 * maxabs and scale.
 */
#include "wavebuffer.h"

#include <cmath>

WaveBuffer::WaveBuffer(int32_t frames, float rate)
{
    allocate(frames);
    sampleRate = (int32_t)rate;
}

WaveBuffer::~WaveBuffer()
{
    if (owned)
        delete[] data;
}

// The buffer is first reset to an empty, non-owning state, so n <= 0 ends with data null and
// sampleFrames 0.
float* WaveBuffer::allocate(int32_t n)
{
    if (owned)
        delete[] data;
    data = nullptr;
    owned = false;
    sampleFrames = 0;
    if (n > 0) {
        data = new float[(size_t)n]();
        owned = true;
        sampleFrames = n;
    }
    return data;
}

void WaveBuffer::adopt(float* samples, int32_t n, int32_t rate)
{
    if (owned)
        delete[] data;
    data = samples;
    // A null array is not owned and counts as zero frames, whatever n says. position restarts at 0
    // for the new samples.
    owned = samples != nullptr;
    sampleFrames = samples ? n : 0;
    sampleRate = rate;
    position = 0;
}

float WaveBuffer::Fetch(int32_t index) const
{
    if (!data || index < 0 || index >= sampleFrames)
        return 0.f;
    return data[index];
}

namespace {
// Clips [first, first + count) to the buffer; (-1, -1) is the whole buffer.
bool clipRange(int32_t frames, int32_t first, int32_t count, int64_t& begin, int64_t& end)
{
    if (first == -1 && count == -1) {
        begin = 0;
        end = frames;
    } else {
        // Example: with 100 frames, first -5 and count 10 give [0, 5). Any other negative count
        // puts end before begin, which makes the range empty.
        begin = first < 0 ? 0 : first;
        end = (int64_t)first + count;
        if (end > frames)
            end = frames;
    }
    return begin < end;
}
}  // namespace

float WaveBuffer::maxabs(int32_t first, int32_t count) const
{
    float peak = -1e8f;
    int64_t b, e;
    if (data && clipRange(sampleFrames, first, count, b, e))
        for (int64_t i = b; i < e; ++i)
            peak = std::fabs(data[i]) > peak ? std::fabs(data[i]) : peak;
    return peak;
}

double WaveBuffer::sumsquared(int32_t first, int32_t count) const
{
    double sum = 0.0;
    int64_t b, e;
    if (data && clipRange(sampleFrames, first, count, b, e))
        for (int64_t i = b; i < e; ++i)
            sum += (double)data[i] * data[i];
    return sum;
}

float WaveBuffer::find_max(int32_t index, int32_t size) const
{
    float m = -1e8f;
    int64_t b, e;
    if (data && clipRange(sampleFrames, index, size, b, e))
        for (int64_t i = b; i < e; ++i)
            m = data[i] > m ? data[i] : m;
    return m;
}

float WaveBuffer::find_min(int32_t index, int32_t size) const
{
    float m = 1e8f;
    int64_t b, e;
    if (data && clipRange(sampleFrames, index, size, b, e))
        for (int64_t i = b; i < e; ++i)
            m = data[i] < m ? data[i] : m;
    return m;
}

void WaveBuffer::scale(float factor)
{
    if (!data)
        return;
    for (int32_t i = 0; i < sampleFrames; ++i)
        data[i] *= factor;
}

void WaveBuffer::normalize()
{
    const float peak = maxabs(-1, -1);
    // An empty buffer gives maxabs's -1e8 and silence gives about 0, so neither is scaled. A peak
    // of 0.5 scales the buffer by 2.
    if (peak > 1e-6f)
        scale(1.f / peak);
}
