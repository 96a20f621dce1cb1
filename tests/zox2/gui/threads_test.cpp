// The editor under a working audio thread: parameters, controllers, notes and
// program changes arrive on that thread while the window opens, idles and
// closes again and again. The sanitizers judge the memory; the panel must end
// up showing the engine.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "panelrig.h"

namespace {

TEST(PanelThreads, AudioThreadWhileTheWindowOpensIdlesAndCloses)
{
    InstalledData data;
    TestHost host;
    auto engine = std::make_unique<Zuz303Edit>(&TestHost::callback);
    engine->getAeffect()->resvd1 = (VstIntPtr)&host;
    engine->setSampleRate(44100.f);
    engine->setBlockSize(64);
    engine->resume();
    Zuz303Gui* gui = engine->getGui();
    ASSERT_NE(gui, nullptr);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        float left[64], right[64];
        float* outs[2] = {left, right};
        int i = 0;
        while (!stop.load()) {
            EventBlock block;
            block.midi(0xB0, 74, (unsigned char)(i % 128))
                .midi(0x90, (unsigned char)(36 + i % 24), 100)
                .midi(0xC0, (unsigned char)(i % 16), 0)
                .midi(0xB1, 76, (unsigned char)((i * 7) % 128), 10)
                .sysex();
            engine->processEvents(block.get());
            engine->processReplacing(nullptr, outs, 64);
            engine->setParameter(i % 13, (float)(i % 100) / 100.f);
            if (i % 50 == 0)
                engine->setProgram(i % 16);
            ++i;
            blocks.store(i);
        }
    });

    for (int cycle = 0; cycle < 30; ++cycle) {
        ASSERT_TRUE(gui->open(nullptr));
        for (int k = 0; k < 10; ++k) {
            gui->idle();
            std::this_thread::yield();
        }
        gui->close();
        // Closed: the audio thread keeps writing into an editor without a window.
        std::this_thread::yield();
    }
    // The audio thread really ran alongside.
    while (blocks.load() < 200)
        std::this_thread::yield();
    stop.store(true);
    audio.join();

    // Once the engine is quiet, one idle shows what it holds.
    ASSERT_TRUE(gui->open(nullptr));
    gui->idle();
    EXPECT_FLOAT_EQ(gui->getControl(202)->getValue(), engine->getParameter(1));
    EXPECT_FLOAT_EQ(gui->getControl(203)->getValue(), engine->getParameter(2));
    gui->close();
}

}  // namespace
