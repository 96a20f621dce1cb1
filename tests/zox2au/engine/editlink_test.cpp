// Zuz303Edit, the engine the 32-bit entry makes, with an editor link attached
// or not.
#include "testsupport.h"
#include "wavetablefiles.h"
#include "zuz303edit.h"

#include <gtest/gtest.h>

namespace {

// Counts each editor call. The LED count rises only for calls that turn the LED on.
struct CountingEditor : Zuz303EditorLink {
    int refreshes = 0, leds = 0, ccViews = 0, parameters = 0;
    void UpdateGUI() override { ++refreshes; }
    void setParameter(int, float) override { ++parameters; }
    void setMidiLed(bool on) override { leds += on ? 1 : 0; }
    void UpdateMidiCCView() override { ++ccViews; }
};

VstMidiEvent midiEvent(unsigned char status, unsigned char d1, unsigned char d2)
{
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof(e);
    e.midiData[0] = (char)status;
    e.midiData[1] = (char)d1;
    e.midiData[2] = (char)d2;
    return e;
}

TEST(VariantEdit, TellsAnAttachedEditor)
{
    TempDataFolder folder;
    installWavetableFiles(folder);
    Zuz303Edit engine(nullptr);
    // The engine built without a host reports the 'ZOX3' id and no editor flag.
    EXPECT_EQ(engine.getAeffect()->uniqueID, CCONST('Z', 'O', 'X', '3'));
    EXPECT_EQ(engine.getAeffect()->flags & effFlagsHasEditor, 0);

    CountingEditor editor;
    engine.attachEditor(&editor);
    // This is a note-on on channel index 0 and controller 74 on channel index 3. Together with the
    // system-exclusive event, the test expects two LED-on calls.
    VstMidiEvent note = midiEvent(0x90, 60, 100), cc = midiEvent(0xB3, 74, 10);
    VstEvent sysex{};
    sysex.type = kVstSysExType;
    // Laid out like VstEvents but with room for three pointers, and cast to it below.
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[3];
    } block{3, 0, {(VstEvent*)&note, (VstEvent*)&cc, &sysex}};
    // Cleared first so the check can show that the events alone do not raise the flag, while the
    // render below does.
    engine.setGuiShouldUpdate(0);
    engine.processEvents((VstEvents*)&block);
    EXPECT_EQ(editor.leds, 2);
    // The controller's marks wait for the block that moves its knob.
    EXPECT_EQ(editor.ccViews, 0);
    EXPECT_EQ(engine.getGuiShouldUpdate(), 0);
    float left[16], right[16];
    float* outs[2] = {left, right};
    // No inputs are passed, and 16 frames go into the two output buffers.
    engine.processReplacing(nullptr, outs, 16);
    EXPECT_EQ(editor.ccViews, 1);
    EXPECT_EQ(engine.getGuiShouldUpdate(), 1);

    engine.setProgram(3);
    EXPECT_EQ(engine.getProgram(), 3);
    EXPECT_EQ(editor.refreshes, 1);
    const int before = editor.parameters;
    engine.setParameter(kParamCutoff, 0.2f);
    EXPECT_EQ(editor.parameters, before + 1);

    // Detached: the engine goes on as before.
    engine.attachEditor(nullptr);
    // After the detach, the same events and a program change leave every counter as it was.
    engine.processEvents((VstEvents*)&block);
    engine.setProgram(4);
    EXPECT_EQ(engine.getProgram(), 4);
    EXPECT_EQ(editor.leds, 2);
    EXPECT_EQ(editor.refreshes, 1);
}

}  // namespace
