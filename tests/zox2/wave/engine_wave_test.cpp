// The engine's two wave buffers: access, the swap under the process-wide
// lock, and playback at the recording's own rate.
#include "testsupport.h"

#include "mycriticalsection.h"
#include "wavefixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

TEST(EngineWave, BuffersAndSwitch)
{
    TempDataFolder dir;
    TestHost host;
    auto engine = makeEngine(host);
    WaveBuffer* played = engine->getWaveBuffer(0);
    WaveBuffer* loaded = engine->getWaveBuffer(1);
    ASSERT_NE(played, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(played, loaded);
    EXPECT_EQ(engine->getWaveBuffer(2), nullptr);
    EXPECT_EQ(engine->getWaveBuffer(-1), nullptr);
    EXPECT_EQ(played->getLength(), 0);
    EXPECT_FALSE(engine->getPlayWave());

    ASSERT_TRUE(writeBytes(dir.file("bar.wav"), makeWav(testSignal(100, 1), 1, 48000)));
    ASSERT_EQ(loaded->load(dir.file("bar.wav").c_str()), 1);
    engine->switchWaveBuffers();
    EXPECT_EQ(engine->getWaveBuffer(0), loaded);
    EXPECT_EQ(engine->getWaveBuffer(1), played);
    EXPECT_EQ(engine->getWaveBuffer(0)->getLength(), 100);

    engine->setPlayWave(true);
    EXPECT_TRUE(engine->getPlayWave());
    engine->setPlayWave(false);
    EXPECT_FALSE(engine->getPlayWave());
}

// The swap waits while anyone, in any engine, holds the lock.
TEST(EngineWave, SwitchWaitsForTheLock)
{
    TempDataFolder dir;
    TestHost host1, host2;
    auto one = makeEngine(host1);
    auto two = makeEngine(host2);
    WaveBuffer* before = two->getWaveBuffer(0);

    MyCriticalSection other;  // a different object, the same mutex
    other.Enter();
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        two->switchWaveBuffers();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    EXPECT_EQ(two->getWaveBuffer(0), before);
    other.Leave();
    swapper.join();
    EXPECT_TRUE(done.load());
    EXPECT_NE(two->getWaveBuffer(0), before);
    (void)one;
}

// A recording plays at its own rate whatever the host's: the host is at
// 44.1 kHz here, and a 22.05 kHz file advances half a sample per output
// sample, a 48 kHz file 48/44.1; each loops after its own length.
TEST(EngineWave, PlaybackFollowsTheRecordingsRate)
{
    TempDataFolder dir;
    TestHost host;
    auto engine = makeEngine(host);
    engine->setSampleRate(44100.f);
    struct Case {
        int rate, frames;
    } cases[] = {{22050, 3000}, {44100, 3000}, {48000, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ASSERT_TRUE(writeBytes(dir.file("w.wav"), makeWav(std::vector<int16_t>(c.frames, 100), 1, c.rate)));
        ASSERT_EQ(engine->getWaveBuffer(1)->load(dir.file("w.wav").c_str()), 1);
        engine->switchWaveBuffers();
        engine->resetWavePlayback();
        EXPECT_DOUBLE_EQ(engine->getWavePlaybackStep(44100.0), c.rate / 44100.0);
        engine->setPlayWave(true);
        render(*engine, 1000, 250);
        const double step = c.rate / 44100.0;
        EXPECT_EQ(engine->getWaveBuffer(0)->getPosition(), (int)(1000 * step));
        // Past the end the loop starts again.
        const int outputLength = (int)std::ceil(c.frames / step);
        render(*engine, outputLength, 250);
        EXPECT_NEAR(engine->getWaveBuffer(0)->getPosition(), 1000 * step, 2.0);
        engine->setPlayWave(false);
    }
    // A buffer without a rate plays as 44.1 kHz.
    engine->getWaveBuffer(0)->sampleRate = 0;
    EXPECT_DOUBLE_EQ(engine->getWavePlaybackStep(48000.0), 44100.0 / 48000.0);
}
