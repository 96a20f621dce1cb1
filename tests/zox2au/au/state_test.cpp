// The unit's state: the base's dictionary plus the engine chunk under
// "ZOX2-DATA-KEY", into a fresh instance, and the states it refuses.
#include "aurig.h"

namespace {

using AUState = AURig;

// Moves a knob, edits a pattern step and renames a program.
void editEngine(AUTestHost& host)
{
    // Each edit here changes the engine chunk, so a fresh instance's chunk differs from this one:
    // parameter 1 goes to 0.3 and is read back after the restore, and step 3 of pattern 7 gets
    // pitch 5 with the gate and accent flags.
    host.setParameter(1, 0.3f);
    host.setParameter(10, 1.f);
    Zuz303Edit* engine = AURig::engineOf(host);
    Zuz303Pattern* p = engine->getPatternsPtr() + 7;
    // The step comes back by value, so the change reaches the pattern only through StoreNote.
    step_t s = p->FetchNote(3);
    s.pitch = 5;
    s.flags = kStepGate | kStepAccent;
    p->StoreNote(3, s);
    char name[] = "Squelch";
    engine->setProgramName(name);
}

TEST_F(AUState, RoundTripIntoAFreshInstance)
{
    auto saved = ready();
    editEngine(*saved);
    // Starts at -1 so that a saveState that never writes its status fails the check below.
    OSStatus result = -1;
    std::unique_ptr<AUValue> state = saved->saveState(&result);
    ASSERT_EQ(result, noErr);
    ASSERT_TRUE(state);
    // The base's dictionary keys must sit beside the engine chunk.
    for (const char* key : {"version", "type", "subtype", "manufacturer", "data", "name"})
        EXPECT_TRUE(state->find(key)) << key;
    const AUValue* chunk = state->find(ZOX2AU::kStateKey);
    ASSERT_TRUE(chunk && chunk->isData());
    EXPECT_EQ(chunk->bytes().size(), 20128u);
    // The saved chunk is, byte for byte, the instance's live 20,128-byte image.
    EXPECT_EQ(chunk->bytes(), chunkOf(*saved));

    auto fresh = ready();
    // Without this the restore check below would pass even if restoreState did nothing.
    ASSERT_NE(chunkOf(*fresh), chunkOf(*saved));
    ASSERT_EQ(fresh->restoreState(*state), noErr);
    EXPECT_EQ(chunkOf(*fresh), chunkOf(*saved));
    float v = 0;
    fresh->getParameter(1, &v);
    EXPECT_FLOAT_EQ(v, 0.3f);
    EXPECT_EQ(engineOf(*fresh)->getPatternsPtr()[7].getNotePitch(3), 5);
}

TEST_F(AUState, RefusedStatesLeaveTheEngineAlone)
{
    auto source = ready();
    editEngine(*source);
    const std::unique_ptr<AUValue> good = source->saveState();
    ASSERT_TRUE(good);

    const struct {
        const char* what;
        void (*change)(AUValue&);
    } cases[] = {
        {"no chunk key", [](AUValue& s) { s.remove(ZOX2AU::kStateKey); }},
        {"chunk as a string", [](AUValue& s) { s.set(ZOX2AU::kStateKey, AUValue::string("not bytes")); }},
        {"chunk as a number", [](AUValue& s) { s.set(ZOX2AU::kStateKey, AUValue::number(20128)); }},
        {"chunk as a dictionary", [](AUValue& s) { s.set(ZOX2AU::kStateKey, AUValue::dictionary()); }},
        {"another subtype", [](AUValue& s) { s.set("subtype", AUValue::number(fourCC("Zox3"))); }},
        {"another version", [](AUValue& s) { s.set("version", AUValue::number(1)); }},
        {"no manufacturer", [](AUValue& s) { s.remove("manufacturer"); }},
        {"parameters cut short", [](AUValue& s) { s.set("data", AUValue::data("\0\0\0\0\0\0\0\x0d", 8)); }},
    };
    auto target = ready();
    const std::vector<uint8_t> before = chunkOf(*target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits its own copy, so changes never pile up from one case to the next.
        std::unique_ptr<AUValue> bad = good->copy();
        c.change(*bad);
        EXPECT_EQ(target->restoreState(*bad), kAudioUnitErr_InvalidPropertyValue);
        // A refused state must leave the target's image exactly as it was before any case ran.
        EXPECT_EQ(chunkOf(*target), before);
    }
    // A top-level value that is data rather than a dictionary is refused the same way.
    const std::unique_ptr<AUValue> notADictionary = AUValue::data("x", 1);
    EXPECT_EQ(target->restoreState(*notADictionary), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(chunkOf(*target), before);
}

}  // namespace
