// The base classes an Audio Unit derives from: AUBase keeps the elements,
// their stream formats and parameters, the maximum frames per slice, the
// initialised state and the property listeners, and turns component calls
// into the virtual operations a unit overrides. AUMIDIBase splits MIDI into
// status and channel; MusicDeviceBase is the two together for instruments.
#pragma once

#include "audiounit.h"
#include "auvalue.h"

#include <memory>
#include <vector>

class AUElement {
public:
    AUElement();
    const AudioStreamBasicDescription& GetStreamFormat() const { return format; }
    void SetStreamFormat(const AudioStreamBasicDescription& f) { format = f; }

    // Parameters 0..count-1, all 0 to start with.
    void UseIndexedParameters(uint32_t count) { parameters.assign(count, 0.f); }
    uint32_t GetNumberOfParameters() const { return (uint32_t)parameters.size(); }
    bool HasParameter(AudioUnitParameterID id) const { return id < parameters.size(); }
    float GetParameter(AudioUnitParameterID id) const { return HasParameter(id) ? parameters[id] : 0.f; }
    void SetParameter(AudioUnitParameterID id, float value)
    {
        if (HasParameter(id))
            parameters[id] = value;
    }

private:
    AudioStreamBasicDescription format;
    std::vector<float> parameters;
};

// An output bus: while a render call runs, the buffers the host gave. It
// keeps buffers of its own for hosts that give none (null data pointers),
// made outside rendering for the format and the most frames a slice has.
class AUOutputElement : public AUElement {
public:
    AudioBufferList& GetBufferList() { return current ? *current : none; }
    void SetBufferList(AudioBufferList* list) { current = list; }

    bool AllocateBuffers(uint32_t maxFrames);  // false: none made (too large)
    void DeallocateBuffers();
    // Points list's buffers at the element's own for frames; false when it
    // has none that fit the list and the frames.
    bool UseOwnBuffers(AudioBufferList& list, uint32_t frames);

private:
    AudioBufferList none{};  // no buffers outside a render call
    AudioBufferList* current = nullptr;
    std::vector<float> storage;
    uint32_t ownFrames = 0;
};

class AUBase {
public:
    static constexpr uint32_t kDefaultMaxFramesPerSlice = 1156;

    AUBase(ComponentInstance instance, uint32_t numInputs, uint32_t numOutputs, uint32_t numGroups = 0,
           uint32_t numParts = 0);
    virtual ~AUBase();
    AUBase(const AUBase&) = delete;
    AUBase& operator=(const AUBase&) = delete;

    // ---- what the component entry calls ----
    virtual ComponentResult ComponentEntryDispatch(ComponentParameters& params);
    OSStatus DoInitialize();
    void DoUninitialize();
    OSStatus DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     uint32_t* outSize, bool* outWritable);
    OSStatus DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 void* outData, uint32_t* ioSize);
    OSStatus DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* data, uint32_t size);
    OSStatus DoRender(AudioUnitRenderActionFlags* ioFlags, const AudioTimeStamp* timeStamp, uint32_t bus,
                      uint32_t frames, AudioBufferList* ioData);
    OSStatus AddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon);
    OSStatus RemovePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon);

    // Tells every listener of the property.
    void PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element);

    // ---- what a unit overrides ----
    virtual OSStatus Version() { return 0; }
    virtual void CreateElements();
    virtual OSStatus Initialize() { return noErr; }
    virtual void Cleanup() {}
    virtual OSStatus Reset(AudioUnitScope scope, AudioUnitElement element);
    // A property's size and whether it can be written; the size is what
    // GetProperty writes, and a caller's buffer must hold it.
    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     uint32_t& outSize, bool& outWritable);
    virtual OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 void* outData);
    virtual OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* data, uint32_t size);
    virtual OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  float& outValue);
    virtual OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  float value, uint32_t bufferOffset);
    // The output buffers are in GetOutput(0)->GetBufferList() while it runs.
    virtual OSStatus Render(AudioUnitRenderActionFlags& ioFlags, const AudioTimeStamp& timeStamp, uint32_t frames);
    virtual OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info);
    // The state dictionary: version, type, subtype, manufacturer, the
    // parameter values as data, name. The caller owns *outData.
    virtual OSStatus SaveState(AUValue** outData);
    virtual OSStatus RestoreState(const AUValue* data);
    virtual OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id, AUValue** outStrings);
    virtual int GetNumCustomUIComponents() { return 0; }
    virtual void GetUIComponentDescs(ComponentDescription* /*descs*/) {}
    virtual bool SupportsTail() { return false; }
    virtual bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element);
    virtual uint32_t SupportedNumChannels(const AUChannelInfo** outInfo);
    virtual void SetMaxFramesPerSlice(uint32_t frames);

    // ---- for units ----
    ComponentInstance GetComponentInstance() const { return instance; }
    bool IsInitialized() const { return initialized; }
    uint32_t GetMaxFramesPerSlice() const { return maxFramesPerSlice; }
    AUElement* Globals() { return &global; }
    AUElement* GetInput(uint32_t bus) { return bus < inputs.size() ? &inputs[bus] : nullptr; }
    AUOutputElement* GetOutput(uint32_t bus) { return bus < outputs.size() ? &outputs[bus] : nullptr; }
    // The element of a scope, or null (global scope: element 0 only).
    AUElement* GetElement(AudioUnitScope scope, AudioUnitElement element);
    // Asks the host; kAudioUnitErr_CannotDoInCurrentContext when it gives no answer.
    OSStatus CallHostBeatAndTempo(double* outBeat, double* outTempo);

private:
    OSStatus elementStatus(AudioUnitScope scope, AudioUnitElement element);
    bool channelsSupported();

    ComponentInstance instance;
    uint32_t numInputs, numOutputs, numGroups, numParts;
    bool initialized = false;
    uint32_t maxFramesPerSlice = kDefaultMaxFramesPerSlice;
    AUElement global;
    std::vector<AUElement> inputs;
    std::vector<AUOutputElement> outputs;
    HostCallbackInfo hostCallbacks{};
    struct Listener {
        AudioUnitPropertyID id;
        AudioUnitPropertyListenerProc proc;
        void* refCon;
    };
    std::vector<Listener> listeners;
};

// MIDI for a unit that takes it: the status split into its kind (high
// nibble) and channel, and the kinds an instrument plays.
class AUMIDIBase {
public:
    explicit AUMIDIBase(AUBase* base) : midiBase(base) {}
    virtual ~AUMIDIBase() = default;

    OSStatus MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offset)
    {
        return HandleMidiEvent((uint8_t)(status & 0xF0), (uint8_t)(status & 0x0F), (uint8_t)data1, (uint8_t)data2,
                               offset);
    }
    // Refused while the unit is not initialised, as system-exclusive data is.
    OSStatus SysEx(const uint8_t* data, uint32_t length);
    // Refused while the unit is not initialised; note-ons and note-offs go
    // on to HandleNoteOn and HandleNoteOff, the other kinds are taken as they are.
    virtual OSStatus HandleMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t offset);
    // A whole system-exclusive message; taken and ignored unless a unit wants it.
    virtual OSStatus HandleSysEx(const uint8_t* /*data*/, uint32_t /*length*/) { return noErr; }
    virtual OSStatus HandleNoteOn(uint8_t /*channel*/, uint8_t /*note*/, uint8_t /*velocity*/, uint32_t /*offset*/)
    {
        return noErr;
    }
    virtual OSStatus HandleNoteOff(uint8_t /*channel*/, uint8_t /*note*/, uint8_t /*velocity*/, uint32_t /*offset*/)
    {
        return noErr;
    }

private:
    AUBase* midiBase;
};

class MusicDeviceBase : public AUBase, public AUMIDIBase {
public:
    MusicDeviceBase(ComponentInstance instance, uint32_t numInputs, uint32_t numOutputs, uint32_t numGroups = 0,
                    uint32_t numParts = 0);

    ComponentResult ComponentEntryDispatch(ComponentParameters& params) override;

    virtual OSStatus PrepareInstrument(MusicDeviceInstrumentID) { return noErr; }
    virtual OSStatus ReleaseInstrument(MusicDeviceInstrumentID) { return noErr; }
    virtual OSStatus StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID group, NoteInstanceID* outNote,
                               uint32_t offset, const MusicDeviceNoteParams& params);
    virtual OSStatus StopNote(MusicDeviceGroupID group, NoteInstanceID note, uint32_t offset);

    OSStatus HandleNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) override;
    OSStatus HandleNoteOff(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) override;
};

// The component entry of a unit class T: opening makes a T (one at a time,
// under a process-wide lock), closing deletes it, every other selector goes
// to the unit's ComponentEntryDispatch.
namespace audetail {
void lockComponentInit();
void unlockComponentInit();
}  // namespace audetail

template <class T>
struct ComponentEntryPoint {
    static ComponentResult Dispatch(ComponentParameters* params, void* storage)
    {
        if (!params)
            return paramErr;
        if (params->what == kComponentOpenSelect) {
            if (params->paramCount != 1)
                return paramErr;
            const ComponentInstance instance = componentArg<ComponentInstance>(*params, 0);
            if (!instance || GetComponentInstanceStorage(instance))
                return badComponentInstance;
            audetail::lockComponentInit();
            T* unit = nullptr;
            try {
                unit = new T(instance);
            } catch (...) {
                unit = nullptr;
            }
            audetail::unlockComponentInit();
            if (!unit)
                return memFullErr;
            SetComponentInstanceStorage(instance, unit);
            return noErr;
        }
        T* unit = static_cast<T*>(storage);
        if (!unit)
            return badComponentInstance;
        if (params->what == kComponentCloseSelect) {
            SetComponentInstanceStorage(unit->GetComponentInstance(), nullptr);
            delete unit;
            return noErr;
        }
        return unit->ComponentEntryDispatch(*params);
    }
};
