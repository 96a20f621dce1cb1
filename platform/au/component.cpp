// The component manager's part: instances and calls through their entry,
// and the host-side Audio Unit calls built on it.
#include "audiounit.h"

// One record per open instance. Storage starts null and stays null until the component sets it,
// and CallComponent refuses calls while it is null.
struct ComponentInstanceRecord {
    ComponentRoutine entry = nullptr;
    ComponentDescription description{};
    void* storage = nullptr;
};

OSStatus OpenAComponent(ComponentRoutine entry, const ComponentDescription& description, ComponentInstance* out)
{
    if (!out)
        return paramErr;
    *out = nullptr;
    if (!entry)
        return paramErr;
    // The record must exist before the open call so the entry receives the instance it may set
    // storage on. If open fails the record is deleted and *out stays null.
    ComponentInstance instance = new ComponentInstanceRecord;
    instance->entry = entry;
    instance->description = description;
    ComponentParameters open = componentCall(kComponentOpenSelect, instance);
    // Open is passed null storage because none can be set yet.
    const OSStatus result = entry(&open, nullptr);
    if (result != noErr) {
        delete instance;
        return result;
    }
    *out = instance;
    return noErr;
}

OSStatus CloseComponent(ComponentInstance instance)
{
    if (!instance)
        return noErr;
    ComponentParameters close = componentCall(kComponentCloseSelect, instance);
    // Close is sent even when storage is still null, and the record is deleted whatever the entry
    // returns. The entry's result is then passed back to the caller.
    const OSStatus result = instance->entry(&close, instance->storage);
    delete instance;
    return result;
}

const ComponentDescription& GetComponentDescription(ComponentInstance instance)
{
    // A null instance gets a reference to a shared static description, so the returned reference
    // stays valid either way.
    static const ComponentDescription none{};
    return instance ? instance->description : none;
}

void SetComponentInstanceStorage(ComponentInstance instance, void* storage)
{
    if (instance)
        instance->storage = storage;
}

void* GetComponentInstanceStorage(ComponentInstance instance)
{
    return instance ? instance->storage : nullptr;
}

ComponentResult CallComponent(ComponentInstance instance, ComponentParameters& params)
{
    // Both a null instance and one whose component never stored its state fail here, so such calls
    // never reach the entry.
    if (!instance || !instance->storage)
        return badComponentInstance;
    return instance->entry(&params, instance->storage);
}

namespace {
// Packs the selector and the arguments, in the order given, into one parameter block and routes it
// through CallComponent. Every Audio Unit and music device wrapper below therefore shares its null
// and storage checks and returns the entry's status unchanged.
template <typename... A>
OSStatus call(AudioUnit unit, int16_t what, A... args)
{
    ComponentParameters p = componentCall(what, args...);
    return CallComponent(unit, p);
}
}  // namespace

OSStatus AudioUnitInitialize(AudioUnit unit)
{
    return call(unit, kAudioUnitInitializeSelect);
}

OSStatus AudioUnitUninitialize(AudioUnit unit)
{
    return call(unit, kAudioUnitUninitializeSelect);
}

OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, uint32_t* outSize, bool* outWritable)
{
    // Both out pointers go to the component as given; what it writes through them is up to the
    // component.
    return call(unit, kAudioUnitGetPropertyInfoSelect, id, scope, element, outSize, outWritable);
}

OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void* outData, uint32_t* ioSize)
{
    // ioSize goes through as a pointer, so the component can read the caller's buffer size and
    // write back the size it filled.
    return call(unit, kAudioUnitGetPropertySelect, id, scope, element, outData, ioSize);
}

OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              const void* data, uint32_t size)
{
    return call(unit, kAudioUnitSetPropertySelect, id, scope, element, data, size);
}

OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* outValue)
{
    return call(unit, kAudioUnitGetParameterSelect, id, scope, element, outValue);
}

OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value, uint32_t bufferOffset)
{
    // bufferOffset is forwarded untouched alongside the value.
    return call(unit, kAudioUnitSetParameterSelect, id, scope, element, value, bufferOffset);
}

OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element)
{
    return call(unit, kAudioUnitResetSelect, scope, element);
}

OSStatus AudioUnitAddPropertyListener(AudioUnit unit, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                      void* refCon)
{
    return call(unit, kAudioUnitAddPropertyListenerSelect, id, proc, refCon);
}

OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit unit, AudioUnitPropertyID id,
                                                     AudioUnitPropertyListenerProc proc, void* refCon)
{
    return call(unit, kAudioUnitRemovePropertyListenerWithUserDataSelect, id, proc, refCon);
}

OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioFlags, const AudioTimeStamp* timeStamp,
                         uint32_t bus, uint32_t frames, AudioBufferList* ioData)
{
    // Flags and buffer list go through as pointers, so the component's changes to them reach the
    // caller.
    return call(unit, kAudioUnitRenderSelect, ioFlags, timeStamp, bus, frames, ioData);
}

OSStatus MusicDeviceMIDIEvent(AudioUnit unit, uint32_t status, uint32_t data1, uint32_t data2, uint32_t offset)
{
    // The MIDI status and data bytes travel as 32-bit values, with offset last.
    return call(unit, kMusicDeviceMIDIEventSelect, status, data1, data2, offset);
}

OSStatus MusicDeviceSysEx(AudioUnit unit, const uint8_t* data, uint32_t length)
{
    return call(unit, kMusicDeviceSysExSelect, data, length);
}

OSStatus MusicDeviceStartNote(AudioUnit unit, MusicDeviceInstrumentID instrument, MusicDeviceGroupID group,
                              NoteInstanceID* outNote, uint32_t offset, const MusicDeviceNoteParams* params)
{
    // outNote is passed through for the component to fill with the started note's identifier.
    return call(unit, kMusicDeviceStartNoteSelect, instrument, group, outNote, offset, params);
}

OSStatus MusicDeviceStopNote(AudioUnit unit, MusicDeviceGroupID group, NoteInstanceID note, uint32_t offset)
{
    // Stopping takes the group and the note identifier from the start call, plus an offset.
    return call(unit, kMusicDeviceStopNoteSelect, group, note, offset);
}
