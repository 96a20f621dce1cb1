// The voice's capture ring: each instance lines its own ring up on its own
// rising zero crossings, whatever another instance taps meanwhile.
#include "testsupport.h"
#include "zuz303probe.h"

#include <gtest/gtest.h>

namespace {

TEST(Probe, EachInstanceKeepsItsOwnCapture)
{
    TestHost host;
    auto a = makeEngine(host);
    auto b = makeEngine(host);
    a->PROBE_VALUE(-1.f);
    b->PROBE_VALUE(1.f);  // no crossing of b's own
    EXPECT_EQ(Zuz303Probe::life(*b).probePosition, 1);
    a->PROBE_VALUE(1.f);  // a's own crossing lines its ring up
    EXPECT_EQ(Zuz303Probe::life(*a).probePosition, 0);
    b->PROBE_VALUE(-0.5f);
    b->PROBE_VALUE(0.5f);
    EXPECT_EQ(Zuz303Probe::life(*b).probePosition, 0);
    EXPECT_EQ(Zuz303Probe::life(*a).probePosition, 0);
}

}  // namespace
