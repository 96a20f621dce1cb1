// The preferences dialog over an open editor: each control changes its
// setting, the files it saves are read back by a fresh engine and editor,
// and its buttons act once per click.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <sys/stat.h>

#include "dialogrig.h"
#include "mydialogbuilder.h"
#include "preferenceshandler.h"
#include "zuz303.h"

namespace {

// An open editor with helpers that reach the preferences dialog's controls by tag; the helpers ask
// the handler each time they are called, so they need the dialog open, and spinText and labelText
// expect a spin box and a text label at that tag.
struct Fixture : OpenEditor {
    PreferencesHandler* prefs() const { return gui()->getPreferencesHandler(); }
    CControl* control(int tag) const { return prefs()->getControl(tag); }
    // A knob or spin box set as a drag would leave it.
    void turn(int tag, float v)
    {
        // setValue alone only stores the value; valueChanged passes it to the control's listener
        // as a drag would, which is what moves the engine or editor setting.
        control(tag)->setValue(v);
        control(tag)->valueChanged();
    }
    std::string spinText(int tag) const { return dynamic_cast<CMySpinBox*>(control(tag))->getText(); }
    std::string labelText(int tag) const { return dynamic_cast<CTextLabel*>(control(tag))->getText(); }
};

// One check box: its tag, a getter for the 0 or 1 setting it flips, and whether the box shows the
// opposite of the setting.
struct Box {
    int tag;
    std::function<int(Fixture&)> setting;
    bool shownInverted;
};

// Tag 21, tuning mode, is the only box shown inverted: a setting of 1 shows as an unticked box.
const Box kBoxes[] = {
    {1, [](Fixture& f) { return f.gui()->getClearConfirm(); }, false},
    {2, [](Fixture& f) { return f.gui()->getAuditionNotes(); }, false},
    {3, [](Fixture& f) { return f.engine().getClearNotes(); }, false},
    {4, [](Fixture& f) { return f.engine().getProgrammingMode(); }, false},
    {5, [](Fixture& f) { return f.engine().getLoadParameters(); }, false},
    {6, [](Fixture& f) { return f.engine().getLoadDefaultBank(); }, false},
    {18, [](Fixture& f) { return f.engine().getVCALeveling(); }, false},
    {19, [](Fixture& f) { return f.engine().getVCANoise(); }, false},
    {20, [](Fixture& f) { return f.engine().getOutputClipping(); }, false},
    {21, [](Fixture& f) { return f.engine().getTuningMode(); }, true},
    {22, [](Fixture& f) { return f.engine().getSyncMode(); }, false},
    {23, [](Fixture& f) { return f.engine().getMidiMode(); }, false},
    {25, [](Fixture& f) { return f.engine().getMidiOutput(); }, false},
};

TEST(Preferences, EveryCheckBoxFlipsItsSettingAndShowsIt)
{
    Fixture f;
    f.gui()->openPreferences();
    ASSERT_TRUE(f.prefs()->isOpen());
    for (const Box& b : kBoxes) {
        SCOPED_TRACE(b.tag);
        // Settings are 0 or 1, so 1 - before is the flip; for example, before 0 gives a setting of
        // 1 and a box value of 1, or 0 for tag 21.
        const int before = b.setting(f);
        f.click(f.control(b.tag));
        EXPECT_EQ(b.setting(f), 1 - before);
        EXPECT_EQ(f.control(b.tag)->getValue(), b.shownInverted ? before : 1 - before);
        // The second click must restore the setting, so the next box starts from the engine's own
        // state.
        f.click(f.control(b.tag));
        EXPECT_EQ(b.setting(f), before);
    }
    // The three filter boxes act as one group.
    for (int tag : {8, 9, 7}) {
        // The tag minus 7 is the filter mode, so tag 9 gives 2 and tag 7 gives 0; after each click
        // only the clicked box reads 1.
        f.click(f.control(tag));
        EXPECT_EQ(f.engine().getFilterMode(), tag - 7);
        for (int other : {7, 8, 9})
            EXPECT_EQ(f.control(other)->getValue(), other == tag ? 1.f : 0.f) << tag << " " << other;
    }
}

TEST(Preferences, KnobsAndSpinBoxesSetTheirValues)
{
    Fixture f;
    // A gain of 2.0 shows as 0.5 and " 50%", and turning to 1 gives 3.0; both points fit gain = 1
    // + 2 × value.
    f.engine().setVcoGain(2.0f);
    f.gui()->openPreferences();
    EXPECT_FLOAT_EQ(f.control(11)->getValue(), 0.5f);
    EXPECT_EQ(f.labelText(15), " 50%");

    f.turn(10, 0.25f);
    EXPECT_FLOAT_EQ(f.engine().getVcoTuning(), 0.25f);
    EXPECT_EQ(f.labelText(14), " 25%");
    f.turn(11, 1.f);
    EXPECT_FLOAT_EQ(f.engine().getVcoGain(), 3.f);
    EXPECT_EQ(f.labelText(15), "100%");
    f.turn(12, 0.5f);
    EXPECT_FLOAT_EQ(f.engine().getTM6(), 0.5f);
    f.turn(13, 0.75f);
    EXPECT_FLOAT_EQ(f.engine().getTM3(), 0.75f);
    EXPECT_EQ(f.labelText(17), " 75%");

    // Half of 127 is 63.5, and the engine keeps 63; the spin box pads it to three characters.
    f.turn(28, 0.5f);
    EXPECT_EQ(f.engine().getAccentVelocity(), 63);
    EXPECT_EQ(f.spinText(28), " 63");

    const struct {
        float v;
        int channel;
        const char* text;
    } channels[] = {{0.f, -1, "--"}, {0.05f, 0, " 1"}, {1.f, 15, "16"}};
    for (const auto& c : channels) {
        f.turn(29, c.v);
        EXPECT_EQ(f.engine().getMidiOutputChannel(), c.channel) << c.v;
        EXPECT_EQ(f.spinText(29), c.text) << c.v;
    }
}

TEST(Preferences, SavedDefaultsComeBackInAFreshEngineAndEditor)
{
    Fixture f;
    f.gui()->openPreferences();
    // Every box is clicked once, so each saved value differs from its start and a missed save
    // shows up as a mismatch.
    for (int tag : {1, 2, 3, 4, 5, 6, 18, 19, 20, 21, 22, 23, 25})
        f.click(f.control(tag));
    f.click(f.control(9));
    f.turn(10, 0.3f);
    f.turn(11, 0.8f);
    f.turn(12, 0.6f);
    f.turn(13, 0.2f);
    f.turn(28, 0.8f);
    f.turn(29, 0.5f);
    // The snapshot is taken before Save Defaults (tag 27), because the fresh engine can only agree
    // with what was written.
    const Zuz303Settings saved = f.engine().getSettings();
    const int clearConfirm = f.gui()->getClearConfirm(), audition = f.gui()->getAuditionNotes();
    f.click(f.control(27));

    // The fresh engine shares the fixture's data folder and reads back the files just saved; the
    // floats pass through text, hence the 1e-4 tolerance.
    auto fresh = makeEditorEngine();
    Zuz303& z = *fresh->engine;
    const Zuz303Settings& s = z.getSettings();
    EXPECT_EQ(s.clearNotes, saved.clearNotes);
    EXPECT_EQ(s.programmingMode, saved.programmingMode);
    EXPECT_EQ(s.loadParameters, saved.loadParameters);
    EXPECT_EQ(s.loadDefaultBank, saved.loadDefaultBank);
    EXPECT_EQ(s.filterMode, 2);
    EXPECT_EQ(s.vcaLeveling, saved.vcaLeveling);
    EXPECT_EQ(s.vcaNoise, saved.vcaNoise);
    EXPECT_EQ(s.outputClipping, saved.outputClipping);
    EXPECT_EQ(s.tuningMode, saved.tuningMode);
    EXPECT_EQ(s.syncMode, saved.syncMode);
    EXPECT_EQ(s.midiMode, saved.midiMode);
    EXPECT_EQ(s.midiOutput, saved.midiOutput);
    EXPECT_NEAR(s.vcoTuning, saved.vcoTuning, 1e-4);
    EXPECT_NEAR(s.vcoGain, saved.vcoGain, 1e-4);
    EXPECT_NEAR(s.tm6, saved.tm6, 1e-4);
    EXPECT_NEAR(s.tm3, saved.tm3, 1e-4);
    EXPECT_EQ(s.accentVelocity, saved.accentVelocity);
    EXPECT_EQ(s.midiOutputChannel, saved.midiOutputChannel);
    EXPECT_EQ(fresh->gui()->getClearConfirm(), clearConfirm);
    EXPECT_EQ(fresh->gui()->getAuditionNotes(), audition);
}

TEST(Preferences, ButtonsActOnceOnTheReleaseOverThem)
{
    Fixture f;
    f.gui()->openPreferences();
    const int factoryChannel = f.engine().getMidiOutputChannel();

    // Reset: nothing on the press; on the release, the factory values.
    f.turn(29, 1.f);
    const CPoint reset = Fixture::centre(f.control(26));
    f.down(reset);
    // Reset is tag 26; after the press the channel is still 15, as set just above.
    EXPECT_EQ(f.engine().getMidiOutputChannel(), 15);
    f.up(reset);
    EXPECT_EQ(f.engine().getMidiOutputChannel(), factoryChannel);

    // Save Defaults writes on the release only, and a press dragged off the
    // button and let go writes nothing.
    std::remove(f.data.folder.file("Config.ini").c_str());
    const CPoint save = Fixture::centre(f.control(27));
    f.down(save);
    EXPECT_FALSE(f.data.folder.exists("Config.ini"));
    // Moving 300 pixels right takes the pointer off the button before the release.
    f.move(CPoint(save.x + 300, save.y));
    f.up(CPoint(save.x + 300, save.y));
    EXPECT_FALSE(f.data.folder.exists("Config.ini"));
    f.click(f.control(27));
    EXPECT_TRUE(f.data.folder.exists("Config.ini"));

    // Done closes after the gesture, and the close box likewise.
    for (int row : {39, 38}) {
        SCOPED_TRACE(row);
        f.gui()->openPreferences();
        f.gui()->openPreferences();  // shown once
        CView* button = nullptr;
        for (int i = 0; CView* v = f.prefs()->getBox()->getView(i); i++)
            if (auto* c = dynamic_cast<CControl*>(v); c && c->getTag() == 30 && (row == 39) == (dynamic_cast<CTextButton*>(c) != nullptr))
                button = v;
        ASSERT_NE(button, nullptr);
        const CPoint p = Fixture::centre(button);
        f.down(p);
        EXPECT_TRUE(f.prefs()->isOpen());
        f.up(p);
        EXPECT_FALSE(f.prefs()->isOpen());
        // The control must have finished its gesture when the dialog closes under it.
        EXPECT_FALSE(dynamic_cast<CControl*>(button)->isEditing());
    }
}

// Save Defaults sets its own keys in "Config.ini" and keeps the user's other
// lines; a file it cannot replace is named in an alert, one per file.
TEST(Preferences, SaveDefaultsKeepsOtherLinesAndNamesWhatItCouldNotSave)
{
    Fixture f;
    f.data.folder.write("Config.ini", "; mine\nTempo = 140\nFilterMode = 0\nTM4 = 7\n");
    f.gui()->openPreferences();
    f.click(f.control(9));
    f.click(f.control(27));
    const std::string saved = f.data.folder.read("Config.ini");
    // rfind at 0 tests that the text starts with the user's lines in order, with only FilterMode
    // changed to 2.
    EXPECT_EQ(saved.rfind("; mine\nTempo = 140\nFilterMode = 2\nTM4 = 7\n", 0), 0u) << saved;
    // Keys the file did not have are added after the user's lines.
    EXPECT_NE(saved.find("\nMidiKeyProgramming = "), std::string::npos);
    // An empty record of desktop calls means no alert was raised.
    EXPECT_TRUE(f.data.desktop.calls.empty());

    for (const char* name : {"Config.ini", "Gui.ini"}) {
        ASSERT_EQ(std::remove(f.data.folder.file(name).c_str()), 0);
        // A directory where the file stood makes the file impossible to replace.
        ASSERT_EQ(mkdir(f.data.folder.file(name).c_str(), 0755), 0);
    }
    f.click(f.control(27));
    for (const char* name : {"Config.ini", "Gui.ini"}) {
        SCOPED_TRACE(name);
        int alerts = 0;
        for (const auto& c : f.data.desktop.calls)
            alerts += c.kind == "alert" && c.text.find("\"" + f.data.folder.file(name) + "\"") != std::string::npos;
        EXPECT_EQ(alerts, 1);
    }
}

}  // namespace
