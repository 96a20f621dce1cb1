/*
 * Applies a chosen waveshape with first-order antiderivative antialiasing. Each input is scaled by
 * a and offset by b; the output is the change in the shape's antiderivative F between the previous
 * and current input, divided by their distance. When the two inputs nearly coincide, the shape f
 * is used instead. Each shape is a set of piecewise polynomials, with each f row the derivative of
 * its F row. The previous input and its F carry over between calls, so consecutive blocks join,
 * and the shape at the bias is subtracted from every output.
 */
#include "aawaveshaper.h"

#include <cmath>

// These flags are static, so setSSE on any instance switches the path for all of them.
bool AAWaveShaper::s_sse = false;
bool AAWaveShaper::s_initialized = false;

namespace {

// Polynomials with the highest power first.
template <int N>
double poly(const double (&c)[N], double x)
{
    // Horner's rule: {1, 2, 3} at x = 2 gives (1*2 + 2)*2 + 3 = 11, which is x² + 2x + 3.
    double y = 0;
    for (int i = 0; i < N; ++i)
        y = y * x + c[i];
    return y;
}

template <int N>
double polyAs(const double (&c)[N], double x)
{
    // Extends a polynomial given for x ≥ 0 to an odd function.
    const double y = poly(c, std::fabs(x));
    return x < 0 ? -y : y;
}

// F rows are evaluated on |x| as an even function and f rows through polyAs as odd ones; limit0
// and limit1 split the three segments.
struct SymmetricShape {
    double limit0, limit1;
    double F0[7], F1[7], F2[3];
    double f0[6], f1[6], f2[2];
};

// Near zero the shape is about x, since f0's x coefficient is 1. Past 4.2, F is L minus a
// constant, so f is exactly ±1.
const SymmetricShape s_tanhCoeff = {
    2.0,
    4.2,
    {-0.00564536894176, 0.04342540375327, -0.10884642501618, 0.0047493097624, 0.5, 0, 0},
    {0.00010377586974, -0.00270202202625, 0.02850549962328, -0.1578750627699, 0.48969935145076, 0.18379173467747,
     -0.11488433212158},
    {0, 1, -0.69294205358234},
    {-0.03387221365053, 0.21712701876636, -0.43538570006472, 0.01424792928721, 1, 0},
    {0.00062265521842, -0.01351011013126, 0.11402199849312, -0.47362518830971, 0.97939870290152, 0.18379173467747},
    {0, 1},
};

// The diode's middle antiderivative is a cubic joining the outer segments
// with matching value and slope; the shaper rows are their derivatives.
const SymmetricShape s_diodeCoeff = {
    1.1,
    5.0,
    {-0.13432000201307, 0.56335903626495, -0.79929646216591, 0.24116657982725, 0.5, 0, 0},
    {0, 0, 0, -0.002144827992393978, 0.03283759577252765, 0.48165092143959226, -0.14161268650868428},
    {0.0056807891724, 0.59235688801132, -0.28432585341338},
    {6 * -0.13432000201307, 5 * 0.56335903626495, 4 * -0.79929646216591, 3 * 0.24116657982725, 2 * 0.5, 0},
    {0, 0, 0, -0.006434483977181934, 0.0656751915450553, 0.48165092143959226},
    {0.0113615783448, 0.59235688801132},
};

// Negative inputs pass through, with F = x²/2 and f = x. Positive inputs bend over three segments
// and end in a line of slope about 0.043 past 1.7.
const double s_halfRectLimit[2] = {0.3, 1.7};
const double hrF0[5] = {-0.12436133408945, 0.03591496521457, 0.5, 0, 0};
const double hrF1[7] = {0.01675050910497, -0.14720476075206, 0.53233517799612, -1.02168527314518, 1.13493419654436,
                        -0.16061410648702, 0.01462161539242};
const double hrF2[3] = {0.02139030064185, 0.50852998438124, -0.16398511731133};
const double hrNeg[3] = {0.5, 0, 0};
const double hrf0[4] = {-0.49744533635782, 0.1077448956437, 1, 0};
const double hrf1[6] = {0.10050305462979, -0.73602380376029, 2.12934071198449, -3.06505581943553, 2.26986839308872,
                        -0.16061410648702};
const double hrf2[2] = {0.04278060128371, 0.50852998438124};

const double s_clipLimit = 1.0;
// F is x²/2 up to 1 and x - 1/2 beyond it; both give 0.5 at 1, so F stays continuous while f clips
// to ±1.
const double clipF0[3] = {0.5, 0, 0};
const double clipF1[2] = {1, -0.5};

// Both are taken on the wrapped |h|. F is even with equal values at -0.5 and 0.5, so it stays
// continuous across a wrap, and f comes back to about 0 there.
const double sineF[6] = {10.89964432997587, -13.62455541246988, 0.35272826603693, 3.14159265358979, 0, 0};
const double sinef[5] = {54.49822164987933, -54.4982216498795, 1.05818479811079, 6.28318530717959, 0};

double symmetricF(const SymmetricShape& s, double L)
{
    // L must not be negative; every caller passes |x|.
    if (L < s.limit0)
        return poly(s.F0, L);
    if (L < s.limit1)
        return poly(s.F1, L);
    return poly(s.F2, L);
}

double symmetricf(const SymmetricShape& s, double h)
{
    const double L = std::fabs(h);
    if (L < s.limit0)
        return polyAs(s.f0, h);
    if (L < s.limit1)
        return polyAs(s.f1, h);
    return polyAs(s.f2, h);
}

double halfRectF(double h)
{
    if (h < 0)
        return poly(hrNeg, h);
    if (h < s_halfRectLimit[0])
        return poly(hrF0, h);
    if (h < s_halfRectLimit[1])
        return poly(hrF1, h);
    return poly(hrF2, h);
}

double halfRectf(double h)
{
    if (h < 0)
        return h;
    if (h < s_halfRectLimit[0])
        return poly(hrf0, h);
    if (h < s_halfRectLimit[1])
        return poly(hrf1, h);
    return poly(hrf2, h);
}

double clipF(double L)
{
    return L < s_clipLimit ? poly(clipF0, L) : poly(clipF1, L);
}

double clipf(double h)
{
    return std::fabs(h) < s_clipLimit ? h : (h < 0 ? -1.0 : 1.0);
}

double wrapHalf(double h)
{
    const double v = h + 0.5;
    // Truncating after adding 1024 floors v for any v above -1024: h = 0.7 gives v = 1.2, a floor
    // of 1 and a result of -0.3.
    const double fl = (double)((int)(v + 1024) - 1024);
    return v - fl - 0.5;
}

}  // namespace

AAWaveShaper::AAWaveShaper()
{
    init();
}

void AAWaveShaper::init()
{
    s_initialized = true;
}

void AAWaveShaper::setSSE(bool on)
{
    s_sse = on;
    init();
}

void AAWaveShaper::process(float* out, const float* in, int n)
{
    if (s_sse)
        processSSE2(out, in, n);
    else
        processFPU(out, in, n);
}

void AAWaveShaper::processSSE2(float* out, const float* in, int n)
{
    // This runs the FPU code, so the flag leaves the output unchanged.
    processFPU(out, in, n);
}

void AAWaveShaper::processFPU(float* out, const float* in, int n)
{
    switch (type) {
    case kTanh:
        distortTanhFPU(out, in, n, a, b);
        break;
    case kDiode:
        distortDiodeFPU(out, in, n, a, b);
        break;
    case kClip:
        distortClipFPU(out, in, n, a, b);
        break;
    case kHalfRect:
        distortHalfRectFPU(out, in, n, a, b);
        break;
    case kSineFold:
        // The sine fold uses a quarter of the drive and bias.
        distortSineFPU(out, in, n, a * 0.25f, b * 0.25f);
        break;
    default:
        // An unknown type is plain gain, and b is ignored.
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * a;
        break;
    }
}

double AAWaveShaper::shaper(int type, double x)
{
    switch (type) {
    case kTanh:
        return symmetricf(s_tanhCoeff, x);
    case kDiode:
        return symmetricf(s_diodeCoeff, x);
    case kClip:
        return clipf(x);
    case kHalfRect:
        return halfRectf(x);
    case kSineFold:
        return poly(sinef, std::fabs(wrapHalf(x))) * (wrapHalf(x) < 0 ? -1 : 1);
    default:
        return x;
    }
}

double AAWaveShaper::antiderivative(int type, double x)
{
    switch (type) {
    case kTanh:
        return symmetricF(s_tanhCoeff, std::fabs(x));
    case kDiode:
        return symmetricF(s_diodeCoeff, std::fabs(x));
    case kClip:
        return clipF(std::fabs(x));
    case kHalfRect:
        return halfRectF(x);
    case kSineFold:
        return poly(sineF, std::fabs(wrapHalf(x)));
    default:
        // This is the antiderivative of the identity that the default case applies.
        return 0.5 * x * x;
    }
}

// One loop for every shape: the segments decide F and f, the rest is shared.
#define AA_LOOP(PREP, F_OF, f_OF, C)                 \
    for (int i = 0; i < n; ++i) {                    \
        double h = (double)b + (double)in[i] * a;    \
        PREP;                                        \
        const double F = F_OF;                       \
        const double dh = h - x1;                    \
        double y;                                    \
        if (std::fabs(dh) < 1e-7)                    \
            y = f_OF;                                \
        else                                         \
            y = (F - F1) / dh;                       \
        out[i] = (float)(y - (C));                   \
        x1 = h;                                      \
        F1 = F;                                      \
    }

// The subtracted offset is the first segment's f at the bias, whatever segment b falls in.
void AAWaveShaper::distortTanhFPU(float* out, const float* in, int n, float a, float b)
{
    const double c = poly(s_tanhCoeff.f0, (double)b);
    // x1 and F1 hold the previous input and its F, including across calls; the 1e-7 test avoids
    // dividing by a vanishing difference.
    AA_LOOP((void)0, symmetricF(s_tanhCoeff, std::fabs(h)), symmetricf(s_tanhCoeff, h), c)
}

void AAWaveShaper::distortDiodeFPU(float* out, const float* in, int n, float a, float b)
{
    const double c = poly(s_diodeCoeff.f0, (double)b);
    AA_LOOP((void)0, symmetricF(s_diodeCoeff, std::fabs(h)), symmetricf(s_diodeCoeff, h), c)
}

void AAWaveShaper::distortClipFPU(float* out, const float* in, int n, float a, float b)
{
    // For |b| below 1 the clip shape returns b itself, so b is the offset.
    const double c = b;
    AA_LOOP((void)0, clipF(std::fabs(h)), clipf(h), c)
}

void AAWaveShaper::distortHalfRectFPU(float* out, const float* in, int n, float a, float b)
{
    // This equals the shape at the bias when b is negative, where f passes h through.
    const double c = b;
    AA_LOOP((void)0, halfRectF(h), halfRectf(h), c)
}

void AAWaveShaper::distortSineFPU(float* out, const float* in, int n, float a, float b)
{
    const double c = poly(sinef, (double)b);
    // h is wrapped into -0.5..0.5 first, so x1 keeps the wrapped value.
    AA_LOOP(h = wrapHalf(h), poly(sineF, std::fabs(h)), polyAs(sinef, h), c)
}
#undef AA_LOOP
