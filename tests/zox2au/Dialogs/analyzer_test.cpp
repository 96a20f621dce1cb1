// The 32-bit pattern analyzer on the virtual clock: rows and scrolling, the
// length arrows, loading and analysing recordings (made by sox), match tempo,
// the pitch fields, the pattern text on the clipboard, Cancel, and the
// waveform view's pixels.
#include "dialogrig.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "analyzedialog.h"
#include "cbitmap.h"
#include "coffscreenplatformframe.h"
#include "wavebuffer.h"
#include "wavefixtures.h"
#include "zuz303pattern.h"

using namespace carbon;
using namespace analyzer;

namespace {

// Fixture for the analyzer dialog. SetUp gives every test a fresh engine, and run() opens the
// dialog, which stays in its modal loop while the steps scheduled with at() fire. Each test
// schedules its own close, usually through ok(), so run() returns once that step ends the dialog.
class Analyzer : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // No config text is passed, so no Config.ini is written and the engine starts from the
        // folder's defaults at 44100 Hz.
        makeEngine();
    }
    // The rows' first step is the dialog's own and lasts from one opening to
    // the next: each test starts from the top.
    void run()
    {
        // Scheduled before the dialog opens, at 1 ms, so it runs inside the modal loop ahead of
        // every test step in this file, all of which come at 10 ms or later.
        at(1, [](Window* w) { slide(w, kScrollSlider, 0); });
        AnalyzeDialog(engine.get(), &editor);
    }
    void ok(uint64_t ms)
    {
        at(ms, [](Window* w) { clickCommand(w, "ok  "); });
    }
    Zuz303Pattern& pattern() { return *engine->getCurrentPatternPtr(); }
    // A recording made by sox: a saw at 110 Hz, mono, 16 bits.
    std::string soxRecording(const std::string& name, double seconds, int rate = 44100)
    {
        // The file goes into the test's temporary data folder. For example, 2.0 seconds at 44100
        // Hz gives the 88200 frames that the load tests expect.
        const std::string path = folder.file(name);
        std::string out;
        // On a nonzero exit the empty path is returned, and callers skip the test, so a machine
        // without sox passes quietly instead of failing.
        if (::runProgram({"sox", "-n", "-r", std::to_string(rate), "-b", "16", "-c", "1", path, "synth",
                          std::to_string(seconds), "sawtooth", "110", "vol", "0.5"},
                         &out) != 0)
            return "";
        return path;
    }
    // The user loads a file through the open panel.
    void load(uint64_t ms, const std::string& path)
    {
        // The path is captured by value because the step runs later, after load() has returned.
        // The queued path is what the scripted open panel hands back when the "dete" command opens
        // it.
        at(ms, [this, path](Window* w) {
            desktop.chosenPaths.push_back({path});
            clickCommand(w, "dete");
        });
    }
    // Row controls share a signature and are numbered by their place in the visible rows, from 0
    // at the top to 15 at the bottom, not by step number.
    static std::string rowText(Window* w, OSType signature, int row) { return w->getControlText({signature, row}); }
};

void setPitchText(Zuz303Pattern& p, int i, const char* text)
{
    // FetchNote hands back a step by value, so the edited copy has to be stored back.
    step_t s = p.FetchNote(i);
    s.setPitchText(text);
    p.StoreNote(i, s);
}

// Sets the length to 16 but fills all kPatternMaxSteps, so rows scrolled past the length still
// show data. Flags: bit 0 when s % 3 == 0, 0x08 when s % 4 == 0, 0x10 when s % 5 == 0, which the
// tests read back as gate, slide and accent. Example: s = 12 gives pitch 0 and flags 1 | 8 = 9.
void fillPattern(Zuz303Pattern& p)
{
    p.setLength(16);
    for (int s = 0; s < kPatternMaxSteps; s++) {
        p.StoreNote(s, step_t{uint8_t(s % 12),
                              uint8_t((s % 3 == 0 ? 1 : 0) | (s % 4 == 0 ? 0x08 : 0) | (s % 5 == 0 ? 0x10 : 0))});
    }
}

}  // namespace

TEST_F(Analyzer, RowsShowTheStepsFromTheScrollOffsetClampedTo48)
{
    fillPattern(pattern());
    std::vector<std::string> first, scrolled;
    int gateOfStep49 = -1;
    at(10, [&](Window* w) {
        for (int i : {0, 3, 15}) first.push_back(rowText(w, kStepSignature, i));
        first.push_back(std::to_string(w->getControlValue({kGateSignature, 3})));  // step 4: 3 % 3 == 0
        first.push_back(std::to_string(w->getControlValue({kSlideSignature, 4})));  // step 5: 4 % 4 == 0
        first.push_back(std::to_string(w->getControlValue({kAccentSignature, 5})));  // step 6: 5 % 5 == 0
        first.push_back(rowText(w, kPitchSignature, 1));
        first.push_back(w->getControlText(kPatternLengthDisp));
    });
    at(20, [&](Window* w) {
        // 60 is past the largest offset of 48 (64 steps less 16 rows), so the rows show steps 49
        // to 64.
        slide(w, kScrollSlider, 60);
        scrolled.push_back(rowText(w, kStepSignature, 0));
        scrolled.push_back(rowText(w, kStepSignature, 15));
        // Row 0 now holds step index 48, so this click toggles that step's gate and not the first
        // step's.
        click(w, {kGateSignature, 0});  // step 49's gate, through its command
        // Read in the same step as the click, which shows the toggle reaches the pattern while the
        // dialog is still up.
        gateOfStep49 = pattern().FetchNote(48).isGateOn();
    });
    ok(30);
    run();
    // The expected pitch text comes from the pattern's own formatting of step 1 (pitch 1), so the
    // test does not spell out a note name.
    char pitch1[8];
    pattern().FetchNote(1).getPitchText(pitch1);
    EXPECT_EQ(first, (std::vector<std::string>{"01", "04", "16", "1", "1", "1", pitch1, "16"}));
    EXPECT_EQ(scrolled, (std::vector<std::string>{"49", "64"}));
    // Since 48 % 3 == 0, fillPattern set this gate, and the one click clears it, so the expected
    // value is 0.
    EXPECT_EQ(gateOfStep49, 48 % 3 == 0 ? 0 : 1);
}

TEST_F(Analyzer, LengthArrowsStayWithin1To64)
{
    struct Case {
        int start;
        // Fraction of the control's height, measured from its top, where the click lands.
        double where;  // upper half: longer
        int expected;
    } cases[] = {{64, 0.25, 64}, {63, 0.25, 64}, {1, 0.75, 1}, {2, 0.75, 1}, {16, 0.25, 17}};
    for (const Case& c : cases) {
        // Each case opens a fresh dialog, which starts from the length set here.
        pattern().setLength(c.start);
        std::string shown;
        at(10, [&](Window* w) {
            click(w, kPatternLength, c.where);
            shown = w->getControlText(kPatternLengthDisp);
        });
        ok(20);
        run();
        EXPECT_EQ(pattern().getLength(), c.expected) << "from " << c.start;
        char text[8];
        // The display pads to two digits, so a length of 1 shows as "01".
        std::snprintf(text, sizeof(text), "%02d", c.expected);
        EXPECT_EQ(shown, text);
    }
}

TEST_F(Analyzer, TheStepCountComesFromTheFileNameOr16)
{
    // The "12step" in the name sets 12 steps. Two seconds at 44100 Hz is 88200 frames.
    const std::string twelve = soxRecording("bassline 12step.wav", 2.0);
    const std::string plain = soxRecording("bassline.wav", 2.0);
    if (twelve.empty() || plain.empty()) GTEST_SKIP() << "no sox";
    load(10, twelve);
    ok(20);
    run();
    EXPECT_EQ(pattern().getLength(), 12);
    EXPECT_EQ(engine->getWaveBuffer(0)->getLength(), 88200) << "the new recording is the played one";

    // Set to 7 before the second load, so that getting 16 shows a name without a count resets the
    // length and does not keep the old one.
    pattern().setLength(7);
    load(10, plain);
    ok(20);
    run();
    EXPECT_EQ(pattern().getLength(), 16);
    // At least one open panel for each of the two loads.
    EXPECT_TRUE(desktop.calls.size() >= 2);
}

TEST_F(Analyzer, AnUnsupportedFileIsToldAndChangesNothing)
{
    fillPattern(pattern());
    // A byte copy of the filled pattern, for a whole-object comparison after the dialog closes.
    const Zuz303Pattern before = pattern();
    folder.write("notes.wav", "this is no recording");
    load(10, folder.file("notes.wav"));
    // No path is queued for this click, so the scripted panel returns nothing.
    at(20, [](Window* w) { clickCommand(w, "dete"); });  // the panel cancelled
    // A path longer than the dialog's 255 characters is not cut to another
    // file's name: it is refused like a cancel.
    const std::string deep = folder.path() + std::string(300, 'd') + "/take.wav";
    load(25, deep);
    // A recording the panel's filter hides is no choice either.
    folder.write("take.mp3", "this is no recording");
    load(27, folder.file("take.mp3"));
    // By 30 ms four panels have been opened (at 10, 20, 25 and 27), and only the text file posing
    // as .wav reached the format check.
    ok(30);
    run();
    // Compares every byte of the pattern, so any step, flag or length change from the four
    // attempts would show.
    EXPECT_EQ(std::memcmp(&before, &pattern(), sizeof(before)), 0);
    // Length 0 means none of the attempts left a recording loaded.
    EXPECT_EQ(engine->getWaveBuffer(0)->getLength(), 0);
    int alerts = 0;
    for (const auto& call : desktop.calls)
        if (call.kind == "open") {
            EXPECT_EQ(call.title, "Select audio file");
            EXPECT_EQ(call.text, "|wav,aif");
        } else if (call.kind == "alert") {
            alerts++;
            EXPECT_EQ(call.title, "Unsupported wave format");
            EXPECT_EQ(call.text,
                      "Must be uncompressed 16-bit .wav or .aiff.\nPlease try opening in a sample editor and "
                      "resaving.\n");
        }
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(desktop.calls.size(), 5u) << "four panels, one alert";
}

TEST_F(Analyzer, MatchTempoFitsThePatternToTheRecordingAndGivesItBack)
{
    const std::string path = soxRecording("take.wav", 2.0);
    if (path.empty()) GTEST_SKIP() << "no sox";
    // Sync on and tempo 133 before opening, so the test can see Match Tempo override both and then
    // give them back.
    engine->setSyncMode(1);
    engine->setTempo(133);
    double matched = 0, matchedNoteLength = 0;
    int matchedSync = -1;
    load(10, path);
    at(20, [&](Window* w) {
        click(w, kMatchTempo);
        matched = engine->getTempo();
        matchedNoteLength = engine->GetNoteLength();
        matchedSync = engine->getSyncMode();
    });
    at(30, [](Window* w) { click(w, kMatchTempo); });
    ok(40);
    run();
    // "take.wav" has no step count, so the pattern has 16 steps: 88200 / 16 = 5512 whole samples
    // per step. At four steps a beat, 44100 * 60 / (4 * 5512) = 120.011.
    EXPECT_NEAR(matched, 44100 * 60.0 / (4 * 5512), 1e-9);
    EXPECT_NEAR(matched, 120.01, 0.005);
    EXPECT_NEAR(matchedNoteLength, 5512, 1e-6);
    EXPECT_EQ(matchedSync, 0);
    // The second click, at 30 ms, turned matching off, which restores the opening tempo and sync
    // mode.
    EXPECT_DOUBLE_EQ(engine->getTempo(), 133);
    EXPECT_EQ(engine->getSyncMode(), 1);
}

TEST_F(Analyzer, MatchTempoSkipsRecordingsShorterThanThePatternAndKeepsTheTempoInRange)
{
    struct Case {
        int frames;
        double tempo;
    } cases[] = {
        {10, 133},    // 10 / 16 = 0 samples per step: nothing to match
        {20, 999},    // 1 sample per step: far above the range
        {0, 133},     // no wave
    };
    for (const Case& c : cases) {
        engine->setTempo(133);
        // Each case opens a dialog on a freshly sized wave buffer, and the tempo is reset to 133
        // each time.
        engine->getWaveBuffer(0)->allocate(c.frames);
        at(10, [](Window* w) {
            // Clicks only when the button is off, so every case starts matching from the same
            // state.
            if (!w->getControlValue(kMatchTempo)) click(w, kMatchTempo);
        });
        at(20, [](Window* w) { click(w, kMatchTempo); });  // off again for the next case
        double seen = 0;
        // Scheduled after the 20 ms step but fires at 15, between the two clicks, because the
        // timers fire by their time and not by the order they were added.
        at(15, [&](Window*) { seen = engine->getTempo(); });
        ok(30);
        run();
        EXPECT_DOUBLE_EQ(seen, c.tempo) << c.frames << " frames";
        // Zero samples per step must not turn the note length into an infinity or NaN.
        EXPECT_TRUE(std::isfinite(engine->GetNoteLength()));
    }
}

TEST_F(Analyzer, ATypedPitchReachesItsStepWithin50Ms)
{
    setPitchText(pattern(), 2, "C-2");
    std::string before, after;
    // Typed at 100 ms; the read at 150 ms depends on the dialog's 50 ms field timer having passed
    // over it.
    at(100, [](Window* w) { typeInto(w, {kPitchSignature, 2}, "D#3"); });
    at(150, [&](Window*) {
        char t[8];
        pattern().FetchNote(2).getPitchText(t);
        after = t;
    });
    ok(160);
    run();
    EXPECT_EQ(after, "D#3");
    step_t expected;
    // Parsing the same text through step_t gives the expected pitch and up flag without spelling
    // out the encoding.
    ASSERT_EQ(expected.setPitchText("D#3"), 1);
    EXPECT_EQ(pattern().FetchNote(2).pitch, expected.pitch);
    EXPECT_EQ(pattern().FetchNote(2).isUp(), expected.isUp());
}

TEST_F(Analyzer, CancelRestoresEveryPatternAsItWas)
{
    const std::string path = soxRecording("bassline 12step.wav", 2.0);
    if (path.empty()) GTEST_SKIP() << "no sox";
    // Every pattern is filled so that Cancel has to restore all of them, not only the current one.
    for (int p = 0; p < kNumPatterns; p++) fillPattern(engine->getPatternsPtr()[p]);
    engine->getPatternsPtr()[5].setTriplet(1);
    // Copies all kNumPatterns patterns, which are compared byte for byte against the engine's
    // array.
    std::vector<Zuz303Pattern> before(engine->getPatternsPtr(), engine->getPatternsPtr() + kNumPatterns);
    load(10, path);
    at(20, [](Window* w) {
        click(w, kTriplet);
        // A click at 0.25 of the length control's height is in its upper half, so it lengthens the
        // pattern.
        click(w, kPatternLength, 0.25);
        click(w, {kAccentSignature, 7});
        typeInto(w, {kPitchSignature, 0}, "A#4");
    });
    // By 120 ms the 50 ms timer has read the typed pitch, so the patterns must differ before
    // Cancel.
    at(120, [this, &before](Window* w) {
        EXPECT_NE(std::memcmp(before.data(), engine->getPatternsPtr(), sizeof(Zuz303Pattern) * kNumPatterns), 0);
        clickCommand(w, "not!");
    });
    run();
    EXPECT_EQ(std::memcmp(before.data(), engine->getPatternsPtr(), sizeof(Zuz303Pattern) * kNumPatterns), 0);
    // The recording stays loaded: Cancel restores the patterns only.
    EXPECT_EQ(engine->getWaveBuffer(0)->getLength(), 88200);
}

// A host thread restores another state while the dialog is up: the restore
// stands, its patterns and its current pattern, however the dialog ends and
// whatever its timer does meanwhile.
TEST_F(Analyzer, AHostsRestoreWhileItIsUpStands)
{
    const std::vector<uint8_t> first = stressChunkOf(*engine);
    // The engine's current chunk is captured before the loop, and a second chunk, differing with
    // current pattern 5, is built from it.
    const std::vector<uint8_t> second = otherChunk(first);  // current pattern 5
    int k = 0;
    for (const ClosingWay& way : closingWays()) {
        SCOPED_TRACE(way.how);
        // Alternates second, first, second. The engine holds the previous restore at that point,
        // so each restore changes its state.
        const std::vector<uint8_t>& restored = k++ % 2 ? first : second;
        // If the restore changed nothing, matching it afterwards would prove nothing.
        ASSERT_NE(stressChunkOf(*engine), restored);
        std::vector<uint8_t> after;
        // At 100 ms a separate thread sets the chunk and is joined inside that timer step, so the
        // dialog's loop is blocked until the restore is done.
        restoreFromHostThread(100, restored, &after);
        closeIfUp(220, way.close, [this] { run(); });  // two ticks of its timer after the restore
        ASSERT_FALSE(after.empty());
        // Whatever the dialog does after the restore, by timer or by closing, the engine must end
        // with exactly the state read right after the restore.
        EXPECT_EQ(stressChunkOf(*engine), after);
        EXPECT_EQ(engine->getCurrentPattern(), restored == second ? 5 : 0);
    }
}

TEST_F(Analyzer, PatternTextGoesThroughClipboardPatBothWays)
{
    fillPattern(pattern());
    // "ptcp" writes the pattern text to clipboard.pat and puts the same text on the clipboard.
    at(10, [](Window* w) { clickCommand(w, "ptcp"); });
    ok(20);
    run();
    const std::string file = folder.read("clipboard.pat");
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(TestClipboard::text(), file);

    // Paste: the text is loaded into the current pattern, at most 1023 bytes of it.
    Zuz303Pattern other;
    other.setLength(5);
    step_t g;
    g.setPitchText("G 3");
    g.setGate(1);
    other.StoreNote(0, g);
    const std::string path = folder.file("other.pat");
    // Save returning 1 is taken as success here; its file gives the paste a known pattern text.
    ASSERT_EQ(other.Save(path.c_str(), nullptr, nullptr), 1);
    std::string text = folder.read("other.pat");
    // 2000 extra bytes push the clipboard text past the 1023 bytes that paste keeps.
    TestClipboard::text() = text + std::string(2000, ';');
    // Refilled to length 16, so a paste that lands shows as the change to 5.
    fillPattern(pattern());
    std::string shownLength;
    at(10, [&](Window* w) {
        clickCommand(w, "ptpa");
        shownLength = w->getControlText(kPatternLengthDisp);
    });
    ok(20);
    run();
    // Paste writes the clipboard text to clipboard.pat, cut to 1023 bytes, before loading it into
    // the pattern.
    EXPECT_EQ(folder.read("clipboard.pat").size(), 1023u);
    EXPECT_EQ(folder.read("clipboard.pat"), TestClipboard::text().substr(0, 1023));
    EXPECT_EQ(pattern().getLength(), 5);
    EXPECT_EQ(shownLength, "05");
    EXPECT_EQ(pattern().FetchNote(0).pitch, other.FetchNote(0).pitch);
    EXPECT_EQ(pattern().FetchNote(0).flags, other.FetchNote(0).flags);

    // View: the file opens in the text editor, through the desktop, as one argument.
    at(10, [](Window* w) { clickCommand(w, "ptvw"); });
    ok(20);
    run();
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{folder.file("clipboard.pat")}));
}

TEST_F(Analyzer, AClipboardThatCannotBeReachedLeavesThePatternAlone)
{
    fillPattern(pattern());
    const Zuz303Pattern before = pattern();
    // Both get and set of the test clipboard now fail.
    TestClipboard::reachable() = false;
    at(10, [](Window* w) {
        clickCommand(w, "ptpa");
        clickCommand(w, "ptcp");
    });
    ok(20);
    run();
    EXPECT_EQ(std::memcmp(&before, &pattern(), sizeof(before)), 0);
    // Copy could not reach the clipboard, so the text set up empty stays empty.
    EXPECT_TRUE(TestClipboard::text().empty());
}

TEST_F(Analyzer, PlayButtonsToggleAndRetitle)
{
    // 1000 frames, so there is a wave that Play Wave can play.
    engine->getWaveBuffer(0)->allocate(1000);
    std::vector<std::string> titles;
    std::vector<int> states;
    at(10, [&](Window* w) {
        titles.push_back(w->getControlText(kPlayWave));
        titles.push_back(w->getControlText(kPlayPattern));
        clickCommand(w, "plwa");
        clickCommand(w, "plpt");
        titles.push_back(w->getControlText(kPlayWave));
        titles.push_back(w->getControlText(kPlayPattern));
        states.push_back(engine->getPlayWave());
        states.push_back(engine->getRunStop());
    });
    at(20, [&](Window* w) {
        // Renders 3000 frames so the sequencer leaves step 0, which makes the later reset visible.
        render(*engine, 3000);  // the sequencer moves on
        clickCommand(w, "plpt");
        clickCommand(w, "plwa");
        states.push_back(engine->getPlayWave());
        states.push_back(engine->getRunStop());
        states.push_back(engine->getSequencerStep());
    });
    ok(30);
    run();
    EXPECT_EQ(titles, (std::vector<std::string>{"Play Wave", "Play Pattern", "Stop Wave", "Stop Pattern"}));
    // Both buttons turn playback on and then off, and stopping the pattern puts the sequencer back
    // at step 0.
    EXPECT_EQ(states, (std::vector<int>{1, 1, 0, 0, 0}));
}

TEST_F(Analyzer, ClosingTheWindowAnyWayStopsItsTimer)
{
    const struct {
        const char* how;
        std::function<void(Window*)> close;
    } ways[] = {
        {"OK", [](Window* w) { clickCommand(w, "ok  "); }},
        {"Cancel", [](Window* w) { clickCommand(w, "not!"); }},
        {"close box", [](Window* w) { w->requestClose(); }},
    };
    // A known pitch text before the loop, so a late read of the field shows as a change.
    setPitchText(pattern(), 0, "C-2");
    char before[8];
    pattern().FetchNote(0).getPitchText(before);
    for (const auto& way : ways) {
        at(120, [&](Window* w) {
            EXPECT_EQ(installedEventLoopTimerCount(), 1u) << way.how;
            // Typed and closed in the same 120 ms step, before the 150 ms tick could read the
            // field.
            typeInto(w, {kPitchSignature, 0}, "E-3");
            way.close(w);
        });
        run();
        EXPECT_EQ(installedEventLoopTimerCount(), 0u) << way.how;
        EXPECT_EQ(getAppModalWindow(), nullptr) << way.how;
        // Runs the loop 0.2 s past the close, enough for several 50 ms ticks if the dialog's timer
        // were still installed.
        runCurrentEventLoop(0.2);
        char t[8];
        pattern().FetchNote(0).getPitchText(t);
        EXPECT_STREQ(t, before) << way.how << ": the field was read after the window closed";
    }
}

TEST_F(Analyzer, WaveformViewDrawsTheRecordingAndTheStepGrid)
{
    // Forces a redraw, then copies the view's pixels from the offscreen bitmap row by row, top to
    // bottom and left to right within a row, so pixel (x, y) of the view is at y * width + x.
    auto viewPixels = [](Window* w, std::vector<CColor>& out, CRect& r) {
        w->invalidateControl(kWaveformView);
        w->drawNow();
        r = w->getControl(kWaveformView)->getViewSize();
        auto* platform = dynamic_cast<COffscreenPlatformFrame*>(w->getFrame()->getPlatformFrame());
        CBitmap* image = platform->getBitmap();
        for (int y = int(r.top); y < int(r.bottom); y++)
            for (int x = int(r.left); x < int(r.right); x++) out.push_back(image->getPixel(x, y));
    };
    // No wave: the message, in half-opaque black over the light view, in the middle.
    std::vector<CColor> empty;
    CRect r;
    at(10, [&](Window* w) { viewPixels(w, empty, r); });
    ok(20);
    run();
    const int width = int(r.getWidth()), height = int(r.getHeight());
    int darkInMiddle = 0, red = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const CColor& c = empty[size_t(y * width + x)];
            // Dark pixels are counted within 14 rows of the vertical middle and within 120 columns
            // of a point 60 pixels left of centre, where the message text is drawn.
            if (c.red < 180 && c.green < 180 && c.blue < 180 && std::abs(y - height / 2) < 14 &&
                std::abs(x - (width / 2 - 60)) < 120)
                darkInMiddle++;
            // No step grid is drawn without a wave.
            if (c.red > 150 && c.green < 120) red++;
        }
    EXPECT_GT(darkInMiddle, 20) << "NO WAVE LOADED";
    EXPECT_EQ(red, 0);

    // A square wave flipping every 1700 samples (away from the step grid):
    // the grid at every 1/16th, a full-height stroke at each flip.
    std::vector<int16_t> samples(16000);
    // Samples 0 to 1699 are +16000, 1700 to 3399 are -16000, and so on, giving nine flips within
    // the 16000 samples.
    for (size_t i = 0; i < samples.size(); i++) samples[i] = (i / 1700) % 2 ? -16000 : 16000;
    ASSERT_TRUE(writeBytes(folder.file("square.wav"), makeWav(samples, 1, 44100)));
    pattern().setLength(16);
    std::vector<CColor> drawn;
    load(10, folder.file("square.wav"));
    at(20, [&](Window* w) { viewPixels(w, drawn, r); });
    ok(30);
    run();
    // "square.wav" carries no step count, so the length stays at 16.
    ASSERT_EQ(pattern().getLength(), 16);
    auto pixel = [&](int x, int y) { return drawn[size_t(y * width + x)]; };
    // Half-opaque red lines of one pixel, spread over two columns.
    auto reddish = [](const CColor& c) { return c.red > c.green + 25 && c.red > c.blue + 25; };
    for (int j = 1; j < 16; j++) {
        // Grid line j sits at j/16 of the width, and a line may fall across column px - 1 or px.
        const int px = j * width / 16;
        EXPECT_TRUE(reddish(pixel(px - 1, 20)) || reddish(pixel(px, 20))) << "grid line " << j;
    }
    // The middle of the first step lies between grid lines and must not be red.
    EXPECT_FALSE(reddish(pixel(width / 32, 20)));
    // Columns holding a flip of the wave are stroked from the top quarter to
    // the bottom quarter: nine flips, less the two (at samples 6800 and
    // 13600) that fall right between two columns.
    // Black strokes of one pixel at whole coordinates cover two columns by half.
    auto dark = [](const CColor& c) { return c.red < 160 && c.green < 160 && c.blue < 160; };
    int full = 0;
    for (int x = 0; x < width; x++) {
        bool top = false, bottom = false;
        for (int y = 0; y < height; y++)
            if (dark(pixel(x, y))) {
                top |= y < height / 4;
                bottom |= y > 3 * height / 4;
            }
        full += top && bottom;
    }
    // At least the seven flips that land inside a column; at most 14, when each of those covers
    // two columns.
    EXPECT_GE(full, 7);
    EXPECT_LE(full, 14);
}
