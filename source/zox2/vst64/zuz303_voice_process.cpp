// This build's audio slice: the voice's sample loop (oscillator, envelopes,
// accent, glide, the cutoff path, the three filter variants, the amplifier
// and the output clipper), then the output distortion, the analyzer's wave
// playback (zuz303_wave.cpp) and the volume ramp.
#include "zuz303.h"
#include "zuz303_voicecore.h"
#include "zuz303sequencerclock.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// interp1 of two tables of the same shape at the same point, sharing the index.
inline void interp1Pair(float x, const float* a, const float* b, int n, int tableSize, float& outA, float& outB)
{
    const float t = (float)n * x;
    if (!(t > -1.f)) {
        outA = a[0];
        outB = b[0];
        return;
    }
    if (t >= (float)(tableSize - 1)) {
        outA = a[tableSize - 1];
        outB = b[tableSize - 1];
        return;
    }
    const int i = (int)t;
    const float f = t - (float)i;
    outA = (float)((1.0 - f) * a[i] + (double)f * a[i + 1]);
    outB = (float)((1.0 - f) * b[i] + (double)f * b[i + 1]);
}
}  // namespace

int Zuz303::blockProcess303(float* buffer, int count, bool clear)
{
    if (count <= 0)
        return 1;
    if (clear)
        std::memset(buffer, 0, sizeof(float) * (size_t)count);
    // Each filter variant has a loop of its own.
    switch (settings.filterMode) {
    case 0:
        renderVoice<0>(buffer, count);
        break;
    case 1:
        renderVoice<1>(buffer, count);
        break;
    case 2:
        renderVoice<2>(buffer, count);
        break;
    default:
        renderVoice<-1>(buffer, count);
        break;
    }
    return 1;
}

template <int FilterMode>
void Zuz303::renderVoice(float* buffer, int count)
{
    // ---- per slice ----
    setStepDuration(getSampleRate());
    voice.voiceSampleRate = stableVoiceRate(getSampleRate());
    const float sr = voice.voiceSampleRate;

    const float r = voice.resonanceIn;
    takeVoiceSettings();
    const VoiceRates k = voiceRates(sr, r, 0.003);
    voice.gateAttackRate = settings.vcaNoise ? 0.05f : 0.014f;
    const int rateClass = k.rateClass;
    const float classFactor = k.classFactor;
    const float lo = k.lo, hi = k.hi, aw = k.aw;

    const float decay = voice.decayIn;
    const float accent = voice.accentIn;
    const float waveform = voice.waveformIn;
    const float invSr = 1.0f / sr;
    const float A = accent * accent * 0.92f;
    const float none = std::numeric_limits<float>::quiet_NaN();
    float tunes[2] = {none, none}, tuneFactors[2] = {1.f, 1.f};
    int nextTune = 0;

    // Every rate of the envelopes holds still for the slice: each Runge-Kutta
    // gain is worked out once here.
    using Integrator = TIntegrator<double>;
    const double gFilterDecay = Integrator::StepGain((1 - decay) * k.rShort + decay * k.rLong);
    const double gAccentDecay = Integrator::StepGain(k.rAccent);
    const double gVca = Integrator::StepGain(k.rVca);
    const double gSweepUp = Integrator::StepGain(k.rSweep);
    const double gSweepDown = Integrator::StepGain((1 - r) * 0.01 + r * 0.0002);
    const double gSweepSmooth = Integrator::StepGain(0.07);
    const double gAccAmpDown = Integrator::StepGain(0.0006);
    const double gAccAmpUp = Integrator::StepGain(k.rAccAmp);
    const double gGlide = Integrator::StepGain(k.rGlide);
    const double gGlideSnap = Integrator::StepGain(1.0);
    const double gGateAttack = Integrator::StepGain(voice.gateAttackRate);
    const double gGateRelease = Integrator::StepGain(voice.gateReleaseRate);

    // Settings and constants the loop reads, held in locals: the sequencer
    // changes only the note state.
    const double smoothSpeed = settings.smoothSpeed;
    const double followRate = r * 0.01 + (1 - r) * 0.05;
    const bool vcaNoise = settings.vcaNoise != 0;
    const double gate2Rate = vcaNoise ? 1.0 : 0.01;
    const double tm3Factor = (settings.tm3 - 0.5) * 0.5 + 1;
    const double tm6Factor = settings.tm6 * 0.05 + 1;
    const float tm4 = voice.tm4;
    const float vcoGain = settings.vcoGain;
    const bool envmodCurve = settings.envmodKnob > 0;
    const bool leveling = settings.vcaLeveling != 0;
    const bool clipping = settings.outputClipping != 0;
    const bool sequencing = settings.midiMode != 1;
    const double gateOffset = gateCloseOffset();
    const int32_t activeClocks = settings.activeClocks;
    const bool audible = voice.volumeIn > 0;
    const float tuningIn = voice.tuningIn, cutoffIn = voice.cutoffIn, resonanceIn = voice.resonanceIn;
    const float envmodIn = voice.envmodIn;
    const float envOffset = voice.envOffsetNumerator, accentAmpWeight = voice.accentAmpWeight;
    const float accentCarryFactor = voice.accentCarryFactor;
    const bool squareWave = waveform > 0.5f;
    const Wavetable* table = squareWave ? voice.squareTable : voice.sawTable;
    const float* expTable = voice.expCutoffTable;
    const float* septab = voice.septab;
    const float* amptab = voice.amptab;
    const int septabsize = voice.septabsize;

    // The running values live in locals for the slice and go back at its end.
    Integrator tuneSmooth = voice.tuneSmooth, cutoffSmooth = voice.cutoffSmooth;
    Integrator resonanceSmooth = voice.resonanceSmooth, envmodSmooth = voice.envmodSmooth;
    Integrator gateFollower = voice.gateFollower, ampGate1 = voice.ampGate1, ampGate2 = voice.ampGate2;
    Integrator filterEnv = voice.filterEnv, ampEnv = voice.ampEnv;
    Integrator accentSweep = voice.accentSweep, sweepSmooth = voice.sweepSmooth, accentAmp = voice.accentAmp;
    Integrator accentFollower = voice.accentFollower, accentOut = voice.accentOut, glide = voice.glide;
    Integrator cutoffSmoothC1 = voice.cutoffSmoothC1, cutoffSmoothC2 = voice.cutoffSmoothC2;
    Integrator levelSmooth = voice.levelSmooth, vcaSmooth = voice.vcaSmooth, dcRemover = voice.dcRemover;
    Integrator filterA[4] = {voice.filterA[0], voice.filterA[1], voice.filterA[2], voice.filterA[3]};
    Integrator filterB[4] = {voice.filterB[0], voice.filterB[1], voice.filterB[2], voice.filterB[3]};
    float feedbackA = voice.feedbackA, feedbackB = voice.feedbackB;
    float accentCarry = voice.accentCarry;
    int32_t releaseCounter = voice.releaseCounter;
    int32_t probeCountdown = voice.probeCountdown;

    // The wavetable cycle follows the pitch; it is looked up again only when the
    // increment moves to a value other than the last two (a settled glide
    // dithers between two).
    struct Pitch {
        float inc;
        int index;
        Wavetable::Cycle cycle;
    };
    Pitch pitches[2] = {{none, 0, {nullptr, 0}}, {none, 0, {nullptr, 0}}};
    int nextPitch = 0;

    // The filter of a sample runs during the next sample's control path: its
    // long dependent chain is cut into segments placed between the control
    // sections, which do not depend on it, so the processor works on both at
    // once. A sample's inputs to the filter and the amplifier:
    struct FilterInput {
        bool active;  // false: frozen, the sample stays as it is
        int at;       // its place in the buffer
        float o, resS, fb, c, drive, G;
        double gc;          // the ladders' Runge-Kutta gain
        double levelGain;   // the level correction, smoothed
        double vcaGain;     // the amplifier, smoothed (or unsmoothed with VCANoise)
    };
    FilterInput now = {}, next = {};  // the sample the filter works on; the one the control path prepares
    // Values a filter segment hands to the next.
    float xa = 0.f, xb = 0.f, a1 = 0.f, a2 = 0.f, a3 = 0.f, a3Stored = 0.f, b1 = 0.f, b2 = 0.f, b3 = 0.f;
    double s1 = 0, s2 = 0, s3 = 0;
    float y = 0.f;

    auto filterSegment = [&](int segment) {
        if (!now.active)
            return;
        const FilterInput& in = now;
        if (FilterMode == 1) {
            switch (segment) {
            case 1:
                xb = (float)(in.o - (float)(feedbackB * in.resS * in.fb));
                b1 = (float)filterB[0].Step(xb, in.gc);
                xa = (float)(in.o - feedbackA * in.resS * in.fb * tm6Factor);
                a1 = (float)filterA[0].Step(xa, in.gc);
                break;
            case 2:
                a1 = rtanh(in.drive * a1) * in.G;
                b2 = (float)filterB[1].Step(b1, in.gc);
                break;
            case 3:
                a2 = (float)filterA[1].Step(a1, in.gc);
                b3 = (float)filterB[2].Step(b2, in.gc);
                break;
            case 4:
                a2 = rtanh(in.drive * a2) * in.G;
                feedbackB = (float)filterB[3].Step(b3, in.gc);
                break;
            case 5:
                a3 = (float)filterA[2].Step(a2, in.gc);
                a3Stored = a3;
                break;
            case 6:
                a3 = rtanh(in.drive * a3) * in.G;
                break;
            case 7: {
                const float a4 = (float)filterA[3].Step(a3, in.gc);
                feedbackA = a4;
                const float yA = (in.c * 0.5f) * a3Stored + (1 - in.c * 0.5f) * a4;
                const float yB = b3;
                const float q = in.resS * in.resS;
                y = yA * q + (1 - q) * yB;
                break;
            }
            default:
                break;
            }
        } else if (FilterMode == 0 || FilterMode == 2) {
            switch (segment) {
            case 1: {
                // The shaped variant scales its feedback; the plain one subtracts in float.
                const double x = FilterMode == 0 ? in.o - (float)(feedbackA * in.resS * in.fb) * tm6Factor
                                                 : in.o - (float)(feedbackA * in.resS * in.fb);
                s1 = filterA[0].Step(x, in.gc);
                break;
            }
            case 2:
                s2 = filterA[1].Step(s1, in.gc);
                break;
            case 3:
                s3 = filterA[2].Step(s2, in.gc);
                break;
            case 4:
                if (FilterMode == 2) {  // the output is the third stage
                    feedbackA = (float)filterA[3].Step(s3, in.gc);
                    y = (float)s3;
                }
                break;
            case 5:
                if (FilterMode == 0) {  // the fourth stage takes the third through the shaper
                    const double u = rtanh((float)(in.drive * s3)) * in.G;
                    const double s4 = filterA[3].Step(u, in.gc);
                    feedbackA = (float)s4;
                    y = (float)s4;
                }
                break;
            default:
                break;
            }
        } else if (segment == 1) {
            y = in.o;
        }
        if (segment == 8) {  // level, amplifier, clipper
            y = (float)(y * in.levelGain);
            // With VCANoise the gain is a float: its product, rounded once, is the float product.
            y = (float)(y * in.vcaGain);
            if (clipping)
                y = clipOutput(y, dcRemover);
            buffer[in.at] = (float)((double)buffer[in.at] + y);
        }
    };

    for (int i = 0; i < count; ++i) {
        const bool tapDue = probeCountdown == 0;
        probeCountdown = tapDue ? 99 : probeCountdown - 1;

        if (sequencing)
            tickSequencer(gateOffset);
        // The note state, as the sequencer may just have set it.
        const int32_t gate = voice.voiceGate;
        const int32_t accented = voice.voiceAccent;

        // Knob smoothing.
        const float tuneS = (float)tuneSmooth.QIntegrate(tuningIn, smoothSpeed);
        float cutS = (float)cutoffSmooth.QIntegrate(cutoffIn, smoothSpeed);
        cutS = cutS * cutS;
        const float resS = (float)resonanceSmooth.QIntegrate(resonanceIn, smoothSpeed);
        const float envS = (float)envmodSmooth.QIntegrate(envmodIn, smoothSpeed);

        if (gate)
            releaseCounter = 0;
        else
            voiceCountUp(releaseCounter);

        const double g = gate ? gateFollower.QIntegrate(1, 0.0005) : gateFollower.QIntegrate(0, 0.00012);
        const float e0 = envOffset / (((float)g * 0.1f + 0.9f) * (1 - accent) + accent);

        // Frozen: the sample stays as it is, every state holds.
        const bool active = releaseCounter < activeClocks && audible;
        next.active = active;
        next.at = i;

        filterSegment(1);

        double accOut = 0, vcaGate = 0, a = 0;
        float aF = 0.f;
        if (active) {
            // Amplifier gate.
            const double gate1 = ampGate1.Step(gate ? 1 : 0, gate ? gGateAttack : gGateRelease);
            vcaGate = (float)ampGate2.QIntegrate(gate1, gate2Rate);

            // Envelopes.
            double decayGain;
            if (accented) {
                decayGain = gAccentDecay;
                gateFollower.Load(0);
            } else {
                decayGain = gFilterDecay;
            }
            if (voice.voiceTrigger) {
                accentCarry = accentCarryFactor * (float)accentSweep.GetValue();
                voice.samplesSinceTrigger = 0;
            }
            if (gate && voice.samplesSinceTrigger <= 0) {
                filterEnv.Load(1);
                ampEnv.Load(1);
            } else {
                filterEnv.Step(0, decayGain);
                ampEnv.Step(0, gVca);
            }
            voiceCountUp(voice.samplesSinceTrigger);
        }

        filterSegment(2);

        if (active) {
            // Accent sweep and accent amplifier.
            a = A * filterEnv.GetValue() + accentCarry * A;
            aF = (float)a;
            accentCarry += (0 - accentCarry) * 0.0007f;
            if (std::fabs(accentCarry) < 1e-20f)  // its own decay would end on a denormal
                accentCarry = 0.f;
            if (accented && a > accentSweep.GetValue())
                accentSweep.Step(a, gSweepUp);
            else
                accentSweep.Step(0, gSweepDown);
            sweepSmooth.Step(accentSweep.GetValue(), gSweepSmooth);
            if (accentAmp.GetValue() > ampEnv.GetValue() * gate)
                accentAmp.Step(0, gAccAmpDown);
            else
                accentAmp.Step(voice.noteAccent * a, gAccAmpUp);
            accentFollower.QIntegrate(accentAmp.GetValue(), followRate);
            accentOut.Load(accentFollower.GetValue());
            accOut = accentOut.GetValue();
        }

        filterSegment(3);

        float inc = 0.f;
        if (active) {
            // Pitch and glide.
            // A settled knob skips the power; its smoothed value dithers between
            // two neighbours, so the last two are kept.
            int tuneSlot = tuneS == tunes[0] ? 0 : (tuneS == tunes[1] ? 1 : -1);
            if (tuneSlot < 0) {
                tuneSlot = nextTune;
                nextTune ^= 1;
                tunes[tuneSlot] = tuneS;
                tuneFactors[tuneSlot] = std::exp2(2 * tuneS - 1);
            }
            const float tuneFactor = tuneFactors[tuneSlot];
            const float target = voice.targetFrequency;
            if (voice.slideActive) {
                glide.Step(target, gGlide);
            } else {
                glide.Load(target);
                glide.Step(target, gGlideSnap);
            }
            const float frequency = (float)(glide.GetValue() * tuneFactor);
            voice.currentFrequency = frequency;
            inc = frequency * invSr;
        }

        filterSegment(4);

        if (active) {
            // Oscillator.
            int slot = inc == pitches[0].inc ? 0 : (inc == pitches[1].inc ? 1 : -1);
            if (slot < 0) {
                slot = nextPitch;
                nextPitch ^= 1;
                double periodD = 1.0 / inc;
                if (!(periodD < 1e7))  // silent or odd pitch: the longest cycle
                    periodD = 1e7;
                const int period = (int)periodD;
                const int index = (int)((float)period * classFactor);
                pitches[slot] = {inc, index, table->cycleAt(index)};
            }
            voice.oscIndex = pitches[slot].index;
            float saw = 0.f, square = 0.f;
            (squareWave ? square : saw) = Wavetable::Fetch(pitches[slot].cycle, voice.oscPhase);
            voice.oscPhase += voice.relativeTuning * inc;
            if (voice.oscPhase > 1.0f) {
                voice.oscPhase -= 1.0f;
                voice.relativeTuning = 1.0f / voice.relativeTuning;
            }
            next.o = vcoGain * ((float)(saw * 1.3) * (1 - waveform) + waveform * square);
        }

        filterSegment(5);

        float c = 0.f;
        if (active) {
            // Cutoff.
            const float m = envmodCurve ? (float)(39.0 / (130.0 - 100.0 * envS) - 0.3) : envS;
            const float d = (float)(filterEnv.GetValue() - e0 - 0.05);
            if (tapDue)
                PROBE_VALUE(d);
            c = lo + (hi - lo) * cutS;
            c = (float)(c * tm3Factor);
            c = (0.14f + (0.65f - 0.14f) * m) * d + c;
            c = (float)(c + aw * ((float)(accented * aF) * (1 - r) + sweepSmooth.GetValue() * r));
            c = (float)(c + m * 0.1 * (1 - cutS));
            if (c > 1.4f)
                c = 1.4f;
            if (!vcaNoise) {
                c = (float)cutoffSmoothC1.QIntegrate(c, 0.1);
                c = (float)cutoffSmoothC2.QIntegrate(c, 0.1);
            }
        }

        filterSegment(6);

        if (active) {
            // The filter's coefficient, feedback gain and level.
            c = interp1(c, expTable, 1024, 2048);
            c = (float)(c * 1.4);
            if (rateClass == 2)
                c = (float)(c * 0.6);
            float sep, amp;
            interp1Pair(c, septab, amptab, septabsize, 512, sep, amp);
            next.c = c;
            next.resS = resS;
            next.fb = sep * tm4;
            const float level = !leveling ? (1 - resS) * 0.8f + amp * 0.8f * resS
                                          : 1.5f * (amp * 1.6f * resS + (1 - resS) * 0.8f);
            // Every stage of both ladders steps with the same gain.
            next.gc = Integrator::StepGain(c);
            float drive = c * 2.3f + 0.01f;
            drive = drive < 0.6f ? 0.6f : (drive > 1.2f ? 1.2f : drive);
            next.drive = drive;
            next.G = 1 / drive;
            next.levelGain = levelSmooth.QIntegrate(level * 1.1f, 0.1);

            // Amplifier.
            const float v = (float)(vcaGate * ampEnv.GetValue() + accentAmpWeight * accOut);
            next.vcaGain = !vcaNoise ? vcaSmooth.QIntegrate(v, 0.1) : (double)v;

            voice.voiceTrigger = 0;
        }

        filterSegment(7);
        filterSegment(8);
        now = next;
    }
    for (int segment = 1; segment <= 8; ++segment)  // the slice's last sample
        filterSegment(segment);

    voice.tuneSmooth = tuneSmooth;
    voice.cutoffSmooth = cutoffSmooth;
    voice.resonanceSmooth = resonanceSmooth;
    voice.envmodSmooth = envmodSmooth;
    voice.gateFollower = gateFollower;
    voice.ampGate1 = ampGate1;
    voice.ampGate2 = ampGate2;
    voice.filterEnv = filterEnv;
    voice.ampEnv = ampEnv;
    voice.accentSweep = accentSweep;
    voice.sweepSmooth = sweepSmooth;
    voice.accentAmp = accentAmp;
    voice.accentFollower = accentFollower;
    voice.accentOut = accentOut;
    voice.glide = glide;
    voice.cutoffSmoothC1 = cutoffSmoothC1;
    voice.cutoffSmoothC2 = cutoffSmoothC2;
    voice.levelSmooth = levelSmooth;
    voice.vcaSmooth = vcaSmooth;
    voice.dcRemover = dcRemover;
    for (int k = 0; k < 4; ++k) {
        voice.filterA[k] = filterA[k];
        voice.filterB[k] = filterB[k];
    }
    voice.feedbackA = feedbackA;
    voice.feedbackB = feedbackB;
    voice.accentCarry = accentCarry;
    voice.releaseCounter = releaseCounter;
    voice.probeCountdown = probeCountdown;
}

void Zuz303::loadVoiceInputs()
{
    setWaveform(getParameter(kParamWaveform));
    setTuning(getParameter(kParamTune));
    setCutoff(getParameter(kParamCutoff));
    setResonance(getParameter(kParamResonance));
    setEnvmod(getParameter(kParamEnvmod));
    setDecay(getParameter(kParamDecay));
    setAccent(getParameter(kParamAccent));
    setVolume(getParameter(kParamVolume));
    setDrive(getParameter(kParamDrive));
    setDistortion(getParameter(kParamDistortion));
    setDistortionType(getParameter(kParamDistortionType));
    setHighpassFilter(getParameter(kParamHighpassFilter));
}

void Zuz303::blockProcess(float* buffer, int n)
{
    if (n < 1)
        return;
    loadVoiceInputs();
    const float p6 = getParameter(kParamDrive), p7 = getParameter(kParamDistortion), p8 = getParameter(kParamVolume);
    const float p11 = getParameter(kParamDistortionType), p12 = getParameter(kParamHighpassFilter);

    setStepDuration(getSampleRate());

    blockProcess303(buffer, n, true);

    output.distortion.setDistortion(p7);
    output.distortion.setDrive(p6);
    output.distortion.setType((int)p11);
    output.distortion.setHighpass(0.4f);
    output.distortion.setHighpassSwitch(p12 > 0.5f);
    output.distortion.blockProcess(buffer, n);

    if (getPlayWave())
        mixWavePlayback(buffer, n);

    const float target = p8 * p8;
    const float d = (target - output.currentVolume) / (float)n;
    for (int i = 0; i < n; ++i) {
        buffer[i] *= output.currentVolume;
        output.currentVolume += d;
    }
    // Land exactly on the target so a steady volume never drifts by rounding.
    output.currentVolume = target;
    guardVoiceState();
}

void Zuz303::guardVoiceState()
{
    if (voiceStateFinite() && output.distortion.stateFinite())
        return;
    resetVoiceState(voice.tuningIn, voice.cutoffIn, voice.resonanceIn, voice.envmodIn);
    output.distortion.clearState();
}
