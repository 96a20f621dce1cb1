// Parameters and properties through the component entry.
#include "aurig.h"

#include <cstring>

namespace {

using AUParameters = AURig;

TEST_F(AUParameters, ListAndInfos)
{
    auto host = open();
    uint32_t size = 0;
    bool writable = true;
    // The size is asked first so that a count other than 13 IDs stops the test before the list is
    // copied into the fixed array of 13 below.
    ASSERT_EQ(AudioUnitGetPropertyInfo(host->unit(), kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0,
                                       &size, &writable),
              noErr);
    ASSERT_EQ(size, 13 * sizeof(AudioUnitParameterID));
    AudioUnitParameterID ids[13];
    ASSERT_EQ(AudioUnitGetProperty(host->unit(), kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids,
                                   &size),
              noErr);
    // The IDs are dense and in order, so entry i holds ID i, from 0 through 12.
    for (uint32_t i = 0; i < 13; ++i)
        EXPECT_EQ(ids[i], i);

    // Each case pairs a scope and ID with the status the ParameterInfo query must return; a null
    // name marks a refused query, whose info fields are left unchecked.
    const struct {
        AudioUnitScope scope;
        AudioUnitParameterID id;
        OSStatus result;
        const char* name;  // as the engine spells it
    } cases[] = {
        {kAudioUnitScope_Global, 0, noErr, "Tune     "},
        {kAudioUnitScope_Global, 3, noErr, "Env.mod  "},
        {kAudioUnitScope_Global, 7, noErr, "Distortion"},
        {kAudioUnitScope_Global, 12, noErr, "HighpassFilter"},
        {kAudioUnitScope_Global, 13, kAudioUnitErr_InvalidParameter, nullptr},
        {kAudioUnitScope_Output, 0, kAudioUnitErr_InvalidParameter, nullptr},
        {kAudioUnitScope_Input, 3, kAudioUnitErr_InvalidParameter, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scope) + "/" + std::to_string(c.id));
        AudioUnitParameterInfo info{};
        // ID 13 is one past the last listed ID, and output or input scope is refused even for a
        // valid ID, so only global scope with IDs 0 to 12 answers.
        EXPECT_EQ(host->getProperty(kAudioUnitProperty_ParameterInfo, info, c.scope, c.id), c.result);
        if (!c.name)
            continue;
        EXPECT_STREQ(info.name, c.name);
        ASSERT_NE(info.cfNameString, nullptr);
        // The CF string carries the same text as the C name, trailing padding included.
        EXPECT_EQ(info.cfNameString->text(), c.name);
        // Every accepted parameter reports the same flag word, generic unit, 0 to 1 range and a
        // default of 0; for ID 3 that default is 0 even though a fresh engine holds 0.2.
        EXPECT_EQ(info.flags, 0xC8200001u);
        EXPECT_EQ(info.unit, (uint32_t)kAudioUnitParameterUnit_Generic);
        EXPECT_EQ(info.minValue, 0.f);
        EXPECT_EQ(info.maxValue, 1.f);
        EXPECT_EQ(info.defaultValue, 0.f);
    }
}

TEST_F(AUParameters, ValuesByScopeAndElement)
{
    auto host = ready();
    Zuz303Edit* engine = engineOf(*host);
    float v = -1.f;
    ASSERT_EQ(host->getParameter(3, &v), noErr);
    EXPECT_FLOAT_EQ(v, 0.2f);  // the fresh engine's Envmod
    // A nonzero element or a non-global scope is refused with InvalidPropertyValue, not the
    // InvalidParameter that ParameterInfo returns.
    EXPECT_EQ(host->getParameter(3, &v, kAudioUnitScope_Global, 1), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(host->getParameter(3, &v, kAudioUnitScope_Output, 0), kAudioUnitErr_InvalidPropertyValue);

    // Set at once, whatever the buffer offset; other scopes are ignored.
    EXPECT_EQ(AudioUnitSetParameter(host->unit(), 1, kAudioUnitScope_Global, 0, 0.3f, 200), noErr);
    // The offset of 200 frames is not held back for a render: the engine has the new value as soon
    // as the call returns.
    EXPECT_FLOAT_EQ(engine->getParameter(1), 0.3f);
    // This set and the next two report success yet change nothing: output scope, element 2, and ID
    // 400. The check below finds cutoff still at 0.3.
    EXPECT_EQ(host->setParameter(1, 0.9f, kAudioUnitScope_Output, 0), noErr);
    EXPECT_EQ(host->setParameter(1, 0.9f, kAudioUnitScope_Global, 2), noErr);
    EXPECT_EQ(host->setParameter(400, 0.9f), noErr);
    EXPECT_FLOAT_EQ(engine->getParameter(1), 0.3f);
    ASSERT_EQ(host->getParameter(1, &v), noErr);
    EXPECT_FLOAT_EQ(v, 0.3f);
}

TEST_F(AUParameters, DisplayTextLeavesTheEngineAlone)
{
    auto host = ready();
    Zuz303Edit* engine = engineOf(*host);
    host->setParameter(1, 0.5f);
    // The chunk covers programs and settings, so any side effect of formatting text would show as
    // a byte difference.
    const std::vector<uint8_t> before = chunkOf(*host);
    const float waveformBefore = engine->getParameter(10);

    const float squareish = 0.7f, quarter = 0.25f;
    const struct {
        AudioUnitParameterID id;
        const float* value;
        const char* text;
    } cases[] = {
        {10, &squareish, "Square"},
        {10, nullptr, "Sawtooth"},
        {1, &quarter, "25.0%"},
        {1, nullptr, "50.0%"},
        {12, &squareish, "On"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A null value pointer asks for the text of the current value: ID 1 gives "50.0%" after
        // the set to 0.5 above.
        AudioUnitParameterStringFromValue request{c.id, c.value, nullptr};
        ASSERT_EQ(host->getProperty(kAudioUnitProperty_ParameterStringFromValue, request), noErr);
        ASSERT_NE(request.outString, nullptr);
        EXPECT_EQ(request.outString->text(), c.text);
        // Each returned string belongs to the caller and is deleted here, once per case.
        delete request.outString;
    }
    EXPECT_EQ(engine->getParameter(10), waveformBefore);
    EXPECT_EQ(chunkOf(*host), before);  // programs and settings too
}

TEST_F(AUParameters, EnginePointerProperty)
{
    auto host = open();
    uint32_t size = 0;
    bool writable = false;
    ASSERT_EQ(AudioUnitGetPropertyInfo(host->unit(), ZOX2AU::kPropertyEnginePointer, kAudioUnitScope_Global, 0,
                                       &size, &writable),
              noErr);
    EXPECT_EQ(size, sizeof(void*));

    // A buffer that cannot hold the whole address gets nothing.
    unsigned char small[sizeof(void*)];
    // The buffer is filled with 0xAB and offered one byte short, so any partial write of the
    // address would change a byte that the loop below checks.
    std::memset(small, 0xAB, sizeof(small));
    uint32_t smallSize = sizeof(void*) - 1;
    EXPECT_EQ(AudioUnitGetProperty(host->unit(), ZOX2AU::kPropertyEnginePointer, kAudioUnitScope_Global, 0, small,
                                   &smallSize),
              paramErr);
    for (unsigned char b : small)
        EXPECT_EQ(b, 0xAB);

    Zuz303Edit* engine = engineOf(*host);
    ASSERT_NE(engine, nullptr);
    // The parameter set through the host is read back through the pointer, showing that the
    // pointer reaches the engine the unit drives.
    host->setParameter(4, 0.6f);
    EXPECT_FLOAT_EQ(engine->getParameter(4), 0.6f);

    ASSERT_EQ(AudioUnitGetPropertyInfo(host->unit(), ZOX2AU::kPropertyRefreshGui, kAudioUnitScope_Global, 0, &size,
                                       &writable),
              noErr);
    // The refresh property has zero size and is not writable, so it carries no data.
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(writable);
}

TEST_F(AUParameters, ComponentAnswers)
{
    auto host = open();
    ComponentParameters version = componentCall(kComponentVersionSelect);
    // The version comes back as the call's own result.
    EXPECT_EQ(CallComponent(host->unit(), version), 0x00010009);

    ComponentDescription view{};
    ASSERT_EQ(host->getProperty(kAudioUnitProperty_GetUIComponentList, view), noErr);
    EXPECT_EQ(view.componentType, fourCC("auvw"));
    EXPECT_EQ(view.componentSubType, fourCC("zox2"));
    EXPECT_EQ(view.componentManufacturer, fourCC("KvRn"));

    AUChannelInfo channels{};
    ASSERT_EQ(host->getProperty(kAudioUnitProperty_SupportedNumChannels, channels), noErr);
    // Zero inputs and two outputs: a unit that only produces stereo sound.
    EXPECT_EQ(channels.inChannels, 0);
    EXPECT_EQ(channels.outChannels, 2);

    AUValue* strings = nullptr;
    // Value strings are not offered even for ID 10, whose text names waveforms; tail time is not
    // offered either.
    EXPECT_EQ(host->getProperty(kAudioUnitProperty_ParameterValueStrings, strings, kAudioUnitScope_Global, 10),
              kAudioUnitErr_InvalidProperty);
    double tail = 0;
    EXPECT_EQ(host->getProperty(kAudioUnitProperty_TailTime, tail), kAudioUnitErr_InvalidProperty);
}

}  // namespace
