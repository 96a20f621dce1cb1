// The one way tests and benchmarks reach the engine's private parts: to set
// up states no public operation produces, or to look at running values.
#pragma once

#include "zuz303.h"

// Gives tests and benchmarks direct references to the private state groups of a given Zuz303
// engine, plus the class-wide numberOfInstances value through instances(). Each accessor returns a
// reference to the engine's own member, not a copy, so a write through it changes the live engine
// at once, and the reference is only valid while that engine exists. Every group has a mutable
// overload and a const overload for read-only inspection of a const engine, except own, which has
// only the mutable one. No accessor checks or locks anything, so the caller must keep the engine's
// state consistent.
struct Zuz303Probe {
    static int32_t instances() { return Zuz303::numberOfInstances; }
    static Zuz303LifeState& life(Zuz303& e) { return e.life; }
    static const Zuz303LifeState& life(const Zuz303& e) { return e.life; }
    static Zuz303KnobState& knobs(Zuz303& e) { return e.knobs; }
    static const Zuz303KnobState& knobs(const Zuz303& e) { return e.knobs; }
    static Zuz303Settings& settings(Zuz303& e) { return e.settings; }
    static const Zuz303Settings& settings(const Zuz303& e) { return e.settings; }
    static Zuz303VoiceState& voice(Zuz303& e) { return e.voice; }
    static const Zuz303VoiceState& voice(const Zuz303& e) { return e.voice; }
    static Zuz303SequencerState& sequencer(Zuz303& e) { return e.sequencer; }
    static const Zuz303SequencerState& sequencer(const Zuz303& e) { return e.sequencer; }
    static Zuz303OutputState& output(Zuz303& e) { return e.output; }
    static const Zuz303OutputState& output(const Zuz303& e) { return e.output; }
    static Zuz303MidiInState& midiIn(Zuz303& e) { return e.midiIn; }
    static const Zuz303MidiInState& midiIn(const Zuz303& e) { return e.midiIn; }
    static Zuz303PanelState& panel(Zuz303& e) { return e.panel; }
    static const Zuz303PanelState& panel(const Zuz303& e) { return e.panel; }
    static Zuz303ChunkState& chunk(Zuz303& e) { return e.chunkState; }
    static const Zuz303ChunkState& chunk(const Zuz303& e) { return e.chunkState; }
    static Zuz303PatternBank& bank(Zuz303& e) { return e.bank; }
    static const Zuz303PatternBank& bank(const Zuz303& e) { return e.bank; }
    static Zuz303WaveState& wave(Zuz303& e) { return e.wave; }
    static const Zuz303WaveState& wave(const Zuz303& e) { return e.wave; }
    static Zuz303EffectUnits& effects(Zuz303& e) { return e.effects; }
    static const Zuz303EffectUnits& effects(const Zuz303& e) { return e.effects; }
    static Zuz303BuildState& own(Zuz303& e) { return e.own; }
};
