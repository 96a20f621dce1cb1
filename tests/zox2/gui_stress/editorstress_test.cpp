// The editor opened, idled and closed again and again, its pattern analyzer
// shown now and then, while the audio thread renders with the sequencer
// running and MIDI out on, a recording playing along in a loop, and MIDI keys
// and a controller arriving; while open, the editor presses Run/Stop, edit
// keys and step programming keys, switches patterns and marks learn targets
// (tsan.sh runs it under ThreadSanitizer).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "editorrig.h"
#include "editorstress.h"
#include "vstgui.h"

namespace {

// The messages as a host hands them over.
struct HostEvents {
    explicit HostEvents(const std::vector<StressMidi>& midi)
    {
        notes.resize(midi.size());
        for (size_t k = 0; k < midi.size(); ++k) {
            notes[k].type = kVstMidiType;
            notes[k].byteSize = sizeof(VstMidiEvent);
            notes[k].midiData[0] = (char)midi[k].status;
            notes[k].midiData[1] = (char)midi[k].data1;
            notes[k].midiData[2] = (char)midi[k].data2;
            list.events[k] = (VstEvent*)&notes[k];
        }
        list.numEvents = (VstInt32)midi.size();
    }
    VstEvents* get() { return (VstEvents*)&list; }

    std::vector<VstMidiEvent> notes;
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[4];
    } list{};
};

TEST(EditorStress, OpenIdleAndCloseWhileTheSequencerRuns)
{
    InstalledData data;
    auto e = makeEditorEngine();
    Zuz303& engine = *e->engine;
    Zuz303Gui* gui = e->gui();
    ASSERT_NE(gui, nullptr);
    ASSERT_EQ(engine.getMidiMode(), kMidiModePattern);
    engine.setSampleRate(44100.f);
    engine.setBlockSize(64);
    engine.resume();
    // A tenth of a second of recording in the played buffer, looping: each
    // loop rewinds the sequencer on the audio thread.
    constexpr int kFrames = 4410;
    float* samples = new float[kFrames];
    for (int k = 0; k < kFrames; ++k)
        samples[k] = (k % 100) / 100.f - 0.5f;
    engine.getWaveBuffer(1)->adopt(samples, kFrames, 44100);
    engine.switchWaveBuffers();
    engine.setPlayWave(true);
    engine.setMidiOutputChannel(0);
    engine.setMidiOutputFlag(1);

    const int rounds = runEditorStress(
        [&](int, const std::vector<StressMidi>& midi) {
            float left[64], right[64];
            float* outs[2] = {left, right};
            HostEvents events(midi);
            if (!midi.empty())
                engine.processEvents(events.get());
            engine.processReplacing(nullptr, outs, 64);
        },
        [&](int cycle) {
            // MIDI learn on in some cycles: the controller learns on the audio thread.
            engine.setMidiLearn(cycle % 4 == 1);
            ASSERT_TRUE(gui->open(nullptr));
            if (cycle % 2)
                gui->openAnalyzer();
            for (int k = 0; k < 8; ++k) {
                gui->idle();
                editorstress::pressKeys(gui, engine, cycle, k);
                // The analyzer's own idle runs at the frame's pace.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            editorstress::leaveRunning(gui, engine);
            gui->close();
        },
        24);
    engine.setMidiLearn(0);

    // Key 0 alone is held: pattern 0 runs, and an idle shows it, with the
    // cutoff the controller left.
    EXPECT_EQ(engine.getRunStop(), 1);
    EXPECT_EQ(engine.getCurrentPattern(), 0);
    EXPECT_FLOAT_EQ(engine.getParameter(1), editorstress::cutoffAfterRounds(rounds));
    engine.setCurrentPattern(5);
    ASSERT_TRUE(gui->open(nullptr));
    engine.setCurrentPattern(0);
    gui->idle();
    EXPECT_EQ(gui->getControl(106)->getValue(), 0.f);
    EXPECT_FLOAT_EQ(gui->getControl(202)->getValue(), engine.getParameter(1));
    gui->close();
}

}  // namespace
