// The synth engine and VST 2.4 plug-in object in one class. Its methods are
// spread over files by topic (zuz303_<topic>.cpp); each topic keeps its
// declarations and fields in its own section below.
#pragma once

#include "audioeffectx.h"
#include "midikeymapping.h"
#include "mycriticalsection.h"
#include "wavebuffer.h"
#include "zuz303chunklayout.h"
#include "zuz303pattern.h"
#include "zuz303patternmetadata.h"
#include "zuz303program.h"
#include "zuz303settings.h"
#include "dspmath.h"
#include "zox2distortion.h"
#include "tintegrator.h"
#include "wavetable.h"
#include "zuz303_buildtypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct rbs303_t;
class DistortionUnit;
class DecimationUnit;
class PhaserUnit;
class DelayUnit;
class AAWaveShaper;
class Resampler2X4;
class Resampler2X;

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
    void setSyncMode(int mode) { settings.syncMode = mode; }
    int getSyncMode() { return settings.syncMode; }
    int getMidiMode() { return settings.midiMode; }
    int getMidiOutput() { return settings.midiOutput; }
    int getMidiOutputChannel() { return settings.midiOutputChannel; }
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
    // The steps every build's setParameter shares: the learn marker, the value
    // brought into 0..1 (returned), and the controller echo to MIDI out.
    float markParameterTouched(VstInt32 index, float value);
    static float cleanParameterValue(float value);
    static VstInt32 clampProgram(VstInt32 program);  // into 0..15
    void echoParameter(VstInt32 index, float value);

    Zuz303Program* programs = nullptr;
    int32_t currentProgram = 0;
    // (end of section)

    // ---- settings files and preferences (zuz303_settings.cpp) ----
    // Every setting, to read; changes go through the setters and the files.
    const Zuz303Settings& getSettings() const { return settings; }
    void setPreferenceDefaults();  // the start values, before the files are read
    int ReadConfig(const char* fileName);             // data folder + name; always 1
    int WriteConfig(const char* fileName = nullptr);  // "Config.ini" when null; 0 when not written
    void ResetConfig();
    int ReadMidiCC(const char* path);   // full path; 0 when the file cannot be opened
    int WriteMidiCC(const char* path);  // full path; 0 when not written
    int getClearNotes() { return settings.clearNotes; }
    void setClearNotes(int v) { settings.clearNotes = v; }
    int getAccentVelocity() { return settings.accentVelocity; }
    void setAccentVelocity(int v);  // 1..127: the value is also an output velocity
    int getFilterMode() { return settings.filterMode; }
    void setFilterMode(int v) { settings.filterMode = v; }
    int getVCALeveling() { return settings.vcaLeveling; }
    void setVCALeveling(int v) { settings.vcaLeveling = v; }
    int getVCANoise() { return settings.vcaNoise; }
    void setVCANoise(int v) { settings.vcaNoise = v; }
    float getVcoGain() { return settings.vcoGain; }
    void setVcoGain(float v);
    float getTM6() { return settings.tm6; }
    void setTM6(float v);
    float getTM3() { return settings.tm3; }
    void setTM3(float v);
    int getTuningMode() { return settings.tuningMode; }
    void setTuningMode(int v) { settings.tuningMode = v; }
    int getClockSync() { return settings.clockSync; }
    void setClockSync(int v) { settings.clockSync = v; }
    float getVcoTuning() { return settings.vcoTuning; }
    void setVcoTuning(float v);
    int getHighpass() { return settings.highpass; }
    void setHighpass(int v) { settings.highpass = v; }
    int getFirstStep() { return settings.firstStep; }
    int getEasterEggs() { return settings.easterEggs; }
    int getLoadParameters() { return settings.loadParameters; }
    void setLoadParameters(int v) { settings.loadParameters = v; }
    int getLoadDefaultBank() { return settings.loadDefaultBank; }
    void setLoadDefaultBank(int v) { settings.loadDefaultBank = v; }
    int getOutputClipping() { return settings.outputClipping; }
    void setOutputClipping(int v) { settings.outputClipping = v; }
    int getMidiTransmitKnobs() { return settings.midiTransmitKnobs; }
    void setMidiTransmitKnobs(int v) { settings.midiTransmitKnobs = v; }
    void setMidiOutputChannel(int channel);  // the build's own (zuz303_settingskeys.cpp)
    void applyConfigValue(const char* key, const char* value);  // one "key = value" of ReadConfig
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
    // Note entry points of synth mode; the trailing arguments are not used.
    void NoteOn(int note, int velocity, int = 0);
    void NoteOff(int = 0, int = 0);
    void SlideTo(int note, int velocity, int = 0);
    float noteFrequency(int note) const;  // the note table TuningMode picks, note clamped to 0..127
    // The output soft clipper (bounded by 2) and the DC remover behind it.
    float clipOutput(float y)
    {
        y = 2 * rtanh((float)(y * 0.5));
        return (float)(y - dcRemover.QIntegrate(y, 0.001));
    }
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
    // Pieces of the sample loop both builds' voices share (zuz303_voicecore.h).
    struct VoiceRates {
        int rateClass;      // 0 below 48 kHz, 1 below 96 kHz, 2 from there
        float classFactor;  // period index scale of the rate class
        double rShort, rLong, rAccent, rVca, rGlide, rSweep, rAccAmp;
        float lo, hi, aw;   // resonance curves of the cutoff path
    };
    VoiceRates voiceRates(float sr, float r, double accentAmpSlow);
    void envelopeStep(double decayRate, double rVca);
    double accentStep(float A, float r, const VoiceRates& k, float& aF);  // returns the accent output
    void glideStep(float tuneS, float& lastTune, float& tuneFactor, double rGlide);
    int oscillatorIndex(float inc, float classFactor);
    float cutoffStep(const VoiceRates& k, float r, float m, float d, float cutS, float aF);
    float filterStep(float o, float c, float resS, int rateClass);
    float amplifierStep(float y, float vcaGate, double accOut);
    // (end of section)

    // ---- sequencer (zuz303_sequencer.cpp) ----
    double tempo = 120.0;
    void initSequencer();  // the start-up state: stopped, pitch mode off, rewound
    void RunSequencer();    // one tick, called by the voice once per sample
    void setTempo(double bpm);
    void startSequencer();
    void stopSequencer();
    void ResetSequencer();  // rewind without touching the run flag
    void setRunStop(int value) { running = value; }
    int getRunStop() { return running; }
    void setPitchMode(int value) { pitchMode = value; }
    int getPitchMode() { return pitchMode; }
    void setPattern(int n);
    void setCurrentPattern(int n);
    void setNextPattern(int n);
    int getNextPattern() { return nextPattern; }
    int getSequencerStep() { return sequencerStep; }
    void setEditNote(int step);
    int getEditNote() { return editStep; }
    void setEditNotePitch(int pitch);
    float getState(int id);
    volatile int32_t running = 0;
    int32_t sequencerStep = 0;
    int32_t editStep = 0;
    int32_t pitchMode = 0;
    int32_t nextPattern = 0;
    double samplesPer16th = 5512.5;
    int32_t stepClock = 10000000;  // 0: a step starts at the next tick
    double stepPosition = 0.0;     // samples into the current note, remainder carried
    int32_t stepLength = 1;        // current note length in steps
    int32_t swingIndex = 0;
    double shuffleAmount = 0.0;
    double tempoScale = 1.0;
    int32_t stepSlide = 0;
    uint8_t soundingNotes[128] = {};  // notes sent to MIDI out and not yet released
    // (end of section)

    // ---- audio block path and MIDI output (zuz303_audio.cpp) ----
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    static constexpr int kMidiOutQueueSize = 64;
    void event_and_audio_process(float** outputs, int count, bool replacing);
    void blockProcess(float* buffer, int count);
    void resetMidiOutput();  // output note table and queue cleared
    virtual void setMidiOutput(int on);
    virtual int sendMidiMessage(int delta, char status, char data1, char data2);
    virtual void addMidiOutEvent(int delta, char status, char data1, char data2);
    bool queueMidiOut(int delta, int status, int data1, int data2);  // false when the queue is full
    void flushMidiOut();
    int getMidiOutQueueCount() { return midiOutCount.load(std::memory_order_relaxed); }
    int32_t sliceOffset = 0;   // block position of the slice being rendered
    int32_t sliceSamples = 0;  // sequencer ticks since the slice started
    int32_t blockFrames = 0;   // length of the host block being rendered (0 outside one)
    VstMidiEvent midiOutQueue[kMidiOutQueueSize];
    std::atomic<int32_t> midiOutCount{0};
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kMidiOutQueueSize];
    } midiOutEvents{};
    // (end of section)

    // ---- MIDI input, controller map, learn, key programming (zuz303_midi.cpp) ----
    enum {
        kMidiInQueueSize = 64,
        kMidiCCMapSize = 128,
        kLearnButtonOffset = 13,  // learn ids 13..36 are a SwitchBoard code + 13
        kLearnPatternLatch = 37,  // learn id of the pattern-latch key
    };
    VstInt32 processEvents(VstEvents* events) override;
    bool getMidiKeyName(VstInt32 channel, MidiKeyName* keyName) override;
    void HandleMidi(int channel, int type, int data1, int data2);
    void resetMidiInput();  // input queue and held-key table cleared
    void setMidiMode(int mode);
    void setMidiLearn(int on);
    int getMidiLearn() { return midiLearn; }
    void touchParameter(int parameter);
    int getTouchedParameter() { return touchedParameter; }
    int getTouchedButton() { return touchedButton; }
    void clearKeyProgrammingLatch();
    void setDefaultKeyMap();
    void setDefaultControllerMap();
    int LookupCC(int parameter);  // lowest controller mapped to the parameter, or -1
    void ReplaceCC(int cc, int parameter);
    int LookupMidiKey(int buttonId);  // key that drives a learn id 13..37, or -1
    MidiKeyMapping* getMidiKeyMapping() { return &midiKeyMapping; }
    int MidiKeyProgramming(int key, int velocity);  // -1 when the key was used as a button
    int getMidiKeyProgramming() { return settings.midiKeyProgramming; }
    void setMidiKeyProgramming(int on) { settings.midiKeyProgramming = on; }
    int32_t touchedParameter = -1;
    int32_t touchedButton = -1;
    int32_t midiLearn = 0;
    int32_t keyProgrammingLatch = 0;
    int32_t midiCCMap[kMidiCCMapSize];
    MidiKeyMapping midiKeyMapping;
    uint8_t heldKeys[128] = {};
    // Recorded on receipt; nothing reads them.
    int32_t lastKeyIn = 0;
    int32_t lastVelocityIn = 0;
    int32_t sustainPedal = 0;
    int32_t pitchBendIn = 8192;
    void releaseKey(int key);      // pattern mode: next held key, or stop
    void stopPatternPlay();         // sequencer and gate off, all-notes-off out
    void handleController(int cc, int value);
    VstMidiEvent midiInQueue[kMidiInQueueSize];
    int32_t midiInQueueCount = 0;
    // (end of section)

    // ---- front-panel step programming (zuz303_switchboard.cpp) ----
    enum {
        kSwitchNoteFirst = 0,  // 0..12: the 13 note keys, C to C
        kSwitchClear = 13,
        kSwitchRunStop = 14,
        kSwitchPitchMode = 15,
        kSwitchEditZero = 16,
        kSwitchGate = 17,
        kSwitchDown = 18,
        kSwitchUp = 19,
        kSwitchAccent = 20,
        kSwitchSlide = 21,
        kSwitchStepBack = 22,
        kSwitchStepForward = 23,
        kSwitchLengthUp = 24,
        kSwitchLengthDown = 25,
        kSwitchGateOn = 26,
        kSwitchGateOff = 27,
        kSwitchSlideIn = 28,
        kSwitchDetune = 1000,
    };
    void SwitchBoard(int code);
    void SwitchBoard303(int code);
    int getProgrammingMode() { return settings.programmingMode; }
    void setProgrammingMode(int mode) { settings.programmingMode = mode; }
    void advanceEditStep(bool wrap);  // wrapping, or stopping on the last step
    void stepNavigation(int code);    // step back/forward and length up/down, both layouts
    void toggleRunStop();
    int32_t detuneFlag = 1;
    // (end of section)

    // ---- host chunk (zuz303_chunk.cpp) ----
    VstInt32 getChunk(void** data, bool isPreset = false) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) override;
    void fillChunk(Zuz303Chunk& image);       // the engine's state, in this machine's byte order
    void sanitizeChunk(Zuz303Chunk& image);   // values brought into range before they are applied
    void applyChunk(const Zuz303Chunk& image);
    Zuz303State state;
    Zuz303Chunk chunk;         // handed to the host by getChunk
    Zuz303Chunk chunkScratch;  // a restore is decoded here, then applied in one step
    // (end of section)

    // ---- pattern files, knob files, MIDI export, imports (zuz303_patternfiles.cpp, zuz303_imports.cpp) ----
    // Banks of 128 pattern blocks; 1 on success, 0 when the file cannot be opened/created.
    int importPatterns(const char* path);
    int exportPatterns(const char* path);
    // One pattern plus its ".param" knob file beside it.
    int savePatch(int pattern, const char* path);
    int loadPatch(int pattern, const char* path);
    int saveParameters(const char* path);
    int loadParameters(const char* path);
    // Apply / capture the knob snapshot of the last loaded single pattern.
    void getPatternMetaData();
    void setPatternMetaData();
    Zuz303PatternMetaData* getPatternMetaDataPtr() { return &patternMetaData; }
    void setCurrentPatchFilename(const char* path);
    // path with the extension of its file name replaced by ".param".
    static void makeParameterPath(char* out, size_t size, const char* path);

    int exportMidiPattern(const char* path);
    int importPhoscyonPatterns(const char* path);
    // Rebirth units into patterns 0..31 (unit 0) and 32..63 (unit 1), knobs from unit 0.
    int importRebirthUnits(const rbs303_t* units, int count);
    // The pattern menu's import: ".rbs" goes to the Rebirth reader, else ".ph"
    // to the Phoscyon reader; 1 when something was imported.
    int importForeignPatterns(const char* path);

    Zuz303PatternMetaData patternMetaData;
    // (end of section)

    // ---- wave buffers and pattern analysis (zuz303_wave.cpp) ----
    // waveBuffers[0] is played and analysed, waveBuffers[1] is the one a file
    // is loaded into (the audio thread never reads it). switchWaveBuffers swaps
    // the two pointers under MyCriticalSection; the audio path's playback holds
    // the same lock while it reads waveBuffers[0], only while playWave is 1.
    void resetWavePlayback();  // playback off, position 0
    WaveBuffer* getWaveBuffer(int index);  // 0 or 1, else nullptr
    bool getPlayWave() { return playWave != 0; }
    void setPlayWave(bool on) { playWave = on ? 1 : 0; }
    void switchWaveBuffers();
    // Buffer-0 samples to advance per output sample at the host's rate: the
    // recording plays at its own rate (44.1 kHz when it has none).
    double getWavePlaybackStep(double hostSampleRate);
    WaveBuffer waveBufferStore[2];
    WaveBuffer* waveBuffers[2] = {&waveBufferStore[0], &waveBufferStore[1]};
    volatile int32_t playWave = 0;
    double wavePlayPosition = 0.0;  // in buffer-0 samples; kept while playback is off
    // (end of section)

    // ---- effect units (the engine builds them; no processing reaches them) ----
    void createEffectUnits();
    void deleteEffectUnits();
    DistortionUnit* distortionUnit = nullptr;
    DecimationUnit* decimationUnit = nullptr;
    PhaserUnit* phaserUnit = nullptr;
    DelayUnit* delayUnit = nullptr;
    AAWaveShaper* waveShaper = nullptr;
    Resampler2X4* resamplers2X4[2] = {nullptr, nullptr};
    Resampler2X* resamplers2X[2] = {nullptr, nullptr};
    // (end of section)

    // ---- editor link ----
    // (end of section)

    // ---- what each build does its own way ----
    // Defined by the build's own folder (vst64/ for this plug-in, the 32-bit
    // engine's folder for the other); zuz303_build.inc, found there too, adds
    // the members only that build has, and zuz303_settingskeys.cpp its rows
    // of the settings table.
    void applyStartValues();  // parameter start values, during initProcess
    void applyKnobSnapshotValue(int index, float value);  // a pattern file's knob value
    VstInt32 chunkByteSize();
    void fillChunkParameters(Zuz303Chunk& image);
    // A restored block before it is checked: programs of the other build's layout are converted.
    void adoptChunkValues(Zuz303Chunk& image, VstInt32 byteSize);
    void applyChunkValues(const Zuz303Chunk& image);  // last step of a restore
    bool midiModePlaysNotes() const;
    bool midiModeSelectsPatterns() const;
    int slideFoldLimit() const;  // SlideTo folds keys above this down by octaves
    float stepFrequency(int key) const;
    double gateCloseOffset() const;  // a step's gate closes at (length - this) steps
    bool outputChannelValid() const
    {
        return settings.midiOutputChannel >= 0 && settings.midiOutputChannel <= 15;
    }

#include "zuz303_build.inc"

private:
    friend struct Zuz303Probe;  // tests and benchmarks only

    Zuz303Settings settings;  // owned by zuz303_settings.cpp; other topics read it
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
