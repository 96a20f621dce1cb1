/*
 * Wraps a Zuz303Edit engine as an Audio Unit music device. Host parameter calls go straight to the
 * engine, and saved state is the base's state plus the engine's chunk under kStateKey. Host MIDI
 * from HandleMidiEvent, StartNote and StopNote is queued under a spin flag. Render drains that
 * queue, sorts it by offset and renders the slice in pieces between the events. The engine's MIDI
 * output leaves through a CoreMIDI source, made in the constructor only when an output channel is
 * set.
 */
#include "zox2au.h"

#include "zuz303edit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

template <typename T>
void writeValue(void* data, const T& v)
{
    // Copied byte by byte, so outData needs no particular alignment.
    std::memcpy(data, &v, sizeof(T));
}

}  // namespace

// The base gets no inputs and one output.
ZOX2AU::ZOX2AU(ComponentInstance instance) : MusicDeviceBase(instance, 0, 1, 0, 0)
{
    Constructor();
}

void ZOX2AU::Constructor()
{
    midiInCount = 0;
    midiOutCount = 0;
    midiClient = 0;
    midiSource = 0;

    // The elements must exist before GetOutput(0) is asked for its stream format.
    CreateElements();
    const double sampleRate = GetOutput(0)->GetStreamFormat().mSampleRate;
    const uint32_t maxFrames = GetMaxFramesPerSlice();

    // No host callback: the engine's own messages to a host go nowhere.
    engine = new Zuz303Edit(nullptr);
    engine->setBlockSize((VstInt32)maxFrames);
    engine->setSampleRate((float)sampleRate);
    engine->suspend();

    // The seeds only ever feed the base's state saving.
    const int n = engine->getNumberOfParameters();
    // The base holds n indexed parameters, but names are made only for the first kNumParameters of
    // them, the size of nameStrings' range used here.
    Globals()->UseIndexedParameters((uint32_t)n);
    for (int i = 0; i < n; ++i)
        Globals()->SetParameter((AudioUnitParameterID)i, engine->getParameter(i));
    for (int i = 0; i < n && i < (int)kNumParameters; ++i) {
        // Zeroed, so the name is terminated even when the engine writes nothing.
        char name[64] = {};
        engine->getParameterName(i, name);
        nameStrings[i] = AUValue::string(name);
    }

    // "Config.ini" once more, so that it wins over "User.ini" here.
    midiSource = 0;
    engine->ReadConfig("Config.ini");
    // A channel of -1 ("None" in the preferences) makes no client or source, and sendEngineMidiOut
    // then sends nothing; in this file the source is made only here.
    if (engine->getMidiOutputChannel() >= 0) {
        MIDIClientCreate("ZOX2 Client", nullptr, nullptr, &midiClient);
        MIDISourceCreate(midiClient, kSourceName, &midiSource);
        std::printf("ZOX2: Creating MIDI output port\n");
    }
}

ZOX2AU::~ZOX2AU()
{
    // The source is disposed before its client.
    if (midiSource)
        MIDIEndpointDispose(midiSource);
    if (midiClient)
        MIDIClientDispose(midiClient);
    delete engine;
}

OSStatus ZOX2AU::Initialize()
{
    CreateElements();
    lockMidiIn();
    // Under the lock because HandleMidiEvent may be queueing on another thread at the same time.
    midiInCount = 0;
    unlockMidiIn();
    midiOutCount = 0;
    return MusicDeviceBase::Initialize();
}

OSStatus ZOX2AU::Reset(AudioUnitScope scope, AudioUnitElement element)
{
    // Voice and sequencer run on: the engine's suspend changes nothing.
    engine->suspend();
    MusicDeviceBase::Reset(scope, element);
    return noErr;
}

void ZOX2AU::SetMaxFramesPerSlice(uint32_t frames)
{
    engine->setBlockSize((VstInt32)frames);
    MusicDeviceBase::SetMaxFramesPerSlice(frames);
}

uint32_t ZOX2AU::SupportedNumChannels(const AUChannelInfo** outInfo)
{
    // One configuration: no input, two output channels, matching Render's demand for exactly two
    // buffers.
    static const AUChannelInfo configs[1] = {{0, 2}};
    if (outInfo)
        *outInfo = configs;
    return 1;
}

void ZOX2AU::GetUIComponentDescs(ComponentDescription* descs)
{
    descs[0] = {fourCC("auvw"), fourCC("zox2"), fourCC("KvRn"), 0, 0};
}

// ---- properties ----

OSStatus ZOX2AU::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 uint32_t& outSize, bool& outWritable)
{
    switch (id) {
    case kAudioUnitProperty_GetUIComponentList:
        // One ComponentDescription, the single entry GetUIComponentDescs fills.
        outSize = sizeof(ComponentDescription);
        outWritable = false;
        return noErr;
    case kAudioUnitProperty_ParameterStringFromValue:
        outSize = sizeof(AudioUnitParameterStringFromValue);
        outWritable = true;
        return noErr;
    case kPropertyEnginePointer:
        // The whole address, whatever the width of the process.
        outSize = sizeof(Zuz303Edit*);
        outWritable = true;
        return noErr;
    case kPropertyRefreshGui:
        outSize = 0;
        outWritable = false;
        return noErr;
    default:
        return MusicDeviceBase::GetPropertyInfo(id, scope, element, outSize, outWritable);
    }
}

OSStatus ZOX2AU::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* outData)
{
    switch (id) {
    case kPropertyEnginePointer:
        writeValue(outData, engine);
        return noErr;
    case kAudioUnitProperty_ParameterStringFromValue: {
        // Computed from the value: the engine's parameter stays as it is.
        AudioUnitParameterStringFromValue request;
        // The request comes in and goes back through outData; inValue is optional.
        std::memcpy(&request, outData, sizeof(request));
        char text[80] = {};
        float value = engine->getParameter((VstInt32)request.inParamID);
        if (request.inValue) {
            const float asked = Zuz303::cleanParameterValue(*request.inValue);
            // False only for NaN, so a NaN from cleanParameterValue falls back to the engine's
            // current value.
            if (asked == asked)
                value = asked;
        }
        Zuz303::formatParameterDisplay((VstInt32)request.inParamID, value, text);
        // Released from its holder, so the string returned to the host no longer belongs to the
        // AUValue.
        request.outString = AUValue::string(text).release();
        std::memcpy(outData, &request, sizeof(request));
        return noErr;
    }
    default:
        return MusicDeviceBase::GetProperty(id, scope, element, outData);
    }
}

OSStatus ZOX2AU::GetParameterValueStrings(AudioUnitScope, AudioUnitParameterID, AUValue**)
{
    // No parameter offers a list of value strings.
    return kAudioUnitErr_InvalidProperty;
}

// ---- parameters ----

OSStatus ZOX2AU::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              float& outValue)
{
    // Only the global scope's element 0 is answered.
    if (scope != kAudioUnitScope_Global || element != 0)
        return kAudioUnitErr_InvalidPropertyValue;
    outValue = engine->getParameter((VstInt32)id);
    return noErr;
}

OSStatus ZOX2AU::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, float value,
                              uint32_t)
{
    // At once, whatever the offset; other scopes and unknown ids are ignored.
    if (scope == kAudioUnitScope_Global && element == 0 && id < kNumParameters)
        engine->setParameter((VstInt32)id, value);
    return noErr;
}

OSStatus ZOX2AU::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info)
{
    if (scope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidParameter;
    info.flags = kAudioUnitParameterFlag_IsWritable | kAudioUnitParameterFlag_IsReadable |
                 kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_ValuesHaveStrings |
                 kAudioUnitParameterFlag_Global;
    // An id must be below both the engine's count and kNumParameters.
    if (id >= (AudioUnitParameterID)engine->getNumberOfParameters() || id >= kNumParameters)
        return kAudioUnitErr_InvalidParameter;
    char name[64] = {};
    engine->getParameterName((VstInt32)id, name);
    // Truncated to the size of info.name.
    std::snprintf(info.name, sizeof(info.name), "%s", name);
    // Borrowed: nameStrings keeps ownership of the string.
    info.cfNameString = nameStrings[id].get();
    info.unit = kAudioUnitParameterUnit_Generic;
    info.minValue = 0.f;
    info.maxValue = 1.f;
    info.defaultValue = 0.f;
    return noErr;
}

// ---- state ----

OSStatus ZOX2AU::SaveState(AUValue** outData)
{
    // The base's state is made first; a failure there returns before the engine is asked.
    const OSStatus result = MusicDeviceBase::SaveState(outData);
    if (result != noErr)
        return result;
    // The image stays as getChunk made it until it is copied.
    std::lock_guard<StateLock> hold(engine->getStateLock());
    void* chunk = nullptr;
    const VstInt32 size = engine->getChunk(&chunk, false);
    (*outData)->set(kStateKey, AUValue::data(chunk, chunk && size > 0 ? (size_t)size : 0));
    return noErr;
}

OSStatus ZOX2AU::RestoreState(const AUValue* data)
{
    // The base is restored first, so a missing or malformed chunk below fails after the base's
    // part is already in place.
    const OSStatus result = MusicDeviceBase::RestoreState(data);
    if (result != noErr)
        return result;
    // Only a block of bytes is a chunk.
    const AUValue* chunk = data->find(kStateKey);
    if (!chunk || !chunk->isData())
        return kAudioUnitErr_InvalidPropertyValue;
    const std::vector<uint8_t>& bytes = chunk->bytes();
    // Larger images cannot be passed as the VstInt32 size.
    if (bytes.size() > 0x7FFFFFFF)
        return kAudioUnitErr_InvalidPropertyValue;
    // An empty image is passed as a null pointer with size 0; setChunk takes a non-const pointer,
    // hence the cast.
    engine->setChunk(bytes.empty() ? nullptr : const_cast<uint8_t*>(bytes.data()), (VstInt32)bytes.size(), false);
    return noErr;
}

// ---- MIDI in ----

void ZOX2AU::lockMidiIn()
{
    // Held only for the copy of one event, or of the queue on the render side.
    while (midiInLock.test_and_set(std::memory_order_acquire)) {
    }
}

void ZOX2AU::queueMidiIn(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t offset)
{
    lockMidiIn();
    // Once kQueueSize events are waiting, further events are dropped until the next Render empties
    // the queue.
    if (midiInCount < (int32_t)kQueueSize) {
        midiInQueue[midiInCount] = {status, channel, data1, data2, offset};
        ++midiInCount;
    }
    unlockMidiIn();
}

OSStatus ZOX2AU::HandleMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t offset)
{
    queueMidiIn(status, channel, data1, data2, offset);
    // Each event is queued for the engine and also passed on to the base.
    return MusicDeviceBase::HandleMidiEvent(status, channel, data1, data2, offset);
}

namespace {

// A note parameter as a MIDI data byte: rounded and held to 0..127.
uint8_t midiByte(float v)
{
    // Negatives, zero and NaN give 0; for example 64.6 gives 65 and 200 gives 127.
    if (!(v > 0.f))
        return 0;
    if (v >= 127.f)
        return 127;
    return (uint8_t)std::lround(v);
}

}  // namespace

OSStatus ZOX2AU::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID group, NoteInstanceID* outNote,
                           uint32_t offset, const MusicDeviceNoteParams& params)
{
    const uint8_t key = midiByte(params.mPitch);
    // A note-on; the channel is the group's low four bits, so group 17 plays on channel 1.
    queueMidiIn(0x90, (uint8_t)(group & 0x0F), key, midiByte(params.mVelocity), offset);
    if (outNote)
        *outNote = key;
    return noErr;
}

OSStatus ZOX2AU::StopNote(MusicDeviceGroupID group, NoteInstanceID note, uint32_t offset)
{
    // Our notes are named by their keys: no other note can be stopped.
    if (note <= 127)
        queueMidiIn(0x80, (uint8_t)(group & 0x0F), (uint8_t)note, 0, offset);
    return noErr;
}

// ---- render ----

OSStatus ZOX2AU::Render(AudioUnitRenderActionFlags& ioFlags, const AudioTimeStamp&, uint32_t frames)
{
    AudioBufferList& buffers = GetOutput(0)->GetBufferList();
    // Nothing is taken from the queue on this path, so the events are rendered once the engine
    // lets a block in again.
    if (!engine->enterAudioBlock()) {
        // The engine's state is being restored: silence, the queued MIDI waits.
        if (buffers.mNumberBuffers != 2)
            return kAudioUnitErr_FormatNotSupported;
        for (uint32_t b = 0; b < 2; ++b)
            std::memset(buffers.mBuffers[b].mData, 0, sizeof(float) * frames);
        ioFlags |= kAudioUnitRenderAction_OutputIsSilence;
        return noErr;
    }
    // Events are copied to the stack so the lock is held only for the copy.
    QueuedMidiEvent events[kQueueSize];
    lockMidiIn();
    int count = midiInCount;
    if (count < 0)
        count = 0;
    if (count > (int)kQueueSize)
        count = kQueueSize;
    std::memcpy(events, midiInQueue, sizeof(QueuedMidiEvent) * (size_t)count);
    // The queue is emptied before the format check, so the events taken here are lost when that
    // check fails.
    midiInCount = 0;
    unlockMidiIn();

    if (buffers.mNumberBuffers != 2) {
        // Every path after a successful enterAudioBlock pairs it with leaveAudioBlock.
        engine->leaveAudioBlock();
        return kAudioUnitErr_FormatNotSupported;
    }

    // Stable: equal offsets keep their arrival order.
    for (bool swapped = true; swapped;) {
        // Only neighbours with strictly greater offsets swap: offsets 5, 2, 2 become 2, 2, 5, and
        // the two 2s keep their order.
        swapped = false;
        for (int i = 1; i < count; ++i)
            if (events[i - 1].offset > events[i].offset) {
                const QueuedMidiEvent e = events[i - 1];
                events[i - 1] = events[i];
                events[i] = e;
                swapped = true;
            }
    }

    // Sync mode 1 is "Host" in the preferences; the engine's tempo changes only when the host
    // reports one.
    if (engine->getSyncMode() == 1) {
        double tempo = 0.0;
        if (CallHostBeatAndTempo(nullptr, &tempo) == noErr)
            engine->setTempo(tempo);
    }
    // Set only when the stream's rate changed: the editor's dialogs read it
    // on their own thread while the unit renders.
    const float rate = (float)GetOutput(0)->GetStreamFormat().mSampleRate;
    if (rate != engine->getSampleRate())
        engine->setSampleRate(rate);
    engine->beginMidiOutSlice(0);
    // The view's Run/Stop and play presses, whole, before the first sample.
    engine->takeRunRequests();

    float* out[2] = {(float*)buffers.mBuffers[0].mData, (float*)buffers.mBuffers[1].mData};
    uint32_t p = 0;
    // Renders from p up to frame `to`, opening a MIDI-out slice at p, then advances both channel
    // pointers and p.
    auto renderTo = [&](uint32_t to) {
        engine->beginMidiOutSlice((int)p);
        engine->block_process(out, (int)(to - p), true);
        out[0] += to - p;
        out[1] += to - p;
        p = to;
    };
    for (int i = 0; i < count; ++i) {
        const QueuedMidiEvent& e = events[i];
        // Offsets past the slice are clamped to its end. With 512 frames and events at 100, 100
        // and 600, frames 0 to 100 are rendered, the two events are handled, and frames 100 to 512
        // are rendered. The last event is handled at the end, after which p equals frames and no
        // tail remains.
        const uint32_t o = e.offset < frames ? e.offset : frames;
        if (o > p)
            renderTo(o);
        // Channel and status keep only their low and high nibbles, and the data bytes keep 7 bits.
        engine->HandleMidi(e.channel & 0x0F, e.status & 0xF0, e.data1 & 0x7F, e.data2 & 0x7F);
        // Raised once the controller has moved its knob: the idle draws the new value.
        if ((e.status & 0xF0) == 0xB0)
            engine->setGuiShouldUpdate(1);
    }
    if (p < frames)
        renderTo(frames);

    ioFlags &= ~(AudioUnitRenderActionFlags)kAudioUnitRenderAction_OutputIsSilence;
    // Sent while the engine is still inside the audio block.
    sendEngineMidiOut();
    engine->leaveAudioBlock();
    return noErr;
}

void ZOX2AU::sendEngineMidiOut()
{
    int count = engine->getMidiOutputEventCount();
    // With no source the engine's output queue is left as it is.
    if (count <= 0 || !midiSource)
        return;
    if (count > (int)kQueueSize)
        count = kQueueSize;
    const VstMidiEvent* events = engine->getMidiOutputEvents();
    MIDIPacketList* list = reinterpret_cast<MIDIPacketList*>(packetBuffer);
    MIDIPacket* packet = MIDIPacketListInit(list);
    // The loop stops early if MIDIPacketListAdd returns null because packetBuffer is full. The
    // events not added are cleared with the rest below.
    for (int i = 0; i < count && packet; ++i) {
        const uint8_t bytes[3] = {(uint8_t)events[i].midiData[0], (uint8_t)events[i].midiData[1],
                                  (uint8_t)events[i].midiData[2]};
        // Small stamps lie in the past of the host clock: sent at once.
        const MIDITimeStamp time = (MIDITimeStamp)(int64_t)events[i].deltaFrames;
        packet = MIDIPacketListAdd(list, sizeof(packetBuffer), packet, time, 3, bytes);
    }
    MIDIReceived(midiSource, list);
    // The engine's queue is cleared after each send, whether every event fitted or not.
    engine->clearMidiOutputQueue();
}

// ---- the adapter's own MIDI out ----

int ZOX2AU::sendMidiMessage(uint64_t time, uint8_t status, uint8_t data1, uint8_t data2)
{
    // Returns 0 when there is no source and 1 once the message is handed to CoreMIDI.
    if (!midiSource)
        return 0;
    // Sized for exactly one three-byte packet.
    alignas(8) uint8_t buffer[MIDIPacketListSize(1, 3)];
    MIDIPacketList* list = reinterpret_cast<MIDIPacketList*>(buffer);
    const uint8_t bytes[3] = {status, data1, data2};
    MIDIPacketListAdd(list, sizeof(buffer), MIDIPacketListInit(list), time, 3, bytes);
    MIDIReceived(midiSource, list);
    return 1;
}

void ZOX2AU::addMidiOutEvent(uint64_t time, uint8_t status, uint8_t data1, uint8_t data2)
{
    // Events beyond kQueueSize are dropped.
    if (midiOutCount >= (int32_t)kQueueSize)
        return;
    // The status is split into its kind and its channel, and the time keeps only its low 32 bits.
    midiOutQueue[midiOutCount] = {(uint8_t)(status & 0xF0), (uint8_t)(status & 0x0F), data1, data2,
                                  (uint32_t)(time & 0xFFFFFFFFu)};
    ++midiOutCount;
}
