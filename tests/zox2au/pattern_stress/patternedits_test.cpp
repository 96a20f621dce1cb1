// The 32-bit editor in its Audio Unit view editing the current pattern while
// the host's render thread plays it: the pattern menu's edits, imports, loads
// and saves; the analyzer dialog's rows, pitch fields (its 50 ms timer),
// length, clipboard paste and Cancel; and MIDI key programming on the render
// thread while the editor refreshes (tsan.sh runs these under
// ThreadSanitizer).
#include <gtest/gtest.h>

#include <vector>

#include "analyzedialog.h"
#include "carboneventloop.h"
#include "dialogrig.h"
#include "patternstress.h"
#include "viewrig.h"
#include "vstgui.h"

using namespace patternstress;

namespace {

// PlayingView pairs a ViewRig with its initialized engine. The renderer it hands out feeds each
// block's MIDI to the unit and then renders 64 frames, so the audio thread and the editor share
// one unit.
struct PlayingView {
    ViewRig rig;
    Zuz303Edit* engine = nullptr;

    PlayingView()
    {
        EXPECT_EQ(rig.unit->initialize(), noErr);
        engine = rig.engine();
        EXPECT_NE(engine, nullptr);
        engine->setTempo(400.0);  // a step every ten blocks
    }
    AudioThread::Render renderer()
    {
        // The lambda captures this, so the PlayingView must outlive any AudioThread running it;
        // each test keeps its AudioThread in an inner scope for that reason.
        return [this](int, const std::vector<StressMidi>& midi) {
            for (const StressMidi& m : midi)
                rig.unit->midi(m.status, m.data1, m.data2);
            rig.unit->render(64);
        };
    }
};

// The flags are checked with ASSERT, so a mismatch stops there before the step-by-step checks.
// Every one of kPatternMaxSteps steps is compared, including steps past the pattern's length. n
// only labels the failure messages.
void expectSamePattern(const Zuz303Pattern& got, const Zuz303Pattern& want, int n = 0)
{
    ASSERT_EQ(got.getPatternFlags(), want.getPatternFlags()) << "pattern " << n;
    for (int i = 0; i < kPatternMaxSteps; ++i) {
        EXPECT_EQ(stepOf(got, i).pitch, stepOf(want, i).pitch) << "pattern " << n << " step " << i;
        EXPECT_EQ(stepOf(got, i).flags, stepOf(want, i).flags) << "pattern " << n << " step " << i;
    }
}

TEST(VariantPatternStress, MenuEditsImportsAndLoadsWhileTheUnitPlays)
{
    PlayingView p;
    ASSERT_NE(p.engine, nullptr);
    InstalledData& data = p.rig.data;
    const std::string bank = data.folder.file("bank.pat"), one = data.folder.file("one.pat"),
                      phoscyon = data.folder.file("bank.ph"), saved = data.folder.file("saved.pat"),
                      midi = data.folder.file("pattern.mid");
    // This randomized current pattern is what savePatch writes to one.pat and what the bank export
    // carries, so the loads below bring back non-default content.
    p.engine->getCurrentPatternPtr()->Randomize();
    ASSERT_TRUE(p.engine->savePatch(0, one.c_str()));
    ASSERT_TRUE(p.engine->exportPatterns(bank.c_str()));
    writePhoscyonBank(phoscyon);
    ASSERT_TRUE(p.rig.openView());
    ZOX2AUGui* editor = p.rig.editor();
    ASSERT_NE(editor, nullptr);
    {
        // The render thread plays with sequencerMidi while this thread drives the menus.
        // waitBlocks(1) after each entry makes every menu action meet rendering on the other
        // thread.
        AudioThread audio(p.renderer(), sequencerMidi);
        for (int round = 0; round < 12; ++round) {
            for (int position : kMenuEdits) {
                choosePatternEntry(editor, position);
                audio.waitBlocks(1);
            }
            // Each path pushed just before a menu entry is what that entry's file chooser returns,
            // so every push is used by the next file operation.
            data.desktop.chosenPaths.push_back({bank});
            choosePatternEntry(editor, kMenuImport);
            audio.waitBlocks(1);
            data.desktop.chosenPaths.push_back({phoscyon});
            choosePatternEntry(editor, kMenuImportForeign);
            audio.waitBlocks(1);
            data.desktop.chosenPaths.push_back({one});
            choosePatchEntry(editor, kPatchLoad);
            audio.waitBlocks(1);
            // The MIDI export and the patch save each take one queued path. Then idle and the
            // event loop deliver the notifications before the next block.
            data.desktop.chosenPaths.push_back({midi});
            choosePatternEntry(editor, kMenuExportMidi);
            data.desktop.chosenPaths.push_back({saved});
            choosePatchEntry(editor, kPatchSave);
            editor->idle();
            carbon::runCurrentEventLoop(0);
            audio.waitBlocks(1);
        }
    }
    // The last load brought the saved file's pattern; the save kept it.
    EXPECT_EQ(p.engine->getRunStop(), 1);
    EXPECT_EQ(p.engine->getCurrentPattern(), 0);
    Zuz303Pattern loaded, resaved;
    // Read one.pat and saved.pat back from disk with no other arguments to compare against the
    // engine's pattern.
    ASSERT_TRUE(loaded.Load(one.c_str(), nullptr, nullptr));
    ASSERT_TRUE(resaved.Load(saved.c_str(), nullptr, nullptr));
    // Both the engine's current pattern and the re-saved file must equal one.pat, so loading
    // followed by saving changed nothing.
    expectSamePattern(*p.engine->getCurrentPatternPtr(), loaded);
    expectSamePattern(resaved, loaded);
    p.rig.closeView();
}

TEST(VariantPatternStress, AnalyzerRowsPitchesAndCancelWhileTheUnitPlays)
{
    using namespace analyzer;
    // The clock is declared first, so it is destroyed last, after the view, the unit and the
    // timers installed below.
    carbon::VirtualClock clock;
    PlayingView p;
    ASSERT_NE(p.engine, nullptr);
    TestClipboard::text() = "; a pasted pattern\nd#3 1 0 1\nf-4 1 1 0\ng-2 0 0 0\nc-5 1 0 0\n";
    // Routes the analyzer's clipboard calls to TestClipboard, which holds the four-row text above,
    // until the access is cleared after the dialog.
    analyzer::setClipboardAccess({&TestClipboard::get, &TestClipboard::set});
    Zuz303Pattern* patterns = p.engine->getPatternsPtr();
    patterns[0].Randomize();
    // A copy of every pattern taken before the dialog opens; after Cancel each pattern must match
    // it again.
    std::vector<Zuz303Pattern> before(patterns, patterns + kNumPatterns);
    ASSERT_TRUE(p.rig.openView());
    ZOX2AUGui* editor = p.rig.editor();
    ASSERT_NE(editor, nullptr);
    static const char* const kPitches[] = {"C-3", "D#4", "G-2", "A#3", "B-5", "F-3"};
    int actions = 0;
    {
        AudioThread audio(p.renderer(), sequencerMidi);
        // The user's actions, 20 ms apart, each meeting a block or two of
        // playing; the dialog's 50 ms timer writes the pitch fields between.
        for (int k = 0; k < 60; ++k) {
            // Timers fire at 10, 30, 50, … ms: k=0 fires at 10 ms and k=59 at 1190 ms. They run
            // inside the dialog's modal loop, which choosePatternEntry starts below, so
            // getAppModalWindow finds the dialog. The action cycles by k % 6.
            carbon::installEventLoopTimer((10 + 20 * k) / 1000.0, 0, [&, k](carbon::EventLoopTimer*) {
                carbon::Window* w = carbon::getAppModalWindow();
                ASSERT_NE(w, nullptr);
                const int row = k % kRows;
                switch (k % 6) {
                case 0: click(w, {kGateSignature, row}); break;
                case 1: click(w, {kSlideSignature, row}); break;
                case 2: click(w, {kAccentSignature, row}); break;
                // Here k % 6 is 3, so the index is (k / 6) % 6. For example, k=3 types
                // kPitches[0], k=9 types kPitches[1] and k=15 types kPitches[2].
                case 3: typeInto(w, {kPitchSignature, row}, kPitches[k % 6 == 3 ? (k / 6) % 6 : 0]); break;
                // The length click lands at 0.25 for k=4, 16, … and at 0.75 for k=10, 22, ….
                case 4: click(w, kPatternLength, k % 12 == 4 ? 0.25 : 0.75); break;
                default:
                    // k=5, 17 send one command and k=11, 23 the other. The slider then goes to
                    // (k*7) % 60: 35 for k=5 and 17 for k=11.
                    clickCommand(w, k % 12 == 5 ? "trip" : "ptpa");
                    slide(w, kScrollSlider, (k * 7) % 60);
                    break;
                }
                ++actions;
                // Blocking the modal loop until two blocks have rendered makes each action overlap
                // playback.
                audio.waitBlocks(2);
            });
        }
        // At 1210 ms, after the last action at 1190 ms, the Cancel command ends the modal loop so
        // choosePatternEntry returns.
        carbon::installEventLoopTimer((10 + 20 * 60) / 1000.0, 0, [](carbon::EventLoopTimer*) {
            clickCommand(carbon::getAppModalWindow(), "not!");
        });
        choosePatternEntry(editor, kMenuAnalyze);
    }
    // Clearing the access keeps later code from reaching TestClipboard.
    analyzer::setClipboardAccess({nullptr, nullptr});
    EXPECT_EQ(actions, 60);
    // Cancel gave back every pattern as it was when the dialog opened.
    for (int n = 0; n < kNumPatterns; ++n)
        expectSamePattern(patterns[n], before[n], n);
    p.rig.closeView();
}

TEST(VariantPatternStress, KeyProgrammingWhileTheEditorRefreshes)
{
    PlayingView p;
    ASSERT_NE(p.engine, nullptr);
    // With key programming on, the notes in keyProgrammingMidi write steps of the pattern that is
    // playing.
    p.engine->setMidiKeyProgramming(1);
    ASSERT_TRUE(p.rig.openView());
    ZOX2AUGui* editor = p.rig.editor();
    ASSERT_NE(editor, nullptr);
    {
        AudioThread audio(p.renderer(), keyProgrammingMidi);
        // Three hundred rounds of idle, UpdateGUI and the event loop, each paired with one block,
        // so the GUI's reads interleave with the render thread's writes.
        for (int k = 0; k < 300; ++k) {
            editor->idle();
            editor->UpdateGUI();
            carbon::runCurrentEventLoop(0);
            audio.waitBlocks(1);
        }
    }
    // The keys programmed pattern 0 as it played: pitches from the note keys,
    // only the flags the keys toggle.
    EXPECT_EQ(p.engine->getRunStop(), 1);
    EXPECT_EQ(p.engine->getCurrentPattern(), 0);
    const Zuz303Pattern& pattern = *p.engine->getCurrentPatternPtr();
    bool programmed = false;
    for (int i = 0; i < pattern.getLength(); ++i) {
        const step_t s = stepOf(pattern, i);
        // Each step's pitch must be at most 12 and its flags may use only the low five bits
        // (0x1F). At least one step must have a non-zero pitch.
        EXPECT_LE(s.pitch, 12) << i;
        EXPECT_EQ(s.flags & ~0x1F, 0) << i;
        programmed = programmed || s.pitch != 0;
    }
    EXPECT_TRUE(programmed);
    p.rig.closeView();
}

}  // namespace
