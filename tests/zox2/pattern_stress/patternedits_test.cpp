// The current pattern edited on the main thread while the audio thread plays
// it: the pattern menu's edits, imports, loads and saves; the analyzer's
// steps painted with the mouse and detected; and MIDI key programming on the
// audio thread while the editor refreshes (tsan.sh runs these under
// ThreadSanitizer).
#include <gtest/gtest.h>

#include <vector>

#include "analyzerhandler.h"
#include "editorrig.h"
#include "patternstress.h"
#include "vstgui.h"
#include "wavebuffer.h"

using namespace patternstress;

namespace {

// Bundles the installed data folder, an editor engine with its GUI and the synth inside it. engine
// and gui are bound from e, so e must stay declared above them, because members are initialised in
// declaration order.
struct PlayingEditor {
    InstalledData data;
    std::unique_ptr<EditorEngine> e = makeEditorEngine();
    Zuz303& engine = *e->engine;
    Zuz303Gui* gui = e->gui();

    PlayingEditor()
    {
        engine.setSampleRate(44100.f);
        engine.setBlockSize(64);
        engine.resume();
        engine.setTempo(400.0);  // a step every ten blocks
    }
    // One block as a host hands it over, with its messages.
    void render(const std::vector<StressMidi>& midi)
    {
        // The anonymous struct copies the leading fields of VstEvents but has room for four event
        // pointers, so the cast below can pass up to four messages. notes must outlive
        // processEvents because list points into it.
        VstMidiEvent notes[4] = {};
        struct {
            VstInt32 numEvents;
            VstIntPtr reserved;
            VstEvent* events[4];
        } list{};
        // Messages past the fourth are dropped, and numEvents ends at the number copied. With no
        // messages, the zeroed list keeps numEvents at 0 and processEvents is skipped.
        for (size_t k = 0; k < midi.size() && k < 4; ++k) {
            notes[k].type = kVstMidiType;
            notes[k].byteSize = sizeof(VstMidiEvent);
            notes[k].midiData[0] = (char)midi[k].status;
            notes[k].midiData[1] = (char)midi[k].data1;
            notes[k].midiData[2] = (char)midi[k].data2;
            list.events[k] = (VstEvent*)&notes[k];
            list.numEvents = (VstInt32)k + 1;
        }
        if (list.numEvents)
            engine.processEvents((VstEvents*)&list);
        float left[64], right[64];
        float* outs[2] = {left, right};
        engine.processReplacing(nullptr, outs, 64);
    }
    // The lambda captures this, so the PlayingEditor must outlive every AudioThread built from it;
    // each test does so by keeping its AudioThread in an inner block. The block index argument is
    // ignored.
    AudioThread::Render renderer()
    {
        return [this](int, const std::vector<StressMidi>& midi) { render(midi); };
    }
};

// Flags are asserted first, so a length, shuffle or triplet mismatch returns from this helper
// before any step is compared. Every step up to kPatternMaxSteps is then compared, including steps
// past the length.
void expectSamePattern(const Zuz303Pattern& got, const Zuz303Pattern& want)
{
    ASSERT_EQ(got.getPatternFlags(), want.getPatternFlags());
    for (int i = 0; i < kPatternMaxSteps; ++i) {
        EXPECT_EQ(stepOf(got, i).pitch, stepOf(want, i).pitch) << i;
        EXPECT_EQ(stepOf(got, i).flags, stepOf(want, i).flags) << i;
    }
}

// Twelve times over, on the main thread, runs the pattern menu's edit entries, a bank import, a
// foreign import, a patch load, a MIDI export and a patch save, while the audio thread renders
// sequencer MIDI.
TEST(PatternStress, MenuEditsImportsAndLoadsWhileTheSequencerPlays)
{
    PlayingEditor p;
    ASSERT_NE(p.gui, nullptr);
    const std::string bank = p.data.folder.file("bank.pat"), one = p.data.folder.file("one.pat"),
                      phoscyon = p.data.folder.file("bank.ph"), saved = p.data.folder.file("saved.pat"),
                      midi = p.data.folder.file("pattern.mid");
    // The pattern is randomized before it is saved, so comparing against one.pat at the end tells
    // a real load from an untouched default.
    p.engine.getCurrentPatternPtr()->Randomize();
    ASSERT_TRUE(p.engine.savePatch(0, one.c_str()));
    ASSERT_TRUE(p.engine.exportPatterns(bank.c_str()));
    writePhoscyonBank(phoscyon);
    ASSERT_TRUE(p.gui->open(nullptr));
    {
        // The audio thread lives only in this block, so it is gone before the checks below read
        // the engine.
        AudioThread audio(p.renderer(), sequencerMidi);
        for (int round = 0; round < 12; ++round) {
            for (int position : kMenuEdits) {
                choosePatternEntry(p.gui, position);
                audio.waitBlocks(1);
            }
            // Each entry that asks for a file is preceded by pushing that file onto chosenPaths,
            // so the pushes must follow the order of those entries.
            p.data.desktop.chosenPaths.push_back({bank});
            choosePatternEntry(p.gui, kMenuImport);
            audio.waitBlocks(1);
            p.data.desktop.chosenPaths.push_back({phoscyon});
            choosePatternEntry(p.gui, kMenuImportForeign);
            audio.waitBlocks(1);
            // The load comes after both imports, so each round puts one.pat's pattern back
            // whatever the imports did; the save then writes that pattern to saved.pat.
            p.data.desktop.chosenPaths.push_back({one});
            choosePatchEntry(p.gui, kPatchLoad);
            audio.waitBlocks(1);
            p.data.desktop.chosenPaths.push_back({midi});
            choosePatternEntry(p.gui, kMenuExportMidi);
            p.data.desktop.chosenPaths.push_back({saved});
            choosePatchEntry(p.gui, kPatchSave);
            p.gui->idle();
            audio.waitBlocks(1);
        }
    }
    // The last load brought the saved file's pattern; the save kept it.
    EXPECT_EQ(p.engine.getRunStop(), 1);
    EXPECT_EQ(p.engine.getCurrentPattern(), 0);
    Zuz303Pattern loaded, resaved;
    ASSERT_TRUE(loaded.Load(one.c_str(), nullptr, nullptr));
    ASSERT_TRUE(resaved.Load(saved.c_str(), nullptr, nullptr));
    expectSamePattern(*p.engine.getCurrentPatternPtr(), loaded);
    expectSamePattern(resaved, loaded);
    p.gui->close();
}

// Puts a tenth of a second of ramp into the analyzer and paints each flag row over 16 steps with
// both buttons while the audio thread plays. It runs Detect and Triplet each round, then paints
// every row on again and checks the steps.
TEST(PatternStress, AnalyzerStepsPaintedAndDetectedWhileTheSequencerPlays)
{
    PlayingEditor p;
    ASSERT_NE(p.gui, nullptr);
    // A tenth of a second of recording to detect.
    constexpr int kFrames = 4410;
    // A ramp from -0.5 to 0.49 that repeats every 100 samples, 441 Hz at 44100 Hz. The array is
    // not freed here but handed to adopt.
    float* samples = new float[kFrames];
    for (int k = 0; k < kFrames; ++k)
        samples[k] = (k % 100) / 100.f - 0.5f;
    p.engine.getWaveBuffer(1)->adopt(samples, kFrames, 44100);
    p.engine.switchWaveBuffers();
    p.engine.getCurrentPatternPtr()->setLength(16);
    ASSERT_TRUE(p.gui->open(nullptr));
    p.gui->openAnalyzer();
    AnalyzerHandler* analyzer = p.gui->getAnalyzerHandler();
    ASSERT_TRUE(analyzer && analyzer->isOpen());
    CFrame* frame = p.gui->getFrame();
    CWaveDraw* view = analyzer->getWaveDraw();
    CPoint origin = view->getViewSize().getTopLeft();
    // Platform mouse calls take frame coordinates, so the view's corner is converted once and rows
    // and columns become offsets from it.
    view->localToFrame(origin);
    const int stepWidth = AnalyzerHandler::waveWidth / 16;
    auto press = [&](CControl* c) {
        ASSERT_NE(c, nullptr);
        CPoint centre = c->getViewSize().getTopLeft();
        centre.offset(c->getViewSize().getWidth() / 2, c->getViewSize().getHeight() / 2);
        c->localToFrame(centre);
        frame->platformOnMouseDown(centre, CButtonState(kLButton));
        frame->platformOnMouseUp(centre, CButtonState(0));
    };
    // Rows from the view's top: gate, up, down, accent, slide.
    const int rows[] = {2, 10, 24, 38, 52};
    {
        AudioThread audio(p.renderer(), sequencerMidi);
        for (int round = 0; round < 6; ++round) {
            for (int32_t button : {kRButton, kLButton}) {
                for (int y : rows) {
                    // Each drag starts at the first column and moves through all 16 column
                    // centres, s * stepWidth + stepWidth / 2, with the button held.
                    frame->platformOnMouseDown(CPoint(origin.x + 2, origin.y + y), CButtonState(button));
                    for (int s = 0; s < 16; ++s) {
                        frame->platformOnMouseMoved(CPoint(origin.x + s * stepWidth + stepWidth / 2, origin.y + y),
                                                    CButtonState(button));
                        // A block is waited for after every fourth step, four times per drag, so
                        // painting and playback interleave.
                        if (s % 4 == 3)
                            audio.waitBlocks(1);
                    }
                    frame->platformOnMouseUp(CPoint(origin.x + 2, origin.y + y), CButtonState(0));
                    analyzer->onIdle();
                }
            }
            press(analyzer->getControl(4));  // Detect
            audio.waitBlocks(1);
            press(analyzer->getControl(7));  // Triplet
            p.gui->idle();
            audio.waitBlocks(1);
        }
        // Every flag painted on again after Detect.
        for (int y : rows) {
            frame->platformOnMouseDown(CPoint(origin.x + 2, origin.y + y), CButtonState(kRButton));
            frame->platformOnMouseUp(CPoint(origin.x + 2, origin.y + y), CButtonState(0));
            frame->platformOnMouseDown(CPoint(origin.x + 2, origin.y + y), CButtonState(kLButton));
            for (int s = 0; s < 16; ++s)
                frame->platformOnMouseMoved(CPoint(origin.x + s * stepWidth + stepWidth / 2, origin.y + y),
                                            CButtonState(kLButton));
            frame->platformOnMouseUp(CPoint(origin.x + 2, origin.y + y), CButtonState(0));
        }
    }
    const Zuz303Pattern& pattern = *p.engine.getCurrentPatternPtr();
    // The low five bits hold the five painted flags; a bit left off at any of the 16 steps fails.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stepOf(pattern, i).flags & 0x1F, 0x1F) << "step " << i;
    p.gui->close();
}

// Lets the audio thread play key-programming MIDI for 300 blocks with MIDI key programming on,
// while the main thread idles and refreshes the editor before each block.
TEST(PatternStress, KeyProgrammingWhileTheEditorRefreshes)
{
    PlayingEditor p;
    ASSERT_NE(p.gui, nullptr);
    p.engine.setMidiKeyProgramming(1);
    ASSERT_TRUE(p.gui->open(nullptr));
    {
        AudioThread audio(p.renderer(), keyProgrammingMidi);
        for (int k = 0; k < 300; ++k) {
            p.gui->idle();
            p.gui->UpdateGUI();
            audio.waitBlocks(1);
        }
    }
    // The keys programmed pattern 0 as it played: pitches from the note keys,
    // only the flags the keys toggle.
    EXPECT_EQ(p.engine.getRunStop(), 1);
    EXPECT_EQ(p.engine.getCurrentPattern(), 0);
    const Zuz303Pattern& pattern = *p.engine.getCurrentPatternPtr();
    bool programmed = false;
    // Only steps inside the pattern length are checked. Pitches must stay from 0 to 12, no flag
    // bit above the low five may be set, and at least one step must have got a non-zero pitch.
    for (int i = 0; i < pattern.getLength(); ++i) {
        const step_t s = stepOf(pattern, i);
        EXPECT_LE(s.pitch, 12) << i;
        EXPECT_EQ(s.flags & ~0x1F, 0) << i;
        programmed = programmed || s.pitch != 0;
    }
    EXPECT_TRUE(programmed);
    p.gui->close();
}

}  // namespace
