// This build's audio slice: the voice's sample loop (oscillator, envelopes,
// accent, glide, the cutoff path, the three filter variants, the amplifier
// and the output clipper), then the output distortion, the analyzer's wave
// playback and the volume ramp.
#include "zuz303.h"
#include "zuz303_voicecore.h"

#include "mycriticalsection.h"
#include "wavebuffer.h"

#include <climits>
#include <cmath>
#include <cstring>

int Zuz303::blockProcess303(float* buffer, int count, bool clear)
{
    if (count <= 0)
        return 1;

    // ---- per slice ----
    voiceSampleRate = getSampleRate();
    const float sr = voiceSampleRate;
    if (tempo > 0)
        samplesPer16th = sr / ((tempo / 60) * 4);
    if (clear)
        std::memset(buffer, 0, sizeof(float) * (size_t)count);

    const float r = resonanceIn;
    const VoiceRates k = voiceRates(sr, r, 0.003);
    gateAttackRate = settings.vcaNoise ? 0.05f : 0.014f;

    const float decay = decayIn;
    const float accent = accentIn;
    const float waveform = waveformIn;
    const float invSr = 1.0f / sr;
    float lastTune = -1.f, tuneFactor = 1.f;

    for (int i = 0; i < count; ++i) {
        const bool tapDue = probeCountdown == 0;
        probeCountdown = tapDue ? 99 : probeCountdown - 1;

        if (settings.midiMode != 1)
            RunSequencer();

        // Knob smoothing.
        const float tuneS = (float)tuneSmooth.QIntegrate(tuningIn, settings.smoothSpeed);
        float cutS = (float)cutoffSmooth.QIntegrate(cutoffIn, settings.smoothSpeed);
        cutS = cutS * cutS;
        const float resS = (float)resonanceSmooth.QIntegrate(resonanceIn, settings.smoothSpeed);
        const float envS = (float)envmodSmooth.QIntegrate(envmodIn, settings.smoothSpeed);

        const float A = accent * accent * 0.92f;

        if (voiceGate)
            releaseCounter = 0;
        else
            voiceCountUp(releaseCounter);

        const double g = voiceGate ? gateFollower.QIntegrate(1, 0.0005) : gateFollower.QIntegrate(0, 0.00012);
        const float e0 = envOffsetNumerator / (((float)g * 0.1f + 0.9f) * (1 - accent) + accent);

        if (!(releaseCounter < settings.activeClocks && volumeIn > 0))
            continue;  // frozen: the sample stays as it is, every state holds

        // Amplifier gate.
        const double gate1 =
            ampGate1.Integrate(voiceGate ? 1 : 0, voiceGate ? gateAttackRate : gateReleaseRate);
        const float vcaGate = (float)ampGate2.QIntegrate(gate1, settings.vcaNoise ? 1.0 : 0.01);

        // Envelopes, accent, pitch.
        double decayRate;
        if (voiceAccent) {
            decayRate = k.rAccent;
            gateFollower.Load(0);
        } else {
            decayRate = (1 - decay) * k.rShort + decay * k.rLong;
        }
        envelopeStep(decayRate, k.rVca);
        float aF;
        const double accOut = accentStep(A, r, k, aF);
        glideStep(tuneS, lastTune, tuneFactor, k.rGlide);

        // Oscillator.
        const float inc = currentFrequency * invSr;
        const int index = oscillatorIndex(inc, k.classFactor);
        float saw = 0.f, square = 0.f;
        if (waveform > 0.5f)
            square = squareTable->FetchMapped(index, oscPhase);
        else
            saw = sawTable->FetchMapped(index, oscPhase);
        oscPhase += settings.relativeTuning * inc;
        if (oscPhase > 1.0f) {
            oscPhase -= 1.0f;
            settings.relativeTuning = 1.0f / settings.relativeTuning;
        }
        const float o = settings.vcoGain * ((float)(saw * 1.3) * (1 - waveform) + waveform * square);

        // Cutoff, filter, amplifier.
        const float m = settings.envmodKnob > 0 ? (float)(39.0 / (130.0 - 100.0 * envS) - 0.3) : envS;
        const float d = (float)(filterEnv.GetValue() - e0 - 0.05);
        if (tapDue)
            PROBE_VALUE(d);
        const float c = cutoffStep(k, r, m, d, cutS, aF);
        float y = filterStep(o, c, resS, k.rateClass);
        y = amplifierStep(y, vcaGate, accOut);

        voiceTrigger = 0;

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

    if (tempo > 0.0)
        samplesPer16th = getSampleRate() / ((tempo / 60.0) * 4.0);

    blockProcess303(buffer, n, true);

    distortion.setDistortion(p7);
    distortion.setDrive(p6);
    distortion.setType((int)p11);
    distortion.setHighpass(0.4f);
    distortion.setHighpassSwitch(p12 > 0.5f);
    distortion.blockProcess(buffer, n);

    if (getPlayWave())
        mixWavePlayback(buffer, n);

    const float target = p8 * p8;
    const float d = (target - currentVolume) / (float)n;
    for (int i = 0; i < n; ++i) {
        buffer[i] *= currentVolume;
        currentVolume += d;
    }
    // Land exactly on the target so a steady volume never drifts by rounding.
    currentVolume = target;
}

void Zuz303::mixWavePlayback(float* buffer, int n)
{
    MyCriticalSection lock;
    lock.Enter();
    WaveBuffer* wave = waveBuffers[0];
    const float* data = wave ? wave->data : nullptr;
    const int frames = wave ? wave->getLength() : 0;
    if (data && frames > 0) {
        const double step = getWavePlaybackStep(getSampleRate());
        for (int i = 0; i < n; ++i) {
            const int idx = (int)wavePlayPosition;
            if (idx >= 0 && idx < frames)
                buffer[i] += data[idx];
            wavePlayPosition += step;
            // A played loop restarts the pattern with it.
            if (!(wavePlayPosition < (double)frames) || wavePlayPosition < 0.0) {
                wavePlayPosition = 0.0;
                ResetSequencer();
            }
        }
        wave->setPosition((int32_t)wavePlayPosition);
    }
    lock.Leave();
}
