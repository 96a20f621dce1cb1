// Builds the oscillator's saw and square wavetables and writes them as a C++
// source file of compiled-in arrays.
//
// Each wave starts from one drawn cycle of our own, described by its Fourier
// series. Low cycles (one per pitch region, each with its own length) keep
// every harmonic below their own Nyquist and pass an AC-coupling high-pass
// that weakens the fundamental of the lowest notes. High cycles share the
// length of the first high cycle and cut the series off harmonic by
// harmonic, the topmost kept harmonics halved, so that the map can give each
// short period a cycle that reaches just past its Nyquist harmonic.
//
// The same tables also go out as the two wavetable files of the 32-bit engine
// when a data folder is given: "1ca37741f.dat" (saw) and "3c2a6627a.dat"
// (square), each the magic "apro", the map size, the cycle count, the map,
// the starts, the lengths and the samples, little-endian.
//
// usage: wavetablegen OUTPUT.cpp [DATA_FOLDER]
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using cplx = std::complex<double>;
const double kPi = 3.14159265358979323846;
const int kMapSize = 22050;
const double kMapRate = 48000.0;  // the map is indexed by periods at this rate
const double kCouplingHz = 15.0;  // corner of the AC coupling of the low cycles

struct Wave {
    const char* name;
    int lowCount;                // low cycles 0..lowCount-1
    std::vector<int> lowLength;  // their lengths
    std::vector<int> bandStart;  // shortest period each low cycle serves (cycle 0 serves all from there on)
    int highLength;              // length of every high cycle
    int highCount;
    std::vector<int> highMap;           // cycle per period index of the high range
    std::vector<cplx> coef;             // complex amplitude per harmonic (0 = DC) of the high cycles' base
    std::vector<cplx> (*lowCoef)(int n) = nullptr;  // the same for a low cycle of length n, if it differs
    double scale = 1.0;

    std::vector<uint8_t> map;
    std::vector<int> starts;
    std::vector<float> data;
};

// Fourier coefficients of a continuous piecewise-linear cycle over 0..1, from the
// slope changes at its corners: c_k = sum(dSlope * e^(-2 pi i k t)) / -(2 pi k)^2.
std::vector<cplx> piecewiseLinear(const std::vector<double>& t, const std::vector<double>& v, int harmonics)
{
    const size_t n = t.size();
    std::vector<double> slope(n);
    for (size_t j = 0; j < n; ++j) {
        const double t1 = j + 1 < n ? t[j + 1] : 1.0 + t[0];
        const double v1 = j + 1 < n ? v[j + 1] : v[0];
        slope[j] = (v1 - v[j]) / (t1 - t[j]);
    }
    std::vector<cplx> c(harmonics + 1);
    double mean = 0;
    for (size_t j = 0; j < n; ++j) {
        const double t1 = j + 1 < n ? t[j + 1] : 1.0 + t[0];
        const double v1 = j + 1 < n ? v[j + 1] : v[0];
        mean += (v[j] + v1) * 0.5 * (t1 - t[j]);
    }
    c[0] = mean;
    for (int k = 1; k <= harmonics; ++k) {
        cplx sum = 0;
        for (size_t j = 0; j < n; ++j) {
            const double dSlope = slope[j] - slope[(j + n - 1) % n];
            sum += dSlope * std::polar(1.0, -2 * kPi * k * t[j]);
        }
        c[k] = sum / -std::pow(2 * kPi * k, 2);
    }
    return c;
}

// Keeps the phases of c and sets the magnitudes of harmonics 1..listed to the
// given values relative to the fundamental. Above them the drawn cycle's own
// magnitudes go on, scaled to join the last listed one, or, for a drawn cycle
// whose series has zeros there, a 1/k fall-off from the last listed values.
void imposeMagnitudes(std::vector<cplx>& c, const std::vector<double>& rel, bool ownTail)
{
    const double m1 = std::abs(c[1]);
    const int listed = (int)rel.size();
    const double join = rel[listed - 1] * m1 / std::abs(c[listed]);
    double tail = 0;  // the mean of the last four listed values, times their harmonic
    for (int k = listed - 3; k <= listed; ++k)
        tail += rel[k - 1] * k / 4.0;
    for (int k = 1; k < (int)c.size(); ++k) {
        const double have = std::abs(c[k]);
        double want;
        if (k <= listed)
            want = m1 * rel[k - 1];
        else
            want = ownTail ? have * join : m1 * tail / k;
        c[k] = have > 1e-15 ? c[k] * (want / have) : std::polar(want, 0.0);
    }
}

// Samples one cycle of length n from harmonics 0..top, harmonic k weighted by w(k).
template <typename Weight>
std::vector<double> synthesize(const std::vector<cplx>& c, int n, int top, Weight w)
{
    std::vector<double> cosTab(n), sinTab(n), out(n, std::real(c[0]));
    for (int i = 0; i < n; ++i) {
        cosTab[i] = std::cos(2 * kPi * i / n);
        sinTab[i] = std::sin(2 * kPi * i / n);
    }
    for (int k = 1; k <= top; ++k) {
        const cplx a = 2.0 * c[k] * w(k);  // real signal: c_k e^{i..} + conj
        if (std::abs(a) == 0)
            continue;
        long idx = 0;
        for (int i = 0; i < n; ++i) {
            out[i] += a.real() * cosTab[idx] - a.imag() * sinTab[idx];
            idx += k;
            if (idx >= n)
                idx %= n;
        }
    }
    return out;
}

// The coupling high-pass at the frequency harmonic k of a cycle of length n plays at.
cplx coupling(int k, int n)
{
    const double f = k * kMapRate / n;
    const cplx jw(0, f / kCouplingHz);
    return jw / (1.0 + jw);
}

// The saw: a falling ramp from +0.17 to -1.0 whose rise back takes a fixed
// 1.715 samples at the map's rate (so low cycles stay bright up to their
// Nyquist), with the instrument's balance of harmonics 1-12 put on top.
std::vector<cplx> sawSeries(int length, int harmonics)
{
    const double rise = 1.715 / length;
    auto c = piecewiseLinear({0.0, 1.0 - rise}, {0.17, -1.0}, harmonics);
    imposeMagnitudes(c, {1, 0.4997, 0.3430, 0.2663, 0.2114, 0.1751, 0.1440, 0.1199, 0.1004, 0.0838, 0.0717, 0.0607},
                     true);
    return c;
}

void build(Wave& w)
{
    const int cycles = w.lowCount + w.highCount;
    // Lengths and starts.
    std::vector<int> lengths(w.lowLength);
    for (int i = 0; i < w.highCount; ++i)
        lengths.push_back(w.highLength);
    int total = 0;
    for (int i = 0; i < cycles; ++i) {
        w.starts.push_back(total);
        total += lengths[i];
    }
    // Low cycles.
    for (int i = 0; i < w.lowCount; ++i) {
        const int n = lengths[i];
        const int top = (n - 1) / 2;
        const std::vector<cplx> own = w.lowCoef ? w.lowCoef(n) : w.coef;
        auto cycle = synthesize(own, n, top, [&](int k) { return coupling(k, n); });
        for (double x : cycle)
            w.data.push_back((float)(x * w.scale));
    }
}

}  // namespace

// Per high cycle: highest kept harmonic and how many of the topmost are halved.
struct HighCycle {
    int top;
    int halved;
};

namespace {

void synthesizeHigh(Wave& w, const std::vector<HighCycle>& plan)
{
    for (int i = 0; i < w.highCount; ++i) {
        const HighCycle h = plan[i];
        auto cycle = synthesize(w.coef, w.highLength, h.top, [&](int k) {
            return k > h.top - h.halved ? 0.5 : 1.0;
        });
        for (double x : cycle)
            w.data.push_back((float)(x * w.scale));
    }
}

void buildMap(Wave& w)
{
    w.map.assign(kMapSize, 0);
    for (int p = 0; p < kMapSize; ++p) {
        int cycle = 0;
        if (p < (int)w.highMap.size())
            cycle = w.highMap[p];
        else if (p < w.bandStart[0])  // the first banded low cycle whose band starts at or below p
            for (int k = 1; k < w.lowCount; ++k)
                if (w.bandStart[k] > 0 && w.bandStart[k] <= p) {
                    cycle = k;
                    break;
                }
        w.map[p] = (uint8_t)cycle;
    }
}

void writeWave(FILE* f, const Wave& w)
{
    const int cycles = w.lowCount + w.highCount;
    std::fprintf(f, "extern const int32_t %sMapSize = %d;\n", w.name, kMapSize);
    std::fprintf(f, "extern const int32_t %sCount = %d;\n", w.name, cycles);
    std::fprintf(f, "extern const uint8_t %sMap[%d] = {", w.name, kMapSize);
    for (int i = 0; i < kMapSize; ++i)
        std::fprintf(f, "%s%d,", i % 32 ? "" : "\n", w.map[i]);
    std::fprintf(f, "\n};\nextern const int32_t %sIndex[%d] = {", w.name, cycles);
    for (int i = 0; i < cycles; ++i)
        std::fprintf(f, "%s%d,", i % 16 ? "" : "\n", w.starts[i]);
    std::fprintf(f, "\n};\nextern const int32_t %sLength[%d] = {", w.name, cycles);
    for (int i = 0; i < cycles; ++i) {
        const int len = i < w.lowCount ? w.lowLength[i] : w.highLength;
        std::fprintf(f, "%s%d,", i % 16 ? "" : "\n", len);
    }
    std::fprintf(f, "\n};\nextern const float %sData[%zu] = {", w.name, w.data.size());
    for (size_t i = 0; i < w.data.size(); ++i)
        std::fprintf(f, "%s%.9g,", i % 8 ? "" : "\n", (double)w.data[i]);
    std::fprintf(f, "\n};\n\n");
}

void putInt32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((unsigned char)(v >> (8 * i)));
}

bool writeDat(const std::string& path, const Wave& w)
{
    const int cycles = w.lowCount + w.highCount;
    std::vector<unsigned char> out = {'a', 'p', 'r', 'o'};
    putInt32(out, (uint32_t)kMapSize);
    putInt32(out, (uint32_t)cycles);
    out.insert(out.end(), w.map.begin(), w.map.end());
    for (int i = 0; i < cycles; ++i)
        putInt32(out, (uint32_t)w.starts[i]);
    for (int i = 0; i < cycles; ++i)
        putInt32(out, (uint32_t)(i < w.lowCount ? w.lowLength[i] : w.highLength));
    for (float x : w.data) {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof(bits));
        putInt32(out, bits);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !ok) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp [DATA_FOLDER]\n", argv[0]);
        return 2;
    }

    // ---- saw: a falling ramp from +0.17 to -1.0 with a short rise back ----
    Wave saw;
    saw.name = "wtsaw";
    saw.lowLength = {2432, 2292, 2149, 1771, 1559, 1372, 1208, 1063, 936, 824, 726, 639, 618, 594,
                     569,  543,  517,  492,  467,  443,  420,  397,  375,  354, 335, 315, 298, 280,
                     264,  247,  233,  219,  205,  193,  181,  170,  159,  149, 140, 131, 122, 114,
                     107,  100,  93,   87,   82,   76,   71,   66,   61,   58,  53,  49,  48};
    saw.lowCount = (int)saw.lowLength.size();
    // Band starts of cycles 0..52 (53 is a spare that no period selects; 54 takes period 48 only).
    saw.bandStart = {2220, 2095, 1844, 1624, 1430, 1259, 1108, 975, 859, 756, 640, 586, 567, 545,
                     522,  498,  474,  451,  428,  406,  385,  364, 344, 325, 307, 289, 273, 257,
                     242,  227,  214,  201,  188,  177,  166,  156, 146, 137, 128, 120, 112, 105,
                     98,   92,   85,   80,   75,   70,   65,   61,  56,  53,  49,  0,   0};
    saw.highLength = 49;
    saw.highCount = 128;
    saw.coef = sawSeries(saw.highLength, 1300);
    saw.lowCoef = [](int n) { return sawSeries(n, n / 2 + 1); };
    std::vector<HighCycle> sawHigh;
    for (int i = 0; i < 6; ++i)
        sawHigh.push_back({24, 0});
    for (int h = 24; h >= 2; --h) {
        const int run = (24 - h) % 4 == 0 ? 6 : 5;  // six runs of six, the rest of five
        for (int i = 0; i < run; ++i)
            sawHigh.push_back({h, 2});
    }
    sawHigh.push_back({1, 1});
    // Periods 0..47: about 2.64 cycles per period step, 180 at period 0 and 151 at 11.
    for (int p = 0; p < 48; ++p)
        saw.highMap.push_back((int)std::lround(180 - p * 29.0 / 11.0));
    saw.highMap.push_back(54);  // period 48: the last low cycle, exactly its length

    // ---- square: listed low harmonics over the phases of a 45 % pulse ----
    Wave sq;
    sq.name = "wtsquare";
    sq.lowLength = {1320, 1246, 1174, 1110, 1049, 991, 935, 882, 833, 787, 741, 700,
                    662,  623,  588,  555,  524,  494, 466, 440, 415, 390, 369, 349,
                    327,  309,  292,  276,  260,  244, 231, 217, 205, 194, 174, 173};
    sq.lowCount = (int)sq.lowLength.size();
    sq.bandStart = {1209, 1141, 1079, 1019, 963, 909, 858, 810, 765, 722, 681, 643,
                    607,  572,  540,  510,  481, 454, 428, 404, 381, 359, 339, 320,
                    301,  284,  268,  253,  239, 225, 212, 200, 189, 178, 0,   173};
    sq.highLength = 174;
    sq.highCount = 128;
    {
        const double duty = 0.45;
        sq.coef.assign(700, 0);
        for (int k = 1; k < 700; ++k) {
            const double s = std::sin(kPi * k * duty);
            sq.coef[k] = std::polar((s < 0 ? -1.0 : 1.0) / k, -kPi * k * duty);
        }
        imposeMagnitudes(sq.coef, {1, 0.2520, 0.2600, 0.2143, 0.0773, 0.1719, 0.0120, 0.1255, 0.0602, 0.0764,
                                   0.0822, 0.0281}, false);
    }
    std::vector<HighCycle> sqHigh = {{87, 0}, {87, 0}, {86, 1}};
    // 86 is a run of one; below it 40 runs of two spread evenly over 85..1.
    std::vector<int> runOf(87, 1);
    for (int i = 0; i < 85; ++i)
        runOf[85 - i] = ((i + 1) * 40 / 85 - i * 40 / 85) ? 2 : 1;
    for (int h = 85; h >= 1; --h)
        for (int i = 0; i < runOf[h]; ++i)
            sqHigh.push_back({h, 1});
    // Periods 0..172: harmonic floor(p / 2) + 1, the upper cycle of a pair for even p.
    {
        std::vector<std::vector<int>> byTop(88);
        for (int i = 0; i < (int)sqHigh.size(); ++i)
            byTop[sqHigh[i].top].push_back(36 + i);
        for (int p = 0; p < 173; ++p) {
            int c;
            if (p == 172)
                c = 36;
            else if (p == 171)
                c = 37;
            else {
                const auto& cs = byTop[p / 2 + 1];  // ascending cycle numbers
                c = (p % 2 == 0 || cs.size() == 1) ? cs.back() : cs.front();
            }
            sq.highMap.push_back(c);
        }
        for (int p = 173; p <= 177; ++p)
            sq.highMap.push_back(35);
    }

    if ((int)sawHigh.size() != saw.highCount || (int)sqHigh.size() != sq.highCount) {
        std::fprintf(stderr, "wavetablegen: high cycle plan does not add up\n");
        return 1;
    }

    // Scale: the saw's first high cycle reaches -1.0; the square's spans 1.5 from peak to peak.
    for (Wave* w : {&saw, &sq}) {
        const auto& plan = w == &saw ? sawHigh : sqHigh;
        auto base = synthesize(w->coef, w->highLength, plan[0].top, [](int) { return 1.0; });
        double lo = base[0], hi = base[0];
        for (double x : base) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        w->scale = w == &saw ? -1.0 / lo : 1.5 / (hi - lo);
        build(*w);
        synthesizeHigh(*w, plan);
        buildMap(*w);
    }

    FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "// Generated by tools/wavetablegen; do not edit.\n#include <cstdint>\n\n");
    writeWave(f, saw);
    writeWave(f, sq);
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    if (argc == 3) {
        const std::string folder = std::string(argv[2]) + "/";
        if (!writeDat(folder + "1ca37741f.dat", saw) || !writeDat(folder + "3c2a6627a.dat", sq))
            return 1;
    }
    return 0;
}
