// The base classes through a component entry, with a small unit of the
// test's own: selectors, property sizes and formats, listeners, parameters
// and the base's state.
#include "aubase.h"
#include "auparameterlistener.h"
#include "autesthost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Two global parameters; counts the notes it is asked to start.
class TinyUnit : public MusicDeviceBase {
public:
    explicit TinyUnit(ComponentInstance instance) : MusicDeviceBase(instance, 0, 1)
    {
        CreateElements();
        Globals()->UseIndexedParameters(2);
    }
    uint32_t SupportedNumChannels(const AUChannelInfo** outInfo) override
    {
        static const AUChannelInfo stereo[1] = {{0, 2}};
        if (outInfo)
            *outInfo = stereo;
        return 1;
    }
    OSStatus StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID, NoteInstanceID*, uint32_t,
                       const MusicDeviceNoteParams& params) override
    {
        lastPitch = params.mPitch;
        ++notes;
        return noErr;
    }
    int notes = 0;
    float lastPitch = 0;
};

ComponentResult tinyEntry(ComponentParameters* params, void* storage)
{
    return ComponentEntryPoint<TinyUnit>::Dispatch(params, storage);
}

const ComponentDescription kTiny{fourCC("aumu"), fourCC("tiny"), fourCC("Test"), 0, 0};

TinyUnit& unitOf(AUTestHost& host)
{
    return *static_cast<TinyUnit*>(GetComponentInstanceStorage(host.unit()));
}

TEST(AUBaseEntry, SelectorsAndArguments)
{
    AUTestHost host(&tinyEntry, kTiny);
    ASSERT_EQ(host.openResult(), noErr);
    ComponentParameters unknown = componentCall(0x0777);
    EXPECT_EQ(CallComponent(host.unit(), unknown), badComponentSelector);
    ComponentParameters shortCall = componentCall(kAudioUnitGetParameterSelect, 0u, 0u);
    EXPECT_EQ(CallComponent(host.unit(), shortCall), paramErr);
    for (int16_t s : {(int16_t)kAudioUnitRenderSelect, (int16_t)kMusicDeviceMIDIEventSelect, (int16_t)0x0777}) {
        ComponentParameters canDo = componentCall(kComponentCanDoSelect, s);
        EXPECT_EQ(CallComponent(host.unit(), canDo), s == 0x0777 ? 0 : 1) << s;
    }

    // Notes reach the instrument only once it is initialised.
    EXPECT_EQ(host.midi(0x93, 60, 100), kAudioUnitErr_Uninitialized);
    ASSERT_EQ(host.initialize(), noErr);
    EXPECT_EQ(host.midi(0x93, 61, 100), noErr);
    EXPECT_EQ(host.midi(0x93, 62, 0), noErr);  // velocity 0 is a note-off
    EXPECT_EQ(unitOf(host).notes, 1);
    EXPECT_EQ(unitOf(host).lastPitch, 61.f);

    EXPECT_EQ(host.close(), noErr);
    EXPECT_EQ(host.close(), noErr);  // nothing left to close
    EXPECT_EQ(AudioUnitInitialize(nullptr), badComponentInstance);
}

TEST(AUBaseEntry, PropertySizesAndFormats)
{
    AUTestHost host(&tinyEntry, kTiny);
    uint32_t frames = 0;
    uint32_t size = 2;
    EXPECT_EQ(AudioUnitGetProperty(host.unit(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   &frames, &size),
              paramErr);
    size = 0;
    EXPECT_EQ(AudioUnitGetProperty(host.unit(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   nullptr, &size),
              noErr);
    EXPECT_EQ(size, sizeof(uint32_t));
    EXPECT_EQ(host.getProperty(kAudioUnitProperty_MaximumFramesPerSlice, frames), noErr);
    EXPECT_EQ(frames, AUBase::kDefaultMaxFramesPerSlice);

    AudioStreamBasicDescription f{};
    EXPECT_EQ(host.getProperty(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Output, 1),
              kAudioUnitErr_InvalidElement);
    EXPECT_EQ(host.getProperty(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Global, 0),
              kAudioUnitErr_InvalidScope);
    AudioStreamBasicDescription bad = floatStreamFormat(48000, 2);
    bad.mBitsPerChannel = 16;
    EXPECT_EQ(host.setProperty(kAudioUnitProperty_StreamFormat, bad, kAudioUnitScope_Output, 0),
              kAudioUnitErr_FormatNotSupported);
    EXPECT_EQ(host.setProperty(kAudioUnitProperty_SampleRate, -1.0, kAudioUnitScope_Output, 0),
              kAudioUnitErr_FormatNotSupported);
    EXPECT_EQ(host.setProperty(kAudioUnitProperty_SampleRate, 48000.0, kAudioUnitScope_Output, 0), noErr);
    ASSERT_EQ(host.getProperty(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Output, 0), noErr);
    EXPECT_EQ(f.mSampleRate, 48000.0);
    EXPECT_EQ(f.mChannelsPerFrame, 2u);

    uint32_t outputs = 0;
    EXPECT_EQ(host.getProperty(kAudioUnitProperty_ElementCount, outputs, kAudioUnitScope_Output), noErr);
    EXPECT_EQ(outputs, 1u);
    EXPECT_EQ(host.setProperty(kAudioUnitProperty_ElementCount, outputs, kAudioUnitScope_Output),
              kAudioUnitErr_PropertyNotWritable);

    // The base keeps formats fixed once initialised.
    ASSERT_EQ(host.initialize(), noErr);
    EXPECT_EQ(host.setOutputFormat(44100, 2), kAudioUnitErr_Initialized);
}

void countCalls(void* refCon, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement)
{
    static_cast<std::vector<AudioUnitPropertyID>*>(refCon)->push_back(id);
}

TEST(AUBaseEntry, PropertyListeners)
{
    AUTestHost host(&tinyEntry, kTiny);
    std::vector<AudioUnitPropertyID> heard, other;
    ASSERT_EQ(AudioUnitAddPropertyListener(host.unit(), kAudioUnitProperty_MaximumFramesPerSlice, &countCalls,
                                           &heard),
              noErr);
    ASSERT_EQ(AudioUnitAddPropertyListener(host.unit(), 64001, &countCalls, &other), noErr);
    host.setMaxFrames(512);
    unitOf(host).PropertyChanged(64001, kAudioUnitScope_Global, 0);
    EXPECT_EQ(heard, (std::vector<AudioUnitPropertyID>{kAudioUnitProperty_MaximumFramesPerSlice}));
    EXPECT_EQ(other, (std::vector<AudioUnitPropertyID>{64001}));
    ASSERT_EQ(AudioUnitRemovePropertyListenerWithUserData(host.unit(), 64001, &countCalls, &other), noErr);
    unitOf(host).PropertyChanged(64001, kAudioUnitScope_Global, 0);
    EXPECT_EQ(other.size(), 1u);
}

TEST(AUBaseEntry, ParametersAndState)
{
    AUTestHost host(&tinyEntry, kTiny);
    EXPECT_EQ(host.setParameter(1, 0.25f), noErr);
    EXPECT_EQ(host.setParameter(2, 0.25f), kAudioUnitErr_InvalidParameter);
    float v = 0;
    EXPECT_EQ(host.getParameter(0, &v, kAudioUnitScope_Global, 1), kAudioUnitErr_InvalidElement);

    OSStatus result = -1;
    std::unique_ptr<AUValue> state = host.saveState(&result);
    ASSERT_EQ(result, noErr);
    EXPECT_EQ(state->find("type")->value(), (double)fourCC("aumu"));
    EXPECT_EQ(state->find("subtype")->value(), (double)fourCC("tiny"));
    EXPECT_EQ(state->find("name")->text(), "Untitled");
    // Scope, count, then each id and value, big-endian.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0,    0,    0, 0,
                                           0, 0, 0, 1, 0x3E, 0x80, 0, 0};
    EXPECT_EQ(state->find("data")->bytes(), expected);

    AUTestHost other(&tinyEntry, kTiny);
    ASSERT_EQ(other.restoreState(*state), noErr);
    ASSERT_EQ(other.getParameter(1, &v), noErr);
    EXPECT_EQ(v, 0.25f);

    // A parameter block that promises more than it holds changes nothing.
    std::unique_ptr<AUValue> cut = state->copy();
    std::vector<uint8_t> bytes = expected;
    bytes.resize(bytes.size() - 1);
    cut->set("data", AUValue::data(bytes.data(), bytes.size()));
    other.setParameter(1, 0.5f);
    EXPECT_EQ(other.restoreState(*cut), kAudioUnitErr_InvalidPropertyValue);
    other.getParameter(1, &v);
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
    const AudioUnitParameter p{host.unit(), 1, kAudioUnitScope_Global, 0};
    AUEventListenerRef hostListener = nullptr;
    AUParameterListenerRef viewListener = nullptr;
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
    ASSERT_EQ(AUListenerAddParameter(viewListener, &viewObject, &p), noErr);

    AudioUnitEvent e{};
    e.mArgument.mParameter = p;
    e.mEventType = kAudioUnitEvent_BeginParameterChangeGesture;
    AUEventListenerNotify(nullptr, nullptr, &e);
    ASSERT_EQ(AUParameterSet(viewListener, &viewObject, &p, 0.75f, 0), noErr);  // not told back to the view
    e.mEventType = kAudioUnitEvent_ParameterValueChange;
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
    EXPECT_EQ(AUListenerDispose(viewListener), paramErr);
    AUParameterListenerNotify(nullptr, nullptr, &p);
    EXPECT_EQ(heard.values.size(), 1u);
    EXPECT_EQ(heard.events.size(), 5u);
    EXPECT_EQ(AUListenerDispose(hostListener), noErr);
}

}  // namespace
