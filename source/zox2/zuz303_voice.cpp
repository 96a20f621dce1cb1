// The voice's start-up, lookup tables and note entry points.
#include "zuz303.h"

#include <cmath>

namespace {
// Knots (x, value) of the resonance feedback gain and the filter level against
// the filter coefficient.
const float kSeptabKnots[][2] = {
    {0.00000f, 0.5186f}, {0.04318f, 0.6224f}, {0.06816f, 0.7715f}, {0.08632f, 0.8428f}, {0.10448f, 0.9271f},
    {0.12037f, 0.9660f}, {0.13626f, 1.0113f}, {0.16123f, 1.0502f}, {0.17258f, 1.0567f}, {0.18620f, 1.1021f},
    {0.23388f, 1.1799f}, {0.24977f, 1.2123f}, {0.26339f, 1.2253f}, {0.28155f, 1.2642f}, {0.31106f, 1.3161f},
    {0.35419f, 1.3874f}, {0.38371f, 1.4587f}, {0.42230f, 1.5300f}, {0.43592f, 1.5494f}, {0.46542f, 1.6142f},
    {0.50176f, 1.6921f}, {0.52344f, 1.7410f}, {0.52734f, 1.7522f}, {0.54262f, 1.7828f}, {0.55624f, 1.8088f},
    {0.58348f, 1.8865f}, {0.60391f, 1.9384f}, {0.61980f, 1.9708f}, {0.66067f, 2.0875f}, {0.67883f, 2.1329f},
    {0.73331f, 2.2885f}, {0.78552f, 2.4506f}, {0.83093f, 2.5997f}, {0.89903f, 2.8525f}, {0.99437f, 3.2350f},
    {1.04659f, 3.4554f}, {1.10789f, 3.7212f}, {1.16691f, 3.4943f}, {1.24636f, 3.1637f}, {1.26679f, 3.0600f},
    {1.29858f, 2.8914f}, {1.31901f, 2.8201f}, {1.34852f, 2.7034f}, {1.41662f, 2.4960f}, {1.57031f, 2.2830f},
    {1.99609f, 2.2830f},
};
const float kAmptabKnots[][2] = {
    {0.00000f, 0.1086f}, {0.04318f, 0.5138f}, {0.06816f, 0.6921f}, {0.08632f, 0.7407f}, {0.10448f, 0.8865f},
    {0.12037f, 0.9838f}, {0.13626f, 1.0000f}, {0.16123f, 1.1135f}, {0.17258f, 1.1621f}, {0.18620f, 1.1783f},
    {0.20209f, 1.2431f}, {0.28155f, 1.2431f}, {0.31106f, 1.3566f}, {0.38371f, 1.3566f}, {0.42230f, 1.5511f},
    {0.54262f, 1.5511f}, {0.55624f, 1.7942f}, {0.63796f, 1.7942f}, {0.66066f, 1.9562f}, {0.70380f, 1.9562f},
    {0.73331f, 2.2480f}, {0.78552f, 2.2480f}, {0.83093f, 2.3614f}, {0.89903f, 2.7342f}, {0.99438f, 3.2853f},
    {1.04659f, 3.3987f}, {1.10789f, 3.5122f}, {1.16691f, 3.5122f}, {1.24636f, 2.7990f}, {1.26679f, 2.9773f},
    {1.29858f, 3.1232f}, {1.31901f, 3.2528f}, {1.34852f, 2.9125f}, {1.41662f, 2.6694f}, {1.57031f, 2.8307f},
    {1.99609f, 2.8307f},
};

// Builds a table of size entries where entry i stands at x = i / perUnit and takes the value
// linearly interpolated inside the first knot segment whose right end reaches x. Any x beyond the
// last knot keeps the last knot's value. Example for the septab knots at 256 per unit: i = 11
// gives x = 0.04297, which falls in the first segment with f = 0.995, so the value is 0.5186 +
// 0.1038 * 0.995 = 0.6219.
template <size_t N>
void fillFromKnots(float* table, int size, int perUnit, const float (&knots)[N][2])
{
    for (int i = 0; i < size; ++i) {
        const double x = (double)i / perUnit;
        double v = knots[N - 1][1];
        for (size_t k = 0; k + 1 < N; ++k) {
            if (x <= knots[k + 1][0]) {
                const double x0 = knots[k][0], x1 = knots[k + 1][0];
                // A zero-width segment would divide by zero, so it yields its left knot's value
                // instead.
                const double f = x1 > x0 ? (x - x0) / (x1 - x0) : 0.0;
                v = knots[k][1] + (knots[k + 1][1] - knots[k][1]) * f;
                break;
            }
        }
        table[i] = (float)v;
    }
}

// Fills 128 entries in a geometric run: entry n equals 6.875 * ratio^(n + 3), each entry ratio
// times the one before.
void fillNoteTable(float* table, double ratio)
{
    double f = 6.875 * ratio * ratio * ratio;
    for (int n = 0; n < 128; ++n) {
        table[n] = (float)f;
        f *= ratio;
    }
}
// Every running integrator of the voice (State: the voice part, const or not).
template <typename State, typename Visit>
void forEachIntegrator(State& v, Visit visit)
{
    // Resetting and the finite check both reach integrators only through this list. An integrator
    // left off it is neither cleared by initVoiceRunningValues nor checked by voiceStateFinite.
    for (auto* s : {&v.tuneSmooth, &v.cutoffSmooth, &v.resonanceSmooth, &v.envmodSmooth, &v.gateFollower, &v.ampGate1,
                    &v.ampGate2, &v.filterEnv, &v.ampEnv, &v.accentSweep, &v.sweepSmooth, &v.accentAmp,
                    &v.accentFollower, &v.accentOut, &v.glide, &v.cutoffSmoothC1, &v.cutoffSmoothC2, &v.levelSmooth,
                    &v.vcaSmooth, &v.dcRemover})
        visit(*s);
    // All four stages of both filter ladders are visited, including filterB, which only filter
    // mode 1 drives.
    for (int i = 0; i < 4; ++i) {
        visit(v.filterA[i]);
        visit(v.filterB[i]);
    }
}
}  // namespace

// Puts every integrator back to its default-constructed state and clears the oscillator, flags and
// counters. Clearing settingsTaken makes the next takeVoiceSettings copy both settings whatever
// they hold.
void Zuz303::initVoiceRunningValues()
{
    forEachIntegrator(voice, [](TIntegrator<double>& s) { s = TIntegrator<double>(); });
    voice.oscPhase = 0.f;
    voice.targetFrequency = 110.f;
    voice.currentFrequency = 110.f;
    voice.noteHeld = false;
    voice.voiceGate = voice.voiceTrigger = voice.voiceAccent = voice.noteAccent = voice.slideActive = 0;
    voice.releaseCounter = 0;
    voice.samplesSinceTrigger = 0;
    voice.probeCountdown = 0;
    voice.accentCarry = 0.f;
    voice.feedbackA = voice.feedbackB = 0.f;
    voice.settingsTaken = false;
}

// Copies relativeTuning and tm4 into the voice only on the first call after a reset or when the
// settings value differs from the one taken last. Otherwise the voice keeps its own copy,
// including any change the voice made to it in between.
void Zuz303::takeVoiceSettings()
{
    if (!voice.settingsTaken || !(settings.relativeTuning == voice.relativeTuningTaken))
        voice.relativeTuning = voice.relativeTuningTaken = settings.relativeTuning;
    if (!voice.settingsTaken || !(settings.tm4 == voice.tm4Taken))
        voice.tm4 = voice.tm4Taken = settings.tm4;
    voice.settingsTaken = true;
}

void Zuz303::buildLookupTables()
{
    // The two tables differ only in ratio, so the stretched table climbs slightly faster per
    // entry; noteFrequency picks between them.
    fillNoteTable(voice.noteTable, 1.059463094359);
    fillNoteTable(voice.stretchedNoteTable, 1.061463094359);
    // 2048 entries at 1024 per unit cover x in [0, 2). Entry 0 is exp(5) / 22050 - 0.0015 =
    // 0.00523. Entry 1024 (x = 1) is 0.99743. The clamp pins everything from about x = 1.0005
    // upward to 1, so nearly the whole upper half reads 1.
    for (int i = 0; i < 2048; ++i) {
        const double x = i / 1024.0;
        double e = std::exp(5 * x + 5) / 22050 - 0.0015;
        e = e < 0 ? 0 : (e > 1 ? 1 : e);
        voice.expCutoffTable[i] = (float)e;
    }
    // The same value sets both the density used to fill septab and amptab and the scale that
    // filterStep passes to interp1 when reading them, so the two must stay equal.
    voice.septabsize = 256;
    fillFromKnots(voice.septab, 512, voice.septabsize, kSeptabKnots);
    fillFromKnots(voice.amptab, 512, voice.septabsize, kAmptabKnots);
    // Kept for the pitch-bend and shaping paths that the voice does not use today.
    for (int i = 0; i < 129; ++i)
        voice.bendTable[i] = (float)std::pow(2.0, (i - 64) * 2.0 / 128.0);
    // Entry i is 2^((i - 8192) / 8192), so entry 0 is 0.5, entry 8192 is 1.0, and the last entry
    // is just under 2.
    for (int i = 0; i < 16384; ++i)
        voice.fineTable[i] = (float)std::pow(2.0, (i - 8192) * 2.0 / 16384.0);
    // Covers tanh from -2 up to just under 2 in steps of 1/256; entry 512 holds tanh(0) = 0.
    for (int i = 0; i < 1024; ++i)
        voice.tanhTable[i] = (float)std::tanh(-2.0 + i / 256.0);
    // One full sine cycle over 2048 entries, so entry 512 is the peak.
    for (int i = 0; i < 2048; ++i)
        voice.sineTable[i] = (float)std::sin(2.0 * 3.14159265358979323846 * i / 2048.0);
}

// The three decay times and the glide time are in seconds. blockProcess303 divides ln 10 by the
// sample rate times each of them to get its per-sample rates.
void Zuz303::initVoiceDefaults()
{
    voice.voiceGate = voice.voiceTrigger = voice.voiceAccent = voice.noteAccent = voice.slideActive = 0;
    voice.noteHeld = false;
    voice.shortDecayTime = 0.19f;
    voice.longDecayTime = 2.6f;
    voice.accentDecayTime = 0.2f;
    voice.glideTime = 0.0653f;
}

void Zuz303::initVoiceConstants()
{
    // blockProcess303 overwrites gateAttackRate at the start of every slice from the vcaNoise
    // setting, so this value only holds until the first slice.
    voice.gateAttackRate = 0.014f;
    voice.gateReleaseRate = 0.02f;
    voice.envOffsetNumerator = 0.45f;
    voice.accentAmpWeight = 2.4f;
}

// At each trigger the sample loop sets accentCarry to this factor times the accent sweep's current
// value.
void Zuz303::setAccentCarryFactor(float factor)
{
    voice.accentCarryFactor = factor;
}

// Only the gate, the slide and the two envelopes are touched; the filters, the glide and the
// accent integrators keep their state.
void Zuz303::silenceVoice()
{
    voice.voiceGate = 0;
    voice.slideActive = 0;
    voice.filterEnv.Load(0);
    voice.ampEnv.Load(0);
}

bool Zuz303::voiceStateFinite() const
{
    // One sum: a NaN or an infinity anywhere carries through to it.
    double sum = voice.oscPhase + voice.currentFrequency + voice.accentCarry + voice.feedbackA + voice.feedbackB;
    // Reads each integrator's value directly, so the filter ladder stages count too.
    forEachIntegrator(voice, [&sum](const TIntegrator<double>& s) { sum += s.value; });
    return std::isfinite(sum);
}

// Loading the four knob smoothers with the given values lets them start at their targets instead
// of sliding up from the zero that the reset left.
void Zuz303::resetVoiceState(float tune, float cutoff, float resonance, float envmod)
{
    initVoiceRunningValues();
    voice.tuneSmooth.Load(tune);
    voice.cutoffSmooth.Load(cutoff);
    voice.resonanceSmooth.Load(resonance);
    voice.envmodSmooth.Load(envmod);
}

// Notes are clamped to 0..127 before indexing, so a negative note plays entry 0. A nonzero
// tuningMode selects the stretched table.
float Zuz303::noteFrequency(int note) const
{
    if (note < 0)
        note = 0;
    if (note > 127)
        note = 127;
    return settings.tuningMode ? voice.stretchedNoteTable[note] : voice.noteTable[note];
}

// lastNote keeps the note as received, before folding. Accent is set only when velocity is
// strictly above the threshold. With capNotes, notes above 83 play as 83. Otherwise they drop by
// 12 until they reach 83 or below: 100 becomes 88, then 76. voiceTrigger stays set until the
// sample loop clears it after a sample that is not frozen.
void Zuz303::NoteOn(int note, int velocity, int)
{
    voice.lastNote = note;
    voice.lastVelocity = velocity;
    voice.noteHeld = true;
    voice.voiceAccent = voice.noteAccent = velocity > settings.accentVelocity ? 1 : 0;
    if (settings.capNotes) {
        if (note > 83)
            note = 83;
    } else {
        while (note > 83)
            note -= 12;
    }
    voice.targetFrequency = noteFrequency(note);
    clearStepSlide();
    voice.slideActive = 0;
    voice.voiceGate = 1;
    voice.voiceTrigger = 1;
}

// The envelopes are left to decay in the sample loop. With the gate off, releaseCounter begins
// counting toward the freeze.
void Zuz303::NoteOff(int, int)
{
    voice.noteHeld = false;
    voice.voiceGate = 0;
    voice.slideActive = 0;
}

// Neither gate nor trigger changes, so the envelopes run on without restarting and the glide
// integrator moves toward the new target. Notes fold down by 12 against slideFoldLimit(), and
// capNotes is not consulted.
void Zuz303::SlideTo(int note, int velocity, int)
{
    voice.lastNote = note;
    voice.lastVelocity = velocity;
    voice.voiceAccent = voice.noteAccent = velocity > settings.accentVelocity ? 1 : 0;
    voice.slideActive = 1;
    while (note > slideFoldLimit())
        note -= 12;
    voice.targetFrequency = noteFrequency(note);
}
