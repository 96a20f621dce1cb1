// The engine's preferences: what "Config.ini" and "User.ini" set, plus the
// options that travel only in the host chunk. One table (zuz303settingstable.cpp)
// names every setting once with its key, field, start value, reset value,
// range and kind; start-up, reset, reading and writing all walk it.
#pragma once

#include <cstddef>
#include <cstdint>

enum { kSyncInternal = 0, kSyncHost = 1 };
enum { kMidiModePattern = 0, kMidiModeSynth = 1 };

// The lowest accent threshold that keeps the plain velocity (threshold - 1)
// a valid note-on velocity.
constexpr int kMinAccentVelocity = 2;

// Fields named after their "Config.ini" keys.
struct Zuz303Settings {
    int32_t filterMode;
    int32_t filterSlope;
    int32_t vcaLeveling;
    int32_t vcaNoise;
    float vcoGain;
    float vcoTuning;
    float tm6;
    float tm3;
    int32_t tuningMode;
    int32_t syncMode;
    int32_t midiMode;
    int32_t highpass;
    int32_t distortionLinear;
    int32_t firstStep;
    int32_t programmingMode;
    int32_t clearNotes;
    int32_t accentVelocity;
    int32_t guiKnobMode;
    int32_t easterEggs;
    float tm2;
    float tm4;
    float relativeTuning;
    int32_t emulationMode;
    int32_t parameterSmoothing;
    float smoothSpeed;
    int32_t deltaFrames;
    int32_t waveformExclusive;
    int32_t bassBoostSaw;
    int32_t bassBoostSqu;
    float bassBoostFreq;
    int32_t volumeSaw;
    int32_t volumeSqu;
    int32_t activeClocks;
    int32_t guiUpdate;
    int32_t midiOutput;
    int32_t midiOutputChannel;
    int32_t envmodKnob;
    int32_t filterTuning;
    int32_t resonanceKnob;
    int32_t clockSync;
    double tripletScale;
    int32_t capNotes;
    float vcaDecay;
    int32_t loadParameters;
    int32_t loadDefaultBank;
    int32_t outputClipping;
    int32_t antiLogVolume;
    int32_t cutoffKnob;
    int32_t resetOscillator;
    int32_t midiTransmitKnobs;
    int32_t midiKeyProgramming;
    int32_t patternSwitchMode;  // chunk option bit 6; no Config key

    Zuz303Settings() { setStartValues(); }
    void setStartValues();  // every setting at its start value
    void setResetValues();  // the settings the preferences reset touches, at their reset values
};

// One row of the settings table.
struct Zuz303SettingRow {
    enum Kind {
        kInt,         // a number, clamped to lo..hi
        kFloat,       // a number, clamped to lo..hi
        kDouble,      // a number, clamped to lo..hi
        kOnWord,      // "On" (any case) gives 1, anything else 0
        kLinearWord,  // "Linear" (any case) gives 1, anything else 0
        kLowByte,     // a number, its low byte kept
        kSmoothing,   // "On", "Off" or a number
        kFilterSlope, // 18: steep slope with filter 1; 24: filter 0; else the filter number
        kTM5,         // sets the oscillator gain and the filter tuning together
        kTempo,       // beats per minute into the tempo parameter
        kVolume,      // 0..127 into the volume parameter
        kIgnored,     // read and dropped
    };
    enum Flags {
        kStart = 1,    // start-up sets the field to start
        kReset = 2,    // the preferences reset sets it to reset
        kWritten = 4,  // WriteConfig writes the key, in table order
    };
    const char* key;  // null for a setting without a key of its own
    Kind kind;
    int32_t Zuz303Settings::*intField;
    float Zuz303Settings::*floatField;
    double Zuz303Settings::*doubleField;
    double start, reset;
    double lo, hi;
    int flags;
};

// The table; a build target may supply its own.
extern const Zuz303SettingRow* const kZuz303SettingRows;
extern const size_t kZuz303SettingRowCount;
