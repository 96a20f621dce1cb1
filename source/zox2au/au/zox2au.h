// ZOX2AU: the Audio Unit music device of the 32-bit deliverable. It owns one
// engine and turns the Audio Unit calls into engine calls: rendering with
// sample-accurate MIDI, the 13 parameters, host tempo, state through the
// engine chunk, and the sequencer's MIDI out through a CoreMIDI source.
#pragma once

#include "aubase.h"
#include "coremidi.h"

#include <atomic>
#include <cstdint>
#include <memory>

class Zuz303Edit;

struct QueuedMidiEvent {
    uint8_t status;   // high nibble of the status byte
    uint8_t channel;  // 0..15
    uint8_t data1;
    uint8_t data2;
    uint32_t offset;  // frame within the next render slice
};

class ZOX2AU : public MusicDeviceBase {
public:
    enum : uint32_t {
        kQueueSize = 64,
        kVersion = 0x00010009,
        kPropertyEnginePointer = 64000,  // Zuz303Edit*, for the view in this process
        kPropertyRefreshGui = 64001,     // raised by nothing; the view listens to it
        kNumParameters = 13,
    };
    static constexpr const char* kStateKey = "ZOX2-DATA-KEY";
    static constexpr const char* kSourceName = "ZOX2 MIDI Output";

    explicit ZOX2AU(ComponentInstance instance);
    ~ZOX2AU() override;

    OSStatus Version() override { return kVersion; }
    OSStatus Initialize() override;
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             uint32_t& outSize, bool& outWritable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* outData) override;
    OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          float& outValue) override;
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, float value,
                          uint32_t bufferOffset) override;
    OSStatus Render(AudioUnitRenderActionFlags& ioFlags, const AudioTimeStamp& timeStamp, uint32_t frames) override;
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) override;
    OSStatus SaveState(AUValue** outData) override;
    OSStatus RestoreState(const AUValue* data) override;
    OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id, AUValue** outStrings) override;
    int GetNumCustomUIComponents() override { return 1; }
    void GetUIComponentDescs(ComponentDescription* descs) override;
    bool SupportsTail() override { return false; }
    bool StreamFormatWritable(AudioUnitScope, AudioUnitElement) override { return true; }
    uint32_t SupportedNumChannels(const AUChannelInfo** outInfo) override;
    void SetMaxFramesPerSlice(uint32_t frames) override;
    OSStatus PrepareInstrument(MusicDeviceInstrumentID) override { return noErr; }
    OSStatus ReleaseInstrument(MusicDeviceInstrumentID) override { return noErr; }
    // A host's note calls join the MIDI input queue as a note-on and a
    // note-off on the group's channel; the note is named by its key.
    OSStatus StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID group, NoteInstanceID* outNote,
                       uint32_t offset, const MusicDeviceNoteParams& params) override;
    OSStatus StopNote(MusicDeviceGroupID group, NoteInstanceID note, uint32_t offset) override;
    OSStatus HandleMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2,
                             uint32_t offset) override;
    // MIDI notes are queued by HandleMidiEvent already.
    OSStatus HandleNoteOn(uint8_t, uint8_t, uint8_t, uint32_t) override { return noErr; }
    OSStatus HandleNoteOff(uint8_t, uint8_t, uint8_t, uint32_t) override { return noErr; }

    // Sends one 3-byte message through the source; 0 without one.
    virtual int sendMidiMessage(uint64_t time, uint8_t status, uint8_t data1, uint8_t data2);
    // Appends to the adapter's own output queue (kept, never sent), up to 64.
    virtual void addMidiOutEvent(uint64_t time, uint8_t status, uint8_t data1, uint8_t data2);

    Zuz303Edit* getEngine() { return engine; }

private:
    void Constructor();
    void lockMidiIn();
    void queueMidiIn(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t offset);
    void unlockMidiIn() { midiInLock.clear(std::memory_order_release); }
    void sendEngineMidiOut();

    Zuz303Edit* engine = nullptr;
    int32_t midiInCount = 0;
    int32_t midiOutCount = 0;
    QueuedMidiEvent midiInQueue[kQueueSize];
    QueuedMidiEvent midiOutQueue[kQueueSize];
    MIDIClientRef midiClient = 0;
    MIDIEndpointRef midiSource = 0;

    std::atomic_flag midiInLock = ATOMIC_FLAG_INIT;
    std::unique_ptr<AUValue> nameStrings[kNumParameters];  // the parameter names, kept for the host
    // The output packet list: 64 packets of three bytes as the list lays them out.
    alignas(8) uint8_t packetBuffer[MIDIPacketListSize(kQueueSize, 3)];
};

// The instrument's component description: 'aumu', 'Zox2', 'KvRn'.
const ComponentDescription& ZOX2AUDescription();

AU_COMPONENT_ENTRY ComponentResult ZOX2AUEntry(ComponentParameters* params, void* storage);
