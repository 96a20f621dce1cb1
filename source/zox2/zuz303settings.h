// The engine's preferences: what "Config.ini" and "User.ini" set, plus the
// options that travel only in the host chunk. One table names every setting
// once with its key, field, start value, reset value, range and kind;
// start-up, reset, reading and writing all walk it. The rows both builds
// share are in zuz303settingstable.cpp; each build adds its own rows (the keys
// it writes, in order, and what differs) in its zuz303_settingskeys.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

enum { kSyncInternal = 0, kSyncHost = 1 };
enum { kMidiModePattern = 0, kMidiModeSynth = 1 };

// The lowest accent threshold that keeps the plain velocity (threshold - 1)
// a valid note-on velocity.
constexpr int kMinAccentVelocity = 2;
// The largest resonance feedback constant ("TM4") a settings file may set:
// the filters' linear ladder with its one-sample feedback stays stable with it
// at every cutoff (it goes unstable at 4.011 where the cutoff is highest). The
// highest rate class's own 4.1 holds there, its cutoff scaled down (bound 4.12).
constexpr float kMaxStableTM4 = 4.0f;

// Fields named after their "Config.ini" keys.
struct Zuz303Settings {
    int32_t filterMode;
    int32_t filterSlope;
    int32_t vcaLeveling;
    int32_t vcaNoise;
    float vcoGain;
    float vcoTuning = 0.5f;  // a setting of the 64-bit build only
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
    int32_t saveKnobPositions = 1;  // a setting of the 32-bit build only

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

// The build's own rows (walked first) and the rows both builds share.
extern const Zuz303SettingRow* const kZuz303SettingRows;
extern const size_t kZuz303SettingRowCount;
extern const Zuz303SettingRow* const kZuz303CommonSettingRows;
extern const size_t kZuz303CommonSettingRowCount;
// The keys WriteConfig writes, in order, as it spells them; null-terminated.
extern const char* const kZuz303WrittenKeys[];

// Row makers of the two tables.
namespace settingrows {
using S = Zuz303Settings;
using R = Zuz303SettingRow;

constexpr double kAny = 0x7FFFFFFF;
constexpr int kStart = R::kStart, kReset = R::kReset;
constexpr int kKept = 0;  // the reset leaves it alone

constexpr R intRow(const char* key, int32_t S::*field, double start, int flags, double reset = 0, double lo = -kAny,
                   double hi = kAny, R::Kind kind = R::kInt)
{
    return R{key, kind, field, nullptr, nullptr, start, reset, lo, hi, kStart | flags};
}

constexpr R floatRow(const char* key, float S::*field, double start, int flags, double reset, double lo, double hi)
{
    return R{key, R::kFloat, nullptr, field, nullptr, start, reset, lo, hi, kStart | flags};
}

// A further key for a setting a row above already starts.
constexpr R alias(const char* key, int32_t S::*field)
{
    return R{key, R::kInt, field, nullptr, nullptr, 0, 0, -kAny, kAny, 0};
}

// A key that acts on more than one field, or on something other than a setting.
constexpr R action(const char* key, R::Kind kind)
{
    return R{key, kind, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0};
}
}  // namespace settingrows
