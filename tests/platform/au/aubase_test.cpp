// The base classes through a component entry, with a small unit of the
// test's own: selectors, property sizes and formats, listeners, parameters
// and the base's state.
#include "aubase.h"
#include "auparameterlistener.h"
#include "autesthost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "runloop.h"

namespace {

// Two global parameters; counts the notes it is asked to start.
class TinyUnit : public MusicDeviceBase {
public:
    // The parameter and element tests below expect two global parameters and exactly one output
    // element from this unit.
    explicit TinyUnit(ComponentInstance instance) : MusicDeviceBase(instance, 0, 1)
    {
        // Globals() is called only after CreateElements(). UseIndexedParameters(2) makes ids 0 and
        // 1 valid, so setting id 2 later fails with kAudioUnitErr_InvalidParameter.
        CreateElements();
        Globals()->UseIndexedParameters(2);
    }
    uint32_t SupportedNumChannels(const AUChannelInfo** outInfo) override
    {
        // The array is static so the pointer handed back stays valid after the call returns. Its
        // single entry means no inputs and two outputs, and the return value is the count of
        // entries.
        static const AUChannelInfo stereo[1] = {{0, 2}};
        // A null outInfo asks only for the count, so nothing is written in that case.
        if (outInfo)
            *outInfo = stereo;
        return 1;
    }
    OSStatus StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID group, NoteInstanceID* outNote, uint32_t,
                       const MusicDeviceNoteParams& params) override
    {
        // These values are recorded so the tests can check, through unitOf, what the base passed
        // down from a MIDI event or from MusicDeviceStartNote.
        lastPitch = params.mPitch;
        lastGroup = group;
        *outNote = 1000 + notes;
        ++notes;
        return noErr;
    }
    OSStatus StopNote(MusicDeviceGroupID, NoteInstanceID note, uint32_t) override
    {
        // Each stopped id is kept in order so a test can compare the whole list.
        stopped.push_back(note);
        return noErr;
    }
    OSStatus HandleSysEx(const uint8_t* data, uint32_t length) override
    {
        // The bytes are copied, so the comparison still works after the caller's array is gone.
        sysex.assign(data, data + length);
        return noErr;
    }
    // Channel c of every frame gets c + 1.
    OSStatus Render(AudioUnitRenderActionFlags&, const AudioTimeStamp&, uint32_t frames) override
    {
        // Every buffer is filled for all of its channels. With two mono buffers, buffer 0 is all 1
        // and buffer 1 is all 2. With one interleaved stereo buffer, the values run 1, 2, 1, 2 and
        // so on.
        AudioBufferList& b = GetOutput(0)->GetBufferList();
        for (uint32_t i = 0; i < b.mNumberBuffers; ++i) {
            const uint32_t channels = b.mBuffers[i].mNumberChannels;
            // This writes frames × channels floats, so each buffer must hold at least that many.
            // The base must supply such buffers when the host gives none.
            for (uint32_t k = 0; k < frames * channels; ++k)
                static_cast<float*>(b.mBuffers[i].mData)[k] = (float)(i * channels + k % channels + 1);
        }
        return noErr;
    }
    // These fields are read directly by the tests and are never reset between calls.
    int notes = 0;
    float lastPitch = 0;
    MusicDeviceGroupID lastGroup = 0;
    std::vector<NoteInstanceID> stopped;
    std::vector<uint8_t> sysex;
};

// This is handed to AUTestHost as the component's entry. Every selector goes through the base's
// dispatcher, which keeps the TinyUnit in the instance storage.
ComponentResult tinyEntry(ComponentParameters* params, void* storage)
{
    return ComponentEntryPoint<TinyUnit>::Dispatch(params, storage);
}

// The type and subtype come back in the saved state's "type" and "subtype" entries.
const ComponentDescription kTiny{fourCC("aumu"), fourCC("tiny"), fourCC("Test"), 0, 0};

TinyUnit& unitOf(AUTestHost& host)
{
    // The storage holds the TinyUnit made by the dispatcher, so the cast is valid only while the
    // host's unit is open.
    return *static_cast<TinyUnit*>(GetComponentInstanceStorage(host.unit()));
}

TEST(AUBaseEntry, SelectorsAndArguments)
{
    AUTestHost host(&tinyEntry, kTiny);
    ASSERT_EQ(host.openResult(), noErr);
    // Selector 0x0777 is not one the dispatcher knows.
    ComponentParameters unknown = componentCall(0x0777);
    EXPECT_EQ(CallComponent(host.unit(), unknown), badComponentSelector);
    // This call has fewer arguments than GetParameter takes, and the count is checked before
    // anything is read.
    ComponentParameters shortCall = componentCall(kAudioUnitGetParameterSelect, 0u, 0u);
    EXPECT_EQ(CallComponent(host.unit(), shortCall), paramErr);
    // CanDo answers 1 for each selector the instrument handles and 0 for the unknown one.
    for (int16_t s : {(int16_t)kAudioUnitRenderSelect, (int16_t)kMusicDeviceMIDIEventSelect,
                      (int16_t)kMusicDeviceSysExSelect, (int16_t)kMusicDeviceStartNoteSelect,
                      (int16_t)kMusicDeviceStopNoteSelect, (int16_t)0x0777}) {
        ComponentParameters canDo = componentCall(kComponentCanDoSelect, s);
        // The selector is streamed so that a failure names the selector that caused it.
        EXPECT_EQ(CallComponent(host.unit(), canDo), s == 0x0777 ? 0 : 1) << s;
    }

    // Notes reach the instrument only once it is initialised.
    EXPECT_EQ(host.midi(0x93, 60, 100), kAudioUnitErr_Uninitialized);
    // From this point MIDI events reach StartNote. Status 0x93 is a note-on on the fourth channel.
    ASSERT_EQ(host.initialize(), noErr);
    EXPECT_EQ(host.midi(0x93, 61, 100), noErr);
    // Velocity 0 stops instead of starting, so notes stays 1 and lastPitch keeps 61 from the
    // earlier event.
    EXPECT_EQ(host.midi(0x93, 62, 0), noErr);  // velocity 0 is a note-off
    EXPECT_EQ(unitOf(host).notes, 1);
    EXPECT_EQ(unitOf(host).lastPitch, 61.f);

    // The second close finds nothing to close and still reports noErr.
    EXPECT_EQ(host.close(), noErr);
    EXPECT_EQ(host.close(), noErr);  // nothing left to close
    // A null instance is refused before any dispatch.
    EXPECT_EQ(AudioUnitInitialize(nullptr), badComponentInstance);
}

TEST(AUBaseEntry, InterfaceNumbersAHostReliesOn)
{
    // Each row pairs one of our constants with the number a host sends or tests. Changing one of
    // our values would break that host silently, so the mismatch is caught here.
    const struct {
        const char* what;
        uint32_t ours, hosts;
    } cases[] = {
        {"values have strings", kAudioUnitParameterFlag_ValuesHaveStrings, 1u << 21},
        {"has a name string", kAudioUnitParameterFlag_HasCFNameString, 1u << 27},
        {"system exclusive", (uint32_t)kMusicDeviceSysExSelect, 0x0102},
        {"start note", (uint32_t)kMusicDeviceStartNoteSelect, 0x0105},
        {"stop note", (uint32_t)kMusicDeviceStopNoteSelect, 0x0106},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ours, c.hosts) << c.what;
}

TEST(AUBaseEntry, NoteAndSystemExclusiveSelectors)
{
    AUTestHost host(&tinyEntry, kTiny);
    // The initializer sets the instrument id, pitch 61.5 and velocity 90. Only the pitch and the
    // group passed beside it are checked.
    const MusicDeviceNoteParams note{2, 61.5f, 90.f};
    NoteInstanceID id = 0;
    const uint8_t message[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // All three note and system exclusive calls are refused before initialisation, and the unit
    // sees none of them.
    EXPECT_EQ(MusicDeviceStartNote(host.unit(), kMusicNoteEvent_UseGroupInstrument, 3, &id, 0, &note),
              kAudioUnitErr_Uninitialized);
    EXPECT_EQ(MusicDeviceStopNote(host.unit(), 3, 1000, 0), kAudioUnitErr_Uninitialized);
    EXPECT_EQ(MusicDeviceSysEx(host.unit(), message, sizeof message), kAudioUnitErr_Uninitialized);
    ASSERT_EQ(host.initialize(), noErr);

    // A missing out id or missing note parameters is refused with paramErr before StartNote runs.
    // That is why the next successful call still gets 1000.
    EXPECT_EQ(MusicDeviceStartNote(host.unit(), kMusicNoteEvent_UseGroupInstrument, 3, nullptr, 0, &note), paramErr);
    EXPECT_EQ(MusicDeviceStartNote(host.unit(), kMusicNoteEvent_UseGroupInstrument, 3, &id, 0, nullptr), paramErr);
    ASSERT_EQ(MusicDeviceStartNote(host.unit(), kMusicNoteEvent_UseGroupInstrument, 3, &id, 0, &note), noErr);
    EXPECT_EQ(id, 1000u);
    EXPECT_EQ(unitOf(host).lastPitch, 61.5f);
    EXPECT_EQ(unitOf(host).lastGroup, 3u);
    EXPECT_EQ(MusicDeviceStopNote(host.unit(), 3, id, 0), noErr);
    // The id returned by StartNote is the one the unit is asked to stop.
    EXPECT_EQ(unitOf(host).stopped, std::vector<NoteInstanceID>{1000});

    // Null data with a nonzero length is refused without reaching HandleSysEx.
    EXPECT_EQ(MusicDeviceSysEx(host.unit(), nullptr, 4), paramErr);
    EXPECT_EQ(MusicDeviceSysEx(host.unit(), message, sizeof message), noErr);
    EXPECT_EQ(unitOf(host).sysex, std::vector<uint8_t>(message, message + sizeof message));
    // A stop-note call without its final argument is too short for the selector.
    ComponentParameters shortCall = componentCall(kMusicDeviceStopNoteSelect, 3u, 1000u);
    EXPECT_EQ(CallComponent(host.unit(), shortCall), paramErr);
}

TEST(AUBaseEntry, HostsWithoutBuffersGetTheUnitsOwn)
{
    // Null data pointers in every buffer: the unit renders into buffers of its
    // own, made before rendering, and the host's list points at them after.
    const struct {
        bool interleaved;
        uint32_t buffers, channelsPerBuffer;
    } cases[] = {{false, 2, 1}, {true, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interleaved);
        AUTestHost host(&tinyEntry, kTiny);
        ASSERT_EQ(host.setOutputFormat(48000, 2, c.interleaved), noErr);
        // This caps slices at 64 frames, which is what the buffers made at initialisation are
        // sized for.
        ASSERT_EQ(host.setMaxFrames(64), noErr);
        AudioBufferList list{};
        list.mNumberBuffers = c.buffers;
        // Rendering before initialisation fails and leaves the list's pointers null.
        EXPECT_EQ(host.renderInto(list, 16), kAudioUnitErr_Uninitialized);
        ASSERT_EQ(host.initialize(), noErr);

        // For 48 frames each buffer reports 48 × channels × 4 bytes: 192 bytes for a mono buffer
        // and 384 for the interleaved stereo one.
        ASSERT_EQ(host.renderInto(list, 48), noErr);
        std::vector<float> expected;
        for (uint32_t i = 0; i < c.buffers; ++i) {
            const AudioBuffer& b = list.mBuffers[i];
            ASSERT_NE(b.mData, nullptr);
            EXPECT_EQ(b.mNumberChannels, c.channelsPerBuffer);
            EXPECT_EQ(b.mDataByteSize, 48 * c.channelsPerBuffer * sizeof(float));
            const float* data = static_cast<const float*>(b.mData);
            for (uint32_t k = 0; k < 48 * c.channelsPerBuffer; ++k)
                ASSERT_EQ(data[k], (float)(i * c.channelsPerBuffer + k % c.channelsPerBuffer + 1)) << k;
        }
        if (c.buffers == 2) {
            // Separate buffers must not share storage, or one channel would overwrite the other.
            EXPECT_NE(list.mBuffers[0].mData, list.mBuffers[1].mData);
        }

        // The same buffers every call, up to the most frames a slice has.
        AudioBufferList again{};
        again.mNumberBuffers = c.buffers;
        // 64 frames is exactly the maximum, so it is accepted, and the pointers match those of the
        // earlier call.
        ASSERT_EQ(host.renderInto(again, 64), noErr);
        EXPECT_EQ(again.mBuffers[0].mData, list.mBuffers[0].mData);
        AudioBufferList tooMany{};
        tooMany.mNumberBuffers = c.buffers;
        // 65 is one frame over setMaxFrames(64), so the call is refused.
        EXPECT_EQ(host.renderInto(tooMany, 65), kAudioUnitErr_TooManyFramesToProcess);
    }

    // Some buffers with data and some without: refused, the host's untouched.
    AUTestHost host(&tinyEntry, kTiny);
    ASSERT_EQ(host.initialize(), noErr);
    std::vector<float> left(32, 7.f);
    AudioBufferList mixed{};
    mixed.mNumberBuffers = 2;
    // Only the first buffer gets data and the second stays null. A partly supplied list is
    // rejected rather than filled in.
    mixed.mBuffers[0] = {1, 32 * sizeof(float), left.data()};
    EXPECT_EQ(host.renderInto(mixed, 32), paramErr);
    // The host's samples still hold 7 and the null pointer is left as it was, so the refusal wrote
    // nothing.
    EXPECT_EQ(left, std::vector<float>(32, 7.f));
    EXPECT_EQ(mixed.mBuffers[1].mData, nullptr);

    // A slice too large for buffers of its own fails to initialise.
    AUTestHost huge(&tinyEntry, kTiny);
    // Setting the largest frame count is accepted. The allocation it would need fails only at
    // initialisation.
    ASSERT_EQ(huge.setMaxFrames(0xFFFFFFFFu), noErr);
    EXPECT_EQ(huge.initialize(), memFullErr);
    AudioBufferList none{};
    none.mNumberBuffers = 2;
    // A failed initialisation leaves the unit uninitialised, so rendering is still refused.
    EXPECT_EQ(huge.renderInto(none, 16), kAudioUnitErr_Uninitialized);
}

TEST(AUBaseEntry, PropertySizesAndFormats)
{
    AUTestHost host(&tinyEntry, kTiny);
    uint32_t frames = 0;
    // Two bytes cannot hold the uint32_t property, so the call fails instead of writing a partial
    // value.
    uint32_t size = 2;
    EXPECT_EQ(AudioUnitGetProperty(host.unit(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   &frames, &size),
              paramErr);
    size = 0;
    // A null data pointer with size 0 asks only for the size, which comes back as 4.
    EXPECT_EQ(AudioUnitGetProperty(host.unit(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   nullptr, &size),
              noErr);
    EXPECT_EQ(size, sizeof(uint32_t));
    EXPECT_EQ(host.getProperty(kAudioUnitProperty_MaximumFramesPerSlice, frames), noErr);
    EXPECT_EQ(frames, AUBase::kDefaultMaxFramesPerSlice);

    AudioStreamBasicDescription f{};
    // The unit has only output element 0, so element 1 is invalid.
    EXPECT_EQ(host.getProperty(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Output, 1),
              kAudioUnitErr_InvalidElement);
    // The global scope has no stream format, so the call is refused.
    EXPECT_EQ(host.getProperty(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Global, 0),
              kAudioUnitErr_InvalidScope);
    AudioStreamBasicDescription bad = floatStreamFormat(48000, 2);
    // A 16-bit float description is rejected by the format check.
    bad.mBitsPerChannel = 16;
    EXPECT_EQ(host.setProperty(kAudioUnitProperty_StreamFormat, bad, kAudioUnitScope_Output, 0),
              kAudioUnitErr_FormatNotSupported);
    // A negative sample rate is refused, just like a bad format.
    EXPECT_EQ(host.setProperty(kAudioUnitProperty_SampleRate, -1.0, kAudioUnitScope_Output, 0),
              kAudioUnitErr_FormatNotSupported);
    // Changing the rate alone keeps the rest of the output format, including its two channels.
    EXPECT_EQ(host.setProperty(kAudioUnitProperty_SampleRate, 48000.0, kAudioUnitScope_Output, 0), noErr);
    ASSERT_EQ(host.getProperty(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Output, 0), noErr);
    EXPECT_EQ(f.mSampleRate, 48000.0);
    EXPECT_EQ(f.mChannelsPerFrame, 2u);

    uint32_t outputs = 0;
    EXPECT_EQ(host.getProperty(kAudioUnitProperty_ElementCount, outputs, kAudioUnitScope_Output), noErr);
    EXPECT_EQ(outputs, 1u);
    // The element count can be read but not written.
    EXPECT_EQ(host.setProperty(kAudioUnitProperty_ElementCount, outputs, kAudioUnitScope_Output),
              kAudioUnitErr_PropertyNotWritable);

    // The base keeps formats fixed once initialised.
    ASSERT_EQ(host.initialize(), noErr);
    // After initialisation a format change is refused, even one with the same channel count.
    EXPECT_EQ(host.setOutputFormat(44100, 2), kAudioUnitErr_Initialized);
}

void countCalls(void* refCon, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement)
{
    // refCon is the vector passed at registration, and the callback appends the property id it was
    // told about.
    static_cast<std::vector<AudioUnitPropertyID>*>(refCon)->push_back(id);
}

TEST(AUBaseEntry, PropertyListeners)
{
    AUTestHost host(&tinyEntry, kTiny);
    std::vector<AudioUnitPropertyID> heard, other;
    ASSERT_EQ(AudioUnitAddPropertyListener(host.unit(), kAudioUnitProperty_MaximumFramesPerSlice, &countCalls,
                                           &heard),
              noErr);
    // 64001 is a property id of the test's own. Listeners are kept per id, so each vector hears
    // only its own property.
    ASSERT_EQ(AudioUnitAddPropertyListener(host.unit(), 64001, &countCalls, &other), noErr);
    // Changing the maximum frames through the property notifies its listener without any explicit
    // PropertyChanged.
    host.setMaxFrames(512);
    unitOf(host).PropertyChanged(64001, kAudioUnitScope_Global, 0);
    EXPECT_EQ(heard, (std::vector<AudioUnitPropertyID>{kAudioUnitProperty_MaximumFramesPerSlice}));
    EXPECT_EQ(other, (std::vector<AudioUnitPropertyID>{64001}));
    // Removal matches both the callback and the user data.
    ASSERT_EQ(AudioUnitRemovePropertyListenerWithUserData(host.unit(), 64001, &countCalls, &other), noErr);
    unitOf(host).PropertyChanged(64001, kAudioUnitScope_Global, 0);
    // After removal a further change is not delivered, so the size stays 1.
    EXPECT_EQ(other.size(), 1u);
}

TEST(AUBaseEntry, ParametersAndState)
{
    AUTestHost host(&tinyEntry, kTiny);
    EXPECT_EQ(host.setParameter(1, 0.25f), noErr);
    // Only ids 0 and 1 exist, so id 2 is refused.
    EXPECT_EQ(host.setParameter(2, 0.25f), kAudioUnitErr_InvalidParameter);
    float v = 0;
    // Global scope has only element 0.
    EXPECT_EQ(host.getParameter(0, &v, kAudioUnitScope_Global, 1), kAudioUnitErr_InvalidElement);

    OSStatus result = -1;
    std::unique_ptr<AUValue> state = host.saveState(&result);
    ASSERT_EQ(result, noErr);
    EXPECT_EQ(state->find("type")->value(), (double)fourCC("aumu"));
    EXPECT_EQ(state->find("subtype")->value(), (double)fourCC("tiny"));
    // No preset has been chosen, so the saved name is the default.
    EXPECT_EQ(state->find("name")->text(), "Untitled");
    // Scope, count, then each id and value, big-endian.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0,    0,    0, 0,
                                           0, 0, 0, 1, 0x3E, 0x80, 0, 0};
    EXPECT_EQ(state->find("data")->bytes(), expected);

    AUTestHost other(&tinyEntry, kTiny);
    // The state restores into a separate, fresh unit.
    ASSERT_EQ(other.restoreState(*state), noErr);
    ASSERT_EQ(other.getParameter(1, &v), noErr);
    EXPECT_EQ(v, 0.25f);

    // A parameter block that promises more than it holds changes nothing.
    std::unique_ptr<AUValue> cut = state->copy();
    std::vector<uint8_t> bytes = expected;
    // Dropping the last byte leaves the count promising two pairs with only 23 bytes present.
    bytes.resize(bytes.size() - 1);
    cut->set("data", AUValue::data(bytes.data(), bytes.size()));
    other.setParameter(1, 0.5f);
    EXPECT_EQ(other.restoreState(*cut), kAudioUnitErr_InvalidPropertyValue);
    other.getParameter(1, &v);
    // Parameter 1 keeps the 0.5 set just before, so nothing in the block was applied.
    EXPECT_EQ(v, 0.5f);
}

struct Heard {
    std::vector<std::pair<AudioUnitEventType, float>> events;  // what the host's event listener heard
    std::vector<float> values;                                 // what the view's parameter listener heard
};

void hostHears(void* refCon, void*, const AudioUnitEvent* event, uint64_t, AudioUnitParameterValue value)
{
    static_cast<Heard*>(refCon)->events.push_back({event->mEventType, value});
}

void viewHears(void* refCon, void*, const AudioUnitParameter*, AudioUnitParameterValue value)
{
    static_cast<Heard*>(refCon)->values.push_back(value);
}

TEST(AUBaseEntry, ParameterListenersAndGestures)
{
    // A view edits parameter 1 with a gesture around a value change; the
    // host records all three, the view hears changes that others post.
    AUTestHost host(&tinyEntry, kTiny);
    Heard heard;
    // The fields are the unit, parameter id 1, global scope and element 0.
    const AudioUnitParameter p{host.unit(), 1, kAudioUnitScope_Global, 0};
    AUEventListenerRef hostListener = nullptr;
    AUParameterListenerRef viewListener = nullptr;
    // Zero intervals are passed so the events are not merged in time.
    ASSERT_EQ(AUEventListenerCreate(&hostHears, &heard, nullptr, nullptr, 0.f, 0.f, &hostListener), noErr);
    ASSERT_EQ(AUListenerCreate(&viewHears, &heard, nullptr, nullptr, 0.f, &viewListener), noErr);
    for (AudioUnitEventType type : {kAudioUnitEvent_BeginParameterChangeGesture, kAudioUnitEvent_ParameterValueChange,
                                    kAudioUnitEvent_EndParameterChangeGesture}) {
        AudioUnitEvent e{};
        e.mEventType = type;
        e.mArgument.mParameter = p;
        ASSERT_EQ(AUEventListenerAddEventType(hostListener, nullptr, &e), noErr);
    }
    int viewObject = 0;
    // The address of viewObject identifies the view. A set made with that same object is not sent
    // back to it.
    ASSERT_EQ(AUListenerAddParameter(viewListener, &viewObject, &p), noErr);

    AudioUnitEvent e{};
    e.mArgument.mParameter = p;
    e.mEventType = kAudioUnitEvent_BeginParameterChangeGesture;
    // The begin gesture carries the parameter's current value, which is still 0 at this point.
    AUEventListenerNotify(nullptr, nullptr, &e);
    // The set itself posts a value change that the host hears as the first 0.75 entry.
    ASSERT_EQ(AUParameterSet(viewListener, &viewObject, &p, 0.75f, 0), noErr);  // not told back to the view
    e.mEventType = kAudioUnitEvent_ParameterValueChange;
    // This explicit notify is the second 0.75 the host hears, and it is the only value the view
    // hears.
    AUEventListenerNotify(nullptr, nullptr, &e);
    e.mEventType = kAudioUnitEvent_EndParameterChangeGesture;
    AUEventListenerNotify(nullptr, nullptr, &e);
    const AudioUnitParameter other{host.unit(), 0, kAudioUnitScope_Global, 0};
    AUParameterListenerNotify(nullptr, nullptr, &other);  // nobody listens to parameter 0

    const std::vector<std::pair<AudioUnitEventType, float>> expected = {
        {kAudioUnitEvent_BeginParameterChangeGesture, 0.f},
        {kAudioUnitEvent_ParameterValueChange, 0.75f},
        {kAudioUnitEvent_ParameterValueChange, 0.75f},
        {kAudioUnitEvent_EndParameterChangeGesture, 0.75f}};
    EXPECT_EQ(heard.events, expected);
    EXPECT_EQ(heard.values, std::vector<float>{0.75f});

    EXPECT_EQ(AUListenerDispose(viewListener), noErr);
    // Disposing the same listener twice fails the second time.
    EXPECT_EQ(AUListenerDispose(viewListener), paramErr);
    // Once disposed, the view hears nothing more, while the host records a fifth event.
    AUParameterListenerNotify(nullptr, nullptr, &p);
    EXPECT_EQ(heard.values.size(), 1u);
    EXPECT_EQ(heard.events.size(), 5u);
    EXPECT_EQ(AUListenerDispose(hostListener), noErr);
}

struct HeardOnLoop {
    // This is the thread whose run loop is expected to deliver every callback, the test's own.
    std::thread::id thread;
    std::vector<std::pair<AudioUnitParameterID, float>> values;
    std::vector<AudioUnitEventType> events;
    bool elsewhere = false;  // a call on another thread than the listener's loop
};

void valueOnLoop(void* refCon, void*, const AudioUnitParameter* p, AudioUnitParameterValue value)
{
    auto* heard = static_cast<HeardOnLoop*>(refCon);
    // The flag stays set once any call arrives on another thread.
    heard->elsewhere |= std::this_thread::get_id() != heard->thread;
    heard->values.push_back({p->mParameterID, value});
}

void eventOnLoop(void* refCon, void*, const AudioUnitEvent* e, uint64_t, AudioUnitParameterValue)
{
    auto* heard = static_cast<HeardOnLoop*>(refCon);
    heard->elsewhere |= std::this_thread::get_id() != heard->thread;
    heard->events.push_back(e->mEventType);
}

TEST(AUBaseEntry, ChangesFromAnotherThreadWaitForTheListenersLoop)
{
    AUTestHost host(&tinyEntry, kTiny);
    const AudioUnitParameter p0{host.unit(), 0, kAudioUnitScope_Global, 0}, p1{host.unit(), 1, kAudioUnitScope_Global, 0};
    HeardOnLoop heard;
    heard.thread = std::this_thread::get_id();
    AUParameterListenerRef values = nullptr;
    AUEventListenerRef gestures = nullptr;
    // Both listeners are created on the test thread, so their deliveries are tied to its loop.
    ASSERT_EQ(AUListenerCreate(&valueOnLoop, &heard, nullptr, nullptr, 0.f, &values), noErr);
    ASSERT_EQ(AUEventListenerCreate(&eventOnLoop, &heard, nullptr, nullptr, 0.f, 0.f, &gestures), noErr);
    // Listening starts for p0 before p1. Delivery order below still puts p1 first, because p1 was
    // changed first on the other thread.
    ASSERT_EQ(AUListenerAddParameter(values, nullptr, &p0), noErr);
    ASSERT_EQ(AUListenerAddParameter(values, nullptr, &p1), noErr);
    for (AudioUnitEventType type : {kAudioUnitEvent_BeginParameterChangeGesture, kAudioUnitEvent_ParameterValueChange,
                                    kAudioUnitEvent_EndParameterChangeGesture}) {
        AudioUnitEvent e{};
        e.mEventType = type;
        e.mArgument.mParameter = p1;
        ASSERT_EQ(AUEventListenerAddEventType(gestures, nullptr, &e), noErr);
    }

    auto gesture = [&](AudioUnitEventType type) {
        AudioUnitEvent e{};
        e.mEventType = type;
        e.mArgument.mParameter = p1;
        AUEventListenerNotify(nullptr, nullptr, &e);
    };
    std::thread other([&] {
        gesture(kAudioUnitEvent_BeginParameterChangeGesture);
        for (int i = 1; i <= 50; ++i) {
            // p1 ends the loop at 50 / 50 = 1.0, and p0 at 50 / 100 = 0.5.
            AUParameterSet(nullptr, nullptr, &p1, (float)i / 50, 0);
            AUParameterSet(nullptr, nullptr, &p0, (float)i / 100, 0);
        }
        gesture(kAudioUnitEvent_EndParameterChangeGesture);
        gesture(kAudioUnitEvent_BeginParameterChangeGesture);
        AUParameterSet(nullptr, nullptr, &p1, 0.25f, 0);
        gesture(kAudioUnitEvent_EndParameterChangeGesture);
    });
    // After the join every change has been made, but none has been delivered.
    other.join();
    // The unit has the values; the listeners have heard nothing yet.
    float v = 0;
    ASSERT_EQ(host.getParameter(1, &v), noErr);
    // The unit's value is set at once, even though listeners wait for the loop.
    EXPECT_EQ(v, 0.25f);
    EXPECT_TRUE(heard.values.empty());
    EXPECT_TRUE(heard.events.empty());

    // Pending deliveries run here on the test thread, which is why elsewhere stays false.
    runloop::runSignalledSources();
    EXPECT_FALSE(heard.elsewhere);
    // One call per parameter with its latest value; each gesture in its place.
    const std::vector<std::pair<AudioUnitParameterID, float>> expectedValues = {{1, 0.25f}, {0, 0.5f}};
    // Each parameter is delivered once with its last value: p1 at 0.25 from the second gesture and
    // p0 at 0.5.
    EXPECT_EQ(heard.values, expectedValues);
    const std::vector<AudioUnitEventType> expectedEvents = {
        kAudioUnitEvent_BeginParameterChangeGesture, kAudioUnitEvent_ParameterValueChange,
        kAudioUnitEvent_EndParameterChangeGesture,   kAudioUnitEvent_BeginParameterChangeGesture,
        kAudioUnitEvent_ParameterValueChange,        kAudioUnitEvent_EndParameterChangeGesture};
    // The 50 changes inside the first gesture reach the event listener as one value change between
    // its begin and end.
    EXPECT_EQ(heard.events, expectedEvents);
    runloop::runSignalledSources();
    // A second run finds nothing pending, so nothing is delivered twice.
    EXPECT_EQ(heard.values.size(), 2u);

    // What waits for a listener that is disposed or stops listening is dropped.
    std::thread more([&] {
        AUParameterSet(nullptr, nullptr, &p1, 0.5f, 0);
        AUParameterSet(nullptr, nullptr, &p0, 0.5f, 0);
    });
    more.join();
    // Removing p0 and disposing the event listener before the loop runs drops their pending
    // deliveries.
    ASSERT_EQ(AUListenerRemoveParameter(values, nullptr, &p0), noErr);
    ASSERT_EQ(AUListenerDispose(gestures), noErr);
    runloop::runSignalledSources();
    EXPECT_EQ(heard.values.back(), (std::pair<AudioUnitParameterID, float>{1, 0.5f}));
    // Only p1's 0.5 arrives, bringing the total to three. The event count stays at six.
    EXPECT_EQ(heard.values.size(), 3u);
    EXPECT_EQ(heard.events.size(), expectedEvents.size());
    EXPECT_EQ(AUListenerDispose(values), noErr);
}

}  // namespace
