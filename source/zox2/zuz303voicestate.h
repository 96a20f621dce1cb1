// The voice: inputs, note state, lookup tables, constants and running values.
// A private member of Zuz303: zuz303_voice.cpp and zuz303_voice_process.cpp
// work on it; other topics go through Zuz303's methods.
#pragma once

#include "tintegrator.h"
#include "wavetable.h"
#include <cstdint>

struct Zuz303VoiceState {
    float voiceSampleRate = 44100.f;
    float waveformIn = 0.f, tuningIn = 0.5f, cutoffIn = 0.5f, resonanceIn = 0.f, envmodIn = 0.1f;
    float decayIn = 0.1f, accentIn = 0.f, volumeIn = 1.f, driveIn = 0.f, distortionIn = 0.f;
    float distortionTypeIn = 0.f, highpassFilterIn = 0.f;
    // Note state: the sequencer and MIDI input set it through the note calls
    // (setVoiceGate, setSlideActive, triggerVoice...).
    float targetFrequency = 110.f;
    float currentFrequency = 110.f;
    float oscPhase = 0.f;
    int32_t samplesSinceTrigger = 0;
    int32_t voiceGate = 0;
    int32_t voiceTrigger = 0;
    int32_t voiceAccent = 0;
    int32_t noteAccent = 0;
    int32_t slideActive = 0;
    int32_t lastNote = 0;
    int32_t lastVelocity = 0;
    bool noteHeld = false;
    // Lookup tables.
    float noteTable[128];
    float stretchedNoteTable[128];
    float expCutoffTable[2048];
    float septab[512];
    float amptab[512];
    int32_t septabsize = 256;
    float bendTable[129];
    float fineTable[16384];
    float tanhTable[1024];
    float sineTable[2048];
    // Fixed voice constants.
    float shortDecayTime = 0.19f, longDecayTime = 2.6f, accentDecayTime = 0.2f, glideTime = 0.0653f;
    float gateAttackRate = 0.014f, gateReleaseRate = 0.02f, accentCarryFactor = 0.42f;
    float envOffsetNumerator = 0.45f, accentAmpWeight = 2.4f;
    // Running state.
    int32_t releaseCounter = 0;
    int32_t probeCountdown = 0;  // samples until the next diagnostic tap
    int32_t oscIndex = 0;        // the wavetable period index read last
    float accentCarry = 0.f;
    // Settings the voice changes as it runs, on copies: the tuning factor
    // turns into its reciprocal at every cycle, the highest rate class raises
    // the feedback constant. A copy is taken again when its setting changes.
    float relativeTuning = 1.0015f, relativeTuningTaken = 1.0015f;
    float tm4 = 3.985f, tm4Taken = 3.985f;
    bool settingsTaken = false;
    TIntegrator<double> tuneSmooth, cutoffSmooth, resonanceSmooth, envmodSmooth;
    TIntegrator<double> gateFollower, ampGate1, ampGate2, filterEnv, ampEnv;
    TIntegrator<double> accentSweep, sweepSmooth, accentAmp, accentFollower, accentOut, glide;
    TIntegrator<double> filterA[4], filterB[4];
    float feedbackA = 0.f, feedbackB = 0.f;
    TIntegrator<double> cutoffSmoothC1, cutoffSmoothC2, levelSmooth, vcaSmooth, dcRemover;
    Wavetable* sawTable = nullptr;
    Wavetable* squareTable = nullptr;
};
