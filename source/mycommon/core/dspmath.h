// Small shaping and table helpers shared by the voice and the output stage.
#pragma once

// Rational tanh approximation that reaches exactly +-1 at +-3 and stays there.
inline float rtanh(float x)
{
    if (x < -3.f)
        return -1.f;
    if (x > 3.f)
        return 1.f;
    const float num = (x * x + 27.f) * x;
    const double den = 27.0 + 9.0 * (double)x * (double)x;
    return (float)(num / den);
}

// Linear read of a table holding n entries per unit of x. The caller keeps x
// below the table's end; the index is held inside it all the same.
inline float interp1(float x, const float* table, int n, int tableSize)
{
    const float t = (float)n * x;
    if (!(t > -1.f))  // truncation gives a negative index (or NaN): the first entry
        return table[0];
    if (t >= (float)(tableSize - 1))
        return table[tableSize - 1];
    const int i = (int)t;
    const float f = t - (float)i;
    return (float)((1.0 - f) * table[i] + (double)f * table[i + 1]);
}
