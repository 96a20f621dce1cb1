// A second, deliberately plain model of the sound path: the voice
// (oscillator, envelopes, accent, glide, cutoff path, the three filters, level
// correction, VCA, clipper), the output distortion and the volume ramp, played
// by MIDI notes (synth mode) or by the step sequencer (pattern mode), fed with
// the same MIDI and parameter writes a host would send the plug-in. It is
// written for clarity and literal arithmetic, not speed, and shares no code
// with the engine (only the compiled-in wavetable data).
#pragma once

#include <cstdint>
#include <vector>

namespace ref {

// The preferences that change the sound, with their start-up values.
struct Settings {
    int filterMode = 1;
    int vcaLeveling = 0;
    int vcaNoise = 1;
    float vcoGain = 2.0f;
    float tm3 = 0.5f;
    float tm4 = 3.985f;
    float tm6 = 0.25f;
    int tuningMode = 0;
    int accentVelocity = 100;
    float relativeTuning = 1.0015f;
    float smoothSpeed = 0.002f;
    int activeClocks = 88200;
    int envmodKnob = 1;
    int capNotes = 0;
    float vcaDecay = 3.8953f;
    int outputClipping = 0;
    int midiMode = 1;  // 1 notes play the voice, 0 notes select and run patterns
    int syncMode = 0;  // 1 takes the host's tempo
    int resetOscillator = 0;
    float vcoTuning = 0.5f;
    int clockSync = 0;
    double tripletScale = 0.75;
};

// One sequencer pattern: steps of a pitch byte and a flags byte (bit 0 gate,
// 1 up, 2 down, 3 slide, 4 accent, 5 tie).
struct Pattern {
    int length = 16;
    int shuffle = 0;  // 0..127
    bool triplet = false;
    uint8_t pitch[64] = {};
    uint8_t flags[64] = {};
    Pattern()
    {
        for (int i = 0; i < 16; ++i)
            flags[i] = 1;
    }
};

// One-pole integrator toward a target with an alternating denormal offset.
template <typename T>
struct Integrator {
    T value = 0;
    T offset = (T)1e-5;
    int unused = 0;

    void Load(T x) { value = x; }
    T GetValue() const { return value; }
    T QIntegrate(T target, T k)
    {
        T t = target + offset;
        value = value + (t - value) * k;
        offset = -offset;
        return value;
    }
    T Integrate(T target, T k)
    {
        T t = target + offset;
        offset = -offset;
        T v = value;
        T k1 = (t - v) * k;
        T k2 = (t - (v + k1 / 2)) * k;
        T k3 = (t - (v + k2 / 2)) * k;
        T k4 = (t - (v + k3)) * k;
        value = v + (k1 + 2 * k2 + 2 * k3 + k4) / 6;
        return value;
    }
};

float rtanh(float x);
float interp1(float x, const float* table, int n, int size);

struct MidiEvent {
    int offset;
    unsigned char status, data1, data2;
};

class Synth {
public:
    explicit Synth(const Settings& s);

    void setSampleRate(float rate) { hostRate = rate; }
    // The tempo the host reports (taken at every block when syncMode is 1).
    void setHostTempo(double bpm) { hostTempo = bpm; }
    void setPattern(int index, const Pattern& p) { patterns[index] = p; }
    void setParameter(int index, float value);
    float getParameter(int index) const { return parameters[index]; }
    void resume();
    // One host block; events sorted by offset, each below frames.
    void process(float* out, int frames, const std::vector<MidiEvent>& events);
    // The same block with the voice replaced by a given signal: only the
    // output distortion and the volume ramp run (MIDI still splits slices).
    void processAfterVoice(float* out, const float* voiceSignal, int frames, const std::vector<MidiEvent>& events);

private:
    struct Wave {
        const uint8_t* map;
        const int32_t* lengths;
        int32_t mapSize;
        const int32_t* starts;
        const float* data;
        float FetchMapped(int index, float phase) const;
    };

    void handleMidi(int type, int data1, int data2);
    void patternKey(int key, int velocity);
    void releaseKey(int key);
    void setTempo(double bpm);
    void startSequencer();
    void runSequencer();
    int noteLength(int step) const;
    void noteOn(int note, int velocity);
    void noteOff();
    void slideTo(int note, int velocity);
    float noteFrequency(int note) const;

    void render(float* out, int frames, const std::vector<MidiEvent>& events, const float* voiceSignal);
    void blockProcess(float* buffer, int n, const float* voiceSignal);
    void voice(float* buffer, int n);
    float filterSample(float o, float cS, float rS, float eS, float r, double E, float e0, float aF, double W,
                       int rateClass);
    void distortion(float* buffer, int n);
    double process33(double x);

    Settings set;
    float hostRate = 44100.0f;
    float parameters[256];

    // voice inputs, copied per slice
    float waveform = 0, tuning = 0, cutoff = 0, resonance = 0, envmod = 0, decay = 0, accent = 0, volume = 0;

    float noteEqual[128], noteStretched[128];
    float expTable[2048], septab[512], amptab[512];
    Wave saw, square;

    float sr = 44100.0f;
    float targetFrequency = 110.0f, currentFrequency = 110.0f, oscPhase = 0.0f;
    int voiceGate = 0, voiceTrigger = 0, voiceAccent = 0, noteAccent = 0, slideActive = 0;
    int lastNote = 0, lastVelocity = 0;
    bool noteHeld = false;

    // sequencer
    Pattern patterns[128];
    double hostTempo = 120.0;
    double tempo = 120.0, samplesPer16th = 5512.5;
    int running = 0, currentPattern = 0, sequencerStep = 0, stepClock = 10000000, stepLength = 1;
    int swingIndex = 0, stepSlide = 0;
    double stepPosition = 0, shuffleAmount = 0, tempoScale = 1;
    bool heldKeys[128] = {};
    int releaseCount = 0, sinceTrigger = 0;
    float accentCarry = 0.0f;

    Integrator<double> smTune, smCutoff, smResonance, smEnvmod;
    Integrator<double> gateFollower, ampGate1, ampGate2, filterEnv, ampEnv;
    Integrator<double> sweep, sweepSmooth, accAmp, accFollower, accOut, glide;
    Integrator<double> fa[4], fb[4];
    float feedbackA = 0.0f, feedbackB = 0.0f;
    Integrator<double> cutSmooth1, cutSmooth2, levelSmooth, vcaSmooth, dcRemover;

    // output distortion
    float distTarget = 0, driveTarget = 0, hpTarget = 0.1f;
    float curDist = 0, curDrive = 0, curHp = 0;
    int distType = 0, hpSwitch = 1;
    float h1 = 0, h2 = 0;
    Integrator<float> distInt;
    float denormal = 1e-8f;
    double fir[128] = {};

    float volumeNow = 0.0f;
    std::vector<float> renderBuffer;
};

}  // namespace ref
