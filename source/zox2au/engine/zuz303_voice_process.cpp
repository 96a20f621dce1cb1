// The 32-bit engine's audio slice: the whole voice in block_process, sample by
// sample: the sequencer, knob smoothing, envelopes, accent, glide, the
// oscillator on the shared wavetables, the cutoff path and the filters with
// the resonance swell, the amplifier, then high-pass, distortion, volume,
// clipping and the analyzer's wave playback.
#include "zuz303.h"
#include "zuz303_voicecore.h"

#include "mycriticalsection.h"
#include "sharedwavetables.h"
#include "wavebuffer.h"

#include <cstring>

void Zuz303::blockProcess(float* buffer, int n)
{
    if (n < 1)
        return;
    // The slice goes out mono: the second output is scratch.
    float* outputs[2] = {buffer, spareBuffer};
    block_process(outputs, n, true);
}

bool Zuz303::block_process(float** outputs, int frames, bool replace)
{
    if (frames <= 0 || !outputs || !outputs[0] || !outputs[1])
        return false;
    if (replace)
        for (int c = 0; c < 2; ++c)
            std::memset(outputs[c], 0, sizeof(float) * (size_t)frames);
    const Wavetable* saw = g_wt_saw.load(std::memory_order_acquire);
    const Wavetable* square = g_wt_squ.load(std::memory_order_acquire);
    if (!saw || !square || !saw->IsLoaded() || !square->IsLoaded())
        return false;

    // ---- per block ----
    voiceSampleRate = getSampleRate();
    const float sr = voiceSampleRate;
    if (tempo > 0)
        samplesPer16th = sr / ((tempo / 60) * 4);
    settings.resonanceKnob = 2;

    const float r = knobs.resonance;
    const VoiceRates k = voiceRates(sr, r, 0.0035);
    gateAttackRate = settings.vcaNoise ? 0.05f : 0.014f;
    const double highpassRate = k.rateClass == 2 ? 0.03 : 0.06;

    const float decay = knobs.decay;
    const float accent = knobs.accent;
    const float waveform = knobs.waveform;
    const bool highpassOn = knobs.highpassFilter >= 0.5f;
    const bool distorting = knobs.distortion > 0.f;
    inlineDistortion.setType((int)knobs.distortionType);
    const float invSr = 1.0f / sr;
    const float e0 = 0.45f;  // no gate follower in this voice
    float lastTune = -1.f, tuneFactor = 1.f;

    // Wave playback reads buffer 0 under the lock that guards its swap.
    MyCriticalSection lock;
    const bool playing = getPlayWave();
    if (playing)
        lock.Enter();
    WaveBuffer* wave = playing ? waveBuffers[0] : nullptr;
    const float* waveData = wave ? wave->data : nullptr;
    const int waveFrames = wave ? wave->getLength() : 0;

    for (int i = 0; i < frames; ++i) {
        if (!midiModePlaysNotes())
            RunSequencer();

        const float tuneS = (float)tuneSmooth.QIntegrate(knobs.tune, settings.smoothSpeed);
        float cutS = (float)cutoffSmooth.QIntegrate(knobs.cutoff, settings.smoothSpeed);
        cutS = cutS * cutS;
        const float resS = (float)resonanceSmooth.QIntegrate(knobs.resonance, settings.smoothSpeed);
        float volS = (float)volumeSmooth.QIntegrate(knobs.volume, settings.smoothSpeed);
        volS = volS * volS;
        const float envS = (float)envmodSmooth.QIntegrate(knobs.envmod, settings.smoothSpeed);
        const float distS = (float)distortionSmooth.QIntegrate(knobs.distortion, settings.smoothSpeed);
        const float driveS = (float)driveSmooth.QIntegrate(knobs.drive, settings.smoothSpeed);

        const float A = accent * accent * 0.92f;

        if (voiceGate)
            releaseCounter = 0;
        else
            voiceCountUp(releaseCounter);

        float y = 0.f;
        if (releaseCounter < settings.activeClocks && knobs.volume > 0) {
            // Amplifier gate: a slower first stage, the fast second one only while the gate is on.
            const double gate1 = ampGate1.Integrate(voiceGate ? 1 : 0, voiceGate ? gateAttackRate : 0.018);
            const float vcaGate = (float)ampGate2.QIntegrate(gate1, voiceGate && settings.vcaNoise ? 1.0 : 0.01);

            // Envelopes, accent, pitch; each triggered note restarts the resonance swell.
            if (voiceTrigger)
                swell.Load(0);
            envelopeStep(voiceAccent ? k.rAccent : (1 - decay) * k.rShort + decay * k.rLong, k.rVca);
            const float resW = resS * (0.93f + 0.07f * (float)swell.Integrate(1, 0.014));
            float aF;
            const double accOut = accentStep(A, r, k, aF);
            glideStep(tuneS, lastTune, tuneFactor, k.rGlide);

            // Oscillator: two tuning factors, each flipped at a wrap, give
            // cycle lengths that repeat every four cycles.
            const float inc = currentFrequency * invSr;
            const int index = oscillatorIndex(inc, k.classFactor);
            const float sawSample = waveform > 0.5f ? 0.f : saw->FetchMapped(index, oscPhase);
            const float squareSample = waveform > 0.5f ? square->FetchMapped(index, oscPhase) : 0.f;
            oscPhase += settings.relativeTuning * inc * secondTuning;
            if (oscPhase > 1.0f) {
                oscPhase -= 1.0f;
                settings.relativeTuning = 1.0f / settings.relativeTuning;
                if (settings.relativeTuning > 1.0f)
                    secondTuning = 1.0f / secondTuning;
            }
            const float o = settings.vcoGain * ((float)(sawSample * 1.3) * (1 - waveform) + waveform * squareSample);

            // Cutoff, filter, amplifier.
            const float m = settings.envmodKnob > 0 ? (float)(39.0 / (130.0 - 100.0 * envS) - 0.3) : envS;
            const float d = (float)(filterEnv.GetValue() - e0 - 0.05);
            const float c = cutoffStep(k, r, m, d, cutS, aF);
            y = amplifierStep(filterStep(o, c, resW, k.rateClass), vcaGate, accOut);
            voiceTrigger = 0;
        }

        // High-pass, distortion, volume, clipping.
        if (highpassOn) {
            highpassState += (y - highpassState) * highpassRate;
            y = (float)(y - highpassState);
        }
        if (distorting) {
            inlineDistortion.distortion = distS;
            inlineDistortion.drive = driveS;
            y = inlineDistortion.shapeSample(y);
        }
        y *= 0.6f * volS * volS;
        if (settings.outputClipping)
            y = clipOutput(y);

        // Analyzer wave playback, unscaled, one recorded sample per output sample.
        if (waveData && waveFrames > 0) {
            int position = (int)wavePlayPosition;
            position = position >= 0 ? position % waveFrames : 0;
            y += waveData[position];
            wavePlayPosition = position + 1;
            if (position + 1 >= waveFrames) {
                wavePlayPosition = 0.0;
                ResetSequencer();
            }
        }

        outputs[0][i] += y;
        outputs[1][i] += y;
    }
    if (wave)
        wave->setPosition((int32_t)wavePlayPosition);
    if (playing)
        lock.Leave();
    return true;
}
