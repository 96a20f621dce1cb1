// A host thread saving and restoring the engine's state and selecting
// programs, as hosts do from threads of their own (autosave, session load),
// while the editor is open on the test's thread: idling, taking key presses,
// menu picks and knob turns. No audio thread runs. ThreadSanitizer (tsan.sh)
// judges the races; the tests check what the editor shows once the host is
// done.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editorstress.h"
#include "mycontrols.h"

namespace hoststate {

// A pick of a menu handed to the editor as the menu itself does it.
template <class Editor, class Menu>
void pick(Editor* editor, Menu* menu, int position)
{
    ASSERT_NE(menu, nullptr);
    menu->setCurrent(position);
    editor->valueChanged(menu);
}

// The k-th move of an open cycle beside the presses of editorstress: an
// option-menu setting the host chunk also holds (MIDI output, knob
// transmission, clock sync), or a transposition of the current pattern.
template <class Editor>
void pickMenus(Editor* editor, int cycle, int k)
{
    static const int kOptionEntries[] = {1, 2, 4};  // MIDI output, transmit knobs, clock sync
    if (k % 2)
        pick(editor, editor->getOptionMenu(), kOptionEntries[(cycle + k) % 3]);
    else
        pick(editor, editor->getPatternMenu(), (cycle + k) % 4 < 2 ? 7 : 8);  // transpose +1, -1
}

// A knob turned as its control does it: the host hears of it (automation,
// and the MIDI echo while knob transmission is on).
template <class Editor>
void turnKnob(Editor* editor, int cycle, int k)
{
    CControl* knob = editor->getControl(202);  // cutoff
    ASSERT_NE(knob, nullptr);
    editor->beginEdit(202);
    knob->setValue((float)((cycle + k) % 10) / 10.f);
    editor->valueChanged(knob);
    editor->endEdit(202);
}

}  // namespace hoststate

// Runs hostCall(k) on a host thread for k = 0, 1, ... from before the first
// editor cycle until after the last one, and editorCycle(c) on this thread
// for c in 0..cycles-1. Returns how many host calls ran.
template <class HostCall, class EditorCycle>
int runHostStateStress(HostCall hostCall, EditorCycle editorCycle, int cycles)
{
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread host([&] {
        for (int k = 0; !stop.load(); ++k) {
            hostCall(k);
            calls.store(k + 1);
        }
    });
    while (calls.load() < 1)
        std::this_thread::yield();
    for (int c = 0; c < cycles; ++c)
        editorCycle(c);
    // The host really ran alongside to the end.
    const int before = calls.load();
    while (calls.load() < before + 2)
        std::this_thread::yield();
    stop.store(true);
    host.join();
    return calls.load();
}
