// What the panel's controls do to the engine, and how the engine's changes
// reach the panel: parameters both ways, one action per press, the clear
// question after the press, and the MIDI an editing engine shows.
#include <gtest/gtest.h>

#include <thread>

#include "mycontrols.h"
#include "panelrig.h"

namespace {

struct KnobCase {
    int tag;
    std::vector<int> parameters;  // what the knob sets
    bool touches;                 // it also becomes the MIDI-learn target
    int twin;                     // the control that shows the same value, or 0
};

TEST(PanelDispatch, EveryKnobAndSwitchSetsItsParameters)
{
    const KnobCase cases[] = {
        {200, {10}, true, 0},   {201, {0}, true, 0},    {202, {1}, true, 0},   {203, {2}, true, 0},
        {204, {3}, true, 0},    {205, {4}, true, 0},    {206, {5}, true, 0},   {207, {6}, true, 219},
        {208, {7}, true, 220},  {209, {8}, true, 0},    {210, {11}, true, 0},  {211, {12}, true, 0},
        {213, {18}, true, 0},   {214, {16}, true, 0},   {215, {17}, true, 0},  {217, {19}, true, 0},
        {218, {15}, true, 0},   {219, {6}, false, 207}, {220, {7}, false, 208}, {221, {24, 12}, false, 0},
        {222, {26}, true, 0},   {226, {30}, true, 0},   {230, {34}, true, 0},
    };
    OpenPanel p;
    for (const KnobCase& c : cases) {
        SCOPED_TRACE(c.tag);
        // In learn mode a plain write leaves the learn target alone; a touch sets it.
        p.engine()->setMidiLearn(1);
        const float v = c.tag == 200 || c.tag == 210 || c.tag == 211 ? 1.f : 0.375f;
        CControl* knob = p.control(c.tag);
        ASSERT_NE(knob, nullptr);
        knob->setValue(v);
        p.gui()->valueChanged(knob);
        for (int parameter : c.parameters)
            EXPECT_FLOAT_EQ(p.engine()->getParameter(parameter), v) << parameter;
        EXPECT_EQ(p.engine()->getTouchedParameter(), c.touches ? c.parameters[0] : -1);
        if (c.twin) {
            EXPECT_FLOAT_EQ(p.control(c.twin)->getValue(), v);
        }
        // The host hears every write as automation.
        ASSERT_FALSE(p.host().automated.empty());
        EXPECT_EQ(p.host().automated.back().first, c.parameters.back());
    }
    // The shuffle knob sets the pattern, not a parameter.
    p.control(212)->setValue(0.5f);
    p.gui()->valueChanged(p.control(212));
    EXPECT_EQ(p.engine()->getCurrentPatternPtr()->getShuffle(), 63);
}

TEST(PanelDispatch, EngineWritesMoveTheControlsOnTheWindowsThreadOnly)
{
    OpenPanel p;
    // On the window's thread the control follows at once, showing what the
    // engine holds (clamped), not what was written.
    p.engine()->setParameter(1, 0.3f);
    EXPECT_FLOAT_EQ(p.control(202)->getValue(), 0.3f);
    p.engine()->setParameter(1, 7.f);
    EXPECT_FLOAT_EQ(p.control(202)->getValue(), 1.f);

    // From another thread nothing is touched until the next idle.
    std::thread other([&] {
        p.engine()->setParameter(2, 0.25f);
        p.engine()->setParameter(10, 0.75f);
        p.engine()->setParameter(11, 0.25f);
    });
    other.join();
    const float resonanceBefore = p.control(203)->getValue();
    EXPECT_NE(resonanceBefore, 0.25f);
    p.idleAfter(1);
    EXPECT_FLOAT_EQ(p.control(203)->getValue(), 0.25f);
    EXPECT_EQ(p.control(200)->getValue(), 1.f);  // switches show above / below one half
    EXPECT_EQ(p.control(210)->getValue(), 0.f);

    // A closed window ignores everything; the next open shows the engine.
    p.gui()->close();
    std::thread closed([&] { p.engine()->setParameter(3, 0.125f); });
    closed.join();
    p.engine()->setParameter(4, 0.5f);
    ASSERT_TRUE(p.gui()->open(nullptr));
    EXPECT_FLOAT_EQ(p.control(204)->getValue(), 0.125f);
    EXPECT_FLOAT_EQ(p.control(205)->getValue(), 0.5f);
}

TEST(PanelDispatch, AKickActsOnceWhenThePointerLeavesAndComesBack)
{
    OpenPanel p;
    p.gui()->setAuditionNotes(0);
    Zuz303* e = p.engine();
    e->SwitchBoard(Zuz303::kSwitchPitchMode);  // advance after each note
    ASSERT_EQ(e->getEditNote(), 0);
    // Note kick E: sets the pitch on press, once, and advances once.
    p.press(304);
    p.moveTo(304, 0, 200);
    p.moveTo(304);
    p.moveTo(304, 0, 200);
    p.moveTo(304);
    p.release(304);
    EXPECT_EQ(e->getCurrentPatternPtr()->FetchNote(0).pitch & 0x1F, 4);
    EXPECT_EQ(e->getEditNote(), 1);

    // Lit note key A, let go outside: it still acts, once.
    p.press(709);
    p.moveTo(709, 0, 200);
    p.moveTo(709);
    p.moveTo(709, 0, 200);
    EXPECT_EQ(e->getEditNote(), 1);  // nothing while held
    p.release(709, 0, 200);
    EXPECT_EQ(e->getCurrentPatternPtr()->FetchNote(1).pitch & 0x1F, 9);
    EXPECT_EQ(e->getEditNote(), 2);

    // Two separate presses are two actions.
    const int gateBefore = e->getCurrentPatternPtr()->FetchNote(2).flags & 1;
    p.click(716);
    EXPECT_NE(e->getCurrentPatternPtr()->FetchNote(2).flags & 1, gateBefore);
    p.click(716);
    EXPECT_EQ(e->getCurrentPatternPtr()->FetchNote(2).flags & 1, gateBefore);
}

struct ClearCase {
    int answer;  // button index the musician picks: 0 OK, 1 Cancel, 2 "Don't ask again"
    bool cleared;
    int confirmAfter;
};

TEST(PanelDispatch, TheClearQuestionComesAfterThePressAndOnce)
{
    const ClearCase cases[] = {{0, true, 1}, {1, false, 1}, {2, false, 0}};
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.answer);
        OpenPanel p;
        p.gui()->setClearConfirm(1);
        p.gui()->setFunctionButton(1, -2);
        Zuz303Pattern* pattern = p.engine()->getCurrentPatternPtr();
        step_t s = pattern->FetchNote(0);
        s.pitch = 7;
        s.flags = 0x10;
        pattern->StoreNote(0, s);
        p.data.desktop.answers.push_back(c.answer);

        p.press(313);
        p.moveTo(313, 0, 200);
        p.moveTo(313);
        p.idleAfter(30);
        p.idleAfter(30);
        // While the pointer is held, nothing asks.
        EXPECT_TRUE(p.data.desktop.calls.empty());
        p.release(313);
        p.idleAfter(30);
        p.idleAfter(30);
        ASSERT_EQ(p.data.desktop.calls.size(), 1u);
        EXPECT_EQ(p.data.desktop.calls[0].title, "Clear Pattern");
        EXPECT_EQ(p.data.desktop.calls[0].text, "Are you sure you want to clear the pattern?");
        EXPECT_EQ(pattern->FetchNote(0).pitch == 0, c.cleared);
        EXPECT_EQ(p.gui()->getClearConfirm(), c.confirmAfter);
        EXPECT_EQ(p.gui()->getFunctionButton(1), -1);  // a waiting assignment is cancelled
        EXPECT_EQ(p.control(313)->getValue(), 0.f);
    }
    // Without the question the press clears at once.
    OpenPanel p;
    Zuz303Pattern* pattern = p.engine()->getCurrentPatternPtr();
    step_t s = pattern->FetchNote(0);
    s.pitch = 5;
    pattern->StoreNote(0, s);
    p.press(313);
    EXPECT_EQ(pattern->FetchNote(0).pitch, 0);
    p.release(313);
    EXPECT_TRUE(p.data.desktop.calls.empty());
}

TEST(PanelDispatch, EditingEngineShowsMidiAndProgramsFromOtherThreads)
{
    OpenPanel p(true);
    auto* edit = static_cast<Zuz303Edit*>(p.engine());
    p.idleAfter(1);  // the refresh raised by open
    ASSERT_EQ(edit->getGuiShouldUpdate(), 0);

    // SysEx alone: the editor is not touched.
    EventBlock sysexOnly;
    sysexOnly.sysex();
    std::thread([&] { edit->processEvents(sysexOnly.get()); }).join();
    EXPECT_EQ(edit->getGuiShouldUpdate(), 0);
    p.idleAfter(1);
    EXPECT_EQ(p.control(101)->getValue(), 0.f);

    // A note and a controller: the light, and one refresh request, raised
    // only once the block has moved the knob (an idle in between would take
    // the flag and draw the old value).
    EventBlock block;
    block.midi(0x90, 60, 100).midi(0xB3, 74, 64).sysex();
    const float cutoff = edit->getParameter(kParamCutoff);
    std::thread([&] { edit->processEvents(block.get()); }).join();
    EXPECT_EQ(edit->getGuiShouldUpdate(), 0);
    EXPECT_FLOAT_EQ(edit->getParameter(kParamCutoff), cutoff);
    std::thread([&] {
        float left[64], right[64];
        float* outs[2] = {left, right};
        edit->processReplacing(nullptr, outs, 64);
    }).join();
    EXPECT_FLOAT_EQ(edit->getParameter(kParamCutoff), 64 / 127.f);
    EXPECT_EQ(edit->getGuiShouldUpdate(), 1);
    EXPECT_EQ(p.control(101)->getValue(), 0.f);  // applied by idle, not by the audio thread
    p.idleAfter(1);
    EXPECT_EQ(p.control(101)->getValue(), 1.f);
    EXPECT_EQ(edit->getGuiShouldUpdate(), 0);

    // A program change on another thread refreshes the panel at the next idle.
    edit->setParameter(1, 0.5f);
    std::thread([&] {
        edit->setProgram(3);
        edit->getCurrentPatternPtr()->setLength(9);
    }).join();
    EXPECT_EQ(edit->getProgram(), 3);
    p.idleAfter(1);
    EXPECT_EQ(p.control(500)->getValue(), 9.f);
    EXPECT_FLOAT_EQ(p.control(202)->getValue(), 0.5f);
}

TEST(PanelDispatch, LearnModeShowsControllersAndKeysOverTheControls)
{
    OpenPanel p;
    Zuz303* e = p.engine();
    e->setMidiLearn(1);
    e->touchParameter(1);
    p.gui()->UpdateMidiCCView();
    const Zuz303Gui::LearnEntry* cutoff = nullptr;
    const Zuz303Gui::LearnEntry* gate = nullptr;
    const Zuz303Gui::LearnEntry* highpass = nullptr;
    for (const auto& entry : p.gui()->getLearnTable()) {
        if (entry.id == 1)
            cutoff = &entry;
        if (entry.id == 30 && entry.control->getTag() == 716)
            gate = &entry;
        if (entry.id == 12)
            highpass = &entry;
    }
    ASSERT_TRUE(cutoff && gate && highpass);
    EXPECT_TRUE(cutoff->overlay->isWindowOpened());
    EXPECT_STREQ(cutoff->overlay->getLine(0), "74");
    EXPECT_TRUE(cutoff->overlay->isSelected());
    EXPECT_STREQ(highpass->overlay->getLine(0), "--");  // no controller moves it
    EXPECT_FALSE(highpass->overlay->isSelected());
    // With key programming on, a button shows its key.
    e->setMidiKeyProgramming(1);
    p.gui()->UpdateMidiCCView();
    EXPECT_STREQ(gate->overlay->getLine(0), "F#6");  // key 78
    e->setMidiLearn(0);
    p.gui()->UpdateMidiCCView();
    EXPECT_FALSE(cutoff->overlay->isWindowOpened());
}

}  // namespace
