// The 32-bit preferences dialog on the virtual clock: live edits, Cancel from
// "Config.bak", Save, Load Defaults and the 50 ms accent-velocity timer.
#include "dialogrig.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

#include "preferencesdialog.h"
#include "zuz303settings.h"

using namespace carbon;
using namespace preferences;

namespace {

// Fixture for the preferences dialog. Unlike the analyzer fixture it does not build an engine in
// SetUp, so each test calls makeEngine, with Config.ini text where it needs one.
class Preferences : public DialogTest {
protected:
    void run() { PreferencesDialog(engine.get(), &editor); }
    void ok(uint64_t ms)
    {
        at(ms, [](Window* w) { clickCommand(w, "ok  "); });
    }
};

}  // namespace

TEST_F(Preferences, PreGainSliderMapsItsPositionToTheGain)
{
    makeEngine();
    const struct {
        int position;
        float gain;
    } cases[] = {{50, 2.0f}, {0, 1.0f}, {100, 3.0f}, {25, 1.5f}};
    // Each case opens and closes its own dialog, so the gain is read after OK.
    for (const auto& c : cases) {
        at(10, [&](Window* w) { slide(w, kFilterPregain, c.position); });
        ok(20);
        run();
        EXPECT_FLOAT_EQ(engine->getVcoGain(), c.gain) << "position " << c.position;
    }
    // The window shows the gain it opens with.
    engine->setVcoGain(2.5f);
    int shown = -1;
    at(10, [&](Window* w) { shown = w->getControlValue(kFilterPregain); });
    ok(20);
    run();
    // The reverse mapping: a gain of 2.5 opens at position (2.5 - 1) * 50 = 75.
    EXPECT_EQ(shown, 75);
}

TEST_F(Preferences, MidiModePopupShowsAndSetsTheNotePlayingMode)
{
    makeEngine("MidiMode = 2\n");
    ASSERT_EQ(engine->getMidiMode(), 2);
    std::vector<int> shown;
    at(10, [&](Window* w) { shown.push_back(w->getControlValue(kMidi)); });
    at(20, [&](Window* w) {
        // TM6 follows position / 100, so 40 gives the 0.4 checked at the end.
        slide(w, kTM6, 40);  // a slider move refreshes every control
        shown.push_back(w->getControlValue(kMidi));
    });
    at(30, [&](Window* w) {
        pick(w, kMidi, 1);
    });
    at(40, [&](Window*) { shown.push_back(engine->getMidiMode()); });
    at(50, [&](Window* w) {
        pick(w, kMidi, 2);
    });
    ok(60);
    run();
    // Item 1 sets MIDI mode 0, and item 2 brings back mode 2.
    EXPECT_EQ(shown, (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(engine->getMidiMode(), 2);
    EXPECT_FLOAT_EQ(engine->getTM6(), 0.4f);
}

TEST_F(Preferences, EachControlCommandActsOnTheEngineOrTheEditor)
{
    makeEngine();
    // Check boxes are clicked (they toggle) and the setting must follow the
    // box; pop-ups are set to an item.
    constexpr int kBox = -100;
    struct Case {
        ControlID id;
        int item;
        std::function<int()> read;
        int expected;
    };
    Zuz303& z = *engine;
    const Case cases[] = {
        {kClearNotes, kBox, [&] { return z.getClearNotes(); }, 0},
        {kProgrammingMode, kBox, [&] { return z.getProgrammingMode(); }, 0},
        {kFilterLeveling, kBox, [&] { return z.getVCALeveling(); }, 0},
        {kVCANoises, kBox, [&] { return z.getVCANoise(); }, 0},
        {kLoadKnobs, kBox, [&] { return z.getGetMetaData(); }, 0},
        {kLoadDefaultBank, kBox, [&] { return z.getLoadDefaultBank(); }, 0},
        {kOutputClipping, kBox, [&] { return z.getOutputClipping(); }, 0},
        {kClearConfirm, kBox, [&] { return editor.clearConfirm; }, 0},
        {kAuditionNotes, kBox, [&] { return editor.auditionNotes; }, 0},
        {kTuning, 2, [&] { return z.getTuningMode(); }, 1},
        {kTuning, 1, [&] { return z.getTuningMode(); }, 0},
        {kSync, 2, [&] { return z.getSyncMode(); }, 1},
        {kFilter, 3, [&] { return z.getFilterMode(); }, 2},
        {kMidiOutputChannel, 1, [&] { return z.getMidiOutputChannel(); }, -1},
        {kMidiOutputChannel, 17, [&] { return z.getMidiOutputChannel(); }, 15},
        {kGuiKnobMode, 4, [&] { return editor.knobMode; }, 3},
        {kGuiKnobMode, 1, [&] { return editor.knobMode; }, 0},
    };
    // Failures are collected by name inside the steps and checked once after the dialog has
    // closed.
    std::vector<std::string> failures;
    int step = 10;
    for (const Case& c : cases) {
        // c refers to an element of cases, which outlives run(). Each case gets its own 10 ms
        // step.
        at(step, [&c, &failures](Window* w) {
            int expected = c.expected;
            if (c.item == kBox) {
                const int before = w->getControlValue(c.id);
                click(w, c.id);
                // For a box, the expected value is the box's own value after the click, so the
                // setting must follow the box whichever way it toggled.
                expected = w->getControlValue(c.id);
                if (expected == before) failures.push_back("box did not toggle");
            } else {
                pick(w, c.id, c.item);
            }
            if (c.read() != expected) failures.push_back(fourCharText(c.id.signature));
        });
        step += 10;
    }
    // The "skin" command goes to the editor's setDefaultSkin, counted once below.
    at(step, [](Window* w) { clickCommand(w, "skin"); });
    ok(step + 10);
    run();
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_EQ(editor.defaultSkinCalls, 1);
}

TEST_F(Preferences, AccentVelocityFieldIsReadEvery50Ms)
{
    makeEngine();
    std::vector<int> seen;
    // "140" is read as 127, the top of the range.
    at(100, [](Window* w) { typeInto(w, kAccentVelocity, "140"); });
    // Typed just after the timer's call at 100: read by the next, at 150.
    at(150, [&](Window*) { seen.push_back(engine->getAccentVelocity()); });
    // Text that is no number is read as kMinAccentVelocity.
    at(200, [](Window* w) { typeInto(w, kAccentVelocity, "abc"); });
    at(250, [&](Window*) { seen.push_back(engine->getAccentVelocity()); });
    at(300, [](Window* w) { typeInto(w, kAccentVelocity, "64999"); });  // four characters at most
    at(350, [&](Window*) { seen.push_back(engine->getAccentVelocity()); });
    ok(400);
    run();
    // "64999" is cut to four characters, and that number is also held at 127.
    EXPECT_EQ(seen, (std::vector<int>{127, kMinAccentVelocity, 127}));
}

TEST_F(Preferences, CancelBringsBackTheEngineSettingsButNotTheEditors)
{
    makeEngine("VcoGain = 1.2\nTM6 = 0.3\nMidiMode = 2\n");
    at(10, [](Window* w) {
        // Gain becomes 1 + 90 / 50 = 2.8, the value checked at 20 ms.
        slide(w, kFilterPregain, 90);
        slide(w, kTM3, 10);
        pick(w, kMidi, 1);
        pick(w, kGuiKnobMode, 1);
        click(w, kClearConfirm);
    });
    at(20, [&](Window*) { EXPECT_FLOAT_EQ(engine->getVcoGain(), 2.8f); });
    at(30, [](Window* w) { clickCommand(w, "not!"); });
    // Read before run(), so this is TM3 as the dialog opened with it.
    const float tm3 = engine->getTM3();
    run();
    EXPECT_NEAR(engine->getVcoGain(), 1.2f, 1e-5);
    EXPECT_NEAR(engine->getTM3(), tm3, 1e-5);
    EXPECT_EQ(engine->getMidiMode(), 2);
    // Item 1 gives knob mode 0, and Cancel leaves the editor's settings as changed.
    EXPECT_EQ(editor.knobMode, 0);
    EXPECT_EQ(editor.clearConfirm, 0);
    // Config.bak is the backup this opening made, which Cancel restored from.
    EXPECT_TRUE(folder.exists("Config.bak"));
}

TEST_F(Preferences, CancelRestoresNothingWhenThisOpeningsBackupFailed)
{
    makeEngine();
    // An older backup from an earlier opening must not come back.
    folder.write("Config.bak", "; ZOX2 Configuration\nFilterMode = 2\nVcoGain = 2.9\n");
    const std::string old = folder.read("Config.bak");
    // Limits file size while the dialog opens, so this opening's Config.bak cannot be written.
    auto limit = std::make_unique<FileSizeLimit>(16);  // this opening's backup cannot be written
    // Lifted at 0 ms, once the modal loop is running, so only the write at opening failed.
    at(0, [&](Window*) { limit.reset(); });
    at(10, [](Window* w) { slide(w, kFilterPregain, 20); });
    at(20, [](Window* w) { clickCommand(w, "not!"); });
    run();
    EXPECT_EQ(folder.read("Config.bak"), old) << "the failed write left the old file whole";
    // 1 + 20 / 50 = 1.4. With no backup of its own, Cancel restores nothing.
    EXPECT_FLOAT_EQ(engine->getVcoGain(), 1.4f);  // the live change stays
    // FilterMode 2 from the stale backup must not come back.
    EXPECT_NE(engine->getFilterMode(), 2);
}

// A host thread restores another state while the dialog is up: the restore
// stands however the dialog ends; Cancel does not bring back the settings of
// its opening.
TEST_F(Preferences, AHostsRestoreWhileItIsUpStands)
{
    makeEngine("FilterMode = 1\nSyncMode = 0\n");
    const std::vector<uint8_t> first = stressChunkOf(*engine);
    std::vector<uint8_t> second = otherChunk(first);  // filter mode 2
    Zuz303Chunk image;
    // The chunk is patched through its struct so the second state also differs in sync mode.
    std::memcpy(static_cast<void*>(&image), second.data(), second.size());
    image.state.syncMode = 1;
    std::memcpy(second.data(), &image, second.size());
    int k = 0;
    for (const ClosingWay& way : closingWays()) {
        SCOPED_TRACE(way.how);
        // Alternates second, first, second, so each restore changes the state the engine holds
        // from the previous round.
        const bool toSecond = k++ % 2 == 0;
        std::vector<uint8_t> after;
        restoreFromHostThread(100, toSecond ? second : first, &after);
        closeIfUp(220, way.close, [this] { run(); });
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(stressChunkOf(*engine), after);
        // Filter and sync match the restored chunk even after Cancel, which shows Cancel did not
        // reload the opening's settings.
        EXPECT_EQ(engine->getFilterMode(), toSecond ? 2 : 1);
        EXPECT_EQ(engine->getSyncMode(), toSecond ? 1 : 0);
    }
}

TEST_F(Preferences, SaveWritesTheSettingsTheNextStartReads)
{
    makeEngine();
    at(10, [](Window* w) {
        slide(w, kTM6, 70);
        pick(w, kFilter, 2);
        clickCommand(w, "save");
    });
    ok(20);
    run();
    // Save asks the editor to write Gui.ini once, and Config.ini is written by the dialog.
    EXPECT_EQ(editor.written, (std::vector<std::string>{"Gui.ini"}));
    // The engine is dropped and rebuilt on the same folder, so the new one reads the saved
    // Config.ini.
    engine.reset();
    makeEngine();
    EXPECT_FLOAT_EQ(engine->getTM6(), 0.7f);
    // Filter item 2 is mode 1.
    EXPECT_EQ(engine->getFilterMode(), 1);
}

// Save keeps the lines of "Config.ini" it does not own; what it could not
// write is named in an alert, one per file.
TEST_F(Preferences, SaveKeepsOtherLinesAndNamesWhatItCouldNotSave)
{
    makeEngine("; mine\nTempo = 140\nFilterMode = 0\nTM4 = 7\n");
    at(10, [](Window* w) {
        pick(w, kFilter, 3);
        clickCommand(w, "save");
    });
    ok(20);
    run();
    const std::string saved = folder.read("Config.ini");
    // The saved text must begin with the original lines in their order, with only FilterMode
    // changed to 2 (item 3).
    EXPECT_EQ(saved.rfind("; mine\nTempo = 140\nFilterMode = 2\nTM4 = 7\n", 0), 0u) << saved;
    EXPECT_TRUE(desktop.calls.empty());

    ASSERT_EQ(std::remove(folder.file("Config.ini").c_str()), 0);
    // A directory in place of Config.ini makes that write fail.
    ASSERT_EQ(mkdir(folder.file("Config.ini").c_str(), 0755), 0);
    // Makes the Gui.ini write fail too, so both files should each be named once in an alert.
    editor.writeWorks = false;
    at(10, [](Window* w) { clickCommand(w, "save"); });
    ok(20);
    run();
    for (const char* name : {"Config.ini", "Gui.ini"}) {
        SCOPED_TRACE(name);
        int alerts = 0;
        for (const auto& c : desktop.calls)
            alerts += c.kind == "alert" && c.text.find("\"" + folder.file(name) + "\"") != std::string::npos;
        EXPECT_EQ(alerts, 1);
    }
}

TEST_F(Preferences, LoadDefaultsLeavesTheControlsAndTheTimerPutsTheFieldBack)
{
    makeEngine("AccentVelocity = 100\nFilterMode = 0\n");
    folder.write("DefaultConfig.ini", "AccentVelocity = 60\nFilterMode = 2\n");
    std::vector<int> seen;
    // At 110 ms, after the 100 ms field read and before the one at 150.
    at(110, [&](Window* w) {
        clickCommand(w, "lode");
        seen.push_back(engine->getAccentVelocity());
        seen.push_back(engine->getFilterMode());
        // Load Defaults does not refresh the controls: filter mode 0 still shows as item 1.
        seen.push_back(w->getControlValue(kFilter));  // still the old item
    });
    // The 150 ms tick has written the field's unchanged 100 back over the loaded 60.
    at(160, [&](Window*) { seen.push_back(engine->getAccentVelocity()); });
    ok(170);
    run();
    EXPECT_EQ(seen, (std::vector<int>{60, 2, 1, 100}));
    // The editor is asked for DefaultGui.ini, while DefaultConfig.ini is read for the engine.
    EXPECT_EQ(editor.read, (std::vector<std::string>{"DefaultGui.ini"}));
    // Without the default files nothing is loaded and nothing is said.
    std::remove(folder.file("DefaultConfig.ini").c_str());
    at(10, [](Window* w) { clickCommand(w, "lode"); });
    ok(20);
    run();
    // The same engine still holds filter mode 2 from the first load, so a missing default file
    // changed nothing.
    EXPECT_EQ(engine->getFilterMode(), 2);
    EXPECT_TRUE(desktop.calls.empty());
}

TEST_F(Preferences, ClosingTheWindowAnyWayStopsItsTimer)
{
    makeEngine();
    for (const ClosingWay& way : closingWays()) {
        size_t timersWhileOpen = 0;
        at(120, [&](Window* w) {
            timersWhileOpen = installedEventLoopTimerCount();
            way.close(w);
        });
        // Virtual time, so the time the dialog took is exact.
        const uint64_t start = clock.now();
        run();
        // run() returns at the 120 ms step that closed the window, with no extra time in the loop.
        EXPECT_EQ(clock.now() - start, 120u) << way.how;
        EXPECT_EQ(timersWhileOpen, 1u) << way.how;  // the dialog's
        EXPECT_EQ(installedEventLoopTimerCount(), 0u) << way.how;
        EXPECT_EQ(getAppModalWindow(), nullptr) << way.how;
        // The accent field is no longer read.
        engine->setAccentVelocity(33);
        runCurrentEventLoop(0.2);
        EXPECT_EQ(engine->getAccentVelocity(), 33) << way.how;
    }
}
