// The block path's last guard: a voice whose running state has become NaN or
// infinite (whatever brought it there) is back to silence when the block
// ends, and the next note plays as usual.
#include "testsupport.h"
#include "zuz303probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Returns true only if no sample is NaN or infinite, and true for an empty vector.
bool allFinite(const std::vector<float>& x)
{
    for (float v : x)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Gives the RMS of the samples from index `from` to the end; callers pass a `from` below x.size(),
// which keeps the divisor positive.
double rmsFrom(const std::vector<float>& x, size_t from)
{
    double s = 0;
    for (size_t i = from; i < x.size(); ++i)
        s += (double)x[i] * x[i];
    return std::sqrt(s / (double)(x.size() - from));
}

TEST(BlockGuard, NonFiniteStateIsClearedAtTheBlockEndAndTheNextNotePlays)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Each case names a spot and gives a lambda that writes NaN or ±infinity into one piece of
    // voice or output-stage state through the probe.
    const struct {
        const char* where;
        std::function<void(Zuz303&)> spoil;
    } cases[] = {
        {"filter stage", [&](Zuz303& e) { Zuz303Probe::voice(e).filterA[2].value = nan; }},
        {"second ladder", [&](Zuz303& e) { Zuz303Probe::voice(e).filterB[3].value = inf; }},
        {"feedback", [&](Zuz303& e) { Zuz303Probe::voice(e).feedbackA = (float)nan; }},
        {"amplifier envelope", [&](Zuz303& e) { Zuz303Probe::voice(e).ampEnv.value = nan; }},
        {"accent sweep", [&](Zuz303& e) { Zuz303Probe::voice(e).accentSweep.value = -inf; }},
        {"output high-pass", [&](Zuz303& e) { Zuz303Probe::output(e).distortion.hp1 = (float)nan; }},
    };
    // Every case gets its own host and engine, so one spoiled state cannot leak into the next
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TestHost host;
        auto e = makeEngine(host);
        e->setSampleRate(44100.f);
        e->resume();
        Zuz303Probe::settings(*e).midiMode = kMidiModeSynth;
        e->setParameter(kParamCutoff, 0.6f);
        e->NoteOn(45, 127, 0);
        // The note must be audible before the spoiling, so that later silence can be put down to
        // the guard and not to a voice that never sounded.
        ASSERT_GT(rmsFrom(render(*e, 4096), 0), 0.01);

        c.spoil(*e);
        render(*e, 512);  // the block that meets it
        // After a single 512-sample block, the voice and the distortion state are finite again and
        // the gate is 0: the voice is stopped, not left running on repaired state.
        EXPECT_TRUE(e->voiceStateFinite());
        EXPECT_TRUE(Zuz303Probe::output(*e).distortion.stateFinite());
        EXPECT_EQ(Zuz303Probe::voice(*e).voiceGate, 0);
        EXPECT_TRUE(allFinite(render(*e, 512)));

        // A fresh note on the same engine must play: all samples finite, and audible from sample
        // 1000 on.
        e->NoteOn(45, 127, 0);
        const std::vector<float> out = render(*e, 22050);
        EXPECT_TRUE(allFinite(out));
        EXPECT_GT(rmsFrom(out, 1000), 0.01);
    }
}

}  // namespace
