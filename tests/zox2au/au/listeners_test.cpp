// Parameter changes a host posts from another thread while the unit renders:
// the listener hears them on its own loop, coalesced, and the last value of
// every parameter reaches it.
#include "auparameterlistener.h"
#include "aurig.h"
#include "runloop.h"

#include <atomic>
#include <thread>

namespace {

struct Heard {
    std::thread::id loopThread;
    std::atomic<bool> elsewhere{false};  // a call off the listener's loop thread
    std::vector<std::pair<AudioUnitParameterID, float>> values;
};

void hear(void* refCon, void*, const AudioUnitParameter* p, AudioUnitParameterValue value)
{
    auto* heard = static_cast<Heard*>(refCon);
    if (std::this_thread::get_id() != heard->loopThread)
        heard->elsewhere = true;
    heard->values.push_back({p->mParameterID, value});
}

using AUListeners = AURig;

TEST_F(AUListeners, ChangesPostedWhileRenderingReachTheListenerOnItsLoop)
{
    auto host = ready(kPlayNotes);
    Heard heard;
    heard.loopThread = std::this_thread::get_id();
    AUParameterListenerRef listener = nullptr;
    ASSERT_EQ(AUListenerCreate(&hear, &heard, nullptr, nullptr, 0.f, &listener), noErr);
    for (AudioUnitParameterID id = 0; id < 13; ++id) {
        const AudioUnitParameter p{host->unit(), id, kAudioUnitScope_Global, 0};
        ASSERT_EQ(AUListenerAddParameter(listener, nullptr, &p), noErr);
    }
    const AudioUnitParameter cutoff{host->unit(), 1, kAudioUnitScope_Global, 0};
    const AudioUnitParameter resonance{host->unit(), 2, kAudioUnitScope_Global, 0};
    // An automation thread that renders and moves two knobs, value k / n at step k.
    auto automate = [&](int n, std::atomic<bool>* done) {
        host->midi(0x90, 45, 100, 0);
        for (int k = 1; k <= n; ++k) {
            host->render(64);
            AUParameterSet(nullptr, nullptr, &cutoff, (float)k / n, 0);
            AUParameterSet(nullptr, nullptr, &resonance, 1.f - (float)k / n, 0);
        }
        if (done)
            *done = true;
    };

    // While the loop does not run nothing is heard; one run of it tells each
    // knob once, with its latest value. The engine had each value at once.
    std::thread first(automate, 200, nullptr);
    first.join();
    EXPECT_TRUE(heard.values.empty());
    EXPECT_FLOAT_EQ(engineOf(*host)->getParameter(1), 1.f);
    runloop::runSignalledSources();
    const std::vector<std::pair<AudioUnitParameterID, float>> once = {{1, 1.f}, {2, 0.f}};
    EXPECT_EQ(heard.values, once);

    // The loop running all along: every call on its thread, each knob's
    // values in the order they were set, fewer calls than changes, and the
    // last value of each at the end.
    heard.values.clear();
    std::atomic<bool> done{false};
    std::thread second(automate, 2000, &done);
    while (!done) {
        runloop::runSignalledSources();
        std::this_thread::yield();
    }
    second.join();
    runloop::runSignalledSources();
    EXPECT_FALSE(heard.elsewhere);
    float last[13] = {};
    last[2] = 2.f;
    size_t calls[13] = {};
    for (const auto& v : heard.values) {
        ASSERT_TRUE(v.first == 1 || v.first == 2) << v.first;
        if (v.first == 1)
            EXPECT_GT(v.second, last[1]);
        else
            EXPECT_LT(v.second, last[2]);
        last[v.first] = v.second;
        ++calls[v.first];
    }
    EXPECT_EQ(last[1], 1.f);
    EXPECT_EQ(last[2], 0.f);
    EXPECT_GE(calls[1], 1u);
    EXPECT_LE(calls[1], 2000u);
    EXPECT_EQ(AUListenerDispose(listener), noErr);
}

}  // namespace
