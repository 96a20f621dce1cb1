// Length edits while the sequencer plays the pattern.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Ticks the sequencer sample by sample and returns the steps it played.
std::set<int> tick(Zuz303& e, int samples)
{
    std::set<int> steps;
    for (int i = 0; i < samples; ++i) {
        e.RunSequencer();
        EXPECT_GE(e.getSequencerStep(), 0);
        EXPECT_LT(e.getSequencerStep(), 64);
        steps.insert(e.getSequencerStep());
    }
    return steps;
}

TEST(RunningPattern, LengthChangesWhilePlaying)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    Zuz303Pattern* p = e->getCurrentPatternPtr();
    for (int i = 0; i < 64; ++i)
        p->StoreNote(i, step_t{(uint8_t)(i % 13), kStepGate});
    e->startSequencer();
    const int sixteenth = 44100 * 60 / 120 / 4;

    // Play into the upper half of the 16 steps, then cut the pattern to 3.
    int guard = 0;
    while (e->getSequencerStep() < 10 && guard++ < 40 * sixteenth)
        e->RunSequencer();
    ASSERT_GE(e->getSequencerStep(), 10) << "the sequencer did not advance";
    p->setLength(3);
    tick(*e, 2 * sixteenth);
    const std::set<int> shortSteps = tick(*e, 12 * sixteenth);
    EXPECT_EQ(shortSteps, (std::set<int>{0, 1, 2}));

    // Lengthening brings back the steps that were there.
    p->setLength(64);
    const std::set<int> longSteps = tick(*e, 70 * sixteenth);
    EXPECT_EQ(longSteps.size(), 64u);
    EXPECT_EQ(p->FetchNote(40).pitch, 40 % 13);

    // A length of 1 plays its only step again and again.
    p->setLength(0);
    tick(*e, 2 * sixteenth);
    EXPECT_EQ(tick(*e, 8 * sixteenth), (std::set<int>{0}));
}

}  // namespace
