// The hand-off between the 32-bit engine and an editor attached to it: the
// engine calls the editor on any thread, so a detach returns only once no
// call into the editor is running, and an engine deleted first tells its
// editor so (the sanitizers judge the memory).
#include "testsupport.h"
#include "wavetablefiles.h"
#include "zuz303edit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// An editor whose parameter call holds on until the test lets it go.
struct HoldingEditor : Zuz303EditorLink {
    std::atomic<bool> inside{false}, release{false};
    std::atomic<int> calls{0}, closings{0};
    void UpdateGUI() override { ++calls; }
    void setParameter(int, float) override
    {
        ++calls;
        inside = true;
        while (!release)
            std::this_thread::yield();
        inside = false;
    }
    void setMidiLed(bool) override { ++calls; }
    void engineClosing() override { ++closings; }
};

struct CountingEditor : Zuz303EditorLink {
    std::atomic<int> calls{0}, closings{0};
    void UpdateGUI() override { ++calls; }
    void setParameter(int, float) override { ++calls; }
    void setMidiLed(bool) override { ++calls; }
    void UpdateMidiCCView() override { ++calls; }
    void engineClosing() override { ++closings; }
};

TEST(EditorHandOff, DetachWaitsForTheCallInFlight)
{
    TempDataFolder folder;
    installWavetableFiles(folder);
    Zuz303Edit engine(nullptr);
    HoldingEditor editor;
    engine.attachEditor(&editor);
    std::thread audio([&] { engine.setParameter(kParamCutoff, 0.3f); });
    while (!editor.inside)
        std::this_thread::yield();
    std::atomic<bool> detached{false};
    std::thread main([&] {
        engine.detachEditor();
        detached = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(detached);  // the audio thread is still inside the editor
    editor.release = true;
    main.join();
    audio.join();
    EXPECT_TRUE(detached);
    EXPECT_FALSE(editor.inside);
    // Detached, the engine calls it no more, not even when it goes.
    const int calls = editor.calls;
    engine.setParameter(kParamCutoff, 0.4f);
    engine.setProgram(2);
    EXPECT_EQ(editor.calls, calls);
    EXPECT_EQ(editor.closings, 0);
}

TEST(EditorHandOff, AnEngineDeletedFirstTellsItsEditorLast)
{
    TempDataFolder folder;
    installWavetableFiles(folder);
    CountingEditor editor;
    auto engine = std::make_unique<Zuz303Edit>(nullptr);
    engine->attachEditor(&editor);
    engine->setProgram(1);
    EXPECT_GT(editor.calls, 0);
    engine.reset();
    EXPECT_EQ(editor.closings, 1);
}

TEST(EditorHandOff, EditorsComeAndGoWhileTheAudioThreadCallsThem)
{
    TempDataFolder folder;
    installWavetableFiles(folder);
    Zuz303Edit engine(nullptr);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        VstMidiEvent cc{};
        cc.type = kVstMidiType;
        cc.byteSize = sizeof cc;
        cc.midiData[0] = (char)0xB0;
        cc.midiData[1] = 74;
        struct {
            VstInt32 numEvents;
            VstIntPtr reserved;
            VstEvent* events[1];
        } block{1, 0, {(VstEvent*)&cc}};
        int n = 0;
        while (!stop) {
            cc.midiData[2] = (char)(n++ & 0x7F);
            engine.processEvents((VstEvents*)&block);
            engine.setParameter(kParamResonance, (n % 100) / 100.f);
        }
    });
    // Editors come and go until the audio thread has reached a few of them,
    // however the threads are scheduled.
    int heard = 0;
    for (int i = 0; (i < 2000 || heard < 10) && i < 2000000; ++i) {
        auto editor = std::make_unique<CountingEditor>();
        engine.attachEditor(editor.get());
        std::this_thread::yield();
        engine.detachEditor();
        heard += editor->calls;
        editor.reset();  // freed at once: no call may still be running in it
    }
    stop = true;
    audio.join();
    EXPECT_GE(heard, 10);
}

}  // namespace
