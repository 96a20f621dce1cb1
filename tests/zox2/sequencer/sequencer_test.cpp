// Step sequencer timing and note logic, ticked directly one sample at a time.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// What a run of ticks did: the tick (1-based) of every step start and of
// every falling and rising gate.
struct Trace {
    // Each vector holds ticks in ascending order. `triggers` holds the ticks whose RunSequencer
    // call set voiceTrigger, which tick() clears before every call.
    std::vector<long> starts, gateOffs, gateOns, triggers;
};

// Calls RunSequencer `ticks` times and numbers the calls from `first`. A later run can pass the
// next number so its ticks line up with an earlier trace. It finds a step start by reading
// stepClock == 0 and running before the call, so the start is charged to the tick that plays it.
Trace tick(Zuz303& e, long ticks, long first = 1)
{
    Trace t;
    for (long i = first; i < first + ticks; ++i) {
        // This must be read before RunSequencer, because the call moves stepClock on from 0.
        const bool starting = Zuz303Probe::sequencer(e).stepClock == 0 && Zuz303Probe::sequencer(e).running;
        const int gateBefore = Zuz303Probe::voice(e).voiceGate;
        // Without this clear, a trigger left over from an earlier call would be counted again on
        // every later tick.
        Zuz303Probe::voice(e).voiceTrigger = 0;
        e.RunSequencer();
        if (starting)
            t.starts.push_back(i);
        if (Zuz303Probe::voice(e).voiceTrigger)
            t.triggers.push_back(i);
        // Gate edges come from comparing voiceGate before and after this one call, so a gate that
        // rises and falls inside one tick shows as neither.
        if (gateBefore && !Zuz303Probe::voice(e).voiceGate)
            t.gateOffs.push_back(i);
        if (!gateBefore && Zuz303Probe::voice(e).voiceGate)
            t.gateOns.push_back(i);
    }
    return t;
}

// Gives the gaps between neighbouring starts, so n starts yield n-1 lengths and zero or one start
// yields none. For example, {1, 5514, 11027} gives {5513, 5513}.
std::vector<long> lengths(const std::vector<long>& starts)
{
    std::vector<long> out;
    for (size_t i = 1; i < starts.size(); ++i)
        out.push_back(starts[i] - starts[i - 1]);
    return out;
}

// Members are built in declaration order, so `data` and `host` exist before makeEngine(host) runs
// for `e`.
struct SequencerTest : ::testing::Test {
    TempDataFolder data;
    TestHost host;
    std::unique_ptr<Zuz303> e = makeEngine(host);
    Zuz303Pattern& pattern() { return *e->getCurrentPatternPtr(); }
    // Writes the (pitch, flags) pairs from step 0 upward, narrowed to uint8_t, and sets the
    // pattern length to their count.
    void setSteps(std::initializer_list<std::pair<int, int>> steps)
    {
        int i = 0;
        for (auto s : steps) {
            pattern().StoreNote(i, step_t{(uint8_t)s.first, (uint8_t)s.second});
            ++i;
        }
        pattern().setLength(i);
    }
};

TEST_F(SequencerTest, NothingStartsBeforeTheFirstStart)
{
    Trace t = tick(*e, 20000);
    EXPECT_TRUE(t.starts.empty());
    EXPECT_EQ(Zuz303Probe::voice(*e).voiceGate, 0);
    // After the start the very first tick is a step start: the gate opens and the pointer has
    // moved past step 0.
    e->startSequencer();
    t = tick(*e, 1);
    ASSERT_EQ(t.starts.size(), 1u);
    EXPECT_EQ(Zuz303Probe::voice(*e).voiceGate, 1);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, 1);
}

TEST_F(SequencerTest, StraightSixteenthsCarryTheRemainder)
{
    // 120 BPM at 44.1 kHz: 5512.5 samples per sixteenth.
    e->startSequencer();
    // Three bars at 120 BPM are 3 × 88200 samples; the extra 10 ticks catch the start that ends
    // the third bar.
    Trace t = tick(*e, 88200 * 3 + 10);
    auto l = lengths(t.starts);
    ASSERT_GE(l.size(), 48u);
    // Starts fall at tick 1, then at floor(k × 5512.5) + 2. For k = 1..4 that is 5514, 11027,
    // 16539 and 22052, which gives gaps 5513, 5513, 5512, 5513.
    const long expected[] = {5513, 5513, 5512, 5513, 5512, 5513, 5512};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(l[i], expected[i]) << i;
    // starts[16] is 88200 + 2 while starts[0] is 1, so the first bar is one sample long. Later
    // bars are exactly 88200.
    EXPECT_EQ(t.starts[16] - t.starts[0], 88201);
    EXPECT_EQ(t.starts[32] - t.starts[16], 88200);
    EXPECT_EQ(t.starts[48] - t.starts[32], 88200);
    // The first gate is on for its first 2756 samples and falls at the tick
    // whose position first exceeds 2756.25.
    ASSERT_FALSE(t.gateOffs.empty());
    EXPECT_EQ(t.gateOffs[0], 2757);
}

TEST_F(SequencerTest, StepStartsFollowTempoRateAndClockOptions)
{
    struct Case {
        double rate, bpm;
        int clockSync, triplet;
        double sixteenth;  // effective samples per step
    } cases[] = {
        {44100, 120, 0, 0, 5512.5},
        {48000, 120, 0, 0, 6000},
        {96000, 97, 0, 0, 96000 * 60.0 / (97 * 4)},
        {44100, 120, 1, 0, 2756.25},   // ClockSync halves every step
        {44100, 120, 0, 1, 7350},      // triplet at 0.75: 4/3 of a sixteenth
        {48000, 140, 1, 1, 48000 * 60.0 / (140 * 4) / 1.5},
    };
    // The same engine is reused for every case. startSequencer re-arms it, and each trace counts
    // again from tick 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.bpm << " BPM sync " << c.clockSync << " triplet "
                                        << c.triplet);
        e->setSampleRate((float)c.rate);
        e->setTempo(c.bpm);
        Zuz303Probe::settings(*e).clockSync = c.clockSync;
        pattern().setTriplet(c.triplet);
        e->startSequencer();
        const int steps = 40;
        Trace t = tick(*e, (long)(c.sixteenth * steps) + 5);
        ASSERT_GE(t.starts.size(), (size_t)steps);
        // k = 0 is skipped because the first start is tick 1, not floor(0) + 2. For 48000 Hz at
        // 120 BPM, step 1 is expected at tick 6002.
        for (int k = 1; k < steps; ++k)
            EXPECT_EQ(t.starts[k], (long)std::floor(k * c.sixteenth) + 2) << "step " << k;
    }
}

TEST_F(SequencerTest, TenThousandStepsStayOnTheTempoGrid)
{
    e->setTempo(123.45);
    // The expected grid is computed in long double, so the test's own floor stays exact over 10000
    // steps. Any rounding drift in the engine would then fail one of the asserts.
    const long double d = 44100.0L * 60.0L / (123.45L * 4.0L);
    e->startSequencer();
    long tickNo = 0, step = 0;
    while (step < 10000) {
        // This is the same before-the-call test for a step start that tick() uses.
        const bool starting = Zuz303Probe::sequencer(*e).stepClock == 0 && Zuz303Probe::sequencer(*e).running;
        ++tickNo;
        e->RunSequencer();
        if (starting) {
            const long expected = step == 0 ? 1 : (long)std::floor((long double)step * d) + 2;
            ASSERT_EQ(tickNo, expected) << "step " << step;
            ++step;
        }
    }
}

TEST_F(SequencerTest, FullShuffleAlternatesDoubleAndSingleSample)
{
    pattern().setShuffle(127);
    e->startSequencer();
    Trace t = tick(*e, 11025 * 4 + 20);
    auto l = lengths(t.starts);
    ASSERT_GE(l.size(), 6u);
    // The first pair spans 11026 + 1 = 11027 ticks, two 11025-sample sixteenths plus the two-tick
    // offset of the first start.
    EXPECT_EQ(l[0], 11026);  // the long note comes first
    EXPECT_EQ(l[1], 1);
    EXPECT_EQ(l[2], 11024);  // the remainder of the first pair carries
    EXPECT_EQ(l[3], 1);
    EXPECT_EQ(l[2] + l[3], 11025);
    // The single-sample note attacks and releases its gate at its first tick.
    EXPECT_NE(std::find(t.triggers.begin(), t.triggers.end(), t.starts[1]), t.triggers.end());
    e->startSequencer();
    // Tick 11027 is the start of the one-sample note, so after it the trigger is set and the gate
    // has already fallen.
    tick(*e, 11027);
    EXPECT_EQ(Zuz303Probe::voice(*e).voiceTrigger, 1);
    EXPECT_EQ(Zuz303Probe::voice(*e).voiceGate, 0);
}

TEST_F(SequencerTest, ShuffledTripletsCycleThroughThreeFactors)
{
    pattern().setTriplet(1);
    // With triplet at 0.75, a step is 4/3 of 5512.5 = 7350 samples.
    pattern().setShuffle(127);  // s = 1: {1/3, 4/3, 4/3} of a triplet step
    e->startSequencer();
    const double d = 7350;
    Trace t = tick(*e, (long)(d * 8));
    auto l = lengths(t.starts);
    ASSERT_GE(l.size(), 5u);
    // The first note uses index 1, then 2, 0, 1, 2 ...
    const double f[] = {4.0 / 3, 4.0 / 3, 1.0 / 3, 4.0 / 3, 4.0 / 3};
    // `position` adds up the shuffle factors from the second index onward, and each boundary is
    // floor(position) + 2. The first, 9800 samples, gives 9802, so l[0] = 9801 because `previous`
    // starts at tick 1.
    double position = 0;
    long previous = 1;
    for (int i = 0; i < 5; ++i) {
        position += f[i] * d;
        const long boundary = (long)std::floor(position) + 2;
        EXPECT_EQ(previous + l[i], boundary) << i;
        previous = boundary;
    }
}

TEST_F(SequencerTest, TiedNoteLastsItsStepsAndReleasesHalfAStepEarly)
{
    // gate, tie, tie, gate: one note of three steps, then one of one.
    setSteps({{0, kStepGate}, {0, kStepTie}, {0, kStepTie}, {5, kStepGate}});
    e->startSequencer();
    Trace t = tick(*e, 5513 * 5);
    ASSERT_GE(t.starts.size(), 3u);
    // The tied note covers three sixteenths, so the next start is floor(16537.5) + 2 = 16539.
    EXPECT_EQ(t.starts[1], (long)std::floor(3 * 5512.5) + 2);
    // The gate falls half a step before the tie ends: floor(13781.25) + 1 = 13782.
    EXPECT_EQ(t.gateOffs[0], (long)std::floor(2.5 * 5512.5) + 1);
    EXPECT_EQ(t.triggers.size(), t.starts.size()) << "each gated note attacks once";
    // The swing index moves once per note: with shuffle the tied note is long.
    e->ResetSequencer();
    pattern().setShuffle(64);
    const double s = 64 / 127.0;
    t = tick(*e, 60000);
    // The (1 + s) shuffle factor applies to the whole three-step note. The +1 here, not +2, is
    // because starts[0] is tick 1.
    EXPECT_EQ(t.starts[1] - t.starts[0], (long)std::floor(3 * 5512.5 * (1 + s)) + 1);
}

TEST_F(SequencerTest, RestBeforeTiesLastsOneStepAndSkipsThem)
{
    // A step with neither gate nor tie lasts one step, but the pointer moves by
    // its note length, so the ties behind it are passed over.
    setSteps({{0, 0}, {0, kStepTie}, {0, kStepTie}, {7, kStepGate}});
    e->startSequencer();
    // The first tick plays the rest at step 0 and jumps the pointer by its note length of 3. The
    // gate stays closed and stepLength is 1.
    Trace t = tick(*e, 1);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, 3);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).stepLength, 1);
    EXPECT_EQ(Zuz303Probe::voice(*e).voiceGate, 0);
    // Numbering goes on from tick 2. The next start, step 3, is at floor(5512.5) + 2 = 5514, and
    // with length 4 the pointer then wraps.
    t = tick(*e, 5600, 2);
    ASSERT_EQ(t.starts.size(), 1u);
    EXPECT_EQ(t.starts[0], 5514);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, 0) << "step 3 was played and the pointer wrapped";
}

TEST_F(SequencerTest, SlideKeepsTheGateAndGlidesWithoutANewAttack)
{
    // MIDI output is switched on so the queue records the note order checked below.
    Zuz303Probe::settings(*e).midiOutput = 1;
    Zuz303Probe::settings(*e).midiOutputChannel = 0;
    setSteps({{0, kStepGate | kStepSlide}, {7, kStepGate}, {0, 0}});
    e->startSequencer();
    Trace t = tick(*e, 5513 * 2 + 10);
    ASSERT_EQ(t.starts.size(), 3u);
    // The slid-into step raises no trigger, so the two notes share one attack.
    EXPECT_EQ(t.triggers.size(), 1u) << "one attack for the slid pair";
    ASSERT_EQ(t.gateOffs.size(), 1u);
    EXPECT_GT(t.gateOffs[0], t.starts[1]) << "the gate stays on into the slid step";
    EXPECT_EQ(Zuz303Probe::voice(*e).slideActive, 0) << "the third step ends the slide";
    // MIDI out: the second note-on comes before any note-off, then both end.
    ASSERT_GE(e->getMidiOutQueueCount(), 6);
    const VstMidiEvent* q = Zuz303Probe::output(*e).midiOutQueue;
    EXPECT_EQ((unsigned char)q[0].midiData[0], 0x90);
    EXPECT_EQ(q[0].midiData[1], 36);
    EXPECT_EQ((unsigned char)q[1].midiData[0], 0x90);
    EXPECT_EQ(q[1].midiData[1], 43);
    EXPECT_EQ((unsigned char)q[2].midiData[0], 0x80);
    EXPECT_EQ(q[2].midiData[1], 36);
    EXPECT_EQ((unsigned char)q[4].midiData[0], 0x80);
    EXPECT_EQ(q[4].midiData[1], 43);
}

TEST_F(SequencerTest, AccentCarriesThroughASlide)
{
    setSteps({{0, kStepGate | kStepAccent | kStepSlide}, {3, kStepGate}, {0, kStepGate}});
    e->startSequencer();
    tick(*e, 1);
    EXPECT_EQ(Zuz303Probe::voice(*e).voiceAccent, 1);
    EXPECT_EQ(Zuz303Probe::voice(*e).noteAccent, 1);
    // Ticks 2..5514; step 1 starts at floor(5512.5) + 2 = 5514, the last of them.
    tick(*e, 5513);  // second step starts at the last of these ticks
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, 2);
    EXPECT_EQ(Zuz303Probe::voice(*e).voiceAccent, 1) << "held through the slide";
    EXPECT_EQ(Zuz303Probe::voice(*e).noteAccent, 0);
    // The total is now 11027 ticks, which is step 2's start. Step 1 has no slide, so the accent
    // ends there.
    tick(*e, 5513);
    EXPECT_EQ(Zuz303Probe::voice(*e).voiceAccent, 0);
}

TEST_F(SequencerTest, PitchOfAGatedStep)
{
    struct Case {
        int pitch, flags;
        float tuning;
        double hz;
    } cases[] = {
        {9, kStepGate | kStepUp, 0.5f, 220.0},                        // note 57
        {0, kStepGate, 0.5f, 65.40639},                               // note 36
        {0, kStepGate | kStepDown, 0.5f, 32.70320},                   // note 24
        {31, kStepGate | kStepUp, 0.5f, 6.875 * std::pow(2.0, 82 / 12.0)},  // note 79, the highest
        {32, kStepGate, 0.5f, 65.40639},                              // pitch masked to 5 bits
        {9, kStepGate | kStepUp, 0.6f, 6.875 * std::pow(2.1, 5.0)},  // VcoTuning stretches the base
    };
    // Each case rewrites step 0 with length 1 and restarts, so the first tick sets targetFrequency
    // from that step alone. The allowed error is relative, 1e-5 of the expected Hz.
    for (const Case& c : cases) {
        setSteps({{c.pitch, c.flags}});
        Zuz303Probe::settings(*e).vcoTuning = c.tuning;
        e->startSequencer();
        tick(*e, 1);
        EXPECT_NEAR(Zuz303Probe::voice(*e).targetFrequency, c.hz, c.hz * 1e-5) << c.pitch << " flags " << c.flags;
    }
}

TEST_F(SequencerTest, MidiOutVelocitiesChannelAndSilence)
{
    setSteps({{0, kStepGate | kStepAccent}, {2, kStepGate}});
    Zuz303Probe::settings(*e).midiOutput = 1;
    Zuz303Probe::settings(*e).midiOutputChannel = 2;
    Zuz303Probe::settings(*e).accentVelocity = 100;
    e->startSequencer();
    // 5514 ticks cover step 0's note-on, its note-off and velocity-0 note-on, and step 1's note-on
    // at tick 5514. That makes four queued events.
    tick(*e, 5513 + 1);
    ASSERT_EQ(e->getMidiOutQueueCount(), 4);
    const VstMidiEvent* q = Zuz303Probe::output(*e).midiOutQueue;
    // The low nibble of the status is the channel, so 0x90 | 2.
    EXPECT_EQ((unsigned char)q[0].midiData[0], 0x92);
    EXPECT_EQ(q[0].midiData[2], 127) << "accent";
    EXPECT_EQ((unsigned char)q[1].midiData[0], 0x82);
    EXPECT_EQ((unsigned char)q[3].midiData[0], 0x92);
    EXPECT_EQ(q[3].midiData[1], 38);
    EXPECT_EQ(q[3].midiData[2], 99) << "AccentVelocity - 1";

    // An AccentVelocity of 0 must not turn the note-on into a note-off.
    e->resetMidiOutput();
    Zuz303Probe::settings(*e).accentVelocity = 0;
    setSteps({{0, kStepGate}});
    e->startSequencer();
    tick(*e, 1);
    ASSERT_EQ(e->getMidiOutQueueCount(), 1);
    // The velocity is raised to 1 instead of being sent as 0.
    EXPECT_EQ(Zuz303Probe::output(*e).midiOutQueue[0].midiData[2], 1);

    // Channel -1, or one outside 0..15 (whose status would become a system
    // message): nothing queued, nothing marked as sounding.
    for (int channel : {-1, 16, 18}) {
        e->resetMidiOutput();
        Zuz303Probe::settings(*e).midiOutputChannel = channel;
        e->startSequencer();
        tick(*e, 20000);
        EXPECT_EQ(e->getMidiOutQueueCount(), 0) << channel;
        for (int n = 0; n < 128; ++n)
            EXPECT_EQ(Zuz303Probe::sequencer(*e).soundingNotes[n], 0);
    }
}

TEST_F(SequencerTest, ShortenedOrOneStepPatternsWrap)
{
    // Length 1 plays its one step over and over.
    setSteps({{4, kStepGate}});
    e->startSequencer();
    // Starts at 1, 5514, 11027 and 16539 fit in 22048 ticks; the fifth, at 22052, does not.
    Trace t = tick(*e, 5512 * 4);
    EXPECT_EQ(t.starts.size(), 4u);
    EXPECT_EQ(t.triggers.size(), 4u);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, 0);

    // A pattern shortened under a running step pointer wraps at the next
    // start instead of walking on past the end.
    pattern().setLength(64);
    e->startSequencer();
    Zuz303Probe::sequencer(*e).sequencerStep = 63;
    tick(*e, 1);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, 0);
    Zuz303Probe::sequencer(*e).sequencerStep = 40;
    pattern().setLength(16);
    // Forcing stepClock to 0 makes the next tick a step start, so the out-of-range pointer is
    // handled at once.
    Zuz303Probe::sequencer(*e).stepClock = 0;
    tick(*e, 1);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, 0);
    Zuz303Probe::sequencer(*e).sequencerStep = 1000;  // whatever else moved it
    Zuz303Probe::sequencer(*e).stepClock = 0;
    tick(*e, 1);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, 1);
}

TEST_F(SequencerTest, StartStopResetAndRunFlag)
{
    e->startSequencer();
    tick(*e, 100);
    EXPECT_EQ(Zuz303Probe::voice(*e).voiceGate, 1);
    // Stopping closes the gate at once, and the pointer then stays frozen through later ticks.
    e->stopSequencer();
    EXPECT_EQ(Zuz303Probe::sequencer(*e).running, 0);
    EXPECT_EQ(Zuz303Probe::voice(*e).voiceGate, 0);
    const int step = Zuz303Probe::sequencer(*e).sequencerStep;
    Trace t = tick(*e, 20000);
    EXPECT_TRUE(t.starts.empty());
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, step);

    // ResetSequencer rewinds but leaves the run flag alone.
    e->setRunStop(1);
    Zuz303Probe::sequencer(*e).sequencerStep = 5;
    e->ResetSequencer();
    EXPECT_EQ(e->getRunStop(), 1);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, 0);
    t = tick(*e, 1);
    EXPECT_EQ(t.starts.size(), 1u);
    EXPECT_FLOAT_EQ(e->getState(14), 1.f);
    EXPECT_FLOAT_EQ(e->getState(100), 16.f);
    EXPECT_FLOAT_EQ(e->getState(1000), 1.f) << "detune flag";
    EXPECT_FLOAT_EQ(e->getState(7), 0.f);
}

TEST_F(SequencerTest, TempoAndPatternSelection)
{
    // Zero, negative, tiny, NaN and infinite tempos all leave 120 BPM and 5512.5 samples per
    // sixteenth. 60 BPM gives 44100 × 60 / 240 = 11025.
    const double bad[] = {0.0, -5.0, 1e-7, NAN, INFINITY};
    for (double bpm : bad) {
        e->setTempo(bpm);
        EXPECT_DOUBLE_EQ(e->getTempo(), 120.0) << bpm;
        EXPECT_DOUBLE_EQ(Zuz303Probe::sequencer(*e).samplesPer16th, 5512.5) << bpm;
    }
    e->setTempo(60.0);
    EXPECT_DOUBLE_EQ(Zuz303Probe::sequencer(*e).samplesPer16th, 11025.0);

    struct Case {
        int in, switchMode, current, next;
    } cases[] = {{5, 0, 5, 5}, {-3, 0, 0, 0}, {300, 0, 127, 127}, {9, 1, 127, 9}};
    for (const Case& c : cases) {
        Zuz303Probe::settings(*e).patternSwitchMode = c.switchMode;
        e->setPattern(c.in);
        EXPECT_EQ(e->getCurrentPattern(), c.current) << c.in;
        EXPECT_EQ(e->getNextPattern(), c.next) << c.in;
    }
    e->setGuiShouldUpdate(0);
    // 127 is already current, so the refresh flag stays clear. -1 is raised to 0, and that change
    // sets it.
    e->setCurrentPattern(127);
    EXPECT_EQ(e->getGuiShouldUpdate(), 0) << "no change, no refresh";
    e->setCurrentPattern(-1);
    EXPECT_EQ(e->getCurrentPattern(), 0);
    EXPECT_EQ(e->getGuiShouldUpdate(), 1);

    pattern().setLength(8);
    // The edit note is held to 0..length-1, so 12 becomes 7 with length 8.
    e->setEditNote(12);
    EXPECT_EQ(e->getEditNote(), 7);
    e->setEditNote(-2);
    EXPECT_EQ(e->getEditNote(), 0);
    e->setEditNote(3);
    // setEditNotePitch changes only the pitch; the gate and slide flags stored here must survive
    // it.
    pattern().StoreNote(3, step_t{pattern().FetchNote(3).pitch, kStepGate | kStepSlide});
    e->setEditNotePitch(11);
    EXPECT_EQ(pattern().FetchNote(3).pitch, 11);
    EXPECT_EQ(pattern().FetchNote(3).flags, kStepGate | kStepSlide);
}

}  // namespace
