// Rendering through the component entry: MIDI split at its offsets, the
// input queue's bound, host tempo, and the calls a render refuses.
#include "aurig.h"

#include <cmath>

namespace {

struct Note {
    uint8_t key;
    uint32_t offset;
};

std::vector<float> append(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

double rms(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += (double)x[i] * x[i];
    return std::sqrt(sum / (double)(to - from));
}

using AURender = AURig;

TEST_F(AURender, EventsSplitTheSliceAtTheirOffsets)
{
    // Notes at 100 and 300 of 512 frames, sent out of order, sound as when
    // the host itself renders 100, 200 and 212 frames with a note before each.
    auto one = ready(kPlayNotes);
    ASSERT_EQ(one->midi(0x90, 57, 100, 300), noErr);
    ASSERT_EQ(one->midi(0x90, 45, 100, 100), noErr);
    std::vector<float> left, right;
    ASSERT_EQ(one->render(512, &left, &right), noErr);

    auto split = ready(kPlayNotes);
    std::vector<float> l1, l2, l3, r1, r2, r3;
    ASSERT_EQ(split->render(100, &l1, &r1), noErr);
    split->midi(0x90, 45, 100, 0);
    ASSERT_EQ(split->render(200, &l2, &r2), noErr);
    split->midi(0x90, 57, 100, 0);
    ASSERT_EQ(split->render(212, &l3, &r3), noErr);

    EXPECT_EQ(left, append(append(l1, l2), l3));
    EXPECT_EQ(right, left);
    EXPECT_LT(rms(left, 0, 100), 1e-6);
    EXPECT_GT(rms(left, 100, 300), 1e-3);
    EXPECT_EQ(engineOf(*one)->getLastNote(), 57);
    EXPECT_FALSE(one->lastFlags & kAudioUnitRenderAction_OutputIsSilence);
}

TEST_F(AURender, EventOrderWithinASlice)
{
    const struct {
        const char* what;
        std::vector<Note> notes;  // in arrival order
        int lastNote;
    } cases[] = {
        {"equal offsets keep their arrival order", {{45, 50}, {57, 50}}, 57},
        {"the same, the other way", {{57, 50}, {45, 50}}, 45},
        {"offset 0 and a later one", {{45, 0}, {57, 10}}, 57},
        {"later offset wins over arrival", {{57, 400}, {45, 10}}, 57},
        {"an offset past the slice comes last", {{57, 900}, {45, 511}}, 57},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto host = ready(kPlayNotes);
        for (const Note& n : c.notes)
            host->midi(0x90, n.key, 100, n.offset);
        ASSERT_EQ(host->render(512), noErr);
        EXPECT_EQ(engineOf(*host)->getLastNote(), c.lastNote);
    }

    // Past the slice: the whole slice is rendered before the note.
    auto late = ready(kPlayNotes);
    auto none = ready(kPlayNotes);
    late->midi(0x90, 45, 100, 512);
    std::vector<float> withLate, without;
    late->render(512, &withLate);
    none->render(512, &without);
    EXPECT_EQ(withLate, without);
    EXPECT_EQ(engineOf(*late)->getLastNote(), 45);
}

TEST_F(AURender, InputQueueHoldsSixtyFourEventsPerCycle)
{
    auto host = ready(kPlayNotes);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(host->midi(0x90, 45, 100, (uint32_t)i), noErr);
    for (int i = 0; i < 200; ++i)  // dropped without a word
        EXPECT_EQ(host->midi(0x90, 60, 100, 100), noErr);
    ASSERT_EQ(host->render(512), noErr);
    EXPECT_EQ(engineOf(*host)->getLastNote(), 45);

    // The next cycle has room again.
    host->midi(0x90, 60, 100, 0);
    ASSERT_EQ(host->render(64), noErr);
    EXPECT_EQ(engineOf(*host)->getLastNote(), 60);
}

TEST_F(AURender, ControllerRaisesTheEditorRefresh)
{
    auto host = ready();
    Zuz303Edit* engine = engineOf(*host);
    engine->setGuiShouldUpdate(0);
    host->midi(0x90, 45, 100, 0);
    EXPECT_EQ(engine->getGuiShouldUpdate(), 0);
    ASSERT_EQ(host->render(64), noErr);
    engine->setGuiShouldUpdate(0);  // the note may have selected a pattern
    // Raised once the render has moved the knob, not when the message comes in.
    const float cutoff = engine->getParameter(kParamCutoff);
    host->midi(0xB0, 74, 64, 0);
    EXPECT_EQ(engine->getGuiShouldUpdate(), 0);
    EXPECT_FLOAT_EQ(engine->getParameter(kParamCutoff), cutoff);
    ASSERT_EQ(host->render(64), noErr);
    EXPECT_FLOAT_EQ(engine->getParameter(kParamCutoff), 64 / 127.f);
    EXPECT_EQ(engine->getGuiShouldUpdate(), 1);
}

TEST_F(AURender, MidiBeforeInitializeIsRefusedAndForgotten)
{
    auto host = open(kPlayNotes);
    const int before = engineOf(*host)->getLastNote();
    EXPECT_EQ(host->midi(0x90, 57, 100, 0), kAudioUnitErr_Uninitialized);
    EXPECT_EQ(host->render(64), kAudioUnitErr_Uninitialized);
    ASSERT_EQ(host->initialize(), noErr);
    ASSERT_EQ(host->render(64), noErr);
    EXPECT_EQ(engineOf(*host)->getLastNote(), before);
}

TEST_F(AURender, HostTempoInSyncMode)
{
    const struct {
        const char* config;
        bool answer;
        double tempo;
        int questions;
    } cases[] = {
        {"SyncMode = 1\n", true, 140.0, 1},
        {"SyncMode = 1\n", false, 120.0, 0},
        {"SyncMode = 0\n", true, 120.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config + std::to_string(c.answer));
        auto host = ready(c.config);
        if (c.answer) {
            ASSERT_EQ(host->answerTempo(140.0), noErr);
        }
        ASSERT_EQ(host->render(1), noErr);
        EXPECT_DOUBLE_EQ(engineOf(*host)->getTempo(), c.tempo);
        EXPECT_EQ(host->tempoQuestions, c.questions);
    }
}

TEST_F(AURender, RefusedRenders)
{
    // Each case changes a well-formed stereo call; a refused call leaves the
    // host's buffers as they were.
    const float kFill = 7.f;
    const struct {
        const char* what;
        OSStatus result;
        uint32_t frames;
        void (*change)(AudioBufferList&);
    } cases[] = {
        {"well formed", noErr, 256, [](AudioBufferList&) {}},
        {"more frames than the maximum", kAudioUnitErr_TooManyFramesToProcess, 257, [](AudioBufferList&) {}},
        {"one buffer for stereo", paramErr, 256, [](AudioBufferList& b) { b.mNumberBuffers = 1; }},
        {"three buffers", paramErr, 256, [](AudioBufferList& b) { b.mNumberBuffers = 3; }},
        {"one buffer without data", paramErr, 256, [](AudioBufferList& b) { b.mBuffers[1].mData = nullptr; }},
        {"a buffer too short", paramErr, 256, [](AudioBufferList& b) { b.mBuffers[0].mDataByteSize -= 4; }},
    };
    auto host = open(kPlayNotes);
    ASSERT_EQ(host->setMaxFrames(256), noErr);
    ASSERT_EQ(host->initialize(), noErr);
    EXPECT_EQ(host->setMaxFrames(512), kAudioUnitErr_Initialized);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> left(257, kFill), right(257, kFill);
        AudioBufferList list{};
        list.mNumberBuffers = 2;
        list.mBuffers[0] = {1, 256 * sizeof(float), left.data()};
        list.mBuffers[1] = {1, 256 * sizeof(float), right.data()};
        list.mBuffers[2] = list.mBuffers[1];
        c.change(list);
        EXPECT_EQ(host->renderInto(list, c.frames), c.result);
        if (c.result != noErr) {
            EXPECT_EQ(left, std::vector<float>(257, kFill));
        }
        EXPECT_EQ(right[256], kFill);  // nothing past the frames
    }
    AudioUnitRenderActionFlags flags = 0;
    AudioTimeStamp stamp{};
    AudioBufferList list{};
    EXPECT_EQ(AudioUnitRender(host->unit(), &flags, &stamp, 1, 16, &list), kAudioUnitErr_InvalidElement);
}

TEST_F(AURender, HostWithoutBuffersGetsTheSoundInTheUnitsOwn)
{
    // A host that passes null data pointers hears the same as one that gives
    // buffers, from buffers the list points at when the call returns.
    auto own = ready(kPlayNotes);
    auto given = ready(kPlayNotes);
    std::vector<float> left, right, givenLeft, givenRight;
    for (AUTestHost* host : {own.get(), given.get()})
        ASSERT_EQ(host->midi(0x90, 45, 100, 64), noErr);
    ASSERT_EQ(own->renderIntoUnitBuffers(512, &left, &right), noErr);
    ASSERT_EQ(given->render(512, &givenLeft, &givenRight), noErr);
    ASSERT_EQ(left.size(), 512u);
    EXPECT_NE(own->lastUnitBuffers.mBuffers[0].mData, own->lastUnitBuffers.mBuffers[1].mData);
    EXPECT_LT(rms(left, 0, 64), 1e-6);
    EXPECT_GT(rms(left, 64, 512), 1e-3);
    EXPECT_EQ(left, givenLeft);
    EXPECT_EQ(right, givenRight);
    EXPECT_FALSE(own->lastFlags & kAudioUnitRenderAction_OutputIsSilence);

    // The next slices go on in the same buffers.
    const void* first = own->lastUnitBuffers.mBuffers[0].mData;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(own->renderIntoUnitBuffers(256, &left, &right), noErr);
        ASSERT_EQ(given->render(256, &givenLeft, &givenRight), noErr);
        EXPECT_EQ(left, givenLeft);
        EXPECT_EQ(own->lastUnitBuffers.mBuffers[0].mData, first);
    }
}

TEST_F(AURender, StartAndStopNoteCallsPlayTheVoice)
{
    // A host's start-note call sounds as the same note-on through MIDI does,
    // at its offset; the stop-note call with the id it got ends the note.
    auto notes = ready(kPlayNotes);
    auto midi = ready(kPlayNotes);
    const MusicDeviceNoteParams a{2, 44.8f, 100.f};
    NoteInstanceID id = 0;
    ASSERT_EQ(MusicDeviceStartNote(notes->unit(), kMusicNoteEvent_UseGroupInstrument, 0, &id, 100, &a), noErr);
    EXPECT_EQ(id, 45u);
    ASSERT_EQ(midi->midi(0x90, 45, 100, 100), noErr);
    std::vector<float> left, right, midiLeft;
    ASSERT_EQ(notes->render(512, &left, &right), noErr);
    ASSERT_EQ(midi->render(512, &midiLeft), noErr);
    EXPECT_EQ(left, midiLeft);
    EXPECT_EQ(right, left);
    EXPECT_LT(rms(left, 0, 100), 1e-6);
    EXPECT_GT(rms(left, 100, 512), 1e-3);
    Zuz303Edit* engine = engineOf(*notes);
    EXPECT_EQ(engine->getLastNote(), 45);
    EXPECT_TRUE(engine->isNoteHeld());

    // Another id stops nothing; the note's own id stops it, and the voice dies away.
    ASSERT_EQ(MusicDeviceStopNote(notes->unit(), 0, 46, 0), noErr);
    ASSERT_EQ(MusicDeviceStopNote(notes->unit(), 0, 300, 0), noErr);
    ASSERT_EQ(notes->render(512, &left), noErr);
    ASSERT_EQ(midi->render(512, &midiLeft), noErr);
    EXPECT_EQ(left, midiLeft);
    EXPECT_TRUE(engine->isNoteHeld());
    ASSERT_EQ(MusicDeviceStopNote(notes->unit(), 0, id, 0), noErr);
    ASSERT_EQ(midi->midi(0x80, 45, 0, 0), noErr);
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(notes->render(512, &left), noErr);
        ASSERT_EQ(midi->render(512, &midiLeft), noErr);
    }
    EXPECT_FALSE(engine->isNoteHeld());
    EXPECT_FALSE(engine->getVoiceGate());
    EXPECT_EQ(left, midiLeft);
    EXPECT_LT(rms(left, 0, 512), 1e-4);

    // Refused before Initialize, as MIDI is; system-exclusive data is taken and changes nothing.
    auto early = open(kPlayNotes);
    EXPECT_EQ(MusicDeviceStartNote(early->unit(), kMusicNoteEvent_UseGroupInstrument, 0, &id, 0, &a),
              kAudioUnitErr_Uninitialized);
    const uint8_t reset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const std::vector<uint8_t> before = chunkOf(*notes);
    EXPECT_EQ(MusicDeviceSysEx(notes->unit(), reset, sizeof reset), noErr);
    EXPECT_EQ(chunkOf(*notes), before);
}

TEST_F(AURender, OutputFormatsOtherThanStereoAreRefused)
{
    // Mono, or stereo in one interleaved buffer: the unit leaves the buffers
    // alone and the events of that cycle are lost.
    const struct {
        uint32_t channels;
        bool interleaved;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        auto host = ready(kPlayNotes);
        const int before = engineOf(*host)->getLastNote();
        ASSERT_EQ(host->setOutputFormat(44100, c.channels, c.interleaved), noErr);
        host->midi(0x90, 57, 100, 0);
        std::vector<float> left;
        EXPECT_EQ(host->render(128, &left, nullptr, 7.f), kAudioUnitErr_FormatNotSupported);
        EXPECT_EQ(left, std::vector<float>(left.size(), 7.f));
        ASSERT_EQ(host->setOutputFormat(44100, 2), noErr);
        ASSERT_EQ(host->render(128), noErr);
        EXPECT_EQ(engineOf(*host)->getLastNote(), before);
    }

    // A mono output set before Initialize is refused there.
    auto host = open();
    ASSERT_EQ(host->setOutputFormat(44100, 1), noErr);
    EXPECT_EQ(host->initialize(), kAudioUnitErr_FormatNotSupported);
}

}  // namespace
