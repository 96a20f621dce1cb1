// This build's audio slice: the voice's sample loop (oscillator, envelopes,
// accent, glide, the cutoff path, the three filter variants, the amplifier
// and the output clipper), then the output distortion, the analyzer's wave
// playback (zuz303_wave.cpp) and the volume ramp.
#include "zuz303.h"
#include "zuz303_voicecore.h"

#include <climits>
#include <cmath>
#include <cstring>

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

    const float r = voice.resonanceIn;
    const VoiceRates k = voiceRates(sr, r, 0.003);
    voice.gateAttackRate = settings.vcaNoise ? 0.05f : 0.014f;

    const float decay = voice.decayIn;
    const float accent = voice.accentIn;
    const float waveform = voice.waveformIn;
    const float invSr = 1.0f / sr;
    float lastTune = -1.f, tuneFactor = 1.f;

    for (int i = 0; i < count; ++i) {
        const bool tapDue = voice.probeCountdown == 0;
        voice.probeCountdown = tapDue ? 99 : voice.probeCountdown - 1;

        if (settings.midiMode != 1)
            RunSequencer();

        // Knob smoothing.
        const float tuneS = (float)voice.tuneSmooth.QIntegrate(voice.tuningIn, settings.smoothSpeed);
        float cutS = (float)voice.cutoffSmooth.QIntegrate(voice.cutoffIn, settings.smoothSpeed);
        cutS = cutS * cutS;
        const float resS = (float)voice.resonanceSmooth.QIntegrate(voice.resonanceIn, settings.smoothSpeed);
        const float envS = (float)voice.envmodSmooth.QIntegrate(voice.envmodIn, settings.smoothSpeed);

        const float A = accent * accent * 0.92f;

        if (voice.voiceGate)
            voice.releaseCounter = 0;
        else
            voiceCountUp(voice.releaseCounter);

        const double g = voice.voiceGate ? voice.gateFollower.QIntegrate(1, 0.0005) : voice.gateFollower.QIntegrate(0, 0.00012);
        const float e0 = voice.envOffsetNumerator / (((float)g * 0.1f + 0.9f) * (1 - accent) + accent);

        if (!(voice.releaseCounter < settings.activeClocks && voice.volumeIn > 0))
            continue;  // frozen: the sample stays as it is, every state holds

        // Amplifier gate.
        const double gate1 =
            voice.ampGate1.Integrate(voice.voiceGate ? 1 : 0, voice.voiceGate ? voice.gateAttackRate : voice.gateReleaseRate);
        const float vcaGate = (float)voice.ampGate2.QIntegrate(gate1, settings.vcaNoise ? 1.0 : 0.01);

        // Envelopes, accent, pitch.
        double decayRate;
        if (voice.voiceAccent) {
            decayRate = k.rAccent;
            voice.gateFollower.Load(0);
        } else {
            decayRate = (1 - decay) * k.rShort + decay * k.rLong;
        }
        envelopeStep(decayRate, k.rVca);
        float aF;
        const double accOut = accentStep(A, r, k, aF);
        glideStep(tuneS, lastTune, tuneFactor, k.rGlide);

        // Oscillator.
        const float inc = voice.currentFrequency * invSr;
        const int index = oscillatorIndex(inc, k.classFactor);
        float saw = 0.f, square = 0.f;
        if (waveform > 0.5f)
            square = voice.squareTable->FetchMapped(index, voice.oscPhase);
        else
            saw = voice.sawTable->FetchMapped(index, voice.oscPhase);
        voice.oscPhase += settings.relativeTuning * inc;
        if (voice.oscPhase > 1.0f) {
            voice.oscPhase -= 1.0f;
            settings.relativeTuning = 1.0f / settings.relativeTuning;
        }
        const float o = settings.vcoGain * ((float)(saw * 1.3) * (1 - waveform) + waveform * square);

        // Cutoff, filter, amplifier.
        const float m = settings.envmodKnob > 0 ? (float)(39.0 / (130.0 - 100.0 * envS) - 0.3) : envS;
        const float d = (float)(voice.filterEnv.GetValue() - e0 - 0.05);
        if (tapDue)
            PROBE_VALUE(d);
        const float c = cutoffStep(k, r, m, d, cutS, aF);
        float y = filterStep(o, c, resS, k.rateClass);
        y = amplifierStep(y, vcaGate, accOut);

        voice.voiceTrigger = 0;

        // Output clipping with its DC remover.
        if (settings.outputClipping)
            y = clipOutput(y);

        buffer[i] = (float)((double)buffer[i] + y);
    }
    return 1;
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
}
