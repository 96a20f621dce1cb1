// The synth engine and VST 2.4 plug-in object in one class. Its methods are
// spread over files by topic (zuz303_<topic>.cpp); each topic keeps its
// declarations and fields in its own section below.
#pragma once

#include "audioeffectx.h"
#include "zuz303pattern.h"
#include "zuz303patternmetadata.h"
#include "zuz303program.h"

#include <cstddef>
#include <cstdint>

struct rbs303_t;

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
    int32_t loadParametersOption = 1;  // "LoadParameters" (the name loadParameters is the knob-file reader)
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
    void NoteOff();
    // Shared with the sequencer and MIDI input, which write them directly.
    void blockProcess303(float* output, int frames);
    void NoteOn(int note, int velocity);
    void SlideTo(int note, int velocity);
    float targetFrequency = 0.f;
    int32_t voiceGate = 0;
    int32_t voiceTrigger = 0;
    int32_t voiceAccent = 0;
    int32_t noteAccent = 0;
    int32_t slideActive = 0;
    int32_t lastNote = 0;
    bool noteHeld = false;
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
