// A host thread saving and restoring chunks and selecting programs while the
// editor is open, idling, taking key presses, menu picks, knob turns and
// preference changes (tsan.sh runs it under ThreadSanitizer); the host's
// thread holds a lock of the host's that its callback takes too, so a call
// to the host with our lock held shows as a lock-order inversion. Then a
// restore from a host thread shows in the window after the next idle.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "chunkstress.h"
#include "editorrig.h"
#include "hoststatestress.h"
#include "preferenceshandler.h"
#include "vstgui.h"

namespace {

// A preference the host chunk also holds or that refreshes the window,
// clicked as the check box does it.
void clickPreference(PreferencesHandler* preferences, int tag)
{
    CControl* box = preferences->getControl(tag);
    ASSERT_NE(box, nullptr) << tag;
    box->setValue(box->getValue() > 0.5f ? 0.f : 1.f);
    preferences->valueChanged(box);
}

TEST(EditorStress, HostSavesAndRestoresStateWhileTheEditorWorks)
{
    InstalledData data;
    HostLock hostLock;
    auto e = makeEditorEngine();
    e->host.lock = &hostLock;
    Zuz303& engine = *e->engine;
    Zuz303Gui* gui = e->gui();
    ASSERT_NE(gui, nullptr);
    // Both states have MIDI out and the knob echo on: the editor's knob
    // turns and the host's program changes send to the host.
    engine.setMidiOutputChannel(0);
    engine.setMidiOutput(1);
    engine.setMidiTransmitKnobs(1);
    const std::vector<uint8_t> first = stressChunkOf(engine);
    std::vector<uint8_t> second = otherChunk(first);
    Zuz303Chunk image;
    std::memcpy(static_cast<void*>(&image), second.data(), second.size());
    image.state.options |= kChunkOptionMidiOutput | kChunkOptionTransmitKnobs;
    std::memcpy(second.data(), &image, second.size());

    ASSERT_TRUE(gui->open(nullptr));
    gui->openPreferences();
    PreferencesHandler* preferences = gui->getPreferencesHandler();
    ASSERT_NE(preferences, nullptr);
    ASSERT_TRUE(preferences->isOpen());

    const int calls = runHostStateStress(
        [&](int k) {
            std::lock_guard<HostLock> hold(hostLock);
            // The host copies the image as it saves.
            void* data = nullptr;
            const int size = engine.getChunk(&data, false);
            std::vector<uint8_t> saved(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            const std::vector<uint8_t>& restored = k % 2 ? second : first;
            engine.setChunk(const_cast<uint8_t*>(restored.data()), (VstInt32)restored.size(), false);
            engine.setProgram(k % kNumPrograms);
        },
        [&](int cycle) {
            static const int kPreferences[] = {3, 7, 8, 9, 22, 23, 25};  // clear notes, filters, sync, mode, output
            for (int k = 0; k < 8; ++k) {
                gui->idle();
                editorstress::pressKeys(gui, engine, cycle, k);
                hoststate::pickMenus(gui, cycle, k);
                hoststate::turnKnob(gui, cycle, k);
                clickPreference(preferences, kPreferences[(cycle * 8 + k) % 7]);
            }
        },
        12);
    EXPECT_GT(calls, 2);

    // A session loaded on a host thread: the next idle shows its pattern,
    // filter and clock sync.
    engine.setCurrentPattern(0);
    clickPreference(preferences, 7);  // FilterMode 0
    if (engine.getClockSync())
        hoststate::pick(gui, gui->getOptionMenu(), 4);
    gui->idle();
    ASSERT_EQ(preferences->getControl(9)->getValue(), 0.f);
    ASSERT_STREQ(gui->getOptionMenu()->getEntry(4)->getTitle(), "Ext. Clock sync: 24PPQ");
    std::thread host([&] {
        engine.setChunk(const_cast<uint8_t*>(second.data()), (VstInt32)second.size(), false);
    });
    host.join();
    gui->idle();
    EXPECT_EQ(gui->getControl(106)->getValue(), 5.f);
    EXPECT_EQ(preferences->getControl(9)->getValue(), 1.f);  // FilterMode 2
    EXPECT_STREQ(gui->getOptionMenu()->getEntry(4)->getTitle(), "Ext. Clock sync: 48PPQ");
    gui->close();
}

}  // namespace
