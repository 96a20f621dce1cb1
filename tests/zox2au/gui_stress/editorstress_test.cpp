// The Audio Unit's view with the 32-bit editor opened, idled and closed again
// and again while the host's render thread plays the unit with the sequencer
// running, MIDI out on, and MIDI keys and a controller arriving; while open,
// the editor presses Run/Stop, edit keys and step programming keys, switches
// patterns and marks learn targets (tsan.sh runs it under ThreadSanitizer).
#include <gtest/gtest.h>

#include <vector>

#include "carboneventloop.h"
#include "editorstress.h"
#include "viewrig.h"
#include "vstgui.h"

namespace {

TEST(VariantEditorStress, ViewOpensIdlesAndClosesWhileTheSequencerRuns)
{
    ViewRig rig;
    // MIDI out on from the start: the unit makes its CoreMIDI source then.
    rig.unit.reset();
    rig.data.folder.write("Config.ini", "MidiOutput = 1\nMidiOutputChannel = 0\n");
    rig.unit = std::make_unique<AUTestHost>(&ZOX2AUEntry, ZOX2AUDescription());
    ASSERT_EQ(rig.unit->initialize(), noErr);
    Zuz303Edit* engine = rig.engine();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->midiModeSelectsPatterns());
    ASSERT_EQ(engine->getMidiOutput(), 1);
    ASSERT_EQ(engine->getMidiOutputChannel(), 0);

    const int rounds = runEditorStress(
        [&](int, const std::vector<StressMidi>& midi) {
            for (const StressMidi& m : midi)
                rig.unit->midi(m.status, m.data1, m.data2);
            rig.unit->render(64);
        },
        [&](int cycle) {
            // MIDI learn on in some cycles: the controller learns on the audio thread.
            engine->setMidiLearn(cycle % 4 == 1);
            ASSERT_TRUE(rig.openView());
            ZOX2AUGui* editor = rig.editor();
            ASSERT_NE(editor, nullptr);
            for (int k = 0; k < 8; ++k) {
                editor->idle();
                editorstress::pressKeys(editor, *engine, cycle, k);
                // The listeners' notifications, as the host's main loop runs them.
                carbon::runCurrentEventLoop(0);
            }
            editorstress::leaveRunning(editor, *engine);
            rig.closeView();
        },
        24);
    engine->setMidiLearn(0);

    // Key 0 alone is held: pattern 0 runs, and a new view shows it, with the
    // cutoff the controller left.
    EXPECT_EQ(engine->getRunStop(), 1);
    EXPECT_EQ(engine->getCurrentPattern(), 0);
    EXPECT_FLOAT_EQ(engine->getParameter(1), editorstress::cutoffAfterRounds(rounds));
    engine->setCurrentPattern(5);
    ASSERT_TRUE(rig.openView());
    ZOX2AUGui* editor = rig.editor();
    ASSERT_NE(editor, nullptr);
    engine->setCurrentPattern(0);
    editor->idle();
    EXPECT_EQ(editor->getControl(106)->getValue(), 0.f);
    EXPECT_FLOAT_EQ(editor->getControl(202)->getValue(), engine->getParameter(1));
    rig.closeView();
}

}  // namespace
