// Life cycle of the engine: construction, start-up, host calls around
// processing, fixed host answers and shutdown.
#include "zuz303.h"

#include "aeffeditor.h"
#include "datafolder.h"
#include "editorlink.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <strings.h>

int32_t Zuz303::numberOfInstances = 0;

Zuz303::Zuz303(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kNumPrograms, kNumParams)
{
    numberOfInstances += 1;
    life.instanceNumber = numberOfInstances;

    setUniqueID(CCONST('Z', 'O', 'X', '3'));
    isSynth(true);
    setNumInputs(0);
    setNumOutputs(2);
    canProcessReplacing(true);

    // The spare buffer and the oversampling buffers are read by nothing yet:
    // they stay unmade (setBlockSize makes the oversampling ones at the
    // host's size).
    life.renderBuffer = new float[kRenderBufferSize]();

    bank.patterns = new Zuz303Pattern[kNumPatterns];
    knobs.programs = new Zuz303Program[kNumPrograms];

    createEffectUnits();

    knobs.currentProgram = 0;
    programsAreChunks(true);

    initProcess();
    INIT_PROBE();
    // The editor installs itself; a build without one leaves the host no editor flag.
    createEditor(this);
}

Zuz303::~Zuz303()
{
    // The editor goes first, while the engine it talks to is whole: an open
    // window is closed (writing "Gui.ini"), then the editor is deleted.
    if (AEffEditor* e = editor) {
        if (e->isOpen())
            e->close();
        setEditor(nullptr);
        delete e;
    }

    if (settings.midiOutput && outputChannelValid()) {
        const char status = (char)(0xB0 | (settings.midiOutputChannel & 0x0F));
        sendMidiMessage(0, status, 123, 0);
        addMidiOutEvent(0, status, 123, 0);
    }

    char path[kDataPathSize];
    if (makeLocalPath(path, sizeof(path), "MidiCC.ini"))
        WriteMidiCC(path);

    delete[] life.renderBuffer;
    delete[] life.spareBuffer;
    for (float*& b : life.oversampleBuffers) {
        delete[] b;
        b = nullptr;
    }
    delete[] bank.patterns;
    delete[] knobs.programs;
    releaseWavetables();
    deleteEffectUnits();

    numberOfInstances -= 1;
    if (numberOfInstances < 0)
        numberOfInstances = 0;
}

void Zuz303::initProcess()
{
    // Nothing below may send MIDI: output stays off until the files say otherwise.
    turnMidiOutputOff();

    resetWavePlayback();
    resetMidiInput();
    resetMidiOutput();

    setVoiceSampleRate(getSampleRate());
    initVoiceRunningValues();
    buildLookupTables();

    getPlugDir(life.dataFolder, sizeof(life.dataFolder));
    makeLocalPath(bank.currentPatchFile, sizeof(bank.currentPatchFile), "Patterns/");

    createWavetables();

    initVoiceDefaults();
    setCurrentPattern(0);
    initSequencer();
    setMidiLearn(0);
    setEditNote(0);
    clearKeyProgrammingLatch();

    std::srand((unsigned)std::time(nullptr));

    setTempo(120.0);
    applyStartValues();

    setPreferenceDefaults();
    setSyncMode(kSyncInternal);
    setMidiMode(kMidiModePattern);
    life.guiShouldUpdate = 0;

    initVoiceConstants();

    setMidiTransmitKnobs(0);
    setMidiKeyProgramming(0);
    setDefaultKeyMap();

    ReadConfig("Config.ini");
    ReadConfig("User.ini");
    if (getMidiTransmitKnobs() < 0)
        setMidiTransmitKnobs(0);

    setAccentCarryFactor(0.42f);
    setDefaultControllerMap();

    char path[kDataPathSize];
    if (makeLocalPath(path, sizeof(path), "MidiCC.ini"))
        ReadMidiCC(path);

    for (int i = 0; i < kNumPatterns; ++i)
        bank.patterns[i].Clear(settings.clearNotes);

    if (settings.loadDefaultBank && makeLocalPath(path, sizeof(path), "DefaultPatternBank.pat"))
        importPatterns(path);
}

void Zuz303::resume()
{
    // Events delivered while switched off belong to no block of ours.
    midiIn.midiInQueueCount = 0;
    // So do the panel's presses made meanwhile: the audio thread passes over
    // them, and the panel shows the stopped sequencer at once.
    sequencer.runRequests.discardWaiting();
    NoteOff();
    setRunStop(0);
    silenceVoice();
    AudioEffectX::resume();
}

void Zuz303::setSampleRate(float rate)
{
    if (!(std::isfinite(rate) && rate > 0.f))  // a host's nonsense rate keeps the one we have
        return;
    setVoiceSampleRate(rate);
    AudioEffectX::setSampleRate(rate);
}

void Zuz303::setBlockSize(VstInt32 frames)
{
    // A size no host sends is refused: the old size and buffers stay.
    if (frames < 1 || frames > kMaxBlockSize)
        return;
    // The old buffers go only once both new ones exist.
    float* fresh[2] = {new (std::nothrow) float[(size_t)frames * 4](), new (std::nothrow) float[(size_t)frames * 4]()};
    if (!fresh[0] || !fresh[1]) {
        delete[] fresh[0];
        delete[] fresh[1];
        return;
    }
    AudioEffectX::setBlockSize(frames);
    for (int i = 0; i < 2; ++i) {
        delete[] life.oversampleBuffers[i];
        life.oversampleBuffers[i] = fresh[i];
    }
}

bool Zuz303::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    if (index < 0 || index > 1 || !properties)
        return false;
    std::snprintf(properties->label, kVstMaxLabelLen, "ZOX2 %1d", (int)index + 1);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

bool Zuz303::getEffectName(char* name)
{
    vst_strncpy(name, "ZOX2", kVstMaxEffectNameLen - 1);
    return true;
}

bool Zuz303::getVendorString(char* text)
{
    vst_strncpy(text, "Kelvarin", kVstMaxVendorStrLen - 1);
    return true;
}

bool Zuz303::getProductString(char* text)
{
    vst_strncpy(text, "ZOX2", kVstMaxProductStrLen - 1);
    return true;
}

bool Zuz303::getVersionShort(char* text)
{
    vst_strncpy(text, "ZOX2.9.2.4", kVstMaxProductStrLen - 1);
    return true;
}

VstInt32 Zuz303::canDo(char* text)
{
    static const char* const yes[] = {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo",
                                      "sendVstEvents",    "sendVstMidiEvent",    "sendVstTimeInfo"};
    if (!text)
        return -1;
    for (const char* t : yes)
        if (!std::strcmp(text, t))
            return 1;
    return -1;
}

void Zuz303::setStateByName(const char* name, float value)
{
    if (!name || strcasecmp(name, "EditNote") != 0)
        return;
    int step = (int)value;
    const int last = getCurrentPatternPtr()->getLength() - 1;
    if (step > last)
        step = last;
    if (step < 0)
        step = 0;
    setEditNote(step);
}

float Zuz303::getStateByName(const char* name)
{
    if (name && !std::strcmp(name, "PatternLength"))
        return (float)getCurrentPatternPtr()->getLength();
    return 0.f;
}

void Zuz303::INIT_PROBE()
{
    std::memset(life.probeRing, 0, sizeof(life.probeRing));
    life.probePosition = 0;
    life.probePrevious = 0.f;
    life.probeCalls = 0;
}

void Zuz303::PROBE_VALUE(float x)
{
    // A capture aid that lines the ring up on rising zero crossings; each
    // instance keeps its own, so no state is shared between instances.
    life.probeRing[life.probePosition] = x;
    life.probePosition = (life.probePosition + 1) & 1023;
    if (life.probePrevious < 0.f && x > 0.f && life.probeCalls < 512) {
        life.probePosition = 0;
        life.probeCalls = 0;
    }
    life.probePrevious = x;
    if (life.probeCalls < INT32_MAX)
        life.probeCalls += 1;
}
