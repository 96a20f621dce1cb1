// Our Audio Unit world: the types, numbers and host-side calls an Audio Unit
// and its host share. Written for this project from what the plug-in and its
// view need; numbers are the platform's, so results read as a host expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

typedef int32_t OSStatus;
typedef int32_t ComponentResult;
typedef uint32_t AudioUnitPropertyID;
typedef uint32_t AudioUnitScope;
typedef uint32_t AudioUnitElement;
typedef uint32_t AudioUnitParameterID;
typedef float AudioUnitParameterValue;
typedef uint32_t AudioUnitRenderActionFlags;
typedef uint32_t OSType;

// A four-character code in its true character order.
constexpr OSType fourCC(const char (&s)[5])
{
    return ((OSType)(uint8_t)s[0] << 24) | ((OSType)(uint8_t)s[1] << 16) | ((OSType)(uint8_t)s[2] << 8) |
           (OSType)(uint8_t)s[3];
}

enum : OSStatus {
    noErr = 0,
    paramErr = -50,
    memFullErr = -108,
    badComponentInstance = (OSStatus)0x80008001,
    badComponentSelector = (OSStatus)0x80008002,
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_TooManyFramesToProcess = -10874,
    kAudioUnitErr_FormatNotSupported = -10868,
    kAudioUnitErr_Uninitialized = -10867,
    kAudioUnitErr_InvalidScope = -10866,
    kAudioUnitErr_PropertyNotWritable = -10865,
    kAudioUnitErr_CannotDoInCurrentContext = -10863,
    kAudioUnitErr_InvalidPropertyValue = -10851,
    kAudioUnitErr_Initialized = -10849,
};

enum : AudioUnitScope {
    kAudioUnitScope_Global = 0,
    kAudioUnitScope_Input = 1,
    kAudioUnitScope_Output = 2,
    kAudioUnitScope_Group = 3,
    kAudioUnitScope_Part = 4,
};

enum : AudioUnitPropertyID {
    kAudioUnitProperty_ClassInfo = 0,           // AUValue*: the state dictionary
    kAudioUnitProperty_SampleRate = 2,          // double
    kAudioUnitProperty_ParameterList = 3,       // AudioUnitParameterID[]
    kAudioUnitProperty_ParameterInfo = 4,       // AudioUnitParameterInfo; element = parameter id
    kAudioUnitProperty_StreamFormat = 8,        // AudioStreamBasicDescription
    kAudioUnitProperty_ElementCount = 11,       // uint32_t
    kAudioUnitProperty_SupportedNumChannels = 13,  // AUChannelInfo[]
    kAudioUnitProperty_MaximumFramesPerSlice = 14,  // uint32_t
    kAudioUnitProperty_ParameterValueStrings = 16,  // AUValue*
    kAudioUnitProperty_GetUIComponentList = 18,     // ComponentDescription[]
    kAudioUnitProperty_TailTime = 20,               // double
    kAudioUnitProperty_HostCallbacks = 27,          // HostCallbackInfo
    kAudioUnitProperty_ParameterStringFromValue = 33,  // AudioUnitParameterStringFromValue
};

enum : uint32_t {
    kAudioFormatLinearPCM = fourCC("lpcm"),
    kAudioFormatFlagIsFloat = 1u << 0,
    kAudioFormatFlagIsPacked = 1u << 3,
    kAudioFormatFlagIsNonInterleaved = 1u << 5,
};

enum : AudioUnitRenderActionFlags {
    kAudioUnitRenderAction_OutputIsSilence = 0x10,
};

struct AudioStreamBasicDescription {
    double mSampleRate;
    uint32_t mFormatID;
    uint32_t mFormatFlags;
    uint32_t mBytesPerPacket;
    uint32_t mFramesPerPacket;
    uint32_t mBytesPerFrame;
    uint32_t mChannelsPerFrame;
    uint32_t mBitsPerChannel;
    uint32_t mReserved;
};

// 32-bit float samples at rate, channels wide, one buffer per channel unless interleaved.
AudioStreamBasicDescription floatStreamFormat(double rate, uint32_t channels, bool interleaved = false);

struct AudioBuffer {
    uint32_t mNumberChannels;
    uint32_t mDataByteSize;
    void* mData;
};

// Room for as many buffers as our units take; mNumberBuffers says how many count.
struct AudioBufferList {
    static constexpr uint32_t kMaxBuffers = 8;
    uint32_t mNumberBuffers;
    AudioBuffer mBuffers[kMaxBuffers];
};

struct AudioTimeStamp {
    double mSampleTime;
    uint64_t mHostTime;
    uint32_t mFlags;
};

struct ComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    uint32_t componentFlags;
    uint32_t componentFlagsMask;
};

struct AUChannelInfo {
    int16_t inChannels;
    int16_t outChannels;
};

class AUValue;

enum : uint32_t {
    kAudioUnitParameterUnit_Generic = 0,
    kAudioUnitParameterFlag_Global = 1u << 0,
    kAudioUnitParameterFlag_ValuesHaveStrings = 1u << 21,
    kAudioUnitParameterFlag_HasCFNameString = 1u << 27,
    kAudioUnitParameterFlag_IsReadable = 1u << 30,
    kAudioUnitParameterFlag_IsWritable = 1u << 31,
};

struct AudioUnitParameterInfo {
    char name[52];
    uint32_t clumpID;
    const AUValue* cfNameString;  // a string the unit keeps (no release flag)
    uint32_t unit;
    float minValue;
    float maxValue;
    float defaultValue;
    uint32_t flags;
};

// In: the parameter and, optionally, a value; out: a new string the caller deletes.
struct AudioUnitParameterStringFromValue {
    AudioUnitParameterID inParamID;
    const float* inValue;
    AUValue* outString;
};

// The host's answers to the unit. A null procedure is a question the host does not answer.
typedef OSStatus (*HostCallback_GetBeatAndTempo)(void* inHostUserData, double* outCurrentBeat, double* outCurrentTempo);
struct HostCallbackInfo {
    void* hostUserData;
    HostCallback_GetBeatAndTempo beatAndTempoProc;
};

// ---- the component manager ----

// One call into a component: a selector and its arguments in order, each in
// a slot of its own (see componentArg).
struct ComponentParameters {
    int16_t what;
    uint8_t paramCount;
    uint64_t params[8];
};

template <typename... A>
ComponentParameters componentCall(int16_t what, A... args)
{
    static_assert(sizeof...(A) <= 8, "at most eight arguments");
    ComponentParameters p{};
    p.what = what;
    int i = 0;
    [[maybe_unused]] auto put = [&](auto v) {
        static_assert(std::is_trivially_copyable<decltype(v)>::value && sizeof(v) <= sizeof(uint64_t), "slot type");
        std::memcpy(&p.params[i++], &v, sizeof(v));
    };
    (put(args), ...);
    p.paramCount = (uint8_t)i;
    return p;
}

template <typename T>
T componentArg(const ComponentParameters& p, int i)
{
    static_assert(std::is_trivially_copyable<T>::value && sizeof(T) <= sizeof(uint64_t), "slot type");
    T v;
    std::memcpy(&v, &p.params[i], sizeof(T));
    return v;
}

struct ComponentInstanceRecord;
typedef ComponentInstanceRecord* ComponentInstance;
typedef ComponentInstance AudioUnit;
typedef ComponentResult (*ComponentRoutine)(ComponentParameters* params, void* storage);
// A component entry a bundle exports, whatever visibility its other symbols have.
#define AU_COMPONENT_ENTRY extern "C" __attribute__((visibility("default")))

enum : int16_t {
    kComponentOpenSelect = -1,   // (ComponentInstance)
    kComponentCloseSelect = -2,  // (ComponentInstance)
    kComponentCanDoSelect = -3,  // (int16_t selector)
    kComponentVersionSelect = -4,
    kAudioUnitInitializeSelect = 1,
    kAudioUnitUninitializeSelect = 2,
    kAudioUnitGetPropertyInfoSelect = 3,  // (id, scope, element, uint32_t* size, bool* writable)
    kAudioUnitGetPropertySelect = 4,      // (id, scope, element, void* data, uint32_t* ioSize)
    kAudioUnitSetPropertySelect = 5,      // (id, scope, element, const void* data, uint32_t size)
    kAudioUnitGetParameterSelect = 6,     // (id, scope, element, float* value)
    kAudioUnitSetParameterSelect = 7,     // (id, scope, element, float value, uint32_t offset)
    kAudioUnitResetSelect = 9,            // (scope, element)
    kAudioUnitAddPropertyListenerSelect = 10,     // (id, proc, refCon)
    kAudioUnitRemovePropertyListenerWithUserDataSelect = 18,  // (id, proc, refCon)
    kAudioUnitRenderSelect = 14,  // (flags*, const AudioTimeStamp*, bus, frames, AudioBufferList*)
    kMusicDeviceMIDIEventSelect = 0x0101,  // (status, data1, data2, offset)
    kMusicDeviceSysExSelect = 0x0102,      // (const uint8_t* data, uint32_t length)
    kMusicDevicePrepareInstrumentSelect = 0x0103,
    kMusicDeviceReleaseInstrumentSelect = 0x0104,
    // (instrument, group, NoteInstanceID* outNote, offset, const MusicDeviceNoteParams*)
    kMusicDeviceStartNoteSelect = 0x0105,
    kMusicDeviceStopNoteSelect = 0x0106,  // (group, note, offset)
};

typedef uint32_t MusicDeviceInstrumentID;
typedef uint32_t MusicDeviceGroupID;
typedef uint32_t NoteInstanceID;
// A note to start: pitch as a MIDI key (it may have a fraction), velocity 0..127.
struct MusicDeviceNoteParams {
    uint32_t argCount;
    float mPitch;
    float mVelocity;
};
// The instrument a host names when it plays the device's own sound.
constexpr MusicDeviceInstrumentID kMusicNoteEvent_UseGroupInstrument = 0xFFFFFFFFu;

typedef void (*AudioUnitPropertyListenerProc)(void* inRefCon, AudioUnit inUnit, AudioUnitPropertyID inID,
                                              AudioUnitScope inScope, AudioUnitElement inElement);

// Opens an instance of the component behind entry (it answers the open
// selector); *out is null on failure.
OSStatus OpenAComponent(ComponentRoutine entry, const ComponentDescription& description, ComponentInstance* out);
// Sends the close selector and frees the instance; null is ignored.
OSStatus CloseComponent(ComponentInstance instance);
const ComponentDescription& GetComponentDescription(ComponentInstance instance);
void SetComponentInstanceStorage(ComponentInstance instance, void* storage);
void* GetComponentInstanceStorage(ComponentInstance instance);
ComponentResult CallComponent(ComponentInstance instance, ComponentParameters& params);

// ---- what a host calls (each goes through the component's entry) ----
OSStatus AudioUnitInitialize(AudioUnit unit);
OSStatus AudioUnitUninitialize(AudioUnit unit);
OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, uint32_t* outSize, bool* outWritable);
OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void* outData, uint32_t* ioSize);
OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              const void* data, uint32_t size);
OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* outValue);
OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value, uint32_t bufferOffset);
OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element);
OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                      void* refCon);
OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit unit, AudioUnitPropertyID id,
                                                     AudioUnitPropertyListenerProc proc, void* refCon);
OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioFlags, const AudioTimeStamp* timeStamp,
                         uint32_t bus, uint32_t frames, AudioBufferList* ioData);
OSStatus MusicDeviceMIDIEvent(AudioUnit unit, uint32_t status, uint32_t data1, uint32_t data2, uint32_t offset);
OSStatus MusicDeviceSysEx(AudioUnit unit, const uint8_t* data, uint32_t length);
// Starts a note in a group (a MIDI channel for our devices); *outNote names
// it for MusicDeviceStopNote.
OSStatus MusicDeviceStartNote(AudioUnit unit, MusicDeviceInstrumentID instrument, MusicDeviceGroupID group,
                              NoteInstanceID* outNote, uint32_t offset, const MusicDeviceNoteParams* params);
OSStatus MusicDeviceStopNote(AudioUnit unit, MusicDeviceGroupID group, NoteInstanceID note, uint32_t offset);
