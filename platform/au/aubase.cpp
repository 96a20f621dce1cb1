/*
 * Implements the base of an Audio Unit component: a host's calls enter through
 * ComponentEntryDispatch, which checks the selector and argument count and routes them to the
 * property, parameter, initialise and render handlers. Elements (one global, the inputs, the
 * outputs) hold stream formats and parameters, and GetPropertyInfo gives each property's size and
 * writability before GetProperty or SetProperty touch it. DoInitialize allocates each output's own
 * buffers, so DoRender can lend them to hosts that pass no data pointers without allocating while
 * rendering. MusicDeviceBase adds MIDI and note calls and falls back to the base dispatcher.
 */
#include "aubase.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// Written by SaveState and required exactly by RestoreState, which refuses a state carrying any
// other version.
constexpr uint32_t kPresetVersion = 0;

// A function-local static, so the mutex is made on first use whatever order static objects are
// constructed in.
std::mutex& componentInitLock()
{
    static std::mutex lock;
    return lock;
}

// Reads a value the caller handed in a buffer that may not be aligned for it.
template <typename T>
T readValue(const void* data)
{
    T v;
    std::memcpy(&v, data, sizeof(T));
    return v;
}

// The counterpart of readValue for writing into a caller's buffer that may not be aligned; the
// buffer must hold sizeof(T) bytes, which DispatchGetProperty checks against the size from
// GetPropertyInfo.
template <typename T>
void writeValue(void* data, const T& v)
{
    std::memcpy(data, &v, sizeof(T));
}

// Appends the four bytes most significant first: 0x01020304 becomes 01 02 03 04.
void putBigEndian(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(v >> shift));
}

// The inverse of putBigEndian; it reads exactly four bytes, so the caller must check that they are
// there.
uint32_t getBigEndian(const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}

// Accepts only 32-bit float linear PCM at a positive finite rate, 1 to kMaxBuffers channels, one
// frame a packet, and byte sizes matching the layout: interleaved stereo needs 8 bytes a frame,
// non-interleaved 4 whatever the channel count.
bool validFormat(const AudioStreamBasicDescription& f)
{
    // Written negated so that NaN, which fails every comparison, is refused here; isfinite then
    // refuses infinity.
    if (!(f.mSampleRate > 0.0) || !std::isfinite(f.mSampleRate))
        return false;
    if (f.mFormatID != kAudioFormatLinearPCM || !(f.mFormatFlags & kAudioFormatFlagIsFloat) || f.mBitsPerChannel != 32)
        return false;
    // The upper bound keeps a non-interleaved list within the mBuffers array that DoRender and
    // UseOwnBuffers index.
    if (f.mChannelsPerFrame < 1 || f.mChannelsPerFrame > AudioBufferList::kMaxBuffers)
        return false;
    const bool interleaved = !(f.mFormatFlags & kAudioFormatFlagIsNonInterleaved);
    const uint32_t frameBytes = interleaved ? 4 * f.mChannelsPerFrame : 4;
    return f.mBytesPerFrame == frameBytes && f.mFramesPerPacket == 1 && f.mBytesPerPacket == frameBytes;
}

}  // namespace

namespace audetail {
// Lock and unlock are separate calls on the one process-wide mutex; each lock must be matched by
// an unlock on the same thread, as std::mutex requires.
void lockComponentInit()
{
    componentInitLock().lock();
}
void unlockComponentInit()
{
    componentInitLock().unlock();
}
}  // namespace audetail

// Builds a format that validFormat accepts: for two interleaved channels a frame is 8 bytes, while
// non-interleaved each buffer holds one channel of 4-byte frames.
AudioStreamBasicDescription floatStreamFormat(double rate, uint32_t channels, bool interleaved)
{
    AudioStreamBasicDescription f{};
    f.mSampleRate = rate;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked |
                     (interleaved ? 0u : (uint32_t)kAudioFormatFlagIsNonInterleaved);
    f.mBytesPerFrame = interleaved ? 4 * channels : 4;
    f.mBytesPerPacket = f.mBytesPerFrame;
    f.mFramesPerPacket = 1;
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = 32;
    return f;
}

// Each element starts as a two-channel float format at 44100 Hz until a host sets another.
AUElement::AUElement() : format(floatStreamFormat(44100.0, 2)) {}

namespace {

// Own buffers larger than this are not made: no host slices that much.
constexpr uint64_t kMaxOwnBufferBytes = uint64_t(1) << 28;

// Buffers in a list for the format, and floats in each per frame.
void bufferLayout(const AudioStreamBasicDescription& f, uint32_t& count, uint32_t& perFrame)
{
    // Interleaved stereo gives one buffer of 2 floats a frame; non-interleaved stereo gives two
    // buffers of 1.
    const bool interleaved = !(f.mFormatFlags & kAudioFormatFlagIsNonInterleaved);
    count = interleaved ? 1 : f.mChannelsPerFrame;
    perFrame = interleaved ? f.mChannelsPerFrame : 1;
}

}  // namespace

// Sizes the storage to count * perFrame * maxFrames floats, zeroed: non-interleaved stereo at 512
// frames is 1024 floats, 4 KB. Returns false with no buffers when that passes 256 MB or the
// allocation throws.
bool AUOutputElement::AllocateBuffers(uint32_t maxFrames)
{
    uint32_t count = 0, perFrame = 0;
    bufferLayout(GetStreamFormat(), count, perFrame);
    const uint64_t floats = (uint64_t)count * perFrame * maxFrames;
    // A repeated setting with the same layout keeps the storage as it is instead of reallocating
    // it.
    if (ownFrames == maxFrames && floats == storage.size())
        return true;  // they fit as they are
    // The old storage goes first, so a refused size leaves the output with none rather than with
    // buffers of the old layout; UseOwnBuffers then refuses any nonzero frame count, as ownFrames
    // is 0.
    DeallocateBuffers();
    // Checked before assign, so an oversized request fails with false instead of attempting the
    // allocation.
    if (floats * sizeof(float) > kMaxOwnBufferBytes)
        return false;
    try {
        storage.assign((size_t)floats, 0.f);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ownFrames = maxFrames;
    return true;
}

void AUOutputElement::DeallocateBuffers()
{
    // Swapping with an empty vector releases the memory itself; clear alone would keep the
    // capacity.
    std::vector<float>().swap(storage);
    ownFrames = 0;
}

// Points each buffer in the list at its own slice of storage, ownFrames frames long, and sets the
// byte size for the frames asked: non-interleaved stereo with 512 own frames and 256 asked puts
// buffer 1 at 512 floats in, reporting 1024 bytes.
bool AUOutputElement::UseOwnBuffers(AudioBufferList& list, uint32_t frames)
{
    uint32_t count = 0, perFrame = 0;
    bufferLayout(GetStreamFormat(), count, perFrame);
    // Refuses a list whose shape differs from the format, or storage made for another layout, so
    // no slice runs past the end of the storage.
    if (frames > ownFrames || list.mNumberBuffers != count || count > AudioBufferList::kMaxBuffers ||
        storage.size() < (size_t)count * perFrame * ownFrames)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        list.mBuffers[i] = {perFrame, (uint32_t)(frames * perFrame * sizeof(float)),
                            storage.data() + (size_t)i * perFrame * ownFrames};
    return true;
}

// ---- AUBase ----

AUBase::AUBase(ComponentInstance instance, uint32_t numInputs, uint32_t numOutputs, uint32_t numGroups,
               uint32_t numParts)
    : instance(instance), numInputs(numInputs), numOutputs(numOutputs), numGroups(numGroups), numParts(numParts)
{
}

AUBase::~AUBase() = default;

// Resizes only when a count differs, so repeated initialisation keeps the existing elements with
// their formats and parameters.
void AUBase::CreateElements()
{
    if (inputs.size() != numInputs)
        inputs.resize(numInputs);
    if (outputs.size() != numOutputs)
        outputs.resize(numOutputs);
}

// Global scope has only element 0; group, part and unknown scopes give null here, so property and
// parameter calls on them fail as invalid elements.
AUElement* AUBase::GetElement(AudioUnitScope scope, AudioUnitElement element)
{
    switch (scope) {
    case kAudioUnitScope_Global:
        return element == 0 ? &global : nullptr;
    case kAudioUnitScope_Input:
        return GetInput(element);
    case kAudioUnitScope_Output:
        return GetOutput(element);
    default:
        return nullptr;
    }
}

// Tells a scope beyond the known ones apart from a known scope that lacks the element.
OSStatus AUBase::elementStatus(AudioUnitScope scope, AudioUnitElement element)
{
    if (scope > kAudioUnitScope_Part)
        return kAudioUnitErr_InvalidScope;
    return GetElement(scope, element) ? noErr : kAudioUnitErr_InvalidElement;
}

// The base returns no configurations, which channelsSupported takes as any layout allowed; a
// subclass returns its list to restrict it.
uint32_t AUBase::SupportedNumChannels(const AUChannelInfo** outInfo)
{
    if (outInfo)
        *outInfo = nullptr;
    return 0;
}

// Compares the first input's and first output's channel counts with each configuration, -1
// matching any: a configuration with inChannels -1 and outChannels 2 passes any unit with a stereo
// first output. No configurations means the layout passes.
bool AUBase::channelsSupported()
{
    const AUChannelInfo* configs = nullptr;
    const uint32_t n = SupportedNumChannels(&configs);
    if (n == 0 || !configs)
        return true;
    const int in = inputs.empty() ? 0 : (int)inputs[0].GetStreamFormat().mChannelsPerFrame;
    const int out = outputs.empty() ? 0 : (int)outputs[0].GetStreamFormat().mChannelsPerFrame;
    for (uint32_t i = 0; i < n; ++i) {
        const bool inOk = configs[i].inChannels == -1 || configs[i].inChannels == in;
        const bool outOk = configs[i].outChannels == -1 || configs[i].outChannels == out;
        if (inOk && outOk)
            return true;
    }
    return false;
}

// Runs in order: elements, channel check, own buffers, then the subclass Initialize. On any
// failure the buffers made so far are freed and initialized stays false, so a later call starts
// over; a call while initialised does nothing.
OSStatus AUBase::DoInitialize()
{
    if (initialized)
        return noErr;
    CreateElements();
    if (!channelsSupported())
        return kAudioUnitErr_FormatNotSupported;
    // Buffers for hosts that give none are made here, never while rendering.
    for (AUOutputElement& out : outputs)
        if (!out.AllocateBuffers(maxFramesPerSlice)) {
            for (AUOutputElement& o : outputs)
                o.DeallocateBuffers();
            return memFullErr;
        }
    const OSStatus result = Initialize();
    if (result == noErr)
        initialized = true;
    else
        for (AUOutputElement& out : outputs)
            out.DeallocateBuffers();
    return result;
}

// Cleanup runs while the buffers still exist; they are freed only after it.
void AUBase::DoUninitialize()
{
    if (!initialized)
        return;
    Cleanup();
    initialized = false;
    for (AUOutputElement& out : outputs)
        out.DeallocateBuffers();
}

// The base keeps no render state to clear.
OSStatus AUBase::Reset(AudioUnitScope, AudioUnitElement)
{
    return noErr;
}

// SetProperty consults this only while initialised, so by default formats change only before
// initialisation.
bool AUBase::StreamFormatWritable(AudioUnitScope, AudioUnitElement)
{
    return !initialized;
}

// Stores the limit alone; the own buffers follow it at the next DoInitialize, and SetProperty
// refuses the change while initialised.
void AUBase::SetMaxFramesPerSlice(uint32_t frames)
{
    maxFramesPerSlice = frames;
}

OSStatus AUBase::CallHostBeatAndTempo(double* outBeat, double* outTempo)
{
    // A host that gave no beat-and-tempo callback gets an error instead of a call through a null
    // pointer.
    if (!hostCallbacks.beatAndTempoProc)
        return kAudioUnitErr_CannotDoInCurrentContext;
    return hostCallbacks.beatAndTempoProc(hostCallbacks.hostUserData, outBeat, outTempo);
}

// ---- properties ----

OSStatus AUBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 uint32_t& outSize, bool& outWritable)
{
    // DispatchGetProperty holds the caller's buffer to the sizes given here, and
    // DispatchSetProperty refuses any property not marked writable here, so GetProperty and
    // SetProperty cases depend on these entries.
    outWritable = false;
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // Class info travels as a pointer to a dictionary, not as the dictionary's bytes.
        outSize = sizeof(AUValue*);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat:
        if (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output)
            return kAudioUnitErr_InvalidScope;
        if (!GetElement(scope, element))
            return kAudioUnitErr_InvalidElement;
        outSize = id == kAudioUnitProperty_SampleRate ? sizeof(double) : sizeof(AudioStreamBasicDescription);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_ParameterList: {
        // Looks at element 0 of the scope, so an unknown scope gives a size of 0 rather than an
        // error.
        AUElement* e = GetElement(scope, 0);
        outSize = e ? e->GetNumberOfParameters() * (uint32_t)sizeof(AudioUnitParameterID) : 0;
        return noErr;
    }
    case kAudioUnitProperty_ParameterInfo:
        outSize = sizeof(AudioUnitParameterInfo);
        return noErr;
    case kAudioUnitProperty_ElementCount:
        // GetProperty indexes its table of counts by scope, relying on this check to keep the
        // index in range.
        if (scope > kAudioUnitScope_Part)
            return kAudioUnitErr_InvalidScope;
        outSize = sizeof(uint32_t);
        return noErr;
    case kAudioUnitProperty_SupportedNumChannels: {
        const uint32_t n = SupportedNumChannels(nullptr);
        if (n == 0)
            return kAudioUnitErr_InvalidProperty;
        outSize = n * (uint32_t)sizeof(AUChannelInfo);
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        outSize = sizeof(uint32_t);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_ParameterValueStrings: {
        // Called with a null output to learn whether the strings exist without building them.
        const OSStatus result = GetParameterValueStrings(scope, element, nullptr);
        if (result != noErr)
            return result;
        outSize = sizeof(AUValue*);
        return noErr;
    }
    case kAudioUnitProperty_GetUIComponentList: {
        const int n = GetNumCustomUIComponents();
        if (n <= 0)
            return kAudioUnitErr_InvalidProperty;
        outSize = (uint32_t)n * (uint32_t)sizeof(ComponentDescription);
        return noErr;
    }
    case kAudioUnitProperty_TailTime:
        if (!SupportsTail())
            return kAudioUnitErr_InvalidProperty;
        outSize = sizeof(double);
        return noErr;
    case kAudioUnitProperty_HostCallbacks:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        outSize = sizeof(HostCallbackInfo);
        outWritable = true;
        return noErr;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

// Writes the value only; it relies on DispatchGetProperty having checked scope, element and buffer
// size through GetPropertyInfo first.
OSStatus AUBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* outData)
{
    switch (id) {
    case kAudioUnitProperty_ClassInfo: {
        AUValue* state = nullptr;
        // The saved dictionary's ownership passes to the caller through the pointer written out.
        const OSStatus result = SaveState(&state);
        if (result == noErr)
            writeValue(outData, state);
        return result;
    }
    case kAudioUnitProperty_SampleRate:
        writeValue(outData, GetElement(scope, element)->GetStreamFormat().mSampleRate);
        return noErr;
    case kAudioUnitProperty_StreamFormat:
        writeValue(outData, GetElement(scope, element)->GetStreamFormat());
        return noErr;
    case kAudioUnitProperty_ParameterList: {
        AUElement* e = GetElement(scope, 0);
        const uint32_t n = e ? e->GetNumberOfParameters() : 0;
        for (uint32_t i = 0; i < n; ++i)
            writeValue((uint8_t*)outData + i * sizeof(AudioUnitParameterID), (AudioUnitParameterID)i);
        return noErr;
    }
    case kAudioUnitProperty_ParameterInfo: {
        AudioUnitParameterInfo info{};
        const OSStatus result = GetParameterInfo(scope, element, info);
        if (result == noErr)
            writeValue(outData, info);
        return result;
    }
    case kAudioUnitProperty_ElementCount: {
        // Global scope counts one element; the others report the counts given at construction, not
        // the sizes of inputs and outputs.
        const uint32_t counts[] = {1, numInputs, numOutputs, numGroups, numParts};
        writeValue(outData, counts[scope]);
        return noErr;
    }
    case kAudioUnitProperty_SupportedNumChannels: {
        const AUChannelInfo* configs = nullptr;
        const uint32_t n = SupportedNumChannels(&configs);
        if (configs)
            std::memcpy(outData, configs, n * sizeof(AUChannelInfo));
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        writeValue(outData, maxFramesPerSlice);
        return noErr;
    case kAudioUnitProperty_ParameterValueStrings: {
        AUValue* strings = nullptr;
        const OSStatus result = GetParameterValueStrings(scope, element, &strings);
        if (result == noErr)
            writeValue(outData, strings);
        return result;
    }
    case kAudioUnitProperty_GetUIComponentList:
        GetUIComponentDescs((ComponentDescription*)outData);
        return noErr;
    case kAudioUnitProperty_TailTime:
        // Tail time is reported as zero seconds whenever the subclass says it supports a tail.
        writeValue(outData, 0.0);
        return noErr;
    case kAudioUnitProperty_HostCallbacks:
        writeValue(outData, hostCallbacks);
        return noErr;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

// Each case checks the size before reading, because DispatchSetProperty passes the host's size
// through unchanged.
OSStatus AUBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                             uint32_t size)
{
    switch (id) {
    case kAudioUnitProperty_ClassInfo: {
        if (size < sizeof(AUValue*))
            return paramErr;
        const OSStatus result = RestoreState(readValue<const AUValue*>(data));
        if (result == noErr)
            PropertyChanged(id, scope, element);
        return result;
    }
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat: {
        AUElement* e = GetElement(scope, element);
        if (initialized && !StreamFormatWritable(scope, element))
            return kAudioUnitErr_Initialized;
        // A sample rate alone changes only mSampleRate of the current format; a whole format
        // replaces it; both then go through validFormat.
        AudioStreamBasicDescription f = e->GetStreamFormat();
        if (id == kAudioUnitProperty_SampleRate) {
            if (size < sizeof(double))
                return paramErr;
            f.mSampleRate = readValue<double>(data);
        } else {
            if (size < sizeof(AudioStreamBasicDescription))
                return paramErr;
            f = readValue<AudioStreamBasicDescription>(data);
        }
        if (!validFormat(f))
            return kAudioUnitErr_FormatNotSupported;
        // Kept so that a failed reallocation can put back the old format and make its buffers
        // again, leaving the output as it was.
        const AudioStreamBasicDescription before = e->GetStreamFormat();
        e->SetStreamFormat(f);
        // An initialised output's own buffers follow its format.
        if (initialized && scope == kAudioUnitScope_Output && !GetOutput(element)->AllocateBuffers(maxFramesPerSlice)) {
            e->SetStreamFormat(before);
            GetOutput(element)->AllocateBuffers(maxFramesPerSlice);
            return memFullErr;
        }
        PropertyChanged(id, scope, element);
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        if (size < sizeof(uint32_t))
            return paramErr;
        // The own buffers were sized from this at initialisation, so it cannot change underneath
        // them.
        if (initialized)
            return kAudioUnitErr_Initialized;
        SetMaxFramesPerSlice(readValue<uint32_t>(data));
        PropertyChanged(id, scope, element);
        return noErr;
    case kAudioUnitProperty_HostCallbacks:
        if (size < sizeof(HostCallbackInfo))
            return paramErr;
        // Stored by value; CallHostBeatAndTempo later calls through the function pointer and user
        // data kept here.
        hostCallbacks = readValue<HostCallbackInfo>(data);
        return noErr;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

// Either output pointer may be null; only those given are filled, and only on success.
OSStatus AUBase::DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                         uint32_t* outSize, bool* outWritable)
{
    uint32_t size = 0;
    bool writable = false;
    const OSStatus result = GetPropertyInfo(id, scope, element, size, writable);
    if (result != noErr)
        return result;
    if (outSize)
        *outSize = size;
    if (outWritable)
        *outWritable = writable;
    return noErr;
}

// A null outData is a size query. Otherwise the buffer must hold the whole value: a host passing 4
// bytes for the 8-byte sample rate gets paramErr and nothing is written. On success ioSize becomes
// the value's size, which may be less than the buffer.
OSStatus AUBase::DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     void* outData, uint32_t* ioSize)
{
    if (!ioSize)
        return paramErr;
    uint32_t size = 0;
    bool writable = false;
    const OSStatus result = GetPropertyInfo(id, scope, element, size, writable);
    if (result != noErr)
        return result;
    if (!outData) {
        *ioSize = size;
        return noErr;
    }
    // Never a part of a value: a buffer too small for it is refused.
    if (*ioSize < size)
        return paramErr;
    const OSStatus got = GetProperty(id, scope, element, outData);
    if (got == noErr)
        *ioSize = size;
    return got;
}

OSStatus AUBase::DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     const void* data, uint32_t size)
{
    // Writability comes from GetPropertyInfo, which also checks scope and element before
    // SetProperty runs.
    if (!data)
        return paramErr;
    uint32_t expected = 0;
    bool writable = false;
    const OSStatus result = GetPropertyInfo(id, scope, element, expected, writable);
    if (result != noErr)
        return result;
    if (!writable)
        return kAudioUnitErr_PropertyNotWritable;
    return SetProperty(id, scope, element, data, size);
}

OSStatus AUBase::AddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon)
{
    if (!proc)
        return paramErr;
    // Duplicates are kept: each registration is called, and RemovePropertyListener drops every
    // match at once.
    listeners.push_back({id, proc, refCon});
    return noErr;
}

OSStatus AUBase::RemovePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon)
{
    // Matches id, proc and refCon together; finding no match still returns noErr.
    for (auto it = listeners.begin(); it != listeners.end();) {
        if (it->id == id && it->proc == proc && it->refCon == refCon)
            it = listeners.erase(it);
        else
            ++it;
    }
    return noErr;
}

void AUBase::PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element)
{
    // A listener may remove itself: walk a copy.
    const std::vector<Listener> now = listeners;
    // Listeners run synchronously, on the thread that changed the property.
    for (const Listener& l : now)
        if (l.id == id)
            l.proc(l.refCon, instance, id, scope, element);
}

// ---- parameters ----

OSStatus AUBase::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              float& outValue)
{
    // A missing element and a parameter the element lacks give different errors.
    AUElement* e = GetElement(scope, element);
    if (!e)
        return kAudioUnitErr_InvalidElement;
    if (!e->HasParameter(id))
        return kAudioUnitErr_InvalidParameter;
    outValue = e->GetParameter(id);
    return noErr;
}

OSStatus AUBase::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, float value,
                              uint32_t)
{
    AUElement* e = GetElement(scope, element);
    if (!e)
        return kAudioUnitErr_InvalidElement;
    if (!e->HasParameter(id))
        return kAudioUnitErr_InvalidParameter;
    e->SetParameter(id, value);
    return noErr;
}

OSStatus AUBase::GetParameterInfo(AudioUnitScope, AudioUnitParameterID, AudioUnitParameterInfo&)
{
    // The base describes no parameters; a subclass overrides this to describe its own.
    return kAudioUnitErr_InvalidParameter;
}

OSStatus AUBase::GetParameterValueStrings(AudioUnitScope, AudioUnitParameterID, AUValue**)
{
    return kAudioUnitErr_InvalidProperty;
}

// ---- state ----

OSStatus AUBase::SaveState(AUValue** outData)
{
    if (!outData)
        return paramErr;
    // Type, subtype and manufacturer are saved so RestoreState can refuse a state made by another
    // component.
    const ComponentDescription& d = GetComponentDescription(instance);
    std::unique_ptr<AUValue> state = AUValue::dictionary();
    state->set("version", AUValue::number(kPresetVersion));
    state->set("type", AUValue::number(d.componentType));
    state->set("subtype", AUValue::number(d.componentSubType));
    state->set("manufacturer", AUValue::number(d.componentManufacturer));

    // The global parameters: scope, count, then id and value of each, big-endian.
    std::vector<uint8_t> bytes;
    // Ids run 0 to n - 1; with 2 parameters the block is 8 + 2 * 8 = 24 bytes.
    const uint32_t n = global.GetNumberOfParameters();
    putBigEndian(bytes, kAudioUnitScope_Global);
    putBigEndian(bytes, n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t bits;
        const float v = global.GetParameter(i);
        // Each float is stored as its bit pattern, so the value comes back exactly, NaN and signed
        // zero included.
        std::memcpy(&bits, &v, sizeof(bits));
        putBigEndian(bytes, i);
        putBigEndian(bytes, bits);
    }
    state->set("data", AUValue::data(bytes.data(), bytes.size()));
    state->set("name", AUValue::string("Untitled"));
    *outData = state.release();
    return noErr;
}

OSStatus AUBase::RestoreState(const AUValue* data)
{
    if (!data || !data->isDictionary())
        return kAudioUnitErr_InvalidPropertyValue;
    const ComponentDescription& d = GetComponentDescription(instance);
    const struct {
        const char* key;
        double expected;
    } checks[] = {{"version", kPresetVersion},
                  {"type", (double)d.componentType},
                  {"subtype", (double)d.componentSubType},
                  {"manufacturer", (double)d.componentManufacturer}};
    // Every key must be present, a number, and exactly the expected value; any miss refuses the
    // whole state.
    for (const auto& c : checks) {
        const AUValue* v = data->find(c.key);
        if (!v || !v->isNumber() || v->value() != c.expected)
            return kAudioUnitErr_InvalidPropertyValue;
    }

    // The parameter block is read whole before any value is taken.
    const AUValue* params = data->find("data");
    // A state without a parameter block is accepted and changes nothing.
    if (!params)
        return noErr;
    if (!params->isData())
        return kAudioUnitErr_InvalidPropertyValue;
    const std::vector<uint8_t>& b = params->bytes();
    std::vector<std::pair<uint32_t, float>> values;
    size_t at = 0;
    // Each section is an 8-byte header of scope and count followed by count entries of 8 bytes; a
    // count of 1000 with 16 bytes left is refused before the loop reads past them.
    while (at < b.size()) {
        if (b.size() - at < 8)
            return kAudioUnitErr_InvalidPropertyValue;
        const uint32_t scope = getBigEndian(&b[at]);
        const uint32_t count = getBigEndian(&b[at + 4]);
        at += 8;
        // Dividing the bytes left by 8, rather than multiplying count by 8, keeps the test from
        // overflowing.
        if (count > (b.size() - at) / 8)
            return kAudioUnitErr_InvalidPropertyValue;
        for (uint32_t i = 0; i < count; ++i, at += 8) {
            const uint32_t bits = getBigEndian(&b[at + 4]);
            float v;
            std::memcpy(&v, &bits, sizeof(v));
            // Entries of other scopes are read past but not applied.
            if (scope == kAudioUnitScope_Global)
                values.push_back({getBigEndian(&b[at]), v});
        }
    }
    // Values are applied only after the whole block has parsed, so a malformed block leaves every
    // parameter as it was.
    for (const auto& p : values)
        global.SetParameter(p.first, p.second);
    return noErr;
}

// ---- render ----

OSStatus AUBase::Render(AudioUnitRenderActionFlags&, const AudioTimeStamp&, uint32_t)
{
    // The base renders nothing and leaves the buffers as the host gave them.
    return noErr;
}

OSStatus AUBase::DoRender(AudioUnitRenderActionFlags* ioFlags, const AudioTimeStamp* timeStamp, uint32_t bus,
                          uint32_t frames, AudioBufferList* ioData)
{
    // Checks run before anything is written: initialised, a known bus, frames within the slice
    // limit, non-null arguments, then the shape of the buffer list.
    if (!initialized)
        return kAudioUnitErr_Uninitialized;
    AUOutputElement* out = GetOutput(bus);
    if (!out)
        return kAudioUnitErr_InvalidElement;
    // The own buffers were sized for maxFramesPerSlice, so a larger slice is refused rather than
    // run past them.
    if (frames > maxFramesPerSlice)
        return kAudioUnitErr_TooManyFramesToProcess;
    if (!ioFlags || !timeStamp || !ioData)
        return paramErr;

    // The host's buffers must be the ones the bus's format asks for, each
    // large enough for the frames: the unit writes nowhere else. A host that
    // gives no data pointers at all gets the bus's own buffers, and its list
    // points at them when the call returns.
    const AudioStreamBasicDescription& f = out->GetStreamFormat();
    const bool interleaved = !(f.mFormatFlags & kAudioFormatFlagIsNonInterleaved);
    const uint32_t expected = interleaved ? 1 : f.mChannelsPerFrame;
    if (ioData->mNumberBuffers != expected || ioData->mNumberBuffers > AudioBufferList::kMaxBuffers)
        return paramErr;
    uint32_t withoutData = 0;
    for (uint32_t i = 0; i < ioData->mNumberBuffers; ++i)
        withoutData += !ioData->mBuffers[i].mData;
    // Only a list with no data pointers at all gets the own buffers; a mix of null and non-null is
    // refused in the branch below.
    if (withoutData == ioData->mNumberBuffers) {
        if (!out->UseOwnBuffers(*ioData, frames))
            return paramErr;
    } else {
        // Interleaved stereo at 512 frames needs 4096 bytes in its one buffer; non-interleaved,
        // mBytesPerFrame is 4, so each buffer needs 2048.
        const uint64_t need = (uint64_t)frames * f.mBytesPerFrame;
        for (uint32_t i = 0; i < ioData->mNumberBuffers; ++i)
            if (!ioData->mBuffers[i].mData || ioData->mBuffers[i].mDataByteSize < need)
                return paramErr;
    }

    // The list is attached only for the call to Render and detached after it, so the element keeps
    // no pointer to the host's memory.
    out->SetBufferList(ioData);
    const OSStatus result = Render(*ioFlags, *timeStamp, frames);
    out->SetBufferList(nullptr);
    return result;
}

// ---- the component calls ----

namespace {

// Gives the argument count each selector takes, or -1 for selectors the base does not handle;
// kComponentCanDoSelect reuses it to say which selectors exist.
int argumentsOf(int16_t what)
{
    switch (what) {
    case kComponentVersionSelect:
    case kAudioUnitInitializeSelect:
    case kAudioUnitUninitializeSelect:
        return 0;
    case kComponentCanDoSelect:
        return 1;
    case kAudioUnitResetSelect:
        return 2;
    case kAudioUnitAddPropertyListenerSelect:
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
        return 3;
    case kAudioUnitGetParameterSelect:
        return 4;
    case kAudioUnitGetPropertyInfoSelect:
    case kAudioUnitGetPropertySelect:
    case kAudioUnitSetPropertySelect:
    case kAudioUnitSetParameterSelect:
    case kAudioUnitRenderSelect:
        return 5;
    default:
        return -1;
    }
}

}  // namespace

ComponentResult AUBase::ComponentEntryDispatch(ComponentParameters& p)
{
    // Unknown selectors and wrong argument counts are refused before any argument is read.
    const int expected = argumentsOf(p.what);
    if (expected < 0)
        return badComponentSelector;
    if (p.paramCount != expected)
        return paramErr;
    switch (p.what) {
    case kComponentVersionSelect:
        return Version();
    case kComponentCanDoSelect:
        return argumentsOf(componentArg<int16_t>(p, 0)) >= 0 ? 1 : 0;
    case kAudioUnitInitializeSelect:
        return DoInitialize();
    case kAudioUnitUninitializeSelect:
        DoUninitialize();
        return noErr;
    case kAudioUnitGetPropertyInfoSelect:
        return DispatchGetPropertyInfo(componentArg<uint32_t>(p, 0), componentArg<uint32_t>(p, 1),
                                       componentArg<uint32_t>(p, 2), componentArg<uint32_t*>(p, 3),
                                       componentArg<bool*>(p, 4));
    case kAudioUnitGetPropertySelect:
        return DispatchGetProperty(componentArg<uint32_t>(p, 0), componentArg<uint32_t>(p, 1),
                                   componentArg<uint32_t>(p, 2), componentArg<void*>(p, 3),
                                   componentArg<uint32_t*>(p, 4));
    case kAudioUnitSetPropertySelect:
        return DispatchSetProperty(componentArg<uint32_t>(p, 0), componentArg<uint32_t>(p, 1),
                                   componentArg<uint32_t>(p, 2), componentArg<const void*>(p, 3),
                                   componentArg<uint32_t>(p, 4));
    case kAudioUnitGetParameterSelect: {
        // A null pointer is refused because GetParameter writes through a reference.
        float* out = componentArg<float*>(p, 3);
        if (!out)
            return paramErr;
        return GetParameter(componentArg<uint32_t>(p, 0), componentArg<uint32_t>(p, 1),
                            componentArg<uint32_t>(p, 2), *out);
    }
    case kAudioUnitSetParameterSelect:
        return SetParameter(componentArg<uint32_t>(p, 0), componentArg<uint32_t>(p, 1), componentArg<uint32_t>(p, 2),
                            componentArg<float>(p, 3), componentArg<uint32_t>(p, 4));
    case kAudioUnitResetSelect:
        return Reset(componentArg<uint32_t>(p, 0), componentArg<uint32_t>(p, 1));
    case kAudioUnitAddPropertyListenerSelect:
        return AddPropertyListener(componentArg<uint32_t>(p, 0), componentArg<AudioUnitPropertyListenerProc>(p, 1),
                                   componentArg<void*>(p, 2));
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
        return RemovePropertyListener(componentArg<uint32_t>(p, 0),
                                      componentArg<AudioUnitPropertyListenerProc>(p, 1), componentArg<void*>(p, 2));
    case kAudioUnitRenderSelect:
        return DoRender(componentArg<AudioUnitRenderActionFlags*>(p, 0), componentArg<const AudioTimeStamp*>(p, 1),
                        componentArg<uint32_t>(p, 2), componentArg<uint32_t>(p, 3),
                        componentArg<AudioBufferList*>(p, 4));
    default:
        return badComponentSelector;
    }
}

// ---- MIDI and the music device ----

OSStatus AUMIDIBase::HandleMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t offset)
{
    // A note-on with velocity 0 counts as a note-off, as MIDI allows; other message types are
    // accepted and ignored.
    if (!midiBase->IsInitialized())
        return kAudioUnitErr_Uninitialized;
    switch (status) {
    case 0x90:
        return data2 ? HandleNoteOn(channel, data1, data2, offset) : HandleNoteOff(channel, data1, data2, offset);
    case 0x80:
        return HandleNoteOff(channel, data1, data2, offset);
    default:
        return noErr;
    }
}

OSStatus AUMIDIBase::SysEx(const uint8_t* data, uint32_t length)
{
    // Null data is accepted only with a length of 0.
    if (!data && length)
        return paramErr;
    if (!midiBase->IsInitialized())
        return kAudioUnitErr_Uninitialized;
    return HandleSysEx(data, length);
}

// AUMIDIBase gets this object, through which its midiBase checks whether the unit is initialised.
MusicDeviceBase::MusicDeviceBase(ComponentInstance instance, uint32_t numInputs, uint32_t numOutputs,
                                 uint32_t numGroups, uint32_t numParts)
    : AUBase(instance, numInputs, numOutputs, numGroups, numParts), AUMIDIBase(this)
{
}

OSStatus MusicDeviceBase::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID, NoteInstanceID* outNote, uint32_t,
                                    const MusicDeviceNoteParams&)
{
    // The base plays nothing and hands back note id 0.
    if (outNote)
        *outNote = 0;
    return noErr;
}

OSStatus MusicDeviceBase::StopNote(MusicDeviceGroupID, NoteInstanceID, uint32_t)
{
    return noErr;
}

OSStatus MusicDeviceBase::HandleNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset)
{
    NoteInstanceID id = 0;
    // Pitch and velocity go in as floats, note 60 at velocity 100 becoming 60.0 and 100.0, played
    // on the channel's group instrument.
    const MusicDeviceNoteParams params{2, (float)note, (float)velocity};
    return StartNote(kMusicNoteEvent_UseGroupInstrument, channel, &id, offset, params);
}

OSStatus MusicDeviceBase::HandleNoteOff(uint8_t channel, uint8_t note, uint8_t, uint32_t offset)
{
    // The MIDI note number stands as the note instance to stop.
    return StopNote(channel, note, offset);
}

namespace {

// Used only to answer CanDo for the selectors this class adds.
bool isMusicDeviceSelector(int16_t s)
{
    switch (s) {
    case kMusicDeviceMIDIEventSelect:
    case kMusicDeviceSysExSelect:
    case kMusicDevicePrepareInstrumentSelect:
    case kMusicDeviceReleaseInstrumentSelect:
    case kMusicDeviceStartNoteSelect:
    case kMusicDeviceStopNoteSelect:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Music-device selectors are handled here with their own argument counts; everything else,
// including CanDo for base selectors, falls through to AUBase.
ComponentResult MusicDeviceBase::ComponentEntryDispatch(ComponentParameters& p)
{
    switch (p.what) {
    case kMusicDeviceMIDIEventSelect:
        if (p.paramCount != 4)
            return paramErr;
        return MIDIEvent(componentArg<uint32_t>(p, 0), componentArg<uint32_t>(p, 1), componentArg<uint32_t>(p, 2),
                         componentArg<uint32_t>(p, 3));
    case kMusicDeviceSysExSelect:
        if (p.paramCount != 2)
            return paramErr;
        return SysEx(componentArg<const uint8_t*>(p, 0), componentArg<uint32_t>(p, 1));
    case kMusicDevicePrepareInstrumentSelect:
    case kMusicDeviceReleaseInstrumentSelect:
        if (p.paramCount != 1)
            return paramErr;
        return p.what == kMusicDevicePrepareInstrumentSelect ? PrepareInstrument(componentArg<uint32_t>(p, 0))
                                                             : ReleaseInstrument(componentArg<uint32_t>(p, 0));
    case kMusicDeviceStartNoteSelect: {
        if (p.paramCount != 5)
            return paramErr;
        auto* outNote = componentArg<NoteInstanceID*>(p, 2);
        const auto* params = componentArg<const MusicDeviceNoteParams*>(p, 4);
        if (!outNote || !params)
            return paramErr;
        // Arguments are checked before initialisation, so a malformed call gets paramErr even on
        // an uninitialised unit.
        if (!IsInitialized())
            return kAudioUnitErr_Uninitialized;
        return StartNote(componentArg<uint32_t>(p, 0), componentArg<uint32_t>(p, 1), outNote,
                         componentArg<uint32_t>(p, 3), *params);
    }
    case kMusicDeviceStopNoteSelect:
        if (p.paramCount != 3)
            return paramErr;
        if (!IsInitialized())
            return kAudioUnitErr_Uninitialized;
        return StopNote(componentArg<uint32_t>(p, 0), componentArg<uint32_t>(p, 1), componentArg<uint32_t>(p, 2));
    case kComponentCanDoSelect:
        if (p.paramCount == 1 && isMusicDeviceSelector(componentArg<int16_t>(p, 0)))
            return 1;
        return AUBase::ComponentEntryDispatch(p);
    default:
        return AUBase::ComponentEntryDispatch(p);
    }
}
