// The synth engine and VST 2.4 plug-in object in one class. Its methods are
// spread over files by topic (zuz303_<topic>.cpp), each declared in its own
// section below. The state lives in typed parts, one per topic
// (zuz303<topic>state.h, zuz303settings.h), held as private members: a topic
// file works on its own part and reaches the others through methods.
#pragma once

#include "audioeffectx.h"
#include "relaxedaccess.h"
#include "dspmath.h"
#include "zuz303chunkstate.h"
#include "zuz303effectunits.h"
#include "zuz303knobstate.h"
#include "zuz303lifestate.h"
#include "zuz303midiinstate.h"
#include "zuz303outputstate.h"
#include "zuz303panelstate.h"
#include "zuz303patternbank.h"
#include "zuz303sequencerstate.h"
#include "zuz303settings.h"
#include "zuz303voicestate.h"
#include "zuz303wavestate.h"
#include "zuz303buildstate.h"  // the build's own part, from its own folder

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct rbs303_t;
class MidiKeyMapping;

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

    double getTempo() { return sequencer.tempo; }
    // The audio thread reads it every block while the editor and the
    // analyzers switch it.
    int getSyncMode() { return relaxedLoad(settings.syncMode); }
    int getMidiMode() { return settings.midiMode; }
    int getMidiOutput() { return settings.midiOutput; }
    int getMidiOutputChannel() { return settings.midiOutputChannel; }
    Zuz303Pattern* getPatternsPtr() { return bank.patterns; }
    Zuz303Pattern* getCurrentPatternPtr() { return bank.patterns + sequencer.currentPattern; }
    void setGuiShouldUpdate(int value) { life.guiShouldUpdate.store(value, std::memory_order_release); }
    int getGuiShouldUpdate() { return life.guiShouldUpdate.load(std::memory_order_acquire); }
    char* getCurrentPatchFilename() { return bank.currentPatchFile; }
    int getCurrentPattern() { return sequencer.currentPattern; }

    float* getRenderBuffer() { return life.renderBuffer; }
    void INIT_PROBE();
    void PROBE_VALUE(float x);

    // (end of section)

    // ---- parameters and programs (zuz303_parameters.cpp) ----
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    VstInt32 getProgram() override { return knobs.currentProgram; }
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    // The display of a parameter at any value, without touching the engine.
    static void formatParameterDisplay(VstInt32 index, float value, char* text);
    void getParameterName(VstInt32 index, char* text) override;
    bool hasMidiProgramsChanged(VstInt32 /*channel*/) override { return true; }
    virtual bool copyProgram(VstInt32 destination);
    // A program's stored values and name, for the host chunk; i in 0..15.
    const Zuz303Program& getProgramData(int i) const { return knobs.programs[i]; }
    // The chunk's restore, as it stands (the chunk has checked it): a program,
    // and the current program without loading its values.
    void restoreProgram(int i, const Zuz303Program& program);
    void restoreCurrentProgram(int program);
    // The steps every build's setParameter shares: the learn marker, the value
    // brought into 0..1 (returned), and the controller echo to MIDI out.
    float markParameterTouched(VstInt32 index, float value);
    static float cleanParameterValue(float value);
    static VstInt32 clampProgram(VstInt32 program);  // into 0..15
    void echoParameter(VstInt32 index, float value);

    // (end of section)

    // ---- settings files and preferences (zuz303_settings.cpp) ----
    // Every setting, to read; changes go through the setters and the files.
    const Zuz303Settings& getSettings() const { return settings; }
    void setPreferenceDefaults();  // the start values, before the files are read
    int ReadConfig(const char* fileName);             // data folder + name; always 1
    int WriteConfig(const char* fileName = nullptr);  // "Config.ini" when null; 0 when not written
    // Save Defaults: the keys WriteConfig writes set in place in the file,
    // every other line (keys, comments, order) kept as it was; a missing file
    // is written as WriteConfig writes it. 0 when not written.
    int UpdateConfig(const char* fileName = nullptr);
    void ResetConfig();
    int ReadMidiCC(const char* path);   // full path; 0 when the file cannot be opened
    int WriteMidiCC(const char* path);  // full path; 0 when not written
    int getClearNotes() { return settings.clearNotes; }
    void setClearNotes(int v);
    int getAccentVelocity() { return settings.accentVelocity; }
    void setAccentVelocity(int v);  // 1..127: the value is also an output velocity
    int getFilterMode() { return settings.filterMode; }
    void setFilterMode(int v);
    int getVCALeveling() { return settings.vcaLeveling; }
    void setVCALeveling(int v);
    int getVCANoise() { return settings.vcaNoise; }
    void setVCANoise(int v);
    float getVcoGain() { return settings.vcoGain; }
    void setVcoGain(float v);
    float getTM6() { return settings.tm6; }
    void setTM6(float v);
    float getTM3() { return settings.tm3; }
    void setTM3(float v);
    int getTuningMode() { return settings.tuningMode; }
    void setTuningMode(int v);
    int getClockSync() { return settings.clockSync; }
    void setClockSync(int v);
    float getVcoTuning() { return settings.vcoTuning; }
    void setVcoTuning(float v);
    int getHighpass() { return settings.highpass; }
    void setHighpass(int v);
    int getFirstStep() { return settings.firstStep; }
    int getEasterEggs() { return settings.easterEggs; }
    int getLoadParameters() { return settings.loadParameters; }
    void setLoadParameters(int v);
    int getLoadDefaultBank() { return settings.loadDefaultBank; }
    void setLoadDefaultBank(int v);
    int getOutputClipping() { return settings.outputClipping; }
    void setOutputClipping(int v);
    int getMidiTransmitKnobs() { return settings.midiTransmitKnobs; }
    void setMidiTransmitKnobs(int v);
    void setRelativeTuning(float v);
    void setMidiOutputChannel(int channel);  // the build's own (zuz303_settingskeys.cpp)
    void setSyncMode(int mode);
    void setProgrammingMode(int mode);
    void setMidiKeyProgramming(int on);
    // Start-up: MIDI output, its channel and the knob echo off, so nothing is
    // sent before the settings files say so.
    void turnMidiOutputOff();
    // The output flag alone (setMidiOutput also ends sounding notes).
    void setMidiOutputFlag(int on);
    void setMidiModeSetting(int mode);  // the mode alone (setMidiMode also ends a note)
    // The host chunk's settings: both modes and the options word.
    void fillChunkSettings(Zuz303State& state) const;
    void applyChunkSettings(const Zuz303State& state);
    void applyConfigValue(const char* key, const char* value);  // one "key = value" of ReadConfig
    // (end of section)

    // ---- voice: oscillator, envelopes, filter (zuz303_voice*.cpp) ----
    // Start-up and shutdown hooks, called by initProcess / the destructor in order.
    void initVoiceRunningValues();
    void buildLookupTables();
    void createWavetables();
    void initVoiceDefaults();
    void initVoiceConstants();
    void setAccentCarryFactor(float factor);
    void releaseWavetables();
    void silenceVoice();  // gate and slide off, both envelopes at 0 (resume)
    // At the start of a slice: the voice's running copies of "RelativeTuning"
    // and "TM4" follow a changed setting.
    void takeVoiceSettings();
    // The envelope and accent integrators step at rates of ln10 / (sr * time);
    // below this rate the fastest of them (the accent sweep, 0.52 ms) leaves
    // the stable range of its Runge-Kutta step: the voice runs at this rate then.
    static constexpr float kMinVoiceSampleRate = 2000.f;
    static float stableVoiceRate(float rate) { return rate >= kMinVoiceSampleRate ? rate : kMinVoiceSampleRate; }
    // True when every running value of the shared voice is finite.
    bool voiceStateFinite() const;
    // Every running value back to its start and the gate off; the knob
    // smoothers start at the given knob values, so the next note sounds as usual.
    void resetVoiceState(float tune, float cutoff, float resonance, float envmod);
    // End of a slice: a voice whose state is no longer finite is reset (each build's own).
    void guardVoiceState();
    // Renders count samples of the voice into buffer (zeroed first when clear); returns 1.
    int blockProcess303(float* buffer, int count, bool clear);
    // Note entry points of synth mode; the trailing arguments are not used.
    void NoteOn(int note, int velocity, int = 0);
    void NoteOff(int = 0, int = 0);
    void SlideTo(int note, int velocity, int = 0);
    float noteFrequency(int note) const;
    // The note state the sequencer and MIDI input drive.
    int getVoiceGate() const { return voice.voiceGate; }
    void setVoiceGate(int on) { voice.voiceGate = on; }
    int getSlideActive() const { return voice.slideActive; }
    void setSlideActive(int on) { voice.slideActive = on; }
    int getVoiceAccent() const { return voice.voiceAccent; }
    void setVoiceAccent(int on) { voice.voiceAccent = on; }
    void setNoteAccent(int on) { voice.noteAccent = on; }
    int getLastNote() const { return voice.lastNote; }
    void setLastNote(int note) { voice.lastNote = note; }
    bool isNoteHeld() const { return voice.noteHeld; }
    void setNoteHeld(bool held) { voice.noteHeld = held; }
    void setTargetFrequency(float hz) { voice.targetFrequency = hz; }
    void resetOscillatorPhase() { voice.oscPhase = 0.f; }
    void triggerVoice()  // the envelopes start again at the next sample
    {
        voice.samplesSinceTrigger = 0;
        voice.voiceTrigger = 1;
    }
    void setVoiceSampleRate(float rate) { voice.voiceSampleRate = stableVoiceRate(rate); }  // the note table TuningMode picks, note clamped to 0..127
    // The output soft clipper (bounded by 2) and the DC remover behind it.
    float clipOutput(float y) { return clipOutput(y, voice.dcRemover); }
    static float clipOutput(float y, TIntegrator<double>& dcRemover)
    {
        y = 2 * rtanh((float)(y * 0.5));
        return (float)(y - dcRemover.QIntegrate(y, 0.001));
    }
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
    // Voice inputs, copied from the parameters once per slice; they only store.
    void setWaveform(float x) { voice.waveformIn = x; }
    void setTuning(float x) { voice.tuningIn = x; }
    void setCutoff(float x) { voice.cutoffIn = x; }
    void setResonance(float x) { voice.resonanceIn = x; }
    void setEnvmod(float x) { voice.envmodIn = x; }
    void setDecay(float x) { voice.decayIn = x; }
    void setAccent(float x) { voice.accentIn = x; }
    void setVolume(float x) { voice.volumeIn = x; }
    void setDrive(float x) { voice.driveIn = x; }
    void setDistortion(float x) { voice.distortionIn = x; }
    void setDistortionType(float x) { voice.distortionTypeIn = x; }
    void setHighpassFilter(float x) { voice.highpassFilterIn = x; }
    // (end of section)

    // ---- sequencer (zuz303_sequencer.cpp) ----
    void initSequencer();  // the start-up state: stopped, pitch mode off, rewound
    void RunSequencer();    // one tick, called by the voice once per sample
    // The same tick for the voice loop: a tick inside a step with nothing due
    // only counts, inline (zuz303sequencerclock.h); any other runs RunSequencer.
    // gateOffset: gateCloseOffset(), read once per slice.
    inline void tickSequencer(double gateOffset);
    inline double sequencerTempoScale(bool triplet) const;  // the clock divisor before its guard
    inline double swungDuration(bool triplet, double divisor) const;  // a sixteenth at this swing position
    inline void wrapSwingIndex(bool triplet);
    void setTempo(double bpm);
    void startSequencer();
    void stopSequencer();
    void ResetSequencer();  // rewind without touching the run flag
    void setRunStop(int value) { sequencer.running = value; }
    // The run flag as the main thread sees it: while its requests wait for
    // the audio thread, the flag they will leave.
    int getRunStop() { return sequencer.runRequests.handled() ? sequencer.running : sequencer.requestedRun; }
    int isRunning() const { return sequencer.running; }  // the flag the sequencer plays by now
    // ---- the main thread's run requests, applied by the audio thread ----
    // Run/Stop pressed on the panel: a start or a stop (the reverse of
    // getRunStop); the analyzer's play: the run flag alone, and a rewind.
    // Each is false when 16 requests already wait (the host renders no
    // blocks): the press is dropped, and the panel keeps showing the state.
    // A stop by the run flag sends the panel stop's note-off and all-notes-off.
    bool requestRunStop();
    bool requestRunFlag(int running);
    bool requestRewind();
    // A panel key auditioned while the sequencer stands: NoteOn with the
    // velocity, or NoteOff when it is 0. A press is refused unless a slot
    // stays for its release, and the release of a press taken is never refused.
    bool requestAudition(int note, int velocity);
    // The audio thread, at the start of each block: every waiting request,
    // in order; a stop sends its note-off and queues its all-notes-off.
    void takeRunRequests();
    // Queues one request; runAfter is the run flag it leaves; keepFree slots
    // must stay free after it.
    bool pushRunRequest(const Zuz303RunRequest& request, int runAfter, int keepFree);
    void setPitchMode(int value) { sequencer.pitchMode = value; }
    int getPitchMode() { return sequencer.pitchMode; }
    void setPattern(int n);
    void setCurrentPattern(int n);
    void setNextPattern(int n);
    int getNextPattern() { return sequencer.nextPattern; }
    int getSequencerStep() { return sequencer.sequencerStep; }
    void wrapSequencerStep(int length) { sequencer.sequencerStep %= length; }
    void clearStepSlide() { sequencer.stepSlide = 0; }
    void clearSoundingNotes();
    // Samples per sixteenth at the tempo and the given sample rate.
    void setStepDuration(float sampleRate)
    {
        if (sequencer.tempo > 0)
            sequencer.samplesPer16th = sampleRate / ((sequencer.tempo / 60) * 4);
    }
    // What the host chunk restores as it stands (the chunk checks the ranges).
    void restoreEditState(int editStep, int pattern, int pitchMode);
    void setEditNote(int step);
    int getEditNote() { return sequencer.editStep; }
    void setEditNotePitch(int pitch);
    float getState(int id);
    // (end of section)

    // ---- audio block path and MIDI output (zuz303_audio.cpp) ----
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    static constexpr int kMidiOutQueueSize = Zuz303OutputState::kMidiOutQueueSize;
    void event_and_audio_process(float** outputs, int count, bool replacing);
    void blockProcess(float* buffer, int count);
    void loadVoiceInputs();  // the parameters into the voice, once per slice
    void resetMidiOutput();  // output note table and queue cleared
    virtual void setMidiOutput(int on);
    virtual int sendMidiMessage(int delta, char status, char data1, char data2);
    int sendMidiEvent(VstMidiEvent& e);  // to the host, never with our lock
    virtual void addMidiOutEvent(int delta, char status, char data1, char data2);  // audio thread
    // The audio thread's: false when the queue is full.
    bool queueMidiOut(int delta, int status, int data1, int data2);
    // After the block path handled a MIDI message of this status byte: what
    // the message changed is in place (the editing build tells its editor).
    virtual void midiEventHandled(int /*status*/) {}
    void flushMidiOut();
    int getMidiOutQueueCount() { return output.midiOutCount.load(std::memory_order_relaxed); }
    int midiOutDelta() const { return output.sliceOffset + output.sliceSamples; }  // block offset of this tick
    void countSliceSample() { output.sliceSamples += 1; }
    // A slice rendered from outside the block path starts at this block offset.
    void beginMidiOutSlice(int offset)
    {
        output.sliceOffset = offset;
        output.sliceSamples = 0;
    }
    // (end of section)

    // ---- MIDI input, controller map, learn, key programming (zuz303_midi.cpp) ----
    enum {
        kMidiInQueueSize = Zuz303MidiInState::kMidiInQueueSize,
        kMidiCCMapSize = Zuz303MidiInState::kMidiCCMapSize,
        kLearnButtonOffset = 13,  // learn ids 13..36 are a SwitchBoard code + 13
        kLearnPatternLatch = 37,  // learn id of the pattern-latch key
    };
    VstInt32 processEvents(VstEvents* events) override;
    bool getMidiKeyName(VstInt32 channel, MidiKeyName* keyName) override;
    void HandleMidi(int channel, int type, int data1, int data2);
    // HandleMidi with key programming held off: a key only selects its pattern.
    void HandleMidiSelectingPatterns(int channel, int type, int data1, int data2);
    void resetMidiInput();  // input queue and held-key table cleared
    void setMidiMode(int mode);
    void setMidiLearn(int on);
    int getMidiLearn() { return midiIn.midiLearn; }
    void touchParameter(int parameter);
    int getTouchedParameter() { return midiIn.touchedParameter; }
    int getTouchedButton() { return midiIn.touchedButton; }
    void touchButton(int id);  // a learn id, or -1 for none
    // The input queue the block path drains.
    int getMidiInQueueCount() const { return midiIn.midiInQueueCount; }
    const VstMidiEvent& getMidiInEvent(int i) const { return midiIn.midiInQueue[i]; }
    void clearMidiInQueue() { midiIn.midiInQueueCount = 0; }
    void clearKeyProgrammingLatch();
    void setDefaultKeyMap();
    void setDefaultControllerMap();
    int LookupCC(int parameter);  // lowest controller mapped to the parameter, or -1
    void ReplaceCC(int cc, int parameter);
    int LookupMidiKey(int buttonId);  // key that drives a learn id 13..37, or -1
    MidiKeyMapping* getMidiKeyMapping() { return &midiIn.midiKeyMapping; }
    int MidiKeyProgramming(int key, int velocity);  // -1 when the key was used as a button
    int getMidiKeyProgramming() { return settings.midiKeyProgramming; }
    void releaseKey(int key);      // pattern mode: next held key, or stop
    void stopPatternPlay();         // sequencer and gate off, all-notes-off out
    void handleController(int cc, int value);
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
    void advanceEditStep(bool wrap);  // wrapping, or stopping on the last step
    void stepNavigation(int code);    // step back/forward and length up/down, both layouts
    void toggleRunStop();
    // A panel press on the main thread: SwitchBoard, with Run/Stop asked of
    // the audio thread (requestRunStop) instead of toggled here.
    void pressPanelButton(int code);
    // The panel's stop on the audio thread: the sequencer off, a note-off for
    // the last note at once and the all-notes-off queued.
    void panelStop();
    int getDetuneFlag() const { return panel.detuneFlag; }
    // (end of section)

    // ---- host chunk (zuz303_chunk.cpp) ----
    VstInt32 getChunk(void** data, bool isPreset = false) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) override;
    void fillChunk(Zuz303Chunk& image);       // the engine's state, in this machine's byte order
    void sanitizeChunk(Zuz303Chunk& image);   // values brought into range before they are applied
    void applyChunk(const Zuz303Chunk& image);
    // Around each audio block: false when a restore is being applied, and the
    // block is to be silent (leaveAudioBlock is then not called).
    bool enterAudioBlock();
    void leaveAudioBlock();
    void holdAudioBlocks();  // the restoring side: returns once no block runs, and none starts until restoring drops
    // Held by the host's state calls (getChunk, setChunk, setProgram, the
    // Audio Unit's state) and by the editor's main-thread work on that state.
    StateLock& getStateLock() { return chunkState.stateLock; }
    // A host's state call that changes the state (a restore, a program
    // change): holds the state lock for its scope; what the engine sends the
    // host meanwhile goes out as it ends, without the lock.
    class StateChange {
    public:
        explicit StateChange(Zuz303& engine);
        ~StateChange();
        StateChange(const StateChange&) = delete;
        StateChange& operator=(const StateChange&) = delete;

    private:
        Zuz303& engine;
    };
    // The host's restores applied so far; read under the state lock.
    unsigned getRestoreCount() const { return chunkState.restores; }
    // Keeps a message for the end of the state change under way on this
    // thread, the lock's owner; false when none is.
    bool holdForStateChange(const VstMidiEvent& e);
    // (end of section)

    // ---- pattern files, knob files, MIDI export, imports (zuz303_patternfiles.cpp, zuz303_imports.cpp) ----
    // Banks of 128 pattern blocks; 1 on success, 0 when the file cannot be opened/created.
    int importPatterns(const char* path);
    int exportPatterns(const char* path);
    // One pattern plus its ".param" knob file beside it.
    // 0, with the old pair as it was, unless both files were written.
    int savePatch(int pattern, const char* path);
    int loadPatch(int pattern, const char* path);
    int saveParameters(const char* path);
    void writeParameters(FILE* out);  // the knob file's text
    int loadParameters(const char* path);
    // Apply / capture the knob snapshot of the last loaded single pattern.
    void getPatternMetaData();
    void setPatternMetaData();
    Zuz303PatternMetaData* getPatternMetaDataPtr() { return &bank.patternMetaData; }
    // A pattern of the bank, read and restored whole (the host chunk); n in 0..127.
    const Zuz303Pattern& getPatternData(int n) const { return bank.patterns[n]; }
    void restorePattern(int n, const Zuz303Pattern& pattern);
    void setCurrentPatchFilename(const char* path);
    // path with the extension of its file name replaced by ".param".
    static void makeParameterPath(char* out, size_t size, const char* path);

    int exportMidiPattern(const char* path);
    int importPhoscyonPatterns(const char* path);
    // Rebirth units into patterns 0..31 (unit 0) and 32..63 (unit 1), knobs from unit 0.
    int importRebirthUnits(const rbs303_t* units, int count);
    // The pattern menu's import: a name ending in ".rbs" goes to the Rebirth
    // reader, one ending in ".ph" to the Phoscyon reader, in any case; 1 when
    // at least one pattern was imported, 0 when no reader took the file or
    // it held nothing to import.
    int importForeignPatterns(const char* path);

    // (end of section)

    // ---- wave buffers and pattern analysis (zuz303_wave.cpp) ----
    // waveBuffers[0] is played and analysed, waveBuffers[1] is the one a file
    // is loaded into (the audio thread never reads it). switchWaveBuffers swaps
    // the two pointers under MyCriticalSection; the audio path's playback holds
    // the same lock while it reads waveBuffers[0], only while playWave is 1.
    void resetWavePlayback();  // playback off, position 0
    WaveBuffer* getWaveBuffer(int index);  // 0 or 1, else nullptr
    bool getPlayWave() { return wave.playWave != 0; }
    void setPlayWave(bool on) { wave.playWave = on ? 1 : 0; }
    void switchWaveBuffers();
    void mixWavePlayback(float* buffer, int count);  // mixes in waveBuffers[0] while playWave is on
    // Buffer-0 samples to advance per output sample at the host's rate: the
    // recording plays at its own rate (44.1 kHz when it has none).
    double getWavePlaybackStep(double hostSampleRate);
    // (end of section)

    // ---- effect units (the engine builds them; no processing reaches them) ----
    void createEffectUnits();
    void setEffectRates();  // once a block, as the block path starts
    void deleteEffectUnits();
    // (end of section)

    // ---- editor link ----
    // (end of section)

    // ---- what each build does its own way ----
    // Defined by the build's own folder (vst64/ for this plug-in, the 32-bit
    // engine's folder for the other), which also holds zuz303buildstate.h
    // (the part `own`), zuz303_build.inc (operations only that build has) and
    // zuz303_settingskeys.cpp (its rows of the settings table).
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
    // The voice loop of blockProcess303 for one filter variant (-1: none).
    template <int FilterMode>
    void renderVoice(float* buffer, int count);
    // The Phoscyon bank's whole patterns into patterns 0 on: how many, or
    // -1 when the file cannot be opened.
    int readPhoscyonPatterns(const char* path);
    friend struct Zuz303Probe;  // tests and benchmarks only

    static int32_t numberOfInstances;

    // The state parts; the comment names the file that owns each.
    Zuz303LifeState life;            // zuz303.cpp
    Zuz303KnobState knobs;           // zuz303_parameters.cpp
    Zuz303Settings settings;         // zuz303_settings.cpp; other topics read it
    Zuz303VoiceState voice;          // zuz303_voice.cpp, zuz303_voice_process.cpp
    Zuz303SequencerState sequencer;  // zuz303_sequencer.cpp
    Zuz303OutputState output;        // zuz303_audio.cpp
    Zuz303MidiInState midiIn;        // zuz303_midi.cpp, zuz303_midimap.cpp
    Zuz303PanelState panel;          // zuz303_switchboard.cpp
    Zuz303ChunkState chunkState;     // zuz303_chunk.cpp
    Zuz303PatternBank bank;          // zuz303_patternfiles.cpp, zuz303_imports.cpp
    Zuz303WaveState wave;            // zuz303_wave.cpp
    Zuz303EffectUnits effects;       // zuz303_effects.cpp
    Zuz303BuildState own;            // the build's own folder
};

AudioEffect* createEffectInstance(audioMasterCallback audioMaster);
