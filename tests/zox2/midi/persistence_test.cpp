// What MIDI learn binds survives a restart through "MidiCC.ini".
#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

// The first engine is destroyed at the end of the inner scope, and that is when MidiCC.ini is
// written. The second engine reads the file back when it is made. The learned bindings return (CC
// 20 to cutoff, key 100 to the accent slot), CC 74 stays free, and untouched defaults such as CC
// 76 and base key 48 are kept.
TEST(MidiLearnFile, BindingsSurviveARestart)
{
    TempDataFolder data;
    TestHost host;
    {
        auto e = makeEngine(host);
        e->setMidiKeyProgramming(1);
        e->setMidiLearn(1);
        e->touchParameter(kParamCutoff);
        e->HandleMidi(0, 0xB0, 20, 64);
        e->SwitchBoard(Zuz303::kSwitchAccent);
        e->HandleMidi(0, 0x90, 100, 90);
        e->setMidiLearn(0);
    }
    ASSERT_TRUE(data.exists("MidiCC.ini"));
    const std::string text = data.read("MidiCC.ini");
    EXPECT_EQ(text.rfind("MidiMapSize = 128\n", 0), 0u) << text;
    EXPECT_NE(text.find("MidiKeyMapping = 13\n"), std::string::npos) << text;

    auto e = makeEngine(host);
    EXPECT_EQ(Zuz303Probe::midiIn(*e).midiCCMap[20], kParamCutoff);
    EXPECT_EQ(Zuz303Probe::midiIn(*e).midiCCMap[74], -1);
    EXPECT_EQ(e->LookupCC(kParamResonance), 76);
    EXPECT_EQ(e->getMidiKeyMapping()->getMapping(kKeySlotAccent), 100);
    EXPECT_EQ(e->getMidiKeyMapping()->getMapping(kKeySlotBase), 48);
    e->HandleMidi(0, 0xB0, 20, 127);
    EXPECT_FLOAT_EQ(e->getParameter(kParamCutoff), 1.f);
}

}  // namespace
