// An editor opened, idled and closed again and again on the test's thread
// while an audio thread renders with the sequencer running: key 0 goes down
// in the first block and stays held (in pattern mode it selects pattern 0 and
// runs the sequencer), other keys go down and up again over it, a controller
// turns the cutoff, and now and then key 0 goes up and down again, stopping
// and restarting the sequencer. ThreadSanitizer (tsan.sh) judges the races;
// the tests check what the editor shows once the engine is quiet.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "zuz303.h"

struct StressMidi {
    unsigned char status, data1, data2;
};

namespace editorstress {

// A key of the editor pressed and let go, as the mouse does it.
template <class Editor>
void click(Editor* editor, int tag)
{
    auto* c = editor->getControl(tag);
    ASSERT_NE(c, nullptr) << tag;
    c->setValue(1.f);
    editor->valueChanged(c);
    c->setValue(0.f);
    editor->valueChanged(c);
}

// What a musician does at the k-th idle of an open cycle: in learn cycles
// the knob and keys become learn targets (the controller learns the cutoff
// again), otherwise the keys program the pattern; Run/Stop is pressed twice
// (a stop and a start) and the pattern menu switches the pattern.
template <class Editor, class Engine>
void pressKeys(Editor* editor, Engine& engine, int cycle, int k)
{
    if (engine.getMidiLearn())
        engine.touchParameter(kParamCutoff);
    click(editor, 700 + (cycle + k) % 13);  // a note key
    click(editor, 716 + k % 5);             // gate, down, up, accent, slide
    click(editor, k % 2 ? 721 : 722);       // length down, up
    if (k == 2)
        click(editor, 714);  // pitch mode
    if (k == 3 || k == 6)
        click(editor, 715);  // Run/Stop
    if (k == 4)
        engine.setCurrentPattern(cycle % 7);
}

// After the cycle's last press the sequencer runs, as key 0 holds it.
template <class Editor, class Engine>
void leaveRunning(Editor* editor, Engine& engine)
{
    if (!engine.getRunStop())
        click(editor, 715);
}

// Blocks of one round of the audio thread's MIDI. A round ends with key 0
// the only key held, and the audio thread stops only between rounds.
constexpr int kRoundBlocks = 8;
constexpr int kCutoffController = 74;  // the default map's cutoff

// The messages of block i (counted from 0).
inline std::vector<StressMidi> blockMidi(int i)
{
    std::vector<StressMidi> midi;
    if (i == 0)
        midi.push_back({0x90, 0, 100});
    const int round = i / kRoundBlocks;
    const unsigned char key = (unsigned char)(1 + round % 23);
    switch (i % kRoundBlocks) {
    case 1: midi.push_back({0x90, key, 100}); break;  // selects pattern key over key 0
    case 3: midi.push_back({0xB0, kCutoffController, (unsigned char)((round * 37) % 128)}); break;
    case 5: midi.push_back({0x80, key, 0}); break;  // back to pattern 0
    case 6:
        if (round % 4 == 3)
            midi.push_back({0x80, 0, 0});  // the sequencer stops
        break;
    case 7:
        if (round % 4 == 3)
            midi.push_back({0x90, 0, 100});  // and starts again
        break;
    default: break;
    }
    return midi;
}

// The controller value the last whole round sent.
inline float cutoffAfterRounds(int rounds)
{
    return (float)(((rounds - 1) * 37) % 128) / 127.f;
}

}  // namespace editorstress

// Runs renderBlock(i, midi) on an audio thread from block 0 on, and
// editorCycle(c) on this thread for c in 0..cycles-1 once the sequencer
// runs; the audio thread keeps going until the cycles are over and a few
// rounds more. Returns how many whole rounds it rendered.
template <class RenderBlock, class EditorCycle>
int runEditorStress(RenderBlock renderBlock, EditorCycle editorCycle, int cycles)
{
    using namespace editorstress;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        int i = 0;
        while (!(i % kRoundBlocks == 0 && stop.load())) {
            renderBlock(i, blockMidi(i));
            blocks.store(++i);
        }
    });
    while (blocks.load() < kRoundBlocks)
        std::this_thread::yield();
    for (int c = 0; c < cycles; ++c)
        editorCycle(c);
    // The audio thread really ran alongside to the end.
    const int before = blocks.load();
    while (blocks.load() < before + 2 * kRoundBlocks)
        std::this_thread::yield();
    stop.store(true);
    audio.join();
    return blocks.load() / kRoundBlocks;
}
