// The voice's sample loop: oscillator, envelopes, accent, glide, the cutoff
// path, the three filter variants, the amplifier and the output clipper.
#include "zuz303.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {
// Each decay rate below is ln 10 / (sample rate * time). For example, at 44100 Hz the short decay
// of 0.19 s gives 2.302585 / 8379 = 0.000275 per sample.
const double kLn10 = 2.30258509299405;

inline void countUp(int32_t& counter)
{
    if (counter < INT32_MAX)  // a note held or frozen for ever must not wrap
        counter += 1;
}
}  // namespace

// Adds the voice's output to buffer, or replaces it when clear is set because the buffer is zeroed
// first. The return value is 1 on every path, including an empty count.
int Zuz303::blockProcess303(float* buffer, int count, bool clear)
{
    if (count <= 0)
        return 1;

    // ---- per slice ----
    voice.voiceSampleRate = getSampleRate();
    const float sr = voice.voiceSampleRate;
    setStepDuration(sr);
    if (clear)
        std::memset(buffer, 0, sizeof(float) * (size_t)count);

    // The rate class is 0 below 47999 Hz, 1 from 47999 Hz and 2 from 95999 Hz. For example, 44100
    // Hz gives class 0 with factor 1.0884354, and 96000 Hz gives class 2 with factor 0.5.
    int rateClass = 0;
    if (sr >= 47999)
        rateClass += 1;
    if (sr >= 95999) {
        rateClass += 1;
        // At class 2 this writes settings.tm4 on every slice, replacing whatever value was set
        // there; the filter's feedback reads it.
        settings.tm4 = 4.1f;
    }
    const float classFactor = rateClass == 0 ? 1.0884354f : (rateClass == 1 ? 1.0f : 0.5f);

    const double rShort = kLn10 / (sr * voice.shortDecayTime);
    const double rLong = kLn10 / (sr * voice.longDecayTime);
    const double rAccent = kLn10 / (sr * voice.accentDecayTime);
    const double rVca = kLn10 / (sr * settings.vcaDecay);
    const double rGlide = kLn10 / (sr * voice.glideTime);

    const float r = voice.resonanceIn;
    // s is 0 for resonance below 0.5 and reaches 1 at full resonance. At r = 0.75, s = 0.7071, so
    // the sweep time is 0.2929 * 0.00052 + 0.7071 * 0.063 = 0.0447 s.
    const double s = r < 0.5f ? 0.0 : std::sqrt(2.0 * (r - 0.5));
    const double rSweep = kLn10 / (sr * ((1 - s) * 0.00052 + s * 0.063));
    const double rAccAmp = kLn10 / (sr * ((1 - s) * 0.00092 + s * 0.003));
    // This overrides initVoiceConstants on every slice.
    voice.gateAttackRate = settings.vcaNoise ? 0.05f : 0.014f;

    // Resonance curves of the cutoff path; they follow the raw knob, which holds still for the slice.
    const float rr = r * r;
    // lo and hi run from 0.22 and 0.64 at zero resonance to 0.32 and 0.665 at full resonance; aw
    // runs from 0.27 to 0.255.
    const float lo = (float)((1 - rr) * 0.22 + r * 0.32 * r);
    const float hi = (float)((1 - rr) * 0.64 + r * 0.665 * r);
    const float aw = (float)((1 - r) * 0.27 + r * 0.255);

    const float decay = voice.decayIn;
    const float accent = voice.accentIn;
    const float waveform = voice.waveformIn;
    const float invSr = 1.0f / sr;
    // Both values live only for this call, so each slice works out the tune factor again on its
    // first sample.
    float lastTune = -1.f, tuneFactor = 1.f;

    for (int i = 0; i < count; ++i) {
        // The countdown persists across calls: a tap falls on every 100th sample, and each tap
        // resets the countdown to 99.
        const bool tapDue = voice.probeCountdown == 0;
        voice.probeCountdown = tapDue ? 99 : voice.probeCountdown - 1;

        // The sequencer runs before the voice reads its gate, trigger and targets, so a step it
        // takes acts on this same sample.
        if (settings.midiMode != 1)
            RunSequencer();

        // Knob smoothing.
        const float tuneS = (float)voice.tuneSmooth.QIntegrate(voice.tuningIn, settings.smoothSpeed);
        float cutS = (float)voice.cutoffSmooth.QIntegrate(voice.cutoffIn, settings.smoothSpeed);
        // Squaring bends the knob's response, so a knob at 0.5 reaches the cutoff path as 0.25.
        cutS = cutS * cutS;
        const float resS = (float)voice.resonanceSmooth.QIntegrate(voice.resonanceIn, settings.smoothSpeed);
        const float envS = (float)voice.envmodSmooth.QIntegrate(voice.envmodIn, settings.smoothSpeed);

        const float A = accent * accent * 0.92f;

        if (voice.voiceGate)
            voice.releaseCounter = 0;
        else
            countUp(voice.releaseCounter);

        // The follower rises at 0.0005 while the gate is on and falls at 0.00012 while it is off.
        // In e0, with no accent, g = 0 gives 0.45 / 0.9 = 0.5 and g = 1 gives 0.45. Full accent
        // gives 0.45 whatever g is.
        const double g = voice.voiceGate ? voice.gateFollower.QIntegrate(1, 0.0005) : voice.gateFollower.QIntegrate(0, 0.00012);
        const float e0 = voice.envOffsetNumerator / (((float)g * 0.1f + 0.9f) * (1 - accent) + accent);

        // The sequencer, the knob smoothers, releaseCounter and gateFollower have already advanced
        // for this sample; only the work below stops, and the sample gets nothing added.
        if (!(voice.releaseCounter < settings.activeClocks && voice.volumeIn > 0))
            continue;  // frozen: the sample stays as it is, every state holds

        // Amplifier gate.
        const double gate1 =
            voice.ampGate1.Integrate(voice.voiceGate ? 1 : 0, voice.voiceGate ? voice.gateAttackRate : voice.gateReleaseRate);
        // With vcaNoise, the second stage passes gate1 at rate 1.0; otherwise it smooths it at
        // 0.01.
        const float vcaGate = (float)voice.ampGate2.QIntegrate(gate1, settings.vcaNoise ? 1.0 : 0.01);

        // Envelopes.
        double decayRate;
        // An accented note uses the accent decay rate and reloads gateFollower with 0 on each
        // sample. With no accent, decay 0 gives the short rate and decay 1 gives the long rate.
        if (voice.voiceAccent) {
            decayRate = rAccent;
            voice.gateFollower.Load(0);
        } else {
            decayRate = (1 - decay) * rShort + decay * rLong;
        }
        // A trigger restarts the count, so in the same sample, if the gate is on, both envelopes
        // load to 1. The count then moves to 1 and decay begins on the next sample. After a reset
        // the count is already 0, so the first gated sample loads the envelopes even without a
        // trigger.
        if (voice.voiceTrigger) {
            voice.accentCarry = voice.accentCarryFactor * (float)voice.accentSweep.GetValue();
            voice.samplesSinceTrigger = 0;
        }
        if (voice.voiceGate && voice.samplesSinceTrigger <= 0) {
            voice.filterEnv.Load(1);
            voice.ampEnv.Load(1);
        } else {
            voice.filterEnv.Integrate(0, decayRate);
            voice.ampEnv.Integrate(0, rVca);
        }
        countUp(voice.samplesSinceTrigger);

        // Accent sweep and accent amplifier.
        const double a = A * voice.filterEnv.GetValue() + voice.accentCarry * A;
        const float aF = (float)a;
        // The carried accent loses 0.07% per sample.
        voice.accentCarry += (0 - voice.accentCarry) * 0.0007f;
        if (std::fabs(voice.accentCarry) < 1e-20f)  // its own decay would end on a denormal
            voice.accentCarry = 0.f;
        // The sweep only climbs while an accented note pushes a above it. Otherwise it falls at a
        // rate running from 0.01 at zero resonance down to 0.0002 at full resonance.
        if (voice.voiceAccent && a > voice.accentSweep.GetValue())
            voice.accentSweep.Integrate(a, rSweep);
        else
            voice.accentSweep.Integrate(0, (1 - r) * 0.01 + r * 0.0002);
        voice.sweepSmooth.Integrate(voice.accentSweep.GetValue(), 0.07);
        // When the gate is off, ampEnv times the gate is 0, so any positive accentAmp is pulled
        // down at 0.0006.
        if (voice.accentAmp.GetValue() > voice.ampEnv.GetValue() * voice.voiceGate)
            voice.accentAmp.Integrate(0, 0.0006);
        else
            voice.accentAmp.Integrate(voice.noteAccent * a, rAccAmp);
        voice.accentFollower.QIntegrate(voice.accentAmp.GetValue(), r * 0.01 + (1 - r) * 0.05);
        voice.accentOut.Load(voice.accentFollower.GetValue());
        const double accOut = voice.accentOut.GetValue();

        // Pitch and glide.
        if (tuneS != lastTune) {  // a settled knob skips the power
            lastTune = tuneS;
            // The factor is 2^(2 * tuneS - 1), so tuneS values of 0, 0.5 and 1 give 0.5, 1 and 2.
            tuneFactor = std::exp2(2 * tuneS - 1);
        }
        // Without a slide the glide is loaded straight to the target, so a later slide starts from
        // the note now playing.
        if (voice.slideActive) {
            voice.glide.Integrate(voice.targetFrequency, rGlide);
        } else {
            voice.glide.Load(voice.targetFrequency);
            voice.glide.Integrate(voice.targetFrequency, 1.0);
        }
        voice.currentFrequency = (float)(voice.glide.GetValue() * tuneFactor);

        // Oscillator.
        const float inc = voice.currentFrequency * invSr;
        double periodD = 1.0 / inc;
        // A zero, infinite or NaN period fails the comparison, so it takes the cap as well.
        if (!(periodD < 1e7))  // silent or odd pitch: the longest cycle
            periodD = 1e7;
        const int period = (int)periodD;
        const int index = (int)((float)period * classFactor);
        voice.oscIndex = index;
        float saw = 0.f, square = 0.f;
        // Only one table is read per sample. The mix below weights the other waveform by 0 or a
        // small share, and that waveform's sample stays 0.
        if (waveform > 0.5f)
            square = voice.squareTable->FetchMapped(index, voice.oscPhase);
        else
            saw = voice.sawTable->FetchMapped(index, voice.oscPhase);
        // Each wrap inverts settings.relativeTuning, so successive cycles alternate between the
        // value and its inverse; for example, 1.02 gives cycles at 1.02 and then 0.980.
        voice.oscPhase += settings.relativeTuning * inc;
        if (voice.oscPhase > 1.0f) {
            voice.oscPhase -= 1.0f;
            settings.relativeTuning = 1.0f / settings.relativeTuning;
        }
        const float o = settings.vcoGain * ((float)(saw * 1.3) * (1 - waveform) + waveform * square);

        // Cutoff.
        const float m = settings.envmodKnob > 0 ? (float)(39.0 / (130.0 - 100.0 * envS) - 0.3) : envS;
        // At a trigger, with no accent and g = 1, d = 1 - 0.45 - 0.05 = 0.5.
        const float d = (float)(voice.filterEnv.GetValue() - e0 - 0.05);
        if (tapDue)
            PROBE_VALUE(d);
        // The base cutoff lies between lo and hi by the cutoff knob. tm3 scales it by 0.75 at 0, 1
        // at 0.5 and 1.25 at 1. The envelope depth runs from 0.14 to 0.65 with m. Only the top is
        // clamped here.
        float c = lo + (hi - lo) * cutS;
        c = (float)(c * ((settings.tm3 - 0.5) * 0.5 + 1));
        c = (0.14f + (0.65f - 0.14f) * m) * d + c;
        c = (float)(c + aw * ((float)(voice.voiceAccent * aF) * (1 - r) + voice.sweepSmooth.GetValue() * r));
        c = (float)(c + m * 0.1 * (1 - cutS));
        if (c > 1.4f)
            c = 1.4f;

        // Filter.
        if (!settings.vcaNoise) {
            // Two cascaded smoothers round off cutoff jumps; vcaNoise bypasses them.
            c = (float)voice.cutoffSmoothC1.QIntegrate(c, 0.1);
            c = (float)voice.cutoffSmoothC2.QIntegrate(c, 0.1);
        }
        // The 1024 matches the table's 1024 entries per unit, so c in [0, 2) spans the whole
        // table.
        c = interp1(c, voice.expCutoffTable, 1024, 2048);
        c = (float)(c * 1.4);
        if (rateClass == 2)
            c = (float)(c * 0.6);
        // At zero smoothed resonance, the level is 0.8 with leveling off and 1.2 with leveling on.
        const float fb = interp1(c, voice.septab, voice.septabsize, 512) * settings.tm4;
        const float level = settings.vcaLeveling == 0
                                ? (1 - resS) * 0.8f + interp1(c, voice.amptab, voice.septabsize, 512) * 0.8f * resS
                                : 1.5f * (interp1(c, voice.amptab, voice.septabsize, 512) * 1.6f * resS + (1 - resS) * 0.8f);
        // The drive is clamped to 0.6..1.2; for example, c = 0.2 gives 0.47, which lifts to 0.6. G
        // divides the drive back out after each rtanh.
        float drive = c * 2.3f + 0.01f;
        drive = drive < 0.6f ? 0.6f : (drive > 1.2f ? 1.2f : drive);
        const float G = 1 / drive;

        float y;
        // Mode 2 is a plain four-stage ladder with its output taken from stage three. Mode 0
        // shapes the signal by rtanh before stage four and outputs that stage. Mode 1 crossfades a
        // shaped ladder and a plain ladder. Any other mode passes the oscillator through
        // unfiltered, but the level still applies.
        switch (settings.filterMode) {
        case 2: {
            const double x = o - (float)(voice.feedbackA * resS * fb);
            const double s1 = voice.filterA[0].Integrate(x, c);
            const double s2 = voice.filterA[1].Integrate(s1, c);
            const double s3 = voice.filterA[2].Integrate(s2, c);
            const double s4 = voice.filterA[3].Integrate(s3, c);
            voice.feedbackA = (float)s4;
            y = (float)s3;
            break;
        }
        case 0: {
            const double x = o - (float)(voice.feedbackA * resS * fb) * (settings.tm6 * 0.05 + 1);
            const double s1 = voice.filterA[0].Integrate(x, c);
            const double s2 = voice.filterA[1].Integrate(s1, c);
            const double s3 = voice.filterA[2].Integrate(s2, c);
            const double u = rtanh((float)(drive * s3)) * G;
            const double s4 = voice.filterA[3].Integrate(u, c);
            voice.feedbackA = (float)s4;
            y = (float)s4;
            break;
        }
        case 1: {
            const float xa = (float)(o - voice.feedbackA * resS * fb * (settings.tm6 * 0.05 + 1));
            float a1 = (float)voice.filterA[0].Integrate(xa, c);
            a1 = rtanh(drive * a1) * G;
            float a2 = (float)voice.filterA[1].Integrate(a1, c);
            a2 = rtanh(drive * a2) * G;
            float a3 = (float)voice.filterA[2].Integrate(a2, c);
            a3 = rtanh(drive * a3) * G;
            const float a4 = (float)voice.filterA[3].Integrate(a3, c);
            voice.feedbackA = a4;
            // Stage three's share of ladder A's output grows with c: half of c, with the rest from
            // stage four.
            const float yA = (c * 0.5f) * (float)voice.filterA[2].GetValue() + (1 - c * 0.5f) * (float)voice.filterA[3].GetValue();
            const float xb = (float)(o - (float)(voice.feedbackB * resS * fb));
            const float b1 = (float)voice.filterB[0].Integrate(xb, c);
            const float b2 = (float)voice.filterB[1].Integrate(b1, c);
            const float b3 = (float)voice.filterB[2].Integrate(b2, c);
            const float b4 = (float)voice.filterB[3].Integrate(b3, c);
            (void)b3;
            voice.feedbackB = b4;
            const float yB = (float)voice.filterB[2].GetValue();
            const float q = resS * resS;
            // The crossfade follows resonance squared, so a resonance of 0.5 gives ladder A a
            // quarter of the output.
            y = yA * q + (1 - q) * yB;
            break;
        }
        default:
            y = o;
            break;
        }
        y = (float)(y * voice.levelSmooth.QIntegrate(level * 1.1f, 0.1));

        // Amplifier.
        const float v = (float)(vcaGate * voice.ampEnv.GetValue() + voice.accentAmpWeight * accOut);
        if (!settings.vcaNoise)
            y = (float)(y * voice.vcaSmooth.QIntegrate(v, 0.1));
        else
            y *= v;

        // Cleared only on a sample that was not frozen; a trigger that arrives during a freeze
        // waits until the voice runs again.
        voice.voiceTrigger = 0;

        // Output clipping with its DC remover.
        if (settings.outputClipping)
            y = clipOutput(y);

        // The voice's sample is added to whatever the buffer already holds.
        buffer[i] = (float)((double)buffer[i] + y);
    }
    return 1;
}
