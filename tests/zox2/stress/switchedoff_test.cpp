// The host switching the plug-in off and on from a thread of its own while
// the main thread presses Run/Stop and auditions keys, and the audio thread
// renders only while the plug-in is on: switching on drops what waits, a
// press's release is never refused, and the counters the three threads share
// stay race-free (tsan.sh runs this under ThreadSanitizer).
#include "testsupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

}  // namespace

TEST(SwitchedOff, PressesAgainstMainsCyclesKeepEveryReleaseAndEndStopped)
{
    TempDataFolder data;
    std::unique_ptr<Zuz303> e(new Zuz303(quietHost));
    e->setSampleRate(44100.f);
    e->setTempo(900.0);
    AEffect* fx = e->getAeffect();

    // The host's side: the audio thread renders while `on`; the host thread
    // takes it off, waits until no block runs, switches the plug-in off, then
    // on again (resume) and lets the audio thread go on.
    std::atomic<bool> on{true}, done{false}, rendering{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        float left[64], right[64];
        float* outs[2] = {left, right};
        while (!done.load()) {
            rendering.store(true);
            if (on.load())
                e->processReplacing(nullptr, outs, 64);
            rendering.store(false);
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });
    std::thread host([&] {
        for (int cycle = 0; cycle < 300; ++cycle) {
            on.store(false);
            while (rendering.load())
                std::this_thread::yield();
            fx->dispatcher(fx, effMainsChanged, 0, 0, nullptr, 0);
            for (int i = 0; i < 50; ++i)
                std::this_thread::yield();
            fx->dispatcher(fx, effMainsChanged, 0, 1, nullptr, 0);
            on.store(true);
            const int from = blocks.load();
            while (blocks.load() < from + 4)
                std::this_thread::yield();
        }
        done.store(true);
    });

    // The main thread: Run/Stop now and then, and key clicks while stopped.
    int refusedReleases = 0, pressesTaken = 0;
    for (int i = 0; !done.load(); ++i) {
        if (i % 7 == 0) {
            e->requestRunStop();
        } else if (e->getRunStop() == 0 && e->requestAudition(40 + i % 12, 100)) {
            ++pressesTaken;
            refusedReleases += e->requestAudition(40 + i % 12, 0) ? 0 : 1;
        }
        std::this_thread::yield();
    }
    audio.join();
    host.join();
    EXPECT_GT(pressesTaken, 0);
    EXPECT_EQ(refusedReleases, 0);

    // Off, Run/Stop pressed meanwhile, on: the sequencer stands, as shown.
    fx->dispatcher(fx, effMainsChanged, 0, 0, nullptr, 0);
    e->requestRunStop();
    fx->dispatcher(fx, effMainsChanged, 0, 1, nullptr, 0);
    EXPECT_EQ(e->getRunStop(), 0);
    render(*e, 64 * 50, 64);
    EXPECT_EQ(e->isRunning(), 0);
    EXPECT_EQ(e->getRunStop(), 0);
    EXPECT_EQ(e->getVoiceGate(), 0);
}
