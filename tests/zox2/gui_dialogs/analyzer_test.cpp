// The pattern analyzer over an open editor: a bar our own engine played,
// loaded through the file panel, detected into the pattern; the tempo match;
// painting flags with the mouse; the panel's life with the editor's.
#include <gtest/gtest.h>

#include <cmath>

#include "analyzerhandler.h"
#include "dialogrig.h"
#include "preferenceshandler.h"
#include "wavebuffer.h"
#include "wavwriter.h"
#include "zuz303.h"
#include "zuz303pattern.h"

namespace {

// Step i of the pattern changed by change (a step_t&).
template <class Change>
void setStep(Zuz303Pattern* pattern, int i, Change change)
{
    step_t s = pattern->FetchNote(i);
    change(s);
    pattern->StoreNote(i, s);
}

// Gives each analyzer test an open editor and resets the AnalyzerHandler switches, which are
// static and would otherwise carry over from one test to the next: rhythm and pitch extraction on,
// tempo matching off, the state that the clicks below flip from.
struct Fixture : OpenEditor {
    Fixture()
    {
        AnalyzerHandler::extractRhythm = AnalyzerHandler::extractPitch = 1;
        AnalyzerHandler::matchTempo = 0;
    }
    AnalyzerHandler* analyzer() const { return gui()->getAnalyzerHandler(); }
    CControl* control(int tag) const { return analyzer()->getControl(tag); }
    // Writes a mono WAV of frames samples that all hold 0.1, not zero, and returns its path. Its
    // length alone drives the loading, step-length and tempo checks.
    std::string writeSilence(const std::string& name, int frames, int rate = 44100) const
    {
        const std::string path = data.folder.file(name);
        EXPECT_TRUE(writeWav(path, std::vector<float>(frames, 0.1f), 1, rate, false, nullptr));
        return path;
    }
    // Queues path in the fake desktop's chosenPaths, so the next file panel the analyzer opens
    // gets it as the user's choice.
    void choose(const std::string& path) { data.desktop.chosenPaths.push_back({path}); }
};

// One bar of 16 sixteenths at 120 BPM from a fresh engine playing the steps.
std::vector<float> playBar(const int gates[16])
{
    // The pitch is 0 on every third step and 7 on the others. The 4096 frames rendered before the
    // sequencer starts are thrown away, so the bar begins at the sequencer's start. At 120 BPM a
    // sixteenth lasts 0.125 s, which is 5512.5 frames, and 16 of them make 16 * 44100 / 8 = 88200
    // frames. The bar is then scaled so that its loudest sample is 0.9.
    TestHost host;
    auto engine = makeEngine(host);
    engine->setSampleRate(44100.f);
    engine->setTempo(120.0);
    Zuz303Pattern& p = *engine->getCurrentPatternPtr();
    p.setLength(16);
    for (int i = 0; i < 16; i++) {
        step_t s;
        s.pitch = (uint8_t)(i % 3 == 0 ? 0 : 7);
        s.setGate(gates[i]);
        p.StoreNote(i, s);
    }
    render(*engine, 4096);
    engine->startSequencer();
    std::vector<float> bar = render(*engine, 16 * 44100 / 8);
    float peak = 0.f;
    for (float x : bar)
        peak = std::max(peak, std::fabs(x));
    for (float& x : bar)
        x *= 0.9f / peak;
    return bar;
}

TEST(Analyzer, ARecordedBarLoadedAndDetectedGivesBackItsGates)
{
    const int gates[16] = {1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0};
    Fixture f;
    const std::string path = f.data.folder.file("bar_16step.wav");
    ASSERT_TRUE(writeWav(path, playBar(gates), 1, 44100, false, nullptr));

    Zuz303Pattern* pattern = f.engine().getCurrentPatternPtr();
    // Length 8 and the inverted gates make both the length taken from the file name and the
    // detected gates differ from what the pattern held before.
    pattern->setLength(8);
    for (int i = 0; i < 16; i++)
        setStep(pattern, i, [&](step_t& s) { s.setGate(1 - gates[i]); });
    f.gui()->openAnalyzer();
    ASSERT_TRUE(f.analyzer()->isOpen());
    f.choose(path);
    // Control 1 opens the file panel. Exactly one desktop call is expected, and it must carry the
    // title and the type filter checked below.
    f.click(f.control(1));
    ASSERT_EQ(f.data.desktop.calls.size(), 1u);
    EXPECT_EQ(f.data.desktop.calls[0].title, "Choose An Audio File");
    EXPECT_NE(f.data.desktop.calls[0].text.find("wav,aif"), std::string::npos);
    // The name's step count became the length; the recording is buffer 0.
    EXPECT_EQ(pattern->getLength(), 16);
    EXPECT_EQ(f.engine().getWaveBuffer(0)->getLength(), 16 * 44100 / 8);
    EXPECT_EQ(f.analyzer()->getWaveDraw()->getWaveBuffer(), f.engine().getWaveBuffer(0));

    // Control 4 runs detection on buffer 0 and writes the gates into the current pattern.
    f.click(f.control(4));
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(pattern->FetchNote(i).isGateOn(), gates[i]) << "step " << i;
    // The waveform and its grid draw.
    EXPECT_FALSE(offscreenPixels(f.gui()).empty());
}

TEST(Analyzer, UnreadableAndOverlongPathsChangeNothing)
{
    Fixture f;
    f.gui()->openAnalyzer();
    Zuz303Pattern* pattern = f.engine().getCurrentPatternPtr();
    pattern->setLength(12);
    // A path of 256 characters does not fit the dialog's buffer: refused whole.
    std::string dir = f.data.folder.path();
    // With ".wav" the joined path comes to exactly 256 characters, as the assert checks. The file
    // named fits drops one 'a', so its path is 255 long.
    std::string name(256 - dir.size() - 4, 'a');
    const std::string fits = f.writeSilence(name.substr(1) + ".wav", 4410);
    const std::string tooLong = f.writeSilence(name + ".wav", 4410);
    ASSERT_EQ(tooLong.size(), 256u);
    f.choose(tooLong);
    f.click(f.control(1));
    EXPECT_EQ(f.engine().getWaveBuffer(0)->getLength(), 0);
    // A RIFF/WAVE header followed by junk is not a readable file. The buffer stays empty, and the
    // length 12 shows the failed load did not touch the pattern.
    f.data.folder.write("broken.wav", "RIFF....WAVEjunk");
    f.choose(f.data.folder.file("broken.wav"));
    f.click(f.control(1));
    EXPECT_EQ(f.engine().getWaveBuffer(0)->getLength(), 0);
    EXPECT_EQ(pattern->getLength(), 12);
    f.choose(fits);
    f.click(f.control(1));
    EXPECT_EQ(f.engine().getWaveBuffer(0)->getLength(), 4410);
}

TEST(Analyzer, MatchTempo)
{
    Fixture f;
    f.gui()->openAnalyzer();
    Zuz303Pattern* pattern = f.engine().getCurrentPatternPtr();
    // Sync mode 1 is set so the test can see the tempo match switch it back to 0.
    f.engine().setSyncMode(1);
    pattern->setLength(16);
    // Ten samples over 16 steps: no step length, the tempo stays.
    f.choose(f.writeSilence("short.wav", 10));
    f.click(f.control(1));
    const double before = f.engine().getTempo();
    f.click(f.control(8));
    EXPECT_EQ(AnalyzerHandler::matchTempo, 1);
    EXPECT_TRUE(std::isfinite(f.engine().getTempo()));
    EXPECT_EQ(f.engine().getTempo(), before);

    // Two seconds at 44.1 kHz over 16 steps: 5512 samples a step.
    f.choose(f.writeSilence("two.wav", 88200));
    f.click(f.control(1));
    // 88200 / 16 is 5512 after truncation, so a beat of four steps is 22048 frames. That gives
    // 44100 * 60 / 22048 ≈ 120.011 BPM.
    EXPECT_NEAR(f.engine().getTempo(), 44100.0 * 60 / 22048, 1e-9);
    EXPECT_NEAR(f.engine().getTempo(), 120.0, 0.02);
    EXPECT_EQ(f.engine().getSyncMode(), 0);
    f.click(f.control(8));
    EXPECT_EQ(AnalyzerHandler::matchTempo, 0);
}

TEST(Analyzer, SwitchesAndStepCount)
{
    Fixture f;
    f.gui()->openAnalyzer();
    Zuz303Pattern* pattern = f.engine().getCurrentPatternPtr();
    const int triplet = pattern->getTriplet();
    // Control 7 toggles the pattern's triplet. Controls 5 and 6 switch off the two extraction
    // switches the fixture turned on.
    f.click(f.control(7));
    EXPECT_EQ(pattern->getTriplet(), 1 - triplet);
    f.click(f.control(5));
    EXPECT_EQ(AnalyzerHandler::extractRhythm, 0);
    f.click(f.control(6));
    EXPECT_EQ(AnalyzerHandler::extractPitch, 0);
    // The step-count spin box maps its normalized value onto 1..64: 0 gives length 1 and 1 gives
    // 64.
    for (auto [v, length] : {std::pair<float, int>{0.f, 1}, {1.f, 64}}) {
        f.control(9)->setValue(v);
        f.control(9)->valueChanged();
        EXPECT_EQ(pattern->getLength(), length);
    }
    EXPECT_EQ(std::string(dynamic_cast<CMySpinBox*>(f.control(9))->getText()), "64");

    // Play Pattern starts from step 0 on the click, stops on the next.
    f.click(f.control(3));
    EXPECT_EQ(f.engine().getRunStop(), 1);
    EXPECT_EQ(f.engine().getSequencerStep(), 0);
    EXPECT_STREQ(dynamic_cast<CTextButton*>(f.control(3))->getTitle(), "Stop Pattern");
    f.click(f.control(3));
    EXPECT_EQ(f.engine().getRunStop(), 0);
    f.click(f.control(2));
    EXPECT_TRUE(f.engine().getPlayWave());
    EXPECT_STREQ(dynamic_cast<CTextButton*>(f.control(2))->getTitle(), "Stop Audio");
    f.click(f.control(2));
    EXPECT_FALSE(f.engine().getPlayWave());
}

TEST(Analyzer, DraggingAlongTheGateRowPaintsGates)
{
    Fixture f;
    Zuz303Pattern* pattern = f.engine().getCurrentPatternPtr();
    pattern->setLength(16);
    for (int i = 0; i < 16; i++)
        setStep(pattern, i, [&](step_t& s) { s.setGate(i == 5); });
    f.gui()->openAnalyzer();
    CWaveDraw* view = f.analyzer()->getWaveDraw();
    CPoint start = view->getViewSize().getTopLeft();
    view->localToFrame(start);
    // Each step owns an equal column of the waveform view. The drag starts in the gate row, 1 px
    // down, and stays within it.
    const int stepWidth = AnalyzerHandler::waveWidth / 16;
    // Step 5 alone is gated at the start, so the left-button pass must gate all 16 steps and the
    // right-button pass must clear all 16. The accent row is never reached, so accents stay 0.
    for (int32_t button : {kLButton, kRButton}) {
        f.down(CPoint(start.x + 2, start.y + 1), button);
        for (int s = 0; s < 16; s++)
            f.move(CPoint(start.x + s * stepWidth + stepWidth / 2, start.y + 2), button);
        f.up(CPoint(start.x + AnalyzerHandler::waveWidth - 2, start.y + 2));
        for (int i = 0; i < 16; i++) {
            EXPECT_EQ(pattern->FetchNote(i).isGateOn(), button == kLButton ? 1 : 0) << i;
            EXPECT_EQ(pattern->FetchNote(i).isAccent(), 0);
        }
    }
    // The accent row, 32 to 45 px down.
    f.down(CPoint(start.x + 2, start.y + 40));
    f.up(CPoint(start.x + 2, start.y + 40));
    EXPECT_EQ(pattern->FetchNote(0).isAccent(), 1);
}

TEST(Analyzer, PaintedFlagsAndTheStepMarkerShowInTheView)
{
    Fixture f;
    Zuz303Pattern* pattern = f.engine().getCurrentPatternPtr();
    pattern->setLength(16);
    for (int i = 0; i < kPatternMaxSteps; i++)
        setStep(pattern, i, [](step_t& s) { s.flags = 0; });
    f.gui()->openAnalyzer();
    CWaveDraw* view = f.analyzer()->getWaveDraw();
    CPoint start = view->getViewSize().getTopLeft();
    view->localToFrame(start);
    const int width = (int)f.frame()->getWidth();
    const int stepWidth = AnalyzerHandler::waveWidth / 16;
    // Pixels that differ in a band of three rows around y (from the view's
    // top) within the step's column.
    auto changed = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int step, int y0, int y1) {
        // Counts the pixels that differ between two frame captures in step's column, leaving 3 px
        // at the left and 2 px at the right, over rows y0..y1 from the view's top, with y0 clipped
        // at 0. The index is row-major over the whole frame's width.
        int n = 0;
        for (int y = std::max(0, y0); y <= y1; y++)
            for (int x = step * stepWidth + 3; x < (step + 1) * stepWidth - 2; x++) {
                const size_t i = (size_t)(start.y + y) * width + (size_t)(start.x + x);
                n += a[i] != b[i];
            }
        return n;
    };
    // Each row where the mouse paints it.
    const struct {
        const char* name;
        int y;
        int (step_t::*flag)() const;
    } rows[] = {{"gate", 1, &step_t::isGateOn},  {"up", 10, &step_t::isUp},       {"down", 24, &step_t::isDown},
                {"accent", 38, &step_t::isAccent}, {"slide", 52, &step_t::isSlide}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint32_t> before = offscreenPixels(f.gui());
        const CPoint p(start.x + 3 * stepWidth + stepWidth / 2, start.y + row.y);
        f.down(p);
        f.up(p);
        ASSERT_NE((pattern->FetchNote(3).*row.flag)(), 0);
        const std::vector<uint32_t> after = offscreenPixels(f.gui());
        EXPECT_GT(changed(before, after, 3, row.y - 1, row.y + 1), stepWidth);
        EXPECT_EQ(changed(before, after, 8, 0, AnalyzerHandler::waveHeight - 1), 0);
    }
    // The marker covers its step's column and nothing else.
    const std::vector<uint32_t> before = offscreenPixels(f.gui());
    // The marker must change more than 30 rows' worth of step 8's column while its neighbour 9 and
    // step 3 stay untouched.
    view->setStep(8);
    const std::vector<uint32_t> after = offscreenPixels(f.gui());
    EXPECT_GT(changed(before, after, 8, 0, AnalyzerHandler::waveHeight - 1), stepWidth * 30);
    EXPECT_EQ(changed(before, after, 3, 0, AnalyzerHandler::waveHeight - 1), 0);
    EXPECT_EQ(changed(before, after, 9, 0, AnalyzerHandler::waveHeight - 1), 0);
}

TEST(Analyzer, TheViewIsDrawnAgainOnlyWhenWhatItShowsMoves)
{
    Fixture f;
    f.gui()->openAnalyzer();
    f.idleFor(100);
    AnalyzerHandler* a = f.analyzer();
    auto marksDrawing = [&] {
        // Flushing the dirty region first means that only what onIdle itself marks is counted. Two
        // calls in a row with nothing changed must mark nothing.
        f.frame()->updateDirtyRegion();
        a->onIdle();
        return f.frame()->hasDirtyRegion();
    };
    EXPECT_FALSE(marksDrawing());
    EXPECT_FALSE(marksDrawing());
    // The pattern changed from elsewhere (the window's keys, MIDI).
    setStep(f.engine().getCurrentPatternPtr(), 2, [](step_t& s) { s.setAccent(1); });
    EXPECT_TRUE(marksDrawing());
    EXPECT_FALSE(marksDrawing());
    // The sequencer runs: its step is marked.
    f.engine().setRunStop(1);
    EXPECT_TRUE(marksDrawing());
    EXPECT_FALSE(marksDrawing());
    f.engine().setRunStop(0);
    EXPECT_TRUE(marksDrawing());
}

TEST(Analyzer, DetectWithoutARecordingLeavesThePattern)
{
    Fixture f;
    WaveBuffer* buffer = f.engine().getWaveBuffer(0);
    // Either no buffer exists yet or it is empty. Detection must then leave the length and the
    // pitch and flags of every one of the kPatternMaxSteps steps as they were.
    ASSERT_TRUE(!buffer || buffer->getLength() == 0);
    Zuz303Pattern* pattern = f.engine().getCurrentPatternPtr();
    pattern->setLength(8);
    for (int i = 0; i < 8; i++) {
        setStep(pattern, i, [&](step_t& s) {
            s.pitch = (uint8_t)(i + 2);
            s.setGate(1);
            s.setAccent(i & 1);
        });
    }
    const Zuz303Pattern before = *pattern;
    f.gui()->openAnalyzer();
    f.click(f.control(4));
    EXPECT_EQ(pattern->getLength(), 8);
    for (int i = 0; i < kPatternMaxSteps; i++) {
        EXPECT_EQ(pattern->FetchNote(i).pitch, before.FetchNote(i).pitch) << i;
        EXPECT_EQ(pattern->FetchNote(i).flags, before.FetchNote(i).flags) << i;
    }
}

TEST(Analyzer, IdleRunsOnlyWhileShownAndTheWindowTakesClicksAfter)
{
    Fixture f;
    // The centre of the first built main control serves as a probe. While a dialog is up, the
    // frame finds another view there, and once the dialog closes the control takes clicks again.
    CControl* mainControl = f.gui()->getControl(f.gui()->getControlTags().front());
    ASSERT_NE(mainControl, nullptr);
    const CPoint p = Fixture::centre(mainControl);
    f.gui()->openAnalyzer();
    f.idleFor(200);
    const int ticks = f.analyzer()->getIdleCount();
    EXPECT_GT(ticks, 0);
    EXPECT_NE(f.frame()->getViewAt(p), mainControl);
    // Control 12 closes the analyzer. After that the idle count must stop growing, so its idle
    // runs only while it is shown.
    f.click(f.control(12));
    EXPECT_FALSE(f.analyzer()->isOpen());
    f.idleFor(200);
    EXPECT_EQ(f.analyzer()->getIdleCount(), ticks);
    EXPECT_EQ(f.frame()->getViewAt(p), mainControl);

    f.gui()->openPreferences();
    EXPECT_NE(f.frame()->getViewAt(p), mainControl);
    f.click(f.gui()->getPreferencesHandler()->getControl(30));
    EXPECT_EQ(f.frame()->getViewAt(p), mainControl);
}

TEST(Analyzer, ClosingTheEditorWithEachDialogOpen)
{
    Fixture f;
    // Only the first pass loads the file. In that pass the analyzer is also left playing the audio
    // through control 2 when the editor closes. The second pass closes the editor with the
    // preferences up.
    f.choose(f.writeSilence("two.wav", 88200));
    for (int which = 0; which < 2; which++) {
        SCOPED_TRACE(which);
        if (which == 0) {
            f.gui()->openAnalyzer();
            f.click(f.control(1));
            f.click(f.control(2));
        } else {
            f.gui()->openPreferences();
        }
        f.idleFor(100);
        f.gui()->close();
        ASSERT_TRUE(f.gui()->open(nullptr));
        EXPECT_FALSE(f.analyzer()->isOpen());
        EXPECT_FALSE(f.gui()->getPreferencesHandler()->isOpen());
        // The recording stays with the engine; the new dialog shows it.
        f.gui()->openAnalyzer();
        EXPECT_EQ(f.analyzer()->getWaveDraw()->getWaveBuffer()->getLength(), 88200);
        f.idleFor(100);
        EXPECT_GT(f.analyzer()->getIdleCount(), 0);
        f.click(f.control(12));
        CControl* key = f.gui()->getControl(f.gui()->getControlTags().front());
        f.click(key);
        f.idleFor(50);
        EXPECT_FALSE(offscreenPixels(f.gui()).empty());
    }
}

}  // namespace
