// The Audio Unit's view with the 32-bit editor opened, idled and closed again
// and again while the host's render thread plays the unit with the sequencer
// running and MIDI keys and a controller arriving (tsan.sh runs it under
// ThreadSanitizer).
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
    ASSERT_EQ(rig.unit->initialize(), noErr);
    Zuz303Edit* engine = rig.engine();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->midiModeSelectsPatterns());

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
                // The listeners' notifications, as the host's main loop runs them.
                carbon::runCurrentEventLoop(0);
            }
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
