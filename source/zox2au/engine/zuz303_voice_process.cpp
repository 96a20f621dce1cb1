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

#include <cmath>
#include <cstring>

void Zuz303::blockProcess(float* buffer, int n)
{
    // The slice goes out mono: the second output is scratch, as long as the
    // render buffer that feeds this.
    if (n < 1 || (size_t)n > own.secondOutput.size())
        return;
    float* outputs[2] = {buffer, own.secondOutput.data()};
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
    setStepDuration(getSampleRate());
    voice.voiceSampleRate = stableVoiceRate(getSampleRate());
    const float sr = voice.voiceSampleRate;
    overwriteResonanceKnob();

    const float r = own.resonance;
    takeVoiceSettings();
    const VoiceRates k = voiceRates(sr, r, 0.0035);
    voice.gateAttackRate = settings.vcaNoise ? 0.05f : 0.014f;
    const double highpassRate = k.rateClass == 2 ? 0.03 : 0.06;

    const float decay = own.decay;
    const float accent = own.accent;
    const float waveform = own.waveform;
    const bool highpassOn = own.highpassFilter >= 0.5f;
    const bool distorting = own.distortion > 0.f;
    own.inlineDistortion.setType((int)own.distortionType);
    const float invSr = 1.0f / sr;
    const float e0 = 0.45f;  // no gate follower in this voice
    float lastTune = -1.f, tuneFactor = 1.f;

    // Wave playback reads buffer 0 under the lock that guards its swap.
    MyCriticalSection lock;
    const bool playing = getPlayWave();
    if (playing)
        lock.Enter();
    WaveBuffer* played = playing ? wave.waveBuffers[0] : nullptr;
    const float* waveData = played ? played->data : nullptr;
    const int waveFrames = played ? played->getLength() : 0;

    for (int i = 0; i < frames; ++i) {
        if (!midiModePlaysNotes())
            RunSequencer();

        const float tuneS = (float)voice.tuneSmooth.QIntegrate(own.tune, settings.smoothSpeed);
        float cutS = (float)voice.cutoffSmooth.QIntegrate(own.cutoff, settings.smoothSpeed);
        cutS = cutS * cutS;
        const float resS = (float)voice.resonanceSmooth.QIntegrate(own.resonance, settings.smoothSpeed);
        float volS = (float)own.volumeSmooth.QIntegrate(own.volume, settings.smoothSpeed);
        volS = volS * volS;
        const float envS = (float)voice.envmodSmooth.QIntegrate(own.envmod, settings.smoothSpeed);
        const float distS = (float)own.distortionSmooth.QIntegrate(own.distortion, settings.smoothSpeed);
        const float driveS = (float)own.driveSmooth.QIntegrate(own.drive, settings.smoothSpeed);

        const float A = accent * accent * 0.92f;

        if (voice.voiceGate)
            voice.releaseCounter = 0;
        else
            voiceCountUp(voice.releaseCounter);

        float y = 0.f;
        if (voice.releaseCounter < settings.activeClocks && own.volume > 0) {
            // Amplifier gate: a slower first stage, the fast second one only while the gate is on.
            const double gate1 = voice.ampGate1.Integrate(voice.voiceGate ? 1 : 0, voice.voiceGate ? voice.gateAttackRate : 0.018);
            const float vcaGate = (float)voice.ampGate2.QIntegrate(gate1, voice.voiceGate && settings.vcaNoise ? 1.0 : 0.01);

            // Envelopes, accent, pitch; each triggered note restarts the resonance swell.
            if (voice.voiceTrigger)
                own.swell.Load(0);
            envelopeStep(voice.voiceAccent ? k.rAccent : (1 - decay) * k.rShort + decay * k.rLong, k.rVca);
            const float resW = resS * (0.93f + 0.07f * (float)own.swell.Integrate(1, 0.014));
            float aF;
            const double accOut = accentStep(A, r, k, aF);
            glideStep(tuneS, lastTune, tuneFactor, k.rGlide);

            // Oscillator: two tuning factors, each flipped at a wrap, give
            // cycle lengths that repeat every four cycles.
            const float inc = voice.currentFrequency * invSr;
            const int index = oscillatorIndex(inc, k.classFactor);
            const float sawSample = waveform > 0.5f ? 0.f : saw->FetchMapped(index, voice.oscPhase);
            const float squareSample = waveform > 0.5f ? square->FetchMapped(index, voice.oscPhase) : 0.f;
            voice.oscPhase += voice.relativeTuning * inc * own.secondTuning;
            if (voice.oscPhase > 1.0f) {
                voice.oscPhase -= 1.0f;
                voice.relativeTuning = 1.0f / voice.relativeTuning;
                if (voice.relativeTuning > 1.0f)
                    own.secondTuning = 1.0f / own.secondTuning;
            }
            const float o = settings.vcoGain * ((float)(sawSample * 1.3) * (1 - waveform) + waveform * squareSample);

            // Cutoff, filter, amplifier.
            const float m = settings.envmodKnob > 0 ? (float)(39.0 / (130.0 - 100.0 * envS) - 0.3) : envS;
            const float d = (float)(voice.filterEnv.GetValue() - e0 - 0.05);
            const float c = cutoffStep(k, r, m, d, cutS, aF);
            y = amplifierStep(filterStep(o, c, resW, k.rateClass), vcaGate, accOut);
            voice.voiceTrigger = 0;
        }

        // High-pass, distortion, volume, clipping.
        if (highpassOn) {
            own.highpassState += (y - own.highpassState) * highpassRate;
            y = (float)(y - own.highpassState);
        }
        if (distorting) {
            own.inlineDistortion.distortion = distS;
            own.inlineDistortion.drive = driveS;
            y = own.inlineDistortion.shapeSample(y);
        }
        y *= 0.6f * volS * volS;
        if (settings.outputClipping)
            y = clipOutput(y);

        // Analyzer wave playback, unscaled, one recorded sample per output sample.
        if (waveData && waveFrames > 0) {
            int position = (int)wave.wavePlayPosition;
            position = position >= 0 ? position % waveFrames : 0;
            y += waveData[position];
            wave.wavePlayPosition = position + 1;
            if (position + 1 >= waveFrames) {
                wave.wavePlayPosition = 0.0;
                ResetSequencer();
            }
        }

        outputs[0][i] += y;
        outputs[1][i] += y;
    }
    if (played)
        played->setPosition((int32_t)wave.wavePlayPosition);
    if (playing)
        lock.Leave();
    guardVoiceState();
    return true;
}

void Zuz303::guardVoiceState()
{
    const double ownSum = own.highpassState + own.swell.value + own.volumeSmooth.value + own.distortionSmooth.value +
                        own.driveSmooth.value;
    if (voiceStateFinite() && std::isfinite(ownSum) && own.inlineDistortion.stateFinite())
        return;
    resetVoiceState(own.tune, own.cutoff, own.resonance, own.envmod);
    own.swell = TIntegrator<double>();
    own.volumeSmooth.Load(own.volume);
    own.distortionSmooth.Load(own.distortion);
    own.driveSmooth.Load(own.drive);
    own.highpassState = 0.0;
    own.inlineDistortion.clearState();
}
