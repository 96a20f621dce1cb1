// The synth engine and VST 2.4 plug-in object in one class. Its methods are
// spread over files by topic (zuz303_<topic>.cpp); each topic keeps its
// declarations and fields in its own section below.
#pragma once

#include "audioeffectx.h"
#include "zuz303pattern.h"
#include "zuz303program.h"
#include "dspmath.h"
#include "tintegrator.h"
#include "wavetable.h"

#include <cstdint>

enum {
    kNumPrograms = 16,
    kNumParams = 13,
    kNumPatterns = 128,
    kParameterStoreSize = 256,
    kRenderBufferSize = 44100,
    kDataPathSize = 1024,
};

enum Zuz303Parameter {
    kParamTune = 0,
    kParamCutoff,
    kParamResonance,
    kParamEnvmod,
    kParamDecay,
    kParamAccent,
    kParamDrive,
    kParamDistortion,
    kParamVolume,
    kParamTempo,
    kParamWaveform,
    kParamDistortionType,
    kParamHighpassFilter,
};

enum { kSyncInternal = 0, kSyncHost = 1 };
enum { kMidiModePattern = 0, kMidiModeSynth = 1 };

class Zuz303 : public AudioEffectX {
public:
    explicit Zuz303(audioMasterCallback audioMaster);
    ~Zuz303() override;

    // ---- life cycle and host answers (zuz303.cpp) ----
    void resume() override;
    void setSampleRate(float sampleRate) override;
    void setBlockSize(VstInt32 blockSize) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    VstInt32 getNumMidiInputChannels() override { return 1; }
    VstInt32 getNumMidiOutputChannels() override { return 1; }
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return 1; }
    VstInt32 canDo(char* text) override;
    bool getVersionShort(char* text);
    int getNumberOfParameters() { return kNumParams; }

    void initProcess();
    void setStateByName(const char* name, float value);
    float getStateByName(const char* name);

    double getTempo() { return tempo; }
    void setSyncMode(int mode) { syncMode = mode; }
    int getSyncMode() { return syncMode; }
    int getMidiMode() { return midiMode; }
    int getMidiOutput() { return midiOutput; }
    int getMidiOutputChannel() { return midiOutputChannel; }
    Zuz303Pattern* getPatternsPtr() { return patterns; }
    Zuz303Pattern* getCurrentPatternPtr() { return patterns + currentPattern; }
    void setGuiShouldUpdate(int value) { guiShouldUpdate = value; }
    int getGuiShouldUpdate() { return guiShouldUpdate; }
    char* getCurrentPatchFilename() { return currentPatchFile; }
    int getCurrentPattern() { return currentPattern; }

    void INIT_PROBE();
    void PROBE_VALUE(float x);

    static int32_t numberOfInstances;
    int32_t instanceNumber = 0;
    char dataFolder[kDataPathSize];
    char currentPatchFile[kDataPathSize];
    int32_t currentPattern = 0;
    volatile int32_t guiShouldUpdate = 0;
    float probeRing[1024];
    int32_t probePosition = 0;
    float* renderBuffer = nullptr;
    float* spareBuffer = nullptr;
    float* oversampleBuffers[2] = {nullptr, nullptr};
    Zuz303Pattern* patterns = nullptr;
    // (end of section)

    // ---- parameters and programs (zuz303_parameters.cpp) ----
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    VstInt32 getProgram() override { return currentProgram; }
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    bool hasMidiProgramsChanged(VstInt32 /*channel*/) override { return true; }
    virtual bool copyProgram(VstInt32 destination);

    float parameters[kParameterStoreSize];
    Zuz303Program* programs = nullptr;
    int32_t currentProgram = 0;
    // (end of section)

    // ---- settings files and preferences (zuz303_settings.cpp) ----
    // Fields named after their "Config.ini" keys; start values are set in initProcess.
    int32_t filterMode = 1;
    int32_t filterSlope = 0;
    int32_t vcaLeveling = 0;
    int32_t vcaNoise = 1;
    float vcoGain = 2.0f;
    float vcoTuning = 0.5f;
    float tm6 = 0.25f;
    float tm3 = 0.5f;
    int32_t tuningMode = 0;
    int32_t syncMode = kSyncInternal;
    int32_t midiMode = kMidiModePattern;
    int32_t highpass = 0;
    int32_t distortionLinear = 0;
    int32_t firstStep = 1;
    int32_t programmingMode = 0;
    int32_t clearNotes = 1;
    int32_t accentVelocity = 100;
    int32_t guiKnobMode = 2;
    int32_t easterEggs = 1;
    float tm2 = 0.52f;
    float tm4 = 3.985f;
    float relativeTuning = 1.0015f;
    int32_t emulationMode = 3;
    int32_t parameterSmoothing = 1048575;
    float smoothSpeed = 0.002f;
    int32_t deltaFrames = 1;
    int32_t waveformExclusive = 0;
    int32_t bassBoostSaw = 100;
    int32_t bassBoostSqu = 20;
    float bassBoostFreq = 0.2f;
    int32_t volumeSaw = 100;
    int32_t volumeSqu = 127;
    int32_t activeClocks = 88200;
    int32_t guiUpdate = 1;
    int32_t midiOutput = 0;
    int32_t midiOutputChannel = -1;
    int32_t envmodKnob = 1;
    int32_t filterTuning = 0;
    int32_t resonanceKnob = 1;
    int32_t clockSync = 0;
    double tripletScale = 0.75;
    int32_t capNotes = 0;
    float vcaDecay = 3.8953f;
    int32_t loadParameters = 1;
    int32_t loadDefaultBank = 1;
    int32_t outputClipping = 0;
    int32_t antiLogVolume = 1;
    int32_t cutoffKnob = 1;
    int32_t resetOscillator = 0;
    int32_t midiTransmitKnobs = 0;
    int32_t midiKeyProgramming = 0;
    int32_t patternSwitchMode = 0;  // chunk option bit 6; no Config key
    void setPreferenceDefaults();  // the start values, before the files are read
    int ReadConfig(const char* fileName);
    int ReadMidiCC(const char* path);
    int WriteMidiCC(const char* path);
    // (end of section)

    // ---- pattern model and edits ----
    // (end of section)

    // ---- voice: oscillator, envelopes, filter (zuz303_voice*.cpp) ----
    float voiceSampleRate = 44100.f;
    // Start-up and shutdown hooks, called by initProcess / the destructor in order.
    void initVoiceRunningValues();
    void buildLookupTables();
    void createWavetables();
    void initVoiceDefaults();
    void initVoiceConstants();
    void setAccentCarryFactor(float factor);
    void releaseWavetables();
    void silenceVoice();  // gate and slide off, both envelopes at 0 (resume)
    // Renders count samples of the voice into buffer (zeroed first when clear); returns 1.
    int blockProcess303(float* buffer, int count, bool clear);
    // Note entry points of synth mode; the trailing arguments are not used.
    void NoteOn(int note, int velocity, int = 0);
    void NoteOff(int = 0, int = 0);
    void SlideTo(int note, int velocity, int = 0);
    float noteFrequency(int note) const;
    // The output soft clipper (bounded by 2) and the DC remover behind it.
    float clipOutput(float y)
    {
        y = 2 * rtanh((float)(y * 0.5));
        return (float)(y - dcRemover.QIntegrate(y, 0.001));
    }  // the note table TuningMode picks, note clamped to 0..127
    // Voice inputs, copied from the parameters once per slice; they only store.
    void setWaveform(float x) { waveformIn = x; }
    void setTuning(float x) { tuningIn = x; }
    void setCutoff(float x) { cutoffIn = x; }
    void setResonance(float x) { resonanceIn = x; }
    void setEnvmod(float x) { envmodIn = x; }
    void setDecay(float x) { decayIn = x; }
    void setAccent(float x) { accentIn = x; }
    void setVolume(float x) { volumeIn = x; }
    void setDrive(float x) { driveIn = x; }
    void setDistortion(float x) { distortionIn = x; }
    void setDistortionType(float x) { distortionTypeIn = x; }
    void setHighpassFilter(float x) { highpassFilterIn = x; }
    float waveformIn = 0.f, tuningIn = 0.5f, cutoffIn = 0.5f, resonanceIn = 0.f, envmodIn = 0.1f;
    float decayIn = 0.1f, accentIn = 0.f, volumeIn = 1.f, driveIn = 0.f, distortionIn = 0.f;
    float distortionTypeIn = 0.f, highpassFilterIn = 0.f;
    // Shared with the sequencer and MIDI input, which write them directly.
    float targetFrequency = 110.f;
    float currentFrequency = 110.f;
    float oscPhase = 0.f;
    int32_t samplesSinceTrigger = 0;
    int32_t voiceGate = 0;
    int32_t voiceTrigger = 0;
    int32_t voiceAccent = 0;
    int32_t noteAccent = 0;
    int32_t slideActive = 0;
    int32_t lastNote = 0;
    int32_t lastVelocity = 0;
    bool noteHeld = false;
    // Lookup tables.
    float noteTable[128];
    float stretchedNoteTable[128];
    float expCutoffTable[2048];
    float septab[512];
    float amptab[512];
    int32_t septabsize = 256;
    float bendTable[129];
    float fineTable[16384];
    float tanhTable[1024];
    float sineTable[2048];
    // Fixed voice constants.
    float shortDecayTime = 0.19f, longDecayTime = 2.6f, accentDecayTime = 0.2f, glideTime = 0.0653f;
    float gateAttackRate = 0.014f, gateReleaseRate = 0.02f, accentCarryFactor = 0.42f;
    float envOffsetNumerator = 0.45f, accentAmpWeight = 2.4f;
    // Running state.
    int32_t releaseCounter = 0;
    int32_t probeCountdown = 0;  // samples until the next diagnostic tap
    int32_t oscIndex = 0;        // the wavetable period index read last
    float accentCarry = 0.f;
    TIntegrator<double> tuneSmooth, cutoffSmooth, resonanceSmooth, envmodSmooth;
    TIntegrator<double> gateFollower, ampGate1, ampGate2, filterEnv, ampEnv;
    TIntegrator<double> accentSweep, sweepSmooth, accentAmp, accentFollower, accentOut, glide;
    TIntegrator<double> filterA[4], filterB[4];
    float feedbackA = 0.f, feedbackB = 0.f;
    TIntegrator<double> cutoffSmoothC1, cutoffSmoothC2, levelSmooth, vcaSmooth, dcRemover;
    Wavetable* sawTable = nullptr;
    Wavetable* squareTable = nullptr;
    // (end of section)

    // ---- sequencer (zuz303_sequencer.cpp) ----
    double tempo = 120.0;
    void resetSequencer();  // run flag and pitch mode off
    void setTempo(double bpm);
    void setEditNote(int step);
    volatile int32_t running = 0;
    int32_t sequencerStep = 0;
    int32_t editStep = 0;
    int32_t pitchMode = 0;
    void RunSequencer();  // one tick, called by the voice once per sample
    int32_t stepSlide = 0;
    double samplesPer16th = 5512.5;
    // (end of section)

    // ---- audio block path and MIDI output (zuz303_audio.cpp) ----
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void resetMidiOutput();  // output note table and queue cleared
    virtual void setMidiOutput(int on);
    virtual int sendMidiMessage(int delta, char status, char data1, char data2);
    virtual void addMidiOutEvent(int delta, char status, char data1, char data2);
    // (end of section)

    // ---- MIDI input, controller map, learn, key programming (zuz303_midi.cpp) ----
    int32_t touchedParameter = -1;
    int32_t touchedButton = -1;
    void resetMidiInput();  // input queue and held-key table cleared
    void setMidiMode(int mode);
    void setMidiLearn(int on);
    void clearKeyProgrammingLatch();
    void setDefaultKeyMap();
    void setDefaultControllerMap();
    int LookupCC(int parameter);  // lowest controller mapped to the parameter, or -1
    VstMidiEvent midiInQueue[64];
    int32_t midiInQueueCount = 0;
    // (end of section)

    // ---- front-panel step programming (zuz303_switchboard.cpp) ----
    // (end of section)

    // ---- host chunk (zuz303_chunk.cpp) ----
    // (end of section)

    // ---- pattern files, knob files, MIDI export, imports (zuz303_patternfiles.cpp) ----
    int importPatterns(const char* path);
    // (end of section)

    // ---- wave buffers and pattern analysis (zuz303_wave.cpp) ----
    void resetWavePlayback();
    // (end of section)

    // ---- effect units (the engine builds them; no processing reaches them) ----
    void createEffectUnits();
    void deleteEffectUnits();
    // (end of section)

    // ---- editor link ----
    // (end of section)
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
